// OVControl: forwarding to the platform object, the bounds messages and the edge bindings.
#include "orvane/control.h"

#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"
#include "orvane/window.h"

namespace Orvane {

OVControl::OVControl() : bindings_(this) {}

OVControl::OVControl(OVWindow& window, unsigned char small)
    : bindings_(this), window_(&window), small_(small) {}

OVControl::~OVControl() {
  SendAMessage(kOVControlDestroyedMessage, nullptr);
  imp_.reset();
}

void OVControl::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreatePictureControlImp(this));
}

void OVControl::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (message.GetMessageID() == kOVControlDestroyedMessage && sender != this) {
    if (auto* control = dynamic_cast<OVControl*>(sender)) RemoveBindingFor(control);
    return;
  }
  OVMessenger::ReceiveAMessage(sender, message);
}

bool OVControl::IsThisYou(const OVSignature& signature) const {
  return signature.code == signature_.code && signature.number == signature_.number;
}

bool OVControl::AreYouEnabled() { return imp_ && imp_->AreYouEnabled(); }

void OVControl::Show() {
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

void OVControl::RequestRedraw() {
  if (imp_) imp_->RequestRedraw();
}

void OVControl::Enable() {
  if (imp_) imp_->Enable();
}

void OVControl::Disable() {
  if (imp_) imp_->Disable();
}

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
  const OVRect old = GetBounds();
  if (imp_) imp_->SetBounds(rect);
  bindings_.DoBindingsFromRects(old, rect);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

void OVControl::SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right) {
  OVRect rect;
  OVRectSet(rect, top, left, bottom, right);
  SetBounds(rect);
}

void OVControl::Resize(int32_t width, int32_t height) {
  const int32_t oldWidth = GetWidth();
  const int32_t oldHeight = GetHeight();
  SendAMessage(kOVBoundsChangingMessage, nullptr);
  if (imp_) imp_->Resize(width, height);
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
  if (!applyingBinding_) heightShortfall_ = 0;
  bindings_.ApplyBottomBindings(height - old);
  SendAMessage(kOVBoundsChangedMessage, nullptr);
}

int32_t OVControl::GetValue() { return imp_ ? imp_->GetValue() : 0; }

void OVControl::SetValue(const int& value, unsigned char notify) {
  if (imp_) imp_->SetValue(value);
  if (notify == 1) ValueChanged();
}

void OVControl::ValueChanged() {
  int value = GetValue();
  SendAMessage(kOVValueChangedMessage, &value);
}

void OVControl::GetText(std::string& text) {
  if (imp_) imp_->GetText(text);
}

void OVControl::SetText(const std::string& text) {
  if (imp_) imp_->SetText(text);
}

void OVControl::SetTooltip(const std::string& text) {
  if (imp_) imp_->SetTooltip(text);
}

void OVControl::SetFontAlignment(uint32_t alignment) {
  if (imp_) imp_->SetFontAlignment(alignment);
}

bool OVControl::GetBestSize(OVPoint& size) {
  if (imp_ && imp_->GetBestSize(size)) return true;
  const OVRect bounds = GetBounds();
  size = OVPoint(bounds.right - bounds.left, bounds.bottom - bounds.top);
  return false;
}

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

void OVControl::Unbind(OVBindingEdge myEdge, OVControl* other, OVBindingEdge otherEdge) {
  if (other) other->RemoveBinding(details::OVBinder(this, otherEdge, myEdge));
}

void OVControl::UnbindFromOwningWindow(OVBindingEdge myEdge, OVBindingEdge windowEdge) {
  if (window_) window_->RemoveBinding(details::OVBinder(this, windowEdge, myEdge));
}

void OVControl::AddBinding(const details::OVBinder& binder) {
  bindings_.AddBinding(binder);
  OVControl* bound = binder.GetControl();
  if (bound && !IsTalkingWith(bound)) ListenTo(bound);
}

void OVControl::RemoveBinding(const details::OVBinder& binder) { bindings_.RemoveBinding(binder); }

void OVControl::RemoveBindingFor(const OVControl* control) {
  bindings_.RemoveBindingsForControl(control);
}

void OVControl::SuspendBindingFor(OVControl* control) { bindings_.SuspendBindingFor(control); }

void OVControl::ResumeBindingFor(const OVControl* control) { bindings_.ResumeBindingFor(control); }

}  // namespace Orvane
