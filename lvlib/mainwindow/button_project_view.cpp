// The project panes' own buttons and menus.
#include "lvlib/mainwindow/button_project_view.h"

#include <algorithm>
#include <map>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/multi_file_open_dialog.h"
#include "nxlib/foundation/natural_order.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/graphics/point.h"
#include "orvane/lists/1d_list.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/window.h"

namespace {
// The main window's panes sit in its project-views area; panes in other windows stand alone.
Orvane::OVControl* AreaFor(apApplicationWindow* mainWindow, Orvane::OVWindow* window) {
  // A null window stands for the main window. When both are null the result is null too, so the
  // pane gets no area.
  Orvane::OVWindow* owner = window ? window : mainWindow;
  return mainWindow && owner == mainWindow ? mainWindow->GetProjectViewsPane() : nullptr;
}

// Without an area the pane gets a default size of 230 by 300 at the origin.
Orvane::OVRect BoundsIn(Orvane::OVControl* area) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, 230, 300);
  return area ? area->GetBounds() : bounds;
}
}  // namespace

// Works out the area from the windows and hands its bounds and the area itself to the other
// constructor, which does all the work.
apButtonProjectView::apButtonProjectView(apApplicationWindow* mainWindow, apProject* project,
                                         int kind, Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, kind, BoundsIn(AreaFor(mainWindow, window)),
                          AreaFor(mainWindow, window), window) {}

apButtonProjectView::apButtonProjectView(apApplicationWindow* mainWindow, apProject* project,
                                         int kind, const Orvane::OVRect& bounds,
                                         Orvane::OVControl* container, Orvane::OVWindow* window)
    : apProjectView(mainWindow, project),
      mainWindow_(mainWindow),
      project_(project),
      owner_(window ? window : mainWindow) {
  SetKind(kind);
  // Without any window there is no pane either. The Add methods then still hand out indices, but
  // their slots hold null.
  if (owner_) CreatePane(bounds, container, *owner_);
}

apButtonProjectView::~apButtonProjectView() {
  // Buttons go before the menus they show; their last messages are not heard.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    // This has to precede the reset: the button's destroyed message would otherwise run
    // ReceiveAMessage over controls_ in the middle of this loop.
    StopListeningTo(it->get());
    it->reset();
  }
  // The buttons were given plain pointers to these menus, so the menus may be freed only now.
  menus_.clear();
  if (layerControls_) StopListeningTo(layerControls_);  // it goes with the pane
}

void apButtonProjectView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // release gives up ownership without deleting, since the window is already destroying the
  // control. The emptied slot stays in the vector, so the indices of the other controls do not
  // shift. The message ends here and is not passed on.
  if (message.GetMessageID() == Orvane::kOVControlDestroyedMessage) {
    // A window that goes first takes its controls with it: forgotten, not freed again.
    for (auto& control : controls_)
      if (control.get() == sender) (void)control.release();
    if (sender == layerControls_) layerControls_ = nullptr;
    return;
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

void apButtonProjectView::Collapse() {
  if (layerControls_) layerControls_->Hide();
  apProjectView::Collapse();
}

void apButtonProjectView::Expand() {
  if (layerControls_) layerControls_->Show();
  apProjectView::Expand();
}

Orvane::OVControl* apButtonProjectView::GetControl(size_t index) const {
  return index < controls_.size() ? controls_[index].get() : nullptr;
}

Orvane::OVMenuPanelButton* apButtonProjectView::GetMenuButton(size_t index) const {
  // A control of another class gives null, just as an index out of range or an emptied slot does,
  // so callers need only one check.
  return dynamic_cast<Orvane::OVMenuPanelButton*>(GetControl(index));
}

Orvane::OVPanelButton* apButtonProjectView::GetButton(size_t index) const {
  return dynamic_cast<Orvane::OVPanelButton*>(GetControl(index));
}

Orvane::OVMenu* apButtonProjectView::GetMenu(size_t index) const {
  return index < menus_.size() ? menus_[index].get() : nullptr;
}

// The parameter is written enum Place because this method has the same name as the enum and hides
// it inside the class.
void apButtonProjectView::Place(Orvane::OVControl* control, enum Place place) {
  Orvane::OVControl* container = place == kInButtonBar       ? GetButtonBar()
                                 : place == kInLayerControls ? LayerControls()
                                                             : GetPane();
  // With no container to join, the control is left where it was created.
  if (!container) return;
  control->SetContainer(container);
  // A control in the button bar can change the room the header needs, so the list is laid out
  // again.
  if (place == kInButtonBar) LayoutList(true);
}

Orvane::OVPane* apButtonProjectView::LayerControls() {
  // A strip made earlier by MakeLayerControls is returned as it is, whatever its height, and the
  // area is not resized. A derived view that wants another height must therefore call that method
  // before it places its first control here.
  if (layerControls_ || !GetPane() || !GetList()) return layerControls_;
  // The area holding the pane is made as high as the list will reach with the controls below
  // it, and no higher; sized first, so that the list and the controls bound to the pane's
  // bottom land in place. The panes sharing the area set their own limits again when they
  // rebuild.
  if (Orvane::OVControl* area = GetContainer()) {
    // For a list from 20 to 300 the height is max(20, 245) + 55 = 300. For a short one from 20 to
    // 50 it is max(20, -5) + 55 = 75, because the list cannot shrink past its own top.
    const Orvane::OVRect list = GetList()->GetBounds();
    const int32_t height =
        std::max(list.top, list.bottom - kLayerControlsHeight) + kLayerControlsHeight;
    // The maximum is set first so that the height that follows lies within it.
    area->SetMaximumHeight(height);
    area->SetHeight(height);
  }
  return MakeLayerControls(kLayerControlsHeight);
}

Orvane::OVPane* apButtonProjectView::MakeLayerControls(int32_t height) {
  if (layerControls_ || !GetPane() || !GetList()) return layerControls_;
  // The list must give up its space before its bounds are read, as its new bottom becomes the
  // strip's top. A list from 20 to 300 and a height of 65 leave the list ending at 235 and the
  // strip filling 235 to 300.
  ShortenList(height);
  Orvane::OVPane* pane = GetPane();
  const Orvane::OVRect list = GetList()->GetBounds();
  Orvane::OVRect r;
  Orvane::OVRectSetWidthHeight(r, list.bottom, 0, pane->GetWidth(), height);
  // Created with plain new because the pane it is put into takes it along; the view only keeps a
  // pointer and must not delete it.
  layerControls_ = new Orvane::OVPane(r, *owner_, 0);
  layerControls_->SetContainer(pane);
  // Equal minimum and maximum heights fix the strip's height, while its width may grow without
  // limit from 185.
  layerControls_->SetMinimumSize(Orvane::OVPoint(185, height));
  layerControls_->SetMaximumSize(Orvane::OVPoint(Orvane::OVControl::kNoMaximum, height));
  // The strip widens with the pane's right edge and follows its bottom edge when the pane is
  // resized.
  layerControls_->Bind(Orvane::kOVEdgeRight, pane, Orvane::kOVEdgeRight);
  layerControls_->Bind(Orvane::kOVEdgeVertical, pane, Orvane::kOVEdgeBottom);
  ListenTo(layerControls_, Orvane::kOVControlDestroyedMessage, Orvane::OVMessageRouterBase(this));
  return layerControls_;
}

void apButtonProjectView::ShortenList(int32_t by) {
  Orvane::OVControl* list = GetList();
  if (!list) return;
  Orvane::OVRect bounds = list->GetBounds();
  // The bottom stops at the top: taking 65 from a list between 20 and 50 leaves an empty list at
  // 20, not an inverted rectangle.
  bounds.bottom = std::max(bounds.top, bounds.bottom - by);
  list->SetBounds(bounds);
}

size_t apButtonProjectView::AddMenuButton(enum Place place, int top, int left, int width,
                                          int height, const std::string& text,
                                          const std::string& tooltip) {
  // Taken before anything is appended, so it is the slot the new button will fill.
  const size_t index = controls_.size();
  std::unique_ptr<Orvane::OVControl> control;
  std::unique_ptr<Orvane::OVMenu> menu;
  if (owner_) {
    // The menu starts out empty; the view that asked for the button fills it, as
    // BuildAddCloudLayerMenu does.
    menu = std::make_unique<Orvane::OVMenu>();
    Orvane::OVRect r;
    Orvane::OVRectSetWidthHeight(r, top, left, width, height);
    auto button =
        std::make_unique<Orvane::OVMenuPanelButton>(r, text, menu.get(), 0, 0, *owner_, 0);
    button->SetTooltip(tooltip);
    Place(button.get(), place);
    control = std::move(button);
    ListenTo(control.get(), Orvane::kOVControlDestroyedMessage, Orvane::OVMessageRouterBase(this));
  }
  // Both vectors grow by one even when nothing was made, so one index always names a button and
  // its menu.
  controls_.push_back(std::move(control));
  menus_.push_back(std::move(menu));
  return index;
}

size_t apButtonProjectView::AddButton(enum Place place, int top, int left, int width, int height,
                                      const std::string& text, const std::string& tooltip,
                                      int behaviour) {
  const size_t index = controls_.size();
  std::unique_ptr<Orvane::OVControl> control;
  if (owner_) {
    Orvane::OVRect r;
    Orvane::OVRectSetWidthHeight(r, top, left, width, height);
    auto button = std::make_unique<Orvane::OVPanelButton>(
        r, static_cast<Orvane::OVPanelButtonBehaviour>(behaviour), text, *owner_, 0);
    button->SetTooltip(tooltip);
    Place(button.get(), place);
    control = std::move(button);
    ListenTo(control.get(), Orvane::kOVControlDestroyedMessage, Orvane::OVMessageRouterBase(this));
  }
  controls_.push_back(std::move(control));
  // A plain button has no menu, but the null entry keeps menus_ in step with controls_.
  menus_.push_back(nullptr);
  return index;
}

size_t apButtonProjectView::AddMoveButtons(const std::string& upTooltip,
                                           const std::string& downTooltip) {
  // Rows are rearranged by dragging too.
  if (GetList()) GetList()->EnableDragAndDrop(1);
  // The second button must be added straight after the first, because it is later found at
  // moveButtons_ + 1. Their tops at 5 and 30 with a height of 20 leave margins of 5 and fill the
  // strip's 55.
  moveButtons_ = AddButton(kInLayerControls, 5, 5, 80, 20, "Move", upTooltip);
  AddButton(kInLayerControls, 30, 5, 80, 20, "Move", downTooltip);
  using Router = Orvane::OVMessageRouter<apButtonProjectView>;
  // Images and handlers pair up by position: entry 0 moves the row up, entry 1 down.
  const char* images[2] = {"arrowup", "arrowdown"};
  void (apButtonProjectView::*moves[2])() = {&apButtonProjectView::MoveSelectedUp,
                                             &apButtonProjectView::MoveSelectedDown};
  for (size_t i = 0; i < 2; ++i) {
    Orvane::OVPanelButton* button = GetButton(moveButtons_ + i);
    if (!button) continue;
    button->SetImage("", images[i]);
    // Both stay disabled until EnableMoveButtons is called.
    button->Disable();
    ListenTo(button, Orvane::kOVActionMessage, Router(this, moves[i]));
  }
  return moveButtons_;
}

void apButtonProjectView::EnableMoveButtons() {
  for (size_t i = 0; i < 2; ++i)
    if (Orvane::OVPanelButton* button = GetButton(moveButtons_ + i)) button->Enable();
}

nxString apButtonProjectView::NameOrPathBelowRoot(nxBase* node) const {
  if (!node) return nxString();
  if (node->Parent() == project_) return node->Name();
  // A path such as "/a/b" becomes "a/b". The check for an empty path matters because substr(1)
  // throws on an empty string.
  const std::string path = node->NameAndPath().Str();
  return nxString(path.empty() ? "" : path.substr(1).c_str());
}

std::vector<nxBase*> apButtonProjectView::AcceptedByLabel() const {
  // The map does two jobs at once: its comparator orders the rows, and emplace leaves an existing
  // entry alone, so a later node whose label compares equal is dropped.
  std::map<nxString, nxBase*, nxNaturalOrderSortCaseSpace_Less> listed;
  // The walk starts at the project itself, so the root is offered to AcceptsNode too. A null
  // project gives an empty result.
  for (nxBase* node = project_; node; node = node->NextInTree())
    if (AcceptsNode(node)) listed.emplace(GetItemLabel(node), node);
  std::vector<nxBase*> nodes;
  for (const auto& entry : listed) nodes.push_back(entry.second);
  return nodes;
}

bool apButtonProjectView::ChooseMultipleFiles(const std::string& title,
                                              std::vector<nxString>& paths) {
  std::vector<Orvane::OVFile> files;
  // On failure paths is left untouched. On success the picks are appended to whatever it already
  // held, so a caller wanting only the new ones passes an empty vector.
  if (!apChooseMultipleFiles(mainWindow_, owner_, title, nullptr, files)) return false;
  for (const Orvane::OVFile& file : files) {
    std::string path;
    // A file without a full path still adds an empty entry, which keeps one entry for each picked
    // file, in the same order.
    paths.push_back(file.GetFullPath(path) ? nxString(path.c_str()) : nxString());
  }
  return true;
}
