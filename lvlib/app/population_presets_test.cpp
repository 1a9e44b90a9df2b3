// Tests of the population presets: the table and its registration, the populator and object a
// preset makes, its naming without the object class, and the registration at start-up.
#include "lvlib/app/population_presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/scene_maker.h"

namespace {

// Checks the preset table, the nodes that a chosen entry makes and the registration done by
// apMain. The fixture registers classes and presets with process-wide singletons, and the tests
// then create nodes through CreatePreset or apCreatePopulationOf and inspect what comes back.
// Since the class pool and the window manager outlive a single test, classes are looked up before
// they are added and the active view is cleared around each test. The last test swaps the class
// tree itself and puts the old kind back at its end.
constexpr char kGroupClass[] = "population_preset_test_group";

bool IsRegistered(const char* className) {
  // The id is needed just as an output argument; the answer is the return value.
  int id = -1;
  return nxClasses.FindClassIdFromClassName(id, nxString(className));
}

// A small object maker that populations accept.
class TestRock : public nxSceneMaker {
 public:
  TestRock() { DeclareTrue("is_scene_maker"); }
  // Reports success without touching the scene, since the tests look at nodes and not at what they
  // make.
  bool Make(nxScene&, Context) override { return true; }
};

void RegisterPlainClass(const char* type, const char* className) {
  // The class pool is shared by the whole process, so a class that is already there is left as it
  // is.
  if (!IsRegistered(className))
    nxClasses.AddClass(
        nxString(type), nxString(className), [] { return new nxBase(); },
        [](nxBase* n) { delete n; }, nxString());
}

class ApPopulationPresets : public lvapptest::MainWindowWorld {
 protected:
  // Runs once for the suite, before the first fixture is built, so the populator and group classes
  // exist when a test body starts.
  static void SetUpTestSuite() {
    apRegisterBuiltInClasses();  // the populator
    RegisterPlainClass("", kGroupClass);
  }
  ApPopulationPresets() {
    manager->SetActiveNetworkView(nullptr);
    apRegisterPopulationPresets();
  }
  // Runs after the test body, so a view that was local to a test does not stay the active one for
  // the next test.
  ~ApPopulationPresets() override { manager->SetActiveNetworkView(nullptr); }
  static std::vector<nxBase*> Choose(const char* entry) {
    return LV2NodeChooserClassTree::Instance()->CreatePreset(nxString(entry));
  }
  static std::string ObjectMaker(nxBase* populator) {
    nxString maker;
    EXPECT_TRUE(populator->GetParam("object_maker", maker, nxWhoSystem));
    return maker.Str();
  }
  LV2SecondaryWindowManager* manager = LV2SecondaryWindowManager::Instance();
};

TEST_F(ApPopulationPresets, TheFivePresetsSitUnderOnePopulationCategoryInTableOrder) {
  const std::vector<std::string> expected = {
      "grass_clump_population grass_clump", "lwo_reader_population lwo_reader",
      "obj_reader_population obj_reader", "rock_population rock",
      "lvo_reader_population lvo_reader"};
  std::vector<std::string> got;
  // Each row becomes one string of entry and class, so the single comparison at the end checks
  // content, order and number of rows together.
  for (const apPopulationPreset& preset : apPopulationPresets()) {
    got.push_back(std::string(preset.entry) + " " + preset.objectClass);
    const LV2NodeChooserClassTree::Preset* registered =
        LV2NodeChooserClassTree::Instance()->FindPreset(nxString(preset.entry));
    // An assertion rather than an expectation, because the next lines dereference the pointer.
    ASSERT_NE(registered, nullptr) << preset.entry;
    EXPECT_EQ(std::string(registered->path.Str()), "object/population");
    EXPECT_TRUE(static_cast<bool>(registered->create));
  }
  EXPECT_EQ(got, expected);
}

TEST_F(ApPopulationPresets,
       AnUnregisteredClassNamesThePopulatorByNumberAndARegisteredOneIsBundled) {
  window->ShowNetworkView();
  // The second half of this test adds "rock" to the shared pool, and the first half needs it
  // absent, so the test is skipped when the class is already known.
  if (IsRegistered("rock")) {
    GTEST_SKIP() << "another test registered \"rock\"";
  }
  // Without the class: the populator alone, numbered from 01.
  std::vector<nxBase*> first;
  // The capture keeps the expected warning out of the test log and lets its exact text be
  // compared.
  const nxtest::Output said = nxtest::Capture([&] { first = Choose("rock_population"); });
  EXPECT_EQ(said.out, "Warning: CreateObject: Unrecognised class: rock\n");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->Parent(), project);
  EXPECT_EQ(std::string(first[0]->RegisteredClassName().Str()), "populator_v4");
  // "rock" is humanised to "Rock", and the pattern "Pop Rock %02d" takes the first free number,
  // 01. The next populator finds 01 taken and gets 02.
  EXPECT_EQ(std::string(first[0]->Name().Str()), "Pop Rock 01");
  std::vector<nxBase*> second;
  nxtest::Capture([&] { second = Choose("rock_population"); });
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::string(second[0]->Name().Str()), "Pop Rock 02");
  // Their names would make the next populator's unique.
  project->DestroyChild(project->NumChildren() - 1, true);
  // The child count has dropped by one, so the same expression now names the other populator.
  project->DestroyChild(project->NumChildren() - 1, true);

  // With it: the populator is named after its rock, makes it, and the rock is bundled with it.
  nxClasses.AddClass(
      nxString("object"), nxString("rock"), [] { return static_cast<nxBase*>(new TestRock()); },
      [](nxBase* n) { delete n; }, nxString());
  std::vector<nxBase*> made = Choose("rock_population");
  ASSERT_EQ(made.size(), 2u);
  nxBase* populator = made[0];
  nxBase* rock = made[1];
  EXPECT_EQ(std::string(rock->RegisteredClassName().Str()), "rock");
  EXPECT_EQ(rock->Parent(), populator);
  EXPECT_EQ(populator->Parent(), project);
  EXPECT_EQ(std::string(populator->Name().Str()), "Pop " + std::string(rock->Name().Str()));
  EXPECT_EQ(ObjectMaker(populator), rock->Name().Str());
  EXPECT_EQ(rock->GetBundledWith(), populator);
  // The bundling is checked from both ends: the rock names its populator, and the populator lists
  // exactly this rock.
  EXPECT_EQ(populator->GetBundledNodeList(), std::vector<nxBase*>{rock});
}

TEST_F(ApPopulationPresets, ThePopulatorGoesIntoTheGroupTheActiveViewShows) {
  if (!IsRegistered("population_preset_test_object"))
    nxClasses.AddClass(
        nxString("object"), nxString("population_preset_test_object"),
        [] { return static_cast<nxBase*>(new TestRock()); }, [](nxBase* n) { delete n; },
        nxString());
  nxBase* group = project->CreateChildLean(kGroupClass);
  ASSERT_NE(group, nullptr);
  // This view shows the group and not the project, so a populator found under the group proves
  // that the parent came from the view.
  apNetworkView inside(group);
  manager->SetActiveNetworkView(&inside);
  std::vector<nxBase*> made = apCreatePopulationOf("population_preset_test_object");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->Parent(), group);
  EXPECT_EQ(made[1]->Parent(), made[0]);
}

TEST_F(ApPopulationPresets, WithoutAViewOrAProjectNothingIsMade) {
  nxBase* group = project->CreateChildLean(kGroupClass);
  // Counted after the group is made, so the comparison at the end sees just what the creation
  // calls add.
  const int before = project->NumChildren();
  SetAsideMainWindows();
  // No main window: no view to fall back on, and no project either.
  EXPECT_TRUE(apCreatePopulationOf("obj_reader").empty());
  apNetworkView inside(group);
  manager->SetActiveNetworkView(&inside);
  // A view now shows a valid group, so the missing project alone has to stop the creation.
  EXPECT_TRUE(apCreatePopulationOf("obj_reader").empty());
  EXPECT_EQ(group->NumChildren(), 0);
  EXPECT_EQ(project->NumChildren(), before);
  RestoreMainWindow();
}

// A tree of its own, so that registrations made by other tests do not count.
class FreshTree : public LV2NodeChooserClassTree {};

TEST(ApMainPresets, StartUpInHideModeRegistersTheFivePresets) {
  using Creator = Orvane::OVSingletonInstanceFunc<LV2NodeChooserClassTree, FreshTree>;
  // From here on the tree's Instance() answers a FreshTree, until the last statement of the test
  // installs the ordinary creator again.
  Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(new Creator());
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> saved;
  // One window is handed out at a time, so the loop removes windows until none is left and
  // remembers them for putting back.
  while (Orvane::OVWindow* window = windows->GetBaseMainWindow()) {
    saved.push_back(window);
    windows->RemoveMainWindow(window);
  }
  // apMain writes to the global command line settings; the copy lets the test restore them for
  // whatever runs next.
  const apCommandLineSettings settings = apCommandLine;
  char program[] = "lvrender";
  char exitSwitch[] = "-exit";
  // The array ends with a null pointer as the arguments of main do, and the count of 2 leaves it
  // out.
  char* argv[] = {program, exitSwitch, nullptr};
  const nxtest::Output output = nxtest::Capture([&] { apMain(2, argv); });
  EXPECT_TRUE(apCommandLine.hideMode);
  EXPECT_NE(output.out.find("plugin modules"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& preset : LV2NodeChooserClassTree::Instance()->GetPresets())
    names.push_back(preset.first.Str());
  // The names are expected in alphabetical order here, not in table order: lvo_reader_population
  // comes second although it is the last row of the table.
  EXPECT_EQ(names, (std::vector<std::string>{"grass_clump_population", "lvo_reader_population",
                                             "lwo_reader_population", "obj_reader_population",
                                             "rock_population"}));
  // The start-up's main window would otherwise outlive the test and its network view would
  // keep taking the records later tests announce.
  while (Orvane::OVWindow* window = windows->GetBaseMainWindow()) {
    windows->RemoveMainWindow(window);
    delete window;
  }
  for (Orvane::OVWindow* kept : saved) windows->AddMainWindow(kept);
  apCommandLine = settings;
  Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(
      new Orvane::OVSingletonInstanceFunc<LV2NodeChooserClassTree>());
}

}  // namespace
