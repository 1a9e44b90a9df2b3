// Static texts and the web-address text.
#include "orvane/controls/static_text.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"
#include "orvane/input/cursor.h"

namespace Orvane {

// The platform object is created before SetupNativeControl hands it the bounds and text. The call
// names its class because virtual dispatch does not reach a derived override during construction.
OVStaticText::OVStaticText(const OVRect& bounds, const std::string& text, OVWindow& window,
                           unsigned char small)
    : OVControl(window, small) {
  SetKindName("statictxt");
  OVStaticText::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, text));
}

OVStaticText::~OVStaticText() = default;

void OVStaticText::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateStaticTextControlImp(this));
}

void OVStaticText::Action() { SendAMessage(kOVActionMessage, nullptr); }

// The colour is stored first and passed on only if a platform object exists, so GetTextColour
// answers the same either way.
void OVStaticText::SetTextColour(const OVColour& colour) {
  textColour_ = colour;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetTextColour(colour);
}

OVURLStaticText::OVURLStaticText() = default;

// The base constructor has already built the platform text, so only the kind name, colours and
// mouse handling are added here.
OVURLStaticText::OVURLStaticText(const OVRect& bounds, const std::string& text,
                                 const std::string& address, OVWindow& window, unsigned char small)
    : OVStaticText(bounds, text, window, small), address_(address) {
  SetKindName("urlstatictxt");
  OVSetColour(normalColour_, 0, 0, 255, 255);
  OVSetColour(hoverColour_, 255, 0, 0, 255);
  // Needs normalColour_ filled in first; otherwise the text would start in the black default
  // instead of blue.
  SetTextColour(normalColour_);
  using Handler = OVMessageRouterBase::HandlerWithArgs;
  // The cast turns a pointer to this class's method into the handler type the router stores. The
  // tracker is a member, so sender and listener belong to the same object.
  ListenTo(
      &tracker_, kOVTrackedMouseUpMessage,
      OVMessageRouterBase(this, static_cast<Handler>(&OVURLStaticText::HandleMouseTrackerMouseUp)));
  ListenTo(&tracker_, kOVTrackedMouseMovedMessage,
           OVMessageRouterBase(
               this, static_cast<Handler>(&OVURLStaticText::HandleMouseTrackerMouseMoved)));
  ListenTo(&tracker_, kOVMouseTrackingStoppedMessage,
           OVMessageRouterBase(this, static_cast<OVMessageRouterBase::HandlerNoArgs>(
                                         &OVURLStaticText::HandleMouseTrackerStopped)));
  // Standard cursor 12, the pointer over a link.
  SetAutoCursor(OVCursor(OVCursorType(12)));
}

OVURLStaticText::~OVURLStaticText() = default;

// Opens the address and also tells listeners, whereas a tracked mouse-up opens it without sending
// kOVActionMessage.
void OVURLStaticText::Action() {
  OVOpenURLInBrowser(address_);
  SendAMessage(kOVActionMessage, nullptr);
}

// The event position is local to the control, so the rectangle starts at 0, 0 instead of at the
// control's bounds. OVRectSet takes top, left, bottom, right, hence height before width: bounds
// {5, 10, 25, 110} give {0, 0, 20, 100}.
bool OVURLStaticText::IsInside(const OVMouseEvent& event) {
  OVRect rect;
  OVRectSet(rect, 0, 0, GetHeight(), GetWidth());
  return OVIsPointInRect(event.localPosition, rect);
}

void OVURLStaticText::HandleMouseTrackerMouseMoved(OVMessenger*, OVMessage& message) {
  auto* event = static_cast<OVMouseEvent*>(message.GetData());
  if (!event) return;
  // Evaluated on each tracked move, so dragging out of the text and back in switches the colour
  // both times.
  SetTextColour(IsInside(*event) ? hoverColour_ : normalColour_);
}

void OVURLStaticText::HandleMouseTrackerMouseUp(OVMessenger*, OVMessage& message) {
  // Reset before the event is examined, so the hover colour goes away even when the release is
  // outside the text or carries no event.
  SetTextColour(normalColour_);
  auto* event = static_cast<OVMouseEvent*>(message.GetData());
  if (event && IsInside(*event) && !address_.empty()) OVOpenURLInBrowser(address_);
}

void OVURLStaticText::HandleMouseTrackerStopped() { SetTextColour(normalColour_); }

}  // namespace Orvane
