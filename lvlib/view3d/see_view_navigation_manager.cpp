// A preview pane's navigation handler: speeds, keys, steps and the repeat and undo protocol.
#include "lvlib/view3d/see_view_navigation_manager.h"
#include "lvlib/view3d/node_param_reads.h"

#include <cmath>

#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/viewer_node_manip_undo_object.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Units per step (moves, before the distance scale) and degrees per step (turns) by speed id;
// an unknown id moves normally.
struct SpeedRow {
  // Matched by equality in SpeedFactor, so the ids themselves may come in any order.
  uint32_t speed;
  float move;
  float turn;
};
// The normal speed must stay the third row: SpeedFactor starts from index 2 and keeps that row
// when no id matches. A command speed of 0 therefore gives 0.03 for moves and 1 degree for turns.
constexpr SpeedRow kSpeeds[] = {
    {kNavSpeedSlowestMessage, 0.003f, 0.1f}, {kNavSpeedSlowerMessage, 0.01f, 0.3f},
    {kNavSpeedNormalMessage, 0.03f, 1.0f},   {kNavSpeedFasterMessage, 0.1f, 2.0f},
    {kNavSpeedFastestMessage, 0.3f, 3.0f},
};

// The key actions of the preview domain and the step each presses.
struct KeyRow {
  // Compared with what ActionForKeyEvent returns for the preview domain.
  int32_t inputAction;
  uint32_t step;
};
// HandleKeyEvent takes a step of 0 as "no row matched", so a row must not carry the step id 0.
constexpr KeyRow kKeys[] = {
    {41, kNavZoomInMessage},       {42, kNavZoomOutMessage},   {79, kNavMoveForwardMessage},
    {80, kNavMoveBackwardMessage}, {81, kNavMoveLeftMessage},  {82, kNavMoveRightMessage},
    {83, kNavMoveUpMessage},       {84, kNavMoveDownMessage},  {85, kNavRotateLeftMessage},
    {86, kNavRotateRightMessage},  {87, kNavTiltUpMessage},    {88, kNavTiltDownMessage},
    {89, kNavBankLeftMessage},     {90, kNavBankRightMessage},
};
// The two speed keys stay out of kKeys because they change keySpeed_ and press no step.
constexpr int32_t kIncreaseSpeedAction = 91;
constexpr int32_t kDecreaseSpeedAction = 92;

// Names the undo step PerformAction opens, and also serves Step as a filter: an action that ends
// in kCameraUndoNone is not carried out. A new action therefore needs an entry here as well as a
// case in Step.
LV2CameraUndoAction UndoKindOf(uint32_t action) {
  if (apSeeViewNavigationManager::IsMove(action)) return kCameraUndoPosition;
  if (apSeeViewNavigationManager::IsTurn(action)) return kCameraUndoOrientation;
  switch (action) {
    case kNavZoomInMessage:
    case kNavZoomOutMessage:
      return kCameraUndoZoom;
    case kNavResetBankMessage:
    case kNavResetRotationMessage:
    case kNavResetTiltMessage:
      return kCameraUndoResetOrientation;
    case kNavResetZoomMessage:
      return kCameraUndoResetZoom;
    case kNavResetAltitudeMessage:
      return kCameraUndoResetAltitude;
    default:
      return kCameraUndoNone;
  }
}

using apview3d::ReadFlag;

// The horizontal unit direction of a move along the view's forward or right vector.
nxVector HorizontalDirection(nxBase* node, bool forward) {
  auto* view = dynamic_cast<apViewObject*>(node);
  // A zero direction leaves the position as it was when the node is not a view object.
  if (!view) return nxVector(0, 0, 0);
  nxVector d = forward ? view->ForwardVector() : view->RightVector();
  // Looking straight up or down, "forward" goes towards the top of the view.
  if (forward && std::fabs(d.x) < 1e-12 && std::fabs(d.z) < 1e-12 &&
      std::fabs(std::fabs(d.y) - 1.0) < 1e-12)
    d = view->UpVector() + view->ForwardVector() * 0.01;
  // Dropping the height keeps a tilted view's move level. It must follow the straight-down case
  // above, which needs the full vectors.
  d.y = 0.0;
  const double length = d.Length();
  // Avoids a division by zero: a zero vector stays zero, and one of length 1e-13 becomes 0.1 long.
  return d * (length > 1e-12 ? 1.0 / length : 1e12);
}

}  // namespace

apSeeViewNavigationManager::apSeeViewNavigationManager()
    : timer_(std::make_unique<Orvane::OVTimer>()) {
  // The route holds a bare pointer to this object, so the destructor has to undo it before the
  // object goes.
  ListenTo(timer_.get(), Orvane::kOVTimerFiredMessage,
           Orvane::OVMessageRouter<apSeeViewNavigationManager>(
               this, &apSeeViewNavigationManager::HandleTimerFired));
}

apSeeViewNavigationManager::~apSeeViewNavigationManager() {
  // A step still pending here is dropped without reaching the undo manager; Cancel is what keeps
  // it.
  pendingUndo_.reset();
  // Needs the timer alive, so it comes before the reset, after which get() would give null.
  StopListeningTo(timer_.get());
  timer_.reset();
}

// Looked up afresh on each call, so a canvas exchanged in the pane counts from the next message or
// tick.
apSeeViewGLWidget* apSeeViewNavigationManager::GetCanvas() const {
  return pane_ ? pane_->GetCanvas() : nullptr;
}

// Relies on the forward to right ids being consecutive; up, down and click move lie outside that
// range and are tested one by one.
bool apSeeViewNavigationManager::IsMove(uint32_t action) {
  return (action >= kNavMoveForwardMessage && action <= kNavMoveRightMessage) ||
         action == kNavMoveUpMessage || action == kNavMoveDownMessage ||
         action == kNavClickMoveMessage;
}

// Two id ranges, the second beginning at the drag move. A drag move thus gets a turn's speed and
// undo kind, although Step does nothing for it.
bool apSeeViewNavigationManager::IsTurn(uint32_t action) {
  return (action >= kNavRotateLeftMessage && action <= kNavTiltDownMessage) ||
         (action >= kNavDragMoveMessage && action <= kNavBankRightMessage);
}

float apSeeViewNavigationManager::SpeedFactor(uint32_t action, uint32_t speedId) {
  const bool move = IsMove(action);
  // Zooms, resets and the stop get 0; their cases in Step do not use the speed.
  if (!move && !IsTurn(action)) return 0.0f;
  const SpeedRow* row = &kSpeeds[2];
  for (const SpeedRow& r : kSpeeds)
    if (r.speed == speedId) row = &r;
  // The custom sizes replace the slowest row only, and only while the preference is on; otherwise
  // the table value below is returned.
  if (speedId == kNavSpeedSlowestMessage) {
    const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
    if (prefs.navPanel_useCustomStepSize)
      return move ? prefs.navPanel_customMovementStep : prefs.navPanel_customAngle;
  }
  return move ? row->move : row->turn;
}

// The canvas gets the flag before PerformAction runs, because Step then asks the same canvas for
// the scale of the move.
float apSeeViewNavigationManager::ComputeSpeedFactor(uint32_t action, uint32_t speedId) {
  if (apSeeViewGLWidget* canvas = GetCanvas())
    canvas->SetSlowestSpeedSelected(speedId == kNavSpeedSlowestMessage);
  return SpeedFactor(action, speedId);
}

// Clearing the pointer at the end makes a second call do nothing, so a stop followed by the last
// tick or by Cancel adds one undo object, not two.
void apSeeViewNavigationManager::AddPendingUndo() {
  if (!pendingUndo_) return;
  pendingUndo_->SetMergeable(false);
  if (Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance())
    manager->AddUndo(pendingUndo_);
  pendingUndo_.reset();
}

// Unlike a stop through PerformAction, this needs no further tick. It also works without a canvas:
// the undo step is still added, and only ending the token is skipped.
void apSeeViewNavigationManager::Cancel() {
  currentAction_ = kNavStopMessage;
  timer_->Stop();
  // The step made so far stays undoable.
  AddPendingUndo();
  if (apSeeViewGLWidget* canvas = GetCanvas()) canvas->EndCameraUndoToken();
}

void apSeeViewNavigationManager::HandleNavigationMessage(Orvane::OVMessenger*,
                                                         Orvane::OVMessage& message) {
  apSeeViewGLWidget* canvas = GetCanvas();
  if (!canvas) return;
  const auto* command = static_cast<const LV2NavigationCommand*>(message.GetData());
  // Returns before any member changes, so a command for another canvas leaves a running repeat's
  // speed and click vector alone.
  if (command && command->target && command->target != canvas) return;
  const uint32_t id = message.GetMessageID();
  // Stored as well as passed on, because the ticks reuse it. Without a command the speed id is 0,
  // which means normal.
  speedFactor_ = ComputeSpeedFactor(id, command ? command->speed : 0);
  clickX_ = clickY_ = 0.0;
  apSeeViewGLWidget* target = command ? command->target : nullptr;
  // Other actions step at once, even while the timer runs; a click move waits for the tick in that
  // case.
  if (id != kNavClickMoveMessage) {
    PerformAction(id, speedFactor_, clickX_, clickY_, target);
    return;
  }
  if (command) {
    clickX_ = command->dx;
    clickY_ = command->dy;
  }
  // While the move repeats, the next tick takes the new direction.
  if (!timer_->IsRunning()) PerformAction(id, speedFactor_, clickX_, clickY_, target);
}

bool apSeeViewNavigationManager::HandleKeyEvent(const Orvane::OVKeyEvent& event) {
  const int32_t action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2PreviewDomain, event);
  const bool release = event.kind == Orvane::OVKeyEvent::kKeyUp;
  uint32_t step = 0;
  for (const KeyRow& row : kKeys)
    if (row.inputAction == action) step = row.step;
  const bool speedKey = action == kIncreaseSpeedAction || action == kDecreaseSpeedAction;
  // Keys without a step or speed action are left to the caller.
  if (!step && !speedKey) return false;
  if (release) {
    // A release ends the action that runs, whichever key or message began it; with none running
    // there is nothing to stop.
    if (currentAction_ != kNavStopMessage) {
      speedFactor_ = 0.0f;
      PerformAction(kNavStopMessage, 0.0f, 0.0, 0.0, nullptr);
    }
    // A step key's release reports false even when it stopped an action, while a speed key's
    // reports true.
    return speedKey;
  }
  if (speedKey) {
    // The speed ids must be consecutive from slowest to fastest for this stepping. The bound lets
    // faster rise once more to fastest and no further. A running repeat keeps its speedFactor_;
    // the new speed counts from the next step key.
    if (action == kIncreaseSpeedAction && keySpeed_ <= kNavSpeedFasterMessage) ++keySpeed_;
    if (action == kDecreaseSpeedAction && keySpeed_ > kNavSpeedSlowestMessage) --keySpeed_;
    return true;
  }
  speedFactor_ = ComputeSpeedFactor(step, keySpeed_);
  clickX_ = clickY_ = 0.0;
  PerformAction(step, speedFactor_, clickX_, clickY_, nullptr);
  return true;
}

void apSeeViewNavigationManager::PerformAction(uint32_t action, float speed, double dx, double dy,
                                               apSeeViewGLWidget* target) {
  apSeeViewGLWidget* canvas = GetCanvas();
  if (!canvas || (target && target != canvas)) return;
  // Read before currentAction_ changes at the end; the undo step and the timer both depend on
  // whether an action was already running.
  const bool wasRunning = currentAction_ != kNavStopMessage;
  if (action != kNavStopMessage) {
    canvas->StartCameraUndoToken();
    // Made before Step changes the node, so that undoing returns to the state before the first
    // step. Later ticks find an action running and keep this object, which is how a held action
    // becomes one undo step.
    if (!wasRunning) pendingUndo_ = canvas->MakeViewerNodeUndo(UndoKindOf(action));
  } else {
    // The undo step is added before the token ends, the same order as in Cancel.
    AddPendingUndo();
    canvas->EndCameraUndoToken();
  }
  Step(*canvas, action, speed, dx, dy);
  // A stop arriving while an action runs leaves the timer for one more tick, which stops it.
  if (action == kNavStopMessage && !wasRunning)
    timer_->Stop();
  else if (action != kNavStopMessage && !wasRunning)
    timer_->Start(kRepeatInterval, Orvane::kOVTimebaseMilliseconds, false);
  // Comes last. After a stop during a move, the next tick repeats the stop with wasRunning false,
  // and that call stops the timer.
  currentAction_ = action;
}

// Replays the stored action, speed and click vector; after a stop the stored action is the stop
// itself.
void apSeeViewNavigationManager::HandleTimerFired() {
  PerformAction(currentAction_, speedFactor_, clickX_, clickY_, GetCanvas());
}

void apSeeViewNavigationManager::Step(apSeeViewGLWidget& canvas, uint32_t action, float speed,
                                      double dx, double dy) {
  // The drag moves are named because UndoKindOf counts them as turns. Returning here also skips
  // NavigationStepDone.
  if (action == kNavDragMoveMessage || action == kNavDragMoveAltMessage ||
      action == kNavStopMessage || UndoKindOf(action) == kCameraUndoNone)
    return;
  nxVector position, rotation;
  float s = 1.0f;
  nxBase* node = canvas.GetNavigationFrame(position, rotation, s);
  if (!node) return;
  // Only moves take the scale: 0.03 at a scale of 100 is 3 units. Turns use the speed directly as
  // degrees.
  const double move = static_cast<double>(speed) * s;
  const bool camera = dynamic_cast<apCameraNode*>(node) != nullptr;
  auto* view = dynamic_cast<apViewObject*>(node);
  auto setPosition = [&](const nxVector& p) { node->SetParam("position", p, nxWhoSystem, false); };
  auto setRotation = [&](const nxVector& r) { node->SetParam("rotation", r, nxWhoSystem, false); };
  switch (action) {
    case kNavMoveForwardMessage:
      setPosition(position + HorizontalDirection(node, true) * move);
      break;
    case kNavMoveBackwardMessage:
      setPosition(position - HorizontalDirection(node, true) * move);
      break;
    case kNavMoveLeftMessage:
      setPosition(position - HorizontalDirection(node, false) * move);
      break;
    case kNavMoveRightMessage:
      setPosition(position + HorizontalDirection(node, false) * move);
      break;
    case kNavMoveUpMessage:
      // Up and down follow the Y axis, whatever the tilt or bank of the view.
      setPosition(position + nxVector(0, move, 0));
      break;
    case kNavMoveDownMessage:
      setPosition(position - nxVector(0, move, 0));
      break;
    case kNavRotateLeftMessage:
      // Rotation holds tilt, heading and bank in x, y and z, in degrees. The sums are not wrapped
      // or limited here.
      setRotation(rotation - nxVector(0, speed, 0));
      break;
    case kNavRotateRightMessage:
      setRotation(rotation + nxVector(0, speed, 0));
      break;
    case kNavTiltUpMessage:
      setRotation(rotation + nxVector(speed, 0, 0));
      break;
    case kNavTiltDownMessage:
      setRotation(rotation - nxVector(speed, 0, 0));
      break;
    case kNavBankLeftMessage:
      setRotation(rotation - nxVector(0, 0, speed));
      break;
    case kNavBankRightMessage:
      setRotation(rotation + nxVector(0, 0, speed));
      break;
    case kNavZoomInMessage:
    case kNavZoomOutMessage:
      // Passes the direction only; the amount is up to the canvas.
      canvas.ZoomLens(action == kNavZoomInMessage);
      break;
    case kNavClickMoveMessage: {
      // (dx, 0, dy) turned about +Y by the heading.
      const double h = rotation.y * apViewObject::kDegToRad;
      // At heading 90, (dx, dy) = (1, 0) gives (0, 0, -1) and (0, 1) gives (1, 0, 0). The vector
      // is not normalized, so a longer one moves farther.
      const nxVector turned(dx * std::cos(h) + dy * std::sin(h), 0.0,
                            -dx * std::sin(h) + dy * std::cos(h));
      setPosition(position + turned * move);
      break;
    }
    // Each reset clears one component and keeps the other two. It repeats on the ticks like other
    // actions, writing the same value again.
    case kNavResetBankMessage:
      setRotation(nxVector(rotation.x, rotation.y, 0));
      break;
    case kNavResetRotationMessage:
      setRotation(nxVector(rotation.x, 0, rotation.z));
      break;
    case kNavResetTiltMessage:
      setRotation(nxVector(0, rotation.y, rotation.z));
      break;
    case kNavResetZoomMessage:
      // Resets the lens parameter the camera uses and leaves the others; a node that is not a
      // camera keeps its values.
      if (!camera || !view) break;
      if (view->ProjectionMode() == kProjectionOrthographic)
        node->SetParam(ReadFlag(node, "use_ortho_width") ? "ortho_width" : "ortho_height", 1000.0,
                       nxWhoSystem, false);
      else if (ReadFlag(node, "use_horizontal_fov"))
        node->SetParam("horizontal_fov", 60.0, nxWhoSystem, false);
      else
        node->SetParam("vertical_fov", 40.0, nxWhoSystem, false);
      break;
    case kNavResetAltitudeMessage:
      // Sets Y itself to 1000, without regard to the scale or to a planet's surface.
      setPosition(nxVector(position.x, 1000.0, position.z));
      break;
    default:
      break;
  }
  // Reached by each action that passed the early returns, even when its case changed nothing.
  canvas.NavigationStepDone();
}
