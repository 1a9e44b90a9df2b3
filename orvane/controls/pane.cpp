// The pane's event dispatch, focus flags and tooltip.
#include "orvane/controls/pane.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Dispatches a pane's key and mouse events to overridable handlers and looks after its focus flag
// and tooltip. A mouse event goes to the listeners first; if they leave it unhandled, the mask of
// declared handlers decides whether a handler runs. Key events pass through the base control
// before KeyDown or KeyUp sees them.
OVPane::OVPane() = default;

OVPane::OVPane(OVWindow& window, unsigned char small) : OVControl(window, small) {
  SetKindName("pane");
}

OVPane::OVPane(const OVRect& bounds, OVWindow& window, unsigned char flag)
    : OVControl(window, flag) {
  SetKindName("pane");
  OVPane::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
}

OVPane::~OVPane() = default;

void OVPane::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePaneControlImp(this));
}

void OVPane::SetAcceptsFocus(const unsigned char& accepts) {
  // Stored here as well as forwarded, so GetAcceptsFocus answers correctly even without a platform
  // control; tab acceptance has no such copy.
  acceptsFocus_ = accepts;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsFocus(accepts != 0);
}

void OVPane::SetAcceptsTabs(const unsigned char& accepts) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetAcceptsTabs(accepts != 0);
}

bool OVPane::GetAcceptsTabs() {
  details::OVControlImp* imp = GetImplementation();
  return imp && imp->GetAcceptsTabs();
}

bool OVPane::HandleKeyEvent(OVKeyEvent& event) {
  if (OVControl::HandleKeyEvent(event)) return true;
  if (event.kind == 1) return KeyDown(event);
  if (event.kind == OVKeyEvent::kKeyUp) return KeyUp(event);
  return false;
}

bool OVPane::FilterKeyEventForNavigation(OVKeyEvent&) { return !GetAcceptsTabs(); }

void OVPane::GainedFocus() { SendAMessage(kOVFocusGainedMessage, nullptr); }

bool OVPane::HandleMouseEvent(OVMouseEvent& event) {
  SendAMessage(kOVMouseEventMessage, &event);
  if (event.handled) return true;
  // This range check must stay ahead of the shift below, which is undefined for a kind of 32 or
  // more.
  if (event.kind == OVMouseEvent::kNone || event.kind > OVMouseEvent::kDoubleClick) return false;
  // With only kMouseUpHandler declared, a kButtonDown event finds its bit clear and leaves here,
  // even if MouseDown is overridden.
  if ((mouseHandlers_ & (1u << event.kind)) == 0) return false;
  switch (event.kind) {
    case OVMouseEvent::kButtonDown:
      MouseDown(event);
      break;
    case OVMouseEvent::kButtonUp:
      MouseUp(event);
      break;
    case OVMouseEvent::kMoved:
      MouseMoved(event);
      break;
    case OVMouseEvent::kWheelMoved:
      MouseWheelMoved(event);
      break;
    // kDoubleClick has no case of its own and is handled here.
    default:
      MouseDoubleClicked(event);
      break;
  }
  // A handler that ran is not enough for true; it has to set the handled flag itself.
  return event.handled != 0;
}

void OVPane::ShowTooltip(const OVRect& hotRect, const std::string& text) {
  // An earlier tooltip is taken down before its text and rectangle change, and Display comes last
  // because the two setters only store their values.
  tooltip_.HideImmediately();
  tooltip_.SetHotRect(hotRect);
  tooltip_.SetText(text);
  tooltip_.Display(*this);
}

void OVPane::HideTooltip() { tooltip_.Hide(); }
void OVPane::HideTooltipImmediately() { tooltip_.HideImmediately(); }

}  // namespace Orvane
