// Cube: parameters, the six base faces, the legal rounding and the outline.
#include "plugins/corenodes/objects/cube.h"

#include <algorithm>
#include <cmath>

#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Builds a sharp-edged box and leaves its rounding to a geometry shader, while the outline draws
// the rounded shape itself. MakeSurface lays the faces from the size parameter. SetShaderRounding
// and OutlineLoops both take their radius from LegalRoundRadius rather than from round_radius, so
// the shader and the outline agree even when the parameter is too large for the box.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Four points per quarter arc plus its end: the cube's outline is coarse.
constexpr double kArcStepDegrees = 22.5;

}  // namespace

Cube::Cube() : RoundedSolid("cube_geometry_shader") {
  radiusHint_.SetParam("max_value", 1000.0, this, true);
  radiusHint_.SetParam("focus_power", 2.0, this, true);
  DeclareHeadParams();
  Param(size_, "size", nxVector(1, 1, 1));
  Param(roundRadius_, "round_radius", 0.1, &radiusHint_);
  Gui(G(14));
  Param(scale_, "scale", nxVector(1, 1, 1));
  Gui(G(15));
  Gui(G(28));
  Gui(G(16));
  DeclareTailParams();
}

Cube::~Cube() = default;

double Cube::StartExtent() const {
  return std::max({std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)});
}

// The cap stops the arcs at the two ends of an edge from overlapping. Size (1, 0.1, 2) with a
// radius of 0.1 gives 0.05, and a size with a zero component gives 0.
double Cube::LegalRoundRadius() const {
  const double smallest = std::min({std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)});
  return std::min(std::fabs(roundRadius_), 0.5 * smallest);
}

void Cube::SetShaderRounding(nxGeometryShader& shader) {
  const double r = LegalRoundRadius();
  shader.SetParam("round_radius", nxVector(r, r, r), this, true);
  shader.SetParam("size", size_, this, true);
}

bool Cube::MakeSurface(nxScene& scene) {
  const uint32_t m = BeginSurface(scene);
  // Signed: a negative size mirrors the box on that axis.
  const double sx = size_.x, sy = size_.y, sz = size_.z;
  const nxVector lo(-0.5 * sx, -0.5 * sy, -0.5 * sz), hi(0.5 * sx, 0.5 * sy, 0.5 * sz);
  struct Face {
    nxVector corner, edge1, edge2;
  };
  // Three faces share the corner lo and three the corner hi. For positive sizes edge1 x edge2
  // points into the box on each of them, so swapping the two edges of one face would turn it
  // against the others.
  const Face faces[] = {
      {lo, {0, sy, 0}, {0, 0, sz}},   {lo, {0, 0, sz}, {sx, 0, 0}},
      {lo, {sx, 0, 0}, {0, sy, 0}},   {hi, {0, 0, -sz}, {0, -sy, 0}},
      {hi, {-sx, 0, 0}, {0, 0, -sz}}, {hi, {0, -sy, 0}, {-sx, 0, 0}},
  };
  for (const Face& f : faces) {
    if (!scene.AddPolyPlane(f.corner, f.edge1, f.edge2, false, m)) return false;
  }
  return true;
}

nxBoundingBox Cube::BoundingBoxL() { return nxBoundingBox(size_ * -0.5, size_ * 0.5); }

// Growth is proportional: size 2, scale 3 and delta 0.1 give 2 + 0.6 = 2.6, and a component of 0
// stays 0.
void Cube::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  const nxVector grown(size_.x + delta.x * size_.x * scale_.x,
                       size_.y + delta.y * size_.y * scale_.y,
                       size_.z + delta.z * size_.z * scale_.z);
  SetParam("size", grown, changer, true);
}

std::vector<std::vector<nxVector>> Cube::OutlineLoops() {
  const nxTransform<double> t = Transform();
  const nxVector X = Axis(t, 0), Y = Axis(t, 1), Z = Axis(t, 2);
  const double ax = std::fabs(size_.x), ay = std::fabs(size_.y), az = std::fabs(size_.z);
  const double r = LegalRoundRadius();
  const nxVector q = t.Point(nxVector(-0.5 * ax, -0.5 * ay, -0.5 * az));
  const nxVector p0 = q + (X + Y + Z) * r;
  // The straight parts lose r at both ends: size 1 with r = 0.1 starts at -0.4 and runs 0.8. The
  // capped radius keeps these lengths from going negative.
  const nxVector ex = X * (ax - 2 * r), ey = Y * (ay - 2 * r), ez = Z * (az - 2 * r);
  const nxVector ux = X * r, uy = Y * r, uz = Z * r;
  // Two loops for each axis, lying r inside the opposite faces, where the rounding begins.
  return {
      RoundRectangle(p0, ey, ez, uy, uz, kArcStepDegrees),
      RoundRectangle(p0 + ex, ey, ez, uy, uz, kArcStepDegrees),
      RoundRectangle(p0, ez, ex, uz, ux, kArcStepDegrees),
      RoundRectangle(p0 + ey, ez, ex, uz, ux, kArcStepDegrees),
      RoundRectangle(p0, ex, ey, ux, uy, kArcStepDegrees),
      RoundRectangle(p0 + ez, ex, ey, ux, uy, kArcStepDegrees),
  };
}

nxBase* Cube_create() { return CreateNode<Cube>(); }
void Cube_destroy(nxBase* node) { DestroyNode(node); }
