// Tests of the version-3 populator node: its parameter sequence, first creation, the couplings
// between its parameters, what invalidates the population, render quality and its messages.
#include "plugins/corenodes/objects/populator3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/nodes/param_type.h"
#include "plugins/corenodes/objects/populator3_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

using poptest::PopulatorFixture;

// The node's own parameters from "preview_instances" on, layout entries as "#<value>", without
// what the display options declare between their [27] and [28].
std::vector<std::string> Sequence(const Populator3& node) {
  // EXPECT is used because the ASSERT macros need a function that returns void. A failed lookup is
  // therefore reported and the loop still runs with whatever index the variable then holds.
  int first = 0, box = 0, boxes = 0;
  EXPECT_TRUE(node.FindParam(first, "preview_instances"));
  EXPECT_TRUE(node.FindParam(box, "show_b-box_in_preview"));
  EXPECT_TRUE(node.FindParam(boxes, "show_b-boxes"));
  std::vector<std::string> names;
  // Starting one before "preview_instances" brings in the layout entry that opens its group, the
  // leading "#14" of the expected list. This relies on that parameter not being at index 0.
  for (int i = first - 1; i < node.NumParams(); ++i) {
    // The bounds are offsets in the declared order: box + 1 is the "#27" right after
    // "show_b-box_in_preview", and boxes - 3 is the "#28" that precedes "#14", "#5" and
    // "show_b-boxes". Both ends are kept and only what lies strictly between them is dropped. If
    // the layout around either parameter changes, these offsets must change with it.
    if (i > box + 1 && i < boxes - 3) continue;
    const int type = node.ParamType(i);
    // Layout entries share the parameter list with real parameters and carry their layout value as
    // an offset on kNxParamGuiLayout, so a type of kNxParamGuiLayout + 14 becomes "#14". Anything
    // below that base is a real parameter and is listed by name.
    names.push_back(type >= kNxParamGuiLayout ? "#" + std::to_string(type - kNxParamGuiLayout)
                                              : std::string(node.ParamName(i).Str()));
  }
  return names;
}

TEST_F(PopulatorFixture, DeclaresItsParametersInFileOrderWithTheirLayout) {
  const std::vector<std::string> expected = {"#14",
                                             "preview_instances",
                                             "#15",
                                             "show_b-box_in_preview",
                                             "#27",
                                             "#28",
                                             "#14",
                                             "#5",
                                             "show_b-boxes",
                                             "#5",
                                             "show_wireframes",
                                             "#15",
                                             "#6",
                                             "#27",
                                             "object_maker",
                                             "#14",
                                             "unique_variations",
                                             "#15",
                                             "render_quality",
                                             "#28",
                                             "#7",
                                             "distribution_tab",
                                             "#27",
                                             "area_centre",
                                             "area_rotation",
                                             "#28",
                                             "#7",
                                             "area_length_a",
                                             "area_length_b",
                                             "#14",
                                             "object_spacing",
                                             "area_size_xz",
                                             "#15",
                                             "object_spacing_xz",
                                             "randomness_xz",
                                             "use_density_shader",
                                             "#4",
                                             "#13",
                                             "density_shader",
                                             "#0",
                                             "#0",
                                             "#0",
                                             "#0",
                                             "#0",
                                             "invert_density_shader",
                                             "#1",
                                             "#1",
                                             "#1",
                                             "#1",
                                             "#1",
                                             "#16",
                                             "terrain_tab",
                                             "sit_on_terrain",
                                             "#4",
                                             "#13",
                                             "terrain_shader",
                                             "planet",
                                             "#16",
                                             "object_scale_tab",
                                             "#27",
                                             "minimum_scale",
                                             "maximum_scale",
                                             "#28",
                                             "#16",
                                             "object_rotation_tab",
                                             "#27",
                                             "minimum_Y_rotation",
                                             "maximum_Y_rotation",
                                             "lean_to_terrain_normal",
                                             "#0",
                                             "#27",
                                             "lean_effect",
                                             "slope_of_min_lean",
                                             "slope_of_full_lean",
                                             "#28",
                                             "#1",
                                             "#28",
                                             "#16",
                                             "seed_tab",
                                             "#27",
                                             "seed",
                                             "#28",
                                             "#12",
                                             "#4",
                                             "randomise_button",
                                             "#8",
                                             "#7",
                                             "sample_before_transform",
                                             "#16",
                                             "repopulate_every_frame",
                                             "#10",
                                             "#4",
                                             "populate_button",
                                             "#8",
                                             "clip_to_camera",
                                             "#14",
                                             "#13",
                                             "#4",
                                             "clipping_camera",
                                             "#15"};
  // The whole vectors are compared, so adding, removing or moving a single parameter or layout
  // entry fails here until the list above is updated to match.
  EXPECT_EQ(Sequence(*pop), expected);
  EXPECT_TRUE(pop->IsTrue("is_populator"));
  EXPECT_TRUE(pop->IsTrue("is_scene_maker"));
}

TEST_F(PopulatorFixture, StartsWithTheDefaultsAndInvalid) {
  // A separate node is needed because SetUp has already changed the fixture's own one: it links
  // "object_maker" and turns "sit_on_terrain" off, while the default checked below is 1.
  Populator3 fresh;
  EXPECT_TRUE(fresh.NeedsPopulate());
  nx2Vector v;
  ASSERT_TRUE(fresh.GetParam("area_size_xz", v, nullptr));
  EXPECT_EQ(v.x, 1000.0);
  EXPECT_EQ(v.y, 1000.0);
  ASSERT_TRUE(fresh.GetParam("object_spacing_xz", v, nullptr));
  EXPECT_EQ(v.x, 10.0);
  ASSERT_TRUE(fresh.GetParam("randomness_xz", v, nullptr));
  EXPECT_EQ(v.x, 1.0);
  // The type of the output variable selects the GetParam overload, so numbers are read into a
  // double, switches into an unsigned char and the quality into an int.
  double d = 0;
  ASSERT_TRUE(fresh.GetParam("maximum_Y_rotation", d, nullptr));
  EXPECT_EQ(d, 360.0);
  ASSERT_TRUE(fresh.GetParam("slope_of_min_lean", d, nullptr));
  EXPECT_EQ(d, 45.0);
  unsigned char b = 0;
  ASSERT_TRUE(fresh.GetParam("sit_on_terrain", b, nullptr));
  EXPECT_EQ(b, 1);
  int i = 0;
  ASSERT_TRUE(fresh.GetParam("render_quality", i, nullptr));
  EXPECT_EQ(i, 1);
  int index = 0;
  ASSERT_TRUE(fresh.FindParam(index, "object_spacing_xz"));
  EXPECT_EQ(std::string(fresh.ParamDisplayName(index).Str()), "Object spacing in a,b");
  ASSERT_TRUE(fresh.FindParam(index, "slope_of_min_lean"));
  EXPECT_EQ(std::string(fresh.ParamDisplayName(index).Str()), "Don't lean if slope below");
  // The identity area at the origin.
  EXPECT_EQ(fresh.Transform().Point(nxVector(1, 2, 3)).x, 1.0);
}

// Walks one table row per parameter and checks its default, its display name and selected hint
// settings. The two button labels and the quality menu need casts to their own classes and are
// checked after the loop.
TEST(Populator3Params, DefaultsHintsAndDisplayNames) {
  Populator3 node;
  struct Row {
    const char* name;
    const char* value;  // the default as its text
    const char* display;
    const char* hint;  // "setting=value ..." of the settings that matter, or ""
  };
  const Row rows[] = {
      {"preview_instances", "0", "", ""},
      {"show_b-box_in_preview", "1", "", ""},
      {"show_b-boxes", "0", "", ""},
      {"show_wireframes", "0", "", ""},
      {"unique_variations", "1", "", "do_range=1 min_value=1 max_value=100"},
      {"render_quality", "1", "", "do_menu=1"},
      {"area_length_a", "1000", "", "max_value=10000 focus_power=2"},
      {"area_length_b", "1000", "", "max_value=10000 focus_power=2"},
      {"object_spacing", "10", "", ""},
      {"object_spacing_xz", "", "Object spacing in a,b", ""},
      {"randomness_xz", "", "Spacing variation in a,b", ""},
      {"use_density_shader", "0", "", ""},
      {"invert_density_shader", "0", "", ""},
      {"sit_on_terrain", "1", "", ""},
      {"minimum_scale", "1", "", ""},
      {"maximum_scale", "1", "", ""},
      {"minimum_Y_rotation", "0", "", "min_value=0 max_value=360"},
      {"maximum_Y_rotation", "360", "", "min_value=0 max_value=360"},
      {"lean_to_terrain_normal", "0", "", ""},
      {"lean_effect", "0.5", "Lean effect (0..1)", ""},
      {"slope_of_min_lean", "45", "Don't lean if slope below", "min_value=0 max_value=90"},
      {"slope_of_full_lean", "90", "Reduce lean if slope below", "min_value=0 max_value=90"},
      {"seed", "0", "", ""},
      {"sample_before_transform", "0",
       "Sample terrain and density shader before moving and rotating area", ""},
      {"repopulate_every_frame", "0", "", ""},
      {"clip_to_camera", "0", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, r.name));
    // std::stod throws on text without a number, so a row that gives no default skips the
    // comparison.
    if (*r.value) {
      nxString text;
      node.GetStringFromParam(index, text, nullptr);
      // Both texts are compared as numbers, so the way the node formats a value does not matter:
      // "10" and "10.000" would both match.
      EXPECT_EQ(std::stod(text.Str()), std::stod(r.value));
    }
    if (*r.display) {
      EXPECT_EQ(std::string(node.ParamDisplayName(index).Str()), r.display);
    }
    std::istringstream hint(r.hint);
    // Extraction splits the hint at blanks, so "do_range=1 min_value=1 max_value=100" gives three
    // rounds. Each entry is cut at its '=', for example into "min_value" and "1". A row without
    // settings gives no rounds.
    for (std::string entry; hint >> entry;) {
      const size_t eq = entry.find('=');
      const std::string setting = entry.substr(0, eq);
      const std::string value = corenodestest::HintSetting(node, r.name, setting.c_str());
      // A setting that the hint lacks has to stop the test here, as std::stod on the next line
      // would throw on empty text.
      ASSERT_FALSE(value.empty()) << setting;
      EXPECT_EQ(std::stod(value), std::stod(entry.substr(eq + 1))) << setting;
    }
  }
  int index = 0;
  ASSERT_TRUE(node.FindParam(index, "render_quality"));
  // The cast doubles as a check that the hint is an integer hint. The pointer is used for the menu
  // below, so a null result must end the test first.
  auto* menu = dynamic_cast<nxIntHint*>(node.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  const char* texts[] = {"Low quality (fastest)", "Medium quality", "High quality",
                         "Very high quality", "Ultra quality (slowest)"};
  ASSERT_EQ(menu->NumMenuItems(), 5);
  for (int item = 0; item < 5; ++item) {
    EXPECT_EQ(std::string(menu->MenuItemTextFromIndex(item).Str()), texts[item]);
    // Item index and stored value are the same number, so the default "render_quality" of 1
    // selects "Medium quality".
    EXPECT_EQ(menu->ValueFromMenuItemIndex(item), item);
  }
  ASSERT_TRUE(node.FindParam(index, "randomise_button"));
  EXPECT_EQ(
      std::string(static_cast<Populator3_RandomiseButton*>(node.ParamPtr(index))->Label().Str()),
      "Random Seed");
  ASSERT_TRUE(node.FindParam(index, "populate_button"));
  EXPECT_EQ(
      std::string(static_cast<Populator3_CalculateButton*>(node.ParamPtr(index))->Label().Str()),
      "Populate Now");
}

TEST_F(PopulatorFixture, SwitchesActivateOrEnableTheLinksTheyDrive) {
  // Packs the two separate GUI states of a parameter into two letters: E or e for enabled or not,
  // A or a for activated or not. "Ea" is thus a link that is deactivated but can still be edited.
  auto state = [&](const char* name) {
    int index = 0;
    EXPECT_TRUE(pop->FindParam(index, name));
    return std::string(pop->IsParamGuiEnabled(index) ? "E" : "e") +
           (pop->IsParamGuiActivated(index) ? "A" : "a");
  };
  Set("use_density_shader", static_cast<unsigned char>(1));
  EXPECT_EQ(state("density_shader"), "EA");
  Set("use_density_shader", static_cast<unsigned char>(0));
  EXPECT_EQ(state("density_shader"), "Ea") << "deactivated, still editable";
  // SetUp left this switch at 0, so setting it to 1 is a real change. Unlike the density switch
  // above, turning it off again both disables and deactivates its links.
  Set("sit_on_terrain", static_cast<unsigned char>(1));
  EXPECT_EQ(state("terrain_shader"), "EA");
  EXPECT_EQ(state("planet"), "EA");
  Set("sit_on_terrain", static_cast<unsigned char>(0));
  EXPECT_EQ(state("terrain_shader"), "ea") << "disabled and deactivated";
  EXPECT_EQ(state("planet"), "ea");
}

// Logs each parameter change of the node it watches with its changer.
class ChangerLog : public nxParamReport {
 public:
  // The parameter is stored by name, not by index, so the tests do not depend on the declaration
  // order. A change made by the system reads "planet by system", one made by the node itself
  // "planet by Pop".
  void OnObjectParamChanged(nxBase* node, int index, nxBase* changer) override {
    lines.push_back(std::string(node->ParamName(index).Str()) + " by " + nxtest::NameOf(changer));
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  std::vector<std::string> lines;
};

// Sets the same terrain link first as the system and then as the user, with a planet in the scene
// whose surface shader is that terrain. Only the second edit may fill the planet link, and a later
// one must not replace a planet that is already linked.
TEST_F(PopulatorFixture, AUsersTerrainLinksItsPlanetOnlyWhenNoneIsLinked) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  auto* terrain = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  terrain->SetName("T");
  nxBase* planet = nxClasses.CreateObjectLean(nxString("planet"), &root, 1);
  ASSERT_NE(planet, nullptr);
  // This link is what ties the planet to terrain "T". It must be in place before the terrain is
  // linked to the populator, because the planet is looked for at that moment.
  nxtest::Capture([&] { planet->SetParam("surface_shader", nxString("T"), nullptr); });
  // Reading the link as an nxFile gives its text whether or not a node answers to it.
  auto planetLink = [&] {
    nxFile link;
    EXPECT_TRUE(pop->GetParam("planet", link, nullptr));
    return std::string(link.LinkString().Str());
  };
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString("T"), nxWhoSystem); });
  EXPECT_EQ(planetLink(), "") << "only the user's change links the planet";
  // The link already points to "T" after the system's edit. It is cleared first so that the user's
  // edit below is a change again and reaches the handler.
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString(), nxWhoUser); });
  ChangerLog changes;
  ASSERT_TRUE(pop->AttachParamReport(&changes));
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString("T"), nxWhoUser); });
  // Detaching here keeps the later edits out of the log, and the node no longer refers to the
  // local log when the test ends.
  pop->DetachParamReport();
  EXPECT_EQ(planetLink(), std::string(planet->NameAndPath().Str()));
  EXPECT_TRUE(changes.Has("planet by system"));
  // The changer matters: writes made under the node's own name are not coupled again, so the
  // planet link has to be written as a system change.
  EXPECT_EQ(changes.Count("planet by Pop"), 0);

  // A planet that resolves stays.
  nxBase* other = nxClasses.CreateObjectLean(nxString("planet"), &root, 1);
  ASSERT_NE(other, nullptr);
  other->SetName("Other");
  nxtest::Capture([&] { pop->SetParam("planet", nxString("Other"), nxWhoSystem); });
  // Clearing and setting the terrain again repeats the user edit that filled the planet link
  // before. Terrain "T" still feeds the first planet, yet the link must stay on "Other".
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString(), nxWhoUser); });
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString("T"), nxWhoUser); });
  EXPECT_EQ(planetLink(), "Other");
}

TEST_F(PopulatorFixture, FirstCreationLinksComputeTerrainAndDrawsASeed) {
  // The last argument asks for a first creation. The fixture's own node is made without it and so
  // does not show what is tested here.
  auto* created = objtest::MakeNode<Populator3>("populator_v3_test", &root, true);
  nxString terrain;
  ASSERT_TRUE(created->GetParam("terrain_shader", terrain, nullptr));
  // The link keeps its text though no node answers to it here.
  nxFile link;
  ASSERT_TRUE(created->GetParam("terrain_shader", link, nullptr));
  EXPECT_EQ(std::string(link.LinkString().Str()), "Compute Terrain");
  // The start value lies outside the accepted range of 0 to 65535, so a read that leaves the
  // variable untouched cannot pass the range checks.
  int seed = -1;
  ASSERT_TRUE(created->GetParam("seed", seed, nullptr));
  EXPECT_GE(seed, 0);
  EXPECT_LE(seed, 65535);
  ASSERT_TRUE(created->GetParam("planet", link, nullptr));
  EXPECT_EQ(link.LinkString().Length(), 0u);
}

// The terrain, the planet and the link between them are all set up before the populator is made,
// because the search for the planet runs during the creation itself. A planet linked afterwards
// would not be found by it.
TEST_F(PopulatorFixture, FirstCreationFindsThePlanetTheTerrainFeeds) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  auto* terrain = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  terrain->SetName("Compute Terrain");
  nxBase* planet = nxClasses.CreateObjectLean(nxString("planet"), &root, 1);
  ASSERT_NE(planet, nullptr);
  nxtest::Capture(
      [&] { planet->SetParam("surface_shader", nxString("Compute Terrain"), nullptr); });
  Populator3* created = nullptr;
  nxtest::Capture(
      [&] { created = objtest::MakeNode<Populator3>("populator_v3_test", &root, true); });
  nxFile link;
  ASSERT_TRUE(created->GetParam("planet", link, nullptr));
  // The link holds the planet's full path, whereas a link set by hand, such as "Other" in the test
  // above, keeps the text it was given.
  EXPECT_EQ(std::string(link.LinkString().Str()), std::string(planet->NameAndPath().Str()));
}

TEST_F(PopulatorFixture, CouplesItsMirroredParametersWithoutEchoes) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  auto get2 = [this](const char* name) {
    nx2Vector v;
    pop->GetParam(name, v, nullptr);
    return v;
  };
  auto getD = [this](const char* name) {
    double v = 0;
    pop->GetParam(name, v, nullptr);
    return v;
  };
  auto getB = [this](const char* name) {
    unsigned char v = 0;
    pop->GetParam(name, v, nullptr);
    return v;
  };
  // The rows run in order on one node and build on each other. "area_length_a 50" expects y to be
  // 200 because the row before it wrote (300, 200), and "area_length_b 70" then expects x to be
  // 50. Moving or removing a row changes what the following ones must expect.
  const std::vector<Case> cases = {
      {"object_spacing 4", [&] { Set("object_spacing", 4.0); },
       [&] {
         EXPECT_EQ(get2("object_spacing_xz").x, 4.0);
         EXPECT_EQ(get2("object_spacing_xz").y, 4.0);
       }},
      {"object_spacing_xz (4, 9)", [&] { Set("object_spacing_xz", nx2Vector(4, 9)); },
       [&] {
         // The single spacing is the geometric mean of the pair: the square root of 4 * 9 is 6. An
         // echo of that 6 would turn the pair into (6, 6).
         EXPECT_EQ(getD("object_spacing"), 6.0);
         // No echo: the square root did not write the pair back.
         EXPECT_EQ(get2("object_spacing_xz").y, 9.0);
       }},
      {"area_size_xz (300, 200)", [&] { Set("area_size_xz", nx2Vector(300, 200)); },
       [&] {
         EXPECT_EQ(getD("area_length_a"), 300.0);
         EXPECT_EQ(getD("area_length_b"), 200.0);
       }},
      {"area_length_a 50", [&] { Set("area_length_a", 50.0); },
       [&] {
         EXPECT_EQ(get2("area_size_xz").x, 50.0);
         EXPECT_EQ(get2("area_size_xz").y, 200.0);
       }},
      {"area_length_b 70", [&] { Set("area_length_b", 70.0); },
       [&] {
         EXPECT_EQ(get2("area_size_xz").x, 50.0);
         EXPECT_EQ(get2("area_size_xz").y, 70.0);
       }},
      {"preview_instances on", [&] { Set("preview_instances", static_cast<unsigned char>(1)); },
       [&] { EXPECT_EQ(getB("show_b-boxes"), 1); }},
      {"show_wireframes on", [&] { Set("show_wireframes", static_cast<unsigned char>(1)); },
       [&] { EXPECT_EQ(getB("preview_instances"), 1); }},
      {"preview_instances off", [&] { Set("preview_instances", static_cast<unsigned char>(0)); },
       [&] {
         // Both switches were on after the rows before this one, so the two zeros come from
         // turning the preview off. The last two rows start from this state, with wireframes off,
         // and show that the boxes alone can turn the preview on and off.
         EXPECT_EQ(getB("show_b-boxes"), 0);
         EXPECT_EQ(getB("show_wireframes"), 0);
       }},
      {"show_b-boxes on", [&] { Set("show_b-boxes", static_cast<unsigned char>(1)); },
       [&] { EXPECT_EQ(getB("preview_instances"), 1); }},
      {"show_b-boxes off", [&] { Set("show_b-boxes", static_cast<unsigned char>(0)); },
       [&] { EXPECT_EQ(getB("preview_instances"), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set passes a null changer, which is coupled like any outside change. Only the write after
    // the loop names the node itself as the changer.
    c.change();
    c.check();
  }
  // The node's own writes are not coupled again.
  nxtest::Capture([&] { pop->SetParam("object_spacing", 2.0, pop, true); });
  // The pair still holds the 4 from the (4, 9) row although "object_spacing" is now 2. A coupled
  // write would have made it (2, 2).
  EXPECT_EQ(get2("object_spacing_xz").x, 4.0);
}

TEST_F(PopulatorFixture, ALinkedObjectIsPutIntoPopulationMode) {
  // SetUp has already linked the maker, so the mode is on before the test does anything.
  EXPECT_EQ(maker->populationMode, 1);
  nxtest::Capture([&] { maker->SetParam("population_mode", 0, nullptr, true); });
  // Linking "Quad" over "Quad" would be no change and reach no handler. The link is therefore
  // cleared first, after the mode has been put back to 0, so that the final 1 can only come from
  // the new link.
  Set("object_maker", nxString());
  Set("object_maker", nxString("Quad"));
  EXPECT_EQ(maker->populationMode, 1);
}

TEST_F(PopulatorFixture, UserLinkEditsSwitchTheirCompanions) {
  // Link edits that change nothing resolved reach no handler, so the targets exist.
  for (const char* name : {"Dens", "T"}) {
    auto* node = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
    node->SetName(name);
  }
  ChangerLog changes;
  ASSERT_TRUE(pop->AttachParamReport(&changes));
  // The guard detaches the log on every way out, including a failed ASSERT. It is declared after
  // the log and so is destroyed before it, which leaves the node, owned by the longer-lived root,
  // without a pointer to a dead log.
  struct Detach {
    Populator3* node;
    ~Detach() { node->DetachParamReport(); }
  } detach{pop};
  unsigned char on = 0;
  nxtest::Capture([&] { pop->SetParam("density_shader", nxString("Dens"), nxWhoUser); });
  pop->GetParam("use_density_shader", on, nullptr);
  EXPECT_EQ(on, 1);
  nxtest::Capture([&] { pop->SetParam("density_shader", nxString(), nxWhoUser); });
  pop->GetParam("use_density_shader", on, nullptr);
  EXPECT_EQ(on, 0);
  // A system change leaves the switch alone.
  nxtest::Capture([&] { pop->SetParam("density_shader", nxString("Dens"), nxWhoSystem); });
  pop->GetParam("use_density_shader", on, nullptr);
  EXPECT_EQ(on, 0);
  // The companions are switched as the system's changes, not the user's.
  EXPECT_EQ(changes.Count("use_density_shader by system"), 2);
  // The two changes counted above are the switch going on with the user's link and off when the
  // user clears it. The system's link adds none.
  EXPECT_EQ(changes.Count("use_density_shader by Pop"), 0);
  // Turning the switch off first makes the expected 1 a real change. The log is cleared only after
  // this, so it holds nothing but what the link edit causes.
  Set("sit_on_terrain", static_cast<unsigned char>(0));
  changes.lines.clear();
  // The indirect user changer counts as the user here, just as nxWhoUser does for the density
  // link.
  nxtest::Capture([&] { pop->SetParam("terrain_shader", nxString("T"), nxWhoUserIndirect); });
  pop->GetParam("sit_on_terrain", on, nullptr);
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(changes.Has("sit_on_terrain by system"));
}

TEST_F(PopulatorFixture, OnlyChangesThatMovePlacementInvalidateThePopulation) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool invalidates;
  };
  // Some rows also move coupled switches: turning "preview_instances" on turns "show_b-boxes" on
  // as well, so neither change may invalidate the population.
  const std::vector<Case> cases = {
      {"rename", [&] { nxtest::Capture([&] { pop->SetName("Renamed"); }); }, false},
      {"preview_instances", [&] { Set("preview_instances", static_cast<unsigned char>(1)); },
       false},
      {"show_b-box_in_preview",
       [&] { Set("show_b-box_in_preview", static_cast<unsigned char>(0)); }, false},
      {"show_wireframes", [&] { Set("show_wireframes", static_cast<unsigned char>(1)); }, false},
      {"preview colour",
       [&] {
         Set(apPreviewDisplayOptions::ms_previewColourParam, nxManRgb(0.1f, 0.2f, 0.3f, 100));
       },
       false},
      {"object_maker to the same node", [&] { Set("object_maker", nxString("Quad")); }, false},
      {"seed", [&] { Set("seed", 5); }, true},
      {"area_centre", [&] { Set("area_centre", nxVector(1, 2, 3)); }, true},
      {"render_quality", [&] { Set("render_quality", 3); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    // Each row starts from a freshly valid population. Without this, a row that invalidates would
    // leave its result behind for the next one.
    Populate(&ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(pop->NeedsPopulate());
    c.change();
    // The comparison works both ways: a change that should invalidate but does not fails just like
    // a needless one.
    EXPECT_EQ(pop->NeedsPopulate(), c.invalidates);
  }
}

TEST_F(PopulatorFixture, UpstreamChangesThroughThePlanetOrAnUnusedCameraKeepThePopulation) {
  auto* planet = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  planet->SetName("Planet");
  // The node is a plain colour shader, and this flag is what marks it as a planet for the
  // populator. The camera below is marked in the same way.
  planet->DeclareTrue("is_planet");
  auto* camera = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  camera->SetName("Cam");
  camera->DeclareTrue("is_camera");
  Set("planet", nxString("Planet"));
  Set("clipping_camera", nxString("Cam"));
  Populate();
  ASSERT_FALSE(pop->NeedsPopulate());
  auto* origin = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  // The first argument is the node that changed and the third is the linked node through which the
  // change arrives. Calling the handler directly means that the origin needs no real link to the
  // planet.
  pop->OnDependencyParamChanged(origin, 0, planet, nullptr);
  EXPECT_FALSE(pop->NeedsPopulate()) << "through the planet";
  pop->OnDependencyParamChanged(origin, 0, camera, nullptr);
  EXPECT_FALSE(pop->NeedsPopulate()) << "through the camera while clipping is off";
  // Here origin and linked node are the same, so the planet itself has changed, and that does
  // invalidate. Only changes from further upstream are ignored.
  pop->OnDependencyParamChanged(planet, 0, planet, nullptr);
  EXPECT_TRUE(pop->NeedsPopulate()) << "the planet itself";
  Populate();
  int wire = 0;
  // The handler gets an index, not a name, so the index has to be looked up on the node that is
  // reported as changed.
  ASSERT_TRUE(maker->FindParam(wire, "show_wireframe"));
  pop->OnDependencyParamChanged(maker, wire, maker, nullptr);
  EXPECT_FALSE(pop->NeedsPopulate()) << "a preview switch of the object";
  pop->OnDependencyParamChanged(origin, 0, origin, nullptr);
  EXPECT_TRUE(pop->NeedsPopulate()) << "another linked node";

  // A linked populator's own preview switch is "show_wireframes".
  auto* other = objtest::MakeNode<Populator3>("populator_v3_test", &root);
  other->SetName("Other");
  int wires = 0;
  ASSERT_TRUE(other->FindParam(wires, "show_wireframes"));
  // The check on another linked node left the population invalid. It is made valid again so that
  // the next result belongs to this call alone.
  Populate();
  pop->OnDependencyParamChanged(other, wires, other, nullptr);
  EXPECT_FALSE(pop->NeedsPopulate()) << "a linked populator's preview switch";

  // While clipping is on, the camera moves the instances.
  Set("clip_to_camera", static_cast<unsigned char>(1));
  // Switching the clipping on may itself invalidate, so the node is populated once more. The
  // camera call below is the one that had no effect while clipping was off.
  Populate();
  ASSERT_FALSE(pop->NeedsPopulate());
  pop->OnDependencyParamChanged(origin, 0, camera, nullptr);
  EXPECT_TRUE(pop->NeedsPopulate()) << "through the camera while clipping is on";
}

TEST(Populator3Quality, QualitiesOutsideTheMenuActLikeUltra) {
  struct Case {
    int quality;
    double size, grow;
  };
  // Each step up in quality divides the size factor by 4, from 4 at quality 0 to 1/64 = 0.015625
  // at quality 4. Values outside 0 to 4, here 7 and -1, give the same pair as 4.
  const Case cases[] = {{0, 4.0, 0.5},      {1, 1.0, 0.5},      {2, 0.25, 0.75},
                        {3, 0.0625, 1.0},   {4, 0.015625, 1.0}, {7, 0.015625, 1.0},
                        {-1, 0.015625, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    Populator3 node;
    nxtest::Capture([&] { node.SetParam("render_quality", c.quality, nullptr, true); });
    // The expected numbers are sums of a few powers of two and have exact binary forms, which
    // allows a comparison without tolerance.
    EXPECT_EQ(node.LodSizeFactor(), c.size);
    EXPECT_EQ(node.LodGrowExponent(), c.grow);
  }
}

TEST(Populator3Area, RotatesAboutZThenXThenYAndMovesToTheCentre) {
  Populator3 node;
  nxtest::Capture([&] {
    node.SetParam("area_rotation", nxVector(0, 90, 0), nullptr, true);
    node.SetParam("area_centre", nxVector(10, 0, 0), nullptr, true);
  });
  // RotateY(+90 degrees) takes +x to -z.
  const nxVector p = node.Transform().Point(nxVector(1, 0, 0));
  // The rotation takes (1, 0, 0) to (0, 0, -1) and the centre then adds 10 to x, giving (10, 0,
  // -1). Moving first would have turned the centre as well. The tolerance is there because the
  // cosine of 90 degrees is not exactly 0 in floating point.
  EXPECT_NEAR(p.x, 10.0, 1e-12);
  EXPECT_NEAR(p.z, -1.0, 1e-12);
  nxtest::Capture([&] { node.SetParam("area_rotation", nxVector(0, 0, 90), nullptr, true); });
  // The z angle is negated: +x goes to -y.
  const nxVector q = node.Transform().Point(nxVector(1, 0, 0));
  EXPECT_NEAR(q.y, -1.0, 1e-12);
}

TEST(Populator3Area, TurnsAboutZFirstThenXThenY) {
  struct Case {
    nxVector rotation, expected;  // where (1, 2, 3) goes
  };
  // In the first row the x turn takes (1, 2, 3) to (1, 3, -2) and the y turn takes that to (-2, 3,
  // -1); turning about y first would give (3, -1, -2). In the second row the z turn gives (2, -1,
  // 3) and the y turn (3, -1, -2). The third row is a plain 30 degree x turn, with the angle
  // written in radians and its sine of 0.5 already multiplied in.
  const Case cases[] = {
      {nxVector(90, 90, 0), nxVector(-2, 3, -1)},
      {nxVector(0, 90, 90), nxVector(3, -1, -2)},
      {nxVector(30, 0, 0),
       nxVector(1, 2 * std::cos(0.5235987755982988) + 1.5, 3 * std::cos(0.5235987755982988) - 1)},
  };
  for (const Case& c : cases) {
    // Joins two angles into one number that tells the rows apart in a failure: 90, 90000 and 30.
    SCOPED_TRACE(c.rotation.x + 1000 * c.rotation.z);
    Populator3 node;
    nxtest::Capture([&] { node.SetParam("area_rotation", c.rotation, nullptr, true); });
    const nxVector p = node.Transform().Point(nxVector(1, 2, 3));
    EXPECT_NEAR(p.x, c.expected.x, 1e-12);
    EXPECT_NEAR(p.y, c.expected.y, 1e-12);
    EXPECT_NEAR(p.z, c.expected.z, 1e-12);
  }
}

TEST_F(PopulatorFixture, MessagePopulateNowKeepsAValidPopulationAndClearRepopulates) {
  // At the default spacing of 10 this is an area of about 2 by 2 cells instead of 100 by 100,
  // which keeps the repeated populating short.
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  // The maker counts its Make calls, so a difference from this value shows whether the populator
  // really ran again.
  const int makes = maker->makes;
  Orvane::OVMessage now(kPopulateNowMessage);
  nxtest::Capture([&] { pop->ReceiveAMessage(nullptr, now); });
  EXPECT_EQ(maker->makes, makes) << "10125 on a valid population does nothing";
  Orvane::OVMessage clear(kClearPopulationMessage);
  const nxtest::Output out = nxtest::Capture([&] { pop->ReceiveAMessage(nullptr, clear); });
  // The object is made exactly once more, within the message call itself, which is why the
  // population is already valid again when the call returns.
  EXPECT_EQ(maker->makes, makes + 1) << "10126 always repopulates";
  EXPECT_NE(out.out.find("created by Populator \"Pop\""), std::string::npos);
  EXPECT_FALSE(pop->NeedsPopulate());
}

TEST_F(PopulatorFixture, ThePopulateButtonRepopulatesAValidPopulation) {
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  const int makes = maker->makes;
  int index = 0;
  ASSERT_TRUE(pop->FindParam(index, "populate_button"));
  // The click handler is reached through the push button base class, so the populator's own button
  // class is not needed here.
  auto* button = static_cast<nxGuiPushButton*>(pop->ParamPtr(index));
  nxtest::Capture([&] { button->OnClick(); });
  // The button remakes the object although nothing was invalid, in contrast to the populate
  // message, which leaves a valid population alone.
  EXPECT_EQ(maker->makes, makes + 1);
}

}  // namespace
