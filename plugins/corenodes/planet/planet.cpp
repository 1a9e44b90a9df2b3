// Planet: parameters, default children, the texture-following table and the sub-scene.
#include "plugins/corenodes/planet/planet.h"

#include <cmath>
#include <cstring>

#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// The old names an older project may still use, and the names they now go by.
struct OldName {
  // Compared as a whole name with regard to case, so names that merely contain an old one are
  // unaffected.
  const char* old;
  const char* current;
};
constexpr OldName kOldNames[] = {{"center", "centre"}, {"rotate", "rotation"}};

// What a user's new planet asks of its power fractal surface.
void SetDefaultSurface(nxBase& fractal, double radius, nxBase* changer) {
  // Both scales follow the planet's size: a radius of 6378000 gives 3189000. The displacement
  // amplitude below is a fixed value and does not scale with it.
  fractal.SetParam("feature_scale", 0.5 * radius, changer, true);
  fractal.SetParam("lead-in_scale", 0.5 * radius, changer, true);
  fractal.SetParam("noise_octaves", 16, changer, true);
  fractal.SetParam("high_colour", nxManRgb(0.3f, 0.3f, 0.3f, 100), changer, true);
  fractal.SetParam("low_colour", nxManRgb(0.1f, 0.1f, 0.1f, 100), changer, true);
  // The cast makes the argument an unsigned char, where a bare 1 would be an int. The switches set
  // here are passed this way, the counts and choices as int.
  fractal.SetParam("apply_low_colour", static_cast<unsigned char>(1), changer, true);
  fractal.SetParam("colour_roughness", 2.5, changer, true);
  fractal.SetParam("displacement_amplitude", 5000.0, changer, true);
  fractal.SetParam("displacement_roughness", 1.5, changer, true);
  fractal.SetParam("displacement_spike_limit", 0.25, changer, true);
  fractal.SetParam("continue_spike_limit", static_cast<unsigned char>(1), changer, true);
  fractal.SetParam("noise_flavour", 3, changer, true);
  fractal.SetParam("noise_variation", 1.5, changer, true);
  fractal.SetParam("lead-in_warp_effect", 1, changer, true);
  fractal.SetParam("less_warp_at_feature_scale", static_cast<unsigned char>(1), changer, true);
}

}  // namespace

// The base class is told the parameters by name, so these three strings must stay equal to the
// names declared below.
Planet::Planet() : apSubSceneMaker(nxString("centre"), nxString("rotation"), nxString("radius")) {
  // The hints get their limits before their addresses are handed to Param further down.
  radiusHint_.SetParam("min_value", 100.0, this, true);
  radiusHint_.SetParam("max_value", 71492000.0, this, true);
  radiusHint_.SetParam("focus_power", 4.0, this, true);
  toleranceHint_.SetParam("max_value", 2.0, this, true);

  Param(showBoxInPreview_, "show_b-box_in_preview", 1);
  GuiTab("Planet", "main_tab");
  Param(renderSurface_, "render_surface", 1);
  Gui(G(5));
  Param(translateTextures_, "translate_textures_with_planet", 0);
  Param(renderAtmosphere_, "render_atmosphere", 1);
  Gui(G(5));
  Param(rotateTextures_, "rotate_textures_with_planet", 0);
  Gui(G(6));
  // Layout entries and parameters take effect in the order they are declared. Each G(27) is
  // matched by a later G(28), so a parameter moved across one of them changes its group.
  Gui(G(27));
  Param(latLongAtApex_, "lat_long_at_apex", nx2Vector(0, 0));
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  // With the default radius this puts the top of the sphere at the origin: -6378000 + 6378000 = 0.
  Param(centre_, "centre", nxVector(0, -6378000, 0));
  Param(rotation_, "rotation", nxVector(0, 0, 0));
  Param(radius_, "radius", 6378000.0, &radiusHint_);
  Gui(G(6));
  DeclareAngularPositionParams();
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  Param(surfaceShader_, "surface_shader", nxString());
  Param(atmosphereShader_, "atmosphere_shader", nxString());
  Gui(G(28));
  // Ties the shader link's control to its render switch, by parameter name; the atmosphere pair
  // below works the same way.
  AddGuiAction(std::vector<nxString>{nxString("render_surface")},
               std::vector<nxString>{nxString("surface_shader")},
               kNxGuiActionBoolActivateDeactivate);
  AddGuiAction(std::vector<nxString>{nxString("render_atmosphere")},
               std::vector<nxString>{nxString("atmosphere_shader")},
               kNxGuiActionBoolActivateDeactivate);
  Gui(G(6));
  Gui(G(27));
  Param(displacementTolerance_, "displacement_tolerance", 1.0, &toleranceHint_);
  // Triangles are split for bounds this many times their size: 10 (five times the control's top)
  // takes a 16 x 16 frame half a second, 100 seventeen, 1e4 none that ends. Below 0 it acts as 0.
  SetParamReadLimits("displacement_tolerance", 0.0, 10.0);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(G(16));
  DeclareTrue("is_planet");
}

// Destroys the helper nodes that OnCreate made. The project's active object is cleared only if it
// is this planet, so that the project keeps no pointer to a destroyed one and another planet's
// selection survives.
Planet::~Planet() {
  if (bodyNode_) nxDestroyObject(bodyNode_);
  if (transformNode_) nxDestroyObject(transformNode_);
  if (auto* project = dynamic_cast<apProject*>(Root())) {
    if (project->PActiveShadableObject(nullptr) == this) project->SetActiveShadableObject(nullptr);
  }
}

// Makes the two helper shaders. The node pointer is kept beside the cast one so that the
// destructor can destroy a node even if it turned out not to be a shader. The planet becomes the
// project's active object only when there is none yet.
bool Planet::OnCreate() {
  // A class that cannot be made leaves its shader out everywhere.
  bodyNode_ = nxCreateObject(nxString("sphere_geometry_shader"), this, 0);
  bodyShader_ = dynamic_cast<nxShader*>(bodyNode_);
  transformNode_ = nxCreateObject(nxString("transform_shader"), this, 0);
  textureTransform_ = dynamic_cast<nxShader*>(transformNode_);
  if (auto* project = dynamic_cast<apProject*>(Root())) {
    if (!project->PActiveShadableObject(nullptr)) project->SetActiveShadableObject(this);
  }
  return true;
}

// Sets up a new planet's children. The centre is chosen first because the atmosphere is given a
// copy of it below. A child that cannot be made is left out and creation still succeeds.
bool Planet::OnFirstCreate() {
  SetParam("centre", RecommendedStartPosition(radius_), this, true);
  if (nxBase* fractal = CreateChild(nxString("power_fractal_shader_v3"))) {
    SetDefaultSurface(*fractal, radius_, this);
    SetParam("surface_shader", fractal->Name(), this);
  }
  nxBase* atmosphere = CreateChild(nxString("planet_atmosphere"));
  if (!atmosphere) return true;
  atmosphere->SetName(nxString("Atmosphere %02d"));
  // The link holds a name, so it is read back after SetName has had its effect on the pattern.
  SetParam("atmosphere_shader", atmosphere->Name(), this);
  atmosphere->SetParam("centre", centre_, this, true);
  atmosphere->SetParam("radius", radius_, this, true);
  return true;
}

// Swaps an old parameter name for its current one before the base class looks it up; the value
// text is passed on unchanged. A null name skips the comparison.
bool Planet::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  for (const OldName& n : kOldNames) {
    if (name && std::strcmp(name, n.old) == 0) name = n.current;
  }
  return nxBase::SetParamFromString(name, text, changer);
}

// Looks the link up afresh at each call, and an empty link gives null. The result may be a node of
// another kind, so callers check for null and for is_shader.
nxBase* Planet::Resolve(const nxShaderLink& link) const {
  const nxString path = link.LinkString();
  if (path.Length() == 0) return nullptr;
  return NodeByPath(path);
}

// Turns c about the origin by the rotation in degrees, about z first, then x, then y. For example,
// (0, 0, 90) takes (1, 0, 0) to (0, -1, 0). The offset in UpdateShaderTransforms cancels out only
// while the transform shader turns in this same order and sense.
nxVector Planet::RotateByPlanet(const nxVector& c) const {
  const double x = rotation_.x * kDegToRad, y = rotation_.y * kDegToRad,
               z = rotation_.z * kDegToRad;
  const double x1 = std::cos(z) * c.x + std::sin(z) * c.y;
  const double y1 = std::cos(z) * c.y - std::sin(z) * c.x;
  const double z2 = std::cos(x) * c.z - std::sin(x) * y1;
  const double y2 = std::sin(x) * c.z + std::cos(x) * y1;
  const double x3 = std::sin(y) * z2 + std::cos(y) * x1;
  const double z3 = std::cos(y) * z2 - std::sin(y) * x1;
  return nxVector(x3, y2, z3);
}

void Planet::UpdateShaderTransforms() {
  if (bodyShader_) {
    bodyShader_->SetParam("centre", centre_, this, true);
    bodyShader_->SetParam("radius", radius_, this, true);
  }
  if (textureTransform_) {
    const nxVector zero(0, 0, 0);
    // Rotation alone also needs the translation switched on, because it carries the offset that
    // keeps the planet's centre fixed.
    const bool translate = translateTextures_ || rotateTextures_;
    const bool rotate = rotateTextures_ != 0;
    nxVector translateBy = zero;
    // With rotation alone, centre (0, -6378000, 0) and rotation (0, 0, 90), the turned centre is
    // (-6378000, 0, 0) and the offset (6378000, -6378000, 0). Turning the centre and then adding
    // the offset gives the centre back.
    if (translateTextures_) {
      translateBy = centre_;
    } else if (rotateTextures_) {
      // Turns the transform's rotation about the origin into one about the planet's centre.
      translateBy = centre_ - RotateByPlanet(centre_);
    }
    nxShader& t = *textureTransform_;
    t.SetParam("translate_shader", static_cast<unsigned char>(translate), this, true);
    t.SetParam("rotate_shader", static_cast<unsigned char>(rotate), this, true);
    t.SetParam("translate_by", translateBy, this, true);
    t.SetParam("rotate_by", rotate ? rotation_ : zero, this, true);
  }
  nxBase* atmosphere = Resolve(atmosphereShader_);
  if (!atmosphere || !atmosphere->IsTrue("is_shader")) return;
  // Follows the chain of input shaders from the linked one. Other shaders are passed over without
  // ending the walk, so atmosphere shaders further along also follow the planet.
  for (auto* s = dynamic_cast<nxShader*>(atmosphere); s; s = s->InputShader()) {
    if (!s->IsAtmosShader()) continue;
    s->SetParam("centre", centre_, this, false);
    s->SetParam("radius", radius_, this, false);
  }
}

bool Planet::MakeSurface(nxScene& scene) {
  nxTransform<double> transform;
  SetTransformFromParams(transform, &scene, nullptr, centre_, rotation_,
                         nxVector(radius_, radius_, radius_));
  if (textureTransform_) {
    nxBase* surface = Resolve(surfaceShader_);
    const bool isShader = surface && surface->IsTrue("is_shader");
    // An empty path clears the link when the surface is absent or is not a shader, so the
    // transform shader does not keep an earlier one.
    textureTransform_->SetParam("shader", isShader ? surface->NameAndPath() : nxString(), this);
  }
  // A first material for the sphere to refer to, added even when the surface is not rendered.
  // UpdateMaterials later replaces its contents, including this tolerance.
  nxMaterial material;
  material.displacementTolerance = 1.0f;
  const uint32_t m = scene.AddMaterial(material);
  if (!renderSurface_) return true;
  // A unit sphere in the sub-scene's space: the scene transform scales, turns and moves it.
  return scene.AddPolySphere(nxVector(0, 0, 0), nxVector(1, 1, 1), 8, 4, m) != 0;
}

// Nothing to add counts as success; only a refused AddAtmosphere returns false.
bool Planet::MakeNonSurface(nxScene& scene) {
  nxBase* atmosphere = Resolve(atmosphereShader_);
  if (!atmosphere) return true;
  if (atmosphere->IsTrue("is_shader") && renderAtmosphere_)
    return scene.AddAtmosphere(dynamic_cast<nxShader*>(atmosphere)) != 0;
  return true;
}

void Planet::UpdateMaterials(nxScene& scene) {
  nxShader* surface = textureTransform_;
  // With neither texture switch on, the surface shader is used directly. Otherwise shading and
  // displacement go through the transform shader, whose input MakeSurface has linked.
  if (!translateTextures_ && !rotateTextures_) surface = SurfaceShaderOrDefault(surfaceShader_);
  // Material numbers start at 1, so the last one equals the count.
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i) {
    // Starts from a default material, so whatever is not set below returns to its default.
    nxMaterial material;
    // Moves the coarse sphere's points onto the exact one, whose centre and radius
    // UpdateShaderTransforms sets.
    material.geometryDisplacer = bodyShader_;
    material.surfaceDisplacer = surface;
    material.surfaceShader = surface;
    material.atmosShader = nullptr;
    material.displacementTolerance = static_cast<float>(displacementTolerance_);
    *scene.GetPMaterial(i) = material;
  }
}

// Covers the bare sphere, without surface displacement or atmosphere. The defaults span y from
// -12756000 to 0.
nxBoundingBox Planet::BoundingBoxL() {
  const nxVector r(radius_, radius_, radius_);
  return nxBoundingBox(centre_ - r, centre_ + r);
}

void Planet::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("centre", centre_ + delta, changer, true);
}

// Adds the angles in degrees component by component, which is not the same as applying one turn
// after another when several axes are involved.
void Planet::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotation", rotation_ + delta, changer, true);
}

nxBase* Planet_create() { return CreateNode<Planet>(); }
void Planet_destroy(nxBase* node) { DestroyNode(node); }
