// apPreviewHandler: renderer manager ownership, the display-mode query and the default box.
#include "lvlib/view3d/preview_handler.h"

#include <GL/gl.h>

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/render/view.h"

bool apPreviewHandler::ms_showDefaultBBoxes = true;

apPreviewHandler::apPreviewHandler() : rendererManager_(std::make_unique<apGLRendererManager>()) {}

apPreviewHandler::~apPreviewHandler() = default;

int apPreviewHandler::GetCurrentPreviewObjectDisplayMode(const unsigned int& context) {
  apPreviewDisplayModeQuery query;
  query.context = context;
  LV2SendMessageToCore(nullptr, kPreviewDisplayModeQueryMessage, &query);
  return query.answer;
}

void apPreviewHandler::AddMeshLinesRenderer(
    std::vector<std::shared_ptr<apGLMeshLinesRenderer>> list, const unsigned int& context) {
  rendererManager_->AddMeshLinesRenderer(std::move(list), context);
}

void apPreviewHandler::AddSkeletonRenderer(std::vector<std::shared_ptr<apGLSkeletonRenderer>> list,
                                           const unsigned int& context) {
  rendererManager_->AddSkeletonRenderer(std::move(list), context);
}

bool apPreviewHandler::DrawBoundingBox(const nxView&, const unsigned int&) {
  if (!IsPreviewEnabled()) return false;
  if (!ms_showDefaultBBoxes) return true;
  const nxBoundingBox box = BoundingBoxL();
  const nxTransform<double> t = Transform();
  const nxVector o = t.Point(box.min);
  // Edges through the linear part only: no translation, no division.
  auto column = [&t](int c, double length) {
    return nxVector(t.m.m[0][c] * length, t.m.m[1][c] * length, t.m.m[2][c] * length);
  };
  const nxVector ex = column(0, box.max.x - box.min.x);
  const nxVector ey = column(1, box.max.y - box.min.y);
  const nxVector ez = column(2, box.max.z - box.min.z);
  // GL space mirrors z.
  auto vertex = [](const nxVector& v) { glVertex3d(v.x, v.y, -v.z); };
  glPushMatrix();
  if (IsHighlighted() || IsSelected()) glColor4f(1, 1, 0, 1);
  glBegin(GL_LINE_LOOP);
  for (const nxVector& v :
       {o, o + ey, o + ex + ey, o + ex, o + ex + ez, o + ex + ey + ez, o + ey + ez, o + ez})
    vertex(v);
  glEnd();
  glBegin(GL_LINES);
  for (const nxVector& v :
       {o, o + ex, o + ez, o + ex + ez, o + ey, o + ey + ez, o + ex + ey, o + ex + ey + ez})
    vertex(v);
  glEnd();
  glColor4f(1, 1, 1, 0.5f);
  glPopMatrix();
  return true;
}

bool apPreviewHandler::DrawHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  // The per-mode move, rotation and scale handles draw their axis cross while not selected;
  // their own geometry is drawn by the handle drawing of the 3D view's manipulators.
  return DrawBaseHandle(view);
}

bool apPreviewHandler::DrawBaseHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  const nxVector p = HandlePositionT();
  const double d =
      view.projectionMode == kProjectionOrthographic ? 1.0 : (p - view.position).Length();
  const double zoom = view.focalX + view.focalY;
  const double raw = zoom != 0.0 ? d / zoom : d;
  const double u = raw * (IsSelected() ? 0.35 : 0.025);
  const nxBoundingBox box = BoundingBoxT();
  glPushMatrix();
  glTranslated(p.x, p.y, -p.z);
  glScaled(std::max(u, (box.max.x - box.min.x) / 4), std::max(u, (box.max.y - box.min.y) / 4),
           -std::max(u, (box.max.z - box.min.z) / 4));
  if (IsHighlighted()) glColor4f(1, 1, 0, 1);
  glBegin(GL_LINES);
  glVertex3d(-1, 0, 0);
  glVertex3d(1, 0, 0);
  glVertex3d(0, -1, 0);
  glVertex3d(0, 1, 0);
  glVertex3d(0, 0, -1);
  glVertex3d(0, 0, 1);
  glEnd();
  glColor4f(1, 1, 1, 0.5f);
  glPopMatrix();
  return true;
}
