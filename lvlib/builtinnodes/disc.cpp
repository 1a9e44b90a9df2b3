// DiscMaker: parameters, the disc's sub-scene and materials, its box and its outline.
#include "lvlib/builtinnodes/disc.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "nxlib/scene/axis_frame.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Not the exact 2 pi: the outline follows the geometry's angles.
constexpr double kFullTurn = 6.28318530717958;
// Every division is a sliver meeting the others at the centre: a thousand (round to a hundredth
// of a pixel across any frame) take a 16 x 16 frame the disc fills five seconds, five thousand
// thirty-six, eight thousand none that ends.
constexpr double kMaxDivisions = 1000.0;

nxVector GuardedUnit(const nxVector& v) {
  const double l = v.Length();
  return v * (l > 1e-12 ? 1.0 / l : 1e12);
}

}  // namespace

DiscMaker::DiscMaker() : apSubSceneMaker(nxString("center"), nxString(), nxString()) {
  toleranceHint_.SetParam("max_value", 2.0, nullptr, false);
  surfaceShader_.SetIsInternal();

  Param(showBox_, "show_b-box_in_preview", 1);
  DeclareVisibilityParams(1, 1, 1, 0);
  Param(doubleSided_, "double_sided_surface", 0);
  DeclareAdvancedVisibilityParams();
  GuiTab("Transform", "transform_tab");
  Gui(G(27));
  Param(centre_, "center", nxVector(0, 0, 0));
  Param(axis_, "axis", nxVector(0, 1, 0));
  Param(radius_, "radius", 1.0);
  Param(innerRadius_, "inner_radius", 0.0);
  Param(divisions_, "divisions", 64);
  // Below one division there is no disc: no lower bound is needed.
  SetParamReadLimits("divisions", -HUGE_VAL, kMaxDivisions);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Surface Shaders", "shaders_tab");
  Gui(G(30));
  Param(surfaceShader_, "surface_shader", nxString("Surface1"));
  Gui(G(6));
  Gui(G(30));
  Param(displacementTolerance_, "displacement_tolerance", 1.0, &toleranceHint_);
  Gui(G(16));
}

DiscMaker::~DiscMaker() = default;

bool DiscMaker::OnFirstCreate() {
  if (nxBase* shader = CreateChild(nxString("default_shader")))
    SetParam("surface_shader", shader->Name(), this);
  return true;
}

void DiscMaker::OnParamChanged(int index, nxBase* changer) {
  apSubSceneMaker::OnParamChanged(index, changer);
}

void DiscMaker::PlaneBasis(const nxVector& n, nxVector& u, nxVector& v) { nxAxisFrame(n, u, v); }

bool DiscMaker::MakeSurface(nxScene& scene) {
  ApplyVisibilityParams(scene);
  nxTransform<double> transform;
  SetTransformFromParams(transform, &scene, nullptr, centre_, nxVector(0, 0, 0), nxVector(1, 1, 1));
  const uint32_t m = scene.AddMaterial(nxMaterial());
  // The translation is in the transform; the disc is built about the local origin.
  return scene.AddPolyDisc(nxVector(0, 0, 0), radius_, innerRadius_, GuardedUnit(axis_), 0.0,
                           divisions_, m) != 0;
}

void DiscMaker::UpdateMaterials(nxScene& scene) {
  nxShader* surface = SurfaceShaderOrDefault(surfaceShader_);
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    nxMaterial material;
    material.geometryDisplacer = geometryShader_;
    material.surfaceDisplacer = surface;
    material.surfaceShader = surface;
    material.displacementTolerance = static_cast<float>(displacementTolerance_);
    material.doubleSided = doubleSided_;
    *scene.GetPMaterial(i) = material;
  }
}

nxBoundingBox DiscMaker::BoundingBoxL() {
  nxVector u, v;
  // The geometry's basis, from the same normalised axis.
  PlaneBasis(GuardedUnit(axis_), u, v);
  // The larger basis component per axis, not their root sum of squares.
  const nxVector h(radius_ * std::max(std::fabs(u.x), std::fabs(v.x)),
                   radius_ * std::max(std::fabs(u.y), std::fabs(v.y)),
                   radius_ * std::max(std::fabs(u.z), std::fabs(v.z)));
  return nxBoundingBox(h * -1.0, h);
}

void DiscMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("center", centre_ + delta, changer, true);
}

nxTransform<double> DiscMaker::Transform() {
  nxTransform<double> transform;
  SetTransformFromParams(transform, nullptr, nullptr, centre_, nxVector(0, 0, 0),
                         nxVector(1, 1, 1));
  return transform;
}

DiscMaker::Outline DiscMaker::BuildOutline() const {
  Outline o;
  if (divisions_ < 1) return o;
  nxVector u, v;
  PlaneBasis(GuardedUnit(axis_), u, v);
  const double step = kFullTurn / divisions_;
  const bool ring = innerRadius_ != radius_;
  double theta = 0.0;
  for (int i = 0; i < divisions_; ++i, theta += step) {
    const nxVector dir = u * std::sin(theta) + v * std::cos(theta);
    o.outer.push_back(dir * radius_);
    if (ring) o.inner.push_back(dir * innerRadius_);
    o.spokes.push_back(dir * radius_);
    o.spokes.push_back(dir * innerRadius_);
  }
  return o;
}

bool DiscMaker::Draw(const nxView&) {
  if (!IsPreviewEnabled()) return false;
  const Outline o = BuildOutline();
  if (IsHighlighted() || IsSelected()) glColor4f(1, 1, 0, 1);
  glPushMatrix();
  glScaled(1, 1, -1);
  glTranslated(centre_.x, centre_.y, centre_.z);
  auto loop = [](const std::vector<nxVector>& points) {
    if (points.empty()) return;
    glBegin(GL_LINE_LOOP);
    for (const nxVector& p : points) glVertex3d(p.x, p.y, p.z);
    glEnd();
  };
  loop(o.outer);
  loop(o.inner);
  glBegin(GL_LINES);
  for (const nxVector& p : o.spokes) glVertex3d(p.x, p.y, p.z);
  glEnd();
  glPopMatrix();
  return true;
}
