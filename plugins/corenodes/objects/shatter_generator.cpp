// The shared parameters and finishing steps of the shatter-plane generators.
#include "plugins/corenodes/objects/shatter_generator.h"

#include <cmath>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/objects/midpoint_subdivision.h"

namespace {

// A population builds every variation before its first frame: a thousand (ten times the
// control's top) take a 16 x 16 terrain a second, ten thousand eleven.
constexpr double kMaxVariations = 1000.0;

}  // namespace

ShatterPlaneGenerator::ShatterPlaneGenerator() : apObjectGenerator(true) {
  variationsHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  variationsHint_.SetParam("min_value", 1, nullptr, false);
  variationsHint_.SetParam("max_value", 100, nullptr, false);
}

ShatterPlaneGenerator::~ShatterPlaneGenerator() = default;

void ShatterPlaneGenerator::DeclareVariationParams() {
  Param(uniqueVariations_, "unique_variations", 1, &variationsHint_);
  // Fewer than one act as one: no lower bound is needed.
  SetParamReadLimits("unique_variations", -HUGE_VAL, kMaxVariations);
  SetParamDisplayName(NumParams() - 1, "Variation count");
  // Every new node gets a fresh seed; a loaded one then takes its stored value.
  Param(seed_, "seed", nxRandomSeedGuiPushButton::RandomInt());
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(randomiseButton_, "randomise_button");
  Gui(kNxGuiAlignLeft);
  Gui(kNxGuiEndTab);
}

void ShatterPlaneGenerator::DeclareShatterAndMeshTabs() {
  GuiTab("Shattering", "shattering_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(shatter_, "shatter", 0);
  Param(shatterProbability_, "shatter_probability", 1.0);
  Param(numberOfShatterPlanes_, "number_of_shatter_planes", 1);
  Param(shatterSeparation_, "shatter_separation", 0.1);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Mesh Modifiers", "mesh_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(subdivideMesh_, "subdivide_mesh", 0);
  Param(subdivisionLevel_, "subdivision_level", 3);
  Param(meshDisplacer_, "mesh_displacer", nxString());
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
}

bool ShatterPlaneGenerator::OnFirstCreate() {
  if (SupportsVariations()) SetParam("unique_variations", 100, this, true);
  SetParam("double-sided_surface", static_cast<unsigned char>(0), this, true);
  SetParam("use_smooth_normals", static_cast<unsigned char>(0), this, true);
  return apObjectGenerator::OnFirstCreate();
}

int32_t ShatterPlaneGenerator::NumShatterPlanes() {
  RockShatterSettings settings;
  settings.shatter = shatter_ != 0;
  settings.probability = shatterProbability_;
  settings.planes = numberOfShatterPlanes_;
  return RockNumShatterPlanes(*this, settings, CurrentVariation(), seed_);
}

void ShatterPlaneGenerator::SeedMainGenerator(nxMersenneTwister& generator) const {
  generator.sgenrand(RockSeed(CurrentVariation(), seed_));
}

void ShatterPlaneGenerator::FinishMesh(nxScene& scene) {
  if (subdivideMesh_) SubdivideMeshAtMidpoints(*this, scene, subdivisionLevel_);
  ApplyMeshDisplacer(meshDisplacer_, scene);
}
