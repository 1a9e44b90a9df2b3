// RoundedSolid: the shared parameters, the hidden geometry shader, the materials, the handles and
// the outline arcs of the cube and the octahedron.
#include "plugins/corenodes/objects/rounded_solid.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

// Holds what the rounded solids share: common parameters, a hidden geometry shader, materials, a
// transform, move handles and the preview outline. OnCreate makes the geometry shader that
// UpdateMaterials and UpdateShaderTransforms later use. BeginSurface adds a bare material first,
// and UpdateMaterials fills it in afterwards. Draw renders the loops from OutlineLoops, for which
// RoundRectangle builds closed curves with arcs at the corners.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

constexpr double kDegToRad = 3.141592653589793 / 180.0;

}  // namespace

RoundedSolid::RoundedSolid(const char* geometryShaderClass)
    : apSubSceneMaker(nxString("centre"), nxString("rotate"), nxString("scale")),
      geometryShaderClass_(geometryShaderClass) {
  toleranceHint_.SetParam("max_value", 2.0, this, true);
  // The default shader is made as the node's own child.
  surfaceShader_.SetIsInternal();
}

RoundedSolid::~RoundedSolid() {
  // geometryShader_ is a cast of this same object, so destroying the node ends both, and the
  // shader must not be destroyed separately.
  if (geometryNode_) nxDestroyObject(geometryNode_);
}

// Ends right after rotate, so whatever is declared next follows it in the Transform tab.
void RoundedSolid::DeclareHeadParams() {
  Param(showBox_, "show_b-box_in_preview", 1);
  DeclareVisibilityParams(1, 1, 1, 0);
  DeclareAdvancedVisibilityParams();
  GuiTab("Transform", "transform_tab");
  Gui(G(27));
  Param(centre_, "centre", nxVector(0, 0, 0));
  Param(rotate_, "rotate", nxVector(0, 0, 0));
}

void RoundedSolid::DeclareTailParams() {
  DeclareSolidTabs(surfaceShader_, displacementTolerance_, &toleranceHint_);
}

bool RoundedSolid::OnCreate() {
  // Without the class the pool warns and the flat base geometry renders.
  geometryNode_ = nxCreateObject(nxString(geometryShaderClass_), nullptr, 0);
  // Null when the class is missing or of another type. Creation still succeeds: UpdateMaterials
  // then stores a null displacer and UpdateShaderTransforms returns early.
  geometryShader_ = dynamic_cast<nxGeometryShader*>(geometryNode_);
  return true;
}

bool RoundedSolid::OnFirstCreate() {
  SetParam("centre", RecommendedStartPosition(StartExtent()), this, true);
  // The link is set by the child's name; without a child, surface_shader keeps its value.
  if (nxBase* shader = CreateChild(nxString("default_shader")))
    SetParam("surface_shader", shader->Name(), this);
  return true;
}

nxTransform<double> RoundedSolid::Transform() {
  nxTransform<double> t;
  SetTransformFromParams(t, nullptr, nullptr, centre_, rotate_, scale_);
  return t;
}

uint32_t RoundedSolid::BeginSurface(nxScene& scene) {
  ApplyVisibilityParams(scene);
  nxTransform<double> t;
  // The resulting t is not used; the call is made for the scene it receives, with the same
  // parameters as Transform.
  SetTransformFromParams(t, &scene, nullptr, centre_, rotate_, scale_);
  // A placeholder: UpdateMaterials puts the shaders in.
  return scene.AddMaterial(nxMaterial());
}

void RoundedSolid::UpdateMaterials(nxScene& scene) {
  nxShader* surface = SurfaceShaderOrDefault(surfaceShader_);
  // Material indices start at 1. Each entry is replaced whole, so settings made on it earlier are
  // lost.
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    nxMaterial material;
    material.geometryDisplacer = geometryShader_;
    material.surfaceDisplacer = surface;
    material.surfaceShader = surface;
    material.atmosShader = nullptr;
    material.displacementTolerance = static_cast<float>(displacementTolerance_);
    *scene.GetPMaterial(i) = material;
  }
}

void RoundedSolid::UpdateShaderTransforms() {
  const nxTransform<double> t = Transform();
  if (!geometryShader_) return;
  geometryShader_->transform = t;
  SetShaderRounding(*geometryShader_);
}

void RoundedSolid::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("centre", centre_ + delta, changer, true);
}

void RoundedSolid::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotate", rotate_ + delta, changer, true);
}

// Returns a matrix column without normalising it, so its length includes any scale in the
// transform.
nxVector RoundedSolid::Axis(const nxTransform<double>& t, int axis) {
  return nxVector(t.m.m[0][axis], t.m.m[1][axis], t.m.m[2][axis]);
}

// The arc centres run p + b, p + b + a, p + a, p, and each arc turns a quarter from where the last
// one ended, starting at -u. A step of 30 degrees gives 4 points per arc and 16 in all. The first
// point is not repeated at the end, as the loop is closed when drawn.
std::vector<nxVector> RoundedSolid::RoundRectangle(const nxVector& p, const nxVector& a,
                                                   const nxVector& b, const nxVector& u,
                                                   const nxVector& v, double stepDegrees) {
  const nxVector c1 = p + b;
  const nxVector c2 = c1 + a;
  const nxVector c3 = c2 - b;
  const nxVector centres[4] = {c1, c2, c3, p};
  // Whole steps per quarter, counted so that both ends of each arc are hit exactly.
  const int steps = std::max(1, static_cast<int>(std::lround(90.0 / stepDegrees)));
  std::vector<nxVector> loop;
  loop.reserve(static_cast<size_t>(4 * (steps + 1)));
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j <= steps; ++j) {
      const double theta = (k * 90.0 + j * stepDegrees) * kDegToRad;
      loop.push_back(centres[k] - u * std::cos(theta) + v * std::sin(theta));
    }
  }
  return loop;
}

bool RoundedSolid::Draw(const nxView&) {
  if (!IsPreviewEnabled()) return false;
  // Yellow is set only for a highlighted or selected node; otherwise the lines use the colour
  // already current.
  if (IsHighlighted() || IsSelected()) PreviewGl::Colour(1, 1, 0, 1);
  for (const std::vector<nxVector>& loop : OutlineLoops()) PreviewGl::LineLoop(loop);
  PreviewGl::Colour(1, 1, 1, 0.5f);
  return true;
}
