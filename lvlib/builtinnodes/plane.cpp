// PlaneMaker: parameters, the rectangle's sub-scene and materials, and its preview.
#include "lvlib/builtinnodes/plane.h"

#include <GL/gl.h>

#include <algorithm>

#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// Builds a rectangle from a centre, two edge directions and two lengths, for both the scene and
// the viewport preview. EdgeA, EdgeB and Corner derive the shape in local space, and MakeSurface,
// BoundingBoxL and Draw share them, so scene and preview agree. The centre is applied by the
// transform, not by the corners. MakeSurface adds the geometry with a blank material, and
// UpdateMaterials writes the shaders and tolerance into it.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// v scaled to length; max() keeps a zero vector from dividing by zero.
nxVector ScaledTo(const nxVector& v, double length) {
  // For example, (3, 0, 4) at length 10 has the factor 10 / 5 = 2 and gives (6, 0, 8).
  return v * (length / std::max(v.Length(), 1e-12));
}

}  // namespace

PlaneMaker::PlaneMaker() : apSubSceneMaker(nxString("center"), nxString(), nxString()) {
  edgeHintTextHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));
  toleranceHint_.SetParam("max_value", 2.0, nullptr, false);
  surfaceShader_.SetIsInternal();

  DeclareVisibilityParams(1, 1, 1, 0);
  Gui(G(7));
  Gui(G(27));
  Param(center_, "center", nxVector(0, 0, 0));
  Gui(G(7));
  Gui(G(10));
  Param(edgeHintText_, "edge_hint_text", nxString("Edge a is orange, Edge b is magenta"),
        &edgeHintTextHint_);
  SetParamShouldBeSaved("edge_hint_text", false);
  Param(lengthA_, "length_a", 1.0);
  Param(lengthB_, "length_b", 1.0);
  Param(edgeVectorA_, "edge_vector_a", nxVector(1, 0, 0));
  Param(edgeVectorB_, "edge_vector_b", nxVector(0, 0, 1));
  Gui(G(7));
  Param(surfaceShader_, "surface_shader", nxString("Surface1"));
  Gui(G(28));
  Param(displacementTolerance_, "displacement_tolerance", 1.0, &toleranceHint_);
  DeclareAdvancedVisibilityParams();
}

PlaneMaker::~PlaneMaker() = default;

bool PlaneMaker::OnFirstCreate() {
  // The link is set by the child's name. If no child is made, the parameter keeps its declared
  // value and creation still succeeds.
  if (nxBase* shader = CreateChild(nxString("default_shader")))
    SetParam("surface_shader", shader->Name(), this);
  return true;
}

nxVector PlaneMaker::EdgeA() const { return ScaledTo(edgeVectorA_, lengthA_); }
nxVector PlaneMaker::EdgeB() const { return ScaledTo(edgeVectorB_, lengthB_); }

bool PlaneMaker::MakeSurface(nxScene& scene) {
  ApplyVisibilityParams(scene);
  nxTransform<double> transform;
  SetTransformFromParams(transform, &scene, nullptr, center_, nxVector(0, 0, 0), nxVector(1, 1, 1));
  const uint32_t m = scene.AddMaterial(nxMaterial());
  // With the declared directions and lengths 2 and 1, the edges are (2, 0, 0) and (0, 0, 1), and
  // the corner is (-1, 0, -0.5).
  return scene.AddPolyPlane(Corner(), EdgeA(), EdgeB(), m) != 0;
}

void PlaneMaker::UpdateMaterials(nxScene& scene) {
  nxShader* surface = SurfaceShaderOrDefault(surfaceShader_);
  // Material numbers start at 1, hence the inclusive bound.
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    // Each material is replaced whole, so fields not set here go back to their defaults.
    nxMaterial material;
    material.geometryDisplacer = geometryShader_;
    material.surfaceDisplacer = surface;
    material.surfaceShader = surface;
    material.displacementTolerance = static_cast<float>(displacementTolerance_);
    *scene.GetPMaterial(i) = material;
  }
}

nxBoundingBox PlaneMaker::BoundingBoxL() {
  const nxVector k = Corner(), a = EdgeA(), b = EdgeB();
  const nxVector corners[4] = {k, k + a, k + b, k + a + b};
  // Starts at a real corner and checks all four, because an edge may point along a negative axis,
  // where k is then the maximum.
  nxBoundingBox box(k, k);
  for (const nxVector& c : corners) {
    box.min =
        nxVector(std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z));
    box.max =
        nxVector(std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z));
  }
  return box;
}

void PlaneMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("center", center_ + delta, changer, true);
}

nxTransform<double> PlaneMaker::Transform() {
  nxTransform<double> transform;
  SetTransformFromParams(transform, nullptr, nullptr, center_, nxVector(0, 0, 0),
                         nxVector(1, 1, 1));
  return transform;
}

bool PlaneMaker::Draw(const nxView&) {
  const nxTransform<double> t = Transform();
  const nxVector k = Corner(), a = EdgeA(), b = EdgeB();
  // The preview's GL space mirrors z.
  auto vertex = [&t](const nxVector& local) {
    const nxVector w = t.Point(local);
    glVertex3d(w.x, w.y, -w.z);
  };
  // Saves line width, stipple, colour and the enable flags, so the preview's settings do not leak
  // into whatever is drawn next.
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT);
  glPushMatrix();
  glLineWidth(3);
  glBegin(GL_LINES);
  glColor3f(1.0f, 0.5f, 0.0f);
  vertex(k);
  vertex(k + a);
  glColor3f(1.0f, 0.2f, 1.0f);
  vertex(k);
  vertex(k + b);
  glEnd();
  glLineWidth(1);
  glEnable(GL_LINE_STIPPLE);
  // Alternating bits, each stretched to three pixels: dashes three pixels long with gaps as long.
  glLineStipple(3, 0xAAAA);
  glColor3f(1, 1, 1);
  glBegin(GL_LINE_STRIP);
  vertex(k + a);
  vertex(k + a + b);
  vertex(k + b);
  glEnd();
  glPopMatrix();
  glPopAttrib();
  return true;
}
