// Tests of the main window's atmosphere project view with the module's own cloud and planet
// classes: the add menu, cloud layers made from presets and put in front of the planet's
// atmosphere, the labels of the selected layer and the pattern button.
#include "lvlib/mainwindow/atmosphere_project_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/cloud_layer_presets.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using Orvane::recording::RecordingPlatform;

// The node-added records and the begin and end of batches the core hub passes on.
class HubLog : public Orvane::OVMessenger {
 public:
  // Listens to the whole core, so other messages arrive as well and ReceiveAMessage picks out one
  // id.
  HubLog() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kNetworkNodeAddedMessage)
      added.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  // Holds copies, since the message's data pointer need not stay valid after the delivery. Nothing
  // clears the list within a test, so its size counts all records so far.
  std::vector<apNetworkNodeAddedRecord> added;
};

// A missing parameter gives NaN, which equals nothing, not even another NaN, so an EXPECT_EQ on it
// fails even when both sides lack the parameter. Text that is not a number makes std::stod throw.
double Number(nxBase& node, const char* name) {
  int index = 0;
  if (!node.FindParam(index, name)) return std::nan("");
  nxString text;
  node.GetStringFromParam(index, text, nullptr);
  return std::stod(text.Str());
}

// Null stands for a missing parameter, one that cannot be read as a link, and a link that leads to
// no node; callers cannot tell these apart.
nxBase* Linked(nxBase& node, const char* name) {
  int index = 0;
  nxFile link;
  if (!node.FindParam(index, name) || !node.GetParam(index, link, nullptr)) return nullptr;
  return link.LinkedNode(true);
}

std::string Text(Orvane::OVControl* control) {
  std::string text;
  control->GetText(text);
  return text;
}

class AtmosphereProjectView : public lvundotest::UndoWorld {
 protected:
  // A GoogleTest fatal assertion cannot be used in a constructor, so a failed load just returns
  // with the pointers null. Each test therefore starts with ASSERT_TRUE(loaded), and those that
  // use the view or the atmosphere check these pointers too.
  AtmosphereProjectView() {
    loaded = corenodestest::LoadCoreNodes();
    if (!loaded) return;
    nxtest::Capture([&] { planet = project->CreateChild("planet"); });
    // Remembers the shader the new planet is linked to before any layer is added; later checks
    // need it, because adding a layer changes the planet's link.
    if (planet) atmosphere = Linked(*planet, "atmosphere_shader");
    window->SetActiveShadableObject(planet);
    view = dynamic_cast<apAtmosphereProjectView*>(window->ShowProjectView(1));
  }

  // Chooses the preset in the add menu as the user does; the new node, or null.
  nxBase* Choose(int preset, nxBase* parent) {
    // The count taken before the choice marks where the new children start. Beware that parent has
    // to be the node the layer is added under, or the result is null.
    const int before = parent->NumChildren();
    nxtest::Capture([&] {
      // The menu's items are built when it is prepared, so this comes before an item is chosen by
      // its id.
      view->GetAddButton()->PrepareMenu();
      view->GetAddButton()->SetMenuValueByID(static_cast<uint32_t>(preset), 1);
    });
    // Looks at the added children only and passes over cloud_fractal_shader_v3 nodes, since a
    // preset may create its density shader beside the layer. If a shader is all that was added,
    // the result is null as well.
    for (int i = before; i < parent->NumChildren(); ++i)
      if (parent->Child(i)->RegisteredClassName() != nxString("cloud_fractal_shader_v3"))
        return parent->Child(i);
    return nullptr;
  }
  // Goes round the menu and the view: the layer is created directly under the project, whether or
  // not the menu offers the preset.
  nxBase* Make(int preset) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = apCreateCloudLayerFromPreset(project, preset); });
    return node;
  }

  bool loaded = false;
  nxBase* planet = nullptr;
  nxBase* atmosphere = nullptr;
  apAtmosphereProjectView* view = nullptr;
  // As a member it is constructed before the constructor's body runs, so it is already listening
  // when the planet is created.
  HubLog hub;
};

TEST_F(AtmosphereProjectView, TheStripAndTheMenuOfSeventeenPresets) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetTitle(), "Atmosphere");
  // Reaches the recording platform's side of a control, where the text, tooltip, bounds and state
  // that were passed to it can be read back.
  auto imp = [](Orvane::OVControl* c) {
    return dynamic_cast<RecordingPlatform::ControlImp*>(c->GetImplementation());
  };
  EXPECT_EQ(imp(view->GetAddButton())->text, "Add Cloud Layer");
  EXPECT_EQ(imp(view->GetAddButton())->tooltip,
            "Add a new cloud layer. You can choose from a list of presets.");
  EXPECT_EQ(imp(view->GetPatternButton())->tooltip,
            "Open the cloud pattern settings in a new window.");
  // Label height 13 by default: a strip 65 high, the second label at 22, the pattern button
  // at 40; the settings button stays hidden.
  EXPECT_EQ(view->GetInfoPane()->GetHeight(), 65);
  EXPECT_EQ(imp(view->GetTopLabel())->bounds.top, 22);
  EXPECT_EQ(imp(view->GetPatternButton())->bounds.top, 40);
  EXPECT_FALSE(imp(view->GetSettingsButton())->visible);
  EXPECT_FALSE(imp(view->GetPatternButton())->enabled);
  EXPECT_EQ(Text(view->GetBaseLabel()), "Cloud base (min): not applicable");
  EXPECT_EQ(Text(view->GetTopLabel()), "Cloud top (max): not applicable");

  // Rebuilt on every showing, never growing.
  view->GetAddButton()->PrepareMenu();
  // The second call would leave 36 items if the menu were extended and not rebuilt; 18 are
  // expected below.
  view->GetAddButton()->PrepareMenu();
  Orvane::OVMenu* menu = view->GetMenu();
  // The table's fifteen presets and three separators.
  ASSERT_EQ(menu->CountMenuItems(), 18u);
  std::vector<std::string> texts;
  std::vector<uint32_t> ids;
  int separators = 0;
  // Menu positions count from 1, so the loop runs up to and including the item count.
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    ASSERT_TRUE(menu->CopyMenuItem(menu->FindIDFromIndex(i), item));
    if (item.IsSeparator()) {
      ++separators;
      texts.push_back("-");
      // Separators go into texts, where their places matter, but not into ids, which lists the
      // presets alone.
      continue;
    }
    texts.push_back(item.GetText());
    ids.push_back(item.GetItemID());
  }
  EXPECT_EQ(separators, 3);
  // The gaps at 5005, 5006 and 5012 are presets the menu does not offer but that can still be
  // created by number; 5013 is no preset at all.
  const std::vector<uint32_t> expectedIds = {5000, 5001, 5002, 5003, 5004, 5007, 5008, 5009,
                                             5010, 5011, 5014, 5015, 5016, 5017, 5018};
  EXPECT_EQ(ids, expectedIds);
  const std::vector<std::string> expectedTexts = {"Global: Dense",
                                                  "Global: Thin",
                                                  "Global: Very Thin",
                                                  "-",
                                                  "High-level: Cirrus (2D)",
                                                  "High-level: Cirrocumulus",
                                                  "-",
                                                  "Mid-level: Generic",
                                                  "Mid-level: Altocumulus Castellanus, Small",
                                                  "Mid-level: Altocumulus Castellanus, Large",
                                                  "Mid-level: AltoStratocumulus, Small",
                                                  "Mid-level: AltoStratocumulus, Large",
                                                  "-",
                                                  "Low-level: Generic",
                                                  "Low-level: Cumulus, Small",
                                                  "Low-level: Cumulus, Medium",
                                                  "Low-level: Cumulus, Large",
                                                  "Low-level: Stratocumulus"};
  EXPECT_EQ(texts, expectedTexts);  // "-": a separator
}

TEST_F(AtmosphereProjectView, GlobalDenseGoesInFrontOfThePlanetsAtmosphere) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(atmosphere, nullptr);
  nxBase* layer = Choose(CloudLayerPresets::kGlobalDense, planet);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->RegisteredClassName(), nxString("cloud_layer_v2"));
  EXPECT_EQ(layer->Name(), nxString("Global cloud layer 01"));
  const double altitude = Number(*layer, "cloud_altitude");
  // 3000 + R(4000); making the layer reseeds the shared generator from the clock.
  EXPECT_EQ(altitude, std::trunc(altitude));
  EXPECT_GE(altitude, 3000);
  EXPECT_LT(altitude, 7000);
  EXPECT_EQ(Number(*layer, "cloud_depth"), 5000);
  // Comparing doubles exactly works here because std::stod turns the text 0.01 into the same
  // nearest double as the literal.
  EXPECT_EQ(Number(*layer, "cloud_density"), 0.01);
  EXPECT_EQ(Number(*layer, "sun_glow_amount"), 1.5);
  EXPECT_EQ(Number(*layer, "view_from_space_shading_model"), 1);
  nxBase* density = Linked(*layer, "density_shader");
  ASSERT_NE(density, nullptr);
  EXPECT_EQ(Number(*density, "feature_scale"), 1000000);
  EXPECT_EQ(Number(*density, "less_warp_at_feature_scale"), 0);
  // The planet now reads the layer, which reads the atmosphere.
  EXPECT_EQ(Linked(*planet, "atmosphere_shader"), layer);
  EXPECT_EQ(Linked(*layer, "input_node"), atmosphere);
  // One record for the whole choice, although a density shader was created along with the layer.
  ASSERT_EQ(hub.added.size(), 1u);
  const apNetworkNodeAddedRecord& r = hub.added[0];
  EXPECT_EQ(r.node, layer);
  // The reference is the node that was linked to the planet before, not the planet. The new layer
  // is placed relative to it, at the offset of -120 in y checked below.
  EXPECT_EQ(r.reference, atmosphere);
  EXPECT_EQ(r.related, atmosphere->GuiGroupNode());
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 1);
  EXPECT_EQ(r.placeNearReference, 1);
  EXPECT_EQ(r.offsetX, 0);
  EXPECT_EQ(r.offsetY, -120);
  EXPECT_EQ(r.offsetZ, 0);
  EXPECT_EQ(view->GetSelectedNode(), layer);
  EXPECT_EQ(window->GetDockedParamNode(), layer);
  // Updates are suspended while the layer is being added; the flag has to be back at its earlier
  // value, here false.
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
  EXPECT_TRUE(view->GetPatternButton()->AreYouEnabled());

  // The next takes the first free number.
  nxBase* second = Choose(CloudLayerPresets::kGlobalDense, planet);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name(), nxString("Global cloud layer 02"));
}

TEST_F(AtmosphereProjectView, WithoutAPlanetNothingIsAddedAndTheBatchIsRestored) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(atmosphere, nullptr);
  struct Case {
    const char* name;
    nxBase* object;
    bool suspended;
  };
  // A class whose name merely starts with "planet" is no planet.
  const Case kCases[] = {{"none", nullptr, false},
                         {"planet_atmosphere", atmosphere, false},
                         {"suspended", atmosphere, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    window->SetActiveShadableObject(c.object);
    window->SetProjectViewUpdatesSuspended(c.suspended);
    const int children = planet->NumChildren();
    EXPECT_EQ(Choose(CloudLayerPresets::kGlobalDense, planet), nullptr);
    // Checked besides the null result because Choose also returns null when nothing but a fractal
    // shader was added.
    EXPECT_EQ(planet->NumChildren(), children);
    EXPECT_TRUE(hub.added.empty());
    EXPECT_EQ(window->AreProjectViewUpdatesSuspended(), c.suspended);
  }
  // The last case left updates suspended; they are switched on again before the next part.
  window->SetProjectViewUpdatesSuspended(false);
  // A planet whose atmosphere link is empty takes nothing either.
  window->SetActiveShadableObject(planet);
  ASSERT_TRUE(planet->SetParam("atmosphere_shader", nxString(), nxWhoSystem));
  EXPECT_EQ(Choose(CloudLayerPresets::kGlobalDense, planet), nullptr);
  EXPECT_TRUE(hub.added.empty());
}

TEST_F(AtmosphereProjectView, CumulusMediumIsAnEasyCloudWithItsTypeLeftAlone) {
  ASSERT_TRUE(loaded);
  nxBase* plain = nullptr;
  // An easy cloud made without a preset, to compare with: the preset must leave easycloud_type at
  // whatever value the class itself starts with.
  nxtest::Capture([&] { plain = project->CreateChild("easy_cloud"); });
  ASSERT_NE(plain, nullptr);
  nxBase* cloud = Make(CloudLayerPresets::kCumulusMedium);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->RegisteredClassName(), nxString("easy_cloud"));
  EXPECT_EQ(Number(*cloud, "cloud_base_altitude"), 1500);
  EXPECT_EQ(Number(*cloud, "cloud_depth"), 2500);
  EXPECT_EQ(Number(*cloud, "easycloud_variation"), 0);
  EXPECT_EQ(Number(*cloud, "easycloud_coverage"), 0.3);
  EXPECT_EQ(Number(*cloud, "easycloud_type"), Number(*plain, "easycloud_type"));
  // The cirrocumulus grows fully and is of type 3.
  nxBase* cirrocumulus = Make(CloudLayerPresets::kCirrocumulus);
  ASSERT_NE(cirrocumulus, nullptr);
  EXPECT_EQ(Number(*cirrocumulus, "easycloud_type"), 3);
  EXPECT_EQ(Number(*cirrocumulus, "easycloud_growth"), 1);
  EXPECT_EQ(Number(*cirrocumulus, "local_sphere_radius"), 150000);
}

// One parameter a preset sets: on the layer or on its density shader, a fixed value or a base to
// which a whole random number below the range is added, by the system or by the user indirectly.
struct PresetRow {
  const char* param;
  // NaN is a marker: the parameter is a link that the preset empties, so no number is compared.
  double value;
  // Zero means a fixed value. Otherwise the result is a whole number from value up to value +
  // range - 1, as with 10000 and 5000, which allow 10000 to 14999.
  int range;
  bool density;
  // Selects the changer expected in the log line, "indirect" if true and "system" if false.
  bool indirect;
};
PresetRow L(const char* param, double value) { return {param, value, 0, false, false}; }
PresetRow R(const char* param, double base, int range) {
  return {param, base, range, false, false};
}
PresetRow D(const char* param, double value) { return {param, value, 0, true, false}; }
PresetRow I(const char* param, double value) { return {param, value, 0, false, true}; }

struct PresetCase {
  int id;
  const char* className;
  const char* name;  // the first layer's name; null keeps the class's own
  // Order counts: the test compares the logged settings with these rows one after the other.
  std::vector<PresetRow> rows;
};

std::vector<PresetRow> Global(double density, double coverage) {
  std::vector<PresetRow> rows = {R("cloud_altitude", 3000, 4000), L("cloud_depth", 5000),
                                 L("cloud_density", density)};
  // A coverage of 0 means that the preset does not set the parameter at all, as for 5000.
  // Otherwise its row belongs right here, between cloud_density and sun_glow_amount.
  if (coverage > 0) rows.push_back(L("coverage_adjust", coverage));
  for (const PresetRow& row : {L("sun_glow_amount", 1.5), L("light_propagation_mix", 1),
                               L("view_from_space_shading_model", 1), D("lead-in_scale", 1000000),
                               D("feature_scale", 1000000), D("variation_method", 1),
                               D("lead-in_warp_amount", 1), D("less_warp_at_feature_scale", 0)})
    rows.push_back(row);
  return rows;
}

std::vector<PresetRow> HiddenGlobal(double altitude, double density) {
  // The rows are set indirectly except local_sphere_value_at_radius, which the system sets; the
  // mix is part of what is checked.
  return {I("cloud_altitude", altitude),
          I("cloud_depth", 2000),
          I("cloud_density", density),
          I("quality", 0.5),
          I("sun_glow_amount", 1.5),
          I("light_propagation_mix", 1),
          L("local_sphere_value_at_radius", 0),
          I("taper_top_and_base", 0),
          I("density_shader", std::nan(""))};  // emptied: no density shader
}

std::vector<PresetRow> Easy(double type, double base, double depth, std::vector<PresetRow> more,
                            double coverage) {
  std::vector<PresetRow> rows;
  // A type of 0 means the preset leaves the type alone. Easy(0, 1500, 2500, noVariation, 0.3) thus
  // gives four rows: base altitude, depth, variation and coverage.
  if (type > 0) rows.push_back(L("easycloud_type", type));
  rows.push_back(L("cloud_base_altitude", base));
  rows.push_back(L("cloud_depth", depth));
  // The extra rows stand between depth and coverage because the presets set them in that order.
  for (const PresetRow& row : more) rows.push_back(row);
  rows.push_back(L("easycloud_coverage", coverage));
  return rows;
}

std::vector<PresetRow> Sphere(double radius, double density) {
  return {L("local_sphere_radius", radius), L("cloud_density", density)};
}

TEST_F(AtmosphereProjectView, EveryPresetSetsItsParametersInOrder) {
  ASSERT_TRUE(loaded);
  const std::vector<PresetRow> noVariation = {L("easycloud_variation", 0)};
  std::vector<PresetRow> cirrocumulus = Easy(3, 8000, 100, Sphere(150000, 0.001), 1);
  // Growth is set after coverage, which Easy puts last, so it cannot go in through the extra rows
  // and is appended here.
  cirrocumulus.push_back(L("easycloud_growth", 1));
  const PresetCase kCases[] = {
      {5000, "cloud_layer_v2", "Global cloud layer 01", Global(0.01, 0)},
      {5001, "cloud_layer_v2", "Global cloud layer 01", Global(0.001, 0.25)},
      {5002, "cloud_layer_v2", "Global cloud layer 01", Global(0.0002, 0.5)},
      {5003,
       "cloud_layer_v2",
       "Cirrus layer 01",
       {L("rendering_method", 0), R("cloud_altitude", 10000, 5000), L("cloud_depth", 10),
        L("number_of_samples", 5), D("lead-in_scale", 50000), D("feature_scale", 20000),
        D("variation_method", 1), D("lead-in_warp_amount", 1), D("less_warp_at_feature_scale", 0)}},
      {5004, "easy_cloud", nullptr, cirrocumulus},
      {5005, "cloud_layer_v2", "Global cloud layer 01", HiddenGlobal(8000, 0.00001)},
      {5006,
       "cloud_layer_v2",
       "Altocumulus layer 01",
       {L("rendering_method", 0), R("cloud_altitude", 4000, 500), L("cloud_depth", 150),
        L("number_of_samples", 6), D("feature_scale", 150)}},
      {5007,
       "cloud_layer_v3",
       "Altocumulus layer 01",
       {L("rendering_method", 1), R("cloud_altitude", 4000, 500), L("cloud_depth", 150),
        L("number_of_samples", 6), D("feature_scale", 150), D("roughness", 1.75)}},
      {5008, "easy_cloud", nullptr, Easy(2, 4000, 2000, Sphere(100000, 0.05), 0.4)},
      {5009, "easy_cloud", nullptr, Easy(2, 4000, 6000, Sphere(200000, 0.05), 0.4)},
      {5010, "easy_cloud", nullptr, Easy(3, 4000, 500, Sphere(100000, 0.05), 0.4)},
      {5011, "easy_cloud", nullptr, Easy(3, 4000, 1500, Sphere(100000, 0.05), 0.4)},
      {5012, "cloud_layer_v2", "Global cloud layer 01", HiddenGlobal(4000, 0.000015)},
      {5014,
       "cloud_layer_v3",
       "Cumulus layer 01",
       {L("rendering_method", 1), R("cloud_altitude", 1750, 500), L("edge_sharpness", 5),
        L("cloud_density", 0.05), L("light_propagation_mix", 1), L("base_wispiness", 0.5),
        L("base_softness", 0.5), L("number_of_samples", 32), D("roughness", 1.3),
        D("buoyancy_from_variation", 0)}},
      {5015, "easy_cloud", nullptr, Easy(0, 1500, 1000, noVariation, 0.3)},
      {5016, "easy_cloud", nullptr, Easy(0, 1500, 2500, noVariation, 0.3)},
      {5017, "easy_cloud", nullptr, Easy(0, 1500, 6000, noVariation, 0.3)},
      {5018, "easy_cloud", nullptr, Easy(3, 1500, 1500, noVariation, 0.3)},
      {5019, "cloud_layer_v2", "Global cloud layer 01", HiddenGlobal(1000, 0.00002)},
  };
  for (const PresetCase& c : kCases) {
    SCOPED_TRACE(c.id);
    nxtest::Log log;
    // A new root for each case keeps the first number free, so every expected name can end in 01.
    nxtest::RecNode root(&log, "Root");
    nxBase* plain = nullptr;
    nxtest::Capture([&] { plain = root.CreateChild(nxString(c.className)); });
    ASSERT_NE(plain, nullptr);
    nxBase* layer = nullptr;
    // Creating the plain node has logged settings of its own. They are dropped here so that the
    // log holds what the preset does.
    log.clear();
    nxtest::Capture([&] { layer = apCreateCloudLayerFromPreset(&root, c.id); });
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->RegisteredClassName(), nxString(c.className));
    if (c.name) {
      EXPECT_EQ(layer->Name(), nxString(c.name));
    }
    nxBase* density = Linked(*layer, "density_shader");
    std::vector<std::string> expected;  // the settings from outside the nodes, in order
    for (const PresetRow& row : c.rows) {
      SCOPED_TRACE(row.param);
      // The density shader is null for presets that empty the link, and those have no rows aimed
      // at it. The assertion stops the test before a null node is asked for its name.
      nxBase* node = row.density ? density : layer;
      ASSERT_NE(node, nullptr);
      // Builds the line the recording root logs before a change, for example "Pre Global cloud
      // layer 01.cloud_depth by system".
      expected.push_back("Pre " + std::string(node->Name().Str()) + "." + row.param + " by " +
                         (row.indirect ? "indirect" : "system"));
      // A row marked with NaN skips Number, because std::stod would throw on the text of an empty
      // link.
      const double value = std::isnan(row.value) ? row.value : Number(*node, row.param);
      if (std::isnan(row.value)) {
        EXPECT_EQ(density, nullptr);
      } else if (row.range == 0) {
        EXPECT_EQ(value, row.value);
      } else {
        EXPECT_EQ(value, std::trunc(value));
        EXPECT_GE(value, row.value);
        EXPECT_LT(value, row.value + row.range);
      }
    }
    // The settings of the preset's parameters from outside the nodes; the nodes' own follow-up
    // changes name the node itself as their changer.
    std::vector<std::string> settings;
    // Keeps each logged line that equals an expected one, repeats included, so a parameter set
    // twice or out of order makes the lists differ. Settings without a row are passed over: a
    // parameter added to a preset needs its row in the table to be checked.
    for (const std::string& line : log)
      if (std::find(expected.begin(), expected.end(), line) != expected.end())
        settings.push_back(line);
    EXPECT_EQ(settings, expected);
  }
}

TEST_F(AtmosphereProjectView, PresetsOutsideTheMenuAndUnknownNumbers) {
  ASSERT_TRUE(loaded);
  // Hidden thin global layers: set by the user indirectly, with no density shader.
  nxBase* high = Make(CloudLayerPresets::kHighGlobal);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->RegisteredClassName(), nxString("cloud_layer_v2"));
  EXPECT_EQ(Number(*high, "cloud_altitude"), 8000);
  EXPECT_EQ(Number(*high, "cloud_density"), 0.00001);
  EXPECT_EQ(Number(*high, "taper_top_and_base"), 0);
  EXPECT_EQ(Linked(*high, "density_shader"), nullptr);
  nxBase* classic = Make(CloudLayerPresets::kAltocumulusClassic);
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(classic->Name(), nxString("Altocumulus layer 01"));
  EXPECT_EQ(Number(*classic, "rendering_method"), 0);
  // Counted after the two layers above were made, so that the comparison at the end covers the
  // unknown numbers alone.
  const int children = project->NumChildren();
  // One number just below the first preset, the one unused number inside the range, and one just
  // past the last.
  for (int unknown : {4999, 5013, 5020}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(Make(unknown), nullptr);
  }
  EXPECT_EQ(project->NumChildren(), children);
}

TEST_F(AtmosphereProjectView, LabelsOfTheSelectedLayer) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(view, nullptr);
  nxBase* v3 = Make(CloudLayerPresets::kMidGeneric);
  ASSERT_NE(v3, nullptr);
  // The preset draws its altitude at random, so it is fixed here to make the labels predictable.
  // With a depth of 150 the layer reaches 75 to either side of 4000: 3925 to 4075.
  ASSERT_TRUE(v3->SetParamFromString("cloud_altitude", nxString("4000"), nxWhoSystem));
  nxBase* easy = Make(CloudLayerPresets::kCumulusSmall);
  ASSERT_NE(easy, nullptr);
  // Both layers were made without the view's menu, so the list is brought up to date before they
  // are selected.
  view->UpdateList();

  view->SelectNode(v3);
  EXPECT_EQ(Text(view->GetBaseLabel()), "Cloud base (min): 3925m");
  EXPECT_EQ(Text(view->GetTopLabel()), "Cloud top (max): 4075m");
  EXPECT_TRUE(view->GetBaseLabel()->AreYouEnabled());
  EXPECT_TRUE(view->GetPatternButton()->AreYouEnabled());
  EXPECT_TRUE(view->GetSettingsButton()->AreYouEnabled());

  view->SelectNode(easy);
  EXPECT_FALSE(view->GetPatternButton()->AreYouEnabled());
  // The preset sets cloud_base_altitude and not cloud_altitude, so the value is read from the node
  // and not assumed.
  const double altitude = Number(*easy, "cloud_altitude");
  const apCloudLayerLabels labels = apCloudLayerLabelsFor(easy);
  EXPECT_TRUE(labels.applicable);
  char expected[64];
  // 500 is half the preset's depth of 1000. The format gives six significant digits and drops
  // trailing zeros, enough for a value such as 3899.75 to appear in full.
  std::snprintf(expected, sizeof expected, "Cloud base (min): %.6gm", altitude - 500);
  EXPECT_EQ(Text(view->GetBaseLabel()), expected);

  // A layer that moves tells the view, which shows the selected layer's new range.
  view->SelectNode(v3);
  // No selection or list update follows, so the new text can only come from the node's change
  // reaching the view. Half of 200.5 is 100.25, hence 3899.75 and 4100.25. An assertion that fails
  // inside the lambda leaves the lambda, not the test.
  nxtest::Capture(
      [&] { ASSERT_TRUE(v3->SetParamFromString("cloud_depth", nxString("200.5"), nxWhoSystem)); });
  EXPECT_EQ(Text(view->GetBaseLabel()), "Cloud base (min): 3899.75m");
  EXPECT_EQ(Text(view->GetTopLabel()), "Cloud top (max): 4100.25m");

  // Anything else is not applicable.
  EXPECT_EQ(apCloudLayerLabelsFor(planet).base, "Cloud base (min): not applicable");
  // Null is an accepted argument and gives labels that are not applicable.
  EXPECT_FALSE(apCloudLayerLabelsFor(nullptr).applicable);
}

TEST_F(AtmosphereProjectView, PatternOpensTheDensityShaderOrWarnsAndOpensTheLayer) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(view, nullptr);
  nxBase* layer = Make(CloudLayerPresets::kGlobalThin);
  ASSERT_NE(layer, nullptr);
  view->UpdateList();
  view->SelectNode(layer);
  // Docks the planet first, so that the checks below can tell whether the button changed the
  // docked panel.
  window->OpenParamView(planet, false, nullptr);
  // A linked density shader opens in a window of its own: the docked one stays.
  nxtest::Output out = nxtest::Capture([&] { view->GetPatternButton()->Action(); });
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(window->GetDockedParamNode(), planet);

  // With the link emptied the button has no shader to open. It prints the warning and falls back
  // to the layer itself, this time in the docked panel, which therefore changes from the planet to
  // the layer.
  ASSERT_TRUE(layer->SetParam("density_shader", nxString(), nxWhoSystem));
  out = nxtest::Capture([&] { view->GetPatternButton()->Action(); });
  EXPECT_EQ(out.out,
            "Warning: There is no density shader attached. The main settings panel will open "
            "instead.\n");
  EXPECT_EQ(window->GetDockedParamNode(), layer);
}

}  // namespace
