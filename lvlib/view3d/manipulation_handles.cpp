// apPreviewHandler's handles: their size, the move arrows, rotation rings, scale balls, axis
// cross and drop point, and the hit tests the 3D view picks them with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/intersection.h"
#include "nxlib/render/view.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// The hit tests need radians for the nxRotate functions, while the drawing code passes the
// handle's angles straight to GL's rotated, which takes degrees.
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kPi = 3.14159265358979323846;

Orvane::OVOpenGLCalls& GL() { return Orvane::OVGetOpenGLCalls(); }

// Full width, not half. The handles use a quarter of it as half length, so a cross spans half of
// the box: a box 8 wide gives a line from -2 to 2.
nxVector Extent(const nxBoundingBox& box) { return box.max - box.min; }

// Handle units around the origin into the preview's mirrored space at p.
void PlaceAt(const nxVector& p) { GL().translated(p.x, p.y, -p.z); }

// Emits vertices only, so it has to stand between begin(kOVGLLines) and end, in the colour that is
// current.
void Line(const nxVector& a, const nxVector& b) {
  GL().vertex3d(a.x, a.y, a.z);
  GL().vertex3d(b.x, b.y, b.z);
}

// The three axis lines from -1 to 1, in the masked axes, tinted by their highlights.
struct AxisColours {
  // Each factor fills the two other channels and so lightens the axis colour towards white: kx =
  // 0.5 turns X from pure red into (1, 0.5, 0.5).
  float kx, ky, kz;
  void X() const { GL().color4f(1, kx, kx, 1); }
  void Y() const { GL().color4f(ky, 1, ky, 1); }
  void Z() const { GL().color4f(kz, kz, 1, 1); }
};

void BeginBlendedLines() {
  Orvane::OVOpenGLCalls& gl = GL();
  gl.lineWidth(2);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  gl.enable(Orvane::kOVGLLineSmooth);
}

// Width and smoothing are set back by hand. An attribute push of the enable bit saves the enable
// flags but not the line width, so callers that use one still need this call.
void EndBlendedLines() {
  Orvane::OVOpenGLCalls& gl = GL();
  gl.lineWidth(1);
  gl.disable(Orvane::kOVGLLineSmooth);
  gl.disable(Orvane::kOVGLBlend);
}

}  // namespace

// Keeps a handle about the same size on screen: its world size grows with the distance and shrinks
// with the zoom. With distance 10 and focal factors 2 and 2, raw is 2.5, so a selected move handle
// gets 0.875 and an unselected one 0.0625. In an orthographic view distance does not alter the
// apparent size, so 1 replaces it. The raw value is handed back for parts whose size must not
// depend on mode or selection.
double apPreviewHandler::CalculateHandleSize(const nxView& view, double& raw) {
  const nxVector p = HandlePositionT();
  const double d =
      view.projectionMode == kProjectionOrthographic ? 1.0 : (p - view.position).Length();
  const double zoom = view.focalX + view.focalY;
  // A view without zoom factors (not set up yet) would divide by zero.
  raw = zoom != 0.0 ? d / zoom : d;
  switch (m_manipMode) {
    case 0:
      return 0.35 * raw;
    case kManipTranslate:
    case kManipScale:
      return (IsSelected() ? 0.35 : 0.025) * raw;
    case kManipRotate:
      return 0.25 * raw;
    default:
      return raw;
  }
}

// Returns false only while the preview is disabled. An unselected object gets the plain cross in
// any mode, and the mode-specific functions fall back to the same cross when their axis mask is
// empty.
bool apPreviewHandler::DrawHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  if (!IsSelected()) return DrawBaseHandle(view);
  switch (m_manipMode) {
    case kManipTranslate:
      return DrawTranslationHandle(view);
    case kManipRotate:
      return DrawRotationHandle(view);
    case kManipScale:
      return DrawScaleHandle(view);
    default:
      return DrawBaseHandle(view);
  }
}

bool apPreviewHandler::DrawBaseHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  double raw = 0;
  CalculateHandleSize(view, raw);
  // The size is worked out from raw because the return value of CalculateHandleSize depends on the
  // mode, for example 0.25 for rotation, and the cross should look the same in all of them.
  const double u = raw * (IsSelected() ? 0.35 : 0.025);
  const nxVector e = Extent(BoundingBoxT());
  Orvane::OVOpenGLCalls& gl = GL();
  gl.pushMatrix();
  PlaceAt(HandlePositionT());
  // Each axis takes the larger of the screen-based size and a quarter of the box. With raw 2 and a
  // selected object u is 0.7, so a box 4 wide gives a half length of 1. The negative z mirrors
  // handle units into the same space as PlaceAt.
  gl.scaled(std::max(u, e.x / 4), std::max(u, e.y / 4), -std::max(u, e.z / 4));
  // Without a highlight the cross takes whatever colour is current. The handle functions leave
  // half-transparent white behind when they finish.
  if (IsHighlighted()) gl.color4f(1, 1, 0, 1);
  gl.begin(Orvane::kOVGLLines);
  Line(nxVector(-1, 0, 0), nxVector(1, 0, 0));
  Line(nxVector(0, -1, 0), nxVector(0, 1, 0));
  Line(nxVector(0, 0, -1), nxVector(0, 0, 1));
  gl.end();
  gl.color4f(1, 1, 1, 0.5f);
  gl.popMatrix();
  return true;
}

// Bits 1, 2 and 4 of the mask are X, Y and Z; an axis without its bit gets neither line nor cone.
// The attribute push puts the depth test and the other enable flags back at the end.
bool apPreviewHandler::DrawTranslationHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  const int mask = GetTranslationAxes();
  if (!IsSelected() || mask == 0) return DrawBaseHandle(view);
  const double s = CalculateHandleSize(view);
  const nxVector p = HandlePositionT();
  Orvane::OVOpenGLCalls& gl = GL();
  gl.pushAttrib(Orvane::kOVGLEnableBit);
  gl.lineWidth(2);
  gl.enable(Orvane::kOVGLDepthTest);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  gl.enable(Orvane::kOVGLLineSmooth);
  // Drawn before the matrix is pushed, as it works in preview coordinates and would be moved and
  // scaled a second time inside the handle's own matrix.
  DrawDropPoint(view, p);
  gl.pushMatrix();
  PlaceAt(p);
  gl.scaled(s, s, -s);
  const AxisColours colours{IsTXHighlighted() ? 0.5f : 0.0f, IsTYHighlighted() ? 0.75f : 0.0f,
                            IsTZHighlighted() ? 0.5f : 0.0f};
  gl.begin(Orvane::kOVGLLines);
  if (mask & 1) colours.X(), Line(nxVector(-1, 0, 0), nxVector(1, 0, 0));
  if (mask & 2) colours.Y(), Line(nxVector(0, -1, 0), nxVector(0, 1, 0));
  if (mask & 4) colours.Z(), Line(nxVector(0, 0, -1), nxVector(0, 0, 1));
  gl.end();
  // Cones: an apex at 1 and 17 rim points (the first repeated) at 0.8, radius 0.06.
  for (int axis = 0; axis < 3; ++axis) {
    if (!(mask & (1 << axis))) continue;
    if (axis == 0) colours.X();
    if (axis == 1) colours.Y();
    if (axis == 2) colours.Z();
    gl.begin(Orvane::kOVGLTriangleFan);
    nxVector apex(0, 0, 0);
    apex[axis] = 1;
    gl.vertex3d(apex.x, apex.y, apex.z);
    for (int i = 0; i <= 16; ++i) {
      // Steps of 22.5 degrees; i = 16 reaches a full turn and repeats the first point, which
      // closes the fan.
      const double a = i * kPi / 8;
      const double u = 0.06 * std::sin(a), w = 0.06 * std::cos(a);
      if (axis == 0) gl.vertex3d(0.8, u, w);
      if (axis == 1) gl.vertex3d(u, 0.8, w);
      if (axis == 2) gl.vertex3d(u, w, 0.8);
    }
    gl.end();
  }
  gl.popMatrix();
  EndBlendedLines();
  gl.popAttrib();
  gl.color4f(1, 1, 1, 0.5f);
  return true;
}

bool apPreviewHandler::DrawRotationHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  if (!IsSelected() || GetRotationAxes() == 0) return DrawBaseHandle(view);
  const double s = CalculateHandleSize(view);
  BeginBlendedLines();
  DrawDropPoint(view, HandlePositionT());
  return DrawRotationHandleDefaultMode(view, s);
}

// Draws in handle units, so a ring has radius 1 and the scale s sets its real size. The angles are
// pitch, heading and bank, in degrees. The z mirror is applied before the rotations, which fixes
// their signs; DrawScaleHandle rotates first and needs the opposite signs for heading and pitch.
bool apPreviewHandler::DrawRotationHandleDefaultMode(const nxView& view, const double& s) {
  const int mask = GetRotationAxes();
  const nxVector rotation = HandleRotation();
  const double p = rotation.x, h = rotation.y, b = rotation.z;
  Orvane::OVOpenGLCalls& gl = GL();
  gl.pushMatrix();
  PlaceAt(HandlePositionT());
  gl.scaled(s, s, -s);
  BeginBlendedLines();
  struct Ring {
    int bit;
    bool highlighted;
    float r, g, b;
  };
  // Gimbal order: Y stays level, X turns with h, Z with h and p.
  const Ring rings[] = {{2, IsRYHighlighted(), 0, 1, 0},
                        {1, IsRXHighlighted(), 1, 0, 0},
                        {4, IsRZHighlighted(), 0, 0, 1}};
  // A GLU disk lies in the XY plane, which is already right for Z. Y is tipped by 90 degrees into
  // the XZ plane and X is turned by 90 into the YZ plane before the heading is added.
  // IntersectRotationHandleDefaultMode builds its squares in the same orientations, so a change
  // here needs one there too.
  auto orient = [&](int bit) {
    if (bit == 2) gl.rotated(90, 1, 0, 0);
    if (bit == 1) gl.rotated(90, 0, -1, 0), gl.rotated(-h, 0, -1, 0);
    if (bit == 4) gl.rotated(-h, 0, -1, 0), gl.rotated(-p, 1, 0, 0);
  };
  // If no quadric can be made, the rings are left out and the axis lines and the spoke are still
  // drawn.
  if (void* quadric = gl.newQuadric()) {
    for (const Ring& ring : rings) {
      if (!(mask & ring.bit)) continue;
      gl.pushMatrix();
      orient(ring.bit);
      // A highlighted ring is first filled at a quarter opacity, and its outline then goes on top.
      // The silhouette style leaves out the edges between slices, so only the circle shows.
      if (ring.highlighted) {
        gl.quadricDrawStyle(quadric, Orvane::kOVGLUFill);
        gl.color4f(ring.r, ring.g, ring.b, 0.25f);
        gl.disk(quadric, 0, 1, 32, 1);
      }
      gl.quadricDrawStyle(quadric, Orvane::kOVGLUSilhouette);
      gl.color4f(ring.r, ring.g, ring.b, 1);
      gl.disk(quadric, 0, 1, 32, 1);
      gl.popMatrix();
    }
    gl.deleteQuadric(quadric);
  }
  if (mask & 2) {
    gl.pushMatrix();
    gl.color4f(0, 1, 0, 1);
    gl.begin(Orvane::kOVGLLines);
    Line(nxVector(0, 1, 0), nxVector(0, -1, 0));
    gl.end();
    gl.popMatrix();
  }
  if (mask & 1) {
    gl.pushMatrix();
    gl.rotated(-h, 0, -1, 0);
    gl.color4f(1, 0, 0, 1);
    gl.begin(Orvane::kOVGLLines);
    Line(nxVector(1, 0, 0), nxVector(-1, 0, 0));
    gl.end();
    gl.popMatrix();
  }
  if (mask & 4) {
    gl.pushMatrix();
    gl.rotated(-h, 0, -1, 0);
    gl.rotated(-p, 1, 0, 0);
    gl.color4f(0, 0, 1, 1);
    gl.begin(Orvane::kOVGLLines);
    Line(nxVector(0, 0, 1), nxVector(0, 0, -1));
    gl.end();
    gl.popMatrix();
  }
  // The bank angle as a dotted spoke.
  gl.enable(Orvane::kOVGLLineStipple);
  gl.lineStipple(3, 0xAAAA);
  gl.pushMatrix();
  gl.rotated(-h, 0, -1, 0);
  gl.rotated(-p, 1, 0, 0);
  // With all three angles applied the spoke points along the handle's turned X axis; at zero bank
  // it lies in the Z ring's plane on the X axis turned by heading alone. It is drawn whatever the
  // mask.
  gl.rotated(-b, 0, 0, 1);
  gl.begin(Orvane::kOVGLLines);
  Line(nxVector(0, 0, 0), nxVector(1, 0, 0));
  gl.end();
  gl.popMatrix();
  gl.disable(Orvane::kOVGLLineStipple);
  gl.color4f(1, 1, 1, 0.5f);
  EndBlendedLines();
  gl.popMatrix();
  return true;
}

bool apPreviewHandler::DrawScaleHandle(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  if (!IsSelected() || GetScaleAxes() == 0) return DrawBaseHandle(view);
  const double s = CalculateHandleSize(view);
  const nxVector p = HandlePositionT();
  const nxVector rotation = HandleRotation();
  Orvane::OVOpenGLCalls& gl = GL();
  gl.pushAttrib(Orvane::kOVGLEnableBit);
  gl.enable(Orvane::kOVGLDepthTest);
  BeginBlendedLines();
  DrawDropPoint(view, p);
  gl.pushMatrix();
  PlaceAt(p);
  // These rotations come before the z mirror. Moving a mirror past a rotation about X or Y
  // reverses its angle but leaves one about Z alone, so heading and pitch have the opposite sign
  // to the ring code while the bank keeps its sign. The resulting orientation is the same.
  gl.rotated(rotation.y, 0, -1, 0);
  gl.rotated(rotation.x, 1, 0, 0);
  gl.rotated(-rotation.z, 0, 0, 1);
  gl.scaled(s, s, -s);
  const AxisColours colours{IsSXHighlighted() ? 0.5f : 0.0f, IsSYHighlighted() ? 0.75f : 0.0f,
                            IsSZHighlighted() ? 0.5f : 0.0f};
  // All three axes whatever the mask.
  gl.begin(Orvane::kOVGLLines);
  colours.X(), Line(nxVector(-1, 0, 0), nxVector(1, 0, 0));
  colours.Y(), Line(nxVector(0, -1, 0), nxVector(0, 1, 0));
  colours.Z(), Line(nxVector(0, 0, -1), nxVector(0, 0, 1));
  gl.end();
  // Filled GLU spheres: GLUT's would end the process, as nothing initialises GLUT.
  if (void* quadric = gl.newQuadric()) {
    gl.quadricDrawStyle(quadric, Orvane::kOVGLUFill);
    // The radius of 0.08 is in handle units and matches the 0.08 * s tested by
    // IntersectScaleHandle; change both together, or the balls can be picked where they are not
    // seen.
    auto ball = [&](const nxVector& at) {
      gl.pushMatrix();
      gl.translated(at.x, at.y, at.z);
      gl.sphere(quadric, 0.08, 8, 8);
      gl.popMatrix();
    };
    gl.color4f(1, IsScaleCentreGrabHighlighted() ? 0.5f : 0.0f, 1, 1);
    ball(nxVector(0, 0, 0));
    colours.X(), ball(nxVector(1, 0, 0)), ball(nxVector(-1, 0, 0));
    colours.Y(), ball(nxVector(0, 1, 0)), ball(nxVector(0, -1, 0));
    colours.Z(), ball(nxVector(0, 0, 1)), ball(nxVector(0, 0, -1));
    gl.deleteQuadric(quadric);
  }
  gl.popMatrix();
  EndBlendedLines();
  gl.popAttrib();
  gl.color4f(1, 1, 1, 0.5f);
  return true;
}

// Draws a dotted line from the handle to the closest planet point, with a small flat cross there.
// Nothing appears unless one of the two switches is on and the project finds such a point. It must
// be called outside a begin/end pair, and it leaves its orange as the current colour, so callers
// set theirs afterwards.
void apPreviewHandler::DrawDropPoint(const nxView& view, const nxVector& from) {
  if (!m_showDropPoint && !m_showDropPointFromPanel) return;
  LV2Core* core = LV2Core::Instance();
  apProject* project = core ? core->GetProject() : nullptr;
  nxVector q;
  if (!project || !project->GetClosestPlanetPointFromPoint(from, q)) return;
  Orvane::OVOpenGLCalls& gl = GL();
  gl.enable(Orvane::kOVGLLineStipple);
  gl.lineStipple(3, 0xAAAA);
  gl.color4f(1, 0.5f, 0, 1);
  gl.begin(Orvane::kOVGLLines);
  gl.vertex3d(from.x, from.y, -from.z);
  gl.vertex3d(q.x, q.y, -q.z);
  gl.end();
  gl.disable(Orvane::kOVGLLineStipple);
  double raw = 0;
  CalculateHandleSize(view, raw);
  // Taken from raw, so the cross keeps its size whether or not the object is selected and in
  // whichever mode. With raw 2 its arms are 0.1 long.
  const double c = 0.05 * raw;
  gl.pushMatrix();
  PlaceAt(q);
  gl.begin(Orvane::kOVGLLines);
  gl.vertex3d(-c, 0, 0);
  gl.vertex3d(c, 0, 0);
  gl.vertex3d(0, 0, c);
  gl.vertex3d(0, 0, -c);
  gl.end();
  gl.popMatrix();
}

// Each axis is tested as a thin box around the handle position. With raw 2 and a selected move
// handle the half length is 0.7 and the half thickness 0.04. An unselected object uses the same
// quarter-of-the-box minimum as DrawBaseHandle, so large objects can be picked along longer lines.
// The flags are cleared first, so a disabled preview reports no axis.
bool apPreviewHandler::IntersectHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                       bool& z) {
  x = y = z = false;
  if (!IsPreviewEnabled()) return false;
  double raw = 0;
  const double u = CalculateHandleSize(view, raw);
  const double t = 0.02 * raw;
  nxVector l(u, u, u);
  if (!IsSelected()) {
    const nxVector e = Extent(BoundingBoxT());
    l = nxVector(std::max(u, e.x / 4), std::max(u, e.y / 4), std::max(u, e.z / 4));
  }
  const nxVector p = HandlePositionT();
  auto hits = [&](const nxVector& half, double& distance) {
    return nxBoundingBox(p - half, p + half).IntersectRay(ray, &distance);
  };
  double dx = 0, dy = 0, dz = 0;
  x = hits(nxVector(l.x, t, t), dx);
  y = hits(nxVector(t, l.y, t), dy);
  z = hits(nxVector(t, t, l.z), dz);
  KeepNearerMoveAxis(x, y, z, dx, dy, dz);
  return x || y || z;
}

// Settles the case where exactly two axes are hit by dropping the farther: dx = 5 and dy = 7
// clears y. On a tie the earlier letter is dropped. If all three are hit, as by a ray through the
// centre, all stay set. After one of these lines has acted a single axis is left, so the later
// ones cannot clear it.
void apPreviewHandler::KeepNearerMoveAxis(bool& x, bool& y, bool& z, double dx, double dy,
                                          double dz) {
  if (x && y && !z) (dy > dx ? y : x) = false;
  if (x && z && !y) (dz > dx ? z : x) = false;
  if (y && z && !x) (dz > dy ? z : y) = false;
}

// Finds the nearest of seven balls by solving the ray and sphere equation for each. The centre
// ball sets all three flags, an outer ball sets its own axis. On a miss the flags stay false.
bool apPreviewHandler::IntersectScaleHandle(const nxView& view, const nxRay& ray, bool& x, bool& y,
                                            bool& z) {
  x = y = z = false;
  if (!IsPreviewEnabled()) return false;
  const double s = CalculateHandleSize(view);
  const double r = 0.08 * s;
  const nxVector rotation = HandleRotation();
  // The same orientation as the drawn balls but in unmirrored space, hence the signs for pitch and
  // bank.
  const nxTransform<double> m = nxRotateY(rotation.y * kDegToRad) *
                                nxRotateX(-rotation.x * kDegToRad) *
                                nxRotateZ(-rotation.z * kDegToRad);
  const nxVector p = HandlePositionT();
  const nxVector ax = m.Point(nxVector(s, 0, 0)), ay = m.Point(nxVector(0, s, 0)),
                 az = m.Point(nxVector(0, 0, s));
  // Centre, X pair, Y pair, Z pair; the axis each sets (3: all).
  const nxVector centres[7] = {p, p + ax, p - ax, p + ay, p - ay, p + az, p - az};
  const int axes[7] = {3, 0, 0, 1, 1, 2, 2};
  const nxVector& o = ray.origin;
  const nxVector& d = ray.direction;
  int winner = -1;
  double best = 0;
  for (int i = 0; i < 7; ++i) {
    const nxVector& q = centres[i];
    // Coefficients of a*k*k + b2*k + c = 0 for the points of the ray on the ball. For a unit ray
    // along z from 10 before the centre and r = 0.5 they are 1, -20 and 99.75, so disc is 1 and
    // the near root is 9.5.
    const double a = d.Dot(d);
    const double b2 = 2 * (o - q).Dot(d);
    const double c = q.Dot(q) + o.Dot(o) - 2 * q.Dot(o) - r * r;
    const double disc = b2 * b2 - 4 * a * c;
    // A ray that just touches the ball counts as a miss, and a zero direction is skipped before it
    // can divide by zero.
    if (disc <= 0 || a == 0) continue;
    // The nearest root in front of the origin: a ball behind the eye is no hit.
    const double root = std::sqrt(disc);
    double k = (-b2 - root) / (2 * a);
    if (k < 0) k = (-b2 + root) / (2 * a);
    if (k < 0) continue;
    // Compares real distances, so the direction need not have unit length. The strict comparison
    // lets the earlier ball win a tie, with the centre first in the list.
    const double squared = (d * k).Dot(d * k);
    if (winner < 0 || squared < best) {
      winner = i;
      best = squared;
    }
  }
  if (winner < 0) return false;
  const int axis = axes[winner];
  x = axis == 0 || axis == 3;
  y = axis == 1 || axis == 3;
  z = axis == 2 || axis == 3;
  return true;
}

// With no rotation axis or a disabled preview the flags are cleared and hit is left as the caller
// passed it.
bool apPreviewHandler::IntersectRotationHandle(const nxView& view, const nxRay& ray, bool& x,
                                               bool& y, bool& z, bool& grab, nxVector& hit) {
  if (GetRotationAxes() == 0 || !IsPreviewEnabled()) {
    x = y = z = grab = false;
    return false;
  }
  const double s = CalculateHandleSize(view);
  return IntersectRotationHandleDefaultMode(view, ray, s, x, y, z, grab, hit);
}

// The whole disc of a ring can be picked, not just its rim. Each accepted test overwrites hit, so
// at the end it belongs to the winning ring; without a winner it is not written. In this mode grab
// is false on return.
bool apPreviewHandler::IntersectRotationHandleDefaultMode(const nxView&, const nxRay& ray,
                                                          const double& s, bool& x, bool& y,
                                                          bool& z, bool& grab, nxVector& hit) {
  const int mask = GetRotationAxes();
  const nxVector p = HandlePositionT();
  const nxVector rotation = HandleRotation();
  const double h = rotation.y * kDegToRad, pitch = rotation.x * kDegToRad;
  const nxTransform<double> tz = nxRotateY(h) * nxRotateX(-pitch);
  const nxTransform<double> tx = nxRotateY(h);
  double best = std::numeric_limits<double>::max();
  int winner = -1;  // 0 X, 1 Y, 2 Z
  // Each ring as the square of half size s in its plane, two triangles; a hit inside the disc
  // at no greater distance wins, so the later test takes ties.
  auto test = [&](int axis, const nxVector corners[4]) {
    const nxVector tris[2][3] = {{corners[0], corners[1], corners[2]},
                                 {corners[0], corners[2], corners[3]}};
    for (const auto& tri : tris) {
      nxIntersection found;
      if (!nxIntersectRayTri(ray, tri, found)) continue;
      // Cuts the square down to the disc: with s = 1 a hit at (0.9, 0.9) is about 1.27 from the
      // centre and is rejected. An equal distance is accepted, and as the order is Z, X, Y, a tie
      // goes to Y before X and to X before Z.
      if ((found.pos - p).Length() >= s || found.t > best) continue;
      best = found.t;
      winner = axis;
      hit = found.pos;
    }
  };
  if (mask & 4) {
    const nxVector c[4] = {p + tz.Point(nxVector(-s, -s, 0)), p + tz.Point(nxVector(s, -s, 0)),
                           p + tz.Point(nxVector(s, s, 0)), p + tz.Point(nxVector(-s, s, 0))};
    test(2, c);
  }
  if (mask & 1) {
    const nxVector c[4] = {p + tx.Point(nxVector(0, -s, -s)), p + tx.Point(nxVector(0, s, -s)),
                           p + tx.Point(nxVector(0, s, s)), p + tx.Point(nxVector(0, -s, s))};
    test(0, c);
  }
  if (mask & 2) {
    const nxVector c[4] = {p + nxVector(-s, 0, -s), p + nxVector(s, 0, -s), p + nxVector(s, 0, s),
                           p + nxVector(-s, 0, s)};
    test(1, c);
  }
  x = winner == 0;
  y = winner == 1;
  z = winner == 2;
  grab = false;
  return winner >= 0;
}
