// The glass shader's parameters, the settings it copies to its reflective child, and shading.
#include "plugins/corenodes/surfaces/glass_shader.h"

#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_helpers.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"

namespace {

// Presents a glass material as a set of parameters and leaves the shading itself to a
// reflective_shader child that it owns. The constructor declares the parameters, creates the child
// and calls Setup, which copies the settings across; OnParamChanged calls it again after a change.
// Shade then only sets the roughness multiplier in the calling thread's record and runs the child.
// A parameter that is to affect the glass must therefore be passed on in Setup or read in Shade.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

}  // namespace

GlassShader::GlassShader() {
  SetHint(iorHint_, "min_value", 1.0);
  SetHint(iorHint_, "max_value", 3.0);
  SetHint(iorHint_, "focus_power", 2.0);
  SetHint(intensityHint_, "min_value", 0.0);
  SetHint(intensityHint_, "max_value", 4.0);
  SetHint(intensityHint_, "focus_power", 2.0);
  SetHint(roughnessHint_, "min_value", 0.0);
  SetHint(roughnessHint_, "max_value", 1.0);
  SetHint(roughnessHint_, "focus_power", 2.0);
  SetHint(decayHint_, "max_value", 10.0);
  SetHint(decayHint_, "focus_power", 3.0);
  SetHint(densityHint_, "max_value", 100.0);
  SetHint(densityHint_, "focus_power", 2.0);
  legacyMethodMenu_.SetMenuItemTextAndValue(0, "Pseudo-volumetric", 0);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(0, "Hard surface approximation", 0);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(1, "Subsurface scatter towards normal", 1);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(2, "Subsurface scatter in all directions", 2);
  // Renames the parameter declared last, so each call has to come directly after its Param. The
  // name in Param itself stays the key.
  auto name = [this](const char* shown) { SetParamDisplayName(NumParams() - 1, shown); };
  const nxString empty;

  GuiTab("Main", "main_tab");
  Gui(G(27));
  Param(doubleSidedSurface, "double-sided_surface", 0);
  name("Double-sided / Thin-walled");
  Param(reflectivity, "reflectivity", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(reflectionTint, "reflection_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(transparency, "transparency", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(indexOfRefraction, "index_of_refraction", 1.5, &iorHint_);
  Gui(G(6));
  Param(highlightIntensity, "highlight_intensity", 1.0, &intensityHint_);
  Param(causticIntensity, "caustic_intensity", 1.0, &intensityHint_);
  Param(specularRoughness, "specular_roughness", 0.01, &roughnessHint_);
  Param(specularRoughnessFunction, "specular_roughness_function", empty);
  name("Roughness function");
  Gui(G(28));
  Gui(G(16));
  GuiTab("Sub-surface", "sub-surface_tab");
  Gui(G(27));
  Param(decayDistance, "decay_distance", 10.0, &decayHint_);
  Param(decayTint, "decay_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(G(6));
  // The parameter names count volumes from 1 and the arrays from 0, so volume_1 is element 0.
  Param(volumeDensity[0], "volume_1_density", 0.0, &densityHint_);
  name("Volume density");
  Param(volumeColour[0], "volume_1_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  name("Volume colour");
  Gui(G(28));
  Gui(G(27));
  Param(volumeDensityFunction[0], "volume_1_density_function", empty);
  name("Volume density function");
  Param(volumeColourFunction[0], "volume_1_colour_function", empty);
  name("Volume colour function");
  Param(volumeColourIsVolumetric, "volume_1_colour_is_volumetric", 0);
  name("Evaluate colour function volumetrically (without UVs)");
  Param(volumeMethodInLegacyRender, "volume_method_in_legacy_render", 0, &legacyMethodMenu_);
  name("Lighting method in Std");
  // Also works on the last declared parameter, here the legacy method. Its menu has a single
  // choice and Setup does not copy it to the child, so leaving it out of saved data loses no
  // setting.
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(17));
  Param(volumeMethodInPathTracer, "volume_method_in_path_tracer", 2, &pathTracerMethodMenu_);
  name("Lighting method in PT");
  Gui(G(28));
  Gui(G(16));

  // A child that cannot be made leaves the outputs as they are, silently.
  reflectiveNode_ = nxCreateObject(nxString("reflective_shader"), this, 0);
  // Two pointers to one object: reflectiveNode_ is the owning one, reflective_ the typed view,
  // which is null when the object is of another class. Setup and Shade test the typed one.
  reflective_ = dynamic_cast<ReflectiveShader*>(reflectiveNode_);
  // Has to come last, as it needs both the child and the declared parameters.
  Setup();
}

GlassShader::~GlassShader() {
  // Destroys through the untyped pointer, so the child goes even if the cast in the constructor
  // gave null.
  if (reflectiveNode_) nxDestroyObject(reflectiveNode_);
}

void GlassShader::Setup() {
  if (!reflective_) return;
  ReflectiveShader& r = *reflective_;
  // Settings reach the child in two ways: some through its named parameters with SetParam, the
  // others straight into its fields.
  r.doubleSided = doubleSidedSurface != 0;
  r.SetParam("reflectivity", reflectivity, this, true);
  r.SetParam("reflection_tint", reflectionTint, this, true);
  r.SetParam("highlight_model", 1, this, true);
  r.SetParam("highlight_intensity", highlightIntensity, this, true);
  r.SetParam("caustic_intensity", causticIntensity, this, true);
  r.SetParam("specular_roughness", specularRoughness, this, true);
  r.SetParam("index_of_refraction", indexOfRefraction, this, true);
  CopyColour(r.transparency, transparency);
  r.decayDistance = decayDistance;
  CopyColour(r.decayTint, decayTint);
  r.volumeDensity = volumeDensity[0];
  CopyColour(r.volumeColour, volumeColour[0]);
  // The volume functions are resolved here, when a parameter changes, while the roughness function
  // is resolved in every Shade call.
  r.volumeDensityFunction = Linked(volumeDensityFunction[0]);
  r.volumeColourFunction = Linked(volumeColourFunction[0]);
  r.colourIsVolumetric = volumeColourIsVolumetric != 0;
  r.ptVolumeMethod = volumeMethodInPathTracer;
  // Every thread has its own record, so the fixed roughness offsets must be written to all of
  // them, not just to one.
  for (int i = 0; i < r.NumRecords(); ++i) {
    ReflectiveShaderThreadRecord* rec = r.Record(i);
    rec->highlightRoughnessAddend = 0.005f;
    rec->reflectionRoughnessAddend = 0.0f;
  }
}

void GlassShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // Copies everything whatever the index, after the base class has handled the change, so a new
  // setting needs no case of its own here.
  Setup();
}

bool GlassShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool GlassShader::Shade(nxShadingInterface& si) {
  if (!IsEnabled()) {
    // Only a disabled glass shades the input from here; an enabled one goes to the child instead.
    if (nxShader* input = InputShader()) input->Shade(si);
    return true;
  }
  if (!reflective_) return true;
  // Slightly above 1 without a function, as the glass was always shaded.
  float x = 1.0001f;
  // The function's grey value replaces the default rather than scaling it: a grey of 0.5 gives a
  // multiplier of 0.5.
  if (nxShader* fn = Linked(specularRoughnessFunction)) x = Grey(fn->FColValue(si));
  ReflectiveShaderThreadRecord* rec = reflective_->Record(si.Thread());
  if (!rec) return true;
  // Set before each child call, even without a function, because the record would otherwise still
  // hold the multiplier of the thread's previous point. Writing only the calling thread's record
  // keeps threads from overwriting each other's value.
  rec->roughnessMultiplier = x;
  reflective_->Shade(si);
  return true;
}

nxBase* GlassShader_create() { return CreateNode<GlassShader>(); }
void GlassShader_destroy(nxBase* node) { DestroyNode(node); }
