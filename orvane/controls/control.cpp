// OVControl: forwarding to the platform object, containment, sizes, the bounds messages, the
// edge bindings, event routing and the dump.
#include "orvane/controls/control.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "orvane/controls/edit_text.h"
#include "orvane/core/application.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/core/thread_communicator.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_reanimator.h"

namespace Orvane {

// Puts a common control on top of a platform object, imp_, and adds containment, edge bindings and
// messages to it. The forwarding calls tolerate a null imp_. SetBounds, Resize, SetWidth and
// SetHeight share one path: note the old size, change the platform object, hand the change to
// bindings_, with a message before and another after. Key events and commands start at a control
// and climb through container_. A binding is recorded on both sides, and the message sent on
// destruction lets the driving control forget the bound one.
OVControl::OVControl() : bindings_(this) {}

// AddControl runs while only this base part exists: there is no platform object yet, and a derived
// class has not set its kind name.
OVControl::OVControl(OVWindow& window, unsigned char small)
    : bindings_(this), window_(&window), small_(small) {
  window.AddControl(this);
}

OVControl::~OVControl() {
  // Sent first, while the platform object, the children and the bindings are all still there.
  // Receivers can still cast the sender to OVControl, but no longer to a derived class, whose
  // destructor has already run.
  SendAMessage(kOVControlDestroyedMessage, nullptr);
  if (window_) window_->RemoveControl(this);
  if (container_) container_->RemoveChild(this);
  imp_.reset();
  // The children go while this control is still whole enough to hear their last messages.
  children_.DestroyControls();
}

// The fallback for classes that do not override it is a picture control. Without a platform
// factory imp_ stays as it was.
void OVControl::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreatePictureControlImp(this));
}

// Fills in what the control kinds have in common; a caller adds its own fields, as OVCheckBox does
// with the value, before SetupNativeControl.
details::OVControlParams OVControl::MakeParams(const OVRect& bounds,
                                               const std::string& title) const {
  details::OVControlParams params;
  params.bounds = bounds;
  params.platformFlag1 = 1;
  params.platformFlag2 = 1;
  params.small = small_;
  params.title = title;
  return params;
}

void OVControl::SetupNativeControl(const details::OVControlParams& params) {
  if (imp_) imp_->SetupNativeControl(window_, params);
}

void OVControl::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  // AddBinding makes this control listen to those bound to it, so their destruction arrives here
  // and their bindings go before a stale pointer can be used. The message stops here; the
  // control's own and all other messages go on to the base class.
  if (message.GetMessageID() == kOVControlDestroyedMessage && sender != this) {
    if (auto* control = dynamic_cast<OVControl*>(sender)) RemoveBindingFor(control);
    return;
  }
  OVMessenger::ReceiveAMessage(sender, message);
}

// The deletion is only asked for, by a posted message, so the caller can finish using the control.
// The data is the pointer itself, not the control's contents. Without a proxy nothing is posted.
void OVControl::Destroy() {
  std::shared_ptr<OVThreadCommunicatorProxy> proxy =
      OVApplication::Instance()->GetThreadCommunicator().CreateThreadProxy();
  if (!proxy) return;
  const OVControl* self = this;
  proxy->PostAMessage(kOVDeleteControlLaterMessage, &self, sizeof(self));
}

void OVControl::ValueChanged() {
  // Listeners get the address of this local, which is valid only until the method returns.
  int value = GetValue();
  SendAMessage(kOVValueChangedMessage, &value);
}

void OVControl::MouseEntered() {
  if (AreYouHidden()) return;
  DisplayAutoCursor();
  SendAMessage(kOVMouseEnteredMessage, nullptr);
}

void OVControl::MouseExited() {
  if (AreYouHidden()) return;
  StopDisplayingAutoCursor();
  SendAMessage(kOVMouseExitedMessage, nullptr);
}

bool OVControl::HandleKeyEvent(OVKeyEvent& event) {
  // Key up has a message of its own and the other kinds share one. A listener claims the event by
  // setting handled, which stops the climb in ProcessKeyEvent.
  SendAMessage(event.kind == OVKeyEvent::kKeyUp ? kOVKeyUpMessage : kOVKeyEventMessage, &event);
  return event.handled != 0;
}

bool OVControl::HandleCommand(const OVCommand& command) {
  return imp_ && imp_->HandleCommand(command);
}

bool OVControl::IsThisYou(const OVSignature& signature) const {
  return signature.code == signature_.code && signature.number == signature_.number;
}

bool OVControl::AreYouFocussed() { return imp_ && imp_->AreYouFocussed(); }
bool OVControl::AreYouEnabled() { return imp_ && imp_->AreYouEnabled(); }

void OVControl::Show() {
  // Read before the platform call, so that the message marks a change: showing a control that is
  // already visible sends nothing.
  const bool wasVisible = AreYouLatentlyVisible();
  if (imp_) imp_->Show();
  if (!wasVisible) SendAMessage(kOVControlShownMessage, nullptr);
}

void OVControl::Hide() {
  const bool wasVisible = AreYouLatentlyVisible();
  if (imp_) imp_->Hide();
  if (wasVisible) SendAMessage(kOVControlHiddenMessage, nullptr);
}

bool OVControl::AreYouHidden() { return imp_ && imp_->AreYouHidden(); }
bool OVControl::AreYouLatentlyVisible() { return imp_ && imp_->AreYouLatentlyVisible(); }

void OVControl::Enable() {
  if (imp_) imp_->Enable();
}

void OVControl::Disable() {
  if (imp_) imp_->Disable();
}

void OVControl::RequestRedraw() {
  if (imp_) imp_->RequestRedraw();
}

void OVControl::RedrawImmediately() {
  if (imp_) imp_->RedrawImmediately();
}

// In a move opposite edges travel by the same amount, so both lists of an axis get it. Move(0, 7)
// hands 7 to the top and bottom lists, and a control whose bottom follows this bottom grows by 7.
// An axis that does not move is left out.
void OVControl::Move(int32_t dx, int32_t dy) {
  if (imp_) imp_->Move(dx, dy);
  if (dx != 0) {
    bindings_.ApplyLeftBindings(dx);
    bindings_.ApplyRightBindings(dx);
  }
  if (dy != 0) {
    bindings_.ApplyTopBindings(dy);
    bindings_.ApplyBottomBindings(dy);
  }
}

void OVControl::MoveTo(int32_t x, int32_t y) {
  if (imp_) imp_->MoveTo(x, y);
}

OVRect OVControl::GetBounds() { return imp_ ? imp_->GetBounds() : OVRect(); }

void OVControl::GetBounds(OVRect& rect) {
  if (imp_) imp_->GetBounds(rect);
}

void OVControl::SetBounds(const OVRect& rect) {
  SendAMessage(kOVBoundsChangingMessage, nullptr);
  // Has to be read before the platform object changes, or the difference would be lost. The
  // bindings are worked out from the requested rectangle, and the changed message comes after
  // them, so its listeners see the followers in place.
  const OVRect old = GetBounds();
  if (imp_) imp_->SetBounds(rect);
  bindings_.DoBindingsFromRects(old, rect);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

// The order here is left, top, bottom, right, unlike OVRectSet: (10, 0, 300, 200) means top 0,
// left 10, bottom 300, right 200.
void OVControl::SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right) {
  OVRect rect;
  OVRectSet(rect, top, left, bottom, right);
  SetBounds(rect);
}

void OVControl::SetBoundsWidthHeight(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (imp_) imp_->SetBounds(left, top, top + height, left + width);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

void OVControl::Resize(int32_t width, int32_t height) {
  const int32_t oldWidth = GetWidth();
  const int32_t oldHeight = GetHeight();
  SendAMessage(kOVBoundsChangingMessage, nullptr);
  if (imp_) imp_->Resize(width, height);
  // Going from 100 by 100 to 130 by 120 hands 30 to the right and width lists and 20 to the bottom
  // list. The centre list gets the whole new width, 130, because centring is worked out afresh and
  // not by a difference.
  bindings_.ApplyRightBindings(width - oldWidth);
  bindings_.ApplyBottomBindings(height - oldHeight);
  bindings_.ApplyCentreHorizontalBindings(width);
  bindings_.ApplyWidthBindings(width - oldWidth);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

int32_t OVControl::GetWidth() { return imp_ ? imp_->GetWidth() : 0; }
int32_t OVControl::GetHeight() { return imp_ ? imp_->GetHeight() : 0; }

void OVControl::SetWidth(int32_t width) {
  const int32_t old = GetWidth();
  SendAMessage(kOVBoundsChangingMessage, nullptr);
  if (imp_) imp_->SetWidth(width);
  // A width set from outside a binding is a new starting point, so what an earlier binding could
  // not take off no longer counts.
  if (!applyingBinding_) widthShortfall_ = 0;
  bindings_.ApplyRightBindings(width - old);
  bindings_.ApplyCentreHorizontalBindings(width);
  bindings_.ApplyWidthBindings(width - old);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

void OVControl::SetHeight(int32_t height) {
  const int32_t old = GetHeight();
  SendAMessage(kOVBoundsChangingMessage, nullptr);
  if (imp_) imp_->SetHeight(height);
  // While a binding is being applied the shortfall has to survive. A height of 10 changed by -15
  // stops at 0 with -5 owed, and a later growth of 8 then gives 3, not 8.
  if (!applyingBinding_) heightShortfall_ = 0;
  bindings_.ApplyBottomBindings(height - old);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

int32_t OVControl::GetValue() { return imp_ ? imp_->GetValue() : 0; }

void OVControl::SetValue(const int& value, unsigned char notify) {
  if (imp_) imp_->SetValue(value);
  // Only the value 1 notifies. ValueChanged reads the value back, so listeners get what the
  // platform object holds and not necessarily what was passed in.
  if (notify == 1) ValueChanged();
}

int32_t OVControl::GetMinValue() { return imp_ ? imp_->GetMinValue() : 0; }

void OVControl::SetMinValue(const int& value) {
  if (imp_) imp_->SetMinValue(value);
}

int32_t OVControl::GetMaxValue() { return imp_ ? imp_->GetMaxValue() : 0; }

void OVControl::SetMaxValue(const int& value) {
  if (imp_) imp_->SetMaxValue(value);
}

void OVControl::GetText(std::string& text) {
  if (imp_) imp_->GetText(text);
}

void OVControl::SetText(const std::string& text) {
  if (imp_) imp_->SetText(text);
}

void* OVControl::GetNativeControl() { return imp_ ? imp_->GetNativeControl() : nullptr; }

void OVControl::SetContainer(OVControl* container) {
  if (!container || container == this) return;
  if (imp_) imp_->SetContainer(container);
  // The control leaves the one list that holds it, its old container's or, if it had none, the
  // window's. window_ itself is kept, so window bindings and key routing still work from inside a
  // container.
  if (container_)
    container_->RemoveChild(this);
  else if (window_)
    window_->RemoveControl(this);
  container_ = container;
  container->AddChild(this);
}

void OVControl::SetContainer(OVWindow* window) {
  // A control can return only to the window it already belongs to; a different one is ignored.
  if (!window || window != window_) return;
  if (container_) container_->RemoveChild(this);
  container_ = nullptr;
  window->BecomeContainer(this);
}

void OVControl::SetContainer(OVToolBar* toolBar) {
  if (toolBar) toolBar->AddToBar(this);
}

// Keeps the control where it is on the screen while its container changes. The corner is taken to
// global coordinates and then made relative to the container: a corner at (170, 150) and a
// container origin at (150, 120) give (20, 30).
void OVControl::SetContainerAdjustingOrigin(OVControl* container) {
  // Checked here as well as in SetContainer, because the move comes first and must not happen when
  // the container is refused.
  if (!container || container == this) return;
  const OVPoint origin = OVPointLocalToGlobal(container, OVPoint(0, 0));
  const OVRect bounds = GetBounds();
  const OVPoint corner = OVPointLocalToGlobal(window_, OVPoint(bounds.left, bounds.top));
  MoveTo(corner.x - origin.x, corner.y - origin.y);
  SetContainer(container);
}

OVControl* OVControl::FindDescendant(const OVSignature& signature) const {
  return children_.FindControl(signature);
}

bool OVControl::DoYouContainThisControl(const OVControl* control) const {
  return children_.IsThisYours(control);
}

// Changes the list only. SetContainer is what keeps the child's container_ in step with it.
void OVControl::AddChild(OVControl* child) {
  if (child == this) return;
  children_.AddControl(child);
}

void OVControl::RemoveChild(OVControl* child) { children_.RemoveControl(child); }

// Takes the larger value on each axis separately, through all levels of children. An own minimum
// of (50, 10) and a child's of (30, 40) give (50, 40); the children's places and the sum of their
// sizes play no part.
void OVControl::GetMinimumSize(OVPoint& size) const {
  size = minimumSize_;
  for (const OVControl* child : children_.GetControls()) {
    OVPoint childSize;
    child->GetMinimumSize(childSize);
    if (childSize.x > size.x) size.x = childSize.x;
    if (childSize.y > size.y) size.y = childSize.y;
  }
}

int32_t OVControl::GetMinimumWidth() const {
  OVPoint size;
  GetMinimumSize(size);
  return size.x;
}

int32_t OVControl::GetMinimumHeight() const {
  OVPoint size;
  GetMinimumSize(size);
  return size.y;
}

// Keeps the stored height and not the one from GetMinimumSize, so the children's needs are not
// frozen into this control's own minimum.
void OVControl::SetMinimumWidth(int32_t width) { SetMinimumSize(OVPoint(width, minimumSize_.y)); }

void OVControl::SetMinimumHeight(int32_t height) {
  SetMinimumSize(OVPoint(minimumSize_.x, height));
}

int32_t OVControl::GetMaximumWidth() const {
  OVPoint size;
  GetMaximumSize(size);
  return size.x;
}

int32_t OVControl::GetMaximumHeight() const {
  OVPoint size;
  GetMaximumSize(size);
  return size.y;
}

void OVControl::SetMaximumWidth(int32_t width) { SetMaximumSize(OVPoint(width, maximumSize_.y)); }

void OVControl::SetMaximumHeight(int32_t height) {
  SetMaximumSize(OVPoint(maximumSize_.x, height));
}

// The limits are set before the size, and SetWidth then takes the usual path, so bound controls
// follow.
void OVControl::MakeWidthFixed(int32_t width) {
  SetMinimumWidth(width);
  SetMaximumWidth(width);
  SetWidth(width);
}

void OVControl::MakeHeightFixed(int32_t height) {
  SetMinimumHeight(height);
  SetMaximumHeight(height);
  SetHeight(height);
}

// The size is filled in either way; false says that it is merely the present size, because the
// platform object offered none.
bool OVControl::GetBestSize(OVPoint& size) {
  if (imp_ && imp_->GetBestSize(size)) return true;
  const OVRect bounds = GetBounds();
  size = OVPoint(bounds.right - bounds.left, bounds.bottom - bounds.top);
  return false;
}

void OVControl::SetFontType(OVControlFontType type) {
  if (imp_) imp_->SetFontType(type);
}

void OVControl::SetFontAlignment(uint32_t alignment) {
  if (imp_) imp_->SetFontAlignment(alignment);
}

void OVControl::SetTooltip(const std::string& text) {
  // An empty text is ignored, so it does not remove a tooltip set earlier.
  if (imp_ && !text.empty()) imp_->SetTooltip(text);
}

void OVControl::SetKeyboardFocus() {
  if (imp_) imp_->SetKeyboardFocus();
  SendAMessage(kOVFocusGainedMessage, nullptr);
}

void OVControl::ClearKeyboardFocus() {
  if (imp_) imp_->ClearKeyboardFocus();
}

void OVControl::GainedFocus() { SendAMessage(kOVFocusGainedMessage, nullptr); }
void OVControl::LostFocus() { SendAMessage(kOVFocusLostMessage, nullptr); }

void OVControl::SetAutoCursor(const OVCursor& cursor) {
  hasAutoCursor_ = 1;
  autoCursor_ = cursor;
  // The cursor is shown and withdrawn by MouseEntered and MouseExited, so tracking has to be on.
  TrackMouseEnterExit(1);
}

const OVCursor* OVControl::GetAutoCursor() const { return hasAutoCursor_ ? &autoCursor_ : nullptr; }

void OVControl::DisplayAutoCursor() {
  if (hasAutoCursor_) OVCursorManager::Instance()->SetCursor(autoCursor_);
}

void OVControl::StopDisplayingAutoCursor() {
  // Goes back to the arrow, not to the cursor that was showing before.
  if (hasAutoCursor_) OVCursorManager::Instance()->SetCursor(OVCursor(OVCursorType::kArrow));
}

void OVControl::TrackMouseEnterExit(unsigned char track) {
  if (imp_) imp_->TrackMouseEnterExit(track != 0);
}

bool OVControl::GetBoundsFromGuiFile(const std::string& file, const std::string& windowName,
                                     OVRect& bounds) {
  int32_t type = 0;
  uint32_t flags = 0;
  std::string title;
  // The lookup works on a copy, so the caller's rectangle is unchanged when the window is not
  // found.
  OVRect described = bounds;
  // A tree kept already belongs to a window being built; one read only for the bounds goes.
  const bool kept = details::OVGUIParserManager::Instance()->FindTreeByName(file) != nullptr;
  details::OVWindowReanimator* reanimator = details::OVWindowReanimator::Instance();
  const bool found =
      reanimator->GetWindowInfoFromFile(file, windowName, type, flags, described, title);
  // Relies on kept having been read before the lookup, which may itself bring the tree in.
  if (!kept) reanimator->ReleaseFile(file);
  if (found) bounds = described;
  return found;
}

bool OVControl::LoadAndEmbedControlsFromFile(const std::string& file,
                                             const std::string& windowName) {
  return details::OVWindowReanimator::Instance()->CreateAndEmbedControlsFromFile(file, windowName,
                                                                                 this);
}

void OVControl::FakeClick() {
  if (imp_) imp_->FakeClick();
}

void OVControl::EnableDragAndDrop(unsigned char enable) {
  if (imp_) imp_->EnableDragAndDrop(enable != 0);
}

bool OVControl::IsDragAndDropEnabled() { return imp_ && imp_->IsDragAndDropEnabled(); }

// The answer is no unless a listener writes a non-zero byte through the message data before
// SendAMessage returns.
bool OVControl::DragShouldStart(OVDragStartInfo&) {
  uint8_t allowed = 0;
  SendAMessage(kOVDragShouldStartMessage, &allowed);
  return allowed != 0;
}

void OVControl::DragEntered(OVDragDropEvent& event) {
  // Listeners go first because acceptance is theirs to set; the highlight follows it.
  SendAMessage(kOVDragEnteredMessage, &event);
  if (event.accept) ShowDragHighlight();
}

void OVControl::DragWithin(OVDragDropEvent& event) { SendAMessage(kOVDragWithinMessage, &event); }

void OVControl::DragExited(OVDragDropEvent& event) {
  SendAMessage(kOVDragExitedMessage, &event);
  HideDragHighlight();
}

void OVControl::DragDropped(OVDragDropEvent& event) {
  SendAMessage(kOVDragDroppedMessage, &event);
  // A drag ends either by leaving or by dropping, so both paths take the highlight away.
  HideDragHighlight();
}

void OVControl::ShowDragHighlight() {
  dragHighlight_ = 1;
  RequestRedraw();
}

void OVControl::HideDragHighlight() {
  dragHighlight_ = 0;
  RequestRedraw();
}

void OVControl::BringToFront() {
  if (imp_) imp_->BringToFront();
}

// Recorded on both sides: this control notes whom it is bound to, which BreakAllBindings uses, and
// the other holds the binding that it applies when it changes. The binder takes the driving edge
// first, so the edges swap places.
void OVControl::Bind(OVBindingEdge myEdge, OVControl* other, OVBindingEdge otherEdge) {
  if (!other) return;
  const details::OVBinder binder(this, otherEdge, myEdge);
  bindings_.AddBounder(details::OVBounder{nullptr, other});
  other->AddBinding(binder);
}

void OVControl::BindToOwningWindow(OVBindingEdge myEdge, OVBindingEdge windowEdge) {
  if (!window_) return;
  const details::OVBinder binder(this, windowEdge, myEdge);
  bindings_.AddBounder(details::OVBounder{window_, nullptr});
  window_->AddBinding(binder);
}

// The edges must be given as they were to Bind; bindings of other edges to the same control
// remain.
void OVControl::Unbind(OVBindingEdge myEdge, OVControl* other, OVBindingEdge otherEdge) {
  if (other) other->RemoveBinding(details::OVBinder(this, otherEdge, myEdge));
}

void OVControl::UnbindFromOwningWindow(OVBindingEdge myEdge, OVBindingEdge windowEdge) {
  if (window_) window_->RemoveBinding(details::OVBinder(this, windowEdge, myEdge));
}

void OVControl::AddBinding(const details::OVBinder& binder) {
  bindings_.AddBinding(binder);
  OVControl* bound = binder.GetControl();
  // Listening is what brings the bound control's destruction to ReceiveAMessage. The check keeps a
  // second binding of the same control from listening twice.
  if (bound && !IsTalkingWith(bound)) ListenTo(bound);
}

void OVControl::RemoveBinding(const details::OVBinder& binder) { bindings_.RemoveBinding(binder); }

void OVControl::RemoveBindingFor(const OVControl* control) {
  bindings_.RemoveBindingsForControl(control);
}

void OVControl::SuspendBindingFor(OVControl* control) { bindings_.SuspendBindingFor(control); }

void OVControl::ResumeBindingFor(const OVControl* control) { bindings_.ResumeBindingFor(control); }

// The first control to handle the event ends the climb; the window is asked only after the
// outermost container.
bool OVControl::ProcessKeyEvent(OVKeyEvent& event) {
  for (OVControl* control = this; control; control = control->container_)
    if (control->HandleKeyEvent(event)) return true;
  return window_ && window_->ProcessKeyEvent(event);
}

// The sense is the reverse of ProcessKeyEvent: one false on the way up vetoes the navigation. If
// nobody objects and there is no window, the answer is true.
bool OVControl::ProcessKeyEventForNavigation(OVKeyEvent& event) {
  for (OVControl* control = this; control; control = control->container_)
    if (!control->FilterKeyEventForNavigation(event)) return false;
  return window_ ? window_->ProcessKeyEventForNavigation(event) : true;
}

// Climbs as key events do, but ends at the outermost container without asking the window.
bool OVControl::ProcessCommand(const OVCommand& command) {
  for (OVControl* control = this; control; control = control->container_)
    if (control->HandleCommand(command)) return true;
  return false;
}

void OVControl::FocusAllChildEditControls() {
  // A copy: focus listeners may change the children.
  const std::vector<OVControl*> children = children_.GetControls();
  for (OVControl* child : children) {
    if (auto* field = dynamic_cast<OVEditText*>(child)) {
      // Each edit field is given the focus and loses it again at once; the recursion then takes in
      // fields nested deeper.
      field->SetKeyboardFocus();
      field->ClearKeyboardFocus();
    }
    child->FocusAllChildEditControls();
  }
}

bool OVControl::ProcessEnableMenuItems() {
  for (OVControl* control = this; control; control = control->container_)
    if (control->EnableMenuItems()) return true;
  return false;
}

// The line is put together first and written in one go, to standard output when there is no
// stream. Each indent level is two spaces, and the children come one level deeper, only when
// recursive is 1.
void OVControl::Dump(std::ofstream* stream, uint32_t indent, unsigned char recursive) {
  std::ostringstream line;
  for (uint32_t i = 0; i < indent; ++i) line << "  ";
  const OVRect b = GetBounds();
  std::string text;
  GetText(text);
  line << "Control " << kindName_ << " "
       << "; Bounds (tlbr): " << b.top << ", " << b.left << ", " << b.bottom << ", " << b.right
       << " "
       << "w = " << (b.right - b.left) << ", h = " << (b.bottom - b.top) << " "
       << "; Text = \"" << text << "\""
       << " ; Sig = " << static_cast<uint32_t>(signature_.code) << ", " << signature_.number
       << "\n";
  if (stream)
    *stream << line.str();
  else
    std::cout << line.str();
  if (recursive == 1) children_.Dump(stream, indent + 1);
}

void OVControl::DumpIfBinding(const OVControl* control, std::ofstream* stream, uint32_t indent) {
  if (bindings_.AreYouBinding(control)) {
    std::string prefix;
    for (uint32_t i = 0; i < indent; ++i) prefix += "  ";
    prefix += "Binding : ";
    if (stream)
      *stream << prefix;
    else
      std::cout << prefix;
    // The indent is already in the prefix, so the control's own line follows it with indent 0 and
    // without its children. They are searched below whether or not this control matched.
    Dump(stream, 0, 0);
  }
  children_.DumpBindingsFor(control, stream, indent + 1);
}

}  // namespace Orvane
