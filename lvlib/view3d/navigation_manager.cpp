// The navigation commands: connecting a preview pane and sending one message per action.
#include "lvlib/view3d/navigation_manager.h"

#include <set>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_navigation_manager.h"

namespace {

// The messages a connected handler hears: the speed ids 10086 to 10090 are never sent.
std::set<uint32_t> HeardIds() {
  // Both loops include their end id, so each depends on its run of ids being consecutive. An id
  // added outside the two runs could still be sent, but no connected pane would hear it until it
  // is put in here.
  std::set<uint32_t> ids;
  for (uint32_t id = kNavMoveForwardMessage; id <= kNavClickMoveMessage; ++id) ids.insert(id);
  for (uint32_t id = kNavResetBankMessage; id <= kNavStopMessage; ++id) ids.insert(id);
  return ids;
}

}  // namespace

LV2NavigationManager::~LV2NavigationManager() = default;

// Switches in a fixed order: stop the old pane, cut its links, then connect the new one. Passing
// the pane already connected skips the first half, so no stop goes out and a running action
// carries on. The pointer is kept without ownership, so a pane has to be passed to ForgetView
// before it dies, or the next switch would reach into a destroyed pane.
void LV2NavigationManager::SetCurrentView(apSeeView* pane) {
  if (current_ != nullptr && current_ != pane) {
    // The old pane's handler ends any running action before it goes deaf.
    Stop(nullptr);
    apSeeViewNavigationManager& old = current_->GetNavigationManager();
    // The links are cut in both directions, so neither side goes on hearing the other.
    old.StopListeningTo(this);
    StopListeningTo(&old);
    current_ = nullptr;
  }
  // Null is the way to disconnect: by now the old pane has been stopped and released, and with
  // nothing connected the call has no effect at all.
  if (pane == nullptr) return;
  apSeeViewNavigationManager& handler = pane->GetNavigationManager();
  // Each registration delivers once: a pane connected again would otherwise hear twice.
  handler.StopListeningTo(this);
  // The id set filters on the listening side. The manager sends the same way whether or not a
  // handler is connected.
  handler.ListenTo(this, HeardIds(),
                   Orvane::OVMessageRouter<apSeeViewNavigationManager>(
                       &handler, &apSeeViewNavigationManager::HandleNavigationMessage));
  current_ = pane;
}

// Shared by every sender except ClickMove, which has a vector to fill in; here dx and dy keep
// their zero defaults. The command dies when this call returns, so a listener that wants it later
// must copy it, not keep the pointer.
void LV2NavigationManager::Send(uint32_t id, uint32_t speed, apSeeViewGLWidget* target) {
  LV2NavigationCommand command;
  command.speed = speed;
  command.target = target;
  SendAMessage(id, &command);
}

// The movement senders differ only in the id they pass on. Their identical signature is what lets
// MoveSenderFor return any of them as one pointer type. The speed id is passed through unchecked.
void LV2NavigationManager::MoveForward(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveForwardMessage, speed, target);
}
void LV2NavigationManager::MoveBackward(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveBackwardMessage, speed, target);
}
void LV2NavigationManager::MoveLeft(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveLeftMessage, speed, target);
}
void LV2NavigationManager::MoveRight(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveRightMessage, speed, target);
}
void LV2NavigationManager::RotateLeft(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavRotateLeftMessage, speed, target);
}
void LV2NavigationManager::RotateRight(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavRotateRightMessage, speed, target);
}
void LV2NavigationManager::TiltUp(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavTiltUpMessage, speed, target);
}
void LV2NavigationManager::TiltDown(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavTiltDownMessage, speed, target);
}
void LV2NavigationManager::ZoomIn(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavZoomInMessage, speed, target);
}
void LV2NavigationManager::ZoomOut(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavZoomOutMessage, speed, target);
}
void LV2NavigationManager::MoveUp(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveUpMessage, speed, target);
}
void LV2NavigationManager::MoveDown(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavMoveDownMessage, speed, target);
}
void LV2NavigationManager::DragMove(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavDragMoveMessage, speed, target);
}
void LV2NavigationManager::DragMoveAlt(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavDragMoveAltMessage, speed, target);
}
void LV2NavigationManager::BankLeft(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavBankLeftMessage, speed, target);
}
void LV2NavigationManager::BankRight(const uint32_t& speed, apSeeViewGLWidget* target) {
  Send(kNavBankRightMessage, speed, target);
}

// Takes two more arguments than the other movements, so it cannot be a MoveSender and callers name
// it directly. The vector is sent as given, without clamping: (0.25, -1.0) arrives as a quarter to
// the right and one full unit down.
void LV2NavigationManager::ClickMove(const uint32_t& speed, double dx, double dy,
                                     apSeeViewGLWidget* target) {
  LV2NavigationCommand command;
  command.speed = speed;
  command.dx = dx;
  command.dy = dy;
  command.target = target;
  SendAMessage(kNavClickMoveMessage, &command);
}

// The resets carry speed 0 because they are single actions with no pace. They share one signature
// so that ResetSenderFor can return any of them.
void LV2NavigationManager::ResetBank(apSeeViewGLWidget* target) {
  Send(kNavResetBankMessage, 0, target);
}
void LV2NavigationManager::ResetRotation(apSeeViewGLWidget* target) {
  Send(kNavResetRotationMessage, 0, target);
}
void LV2NavigationManager::ResetZoom(apSeeViewGLWidget* target) {
  Send(kNavResetZoomMessage, 0, target);
}
void LV2NavigationManager::ResetAltitude(apSeeViewGLWidget* target) {
  Send(kNavResetAltitudeMessage, 0, target);
}
void LV2NavigationManager::ResetTilt(apSeeViewGLWidget* target) {
  Send(kNavResetTiltMessage, 0, target);
}
// Has the shape of a reset sender but is left out of ResetSenderFor. SetCurrentView calls it
// before a switch, and a control calls it on release.
void LV2NavigationManager::Stop(apSeeViewGLWidget* target) { Send(kNavStopMessage, 0, target); }

// Lets a control go from a region id straight to the call: 10069 gives MoveForward, to be invoked
// with ->* on the instance. Callers must test for null first.
LV2NavigationManager::MoveSender LV2NavigationManager::MoveSenderFor(int id) {
  switch (id) {
    case kNavMoveForwardMessage:
      return &LV2NavigationManager::MoveForward;
    case kNavMoveBackwardMessage:
      return &LV2NavigationManager::MoveBackward;
    case kNavMoveLeftMessage:
      return &LV2NavigationManager::MoveLeft;
    case kNavMoveRightMessage:
      return &LV2NavigationManager::MoveRight;
    case kNavRotateLeftMessage:
      return &LV2NavigationManager::RotateLeft;
    case kNavRotateRightMessage:
      return &LV2NavigationManager::RotateRight;
    case kNavTiltUpMessage:
      return &LV2NavigationManager::TiltUp;
    case kNavTiltDownMessage:
      return &LV2NavigationManager::TiltDown;
    case kNavZoomInMessage:
      return &LV2NavigationManager::ZoomIn;
    case kNavZoomOutMessage:
      return &LV2NavigationManager::ZoomOut;
    case kNavMoveUpMessage:
      return &LV2NavigationManager::MoveUp;
    case kNavMoveDownMessage:
      return &LV2NavigationManager::MoveDown;
    case kNavDragMoveMessage:
      return &LV2NavigationManager::DragMove;
    case kNavDragMoveAltMessage:
      return &LV2NavigationManager::DragMoveAlt;
    case kNavBankLeftMessage:
      return &LV2NavigationManager::BankLeft;
    case kNavBankRightMessage:
      return &LV2NavigationManager::BankRight;
    // Click move, the speeds, the resets, stop and 0 all end here.
    default:
      return nullptr;
  }
}

// Shares no id with MoveSenderFor, so at most one of the two lookups answers for a given id.
LV2NavigationManager::ResetSender LV2NavigationManager::ResetSenderFor(int id) {
  switch (id) {
    case kNavResetBankMessage:
      return &LV2NavigationManager::ResetBank;
    case kNavResetRotationMessage:
      return &LV2NavigationManager::ResetRotation;
    case kNavResetZoomMessage:
      return &LV2NavigationManager::ResetZoom;
    case kNavResetAltitudeMessage:
      return &LV2NavigationManager::ResetAltitude;
    case kNavResetTiltMessage:
      return &LV2NavigationManager::ResetTilt;
    // Stop lands here too, so a caller that looks up a reset never sends a stop by way of this
    // table.
    default:
      return nullptr;
  }
}
