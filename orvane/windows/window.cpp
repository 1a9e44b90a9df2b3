// The framework window: its lifecycle, command handling, size limits and placement.
#include "orvane/windows/window.h"

#include <iostream>

#include "orvane/controls/control.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/event.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window_manager.h"
#include "orvane/windows/window_menu.h"
#include "orvane/windows/window_reanimator.h"

namespace Orvane {

namespace {
details::OVWindowImp* MakeWindowImp(OVWindow* window) {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  return factory ? factory->CreateWindowImp(window) : nullptr;
}
}  // namespace

OVWindow::OVWindow()
    : imp_(MakeWindowImp(this)),
      controls_(std::make_unique<details::OVControlManager>()),
      bindings_(std::make_unique<details::OVBindingManager>()) {}

OVWindow::OVWindow(OVCommander* commander, const std::string& descriptionFile,
                   const std::string& windowName, OVWindow* parent)
    : OVCommander(commander),
      imp_(MakeWindowImp(this)),
      controls_(std::make_unique<details::OVControlManager>()),
      bindings_(std::make_unique<details::OVBindingManager>()),
      fromDescription_(1),
      descriptionFile_(descriptionFile),
      windowName_(windowName),
      parent_(parent) {}

OVWindow::OVWindow(OVCommander* commander, OVWindowType type, uint32_t flags, const OVRect& bounds,
                   const std::string& title, OVWindow* parent)
    : OVCommander(commander),
      imp_(MakeWindowImp(this)),
      controls_(std::make_unique<details::OVControlManager>()),
      bindings_(std::make_unique<details::OVBindingManager>()),
      type_(type),
      flags_(flags),
      bounds_(bounds),
      title_(title),
      parent_(parent) {}

OVWindow::OVWindow(OVCommander* commander, OVWindowType type)
    : OVWindow(commander, type, 0, OVRect{-1, -1, -1, -1}, std::string(), nullptr) {}

OVWindow::~OVWindow() {
  beingDestroyed_ = 1;
  // The controls go while the bindings can still hear them leave; the manager is emptied by
  // hand so that controls leaving it meanwhile find it still there.
  if (controls_) controls_->DestroyControls();
  controls_.reset();
  bindings_.reset();
  OVWindowManager::Instance()->ForgetWindow(this);
  // A window deleted without closing must not stay listed in the window menus.
  OVWindowMenu::ForgetWindow(this);
  // The native window is not destroyed from here: closing did that, or the platform did.
  imp_.reset();
  defaultButton_ = nullptr;
  cancelButton_ = nullptr;
}

void OVWindow::CreateNativeWindow(OVWindow* parent) {
  if (imp_) imp_->CreateNativeWindow(type_, flags_, bounds_, title_, parent);
}

void OVWindow::Create() {
  details::OVWindowReanimator* reanimator = details::OVWindowReanimator::Instance();
  if (fromDescription_ && !reanimator->GetWindowInfoFromFile(descriptionFile_, windowName_, type_,
                                                             flags_, bounds_, title_)) {
    OVPrintDebugMessage("Couldn't get Window Resource", "Unable to get window info from file.");
    return;
  }
  CreateNativeWindow(parent_);
  OVWindowManager::Instance()->AddWindow(this);
  SuspendTabLoopCalculation();
  if (fromDescription_) {
    reanimator->CreateWindowControlsFromFile(descriptionFile_, windowName_, this);
    reanimator->ReleaseFile(descriptionFile_);
  }
  Setup();
  ResumeTabLoopCalculation(true);
  SendAMessage(kOVWindowCreatedMessage, nullptr);
}

void OVWindow::HandleCommand(const OVCommand& command) {
  OVControl* focussed = GetFocussedControl();
  if (command.IsThisYou(kOVCloseWindowCommand)) {
    HandleClose();
    return;
  }
  if (command.IsThisYou(kOVMaximiseCommand)) {
    Maximise();
    return;
  }
  if (command.IsThisYou(kOVMinimiseCommand)) {
    Minimise();
    return;
  }
  if (focussed && focussed->ProcessCommand(command)) return;
  OVCommander::HandleCommand(command);
}

void OVWindow::EnableMenuItems() {
  if (OVControl* focussed = GetFocussedControl()) focussed->ProcessEnableMenuItems();
  OVMenuManager* menus = OVMenuManager::Instance();
  if (flags_ & kClosableFlag) menus->EnableMenuItemsForCommand(OVCommand(kOVCloseWindowCommand));
  if (flags_ & kMinimisableFlag) menus->EnableMenuItemsForCommand(OVCommand(kOVMinimiseCommand));
  if (flags_ & kMaximisableFlag) menus->EnableMenuItemsForCommand(OVCommand(kOVMaximiseCommand));
  OVCommander::EnableMenuItems();
}

void OVWindow::Show() {
  if (imp_) imp_->Show();
}

void OVWindow::Hide() {
  if (imp_) imp_->Hide();
}

void OVWindow::Minimise() {
  if (imp_) imp_->Minimise();
}

void OVWindow::Maximise() {
  if (imp_) imp_->Maximise();
}

void OVWindow::DrawAttentionToWindow() {
  if (imp_) imp_->DrawAttentionToWindow();
}

void OVWindow::RequestClose() {
  if (beingDestroyed_) return;
  if (imp_) imp_->RequestClose();
}

void OVWindow::Activated() { OVEventManager::Instance()->SetupCommandChain(); }

bool OVWindow::HandleKeyEvent(OVKeyEvent& event) {
  SendAMessage(event.kind == OVKeyEvent::kKeyUp ? kOVKeyUpMessage : kOVKeyEventMessage, &event);
  return event.handled != 0;
}

bool OVWindow::HandleMouseEvent(OVMouseEvent& event) {
  SendAMessage(kOVMouseEventMessage, &event);
  return event.handled != 0;
}

void OVWindow::BringToFront() {
  if (imp_) imp_->BringToFront();
}

void OVWindow::Move(int16_t dx, int16_t dy) {
  if (imp_) imp_->Move(dx, dy);
}

void OVWindow::MoveTo(int16_t x, int16_t y, bool flag) {
  if (imp_) imp_->MoveTo(x, y, flag);
}

void OVWindow::Position(OVWindowPosition position, uint32_t display) {
  if (display == 0) return;
  OVRect s;
  GetStructureBounds(s);
  OVDisplayManager* displays = OVDisplayManager::Instance();
  uint32_t id = display;
  bool dispose = false;
  if (display == kDisplayUnderWindow) {
    id = displays->GetDisplayForPoint(OVPoint(s.left, s.top));
    dispose = id != 0;
    if (id == 0) id = kFallbackDisplay;
  }
  OVRect d;
  const bool found = displays->GetDisplayWorkingBounds(id, d);
  if (dispose) displays->DisposeDisplayID(id);
  if (!found) return;
  int32_t x = 0;
  int32_t y = 0;
  if (position == 0 || position == 1) {
    x = d.left + ((d.right - d.left) - (s.right - s.left)) / 2;
    y = position == 0 ? d.top + ((d.bottom - d.top) - (s.bottom - s.top)) / 2
                      : d.top + (d.bottom - d.top) / 4;
  }
  MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y), false);
}

void OVWindow::Position(OVWindowPosition position, const OVWindow& otherWindow) {
  Position(position, OVDisplayManager::Instance()->GetDisplayForWindow(otherWindow));
}

bool OVWindow::Resizing(int16_t dTop, int16_t dLeft, int16_t dBottom, int16_t dRight) {
  if (dTop != 0) {
    bindings_->ApplyTopBindings(dTop);
    bindings_->ApplyBottomBindings(-dTop);
  }
  if (dLeft != 0) {
    bindings_->ApplyLeftBindings(dLeft);
    bindings_->ApplyRightBindings(-dLeft);
  }
  if (dBottom != 0) bindings_->ApplyBottomBindings(dBottom);
  if (dRight != 0) bindings_->ApplyRightBindings(dRight);
  bindings_->ApplyCentreHorizontalBindings(GetContentWidth());
  SendAMessage(kOVBoundsChangedMessage, nullptr);
  return true;
}

void OVWindow::AboutToMove(OVRect& rect) { SendAMessage(kOVWindowAboutToMoveMessage, &rect); }

void OVWindow::Moved(const OVRect& rect) {
  OVRect copy = rect;
  SendAMessage(kOVWindowMovedMessage, &copy);
}

void OVWindow::GetContentBounds(OVRect& rect) const {
  if (imp_) imp_->GetContentBounds(rect);
}

OVRect OVWindow::GetContentBounds() const {
  OVRect rect{0, 0, 0, 0};
  GetContentBounds(rect);
  return rect;
}

void OVWindow::SetContentBounds(const OVRect& rect, bool ignoreConstraints) {
  OVRect copy = rect;
  if (!ignoreConstraints) ApplySizeConstraintsToRect(copy);
  if (imp_) imp_->SetContentBounds(copy);
}

int32_t OVWindow::GetContentWidth() const {
  const OVRect content = GetContentBounds();
  return content.right - content.left;
}

void OVWindow::SetContentWidth(int32_t width, bool ignoreConstraints) {
  OVRect content = GetContentBounds();
  content.right = content.left + width;
  SetContentBounds(content, ignoreConstraints);
}

int32_t OVWindow::GetContentHeight() const {
  const OVRect content = GetContentBounds();
  return content.bottom - content.top;
}

void OVWindow::SetContentHeight(int32_t height, bool ignoreConstraints) {
  OVRect content = GetContentBounds();
  content.bottom = content.top + height;
  SetContentBounds(content, ignoreConstraints);
}

void OVWindow::GetStructureBounds(OVRect& rect) const {
  if (imp_) imp_->GetStructureBounds(rect);
}

void OVWindow::SetStructureBounds(const OVRect& rect, bool ignoreConstraints) {
  if (ignoreConstraints) {
    const OVRect saved = constraints_;
    SetMinimumSize(-1, -1);
    SetMaximumSize(-1, -1);
    if (imp_) imp_->SetStructureBounds(rect);
    SetMinimumSize(static_cast<int16_t>(saved.left), static_cast<int16_t>(saved.top));
    SetMaximumSize(static_cast<int16_t>(saved.right), static_cast<int16_t>(saved.bottom));
    return;
  }
  OVRect s{0, 0, 0, 0};
  OVRect k{0, 0, 0, 0};
  GetStructureBounds(s);
  GetContentBounds(k);
  // The frame widths, 16-bit as the platform gives them.
  const int16_t dt = static_cast<int16_t>(k.top - s.top);
  const int16_t dl = static_cast<int16_t>(k.left - s.left);
  const int16_t db = static_cast<int16_t>(s.bottom - k.bottom);
  const int16_t dr = static_cast<int16_t>(s.right - k.right);
  OVRect content{rect.top + dt, rect.left + dl, rect.bottom - db, rect.right - dr};
  ApplySizeConstraintsToRect(content);
  const OVRect outer{content.top - dt, content.left - dl, content.bottom + db, content.right + dr};
  if (imp_) imp_->SetStructureBounds(outer);
}

void OVWindow::PositionWithinDisplay(uint32_t display, bool shrinkToFit) {
  if (display == 0) return;
  OVRect d;
  if (!OVDisplayManager::Instance()->GetDisplayWorkingBounds(display, d)) return;
  OVRect s;
  GetStructureBounds(s);
  bool changed = false;
  if (shrinkToFit) {
    if (s.right - s.left > d.right - d.left) {
      s.left = d.left;
      s.right = d.right;
      changed = true;
    }
    if (s.bottom - s.top > d.bottom - d.top) {
      s.top = d.top;
      s.bottom = d.bottom;
      changed = true;
    }
  }
  if (s.bottom > d.bottom) {
    const int32_t excess = s.bottom - d.bottom;
    s.top -= excess;
    s.bottom -= excess;
    changed = true;
  }
  if (s.right > d.right) {
    const int32_t excess = s.right - d.right;
    s.left -= excess;
    s.right -= excess;
    changed = true;
  }
  // Top and left win over bottom and right.
  if (s.top < d.top) {
    const int32_t shortfall = d.top - s.top;
    s.top += shortfall;
    s.bottom += shortfall;
    changed = true;
  }
  if (s.left < d.left) {
    const int32_t shortfall = d.left - s.left;
    s.left += shortfall;
    s.right += shortfall;
    changed = true;
  }
  if (changed) SetStructureBounds(s, true);
}

void OVWindow::GetMinimumSize(OVPoint& size) const {
  size.x = constraints_.left;
  size.y = constraints_.top;
}

void OVWindow::SetMinimumSize(int16_t width, int16_t height) {
  constraints_.left = width;
  constraints_.top = height;
}

void OVWindow::GetMaximumSize(OVPoint& size) const {
  size.x = constraints_.right;
  size.y = constraints_.bottom;
}

void OVWindow::SetMaximumSize(int16_t width, int16_t height) {
  constraints_.right = width;
  constraints_.bottom = height;
}

int16_t OVWindow::GetMinimumWidth() const { return static_cast<int16_t>(constraints_.left); }
void OVWindow::SetMinimumWidth(int16_t width) { constraints_.left = width; }
int16_t OVWindow::GetMinimumHeight() const { return static_cast<int16_t>(constraints_.top); }
void OVWindow::SetMinimumHeight(int16_t height) { constraints_.top = height; }
int16_t OVWindow::GetMaximumWidth() const { return static_cast<int16_t>(constraints_.right); }
void OVWindow::SetMaximumWidth(int16_t width) { constraints_.right = width; }
int16_t OVWindow::GetMaximumHeight() const { return static_cast<int16_t>(constraints_.bottom); }
void OVWindow::SetMaximumHeight(int16_t height) { constraints_.bottom = height; }

void OVWindow::GetSizeConstraints(OVRect& rect) const { rect = constraints_; }

void OVWindow::ApplySizeConstraintsToRect(OVRect& rect) const {
  if (!OVIsRectValid(constraints_)) return;
  const int32_t minWidth = constraints_.left;
  const int32_t minHeight = constraints_.top;
  const int32_t maxWidth = constraints_.right;
  const int32_t maxHeight = constraints_.bottom;
  if (minWidth != -1 && rect.right - rect.left < minWidth) rect.right = rect.left + minWidth;
  if (minHeight != -1 && rect.bottom - rect.top < minHeight) rect.bottom = rect.top + minHeight;
  if (maxWidth != -1 && rect.right - rect.left > maxWidth) rect.right = rect.left + maxWidth;
  if (maxHeight != -1 && rect.bottom - rect.top > maxHeight) rect.bottom = rect.top + maxHeight;
}

std::string OVWindow::CopyTitle() { return imp_ ? imp_->CopyTitle() : std::string(); }

void OVWindow::SetTitle(const std::string& title) {
  if (imp_) imp_->SetTitle(title);
}

bool OVWindow::SetRedrawState(bool flag) { return imp_ ? imp_->SetRedrawState(flag) : true; }

bool OVWindow::GetContentsModifiedState() { return imp_ && imp_->GetContentsModifiedState(); }

void OVWindow::SetContentsModifiedState(bool flag) {
  if (imp_) imp_->SetContentsModifiedState(flag);
}

void OVWindow::SetProxyIconFromFile(const OVFile& file) {
  if (imp_) imp_->SetProxyIconFromFile(file);
}

void OVWindow::RemoveProxyIcon() {
  if (imp_) imp_->RemoveProxyIcon();
}

void OVWindow::HandleProxyIconDragged(const OVFile& file) {
  SendAMessage(kOVProxyIconDraggedMessage, const_cast<OVFile*>(&file));
}

void OVWindow::SetDefaultButton(OVPushButton* button) {
  if (!button) return;
  if (defaultButton_) defaultButton_->SetDefaultState(0);
  defaultButton_ = button;
  if (imp_) imp_->SetDefaultButton(button);
  button->SetDefaultState(1);
  ListenTo(button);
}

void OVWindow::SetCancelButton(OVPushButton* button) {
  if (!button) return;
  cancelButton_ = button;
  if (imp_) imp_->SetCancelButton(button);
}

OVControl* OVWindow::GetFocussedControl() const {
  return imp_ ? imp_->GetFocussedControl() : nullptr;
}

bool OVWindow::SuspendTabLoopCalculation() {
  const bool wasOn = tabLoopOn_ != 0;
  tabLoopOn_ = 0;
  return wasOn;
}

void OVWindow::ResumeTabLoopCalculation(bool recalculate) {
  tabLoopOn_ = 1;
  if (recalculate && imp_) imp_->RecalculateTabLoop();
}

void OVWindow::FinishClose(bool asMainWindow) {
  SendAMessage(kOVWindowClosedMessage, nullptr);
  if (asMainWindow)
    OVWindowManager::Instance()->RemoveMainWindow(this);
  else
    OVWindowManager::Instance()->RemoveWindow(this);
  if (imp_) imp_->DestroyNativeWindow();
  if (!beingDestroyed_) delete this;
}

void OVWindow::HandleClose() {
  if (!CanYouClose()) return;
  if (imp_) imp_->closing = 1;
  Closing();
  FinishClose(false);
}

void OVWindow::HandleDestroy() {
  Closing();
  SendAMessage(kOVWindowClosedMessage, nullptr);
  OVWindowManager::Instance()->RemoveWindow(this);
  if (!beingDestroyed_) delete this;
}

void OVWindow::Dump(std::ofstream* stream, uint32_t indent) {
  if (controls_) controls_->Dump(stream, indent);
}

void OVWindow::DumpBindingsFor(const OVControl* control, std::ofstream* stream, uint32_t indent) {
  if (bindings_ && bindings_->AreYouBinding(control)) {
    std::string line;
    for (uint32_t i = 0; i < indent; ++i) line += "  ";
    line += "Binding to window\n";
    if (stream) {
      *stream << line;
      stream->flush();
    } else {
      std::cout << line;
      std::cout.flush();
    }
  }
  if (controls_) controls_->DumpBindingsFor(control, stream, indent);
}

void OVWindow::BecomeContainer(OVControl* control) {
  if (!control || !control->GetImplementation()) return;
  control->GetImplementation()->SetContainer(this);
}

void OVWindow::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (message.GetMessageID() == kOVControlDestroyedMessage) {
    if (auto* control = dynamic_cast<OVControl*>(sender)) {
      RemoveBindingFor(control);
      if (control == defaultButton_) defaultButton_ = nullptr;
      if (control == cancelButton_) cancelButton_ = nullptr;
      return;
    }
  }
  OVCommander::ReceiveAMessage(sender, message);
}

void OVWindow::AddControl(OVControl* control) {
  if (controls_) controls_->AddControl(control);
}

void OVWindow::RemoveControl(const OVControl* control) {
  if (controls_) controls_->RemoveControl(control);
}

OVControl* OVWindow::GetControlByID(const OVSignature& signature) const {
  return controls_ ? controls_->FindControl(signature) : nullptr;
}

bool OVWindow::IsThisYours(const OVControl* control) const {
  return controls_ && controls_->IsThisYours(control);
}

void OVWindow::AddBinding(const details::OVBinder& binder) {
  if (!bindings_) return;
  bindings_->AddBinding(binder);
  OVControl* bound = binder.GetControl();
  if (bound && !IsTalkingWith(bound)) ListenTo(bound);
}

void OVWindow::RemoveBinding(const details::OVBinder& binder) {
  if (bindings_) bindings_->RemoveBinding(binder);
}

void OVWindow::RemoveBindingFor(const OVControl* control) {
  if (bindings_) bindings_->RemoveBindingsForControl(control);
}

void OVWindow::SuspendBindingFor(OVControl* control) {
  if (bindings_) bindings_->SuspendBindingFor(control);
}

void OVWindow::ResumeBindingFor(const OVControl* control) {
  if (bindings_) bindings_->ResumeBindingFor(control);
}

bool OVWindow::AreYouActive() const { return imp_ && imp_->AreYouActive(); }
bool OVWindow::AreYouVisible() const { return imp_ && imp_->AreYouVisible(); }
void* OVWindow::GetNativeWindow() const { return imp_ ? imp_->GetNativeWindow() : nullptr; }

std::shared_ptr<OVMenuBar> OVWindow::PrivateGetMenuBar() const {
  return imp_ ? imp_->PrivateGetMenuBar() : std::shared_ptr<OVMenuBar>();
}

void OVWindow::PrivateSetMenuBar(const std::shared_ptr<OVMenuBar>& menuBar) {
  if (imp_) imp_->PrivateSetMenuBar(menuBar);
}

void OVWindow::FocusAllChildEditControls() {
  if (!controls_ || controls_->GetControls().empty()) return;
  OVControl* focussed = GetFocussedControl();
  // A copy: focus listeners may change the list.
  const std::vector<OVControl*> members = controls_->GetControls();
  for (OVControl* member : members) {
    if (auto* field = dynamic_cast<OVEditText*>(member)) {
      field->SetKeyboardFocus();
      field->ClearKeyboardFocus();
    }
    member->FocusAllChildEditControls();
  }
  if (focussed) focussed->SetKeyboardFocus();
}

}  // namespace Orvane
