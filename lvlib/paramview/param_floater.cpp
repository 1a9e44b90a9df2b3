// The parameter floaters and their list.
#include "lvlib/paramview/param_floater.h"

#include <algorithm>

#include "lvlib/app/param_view_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/paramview/param_view.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/display_manager.h"

// Opens a node's parameters in a floating window and decides where that window goes.
// apOpenFloatingParamView takes a left edge from the list, builds the floater and a view inside
// it, fits the window to the view, and can then ask for a top, which depends on the fitted height.
// The floater listens to its view and to itself, so a destroyed view makes it ask to close and a
// coming move is passed on to the view. The list holds plain pointers it does not own, so a view
// has to be removed from it before it dies.
apParamFloater::apParamFloater(Orvane::OVCommander* commander, const Orvane::OVRect& bounds,
                               const std::string& title, Orvane::OVWindow* parent)
    : Orvane::OVWindow(commander, kWindowType, kWindowFlags, bounds, title, parent) {}

apParamFloater::~apParamFloater() = default;

void apParamFloater::SetParamView(apParamView* view) {
  // Setting the same view again must not register the listener a second time. Null is allowed and
  // only detaches.
  if (view == paramView_) return;
  if (paramView_) StopListeningTo(paramView_);
  paramView_ = view;
  if (paramView_) ListenTo(paramView_);
}

void apParamFloater::FitToParamView() {
  if (!paramView_) return;
  Orvane::OVRect content;
  GetContentBounds(content);
  const Orvane::OVRect view = paramView_->GetBounds();
  // The rectangle is top, left, bottom, right. The top left corner of the content stays and only
  // the size follows the view.
  SetContentBounds(Orvane::OVRect{content.top, content.left, content.top + (view.bottom - view.top),
                                  content.left + (view.right - view.left)},
                   true);
  // The flag keeps the window registered with itself just once, however often it is refitted.
  if (!listeningToMoves_) {
    ListenTo(this);
    listeningToMoves_ = true;
  }
}

void apParamFloater::HandleClose() {
  // The view is let go before the base closes the window. Otherwise its destroyed message,
  // arriving during the close, would make the window ask to close again.
  SetParamView(nullptr);
  Orvane::OVWindow::HandleClose();
}

void apParamFloater::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (paramView_ && sender == paramView_ && id == Orvane::kOVControlDestroyedMessage) {
    // Drops the pointer before asking to close, so nothing reached from RequestClose can find the
    // destroyed view here.
    SetParamView(nullptr);
    RequestClose();
    return;
  }
  if (sender == this && id == Orvane::kOVWindowAboutToMoveMessage) {
    if (paramView_)
      if (const auto* rect = static_cast<const Orvane::OVRect*>(message.GetData()))
        paramView_->FloaterMoved(rect->left, rect->top);
    return;
  }
  Orvane::OVWindow::ReceiveAMessage(sender, message);
}

apParamFloaterList::apParamFloaterList(apApplicationWindow* owner) : owner_(owner) {}

void apParamFloaterList::Add(apParamView* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
}

bool apParamFloaterList::Remove(apParamView* view) {
  const auto found = std::find(views_.begin(), views_.end(), view);
  if (found == views_.end()) return false;
  *found = views_.back();
  // Order is not kept: removing A from A, B, C leaves C, B.
  views_.pop_back();
  return true;
}

int apParamFloaterList::GetNewFloaterLeft() {
  if (leftKnown_) return nextLeft_;
  Orvane::OVRect content{0, 0, 0, 0};
  if (owner_) owner_->GetContentBounds(content);
  // With content from 0 to 1200 this gives (1200 - 486) / 2 = 357. Later calls return the stored
  // value, which SetNextPosition may have replaced since.
  nextLeft_ = content.left + (content.right - content.left - kFloaterWidth) / 2;
  leftKnown_ = true;
  return nextLeft_;
}

int apParamFloaterList::GetNewFloaterTop(int height) {
  if (views_.empty()) return nextTop_;
  int lowest = 0;
  bool any = false;
  for (apParamView* view : views_) {
    Orvane::OVWindow* window = view ? view->GetOwningWindow() : nullptr;
    if (!window) continue;
    Orvane::OVRect frame{0, 0, 0, 0};
    window->GetStructureBounds(frame);
    // The first bottom is taken as it is, so a floater lying wholly above 0 still counts.
    lowest = any ? std::max(lowest, frame.bottom) : frame.bottom;
    any = true;
  }
  if (any) nextTop_ = lowest;
  int screenHeight = kNoDisplayHeight;
  if (Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
      displays && owner_) {
    const uint32_t display = displays->GetDisplayForWindow(*owner_);
    Orvane::OVRect area;
    if (display != 0 && displays->GetDisplayWorkingBounds(display, area))
      screenHeight = area.bottom - area.top;
    displays->DisposeDisplayID(display);
  }
  // With a height of 1000 and a floater 400 high, the top is at most 599. The result is stored and
  // is proposed again once the list is empty.
  nextTop_ = std::min(nextTop_, screenHeight - height - 1);
  return nextTop_;
}

void apParamFloaterList::SetNextPosition(int left, int top) {
  nextLeft_ = left;
  nextTop_ = top;
}

apParamView* apOpenFloatingParamView(apApplicationWindow* owner, nxBase* node,
                                     Orvane::OVWindow* parent) {
  if (!owner || !node) return nullptr;
  apParamFloaterList* floaters = owner->GetParamFloaterList();
  const int left = floaters ? floaters->GetNewFloaterLeft() : 0;
  auto* floater = new apParamFloater(owner, Orvane::OVRect{100, left, 500, left + 300}, "",
                                     parent ? parent : owner);
  floater->Create();
  auto* view = new apParamView(owner, node, nullptr, *floater, true);
  floater->SetParamView(view);
  floater->FitToParamView();
  Orvane::OVRect frame{0, 0, 0, 0};
  floater->GetStructureBounds(frame);
  const int height = frame.bottom - frame.top;
  // Asked before the view is listed. Once listed, this floater would count as an open one and be
  // placed below its own bottom.
  const int top = floaters ? floaters->GetNewFloaterTop(height) : apParamFloaterList::kFirstTop;
  // Moved while still hidden, so it first appears in its final place.
  floater->MoveTo(static_cast<int16_t>(frame.left), static_cast<int16_t>(top), false);
  floater->Show();
  if (floaters) floaters->Add(view);
  owner->SetNodeParamView(node, view);
  LV2ParamViewManager::Instance()->OpenParamView(node, view, false);
  view->RememberBounds();
  return view;
}
