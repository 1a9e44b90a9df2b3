// Octahedron: parameters, the eight base triangles, the legal rounding and the outline.
#include "plugins/corenodes/objects/octahedron.h"

#include <algorithm>
#include <cmath>

#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Builds an octahedron as six points and eight flat triangles and leaves the rounding to a
// geometry shader. Both the shader parameter and the outline's radius come from LegalRoundness, so
// they agree even when the stored roundness is out of range. The mesh itself has a fixed size;
// scale_ enters through StartExtent and the handle, and OutlineLoops works from the node's
// transform.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Finer than the cube's: the octahedron's arcs are its whole silhouette at full roundness.
constexpr double kArcStepDegrees = 9.0;
// The rounding radius of full roundness, as the geometry shader builds it.
constexpr double kRadiusPerRoundness = 0.2857142857142857;

}  // namespace

Octahedron::Octahedron() : RoundedSolid("octahedron_geometry_shader") {
  DeclareHeadParams();
  Param(scale_, "scale", nxVector(1, 1, 1));
  Param(roundness_, "roundness", 0.2);
  Gui(G(28));
  Gui(G(16));
  DeclareTailParams();
}

Octahedron::~Octahedron() = default;

// The absolute values let a mirrored scale count by its size: (-3, 1, 2) gives 3.
double Octahedron::StartExtent() const {
  return std::max({std::fabs(scale_.x), std::fabs(scale_.y), std::fabs(scale_.z)});
}

double Octahedron::LegalRoundness() const {
  if (roundness_ > 1.0) return 1.0;
  if (roundness_ < 0.0) return 0.0;
  return roundness_;
}

// The default roundness of 0.2 gives about 0.057, and values above 1 stay at 0.2857.
double Octahedron::LegalRoundRadius() const { return LegalRoundness() * kRadiusPerRoundness; }

void Octahedron::SetShaderRounding(nxGeometryShader& shader) {
  shader.SetParam("roundness", LegalRoundness(), this, true);
}

bool Octahedron::MakeSurface(nxScene& scene) {
  const uint32_t m = BeginSurface(scene);
  const nxPoint points[6] = {{-0.5f, 0, 0}, {0.5f, 0, 0},  {0, -0.5f, 0},
                             {0, 0.5f, 0},  {0, 0, -0.5f}, {0, 0, 0.5f}};
  uint32_t id[6];
  for (int i = 0; i < 6; ++i) {
    // The returned numbers are kept because the triangles must use the scene's own point numbers,
    // not positions in the array.
    id[i] = scene.AddPoint(points[i]);
    // A refused point would leave triangles naming no point.
    if (!id[i]) return false;
  }
  // Entries index the points array: the first four faces meet at +y, the last four at -y. The
  // corners a, b, c are ordered so that (c - a) x (b - a) points outwards; swapping two of them
  // would turn that face inwards.
  const int faces[8][3] = {{0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3},
                           {4, 0, 2}, {1, 4, 2}, {5, 1, 2}, {0, 5, 2}};
  for (const auto& f : faces) {
    nxTri tri = {};
    for (int k = 0; k < 3; ++k) tri.points[k] = id[f[k]];
    tri.material = m;
    tri.lastRayStamp = -1;
    tri.renderTri = nullptr;
    if (!scene.AddTri(tri)) return false;
  }
  return true;
}

nxBoundingBox Octahedron::BoundingBoxL() {
  return nxBoundingBox(nxVector(-0.5, -0.5, -0.5), nxVector(0.5, 0.5, 0.5));
}

void Octahedron::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  SetParam("scale", scale_ + delta, changer, true);
}

std::vector<std::vector<nxVector>> Octahedron::OutlineLoops() {
  const nxTransform<double> t = Transform();
  const nxVector X = Axis(t, 0), Y = Axis(t, 1), Z = Axis(t, 2);
  const double r = LegalRoundRadius();
  const double o = r / 1.4142135623730951;
  // At full roundness r is 2/7 and s = 0.5 - 1.75 x 2/7 = 0, so the straight sides vanish and only
  // arcs remain. At roundness 0, s is 0.5 and the square's corners sit on the axis vertices.
  const double s = 0.5 - 1.75 * r;
  const nxVector q = t.Point(nxVector(0, 0, 0));
  return {
      RoundRectangle(q - Z * s, (Z + Y) * s, (Z - Y) * s, (Z + Y) * o, (Z - Y) * o,
                     kArcStepDegrees),
      RoundRectangle(q - X * s, (Z + X) * s, (X - Z) * s, (Z + X) * o, (X - Z) * o,
                     kArcStepDegrees),
      RoundRectangle(q - Y * s, (X + Y) * s, (Y - X) * s, (Y + X) * o, (Y - X) * o,
                     kArcStepDegrees),
  };
}

nxBase* Octahedron_create() { return CreateNode<Octahedron>(); }
void Octahedron_destroy(nxBase* node) { DestroyNode(node); }
