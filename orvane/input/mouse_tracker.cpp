// The mouse tracker's messages and the platform trackers' event dispatch.
#include "orvane/input/mouse_tracker.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

OVMouseTracker::OVMouseTracker() { CreateImplementation(); }

OVMouseTracker::~OVMouseTracker() {
  imp_.reset();
  control_ = nullptr;
}

void OVMouseTracker::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMouseTrackerImp(this));
}

bool OVMouseTracker::AreYouTracking() { return imp_ && imp_->AreYouTracking(); }

void OVMouseTracker::StartTracking(OVControl* control) {
  if (AreYouTracking()) return;
  control_ = control;
  SendAMessage(kOVMouseTrackingStartedMessage, nullptr);
  if (imp_) imp_->StartTracking(control);
}

void OVMouseTracker::StopTracking() {
  if (!AreYouTracking()) return;
  imp_->StopTracking();
  SendAMessage(kOVMouseTrackingStoppedMessage, nullptr);
}

void OVMouseTracker::MouseDown(OVMouseEvent& event) {
  SendAMessage(kOVTrackedMouseDownMessage, &event);
}

void OVMouseTracker::MouseUp(OVMouseEvent& event) {
  SendAMessage(kOVTrackedMouseUpMessage, &event);
}

void OVMouseTracker::MouseMoved(OVMouseEvent& event) {
  SendAMessage(kOVTrackedMouseMovedMessage, &event);
}

void OVMouseTracker::ModifiersChanged(OVMouseEvent& event) {
  SendAMessage(kOVTrackedModifiersChangedMessage, &event);
}

namespace details {

bool OVMouseTrackerImp::HandleMouseEvent(OVMouseEvent& event) {
  OVMouseTracker* tracker = GetOwner();
  if (!tracker) return false;
  switch (event.kind) {
    case OVMouseEvent::kButtonDown:
      tracker->MouseDown(event);
      break;
    case OVMouseEvent::kButtonUp:
      tracker->MouseUp(event);
      break;
    case OVMouseEvent::kMoved:
      tracker->MouseMoved(event);
      break;
    default:
      return false;
  }
  if (tracker->StopsOnRelease() && event.allButtons == 0) tracker->StopTracking();
  return true;
}

}  // namespace details
}  // namespace Orvane
