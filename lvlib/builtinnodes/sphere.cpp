// SphereMaker: parameters, the coarse sphere of the sub-scene, its geometry shader and preview.
#include "lvlib/builtinnodes/sphere.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// These must match the names given to Param in the constructor, because the radio group and the
// enabling calls look the switches up by them.
const char* const kNormalSwitches[] = {"scaling_deforms_normals", "proper_surface_normals"};

}  // namespace

SphereMaker::SphereMaker() : apSubSceneMaker(nxString("centre"), nxString("rotate"), nxString()) {
  toleranceHint_.SetParam("max_value", 2.0, nullptr, false);
  surfaceShader_.SetIsInternal();

  Param(showBoxInPreview_, "show_b-box_in_preview", 1);
  DeclareVisibilityParams(1, 1, 1, 0);
  DeclareAdvancedVisibilityParams();
  GuiTab("Transform", "transform_tab");
  Gui(G(27));
  Param(centre_, "centre", nxVector(0, 0, 0));
  Param(radius_, "radius", 1.0);
  Param(rotate_, "rotate", nxVector(0, 0, 0));
  Param(scale_, "scale", nxVector(1, 1, 1));
  Gui(G(28));
  Gui(G(23));
  Gui(G(2));
  Gui(G(0));
  Param(properSurfaceNormals_, "proper_surface_normals", 0);
  Gui(G(5));
  Param(scalingDeformsNormals_, "scaling_deforms_normals", 1);
  Gui(G(3));
  Gui(G(24));
  Gui(G(16));
  DeclareSolidTabs(surfaceShader_, displacementTolerance_, &toleranceHint_);

  const std::vector<nxString> radio(std::begin(kNormalSwitches), std::end(kNormalSwitches));
  AddGuiAction(radio, radio, kNxGuiActionRadioGroup);
  // The default scale (1, 1, 1) is uniform, so both switches start disabled; OnParamChanged
  // repeats this test when the scale changes.
  for (const char* name : kNormalSwitches) SetParamGuiEnabled(name, !ScaleIsUniform());
}

SphereMaker::~SphereMaker() = default;

bool SphereMaker::OnCreate() {
  geometryShader_ = apCreatePoolShader("sphere_geometry_shader");
  return true;
}

bool SphereMaker::OnFirstCreate() {
  SetParam("centre", RecommendedStartPosition(radius_), this, true);
  // The link is made by name, so the child has to exist first. Without a child the parameter keeps
  // its value and creation still succeeds.
  if (nxBase* shader = CreateChild(nxString("default_shader")))
    SetParam("surface_shader", shader->Name(), this);
  return true;
}

bool SphereMaker::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  // The null test comes first because strcmp needs a valid string.
  if (name && std::strcmp(name, "center") == 0) name = "centre";
  return apSubSceneMaker::SetParamFromString(name, text, changer);
}

void SphereMaker::OnParamChanged(int index, nxBase* changer) {
  apSubSceneMaker::OnParamChanged(index, changer);
  if (ParamName(index) == "scale") {
    for (const char* name : kNormalSwitches) SetParamGuiEnabled(name, !ScaleIsUniform());
  }
}

// The mesh is built around the origin with the radius alone; centre, rotation and scale reach the
// sub-scene through its transform. Eight segments by four bands are enough here, since the
// geometry shader supplies the exact body.
bool SphereMaker::MakeSurface(nxScene& scene) {
  ApplyVisibilityParams(scene);
  nxTransform<double> transform;
  SetTransformFromParams(transform, &scene, nullptr, centre_, rotate_, scale_);
  // A blank placeholder for the faces to refer to; UpdateMaterials fills it in.
  const uint32_t m = scene.AddMaterial(nxMaterial());
  return scene.AddPolySphere(nxVector(0, 0, 0), nxVector(radius_, radius_, radius_), 8, 4, m) != 0;
}

void SphereMaker::UpdateMaterials(nxScene& scene) {
  nxShader* surface = SurfaceShaderOrDefault(surfaceShader_);
  // Material indices start at 1, so the last one equals NumMaterials().
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    nxMaterial material;
    material.geometryDisplacer = geometryShader_.get();
    material.surfaceDisplacer = surface;
    material.surfaceShader = surface;
    material.displacementTolerance = static_cast<float>(displacementTolerance_);
    *scene.GetPMaterial(i) = material;
  }
}

void SphereMaker::UpdateShaderTransforms() {
  const nxTransform<double> t = Transform();
  auto* body = dynamic_cast<nxGeometryShader*>(geometryShader_.get());
  // The cast gives null both for an empty link and for a shader of another type.
  if (!body) return;
  body->transform = t;
  body->SetParam("radius", radius_, this, true);
  // With scale (2, 1, 1) the shader gets (2, 1, 1) when the switch is on and (1, 1, 1) when it is
  // off.
  body->SetParam("normal_scale", scalingDeformsNormals_ ? scale_ : nxVector(1, 1, 1), this, true);
}

nxTransform<double> SphereMaker::Transform() {
  nxTransform<double> transform;
  SetTransformFromParams(transform, nullptr, nullptr, centre_, rotate_, scale_);
  return transform;
}

void SphereMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("centre", centre_ + delta, changer, true);
}

void SphereMaker::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotate", rotate_ + delta, changer, true);
}

// The three components are compared exactly. Radius 1 dragged by -2 gives -1, which is held at 0;
// radius -1 dragged by 3 gives 2, also held at 0. A radius of 0 counts as positive, so from there
// it can only grow upwards.
void SphereMaker::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  if (delta.x != delta.y || delta.x != delta.z) {
    SetParam("scale", scale_ + delta, changer, true);
    return;
  }
  const double r = radius_ + delta.x;
  SetParam("radius", radius_ < 0 ? std::min(r, 0.0) : std::max(r, 0.0), changer, true);
}
