// The framework window's platform forwarding.
#include "orvane/window.h"

#include "orvane/control.h"
#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Passes window operations on to a platform window that the factory makes during construction.
// Without a factory there is no platform window, and those operations then do nothing or return an
// empty result. Create builds the native window, fills it and announces it, in that order. Layout
// bindings are kept here too: the window listens to each bound control so that it can drop the
// bindings when the control is destroyed, and Resizing moves the bound controls when the edges
// move.
OVWindow::OVWindow(OVCommander* supervisor, int32_t windowType)
    : OVCommander(supervisor), windowType_(windowType) {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateWindowImp(this));
}

// The shorter constructor runs first, so the platform window is made before these values are
// stored. They are only kept here, until CreateNativeWindow hands them over.
OVWindow::OVWindow(OVCommander* supervisor, int32_t windowType, uint32_t flags,
                   const OVRect& bounds, const std::string& title, OVWindow* parent)
    : OVWindow(supervisor, windowType) {
  flags_ = flags;
  bounds_ = bounds;
  title_ = title;
  parent_ = parent;
}

OVWindow::~OVWindow() = default;

void OVWindow::CreateNativeWindow() {
  if (imp_) imp_->CreateNativeWindow(windowType_, flags_, bounds_, title_, parent_);
}

void OVWindow::Create() {
  CreateNativeWindow();
  // Setup runs once the native window has been requested, and the message comes last, so listeners
  // hear of the window after its contents are built.
  Setup();
  SendAMessage(kOVWindowCreatedMessage, nullptr);
}

void OVWindow::BringToFront() {
  if (imp_) imp_->BringToFront();
}

void OVWindow::HandleClose() { SendAMessage(kOVWindowClosedMessage, nullptr); }

int32_t OVWindow::GetContentWidth() const {
  // Starts from the stored bounds because GetContentBounds leaves the rectangle alone without a
  // platform window. Bounds from left 10 to right 110 then give a width of 100.
  OVRect content = bounds_;
  GetContentBounds(content);
  return content.right - content.left;
}

int32_t OVWindow::GetContentHeight() const {
  OVRect content = bounds_;
  GetContentBounds(content);
  return content.bottom - content.top;
}

void OVWindow::Show() {
  if (imp_) imp_->Show();
}

void OVWindow::Hide() {
  if (imp_) imp_->Hide();
}

void OVWindow::RequestClose() {
  if (imp_) imp_->RequestClose();
}

std::string OVWindow::CopyTitle() { return imp_ ? imp_->CopyTitle() : std::string(); }

void OVWindow::SetTitle(const std::string& title) {
  if (imp_) imp_->SetTitle(title);
}

void OVWindow::Minimise() {
  if (imp_) imp_->Minimise();
}

void OVWindow::Maximise() {
  if (imp_) imp_->Maximise();
}

void OVWindow::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (message.GetMessageID() == kOVControlDestroyedMessage) {
    // A sender that is null or not a control is skipped. Either way the message ends here and does
    // not reach the commander.
    if (auto* control = dynamic_cast<OVControl*>(sender)) RemoveBindingFor(control);
    return;
  }
  OVCommander::ReceiveAMessage(sender, message);
}

void OVWindow::AddBinding(const details::OVBinder& binder) {
  bindings_.AddBinding(binder);
  OVControl* bound = binder.GetControl();
  // A control may have several bindings but is listened to once. Without this the window would not
  // hear of its destruction and would keep bindings to a dead control.
  if (bound && !IsTalkingWith(bound)) ListenTo(bound);
}

void OVWindow::RemoveBinding(const details::OVBinder& binder) { bindings_.RemoveBinding(binder); }

void OVWindow::RemoveBindingFor(const OVControl* control) {
  bindings_.RemoveBindingsForControl(control);
}

void OVWindow::BecomeContainer(OVControl* control) {
  if (!control || !control->GetImplementation()) return;
  control->GetImplementation()->SetContainer(this);
}

OVControl* OVWindow::GetFocussedControl() const {
  return imp_ ? imp_->GetFocussedControl() : nullptr;
}

void OVWindow::GetContentBounds(OVRect& rect) const {
  if (imp_) imp_->GetContentBounds(rect);
}

void OVWindow::GetStructureBounds(OVRect& rect) const {
  if (imp_) imp_->GetStructureBounds(rect);
}

void OVWindow::Resizing(int16_t dTop, int16_t dLeft, int16_t dBottom, int16_t dRight) {
  // A moved top edge also concerns the bottom bindings, with the opposite sign: dTop 5 applies 5
  // to the top and -5 to the bottom. The left edge does the same to the right.
  if (dTop != 0) {
    bindings_.ApplyTopBindings(dTop);
    bindings_.ApplyBottomBindings(-dTop);
  }
  if (dLeft != 0) {
    bindings_.ApplyLeftBindings(dLeft);
    bindings_.ApplyRightBindings(-dLeft);
  }
  if (dBottom != 0) bindings_.ApplyBottomBindings(dBottom);
  if (dRight != 0) bindings_.ApplyRightBindings(dRight);
  OVRect content;
  GetContentBounds(content);
  // Runs last, and even when no edge moved, because centring needs the resulting width and not a
  // difference.
  bindings_.ApplyCentreHorizontalBindings(content.right - content.left);
}

}  // namespace Orvane
