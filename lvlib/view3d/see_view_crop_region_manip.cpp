// The crop-region manipulator: geometry, drawing, picking, cursors and drags of the active
// render node's crop region.
#include "lvlib/view3d/see_view_crop_region_manip.h"

#include <algorithm>
#include <cmath>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/input/cursor_manager.h"

namespace {

// Reciprocal that never divides by a value near zero: inside 1e-12 it answers 1e12 with the sign
// of v, and zero counts as positive. Drag scales by it, so a render area of zero width turns a 3
// pixel move into 3e12, which the clamps there then cut to the crop's limits.
double SafeReciprocal(double v) {
  if (std::fabs(v) > 1e-12) return 1.0 / v;
  return v < 0.0 ? -1e12 : 1e12;
}

// Both ends count as inside, so a point exactly half away from the centre is still a hit.
bool Near(float centre, float half, float at) { return centre - half <= at && at <= centre + half; }

}  // namespace

// The canvas's own project comes first; the application core's project is used only when there is
// no canvas or the canvas has none. Null when neither gives a project.
nxBase* apSeeViewCropRegionManip::ActiveRenderNode() const {
  apProject* project = canvas_ ? canvas_->GetProject() : nullptr;
  if (!project) project = LV2Core::Instance() ? LV2Core::Instance()->GetProject() : nullptr;
  return project ? project->PActiveRenderNode() : nullptr;
}

// Refreshes the members that ComputeGeometry works from, so it has to succeed before the geometry
// is used. With no node or the crop switched off it answers false and leaves the four edges at
// their earlier values.
bool apSeeViewCropRegionManip::ReadCrop(nxBase* renderNode) {
  unsigned char on = 0;
  cropOn_ = renderNode && renderNode->GetParam("do_crop_region", on, nxWhoSystem) && on != 0;
  if (!cropOn_) return false;
  renderNode->GetParam("crop_left", left_, nxWhoSystem);
  renderNode->GetParam("crop_right", right_, nxWhoSystem);
  renderNode->GetParam("crop_top", top_, nxWhoSystem);
  renderNode->GetParam("crop_bottom", bottom_, nxWhoSystem);
  return true;
}

apSeeViewCropRegionManip::Geometry apSeeViewCropRegionManip::ComputeGeometry() const {
  Geometry g;
  if (!canvas_) return g;
  const Orvane::OVRect area = canvas_->GetRenderAreaRect();
  const float vx = static_cast<float>(area.left), vy = static_cast<float>(area.top);
  const float vw = static_cast<float>(area.right - area.left);
  const float vh = static_cast<float>(area.bottom - area.top);
  g.xLeft = vx + static_cast<float>(left_) * vw;
  g.xRight = vx + static_cast<float>(right_) * vw;
  g.yTop = vy + vh - static_cast<float>(top_) * vh;
  g.yBottom = vy + vh - static_cast<float>(bottom_) * vh;
  g.xMid = (g.xRight - g.xLeft) / 2.0f + g.xLeft;
  g.yMid = (g.yTop - g.yBottom) / 2.0f + g.yBottom;
  return g;
}

// Besides filling the drawing, this refreshes the crop members and the handle half sizes that
// HitTest picks with. Empty loops mean there is nothing to draw.
apSeeViewCropRegionManip::Drawing apSeeViewCropRegionManip::ComputeDrawing(
    nxBase* renderNode, const LV2PreferencesManager* preferences) {
  Drawing d;
  if (!canvas_ || canvas_->GetPreviewMode() != apSeeViewGLWidget::kModeProject) return d;
  if (!ReadCrop(renderNode)) return d;
  Orvane::OVColour colour{255, 0, 0, 255};
  if (preferences) {
    Orvane::OVColour named;
    if (preferences->GetPreferences().GetInterfaceColour("previewCropRegionColour", named))
      colour = named;
  }
  // Scales a 0 to 255 channel to 0 to 1; the factor is 1/255, so 255 becomes 1.
  d.r = static_cast<float>(colour.red * 0.003921569);
  d.g = static_cast<float>(colour.green * 0.003921569);
  d.b = static_cast<float>(colour.blue * 0.003921569);
  d.a = 0.5f;
  halfWidth_ = halfHeight_ = kHandleHalfSize;
  d.width = canvas_->GetWidth();
  d.height = canvas_->GetHeight();
  d.depth = static_cast<float>(-canvas_->GetNearClip());
  const Geometry g = ComputeGeometry();
  // The first loop is the crop outline; the nine after it are the handle squares.
  d.loops.push_back({g.xLeft, g.yBottom, g.xRight, g.yBottom, g.xRight, g.yTop, g.xLeft, g.yTop});
  const float centres[9][2] = {{g.xLeft, g.yTop},     {g.xRight, g.yTop}, {g.xLeft, g.yBottom},
                               {g.xRight, g.yBottom}, {g.xMid, g.yTop},   {g.xLeft, g.yMid},
                               {g.xMid, g.yBottom},   {g.xRight, g.yMid}, {g.xMid, g.yMid}};
  const float s = kHandleHalfSize;
  for (const auto& c : centres)
    d.loops.push_back(
        {c[0] - s, c[1] - s, c[0] + s, c[1] - s, c[0] + s, c[1] + s, c[0] - s, c[1] + s});
  return d;
}

void apSeeViewCropRegionManip::Draw(nxBase* renderNode, const LV2PreferencesManager* preferences) {
  const Drawing d = ComputeDrawing(renderNode, preferences);
  // Leaves before any GL call, so the viewport and matrices stay untouched when no crop is shown.
  if (d.loops.empty()) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(0, 0, d.width, d.height);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // Bottom is the canvas height and top is 0, so y grows downwards and one unit is one canvas
  // pixel, the same space HitTest compares the pointer in.
  gl.ortho(0.0, d.width, d.height, 0.0, -100.0, 100.0);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  gl.color4f(d.r, d.g, d.b, d.a);
  for (const std::vector<float>& loop : d.loops) {
    gl.begin(Orvane::kOVGLLineLoop);
    for (size_t i = 0; i + 1 < loop.size(); i += 2) gl.vertex3f(loop[i], loop[i + 1], d.depth);
    gl.end();
  }
}

// A press counts only when the input bindings map it to the default click action; a hover counts
// only with no button or modifier held. The crop is read afresh from the active render node, so
// picking follows parameter changes made since the last draw.
int apSeeViewCropRegionManip::HitTest(const Orvane::OVMouseEvent& event, bool press) {
  if (press) {
    LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
    if (!bindings ||
        bindings->ActionForMouseEvent(kLV2PreviewDomain, event) != kAction3DPreviewDefaultClick)
      return kNoHandle;
  } else if (event.allButtons != 0 || event.modifiers != 0) {
    return kNoHandle;
  }
  if (!canvas_ || canvas_->GetPreviewMode() != apSeeViewGLWidget::kModeProject) return kNoHandle;
  if (!ReadCrop(ActiveRenderNode())) return kNoHandle;
  const Geometry g = ComputeGeometry();
  const float x = static_cast<float>(event.localPosition.x);
  const float y = static_cast<float>(event.localPosition.y);
  const float w = halfWidth_, h = halfHeight_;
  struct Candidate {
    int code;
    float cx, cy;
  };
  const Candidate order[] = {
      {kTopLeft, g.xLeft, g.yTop},        {kTopRight, g.xRight, g.yTop},
      {kBottomLeft, g.xLeft, g.yBottom},  {kBottomRight, g.xRight, g.yBottom},
      {kTopMiddle, g.xMid, g.yTop},       {kLeftMiddle, g.xLeft, g.yMid},
      {kBottomMiddle, g.xMid, g.yBottom}, {kRightMiddle, g.xRight, g.yMid},
      {kCentre, g.xMid, g.yMid}};
  // The first match wins, corners before edge middles and the centre last. On a crop so small that
  // handles overlap, a corner is taken and the region can still be resized.
  for (const Candidate& c : order)
    if (Near(c.cx, w, x) && Near(c.cy, h, y)) return c.code;
  return kNoHandle;
}

int apSeeViewCropRegionManip::CursorTypeFor(int handle, bool pressed) {
  switch (handle) {
    case kTopLeft:
    case kBottomRight:
      return 7;
    case kTopRight:
    case kBottomLeft:
      return 8;
    case kTopMiddle:
    case kBottomMiddle:
      return 5;
    case kLeftMiddle:
    case kRightMiddle:
      return 6;
    case kCentre:
      return pressed ? 10 : 11;
    default:
      return 1;
  }
}

void apSeeViewCropRegionManip::SetCursor(int handle, bool pressed) const {
  if (Orvane::OVCursorManager* cursors = Orvane::OVCursorManager::Instance())
    cursors->SetCursor(Orvane::OVCursorType(static_cast<uint32_t>(CursorTypeFor(handle, pressed))));
}

// Adds the movement to the values the node holds now, so dx and dy must be the step since the
// previous call, not the distance from the press.
void apSeeViewCropRegionManip::Drag(float dx, float dy) {
  if (!canvas_) return;
  apApplicationWindow* window =
      LV2Core::Instance() ? LV2Core::Instance()->GetApplicationWindow() : nullptr;
  if (!window) return;
  const bool wasSuspended = window->AreProjectViewUpdatesSuspended();
  // Holds project view updates while up to four parameters are written. The earlier state is put
  // back at the end, so a suspension made by a caller survives.
  window->SetProjectViewUpdatesSuspended(true);
  const Orvane::OVRect area = canvas_->GetRenderAreaRect();
  const double ex = dx * SafeReciprocal(area.right - area.left);
  // Negated because pixels grow downwards and crop fractions upwards: 10 pixels down in a 200
  // pixel high area gives -0.05.
  const double ey = -dy * SafeReciprocal(area.bottom - area.top);
  nxBase* node = ActiveRenderNode();
  bool changed = false;
  if (node) {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    node->GetParam("crop_left", left, nxWhoSystem);
    node->GetParam("crop_right", right, nxWhoSystem);
    node->GetParam("crop_top", top, nxWhoSystem);
    node->GetParam("crop_bottom", bottom, nxWhoSystem);
    // Marks a change even when clamping leaves the value as it was.
    auto set = [&](const char* name, double value) {
      node->SetParam(name, value, nxWhoUserIndirect, true);
      changed = true;
    };
    const int handle = canvas_->GetCurrentHandle();
    const bool moveTop = handle == kTopLeft || handle == kTopRight || handle == kTopMiddle;
    const bool moveBottom =
        handle == kBottomLeft || handle == kBottomRight || handle == kBottomMiddle;
    const bool moveLeft = handle == kTopLeft || handle == kBottomLeft || handle == kLeftMiddle;
    const bool moveRight = handle == kTopRight || handle == kBottomRight || handle == kRightMiddle;
    // Vertical first, so a corner sets its vertical value before its horizontal one.
    if (moveTop) set("crop_top", std::max(bottom, std::min(1.0, top + ey)));
    if (moveBottom) set("crop_bottom", std::max(0.0, std::min(top, bottom + ey)));
    // An edge stops at its opposite edge: with left 0.3, right 0.8 and a step of 0.6, left becomes
    // 0.8 and the region has zero width but is not inverted.
    if (moveLeft) set("crop_left", std::max(0.0, std::min(right, left + ex)));
    if (moveRight) set("crop_right", std::max(left, std::min(1.0, right + ex)));
    if (handle == kCentre) {
      double mx = ex, my = ey;
      // Shortens the step rather than clamping each edge, so the region keeps its size: left 0.5,
      // right 0.9 and a step of 0.2 end at 0.6 and 1.0. Each axis is limited separately, so a
      // region stopped on one can still slide along the other.
      if (mx >= 0.0 && right + mx > 1.0) mx = 1.0 - right;
      if (mx < 0.0 && left + mx < 0.0) mx = -left;
      if (my >= 0.0 && top + my > 1.0) my = 1.0 - top;
      if (my < 0.0 && bottom + my < 0.0) my = -bottom;
      set("crop_top", top + my);
      set("crop_bottom", bottom + my);
      set("crop_left", left + mx);
      set("crop_right", right + mx);
    }
  }
  window->SetProjectViewUpdatesSuspended(wasSuspended);
  if (changed) window->RefreshNodePreview();
}
