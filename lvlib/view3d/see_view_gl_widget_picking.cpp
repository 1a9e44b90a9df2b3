// The preview canvas's picks: the ray through the pointer, handle drags and hovering, the
// nearest preview surface with its slope, the focus and look-at points, the brush, the object
// selection and the location read-out.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/population/populator4.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/node_preview_drawing.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/console.h"
#include "nxlib/foundation/intersection.h"
#include "nxlib/foundation/to_string.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/view.h"
#include "orvane/graphics/rect.h"

namespace {

constexpr double kRadToDeg = 57.29577951308238;
constexpr double kHalfPi = 1.570796326794895;
// The single-precision 1e-6 below which a handle movement is ignored.
constexpr double kMinMovement = 9.999999974752427e-7;
// The drawing's far clip: a billion times the near one.
constexpr double kFarClipFactor = 1e9;
constexpr const char kDegreeSign[] = "\xBC";
// The value of currentAction under which a pick acts: it drags a selected hovered handle, or sets
// the pending focus or look-at point. Under other actions those modes only show the pick triangle.
constexpr int kActionDefaultClick = 35;

nxString Metric(double value) {
  nxString text;
  text.SetMetric(value, "%.4f");
  return text;
}

void PositionTexts(const nxVector& p, nxString texts[4]) {
  texts[0] = nxString("x: ") + Metric(p.x);
  texts[1] = nxString("y: ") + Metric(p.y);
  texts[2] = nxString("z: ") + Metric(p.z);
  texts[3] = nxString();
}

nxString Degrees(double value) {
  nxString text;
  text.SetDouble(value, "%.2f");
  return text + kDegreeSign;
}

// +-1e-12 in place of a divisor too small to divide by.
}  // namespace

// On a miss the x text comes back empty, and UpdateLocationReadout takes that as the sign that the
// point is not to be used.
void apSeeViewGLWidget::PickAndReport() {
  nxString texts[4];
  nxVector point;
  double slope = 0.0;
  PickUnderPointer(texts, point, slope);
  UpdateLocationReadout(0, texts, &point);
}

void apSeeViewGLWidget::ClearPick(nxString texts[4], nxVector& point, double& slope) {
  for (int i = 0; i < 4; ++i) texts[i] = nxString();
  point = nxVector(0, 0, 0);
  slope = 0.0;
}

// Call once per pointer position: every call that succeeds shifts the last ray into previousRay,
// so a second call for the same position would turn the movement into zero. Without a view object
// or with an empty area it returns false and leaves both rays as they were.
bool apSeeViewGLWidget::MakePointerRay() {
  if (!viewObject) return false;
  SetupViewFromViewObject(viewObject, ImageAspect());
  const double W = areaWidth, H = areaHeight;
  if (W <= 0.0 || H <= 0.0) return false;
  // Only the parallel projection uses S, as the world width the area spans. A focalFactor of 0.5
  // gives S = 2, so the right edge (nx = 0.5) lies 1 unit to the right of the view position.
  const double S = focalFactor < 1e-6 ? 1000000.0 : 1.0 / focalFactor;
  // Both offsets are fractions of the width, so the vertical range follows the aspect.
  const double nx = (pointerX - areaX) / W - 0.5;
  // pointerY grows downwards and ny upwards, hence the flip. With W = 320, H = 160 and areaY = 0,
  // the top row gives (159 - 80) / 320 = 0.247 and the bottom row (0 - 80) / 320 = -0.25.
  const double ny = ((H - 1.0 - pointerY) - 0.5 * H + areaY) / W;
  const nxVector R = viewObject->RightVector();
  const nxVector U = viewObject->UpVector();
  const nxVector F = viewObject->ForwardVector();
  const double nearDistance = nearClip;
  const double farDistance = kFarClipFactor * nearClip;
  nxRay ray;
  // Parallel rays share the forward direction and differ in where they start; perspective rays fan
  // out from the view position and differ in direction. PointerMovement relies on this difference.
  if (projectionMode == 1) {
    const nxVector o = viewPosition + R * (nx * S) + U * (ny * S);
    ray = nxRay(o + F * nearDistance, o + F * farDistance, 0);
  } else {
    const nxVector d = R * nx + U * ny + F * focalFactor;
    const nxVector start = viewPosition + d * nearDistance + d.Normalized() * nearDistance;
    ray = nxRay(start, viewPosition + d * farDistance, 0);
  }
  // The first ray is its own predecessor, so the first movement comes out as zero and not as a
  // jump from an unset ray.
  previousRay = havePointerRay ? pointerRay : ray;
  pointerRay = ray;
  havePointerRay = true;
  // The press ray stays the same from pick to pick until something else clears pressRaySaved.
  if (!pressRaySaved) {
    pressRay = ray;
    pressRaySaved = true;
  }
  return true;
}

// Each pick takes one route, tried in this order: dragging the selected hovered handle, hovering
// over handles, then the surface. The first two return early and so leave lastPick alone.
void apSeeViewGLWidget::PickUnderPointer(nxString texts[4], nxVector& point, double& slope) {
  // The pick triangle stays until a surface pick outside its modes takes it away, with a redraw.
  ClearPick(texts, point, slope);
  // hoveredObject is a plain pointer kept between picks, and its node may have been deleted since.
  // This has to come before the handler is looked up through it.
  DropGoneHoveredObject();
  if (!MakePointerRay()) {
    showPickTriangle = false;
    return;
  }

  apPreviewHandler* hovered = apNodePreviewHandler(hoveredObject);
  if (hovered && hovered->IsSelected() && currentAction == kActionDefaultClick) {
    DragHandle(hoveredObject, texts, point);
    return;
  }
  apSeeView* pane = PointerPane();
  const bool painting = LV2PaintManager::Instance()->IsPaintingIn(pane);
  // Handles react to hovering only while no mode, paint session or mouse button claims the
  // pointer. A false return means no handle took it, and the surface pick goes ahead.
  if (!focusPointMode && !lookAtMode && !measuring && !painting && !heldLeft && !heldMiddle &&
      !heldRight) {
    if (HoverHandles(texts, point)) return;
  }
  // SurfacePick runs after this, so lastPick still holds the hit of an earlier pick here; the
  // movement covers the step from that earlier ray to the present one.
  if (currentAction == kMeasureLivePointAction) {
    LV2MeasureManager* measure = LV2MeasureManager::Instance();
    nxVector reference;
    measure->GetReferencePoint(pane, reference);
    nxVector picked = lastPick.pos;
    nxVector movement = PointerMovement(reference);
    measure->UpdateLivePoint(pane, picked, movement);
    Redraw();
  }
  SurfacePick(texts, point, slope);
}

// In perspective each direction is scaled to a depth of 1 along the forward axis, so the forward
// parts cancel and the movement lies parallel to the image. Scaled directions (0.10, 0, 1) and
// then (0.12, 0, 1), with a reference 50 units away, give 0.02 * 50 = 1 unit sideways. It needs
// viewObject, which a successful MakePointerRay has checked.
nxVector apSeeViewGLWidget::PointerMovement(const nxVector& reference) const {
  if (projectionMode == 1) return pointerRay.origin - previousRay.origin;
  const nxVector F = viewObject->ForwardVector();
  const nxVector dir = pointerRay.direction;
  const nxVector prev = previousRay.direction;
  // The change of the pointer's direction carried out to the distance of the reference.
  return (dir * (1.0 / nxView::GuardedDivisor(F.Dot(dir))) -
          prev * (1.0 / nxView::GuardedDivisor(F.Dot(prev)))) *
         (reference - viewPosition).Length();
}

// Applies only the step since the previous pick, so a drag is the sum of many small moves. The
// highlight flags that HoverHandles left behind decide which axes take part. Even when nothing
// moves, the position is reported and a redraw asked for.
bool apSeeViewGLWidget::DragHandle(nxBase* node, nxString texts[4], nxVector& point) {
  apPreviewHandler* handler = apNodePreviewHandler(node);
  handleDragging = 1;
  nxVector t = PointerMovement(handler->HandlePositionTForInteraction());
  if (t.Length() > kMinMovement) {
    switch (handler->GetManipMode()) {
      case apPreviewHandler::kManipTranslate: {
        // Only lit axes move the node: with X alone lit, a step of (0.5, 0.2, 0.1) becomes (0.5,
        // 0, 0).
        if (!handler->IsTXHighlighted()) t.x = 0.0;
        if (!handler->IsTYHighlighted()) t.y = 0.0;
        if (!handler->IsTZHighlighted()) t.z = 0.0;
        nxPrintDebugMessage(nxString("delta") + " = " + nxToString(t) + " ");
        BeginObjectUndo(node);
        handler->MoveHandlePositionT(t, nxWhoUserIndirect);
        break;
      }
      case apPreviewHandler::kManipRotate: {
        // grabPoint holds a point on the ring only after HoverHandles has hit one; without it
        // there is nothing to measure the angle from.
        if (!rotationGrab) break;
        const nxVector P = handler->HandlePositionTForInteraction();
        const nxVector rotation = handler->HandleRotation();
        const nxVector a = pointerRay.origin;
        const nxVector b = pointerRay.origin + pointerRay.direction;
        const bool all = handler->IsRotGrabHighlighted();
        // The axes are nested: heading turns about the world's Y, the pitch axis is carried round
        // by the heading, and the bank axis by heading and pitch together. Each ring is therefore
        // met in the plane it has at the node's present rotation.
        const nxTransform<double> headingTurn = nxRotateY(rotation.y * apViewObject::kDegToRad);
        const nxTransform<double> headingPitch =
            headingTurn * nxRotateX(-rotation.x * apViewObject::kDegToRad);
        nxVector angles(0, 0, 0);
        for (int axis = 0; axis < 3; ++axis) {
          const bool lit = axis == 0   ? handler->IsRXHighlighted()
                           : axis == 1 ? handler->IsRYHighlighted()
                                       : handler->IsRZHighlighted();
          if (!lit && !all) continue;
          // P, v1 and v2 span the plane of the ring, at right angles to turnAxis. The hit of the
          // pointer's line with that plane is the new grab point.
          nxVector v1, v2, turnAxis;
          if (axis == 0) {
            v1 = P + headingTurn.Point(nxVector(0, 0, 10));
            v2 = P + headingTurn.Point(nxVector(0, 10, 0));
            turnAxis = headingTurn.Point(nxVector(1, 0, 0));
          } else if (axis == 1) {
            v1 = P + nxVector(10, 0, 0);
            v2 = P + nxVector(0, 0, 10);
            turnAxis = nxVector(0, -1, 0);
          } else {
            v1 = P + headingPitch.Point(nxVector(10, 0, 0));
            v2 = P + headingPitch.Point(nxVector(0, 10, 0));
            turnAxis = headingPitch.Point(nxVector(0, 0, 1));
          }
          nxVector hit;
          // When the line gives no hit, this axis keeps an angle of 0 and the old grab point stays
          // for the next step.
          if (!nxIntersectLineTriSlow(a, b, true, P, v1, v2, true, hit)) continue;
          nxVector g = grabPoint - P, x = hit - P;
          g[axis] = 0.0;
          x[axis] = 0.0;
          const double cosine = g.Dot(x) / nxView::GuardedDivisor(g.Length() * x.Length());
          // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN; the clamp
          // prevents that.
          double angle = std::acos(std::max(-1.0, std::min(1.0, cosine))) * kRadToDeg;
          // acos gives no direction, so the side on which the new point lies sets the sign. For
          // heading, going from g = (1, 0, 0) to x = (0, 0, 1) with the axis (0, -1, 0) makes the
          // cross product (0, 0, -1) and the dot product -1, so the angle is -90.
          if (g.Cross(turnAxis).Dot(x) < 0.0) angle = -angle;
          angles[axis] = angle;
          // The next step is measured from here, which keeps the angles increments and not totals
          // since the press.
          grabPoint = hit;
        }
        BeginObjectUndo(node);
        handler->MoveHandleRotationT(angles, nxWhoUserIndirect);
        break;
      }
      case apPreviewHandler::kManipScale: {
        if (!pressRaySaved) break;
        const nxBoundingBox box = handler->BoundingBoxLForInteraction();
        const nxVector e = box.max - box.min;
        // The step is measured in sizes of the bounding box, so large and small objects scale at a
        // like rate. A step of (1, 0, 0) on a box 4 units wide gives s = 0.25. The guarded
        // reciprocal covers a box that is flat along an axis.
        const double s = nxVector(t.x * nxGuardedReciprocal(e.x), t.y * nxGuardedReciprocal(e.y),
                                  t.z * nxGuardedReciprocal(e.z))
                             .Length();
        nxVector change(0, 0, 0);
        // The centre grab scales all three axes alike, with the sign taken from the largest
        // component of the step. For t = (0.2, -1, 0.3) that is y, which is negative, so every
        // axis gets +s; a positive one would give -s. On a tie the earlier axis counts.
        if (handler->IsScaleCentreGrabHighlighted()) {
          int largest = 0;
          for (int i = 1; i < 3; ++i)
            if (std::fabs(t[i]) > std::fabs(t[largest])) largest = i;
          const double signedS = t[largest] > 0.0 ? -s : s;
          change = nxVector(signedS, signedS, signedS);
        } else {
          // Each lit axis takes the whole length s, not just its own share of it, and only the
          // sign comes from its own component.
          const bool lit[3] = {handler->IsSXHighlighted(), handler->IsSYHighlighted(),
                               handler->IsSZHighlighted()};
          for (int i = 0; i < 3; ++i)
            if (lit[i]) change[i] = t[i] > 0.0 ? -s : s;
        }
        BeginObjectUndo(node);
        handler->MoveHandleScaleT(change, nxWhoUserIndirect);
        break;
      }
      default:
        break;
    }
  }
  // The position the drag moves: an edited population's instance, not the population's handle.
  point = handler->HandlePositionTForInteraction();
  PositionTexts(point, texts);
  Redraw();
  return true;
}

// Works in two passes: the first clears old highlighting and collects the nodes whose handles the
// ray meets, the second lights up the one chosen. True means the pick is finished; false hands the
// pointer to the surface pick.
bool apSeeViewGLWidget::HoverHandles(nxString texts[4], nxVector& point) {
  handleDragging = 0;
  // Hidden objects leave the pointer to the surface pick, population editing or not.
  if (objectDisplayMode == 1) {
    ForgetHoveredObject();
    return false;
  }
  std::set<nxBase*> hits;
  nxBase* selected = nullptr;
  nxView* view = viewObject->View();
  nxBase* viewed = GetViewedNode();
  for (nxBase* node = project; node; node = node->NextInTree()) {
    apPreviewHandler* handler = apNodePreviewHandler(node);
    if (!handler || node == viewed) continue;
    // Node previews offer only the cameras to hover.
    if (!IsProjectView() && !node->IsTrue("is_camera")) continue;
    const bool isSelected = handler->IsSelected();
    if (isSelected) selected = node;
    // Done before the preview-enabled test, so a node whose preview has been switched off does not
    // stay lit.
    handler->RemoveAllHighlighting();
    if (!view || !handler->IsPreviewEnabled()) continue;
    bool x = false, y = false, z = false, grab = false, hit = false;
    nxVector at;
    // An unselected node is tested by its move handle whatever its mode; the rotate and scale
    // handles count only once it is selected.
    if (!isSelected) {
      hit = handler->IntersectHandle(*view, pointerRay, x, y, z);
    } else {
      switch (handler->GetManipMode()) {
        case apPreviewHandler::kManipTranslate:
          hit = handler->IntersectHandle(*view, pointerRay, x, y, z);
          break;
        case apPreviewHandler::kManipRotate:
          hit = handler->IntersectRotationHandle(*view, pointerRay, x, y, z, grab, at);
          break;
        case apPreviewHandler::kManipScale:
          hit = handler->IntersectScaleHandle(*view, pointerRay, x, y, z);
          break;
        default:
          break;
      }
    }
    if (hit) hits.insert(node);
  }

  nxBase* chosen = nullptr;
  if (!editingPopulation) {
    if (hits.empty()) {
      ForgetHoveredObject();
      return false;
    }
    // A selected node wins over others under the pointer, so its handle stays within reach where
    // handles overlap. Otherwise the set's first entry is taken, which follows pointer order and
    // not distance.
    chosen = hits.count(selected) ? selected : *hits.begin();
  } else {
    // While a population is edited its own handle takes the pointer only if it is the selected
    // node and some handle was hit. In all other cases the instances are picked, and the surface
    // pick is skipped.
    nxBase* population = editedPopulation;
    if (!hits.empty() && population && population == selected) {
      chosen = population;
    } else {
      if (hits.empty()) ForgetHoveredObject();
      PickEditedPopulationInstance(pointerRay);
      return true;
    }
  }

  // The first pass kept only which nodes were hit, so the chosen one is intersected again to learn
  // which axes the ray met.
  apPreviewHandler* handler = apNodePreviewHandler(chosen);
  bool x = false, y = false, z = false, grab = false;
  nxVector at;
  switch (handler->GetManipMode()) {
    case apPreviewHandler::kManipTranslate:
      // This mode highlights the node first and then switches off the axes the ray missed; the
      // other two switch on the axes it met. The axis flags are narrowed down only for a selected
      // node, the only kind DragHandle is called for.
      handler->SetIsHighlighted(true);
      if (view && handler->IntersectHandle(*view, pointerRay, x, y, z) && handler->IsSelected()) {
        if (!x) handler->SetIsTXHighlighted(false);
        if (!y) handler->SetIsTYHighlighted(false);
        if (!z) handler->SetIsTZHighlighted(false);
      }
      break;
    case apPreviewHandler::kManipRotate:
      if (view && handler->IntersectRotationHandle(*view, pointerRay, x, y, z, grab, at)) {
        if (x) handler->SetIsRXHighlighted(true);
        if (y) handler->SetIsRYHighlighted(true);
        if (z) handler->SetIsRZHighlighted(true);
        if (grab) handler->SetIsRotGrabHighlighted(true);
        // The flag and the point belong together: they are the starting position for the first
        // step of a rotation drag.
        rotationGrab = true;
        grabPoint = at;
      }
      break;
    case apPreviewHandler::kManipScale:
      if (view && handler->IntersectScaleHandle(*view, pointerRay, x, y, z)) {
        if (x) handler->SetIsSXHighlighted(true);
        if (y) handler->SetIsSYHighlighted(true);
        if (z) handler->SetIsSZHighlighted(true);
      }
      break;
    default:
      break;
  }
  point = handler->HandlePositionT();
  PositionTexts(point, texts);
  const bool inside =
      pointerX >= 0 && pointerY >= 0 && pointerX <= GetWidth() && pointerY <= GetHeight();
  // The tooltip changes only when the pointer enters another node, not on every move. A selected
  // node shows none, and a pointer outside the canvas leaves hoveredObject as it was.
  if (chosen != hoveredObject && inside) {
    hoveredObject = chosen;
    if (handler->IsSelected())
      HideNodeTooltip();
    else
      ShowNodeTooltip(chosen, pointerX, pointerY);
  }
  Redraw();
  return true;
}

// Asks whether the node still lives without touching it, and only resets the pointer; tooltip and
// redraw are left to the callers.
void apSeeViewGLWidget::DropGoneHoveredObject() {
  if (hoveredObject && !nxBase::IsLiveNode(hoveredObject)) hoveredObject = nullptr;
}

// Returns early when nothing is hovered, so moving over empty space does not ask for a redraw each
// time.
void apSeeViewGLWidget::ForgetHoveredObject() {
  DropGoneHoveredObject();
  if (!hoveredObject) return;
  hoveredObject = nullptr;
  HideNodeTooltip();
  Redraw();
}

// Tests every visible shown micro and keeps the hit nearest to the view position. The hit then
// serves whichever mode is on, and its position and slope go to the read-out.
void apSeeViewGLWidget::SurfacePick(nxString texts[4], nxVector& point, double& slope) {
  const apSeeViewMicro* winner = nullptr;
  nxIntersection best;
  double bestDistance = 0.0;
  for (const apSeeViewMicro* micro : shownMicros) {
    if (!micro || !micro->visible) continue;
    nxIntersection hit;
    if (!nxIntersectRayTri(pointerRay, micro->positions, hit)) continue;
    // Squared distances sort in the same order as distances, so no root is needed.
    const double distance = (hit.pos - viewPosition).LengthSquared();
    // On equal distances the earlier micro keeps the pick.
    if (!winner || distance < bestDistance) {
      winner = micro;
      best = hit;
      bestDistance = distance;
    }
  }
  // On a miss lastPick keeps the last real hit, and a pending focus or look-at mode stays on for
  // the next click.
  if (!winner) {
    ClearPick(texts, point, slope);
    showPickTriangle = false;
    return;
  }
  lastPick = best;
  const nxVector& p = best.pos;

  PaintedShader* shader = PaintedShaderOfPane();
  if (focusPointMode || lookAtMode || shader) {
    // A copy and not a pointer, so the triangle can still be drawn after its micro has left
    // shownMicros.
    pickTriangle = *winner;
    showPickTriangle = true;
    // The mode ends with the first click that meets a surface. The message carries the address of
    // a local copy of the camera choice, which is valid only until this block ends.
    if (currentAction == kActionDefaultClick && focusPointMode) {
      focusPoint = p;
      focusPointMode = false;
      uint32_t announced = cameraChoice;
      SendAMessage(kPreviewCameraChangedMessage, &announced);
    } else if (currentAction == kActionDefaultClick && lookAtMode) {
      // The undo object is made while the camera still has its old direction and is added after
      // the turn, both between the start and end of the token.
      StartCameraUndoToken();
      std::shared_ptr<LV2ViewerNodeManipUndoObject> undo =
          MakeViewerNodeUndo(kCameraUndoLookAtPoint);
      LookAtPoint(p);
      lookAtMode = false;
      uint32_t announced = cameraChoice;
      SendAMessage(kPreviewCameraChangedMessage, &announced);
      AddUndoEntry(undo);
      EndCameraUndoToken();
    } else if (shader && (currentAction == LV2PaintManager::kBrushStrokeAction ||
                          currentAction == LV2PaintManager::kBrushStrokeAction2)) {
      // brushSize is a diameter: a size of 8 gives a radius of 4. A view-relative brush gets its
      // radius from the distance of the point instead.
      double radius =
          shader->viewRelativeBrush ? GetBrushWorldRadius(shader, p) : 0.5 * shader->brushSize;
      // The preview takes the stroke only when UpdateBrush returns 0.
      if (LV2PaintManager::Instance()->UpdateBrush(PointerPane(), p, radius) == 0)
        ApplyBrushToPreview(shader, p, radius);
    }
    Redraw();
  } else if (showPickTriangle) {
    showPickTriangle = false;
    Redraw();
  }

  // The signed normal: a face turned downwards reads 180.
  const nxVector& a = winner->positions[0];
  const nxVector& b = winner->positions[1];
  const nxVector& c = winner->positions[2];
  // The y of the unit normal is the sine of its elevation. A level face has 1 and reads 0 degrees,
  // 0.5 reads 90 - 30 = 60, and a wall has 0 and reads 90. The clamp keeps rounding from taking
  // asin out of its range.
  const double up = std::max(-1.0, std::min(1.0, nxTriNormal(a, b, c).y));
  // The half pi here is a hair short, which would read a level face as -0.00.
  slope = std::max(0.0, (kHalfPi - std::asin(up)) * kRadToDeg);
  // PositionTexts empties the fourth text, so the slope has to be written after it.
  PositionTexts(p, texts);
  nxString slopeText;
  slopeText.SetDouble(slope, "%.2f");
  texts[3] = nxString("slope: ") + slopeText + kDegreeSign;
  point = p;
}

// Null also when the pane's session belongs to some other kind of shader. Unlike
// StrokedPaintSession, this returns a shader that has no strokes yet, since the first stroke needs
// it.
PaintedShader* apSeeViewGLWidget::PaintedShaderOfPane() const {
  apSeeView* pane = PointerPane();
  if (!pane) return nullptr;
  return dynamic_cast<PaintedShader*>(LV2PaintManager::Instance()->FindPaintSession(pane));
}

// Does nothing unless the canvas looks through a camera node. The direction starts from the node's
// own position parameter, and its length is the distance to the point, not 1.
void apSeeViewGLWidget::LookAtPoint(nxVector point) {
  nxBase* node = GetViewedNode();
  if (!dynamic_cast<apCameraNode*>(node) || !viewObject) return;
  nxVector position = viewPosition;
  node->GetParam("position", position, nxWhoSystem);
  viewObject->SetForwardVector(point - position, nxWhoUserIndirect);
}

// The ten texts have fixed places: 0 to 3 the pick, 4 to 6 the view position, 7 the rotation, 8
// the height above the closest planet and 9 the distance. Without a view object the last six keep
// their initial texts.
void apSeeViewGLWidget::UpdateLocationReadout(int kind, const nxString* pickTexts,
                                              const nxVector* pickPoint) {
  nxString texts[10] = {"x:", "y:", "z:",     "slope:",    "",
                        "",   "",   "Vphb: ", "Vheight: ", "dist. from cam: "};
  if (pickTexts)
    for (int i = 0; i < 4; ++i) texts[i] = pickTexts[i];
  if (viewObject) {
    nxBase* node = GetViewedNode();
    nxVector position = viewPosition, rotation = viewRotation;
    if (node) {
      node->GetParam("position", position, nxWhoSystem);
      node->GetParam("rotation", rotation, nxWhoSystem);
    }
    // Measured from the viewed node's position parameter if there is such a node. A camera at (0,
    // 30, -40) and a pick at the origin give 50; without a pick the label stands alone.
    if (pickPoint && pickTexts && pickTexts[0].Length() > 0)
      texts[9] += Metric((position - *pickPoint).Length());
    texts[4] = Metric(viewPosition.x);
    texts[5] = Metric(viewPosition.y);
    texts[6] = Metric(viewPosition.z);
    double height = 0.0;
    texts[8] = project && project->HeightAboveClosestPlanet(height, viewPosition) ? Metric(height)
                                                                                  : nxString();
    texts[7] = nxString("Vphb: ") + Degrees(rotation.x) + ", " + Degrees(rotation.y) + ", " +
               Degrees(rotation.z);
  }
  SendLocationReadout(kind, texts);
}

// The record is wrapped in an inner message, which is itself the payload of a rebroadcast. Both
// live on this function's stack, so a receiver that wants the values later has to copy them.
void apSeeViewGLWidget::SendLocationReadout(int kind, const nxString texts[10]) {
  LocationReadout record;
  record.kind = kind;
  record.canvas = this;
  // Texts go to fields by place alone, so this order must match the one in UpdateLocationReadout.
  // That is why the velocity fields carry the view position and heightVelocity the height.
  std::string* fields[10] = {&record.x,
                             &record.y,
                             &record.z,
                             &record.slope,
                             &record.velocityX,
                             &record.velocityY,
                             &record.velocityZ,
                             &record.headingPitchBank,
                             &record.heightVelocity,
                             &record.distance};
  for (int i = 0; i < 10; ++i) *fields[i] = texts[i].Str();
  Orvane::OVMessage inner(kPreviewLocationChangedMessage,
                          static_cast<LV2PreviewLocationReadout*>(&record));
  SendAMessage(kRebroadcastMessage, &inner);
}

// Sets the flag on every node with a handler, so passing null deselects them all.
void apSeeViewGLWidget::SelectObjectExclusively(nxBase* node) {
  for (nxBase* it = project; it; it = it->NextInTree())
    if (apPreviewHandler* handler = apNodePreviewHandler(it)) handler->SetIsSelected(it == node);
  LV2SendMessageToCore(this, kPreviewRedrawMessage, nullptr);
}

// The answer comes back through the reference argument; the call's return value is not used.
nxBase* apSeeViewGLWidget::GetSelectedObject() const {
  if (!project) return nullptr;
  nxBase* current = nullptr;
  project->GetObjectsEligibleForSeeViewSelection(current, 0);
  return current;
}

// Takes the highlighting away along with the selection, so that no move axis stays lit on a node
// that is no longer selected.
void apSeeViewGLWidget::DeselectSelectedObject() {
  apPreviewHandler* handler = apNodePreviewHandler(GetSelectedObject());
  if (!handler) return;
  handler->SetIsSelected(false);
  handler->SetIsHighlighted(false);
  handler->SetIsTXHighlighted(false);
  handler->SetIsTYHighlighted(false);
  handler->SetIsTZHighlighted(false);
  Redraw();
}

// Goes further than ForgetHoveredObject, as it also deselects the node and clears its
// highlighting, but it leaves the tooltip alone.
void apSeeViewGLWidget::ClearHoveredObject() {
  DropGoneHoveredObject();
  if (!hoveredObject) return;
  if (apPreviewHandler* handler = apNodePreviewHandler(hoveredObject)) {
    handler->SetIsSelected(false);
    handler->SetIsHighlighted(false);
    handler->SetIsTXHighlighted(false);
    handler->SetIsTYHighlighted(false);
    handler->SetIsTZHighlighted(false);
  }
  hoveredObject = nullptr;
  Redraw();
}

void apSeeViewGLWidget::ShowNodeTooltip(nxBase* node, int x, int y) {
  if (!node || !LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips)
    return;
  Orvane::OVRect rect;
  // A 20 by 20 square centred on the pointer: at (100, 50) it runs from (90, 40) to (110, 60).
  Orvane::OVRectSetXYWidthHeight(rect, x - 10, y - 10, 20, 20);
  const std::string text = std::string("Name: ") + node->Name().Str() + "\n" +
                           "Type: " + node->RegisteredClassDisplayName().Str();
  ShowTooltip(rect, text);
}

void apSeeViewGLWidget::HideNodeTooltip() {
  if (!LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips) return;
  HideTooltip();
}

// In perspective the view's width at the point is taken as distance times the field of view in
// radians. At distance 10 with 45 degrees that is 7.85, so a viewRelativeSize of 0.1 gives a
// radius of 0.5 * 0.1 * 7.85 = 0.39.
double apSeeViewGLWidget::GetBrushWorldRadius(PaintedShader* shader, const nxVector& point) {
  if (!shader) return 0.0;
  double a = 0.0;
  if (projectionMode == 1 && viewObject)
    a = viewObject->OrthoWidth(1.0);
  else
    a = (point - viewPosition).Length() * fieldOfView * apViewObject::kDegToRad;
  return 0.5 * shader->viewRelativeSize * a;
}

// Blends the stroke into the corner colours already stored, which spares a new pass. Micros
// appended later do not get it from here, so the stroke must be in the shader as well. The caller
// asks for the redraw.
void apSeeViewGLWidget::ApplyBrushToPreview(PaintedShader* shader, const nxVector& point,
                                            double radius) {
  if (!shader) return;
  auto blend = [&](apSeeViewMicro& micro) {
    for (int k = 0; k < 3; ++k)
      shader->BlendBrushIntoColour(micro.vertexPaint[k], micro.positions[k], point, radius);
  };
  for (apSeeViewMicro* micro : shownMicros)
    if (micro && micro->visible) blend(*micro);
  // The workers may be appending to the building buffer, and a shade wave deciding which of its
  // micros are visible: all of them take the stroke, under the lock the workers append under.
  const std::unique_lock<std::recursive_mutex> lock = LockBuildingMicros();
  for (apSeeViewMicro* micro : buildingMicros)
    if (micro) blend(*micro);
}

// An empty paint tree counts as no session, which spares the callers a paint lookup for each
// corner when there is nothing to find.
PaintedShader* apSeeViewGLWidget::StrokedPaintSession() {
  LV2PaintManager* painting = LV2PaintManager::Instance();
  apSeeView* pane = GetPane();
  if (!painting || !pane || !painting->IsPaintingIn(pane)) return nullptr;
  auto* shader = dynamic_cast<PaintedShader*>(painting->FindPaintSession(pane));
  return shader && !shader->Tree().IsEmpty() ? shader : nullptr;
}

// Overwrites the stored colours with the shader's full paint at each corner, whereas
// ApplyBrushToPreview blends a single stroke into them.
void apSeeViewGLWidget::ReadCornerPaint(apSeeViewMicro& micro, PaintedShader& shader,
                                        uint32_t slot) {
  for (int v = 0; v < 3; ++v) {
    const nxF4Col paint = shader.GetPaintAt(micro.positions[v], slot);
    micro.vertexPaint[v][0] = paint.r;
    micro.vertexPaint[v][1] = paint.g;
    micro.vertexPaint[v][2] = paint.b;
    micro.vertexPaint[v][3] = paint.a;
  }
}

// Rereads the paint for all shown micros, hidden ones included. With no strokes in the session the
// stored colours and microsCarryPaint stay as they are, and only the redraw happens.
void apSeeViewGLWidget::RefreshPaintPreview() {
  if (PaintedShader* shader = StrokedPaintSession()) {
    microsCarryPaint = 1;
    const uint32_t slot = PaintedShader::MainThreadSlot();
    for (apSeeViewMicro* micro : shownMicros)
      if (micro) ReadCornerPaint(*micro, *shader, slot);
  }
  Redraw();
}
