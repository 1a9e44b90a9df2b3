// The preview canvas's frame: micros or the ray-traced image, the nodes' GL previews, the
// overlays, and the GL resources of its context kept in step with the preview renderers.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/app/ogl_overlay_drawing.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_renderers.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/node_param_reads.h"
#include "lvlib/view3d/node_preview_drawing.h"
#include "lvlib/view3d/ogl_navigation_panel.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/render.h"
#include "nxlib/render/view.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Draws one frame of the preview canvas, from the projection through to the buffer swap. Redraw is
// the entry point: it turns away frames that can't be drawn, serves the context's deletion and
// initialisation queues, loads the projection and the view, draws the micros or the ray-traced
// image, then hands over to DrawScene for the nodes and overlays. The static functions keep the
// arithmetic apart from GL, so their results can be checked without a context. GL state carries
// over from step to step, so an overlay that changes the viewport or the matrices puts them back
// before it returns.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// The brush outline's step: 90 points, 4 degrees apart.
constexpr double kBrushStep = 0.06981318;
// Step and count belong together: 90 steps of 0.06981318 make 6.28319, one full turn. The count
// must also stay even, because the dashes are drawn as GL lines, which take the points in pairs:
// 45 dashes with 45 gaps.
constexpr int kBrushPoints = 90;
// The far plane sits this many near planes away.
constexpr double kFarOverNear = 1e9;

// Scene points go to GL with z negated, and Redraw's view translation adds viewPosition.z to
// match. With the view at (1, 2, 3), the point (1, 2, 3) is sent as (1, 2, -3) and the translation
// by (-1, -2, 3) brings it to the origin. A scene vertex sent without the flip would land mirrored
// in depth.
void Vertex(const Orvane::OVOpenGLCalls& gl, const nxVector& p) { gl.vertex3d(p.x, p.y, -p.z); }

// An orthographic projection of the whole canvas and an identity model-view, both kept.
void PushCanvasOrtho(const Orvane::OVOpenGLCalls& gl, double left, double right, double bottom,
                     double top, double nearZ, double farZ) {
  // OpenGL promises a projection stack only two deep, so these pushes must not be nested: each
  // needs its PopCanvasOrtho before the next one.
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.pushMatrix();
  gl.loadIdentity();
  gl.ortho(left, right, bottom, top, nearZ, farZ);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.pushMatrix();
  gl.loadIdentity();
}

// Identity projection and model-view, both kept.
void PushIdentity(const Orvane::OVOpenGLCalls& gl) {
  // With both matrices at identity, vertex and raster positions are clip coordinates, so (-1, -1)
  // is the viewport's lower left corner whatever the camera does.
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.pushMatrix();
  gl.loadIdentity();
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.pushMatrix();
  gl.loadIdentity();
}

// Takes one matrix off each stack, whichever of the two push functions put it there. Model-view is
// left selected, the mode Redraw was in before the push.
void PopCanvasOrtho(const Orvane::OVOpenGLCalls& gl) {
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.popMatrix();
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.popMatrix();
}

using apview3d::ReadDouble;

}  // namespace

// --- What the drawing computes

apSeeViewGLWidget::Projection apSeeViewGLWidget::ComputeProjection(int areaWidth, int areaHeight,
                                                                   double focalFactor,
                                                                   int projectionMode,
                                                                   double nearClip) {
  Projection p;
  // The vertical counterpart of focalFactor, scaled by the area's shape so that pixels stay
  // square. An area of 400 x 200 at factor 0.5 gives v = 1, so with a near clip of 2 the right
  // edge is 0.5 / 0.5 * 2 = 2 and the top 0.5 / 1 * 2 = 1. A height of 0 counts as 1; focalFactor
  // itself must not be 0.
  const double v = areaWidth * focalFactor / std::max(areaHeight, 1);
  p.nearZ = nearClip;
  p.farZ = kFarOverNear * nearClip;
  p.orthographic = projectionMode == 1;
  // A perspective frustum is measured on its near plane, so the extents grow with nearClip and the
  // field of view stays the same. An orthographic box takes its size from the focal factor alone:
  // 0.01 makes it 100 units wide for any nearClip.
  const double scale = p.orthographic ? 1.0 : nearClip;
  p.left = -0.5 / focalFactor * scale;
  p.right = 0.5 / focalFactor * scale;
  p.bottom = -0.5 / v * scale;
  p.top = 0.5 / v * scale;
  return p;
}

void apSeeViewGLWidget::FrustumMatrix(const Projection& p, double m[16]) {
  // The matrix is column-major, as multMatrixd takes it. The -1 in m[11] puts -z into w, which
  // brings about the perspective divide, and m[8] and m[9] come out as 0 for the symmetrical
  // extents of ComputeProjection. The near distance must be above 0 and opposite edges must
  // differ.
  std::fill(m, m + 16, 0.0);
  m[0] = 2.0 * p.nearZ / (p.right - p.left);
  m[5] = 2.0 * p.nearZ / (p.top - p.bottom);
  m[8] = (p.right + p.left) / (p.right - p.left);
  m[9] = (p.top + p.bottom) / (p.top - p.bottom);
  m[10] = -(p.farZ + p.nearZ) / (p.farZ - p.nearZ);
  m[11] = -1.0;
  m[14] = -2.0 * p.farZ * p.nearZ / (p.farZ - p.nearZ);
}

std::array<float, 4> apSeeViewGLWidget::ClearColour(int mode) {
  switch (mode) {
    case kModeObject:
      return {0.77f, 0.85f, 1.0f, 0.0f};
    case kModeProject:
      return {0.37f, 0.37f, 0.37f, 0.0f};
    default:
      return {0.325f, 0.325f, 0.325f, 0.0f};
  }
}

void apSeeViewGLWidget::PaintBrushOutline(const nxVector& centre, const nxVector& right,
                                          const nxVector& up, double r, double falloff,
                                          std::vector<nxVector>& dashes,
                                          std::vector<nxVector>& inner) {
  // A falloff outside 0 to 1 counts as the nearer end: 1.5 gives the dashes alone, -1 the inner
  // ring alone. Without the clamp the inner radius could turn negative or exceed r.
  const double f = std::clamp(falloff, 0.0, 1.0);
  dashes.clear();
  inner.clear();
  auto circle = [&](double radius, std::vector<nxVector>& out) {
    for (int k = 0; k < kBrushPoints; ++k) {
      const double a = k * kBrushStep;
      // The ring is a true circle only while right and up are unit vectors at right angles to each
      // other.
      out.push_back(centre + right * (radius * std::cos(a)) + up * (radius * std::sin(a)));
    }
  };
  // With r = 4, a falloff of 0.5 puts the dashes at radius 4 and the inner ring at 2. At 0 both
  // rings would coincide, so the inner one stands alone at the full radius; at 1 the inner ring
  // would shrink to a point and is left out.
  if (f > 0.0) circle(r, dashes);
  if (f < 1.0) circle(r * (1.0 - f), inner);
}

nxFCol apSeeViewGLWidget::PaintedVertexColour(const nxFCol& filtered, const float paint[4]) {
  auto channel = [&](float c, float p) {
    // The base colour is halved even where there is no paint, so 0.8 is shown as 0.4 on an
    // unpainted vertex. The mix is made on squared values and the root taken at the end: full
    // cover with a paint value of 0.25 gives sqrt(0 + 0.25) = 0.5.
    const float half = 0.5f * c;
    // Paint is added as it comes, not multiplied by its own cover paint[3]. The lower bound of 0
    // keeps the root from returning NaN when a negative paint value outweighs the base.
    return std::sqrt(std::max(0.0f, half * half * (1.0f - paint[3]) + p));
  };
  return {channel(filtered.r, paint[0]), channel(filtered.g, paint[1]),
          channel(filtered.b, paint[2])};
}

float apSeeViewGLWidget::MicroExposure() {
  if (!IsProjectView()) {
    // Asking for the exposure also changes state here: outside the project view the flag is
    // switched off and stays off for later calls.
    useViewExposure = 0;
    return 1.0f;
  }
  if (!useViewExposure || !viewObject) return 1.0f;
  nxBase* owner = viewObject->Owner();
  // The viewed object's own exposure comes first. A spotlight without one borrows that of the
  // project's active camera, and other objects leave the micros unscaled at 1.
  if (viewObject->DoYouSupportExposure())
    return static_cast<float>(ReadDouble(owner, "light_exposure", 1.0));
  if (owner && owner->RegisteredClassName() == "spotlight" && project)
    return static_cast<float>(ReadDouble(project->PActiveCameraNode(), "light_exposure", 1.0));
  return 1.0f;
}

void apSeeViewGLWidget::DofHelperCorners(double horizontalFov, double aspect, double distance,
                                         nxVector corners[4]) {
  // An aspect at or near zero is replaced by a tiny one of the same sign, so the division below
  // stays finite.
  if (std::fabs(aspect) <= 1e-12) aspect = aspect < 0 ? -1e-12 : 1e-12;
  // Half the view's width at that distance, plus a tenth so that the plane reaches past the
  // picture's edges. For 90 degrees, aspect 2 and distance 10, d = 1 * 10 * 1.1 = 11 and e = 5.5.
  const double d = std::tan(0.5 * horizontalFov * kDegrees) * distance * 1.1;
  const double e = d / aspect;
  corners[0] = nxVector(-d, -e, distance);
  corners[1] = nxVector(d, -e, distance);
  corners[2] = nxVector(d, e, distance);
  corners[3] = nxVector(-d, e, distance);
}

std::array<std::array<float, 4>, 4> apSeeViewGLWidget::ThirdsGridLines(int canvasHeight, int x,
                                                                       int y, int w, int h) {
  // The area's y counts up from the canvas's bottom, while the grid is drawn with y counting down.
  // A 337-high area at y = 231 in an 800-high canvas starts 800 - (231 + 337) = 232 pixels from
  // the top.
  const float top = static_cast<float>(canvasHeight - (y + h));
  const float left = static_cast<float>(x);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  std::array<std::array<float, 4>, 4> lines{};
  for (int i = 0; i < 2; ++i) {
    const float across = top + fh * (i + 1) / 3.0f;
    const float down = left + fw * (i + 1) / 3.0f;
    lines[i] = {left, across, left + fw, across};
    lines[2 + i] = {down, top, down, top + fh};
  }
  return lines;
}

void apSeeViewGLWidget::UnderGroundIconPlace(int canvasHeight, bool sliderShown, int widgetKind,
                                             int& left, int& top) {
  // The icon gives way to the exposure slider on its left and to the orientation widget above it.
  // Here top counts up from the canvas's bottom edge: a 500-high canvas with the slider and widget
  // kind 2 gives left = 30 + 16 = 46 and top = 500 - 68 = 432.
  left = sliderShown ? 30 : 10;
  top = canvasHeight - 10;
  if (widgetKind == 1) {
    left += 8;
    top = canvasHeight - 52;
  } else if (widgetKind == 2) {
    left += 16;
    top = canvasHeight - 68;
  }
}

std::string apSeeViewGLWidget::FrameTimeText(int milliseconds) {
  return std::to_string(milliseconds) + " ms";
}

apPreviewSceneLight apSeeViewGLWidget::GetSceneLight() const {
  return apPreviewSceneLight::FromTree(project);
}

double apSeeViewGLWidget::NowMilliseconds() const {
  using Clock = std::chrono::steady_clock;
  // The steady clock isn't moved by changes to the system time, so a frame can't get a negative
  // duration. Its zero point is arbitrary, so only differences between two readings mean anything.
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// --- GL resources of the context

void apSeeViewGLWidget::DeleteQueuedGLObjects() {
  // With nothing queued the context needn't be made current at all.
  if (glDeletion.DisplayLists().empty() && glDeletion.Textures().empty()) return;
  // The queue is told whether the context is current. GL names can be deleted only in a current
  // context, so without one they wait for a later frame.
  glDeletion.DeleteQueued(MakeCurrent());
}

void apSeeViewGLWidget::InitPendingRenderers() {
  const auto context = static_cast<unsigned int>(contextId);
  // A new context needs the renderers of the whole window, which covers the single paths too. If
  // there is no window yet, contextNew stays set and a later frame tries again.
  if (contextNew) {
    LV2Core* core = LV2Core::Instance();
    apApplicationWindow* window = mainWindow ? mainWindow
                                  : core     ? core->GetApplicationWindow()
                                             : nullptr;
    if (window) {
      window->InitGLRenderersForNewContext(context, nullptr);
      contextNew = 0;
    }
  } else {
    // A path that no longer resolves is skipped.
    for (const nxString& path : pendingRendererInits)
      if (apPreviewHandler* handler = apNodePreviewHandler(apFindNodeByPath(path)))
        handler->InitGLRenderersForNewContext(context);
  }
  // Emptied in both branches, so a node is initialised once for a change and not again at each
  // following frame.
  pendingRendererInits.clear();
}

// --- The frame

void apSeeViewGLWidget::Redraw() {
  // Counts every request, including those refused below, whereas frameCount counts the frames that
  // were drawn to the end.
  ++redraws;
  if (apRenderPreparationCount.load() > 0 || previewMode == kModeNone) return;
  frameStart = NowMilliseconds();
  // The timer is stopped before the remaining checks, so even a frame that can't be drawn cancels
  // it.
  if (apSeeView* pane = GetPane()) pane->StopRedrawTimer();
  if (!isSetUp || areaWidth < 1 || areaHeight < 1 || !MakeCurrent()) return;
  // Needs the context made current by the check above. Both queues are served before the test for
  // a render node, so they empty even while there is no scene to show.
  DeleteQueuedGLObjects();
  InitPendingRenderers();
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(areaX, areaY, areaWidth, areaHeight);
  nxBase* renderNode = project ? project->PActiveRenderNode() : nullptr;
  if (!renderNode || !viewObject) {
    // The canvas is still cleared and swapped, so it doesn't keep showing an old scene. No frame
    // is counted and no frame time stored.
    gl.clear(Orvane::kOVGLColorBufferBit);
    SwapBuffers();
    return;
  }

  SetupViewFromViewObject(viewObject, static_cast<double>(areaWidth) / areaHeight);
  const Projection p =
      ComputeProjection(areaWidth, areaHeight, focalFactor, projectionMode, nearClip);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  if (p.orthographic) {
    gl.ortho(p.left, p.right, p.bottom, p.top, p.nearZ, p.farZ);
  } else {
    double m[16];
    FrustumMatrix(p, m);
    gl.multMatrixd(m);
  }
  const std::array<float, 4> clear = ClearColour(previewMode);
  gl.clearColor(clear[0], clear[1], clear[2], clear[3]);
  gl.clear(Orvane::kOVGLColorBufferBit | Orvane::kOVGLDepthBufferBit);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  // GL applies the last of these calls to a vertex first: the scene is moved to the view position,
  // then turned about y, x and z. Another order would turn it about the wrong axes.
  gl.rotated(viewRotation.z, 0, 0, 1);
  gl.rotated(-viewRotation.x, 1, 0, 0);
  gl.rotated(viewRotation.y, 0, 1, 0);
  gl.translated(-viewPosition.x, -viewPosition.y, viewPosition.z);

  // DrawScene switches this off again at its end, so a new early return between the two would
  // leave it on.
  if (previewMode == kModeObject) apPreviewDisplayOptions::SetRenderingObjectPreview(1);
  if (!rayTraceMode) {
    ClearMicroPaintIfEmpty();
    DrawMicros();
  }
  // The pick triangle and the brush are drawn over the micros, whatever their depth.
  gl.disable(Orvane::kOVGLDepthTest);
  if (showPickTriangle) {
    gl.color4f(1.0f, 1.0f, 0.0f, 0.5f);
    gl.begin(Orvane::kOVGLLineLoop);
    for (const nxVector& p : pickTriangle.positions) Vertex(gl, p);
    gl.end();
  }
  // The brush sits where the last pick landed.
  DrawPaintBrush(lastPick.pos);

  nxView drawingView;
  // A view object without a view of its own leaves drawingView as constructed.
  if (nxView* own = viewObject->View()) drawingView.Init(*own, areaWidth, areaHeight);
  if (rayTraceMode) {
    PushIdentity(gl);
    RayTraceStep();
    PopCanvasOrtho(gl);
  }
  DrawScene(drawingView);
  gl.disable(Orvane::kOVGLBlend);
  // Puts depth testing back for the next frame, whose micros are drawn before anything in Redraw
  // enables it.
  gl.enable(Orvane::kOVGLDepthTest);
  SwapBuffers();
  ++frameCount;
}

void apSeeViewGLWidget::DrawScene(const nxView& drawingView) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.color4f(1.0f, 1.0f, 1.0f, 0.5f);
  const apPreviewSceneLight light = GetSceneLight();
  const std::array<float, 4> position = light.Position();
  const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float ambient[4] = {1.0f, 1.0f, 1.0f, 0.2f};
  // The call table has no light entries; the context is current here.
  glLightfv(GL_LIGHT0, GL_POSITION, position.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  gl.shadeModel(Orvane::kOVGLSmooth);
  apGLStateFlags lighting;
  lighting.Set(0);
  DrawNodes(drawingView, lighting);

  if (apSeeView* pane = GetPane())
    if (LV2MeasureManager* measure = LV2MeasureManager::Instance()) measure->Draw(pane);
  gl.disable(Orvane::kOVGLDepthTest);
  if (previewMode != kModeObject) DrawSelection(drawingView);
  cropRegionManip.Draw(project ? project->PActiveRenderNode() : nullptr,
                       LV2PreferencesManager::Instance());
  if (previewMode == kModeProject && showThirdsGrid) DrawThirdsGrid();
  if (orientationWidget && compassShown) {
    gl.clear(Orvane::kOVGLDepthBufferBit);
    orientationWidget->Draw(viewObject);
  }
  if (navigationPanel) navigationPanel->Draw();
  if (exposureSlider && ViewSupportsExposure()) exposureSlider->Draw();
  DrawUnderGroundIcon();
  // Stored before frameCount goes up, so the first frame has index 0. The buffer swap and the
  // frame-time text fall outside the measured time.
  frameTimes.Store(frameCount, static_cast<int>(NowMilliseconds() - frameStart));
  DrawFrameTime();
  if (previewMode == kModeObject) apPreviewDisplayOptions::SetRenderingObjectPreview(0);
}

void apSeeViewGLWidget::DrawNodes(const nxView& view, const apGLStateFlags& lighting) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  const auto context = static_cast<unsigned int>(contextId);
  if (previewMode == kModeObject) {
    // An item from the scene maker takes the place of the previewed one. Nothing else is drawn in
    // object mode: no project nodes, hover or focus plane.
    apDrawNodePreview(sceneMakerItem ? sceneMakerItem : previewedItem, objectDisplayMode, view,
                      context, lighting);
    return;
  }
  const bool full = IsProjectView();
  const bool camerasOnly = rayTraceMode != 0;
  // The hovered object is left out of the project's drawing and drawn over it in yellow.
  nxBase* hovered = GetHoveredObject();
  const LV2OGLColour yellow{1.0f, 1.0f, 0.0f, 1.0f};
  gl.enable(Orvane::kOVGLDepthTest);
  // The first two flags choose shapes and boxes, the last two symbols and handles. The first pair
  // is depth-tested against the micros; the second pair follows further down with the test off, so
  // symbols and handles show through.
  apDrawProjectNodePreviews(true, true, false, false, project, hovered, objectDisplayMode, full,
                            camerasOnly, view, context, lighting);
  if (hovered) {
    // Shapes, then the box, each with the colour set afresh.
    apDrawNodePreviewInColour(true, false, false, false, hovered, yellow, objectDisplayMode, full,
                              view, context, lighting);
    apDrawNodePreviewInColour(false, true, false, false, hovered, yellow, objectDisplayMode, full,
                              view, context, lighting);
  }
  DrawDofHelper();
  gl.disable(Orvane::kOVGLDepthTest);
  apDrawProjectNodePreviews(false, false, true, true, project, hovered, objectDisplayMode, full,
                            camerasOnly, view, context, lighting);
  if (hovered)
    apDrawNodePreviewInColour(false, false, true, true, hovered, yellow, objectDisplayMode, full,
                              view, context, lighting);
  if (previewedItem)
    apDrawNodePreviewForDisplayMode(previewedItem, objectDisplayMode, view, context);
}

void apSeeViewGLWidget::DrawSelection(const nxView& view) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  nxBase* selected = GetSelectedObject();
  if (selected) {
    // The handle must not be hidden by depths left from the scene, even if its handler tests
    // depth.
    gl.clear(Orvane::kOVGLDepthBufferBit);
    if (apPreviewHandler* handler = apNodePreviewHandler(selected)) handler->DrawHandle(view);
  }
  apSeeViewTRSPanel& panel = GetTransformPanel();
  // Asked with a null selection too, so the panel itself decides whether it has something to show.
  if (panel.ShowForSelection(selected, objectDisplayMode, IsProjectView()))
    panel.Draw(view, GetRenderAreaRect());
}

void apSeeViewGLWidget::DrawMicros() {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  const float e = MicroExposure();
  LV2PaintManager* paint = LV2PaintManager::Instance();
  apSeeView* pane = GetPane();
  // During a paint session the colour is set per vertex, since each corner carries its own paint;
  // otherwise once per triangle is enough.
  const bool painting = paint && pane && paint->IsPaintingIn(pane);
  gl.begin(Orvane::kOVGLTriangles);
  for (const apSeeViewMicro* micro : shownMicros) {
    if (!micro || !micro->visible) continue;
    // Exposure comes before the display filter, so the filter sees the brightened colour. For a
    // filter that isn't linear the reverse order would give another picture.
    nxFCol c = micro->shownColour * e;
    if (displayFilter) c = (*displayFilter)(c);
    if (!painting) gl.color3f(c.r, c.g, c.b);
    for (int i = 0; i < 3; ++i) {
      if (painting) {
        const nxFCol v = PaintedVertexColour(c, micro->vertexPaint[i]);
        gl.color3f(v.r, v.g, v.b);
      }
      Vertex(gl, micro->positions[i]);
    }
  }
  gl.end();
}

void apSeeViewGLWidget::DrawPaintBrush(const nxVector& cursor) {
  LV2PaintManager* paint = LV2PaintManager::Instance();
  apSeeView* pane = GetPane();
  if (!paint || !pane || !paint->IsPaintingIn(pane) || !viewObject) return;
  auto* shader = dynamic_cast<PaintedShader*>(paint->FindPaintSession(pane));
  if (!shader) return;
  const double radius =
      shader->viewRelativeBrush ? GetBrushWorldRadius(shader, cursor) : 0.5 * shader->brushSize;
  std::vector<nxVector> dashes, inner;
  PaintBrushOutline(cursor, viewObject->RightVector(), viewObject->UpVector(), radius,
                    shader->falloff, dashes, inner);
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.color3f(1.0f, 0.5f, 0.0f);
  if (!dashes.empty()) {
    gl.begin(Orvane::kOVGLLines);
    for (const nxVector& v : dashes) Vertex(gl, v);
    gl.end();
  }
  if (!inner.empty()) {
    gl.begin(Orvane::kOVGLLineLoop);
    for (const nxVector& v : inner) Vertex(gl, v);
    gl.end();
  }
}

void apSeeViewGLWidget::DrawDofHelper() {
  if (previewMode != kModeProject || !depthOfFieldHelper) return;
  auto* camera = dynamic_cast<apCameraNode*>(GetViewedNode());
  // Each cast passes a null on, so a viewed node that isn't a camera ends at the check on own, and
  // camera is known to be set after it.
  auto* view = dynamic_cast<apViewObject*>(camera);
  nxView* own = view ? view->View() : nullptr;
  if (!own) return;
  // The value -1 stands for no distance, both when the parameter can't be read and when it holds
  // -1 itself.
  double distance = -1.0;
  if (!camera->GetParam("subject_distance", distance, nxWhoSystem) || distance == -1.0) return;
  // The plane follows the render image's shape, 640 x 320 giving 2, and falls back on the canvas
  // area while no image height is known.
  const double aspect = renderImageHeight > 0
                            ? static_cast<double>(renderImageWidth) / renderImageHeight
                            : static_cast<double>(areaWidth) / std::max(areaHeight, 1);
  nxVector corners[4];
  DofHelperCorners(view->HorizontalFov(aspect), aspect, distance, corners);
  Orvane::OVColour colour{255, 128, 0, 255};
  LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  Orvane::OVColour found;
  if (prefs && prefs->GetPreferences().GetInterfaceColour(kDofHelperColourName, found))
    colour = found;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  // A preference colour replaces red, green and blue, but its alpha isn't used: the plane stays a
  // quarter opaque.
  gl.color4f(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 0.25f);
  gl.begin(Orvane::kOVGLQuads);
  // The corners lie in the camera's own space and the model-view matrix expects scene positions,
  // so they are converted first.
  for (const nxVector& c : corners) Vertex(gl, own->WorldSpaceFromViewSpace(c));
  gl.end();
  gl.disable(Orvane::kOVGLBlend);
}

void apSeeViewGLWidget::DrawThirdsGrid() {
  const int w = GetWidth(), h = GetHeight();
  if (w < 1 || h < 1 || !MakeCurrent()) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(0, 0, w, h);
  PushCanvasOrtho(gl, 0, w, h, 0, -100, 100);
  gl.color4f(1.0f, 0.0f, 0.0f, 0.5f);
  // The lines lie within the box only while nearClip is between -100 and 100, the depth range
  // given to the projection above.
  const float depth = static_cast<float>(-nearClip);
  gl.begin(Orvane::kOVGLLines);
  for (const auto& line : ThirdsGridLines(h, areaX, areaY, areaWidth, areaHeight)) {
    gl.vertex3f(line[0], line[1], depth);
    gl.vertex3f(line[2], line[3], depth);
  }
  gl.end();
  PopCanvasOrtho(gl);
  // Like the other overlays on the whole canvas, this one puts back the render area's viewport,
  // which the drawing after it counts on.
  gl.viewport(areaX, areaY, areaWidth, areaHeight);
}

void apSeeViewGLWidget::DrawUnderGroundIcon() {
  if (previewMode != kModeProject || !underGroundIcon || !viewObject || !project) return;
  double height = 0.0;
  project->HeightAboveClosestPlanet(height, viewPosition);
  // Drawn only for a view position below the surface; exactly at height 0 there is no icon.
  if (height >= 0.0) return;
  const int w = GetWidth(), h = GetHeight();
  int left = 0, top = 0;
  UnderGroundIconPlace(h, IsExposureSliderShown(), OrientationWidgetKind(), left, top);
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(0, 0, w, h);
  PushCanvasOrtho(gl, 0, w, 0, h, -1, 1);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  gl.enable(Orvane::kOVGLTexture2D);
  gl.bindTexture(Orvane::kOVGLTexture2D, underGroundIcon->GetTextureName());
  gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
  const float x0 = static_cast<float>(left), x1 = x0 + 16.0f;
  // This projection counts y upwards, so the 16-pixel square hangs down from top. Texture row 0
  // goes to the upper edge, which is why t is 1 at y0 and 0 at y1.
  const float y1 = static_cast<float>(top), y0 = y1 - 16.0f;
  gl.begin(Orvane::kOVGLQuads);
  gl.texCoord2f(0, 1);
  gl.vertex3f(x0, y0, 0);
  gl.texCoord2f(1, 1);
  gl.vertex3f(x1, y0, 0);
  gl.texCoord2f(1, 0);
  gl.vertex3f(x1, y1, 0);
  gl.texCoord2f(0, 0);
  gl.vertex3f(x0, y1, 0);
  gl.end();
  gl.disable(Orvane::kOVGLTexture2D);
  PopCanvasOrtho(gl);
  gl.viewport(areaX, areaY, areaWidth, areaHeight);
}

void apSeeViewGLWidget::DrawFrameTime() {
  // Updated even while the text is hidden, so the average is current when the display is switched
  // on.
  frameTimes.Update(frameCount);
  if (!showFrameTime) return;
  const int w = GetWidth(), h = GetHeight();
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(0, 0, w, h);
  PushCanvasOrtho(gl, 0, w, 0, h, -1, 1);
  gl.color3f(1.0f, 0.5f, 0.0f);
  // The small bitmap face is the 10-point one.
  if (!frameTimeFont) frameTimeFont = std::make_unique<FTGLBitmapFonts>();
  frameTimeFont->DrawText(frameTimeFont->fonts[0], FrameTimeText(frameTimes.Average()).c_str(),
                          static_cast<float>(w - 50), 10.0f, 1.0f);
  PopCanvasOrtho(gl);
  gl.viewport(areaX, areaY, areaWidth, areaHeight);
}
