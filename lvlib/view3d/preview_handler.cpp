// apPreviewHandler: renderer manager ownership, the display-mode query and the default box.
#include "lvlib/view3d/preview_handler.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/render/view.h"
#include "orvane/graphics/opengl_calls.h"

// Supplies the handler's shared box switch, its forwarding to the renderer manager and the default
// box drawing. The display mode is fetched by a message whose record the listeners fill in, while
// the box is built from the virtual local box and transform, so subclasses change it without
// overriding the drawing.
bool apPreviewHandler::ms_showDefaultBBoxes = true;

apPreviewHandler::apPreviewHandler() : m_rendererManager(std::make_unique<apGLRendererManager>()) {}

apPreviewHandler::~apPreviewHandler() = default;

int apPreviewHandler::GetCurrentPreviewObjectDisplayMode(const unsigned int& context) {
  apPreviewDisplayModeQuery query;
  query.context = context;
  // The record lives on this stack and is read right after the send, so a listener has to write
  // its answer during the call.
  LV2SendMessageToCore(nullptr, kPreviewDisplayModeQueryMessage, &query);
  return query.answer;
}

void apPreviewHandler::AddMeshLinesRenderer(
    std::vector<std::shared_ptr<apGLMeshLinesRenderer>> list, const unsigned int& context) {
  m_rendererManager->AddMeshLinesRenderer(std::move(list), context);
}

void apPreviewHandler::AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>> list,
                                           const unsigned int& context) {
  m_rendererManager->AddSkeletonRenderer(std::move(list), context);
}

bool apPreviewHandler::DrawBoundingBox(const nxView&, const unsigned int&) {
  if (!IsPreviewEnabled()) return false;
  if (!ms_showDefaultBBoxes) return true;
  const nxBoundingBox box = BoundingBoxL();
  const nxTransform<double> t = Transform();
  // Edges through the linear part only: no translation, no division.
  auto column = [&t](int c, double length) {
    return nxVector(t.m.m[0][c] * length, t.m.m[1][c] * length, t.m.m[2][c] * length);
  };
  const apGLBoxOutline outline =
      apGLBoxOutline::Spanned(t.Point(box.min), column(0, box.max.x - box.min.x),
                              column(1, box.max.y - box.min.y), column(2, box.max.z - box.min.z));
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushMatrix();
  // Otherwise the box takes the colour that is current in GL.
  if (IsHighlighted() || IsSelected()) gl.color4f(1, 1, 0, 1);
  outline.Issue();
  // The matrix stack does not save colour, so the yellow would carry over into later drawing
  // without this.
  gl.color4f(1, 1, 1, 0.5f);
  gl.popMatrix();
  return true;
}
