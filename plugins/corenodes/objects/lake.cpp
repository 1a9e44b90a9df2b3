// Lake: parameters, the water shader, the coupling of centre and water level, the disc and its
// outline.
#include "plugins/corenodes/objects/lake.h"

#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Looked up in the class pool by this string, so the name must match the registered class exactly.
constexpr const char* kGeometryShaderClass = "sphere_geometry_shader";
// 22.5 degrees: the outline's angle step.
constexpr double kOutlineStep = 0.39269908169872375;
constexpr int kDiscSegments = 16;

// The vector starts at the origin because the result of GetParam is not checked here.
nxVector PlanetCentre(nxBase& planet) {
  nxVector c(0, 0, 0);
  planet.GetParam("centre", c, nullptr);
  return c;
}

}  // namespace

// No position or rotation names: the base would otherwise move the disc, already built at its
// centre, by that centre again; a change of either rebuilds it instead.
Lake::Lake() : apSubSceneMaker(nxString(), nxString(), nxString()) {
  // The hints are filled before the Param calls that take their addresses. They are members, so
  // those addresses stay good as long as the lake does.
  levelHint_.SetParam("min_value", -10000.0, this, true);
  levelHint_.SetParam("max_value", 10000.0, this, true);
  radiusHint_.SetParam("max_value", 1000000.0, this, true);
  radiusHint_.SetParam("focus_power", 4.0, this, true);
  toleranceHint_.SetParam("max_value", 2.0, this, true);
  // Not drawn as a connection.
  planet_.SetIsHidden();

  Param(handleInPreview_, "handle_in_preview", 1);
  DeclareVisibilityParams(1, 1, 0, 0);
  DeclareAdvancedVisibilityParams();
  GuiTab("Transform", "transform_tab");
  Gui(G(27));
  Param(waterLevel_, "water_level", 1.0, &levelHint_);
  Gui(G(6));
  // The default water level as height.
  Param(centre_, "centre", nxVector(0, 1, 0));
  Param(maxRadius_, "max_radius", 100000.0, &radiusHint_);
  Gui(G(14));
  Param(rotate_, "rotate", nxVector(0, 0, 0));
  Gui(G(15));
  Gui(G(28));
  Gui(G(16));
  GuiTab("Planet", "planet_tab");
  Gui(G(27));
  Param(planet_, "planet", nxString());
  Gui(G(28));
  Gui(G(16));
  GuiTab("Surface Shaders", "shaders_tab");
  Gui(G(27));
  Param(surfaceShader_, "surface_shader", nxString());
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  Param(displacementTolerance_, "displacement_tolerance", 0.5, &toleranceHint_);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(G(16));
  DeclareTrue("is_water_related");
}

Lake::~Lake() {
  // previewShader_ and materialShader_ are casts of these same two objects, so destroying the
  // nodes is enough; deleting the shaders as well would free them twice.
  if (previewNode_) nxDestroyObject(previewNode_);
  if (materialNode_) nxDestroyObject(materialNode_);
}

bool Lake::OnCreate() {
  // Without the class the pool warns: the disc stays flat and the outline unprojected.
  previewNode_ = nxCreateObject(nxString(kGeometryShaderClass), nullptr, 0);
  // The cast yields null when no object was made or when it has another type. The untyped pointer
  // is kept beside it for the destructor, and code that calls through the typed one tests it
  // first.
  previewShader_ = dynamic_cast<nxGeometryShader*>(previewNode_);
  materialNode_ = nxCreateObject(nxString(kGeometryShaderClass), nullptr, 0);
  materialShader_ = dynamic_cast<nxGeometryShader*>(materialNode_);
  return true;
}

// The links are set with the lake itself as changer, so OnParamChanged does not couple them: the
// default centre and water level survive even when the planet is found.
bool Lake::OnFirstCreate() {
  // The first planet under its default name.
  SetParam("planet", nxString("Planet 01"), this);
  nxBase* water = nullptr;
  if (surfaceShader_.IsInternal() || !Parent()) {
    water = CreateChild(nxString("water_shader"));
  } else {
    water = Parent()->CreateChild(nxString("water_shader"));
    if (water) water->SetBundledWith(this);
  }
  // Linked by the name the node really got, which need not be the class name.
  if (water) SetParam("surface_shader", water->Name(), this);
  return true;
}

// A link to a node that is not tagged is_planet counts as no link, so the disc stays flat and
// nothing is coupled.
nxBase* Lake::LinkedPlanet() const {
  nxBase* node = planet_.LinkedNode(true);
  return node && node->IsTrue("is_planet") ? node : nullptr;
}

void Lake::OnParamChanged(int index, nxBase* changer) {
  apSubSceneMaker::OnParamChanged(index, changer);
  // This test also ends the recursion. The SetParam calls below pass this lake as changer, so the
  // nested notification stops here instead of setting the first value again from the second.
  if (changer != nxWhoUser && changer != nxWhoUserIndirect) return;
  nxBase* planet = LinkedPlanet();
  if (!planet) return;
  const nxVector cp = PlanetCentre(*planet);
  double rp = 0.0;
  planet->GetParam("radius", rp, nullptr);
  const void* changed = ParamPtr(index);
  if (changed == &centre_ || changed == &planet_) {
    // With a planet of radius 1000 at the origin, a centre of (0, 1020, 0) gives d = 1020 and a
    // water level of 20. A centre inside the planet gives a negative level.
    const double d = (centre_ - cp).Length();
    SetParam("water_level", d - rp, this, true);
    if (previewShader_) previewShader_->SetParam("radius", (centre_ - cp).Length(), this, true);
  } else if (changed == &waterLevel_) {
    double d = (centre_ - cp).Length();
    // Keeps the division below finite. A lake exactly at the planet's centre has a zero offset, so
    // it stays where it is whatever the level.
    if (d <= 1e-12) d = 1e-12;
    // Scaling the offset keeps its direction and changes only its length. From (0, 1020, 0) with
    // radius 1000 and level 5 the factor is 1005 / 1020, which gives (0, 1005, 0).
    const nxVector moved = cp + (centre_ - cp) * ((rp + waterLevel_) / d);
    SetParam("centre", moved, this, true);
    if (previewShader_) previewShader_->SetParam("radius", (moved - cp).Length(), this, true);
  }
}

void Lake::SetGeometryShaderParams(nxBase* planet, nxGeometryShader* first,
                                   nxGeometryShader* second) {
  if (!planet || (!first && !second)) return;
  const nxVector cp = PlanetCentre(*planet);
  const double d = (centre_ - cp).Length();
  for (nxGeometryShader* shader : {first, second}) {
    if (!shader) continue;
    shader->SetParam("centre", cp, this, true);
    shader->SetParam("radius", d, this, true);
  }
}

void Lake::UpdateShaderTransforms() {
  if (nxBase* planet = LinkedPlanet())
    SetGeometryShaderParams(planet, materialShader_, previewShader_);
}

// The geometry is always the flat disc; with a planet, the bending is left to the material's
// geometry displacer. Without a planet, or without the shader class, bend stays null.
bool Lake::MakeSurface(nxScene& scene) {
  ApplyVisibilityParams(scene);
  nxShader* bend = nullptr;
  if (nxBase* planet = LinkedPlanet()) {
    // Set on every build, so both shaders match the centre and planet that this disc is made with.
    SetGeometryShaderParams(planet, materialShader_, previewShader_);
    bend = materialShader_;
  }
  nxShader* surface = SurfaceShader();
  nxMaterial material;
  material.geometryDisplacer = bend;
  material.surfaceDisplacer = surface;
  material.surfaceShader = surface;
  material.atmosShader = nullptr;
  material.displacementTolerance = static_cast<float>(displacementTolerance_);
  const uint32_t m = scene.AddMaterial(material);
  // The normal is fixed to +y and rotate_ is not read, so a turn leaves the disc as it was. A zero
  // result from AddPolyDisc is reported as failure.
  return scene.AddPolyDisc(centre_, maxRadius_, 0.0, nxVector(0, 1, 0), 0.0, kDiscSegments, m) != 0;
}

nxShader* Lake::SurfaceShader() const { return SurfaceShaderOrDefault(surfaceShader_); }

void Lake::UpdateMaterials(nxScene& scene) {
  nxShader* surface = SurfaceShader();
  // Material numbers start at 1, so the loop includes NumMaterials itself.
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    nxMaterial* material = scene.GetPMaterial(i);
    // The bending shader stays as MakeSurface chose it.
    material->surfaceDisplacer = surface;
    material->surfaceShader = surface;
    material->displacementTolerance = static_cast<float>(displacementTolerance_);
  }
}

// The box of the unbent disc: it has no height, and the sphere's curve is not counted.
nxBoundingBox Lake::BoundingBoxL() {
  const double r = maxRadius_;
  return nxBoundingBox(nxVector(centre_.x - r, centre_.y, centre_.z - r),
                       nxVector(centre_.x + r, centre_.y, centre_.z + r));
}

// The changer is handed on, so a user's drag also updates the water level while a move by the
// system does not.
void Lake::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("centre", centre_ + delta, changer, true);
}

std::vector<nxVector> Lake::OutlinePoints() {
  std::vector<nxVector> points;
  points.reserve(kOutlineRings * kOutlineSegments + 1);
  for (int i = 0; i < kOutlineRings; ++i) {
    // The rings lie at the full radius, two thirds and one third: 300, 200 and 100 for a
    // max_radius of 300.
    const double radius = (3 - i) / 3.0 * maxRadius_;
    for (int k = 0; k < kOutlineSegments; ++k) {
      const double theta = k * kOutlineStep;
      // Point 0 of a ring lies towards +z and point 4, at 90 degrees, towards +x.
      points.push_back(centre_ + nxVector(std::sin(theta), 0, std::cos(theta)) * radius);
    }
  }
  points.push_back(centre_);
  if (!LinkedPlanet() || !previewShader_) return points;

  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // Copies, not references: the loop overwrites these fields for each point and puts them back, so
  // one point's displacement cannot carry over into the next.
  const nxVector keptP = si.P(), keptPg = si.Pg(), keptPt = si.Pt(), keptPtg = si.Ptg();
  const nxVector keptN = si.N(), keptNg = si.Ng(), keptNt = si.Nt(), keptNi = si.Ni();
  const nxVector up(0, 1, 0);
  for (nxVector& p : points) {
    si.P() = si.Pg() = si.Pt() = si.Ptg() = p;
    si.N() = si.Ng() = si.Nt() = si.Ni() = up;
    // The shader moves the point by writing P, which is read back before the old values are
    // restored.
    previewShader_->Displace(si);
    p = si.P();
    si.P() = keptP;
    si.Pg() = keptPg;
    si.Pt() = keptPt;
    si.Ptg() = keptPtg;
    si.N() = keptN;
    si.Ng() = keptNg;
    si.Nt() = keptNt;
    si.Ni() = keptNi;
  }
  return points;
}

bool Lake::Draw(const nxView&) {
  if (!IsPreviewEnabled()) return false;
  if (IsHighlighted() || IsSelected()) PreviewGl::Colour(1, 1, 0, 1);
  const std::vector<nxVector> points = OutlinePoints();
  const auto at = [&points](int ring, int k) { return points[ring * kOutlineSegments + k]; };
  for (int i = 0; i < kOutlineRings; ++i) {
    std::vector<nxVector> ring;
    for (int k = 0; k < kOutlineSegments; ++k) ring.push_back(at(i, k));
    PreviewGl::LineLoop(ring);
  }
  // Sixteen spokes, each from the outer ring through the two inner ones to the centre, which is
  // the last point.
  for (int k = 0; k < kOutlineSegments; ++k)
    PreviewGl::LineStrip({at(0, k), at(1, k), at(2, k), points.back()});
  return true;
}

nxBase* Lake_create() { return CreateNode<Lake>(); }
void Lake_destroy(nxBase* node) { DestroyNode(node); }
