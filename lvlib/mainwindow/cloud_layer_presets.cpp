// The cloud-layer presets: the add menu and, per preset, the class, the name and the parameters
// set in order.
#include "lvlib/mainwindow/cloud_layer_presets.h"

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"

namespace CloudLayerPresets {

// Creates cloud layer nodes from a table of presets, each a node class, an optional name and an
// ordered list of parameter texts. apCreateCloudLayerFromPreset finds the preset by its number,
// creates the child node, names it, runs its user creation and then applies the steps one by one
// to the layer or to its linked density shader. The table is built once, on first use, by small
// functions that assemble step lists shared by similar presets. The menu is a separate list tied
// to the table only by the preset numbers, so a new menu entry needs a table entry too.
const MenuEntry kMenu[] = {
    {"Global: Dense", kGlobalDense},
    {"Global: Thin", kGlobalThin},
    {"Global: Very Thin", kGlobalVeryThin},
    {nullptr, 0},
    {"High-level: Cirrus (2D)", kCirrus2D},
    {"High-level: Cirrocumulus", kCirrocumulus},
    {nullptr, 0},
    {"Mid-level: Generic", kMidGeneric},
    {"Mid-level: Altocumulus Castellanus, Small", kAltocumulusCastellanusSmall},
    {"Mid-level: Altocumulus Castellanus, Large", kAltocumulusCastellanusLarge},
    {"Mid-level: AltoStratocumulus, Small", kAltoStratocumulusSmall},
    {"Mid-level: AltoStratocumulus, Large", kAltoStratocumulusLarge},
    {nullptr, 0},
    {"Low-level: Generic", kLowGeneric},
    {"Low-level: Cumulus, Small", kCumulusSmall},
    {"Low-level: Cumulus, Medium", kCumulusMedium},
    {"Low-level: Cumulus, Large", kCumulusLarge},
    {"Low-level: Stratocumulus", kStratocumulus},
};
// Separators are counted too: 15 presets and 3 separators give 18.
const int kMenuSize = static_cast<int>(sizeof(kMenu) / sizeof(kMenu[0]));

}  // namespace CloudLayerPresets

namespace {

using namespace CloudLayerPresets;

// Which node receives a step: the new layer itself or the node its density_shader parameter links
// to.
enum Target { kLayer, kDensityShader };
// Chooses the origin passed to SetParamFromString: nxWhoSystem or nxWhoUserIndirect.
enum Who { kSystem, kUserIndirect };

// One parameter set from text; with a random range the text is a whole base to which R(range)
// is added.
struct Step {
  const char* param;
  const char* value;
  // Above 0, the value goes through std::stoll, so it must start with a whole number: a fraction
  // would be cut off and a text without digits would throw. At 0 the text is passed on unchanged.
  int randomRange = 0;
  Target target = kLayer;
  Who who = kSystem;
};

// The texts are borrowed pointers, here string literals that live as long as the program. Steps
// are applied in vector order, so their order is part of the preset.
struct Preset {
  int id;
  const char* className;
  const char* namePattern;  // null: the class's own name stays
  std::vector<Step> steps;
};

constexpr char kV2[] = "cloud_layer_v2";
constexpr char kV3[] = "cloud_layer_v3";
constexpr char kEasy[] = "easy_cloud";
// The %02d is not filled in here; SetName receives the pattern as it stands.
constexpr char kGlobalName[] = "Global cloud layer %02d";

Step Density(const char* param, const char* value) { return {param, value, 0, kDensityShader}; }
// Aimed at the layer, like a plain step; only the origin of the change differs.
Step Indirect(const char* param, const char* value) {
  return {param, value, 0, kLayer, kUserIndirect};
}

// The altitude varies per layer: 3000 plus R(4000) gives 3000 to 7000. A null coverage leaves
// coverage_adjust out, so the dense preset has 11 steps and the thinner two have 12.
std::vector<Step> GlobalSteps(const char* density, const char* coverage) {
  std::vector<Step> steps = {
      {"cloud_altitude", "3000", 4000}, {"cloud_depth", "5000"}, {"cloud_density", density}};
  if (coverage) steps.push_back({"coverage_adjust", coverage});
  // The remaining steps are appended afterwards so that the optional coverage step falls directly
  // after cloud_density. The temporary vector lives until the loop ends.
  for (const Step& s : std::vector<Step>{{"sun_glow_amount", "1.5"},
                                         {"light_propagation_mix", "1"},
                                         {"view_from_space_shading_model", "1"},
                                         Density("lead-in_scale", "1000000"),
                                         Density("feature_scale", "1000000"),
                                         Density("variation_method", "1"),
                                         Density("lead-in_warp_amount", "1"),
                                         Density("less_warp_at_feature_scale", "0")})
    steps.push_back(s);
  return steps;
}

// The presets the menu does not offer: thin global layers without a density shader.
std::vector<Step> HiddenGlobalSteps(const char* altitude, const char* density) {
  // No step here has a random range or goes to the density shader, so the altitude is exactly the
  // text passed in. local_sphere_value_at_radius is the one step set with the system origin.
  return {Indirect("cloud_altitude", altitude),  Indirect("cloud_depth", "2000"),
          Indirect("cloud_density", density),    Indirect("quality", "0.5"),
          Indirect("sun_glow_amount", "1.5"),    Indirect("light_propagation_mix", "1"),
          {"local_sphere_value_at_radius", "0"}, Indirect("taper_top_and_base", "0"),
          Indirect("density_shader", "")};
}

// Shared by the classic and the generic mid-level presets, which differ in class, rendering method
// and the extra roughness step. The altitude falls between 4000 and 4500.
std::vector<Step> AltocumulusSteps(const char* method, bool roughness) {
  std::vector<Step> steps = {{"rendering_method", method},
                             {"cloud_altitude", "4000", 500},
                             {"cloud_depth", "150"},
                             {"number_of_samples", "6"},
                             Density("feature_scale", "150")};
  if (roughness) steps.push_back(Density("roughness", "1.75"));
  return steps;
}

// An easy cloud; a null type leaves the class's default.
std::vector<Step> EasySteps(const char* type, const char* base, const char* depth,
                            std::vector<Step> further, const char* coverage) {
  std::vector<Step> steps;
  if (type) steps.push_back({"easycloud_type", type});
  steps.push_back({"cloud_base_altitude", base});
  steps.push_back({"cloud_depth", depth});
  // The caller's extra steps go between depth and coverage, so easycloud_coverage is the last step
  // this function adds.
  for (const Step& s : further) steps.push_back(s);
  steps.push_back({"easycloud_coverage", coverage});
  return steps;
}

std::vector<Step> Sphere(const char* radius, const char* density) {
  return {{"local_sphere_radius", radius}, {"cloud_density", density}};
}
// Filled during static initialisation and copied when Presets() first runs, so that first call
// must not come from another file's static initialiser.
const std::vector<Step> kNoVariation = {{"easycloud_variation", "0"}};

// The static is initialised on the first call only, and C++ makes concurrent first calls wait for
// it. Callers get a reference to the one constant table, valid until program exit.
const std::vector<Preset>& Presets() {
  static const std::vector<Preset> presets = [] {
    std::vector<Preset> p = {
        {kGlobalDense, kV2, kGlobalName, GlobalSteps("0.01", nullptr)},
        {kGlobalThin, kV2, kGlobalName, GlobalSteps("0.001", "0.25")},
        {kGlobalVeryThin, kV2, kGlobalName, GlobalSteps("0.0002", "0.5")},
        {kCirrus2D,
         kV2,
         "Cirrus layer %02d",
         {{"rendering_method", "0"},
          {"cloud_altitude", "10000", 5000},
          {"cloud_depth", "10"},
          {"number_of_samples", "5"},
          Density("lead-in_scale", "50000"),
          Density("feature_scale", "20000"),
          Density("variation_method", "1"),
          Density("lead-in_warp_amount", "1"),
          Density("less_warp_at_feature_scale", "0")}},
        {kCirrocumulus, kEasy, nullptr,
         EasySteps("3", "8000", "100", Sphere("150000", "0.001"), "1")},
        {kHighGlobal, kV2, kGlobalName, HiddenGlobalSteps("8000", "0.00001")},
        {kAltocumulusClassic, kV2, "Altocumulus layer %02d", AltocumulusSteps("0", false)},
        {kMidGeneric, kV3, "Altocumulus layer %02d", AltocumulusSteps("1", true)},
        {kAltocumulusCastellanusSmall, kEasy, nullptr,
         EasySteps("2", "4000", "2000", Sphere("100000", "0.05"), "0.4")},
        {kAltocumulusCastellanusLarge, kEasy, nullptr,
         EasySteps("2", "4000", "6000", Sphere("200000", "0.05"), "0.4")},
        {kAltoStratocumulusSmall, kEasy, nullptr,
         EasySteps("3", "4000", "500", Sphere("100000", "0.05"), "0.4")},
        {kAltoStratocumulusLarge, kEasy, nullptr,
         EasySteps("3", "4000", "1500", Sphere("100000", "0.05"), "0.4")},
        {kMidGlobal, kV2, kGlobalName, HiddenGlobalSteps("4000", "0.000015")},
        {kLowGeneric,
         kV3,
         "Cumulus layer %02d",
         {{"rendering_method", "1"},
          {"cloud_altitude", "1750", 500},
          {"edge_sharpness", "5"},
          {"cloud_density", "0.05"},
          {"light_propagation_mix", "1"},
          {"base_wispiness", "0.5"},
          {"base_softness", "0.5"},
          {"number_of_samples", "32"},
          Density("roughness", "1.3"),
          Density("buoyancy_from_variation", "0")}},
        {kCumulusSmall, kEasy, nullptr, EasySteps(nullptr, "1500", "1000", kNoVariation, "0.3")},
        {kCumulusMedium, kEasy, nullptr, EasySteps(nullptr, "1500", "2500", kNoVariation, "0.3")},
        {kCumulusLarge, kEasy, nullptr, EasySteps(nullptr, "1500", "6000", kNoVariation, "0.3")},
        {kStratocumulus, kEasy, nullptr, EasySteps("3", "1500", "1500", kNoVariation, "0.3")},
        {kLowGlobal, kV2, kGlobalName, HiddenGlobalSteps("1000", "0.00002")},
    };
    // The cirrocumulus grows after its coverage is set.
    for (Preset& preset : p)
      if (preset.id == kCirrocumulus) preset.steps.push_back({"easycloud_growth", "1"});
    return p;
  }();
  return presets;
}

// R(n): a whole number from 0 to n drawn from the shared generator.
long long Random(int n) {
  // Dividing by 2^32 - 1 maps a 32-bit draw to 0 through 1, both included. Truncation then means
  // that n itself comes only from the largest draw: with n = 500, a draw of 0.999 gives 499.
  const double draw = static_cast<double>(nxGlobalRand.genrand()) / 4294967295.0;
  return static_cast<long long>(std::trunc(draw * n));
}

// Follows the layer's density_shader parameter to the node it links to. Null when the layer has no
// such parameter or its value cannot be read as a link, which makes the caller skip the step.
nxBase* DensityShaderOf(nxBase& layer) {
  int index = 0;
  if (!layer.FindParam(index, "density_shader")) return nullptr;
  nxFile link;
  if (!layer.GetParam(index, link, nullptr)) return nullptr;
  return link.LinkedNode(true);
}

}  // namespace

// The parent and the preset number are checked before anything is created, so a null parent or an
// unknown number, 5013 included, leaves the scene as it was.
nxBase* apCreateCloudLayerFromPreset(nxBase* parent, int presetId) {
  if (!parent) return nullptr;
  const Preset* preset = nullptr;
  // The loop runs to the end, so the last match would win; the table's numbers are distinct, so at
  // most one entry matches.
  for (const Preset& p : Presets())
    if (p.id == presetId) preset = &p;
  if (!preset) return nullptr;
  nxBase* layer = parent->CreateChild(nxString(preset->className));
  if (!layer) return nullptr;
  if (preset->namePattern) layer->SetName(nxString(preset->namePattern));
  // Runs before the steps, so the preset's values have the last word over any that user creation
  // gives the same parameters.
  layer->UserCreate(1);
  for (const Step& step : preset->steps) {
    // The shader is looked up again for each density step, so a step that changed the link would
    // redirect the ones after it.
    nxBase* target = step.target == kLayer ? layer : DensityShaderOf(*layer);
    if (!target) continue;  // a layer without a density shader keeps only its own settings
    std::string text = step.value;
    // Takes one draw from the shared generator per random step. For "3000" with range 4000, a draw
    // of 0.25 adds 1000 and the text becomes "4000".
    if (step.randomRange > 0) text = std::to_string(std::stoll(text) + Random(step.randomRange));
    target->SetParamFromString(step.param, nxString(text),
                               step.who == kSystem ? nxWhoSystem : nxWhoUserIndirect);
  }
  return layer;
}
