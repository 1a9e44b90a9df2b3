// The preview canvas's pointer presses, moves, releases, double clicks and wheel turns: which
// overlay sees them first, the action the bindings name, the camera drags and the mode toggles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/undo/preview_mouse_wheel_zoom_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"

#include "lvlib/view3d/ogl_navigation_panel.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/input/key_mapper.h"

namespace {

// The actions of the preview domain the canvas acts on itself.
enum PointerAction : int {
  // These numbers are compared directly with what the binding manager returns for an event, so
  // they must stay equal to the action values used in the bindings.
  kDefaultClick = 35,
  kAddToSelectionClick = 36,
  kContextClick = 37,
  kOrbit = 38,
  kTranslate = 39,
  kZoom = 40,
  kZoomIn = 41,
  kZoomOut = 42,
  kPauseToggle = 46,
  kReset = 47,
  kIncreaseExposure = 50,
  kDecreaseExposure = 51,
  kIncreaseNearClip = 52,
  kDecreaseNearClip = 53,
  kToggleFocusPointMode = 54,
  kCentreOnFocusPoint = 55,
  kToggleLookAtMode = 56,
  kToggleAutoExposure = 57,
  kCancel = 58,
};

constexpr double kPi = 3.14159265358979;
// Zoom steps use both axes of a drag at this weight.
constexpr double kZoomAxisWeight = 0.71;
// One zoom step moves at most this fraction of the distance to the focus point towards it.
constexpr double kMaxZoomIn = 0.5;

bool IsCropAction(int action) {
  return action >= apSeeViewGLWidget::kFirstCropAction &&
         action <= apSeeViewGLWidget::kLastCropAction;
}

bool IsPaintAction(int action) {
  return action == LV2PaintManager::kBrushStrokeAction ||
         action == LV2PaintManager::kBrushStrokeAction2;
}

// Asks the preview domain alone. The handlers put paint and measure actions ahead of this, so a
// binding here applies when neither of those claimed the event.
LV2InputAction BoundAction(const Orvane::OVMouseEvent& event) {
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  return bindings ? bindings->ActionForMouseEvent(kLV2PreviewDomain, event) : kLV2NoInputAction;
}

// A null node counts as not orthographic, because the cast of a null pointer yields null.
bool IsOrthographicCamera(nxBase* node) {
  if (!dynamic_cast<apCameraNode*>(node)) return false;
  unsigned char orthographic = 0;
  node->GetParam("orthographic", orthographic, nxWhoSystem);
  return orthographic != 0;
}

// The extent an orthographic camera keeps: its width, or its height when the width is not used.
const char* OrthoExtentName(nxBase* node) {
  unsigned char useWidth = 1;
  node->GetParam("use_ortho_width", useWidth, nxWhoSystem);
  return useWidth ? "ortho_width" : "ortho_height";
}

}  // namespace

void apSeeViewGLWidget::DestroyExposureSlider(LV2OGLExposureSlider* slider) { delete slider; }

// Drops the old slider in every case, so a canvas that no longer shows a project ends up with
// none. Listening stops before the reset, while the old slider still exists.
void apSeeViewGLWidget::CreateExposureSlider() {
  if (exposureSlider) StopListeningTo(exposureSlider.get());
  exposureSlider.reset();
  if (!IsProjectView()) return;
  exposureSlider.reset(new LV2OGLExposureSlider(this));
  const Orvane::OVMessageRouter<apSeeViewGLWidget> router(
      this, &apSeeViewGLWidget::HandleExposureSliderEvent);
  for (uint32_t id : {static_cast<uint32_t>(kExposureSliderChangedMessage),
                      static_cast<uint32_t>(kExposureSliderResetMessage),
                      static_cast<uint32_t>(kExposureSliderDraggedMessage)})
    ListenTo(exposureSlider.get(), id, router);
}

apSeeView* apSeeViewGLWidget::PointerPane() const {
  return dynamic_cast<apSeeView*>(GetContainer());
}

// Looks the bindings up on each call, so binding or unbinding Tab takes effect at once. Either
// domain is enough.
bool apSeeViewGLWidget::GetAcceptsTabs() {
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  if (!bindings) return false;
  const Orvane::OVKeyCode tab(Orvane::kOVTabKeyCode);
  return bindings->IsKeyBoundInDomain(kLV2PreviewDomain, tab) ||
         bindings->IsKeyBoundInDomain(kLV2PaintModeDomain, tab);
}

// Buttons are single bits: 1, 2 and 4. A combination such as 3 matches no case and reports false.
bool apSeeViewGLWidget::IsButtonHeld(uint32_t button) const {
  switch (button) {
    case 1:
      return heldLeft != 0;
    case 2:
      return heldMiddle != 0;
    case 4:
      return heldRight != 0;
    default:
      return false;
  }
}

// Keeps the action and the crop handle in step. Setting currentAction directly could leave a stale
// handle behind.
void apSeeViewGLWidget::SetCurrentAction(int action) {
  currentAction = action;
  // The crop manipulator drags the handle the canvas holds.
  currentHandle = IsCropAction(action) ? action : 0;
}

void apSeeViewGLWidget::MouseDown(Orvane::OVMouseEvent& event) { HandlePointerDown(event); }

void apSeeViewGLWidget::MouseUp(Orvane::OVMouseEvent& event) { HandlePointerUp(event); }

void apSeeViewGLWidget::MouseMoved(Orvane::OVMouseEvent& event) { HandlePointerMove(event); }

// Offers the press in a fixed order: transform panel, navigation panel, exposure slider, paint,
// measure, crop handles, then the preview bindings. From measure on, each is asked only while
// currentAction is still 0.
void apSeeViewGLWidget::HandlePointerDown(Orvane::OVMouseEvent& event) {
  if (SceneBusy()) return;
  // Must run before anything below reads hoveredObject, which may refer to an object that has
  // since gone.
  DropGoneHoveredObject();
  apSeeViewTRSPanel& panel = GetTransformPanel();
  panel.ShowForSelection(GetSelectedObject(), objectDisplayMode, IsProjectView());
  // A press the transform panel takes skips all canvas handling and sets no held button, but still
  // reaches StartTracking at the end.
  if (!panel.HandleMouseDown(event)) {
    // A press the in-canvas navigation panel or the exposure slider takes starts no tracking.
    if (navigationPanel && navigationPanel->HandleMouseDown(event)) return;
    if (exposureSlider && exposureSlider->HandleMouseDown(event)) return;
    pointerX = event.localPosition.x;
    pointerY = event.localPosition.y;
    switch (event.button) {
      case 1:
        heldLeft = 1;
        break;
      case 2:
        heldMiddle = 1;
        break;
      case 4:
        heldRight = 1;
        break;
      default:
        break;
    }
    apSeeView* pane = PointerPane();
    // Overwrites the action left by the previous event, even with 0, so the checks below start
    // from this press alone.
    SetCurrentAction(LV2PaintManager::Instance()->HandleMouseDown(pane, event));
    if (IsPaintAction(currentAction)) DragNavigate(0.0f, 0.0f);  // feeds the brush
    if (currentAction == 0) {
      SetCurrentAction(LV2MeasureManager::Instance()->ActionForMouseDown(pane, event));
      if (currentAction == kMeasureAddPointAction) {
        nxString texts[4];
        nxVector point;
        double slope = 0.0;
        // Only the point is used; the texts and the slope are there because the pick fills them.
        PickUnderPointer(texts, point, slope);
        LV2MeasureManager::Instance()->AddPoint(pane, point);
        Redraw();
      }
    }
    if (currentAction == 0) {
      const int handle = cropRegionManip.HitTest(event, true);
      if (IsCropAction(handle)) {
        SetCurrentAction(handle);
        cropRegionManip.SetCursor(handle, true);
        // Opened before the first Drag changes the region; ReleaseAction commits it.
        BeginCropRegionUndo(handle);
      } else {
        SetCurrentAction(BoundAction(event));
        // A drag of zero length moves nothing, but for a camera action it opens the undo step
        // before the first real movement. For a plain click it runs the pick before hoveredObject
        // is tested below.
        DragNavigate(0.0f, 0.0f);
        // The context menu is requested on release, so this press leaves without starting
        // tracking.
        if (currentAction == kContextClick) return;
      }
    }
    // Marks a press on empty space, so that passing over an overlay does not interrupt it. Cleared
    // once no button is held.
    if (currentAction == kDefaultClick && !hoveredObject) clickPending = true;
  }
  mouseTracker.StartTracking(this);
}

// Turns pointer positions into increments. Each move is measured from the last one, and the first
// from the press, so the differences must be taken before pointerX and pointerY are overwritten.
void apSeeViewGLWidget::HandlePointerMove(Orvane::OVMouseEvent& event) {
  if (SceneBusy()) return;
  DropGoneHoveredObject();
  const float dx = static_cast<float>(event.localPosition.x - pointerX);
  const float dy = static_cast<float>(event.localPosition.y - pointerY);
  pointerX = event.localPosition.x;
  pointerY = event.localPosition.y;
  // Remembered for MouseDoubleClicked, which tests it before opening the parameter view.
  altOption = (event.modifiers & Orvane::kOVOptionModifier) ? 1 : 0;

  int overOverlay = 0;
  // While a handle is being dragged the overlays are not offered the move at all.
  if (!handleDragging) {
    if (navigationPanel && navigationPanel->HandleMouseMove(event))
      overOverlay = std::max(overOverlay, 1);
    if (exposureSlider && exposureSlider->HandleMouseHover(event))
      overOverlay = std::max(overOverlay, 1);
    apSeeViewTRSPanel& panel = GetTransformPanel();
    panel.ShowForSelection(GetSelectedObject(), objectDisplayMode, IsProjectView());
    if (panel.HandleMouseMove(event)) overOverlay = std::max(overOverlay, 1);
  }
  // Passing over an overlay must not interrupt a drag or a click in progress.
  if (overOverlay == 1 && (handleDragging || clickPending)) overOverlay = 0;

  // A crop drag ends here, before the action is looked up again, so currentAction keeps the handle
  // until the release.
  if (IsCropAction(currentAction)) {
    cropRegionManip.SetCursor(currentAction, true);
    ClearHoveredObject();
    cropRegionManip.Drag(dx, dy);
    return;
  }
  int cropHover = 0;
  // The crop handles are hit-tested only when no action is current, so a running drag does not
  // pick one up in passing.
  if (currentAction == 0) {
    cropHover = cropRegionManip.HitTest(event, false);
    if (overOverlay == 0) cropRegionManip.SetCursor(cropHover, false);
  }
  apSeeView* pane = PointerPane();
  // The action is worked out afresh for every move, so a modifier pressed or let go during a drag
  // can change it, for example from zoom to translate.
  int action = LV2PaintManager::Instance()->HandleMouseMoved(pane, event);
  if (action == 0) action = LV2MeasureManager::Instance()->ActionForMouseMove(pane, event);
  if (action == 0) action = BoundAction(event);
  SetCurrentAction(action);

  if (!IsCropAction(cropHover) && overOverlay == 0) {
    DragNavigate(dx, dy);
  } else if (overOverlay != 0 && hoveredObject) {
    auto* handler = dynamic_cast<apPreviewHandler*>(hoveredObject->PreviewHandler());
    if (handler && handler->IsSelected()) {
      handler->RemoveAllHighlighting();
      Redraw();
    }
  }
  // With the render threads idle, the move itself has to ask for the redraw.
  if (rayTraceMode && rayportEngine && !rayportEngine->AreThreadsStillRunning()) Redraw();
}

// Gives a positive ratio in every case, with 1.0 when neither size is known. The cast comes before
// the division, so 3 by 2 gives 1.5 and not 1.
double apSeeViewGLWidget::ImageAspect() const {
  // Before the first pass has sized its image the render area stands in for it.
  if (renderImageWidth > 0 && renderImageHeight > 0)
    return static_cast<double>(renderImageWidth) / renderImageHeight;
  if (areaWidth > 0 && areaHeight > 0) return static_cast<double>(areaWidth) / areaHeight;
  return 1.0;
}

// Either picks under the pointer or moves the camera, depending on currentAction. Callers must set
// the action first; increments of zero are valid and are used on press and release.
void apSeeViewGLWidget::DragNavigate(float dx, float dy) {
  if (SceneBusy()) return;
  const int action = currentAction;
  if (action == 0 || action == kDefaultClick || action == kMeasureLivePointAction ||
      IsPaintAction(action)) {
    // While the main window is playing, no pick is made.
    if (!(mainWindow && mainWindow->IsPlaying())) PickAndReport();
    return;
  }
  // An action that moves no camera makes MoveViewForDrag return false, so nothing is announced,
  // redrawn or restarted for it.
  if (!viewObject || !MoveViewForDrag(dx, dy)) return;
  // Receivers get the address of a copy, so one that writes through it leaves cameraChoice
  // unchanged.
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
  if (!rayTraceMode) Redraw();
  // The full preview renders from the view it shows; node previews from their own camera.
  if (viewObject == RenderViewObject()) restartRequested = 1;
  UpdateLocationReadout(1, nullptr, nullptr);
}

// Returns true only after it has written to the viewed node. It takes the axes and position first,
// then applies the drag to those starting values according to currentAction.
bool apSeeViewGLWidget::MoveViewForDrag(float fdx, float fdy) {
  const double W = areaWidth, H = areaHeight;
  // Guards the divisions by W, H and their sum below.
  if (W <= 0.0 || H <= 0.0) return false;
  const double dx = fdx, dy = fdy;
  // Comes before the axes, position and lens factor are read, since everything below is computed
  // from them.
  SetupViewFromViewObject(viewObject, ImageAspect());
  const nxVector R = viewObject->RightVector();
  const nxVector U = viewObject->UpVector();
  const nxVector F = viewObject->ForwardVector();
  const bool ortho = IsOrthographicCamera(GetViewedNode());

  // View units per pixel, relative to the distance K; G widens a translate by the lens.
  const double k = (1000.0 / (W + H)) * 0.002;
  const double f = focalFactor;
  // For a 60-degree lens on a square area f is 0.866, so G is 2 / 1.732 = 1.155.
  const double G = ortho ? 1.0 : 2.0 / (W * f / H + f);
  double D = (viewPosition - focusPoint).Length();
  focusDistance = D;
  double height = 0.0;
  if (IsProjectView() && project && project->HeightAboveClosestPlanet(height, viewPosition)) {
    // Close to a planet a drag slows down with the height above it.
    double g = 2.0 * std::fabs(height);
    // The square root meets the linear part at 1000, so the speed has no jump there. A height of
    // 100 gives g = 200, which becomes 1000 x sqrt(0.2) = 447; a height of 600 stays at 1200.
    if (g < 1000.0) g = 1000.0 * std::pow(g / 1000.0, 0.5);
    D = std::min(D, g);
  }
  // A floor of 1 keeps drags working when the view sits on the focus point.
  const double K = std::max(1.0, D);

  const nxVector oldPosition = viewPosition;
  switch (currentAction) {
    case kOrbit: {
      BeginContinuousCameraUndo(kCameraUndoOrbit);
      DetachFromRenderCamera();
      // Asked for again after detaching, because the viewed node may no longer be the one seen
      // above.
      nxBase* node = GetViewedNode();
      if (!node || !viewObject) return false;
      if (!freeOrbit) {
        // Converts to degrees: 100 pixels at k = 0.002 are 0.2 radians, or 11.46 degrees.
        const double a = k * 180.0 / kPi;
        nxVector rotation = viewRotation;
        rotation.y += dx * a;
        rotation.x -= dy * a;
        node->SetParam("rotation", rotation, nxWhoSystem, false);
        // Turning about the point K in front keeps that point where it was.
        const nxVector turned = viewObject->ForwardVector();
        node->SetParam("position", oldPosition - (turned - F) * K, nxWhoSystem, false);
      } else {
        // Pointer offset from the centre in units of half the longer side. py is flipped because
        // pixels count downwards: at (250, 125) on 500 x 500, px is 0 and py is 0.5.
        const double m = 0.5 * std::max(W, H);
        const double px = (pointerX - (areaX + 0.5 * W)) / m;
        const double py = ((areaY + 0.5 * H) - pointerY) / m;
        const double r = std::sqrt(px * px + py * py);
        const nxVector position = oldPosition - R * (dx * k * K) - U * (-dy * k * K);
        node->SetParam("position", position, nxWhoSystem, false);
        // Aims from the new position at the point K in front of the old one, so the view keeps
        // facing the same pivot as it slides.
        const nxVector forward = (oldPosition + F * K) - position;
        nxVector up = U;
        // At the exact centre r is 0 and the divisions below must not run; up then stays as it
        // was.
        if (r > 0.0) {
          // Away from the centre a drag also rolls the view, fully from one m out.
          const double z = std::min(1.0, r);
          // At px = 0 and py = 0.5, dragging 100 pixels right with k = 0.002 adds 1 x 100 x 0.002
          // x 0.5 = 0.1 of R to the up vector.
          up = U + R * ((py / r) * dx * k * z) + R * ((px / r) * (-dy) * k * z);
        }
        viewObject->SetForwardAndUpVectors(forward, up, nxWhoSystem);
      }
      return true;
    }
    case kTranslate: {
      BeginContinuousCameraUndo(kCameraUndoPosition);
      DetachFromRenderCamera();
      nxBase* node = GetViewedNode();
      if (!node) return false;
      double e = K * G;
      // An orthographic view has no distance to scale by, so its extent takes the place of K and
      // G. With an extent of 500 on 500 x 500, one pixel moves 500 x 0.002 = 1 unit.
      if (ortho) {
        e = 1000.0;
        node->GetParam(OrthoExtentName(node), e, nxWhoSystem);
      }
      // The camera moves against the drag, so the scene follows the pointer.
      node->SetParam("position", oldPosition - R * (dx * k * e) - U * (-dy * k * e), nxWhoSystem,
                     false);
      return true;
    }
    case kZoom:
    case kZoomIn:
    case kZoomOut: {
      // RunWheelZoom records its own undo entry, so a wheel step must not open a drag's step as
      // well.
      if (!wheelZooming) BeginContinuousCameraUndo(kCameraUndoZoom);
      DetachFromRenderCamera();
      nxBase* node = GetViewedNode();
      if (!node) return false;
      // All three zoom actions share this; the sign of the drag sets the direction, not the
      // action. Ten pixels down at k = 0.002 give 10 x 0.71 x 0.002 x 4 = 0.0568, or 5.68 units at
      // K = 100.
      const double j = (dy * kZoomAxisWeight + dx * kZoomAxisWeight) * k * 4.0;
      // Caps only the inward side; a negative step passes through unlimited.
      const double step = std::min(kMaxZoomIn, j);
      if (ortho) {
        const char* name = OrthoExtentName(node);
        double extent = 1000.0;
        node->GetParam(name, extent, nxWhoSystem);
        // The exponential keeps a positive extent positive however large the step. The cap of 0.5
        // shrinks it to about 0.61 at most in one go.
        node->SetParam(name, extent * std::exp(-step), nxWhoSystem, false);
      } else {
        node->SetParam("position", oldPosition + F * (K * step), nxWhoSystem, false);
      }
      return true;
    }
    default:
      return false;
  }
}

void apSeeViewGLWidget::HandlePointerUp(Orvane::OVMouseEvent& event) {
  DropGoneHoveredObject();
  apSeeViewTRSPanel& panel = GetTransformPanel();
  panel.ShowForSelection(GetSelectedObject(), objectDisplayMode, IsProjectView());
  if (panel.HandleMouseUp(event)) return;
  // Unlike on a press, an overlay taking the release does not end the method, because the held
  // buttons and click state still have to be cleared.
  bool overlayTook = navigationPanel && navigationPanel->HandleMouseUp(event);
  if (!overlayTook && exposureSlider && exposureSlider->HandleMouseUp(event)) overlayTook = true;

  // Saved before the release overwrites it: ReleaseAction needs to know what was being dragged.
  const int previous = currentAction;
  pointerX = event.localPosition.x;
  pointerY = event.localPosition.y;
  apSeeView* pane = PointerPane();
  const int painted = LV2PaintManager::Instance()->HandleMouseUp(pane, event);
  if (painted != 0) {
    SetCurrentAction(painted);
  } else {
    SetCurrentAction(BoundAction(event));
    if (ReleaseAction(event, currentAction, previous, overlayTook))
      ApplyClickRelease(event, currentAction);
  }

  switch (event.button) {
    case 1:
      heldLeft = 0;
      break;
    case 2:
      heldMiddle = 0;
      break;
    case 4:
      heldRight = 0;
      break;
    default:
      break;
  }
  // With several buttons down, the drag state lasts until the last of them is released.
  if (!heldLeft && !heldMiddle && !heldRight) {
    handleDragging = 0;
    rotationGrab = false;
    pressRaySaved = false;
    clickPending = false;
  }
  if (Orvane::OVCursorManager* cursors = Orvane::OVCursorManager::Instance())
    cursors->SetCursor(Orvane::OVCursorType(1));
}

// Returns true when the release should go on to ApplyClickRelease. The menu, pause, reset and mode
// actions return false, before the undo commits.
bool apSeeViewGLWidget::ReleaseAction(Orvane::OVMouseEvent&, int action, int previous,
                                      bool overlayTook) {
  switch (action) {
    case kContextClick:
      SendAMessage(IsProjectView() ? kPreviewContextMenuMessage : kPreviewShortContextMenuMessage,
                   nullptr);
      return false;
    case kPauseToggle:
      // The pane's pause button follows before the canvas pauses.
      SendAMessage(kPreviewTogglePauseMessage, nullptr);
      TogglePause();
      return false;
    case kReset:
      // Sent before the reset, so the pane hears of the unpause first.
      SendAMessage(kPreviewUnpauseMessage, nullptr);
      ResetPreview(true);
      return false;
    case kToggleFocusPointMode:
      ToggleFocusPointMode();
      return false;
    case kCentreOnFocusPoint:
      CentreOnFocusPoint();
      return false;
    case kToggleLookAtMode:
      ToggleLookAtMode();
      return false;
    case kToggleAutoExposure:
      return false;
    case kCancel:
      CancelModes();
      return false;
    default:
      break;
  }
  if (IsCropAction(previous))
    ClearHoveredObject();
  else if (previous != kContextClick && !overlayTook)
    DragNavigate(0.0f, 0.0f);
  // Follows the DragNavigate above, which can itself open a camera undo step that has to be closed
  // here.
  CommitContinuousCameraUndo();
  CommitCropRegionUndo();
  CommitObjectUndo();
  return true;
}

// Selection in the normal view, or a click passed on to the population being edited. While editing
// is on with no edited population, a plain click just redraws.
void apSeeViewGLWidget::ApplyClickRelease(Orvane::OVMouseEvent& event, int action) {
  const bool editing = editingPopulation && editedPopulation && viewObject;
  if (action == kDefaultClick) {
    if (!editingPopulation) {
      if (hoveredObject) {
        SelectObjectExclusively(hoveredObject);
        if (auto* handler = dynamic_cast<apPreviewHandler*>(hoveredObject->PreviewHandler()))
          focusPoint = handler->HandlePositionT();
        HideNodeTooltip();
      } else {
        // A click on empty space clears the selection.
        SelectObjectExclusively(nullptr);
      }
    } else if (editing) {
      // handleDragging is still set here, since HandlePointerUp clears it only after this call.
      HandleEditedPopulationClick(event, handleDragging != 0);
    }
    Redraw();
  } else if (action == kAddToSelectionClick && editing) {
    HandleEditedPopulationClick(event, false);
  }
}

void apSeeViewGLWidget::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  if (SceneBusy()) return;
  // The overlays receive a double click as another press; only when none takes it does the
  // parameter view open.
  bool taken = (navigationPanel && navigationPanel->HandleMouseDown(event)) ||
               (exposureSlider && exposureSlider->HandleMouseDown(event));
  if (!taken) {
    apSeeViewTRSPanel& panel = GetTransformPanel();
    panel.ShowForSelection(GetSelectedObject(), objectDisplayMode, IsProjectView());
    taken = panel.HandleMouseDown(event);
  }
  if (!taken && !altOption) OpenSelectedParamView();
  SetCurrentAction(BoundAction(event));
}

void apSeeViewGLWidget::MouseWheelMoved(Orvane::OVMouseEvent& event) {
  if (SceneBusy()) return;
  if (LV2PaintManager::Instance()->HandleMouseWheel(PointerPane(), event) != 0) return;
  const int action = BoundAction(event);
  const float n = event.wheelDelta;
  switch (action) {
    case kZoomIn:
    case kZoomOut:
      SetCurrentAction(action);
      RunWheelZoom(event, n, action == kZoomOut);
      break;
    case kIncreaseExposure:
    case kDecreaseExposure:
    case kIncreaseNearClip:
    case kDecreaseNearClip:
      SetCurrentAction(action);
      // Once for every whole step started: a delta of 2.5 steps three times.
      for (int i = 0; i < n; ++i) {
        if (action == kIncreaseExposure) IncreaseExposure();
        if (action == kDecreaseExposure) DecreaseExposure();
        if (action == kIncreaseNearClip) IncreaseNearClip();
        if (action == kDecreaseNearClip) DecreaseNearClip();
      }
      break;
    default:
      SetCurrentAction(action);
      break;
  }
}

// Gives the undo object a whole signed count, which decides whether two wheel turns can merge.
// Half a step in direction 1 gives -1, and 3.0 in direction 2 gives 3.
int apSeeViewGLWidget::SignedWheelDelta(const Orvane::OVMouseEvent& event) {
  // Every whole step begun, as the stepped actions count them, so that a fraction of a step
  // still has a direction; toward the user and to the right count negative.
  const double size = std::ceil(std::fabs(static_cast<double>(event.wheelDelta)));
  // Converting a double beyond the int range is undefined, hence the clamp.
  const int steps = size < INT_MAX ? static_cast<int>(size) : INT_MAX;
  bool negative = event.wheelDelta < 0.0f;
  // A known direction overrides the sign of the delta; the sign counts only for other direction
  // values.
  if (event.wheelDirection == 1 || event.wheelDirection == 4) negative = true;
  if (event.wheelDirection == 2 || event.wheelDirection == 3) negative = false;
  return negative ? -steps : steps;
}

void apSeeViewGLWidget::RunWheelZoom(Orvane::OVMouseEvent& event, float steps, bool out) {
  std::shared_ptr<LV2PreviewMouseWheelZoomUndoObject> undo;
  nxBase* viewed = GetViewedNode();
  if (dynamic_cast<apCameraNode*>(viewed)) {
    StartCameraUndoToken();
    undo = std::make_shared<LV2PreviewMouseWheelZoomUndoObject>();
    // Steps of the same size and direction following each other within the merge interval
    // become one undo step.
    undo->Set(this, viewed, SignedWheelDelta(event), cameraChoice);
  }
  // Must be set before DragNavigate, whose zoom branch reads it, and cleared after the undo entry
  // is in.
  wheelZooming = true;
  // The steps go in as horizontal pixels. On 1000 x 1000 one step is 0.71 x 0.001 x 4 = 0.00284 of
  // the distance to the focus point.
  DragNavigate(out ? -steps : steps, 0.0f);
  if (undo) {
    AddUndoEntry(undo);
    EndCameraUndoToken();
  }
  wheelZooming = false;
}

void apSeeViewGLWidget::ToggleFocusPointMode() {
  if (SceneBusy()) return;
  focusPointMode = !focusPointMode;
  // Both pick modes can be on together but share one status text, which shows the latest toggle.
  SetStatusText(focusPointMode ? kFocusPointModeText : "");
  PickAndReport();
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

void apSeeViewGLWidget::ToggleLookAtMode() {
  if (SceneBusy()) return;
  lookAtMode = !lookAtMode;
  SetStatusText(lookAtMode ? kLookAtModeText : "");
  PickAndReport();
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

void apSeeViewGLWidget::ToggleMeasureMode() {
  if (SceneBusy()) return;
  measuring = !measuring;
  if (measuring)
    LV2MeasureManager::Instance()->StartMeasuring(PointerPane());
  else
    LV2MeasureManager::Instance()->StopMeasuring(PointerPane());
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

// The toggles flip their mode, so each is called only when its mode is on. They announce the
// camera too: with two modes on a cancel sends three messages, with none it sends one.
void apSeeViewGLWidget::CancelModes() {
  if (focusPointMode) ToggleFocusPointMode();
  if (lookAtMode) ToggleLookAtMode();
  if (measuring) ToggleMeasureMode();
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}
