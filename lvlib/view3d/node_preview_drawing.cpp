// Node drawing of the preview canvas through the nodes' preview handlers.
#include "lvlib/view3d/node_preview_drawing.h"

#include <cmath>

#include "lvlib/preview/gl_renderers.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Display colours are kept linear; GL gets them gamma-encoded.
constexpr float kInverseGamma = 0.45454544f;

void SetColour(const LV2OGLColour& c) { Orvane::OVGetOpenGLCalls().color4f(c.r, c.g, c.b, c.a); }

// The diffuse alpha is fixed at 1, so a translucent colour passed to SetColour still lights as an
// opaque material. The material is what counts once lighting is on; the plain colour set by
// SetColour serves the unlit drawings.
void SetDiffuse(const LV2OGLColour& c) {
  const float diffuse[4] = {c.r, c.g, c.b, 1.0f};
  Orvane::OVGetOpenGLCalls().materialfv(Orvane::kOVGLFrontAndBack, Orvane::kOVGLDiffuse, diffuse);
}

// Normalisation and lighting on, the colour as diffuse material, the three meshes, all off.
void DrawShapes(apPreviewHandler& h, const LV2OGLColour& colour, const nxView& view,
                unsigned int context, const apGLStateFlags& lighting) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLNormalize);
  apGLEnablePreviewLighting(lighting);
  SetDiffuse(colour);
  h.DrawWireframe(view, context);
  h.DrawSmoothShaded(view, context);
  h.DrawTextured(view, context);
  apGLDisablePreviewLighting(lighting);
  gl.disable(Orvane::kOVGLNormalize);
}

// Read from the node on each call, so a node counts as a camera by what it declares under this
// name and not by its C++ type.
bool IsCamera(nxBase* node) { return node->IsTrue(nxString("is_camera")); }

}  // namespace

// The cast gives null both for a node without a handler and for a handler of another class, so
// callers need one null test for a null node and both of these.
apPreviewHandler* apNodePreviewHandler(nxBase* node) {
  return node ? dynamic_cast<apPreviewHandler*>(node->PreviewHandler()) : nullptr;
}

LV2OGLColour apNodePreviewColour(apPreviewHandler& handler, int displayMode) {
  nxManRgb c = handler.GetPreviewColour();
  // The handler counts its modes from 0 while the canvas counts from 1, hence the subtraction:
  // kObjectsSmoothShaded, 4, is asked as 3. White stays white through the power below, as 1 raised
  // to any exponent is 1.
  if (!handler.ShouldUsePreviewColourForRender(displayMode - 1)) c = nxManRgb(1.0f, 1.0f, 1.0f);
  LV2OGLColour out;
  out.r = std::pow(c.r, kInverseGamma);
  out.g = std::pow(c.g, kInverseGamma);
  out.b = std::pow(c.b, kInverseGamma);
  out.a = 1.0f;
  return out;
}

// The symbol comes first in both modes. Modes other than the box and the wireframe draw nothing
// here, and no colour is set, so GL's current colour applies.
void apDrawNodePreviewForDisplayMode(nxBase* node, int displayMode, const nxView& view,
                                     unsigned int context) {
  apPreviewHandler* h = apNodePreviewHandler(node);
  if (!h) return;
  if (displayMode == kObjectsBoundingBox) {
    h->Draw(view);
    h->DrawBoundingBox(view, context);
  } else if (displayMode == kObjectsWireframe) {
    h->Draw(view);
    // The box stands in when the handler answers that it drew no wireframe, so the node still
    // shows its extent.
    if (!h->DrawWireframe(view, context)) h->DrawBoundingBox(view, context);
  }
}

// Here displayMode only picks the colour; it does not choose which drawings are made. Symbol and
// box come before the depth test is switched on, the meshes run inside it, and the base handle
// follows once depth test, lighting and normalisation are off again.
void apDrawNodePreview(nxBase* node, int displayMode, const nxView& view, unsigned int context,
                       const apGLStateFlags& lighting) {
  apPreviewHandler* h = apNodePreviewHandler(node);
  if (!h) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  const LV2OGLColour colour = apNodePreviewColour(*h, displayMode);
  SetColour(colour);
  h->Draw(view);
  h->DrawBoundingBox(view, context);
  gl.enable(Orvane::kOVGLDepthTest);
  gl.enable(Orvane::kOVGLNormalize);
  apGLEnablePreviewLighting(lighting);
  SetDiffuse(colour);
  h->DrawWireframe(view, context);
  h->DrawSmoothShaded(view, context);
  h->DrawTextured(view, context);
  apGLDisablePreviewLighting(lighting);
  gl.disable(Orvane::kOVGLDepthTest);
  gl.disable(Orvane::kOVGLNormalize);
  h->DrawBaseHandle(view);
}

// Walks the tree from the project itself. Two filters apply: without fullPreview, nodes that are
// not cameras are skipped entirely, handles included, while camerasOnly holds back just their
// shapes, box and symbol.
void apDrawProjectNodePreviews(bool shapes, bool box, bool symbol, bool handles, nxBase* project,
                               nxBase* excluded, int displayMode, bool fullPreview,
                               bool camerasOnly, const nxView& view, unsigned int context,
                               const apGLStateFlags& lighting) {
  if (displayMode == kObjectsHidden || !project) return;
  for (nxBase* node = project; node; node = node->NextInTree()) {
    // Only this node is left out; the walk goes on through the tree after it.
    if (node == excluded) continue;
    apPreviewHandler* h = apNodePreviewHandler(node);
    if (!h) continue;
    const bool camera = IsCamera(node);
    if (!fullPreview && !camera) continue;
    const LV2OGLColour colour = apNodePreviewColour(*h, displayMode);
    if (!camerasOnly || camera) {
      SetColour(colour);
      if (shapes) DrawShapes(*h, colour, view, context, lighting);
      if (box) h->DrawBoundingBox(view, context);
      if (symbol) h->Draw(view);
    }
    if (handles) {
      // Set again because the block above may have been skipped for this node, and because the
      // handler's own drawings may have changed GL's current colour.
      SetColour(colour);
      h->DrawHandle(view);
    }
  }
}

// Takes the caller's colour as it is, with no gamma step and no question to the handler. A null
// node is accepted and draws nothing.
void apDrawNodePreviewInColour(bool shapes, bool box, bool symbol, bool handle, nxBase* node,
                               const LV2OGLColour& colour, int displayMode, bool fullPreview,
                               const nxView& view, unsigned int context,
                               const apGLStateFlags& lighting) {
  if (displayMode == kObjectsHidden) return;
  apPreviewHandler* h = apNodePreviewHandler(node);
  if (!h) return;
  if (!fullPreview && !IsCamera(node)) return;
  SetColour(colour);
  if (shapes) DrawShapes(*h, colour, view, context, lighting);
  if (box) h->DrawBoundingBox(view, context);
  if (symbol) h->Draw(view);
  if (handle && !h->IsSelected()) h->DrawHandle(view);
}
