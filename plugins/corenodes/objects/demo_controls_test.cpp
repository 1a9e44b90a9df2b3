// Tests of the demo controls: the parameters with their layout and hints, the drivers' enabled
// states, pushes to the configured targets (factors, offsets, missing nodes and parameters), and
// configuration changes that push nothing.
#include "plugins/corenodes/objects/demo_controls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"

namespace {

using nxtest::Log;

// The %g format keeps up to six significant digits and drops trailing zeros, so 30.0 becomes "30"
// and 0.8 becomes "0.8". The expected log lines are written in that form.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A node with every parameter the panel's default configuration reaches; it logs each change
// with its changer.
class Target : public nxBase {
 public:
  Target() {
    Param(heading, "heading", 0.0);
    Param(elevation, "elevation", 0.0);
    Param(enable, "enable", 1);
    Param(cloud_base_altitude, "cloud_base_altitude", 0.0);
    Param(cloud_depth, "cloud_depth", 0.0);
    Param(easycloud_coverage, "easycloud_coverage", 0.0);
    Param(render_surface, "render_surface", 1);
    Param(other_flag, "other_flag", 1);
    Param(displacement_amplitude, "displacement_amplitude", 0.0);
  }
  // The base class handles the change first. The value is then read back from the node's own
  // storage, so the log shows what the node holds after the change rather than what was sent.
  // Types other than double and boolean are logged with an empty value.
  void OnParamChanged(int index, nxBase* changer) override {
    nxBase::OnParamChanged(index, changer);
    std::string value;
    if (ParamType(index) == kNxParamDouble) value = Number(*static_cast<double*>(ParamPtr(index)));
    if (ParamType(index) == kNxParamBool)
      value = std::to_string(*static_cast<unsigned char*>(ParamPtr(index)));
    // The pointer stays null until the fixture sets it, so changes made before that go unlogged.
    if (log)
      log->push_back(std::string(Name().Str()) + "." + ParamName(index).Str() + "=" + value +
                     " by " + nxtest::NameOf(changer));
  }
  double heading = 0, elevation = 0, cloud_base_altitude = 0, cloud_depth = 0;
  double easycloud_coverage = 0, displacement_amplitude = 0;
  unsigned char enable = 1, render_surface = 1, other_flag = 1;
  // Borrowed from the fixture, which owns the log that its targets share.
  Log* log = nullptr;
};

// Holds cloud_base_altitude as a boolean and no cloud_depth.
class WrongTarget : public nxBase {
 public:
  // A pushed double fails here on the type for the altitude and on the lookup for the depth, which
  // gives the tests two different warnings to tell apart.
  WrongTarget() { Param(cloud_base_altitude, "cloud_base_altitude", 0); }
  unsigned char cloud_base_altitude = 0;
};

// Gives each test a root with its targets and one panel. The panel's default paths already name
// the sunlight, atmosphere, planet and terrain nodes. The cloud and coverage nodes are reached
// only after a test configures them.
class DemoControlsTest : public ::testing::Test {
 protected:
  DemoControlsTest() {
    for (const char* name : {"Sunlight 01", "Atmosphere 01", "Cloud A", "Cloud B", "Cloud C",
                             "Coverage", "Planet 01", "Fractal terrain 01"}) {
      Target* t = objtest::MakeNode<Target>("demo_controls_test_target", &root_);
      t->SetName(name);
      // Set after the name, so nothing that naming the node may trigger ends up in a test's log.
      t->log = &log_;
    }
    objtest::MakeNode<WrongTarget>("demo_controls_test_wrong", &root_)->SetName("Wrong");
    Fresh();
  }
  // Replaces the panel by a new one named "demo".
  void Fresh() {
    // The constructor gets here with demo_ still null, so the first call destroys nothing. Later
    // calls bring every configuration value back to its default, while the targets keep their
    // values.
    if (demo_) root_.DestroyChild(demo_->Name(), true);
    demo_ = objtest::MakeNode<DemoControls>("demo_controls_test_panel", &root_);
    // Tests depend on this name twice: log lines end in "by demo", and the path "/demo" leads back
    // to the panel.
    demo_->SetName("demo");
  }
  // The child is cast and dereferenced unchecked, so the name must be that of an existing Target,
  // not "Wrong".
  Target& Node(const char* name) { return *static_cast<Target*>(root_.Child(nxString(name))); }
  // The argument's type picks between text and number. A literal 0 would match both overloads
  // equally well and not compile, so numbers are written as doubles.
  void Set(const char* name, const char* text) { demo_->SetParam(name, nxString(text), nxWhoUser); }
  void Set(const char* name, double value) { demo_->SetParam(name, value, nxWhoUser, true); }
  // The cast gives SetParam the storage type of boolean parameters; a plain int would not name
  // that type.
  void SetFlag(const char* name, int value) {
    demo_->SetParam(name, static_cast<unsigned char>(value), nxWhoUser, true);
  }
  // The check is an EXPECT because gtest's ASSERT macros need a function returning void.
  bool Enabled(const char* name) {
    int index = -1;
    EXPECT_TRUE(demo_->FindParam(index, name)) << name;
    return demo_->IsParamGuiEnabled(index);
  }

  objtest::FrameRoot root_;
  Log log_;
  DemoControls* demo_ = nullptr;  // owned by root_
};

// Compares the parameters one by one from main_tab to the last, so one that is added, dropped or
// moved in that stretch fails the test.
TEST_F(DemoControlsTest, ParametersLayoutAndDefaultsInDeclarationOrder) {
  constexpr int L = kNxParamGuiLayout, T = kNxParamGuiTab, D = kNxParamDouble, B = kNxParamBool,
                S = kNxParamString;
  // The number is the expected default of D and B rows, the text that of S rows. A null display
  // name is not checked, and a row without a name is compared by type alone.
  struct Entry {
    int type;
    const char* name;
    double number;
    const char* text;
    const char* display;
  };
  const Entry kEntries[] = {
      {T, "main_tab", 0, nullptr, nullptr},
      {L + 27, nullptr, 0, nullptr, nullptr},
      {L + 6, nullptr, 0, nullptr, nullptr},
      {D, "sunlight_elevation", 0, nullptr, nullptr},
      {D, "sunlight_heading", 0, nullptr, nullptr},
      {L + 6, nullptr, 0, nullptr, nullptr},
      {B, "atmosphere", 1, nullptr, nullptr},
      {L + 6, nullptr, 0, nullptr, nullptr},
      {B, "cloud_1", 1, nullptr, nullptr},
      {L + 5, nullptr, 0, nullptr, nullptr},
      {B, "cloud_2", 1, nullptr, nullptr},
      {L + 5, nullptr, 0, nullptr, nullptr},
      {B, "cloud_3", 1, nullptr, nullptr},
      {D, "cloud_coverage", 0.4, nullptr, "Coverage"},
      {D, "cloud_base_altitude", 4500, nullptr, "Base altitude"},
      {D, "cloud_depth", 500, nullptr, "Depth (height above base)"},
      {L + 6, nullptr, 0, nullptr, nullptr},
      {B, "terrain", 1, nullptr, nullptr},
      {D, "terrain_displacement_amplitude", 5000, nullptr, "Amplitude"},
      {L + 28, nullptr, 0, nullptr, nullptr},
      {L + 16, nullptr, 0, nullptr, nullptr},
      {T, "config_tab", 0, nullptr, nullptr},
      {L + 27, nullptr, 0, nullptr, nullptr},
      {S, "cfg_node_sunlight", 0, "/Sunlight 01", nullptr},
      {S, "cfg_node_atmosphere", 0, "/Atmosphere 01", nullptr},
      {S, "cfg_node_cloud_1", 0, "", nullptr},
      {S, "cfg_node_cloud_2", 0, "", nullptr},
      {S, "cfg_node_cloud_3", 0, "", nullptr},
      {S, "cfg_node_cloud_coverage", 0, "", nullptr},
      {S, "cfg_param_cloud_coverage", 0, "easycloud_coverage", nullptr},
      {D, "cfg_cloud_1_altitude_offset", 0, nullptr, nullptr},
      {D, "cfg_cloud_2_altitude_offset", 0, nullptr, nullptr},
      {D, "cfg_cloud_3_altitude_offset", 0, nullptr, nullptr},
      {D, "cfg_cloud_1_depth_factor", 1, nullptr, nullptr},
      {D, "cfg_cloud_2_depth_factor", 1, nullptr, nullptr},
      {D, "cfg_cloud_3_depth_factor", 1, nullptr, nullptr},
      {S, "cfg_node_terrain_object", 0, "/Planet 01", nullptr},
      {S, "cfg_param_terrain_enable", 0, "render_surface", nullptr},
      {S, "cfg_node_terrain_shader", 0, "/Fractal terrain 01", nullptr},
      {S, "cfg_param_terrain_altitude", 0, "displacement_amplitude", nullptr},
      {L + 28, nullptr, 0, nullptr, nullptr},
      {L + 16, nullptr, 0, nullptr, nullptr},
  };
  // Built directly, without the fixture's parent or name, so the values come from the constructor
  // alone.
  DemoControls node;
  EXPECT_TRUE(node.IsTrue(nxString("is_demo_related")));
  int first = -1;
  ASSERT_TRUE(node.FindParam(first, "main_tab"));
  // The sizes must match before the loop, which then stays within the node's parameters. Row k is
  // compared with parameter first + k, so row 3 checks sunlight_elevation at first + 3.
  ASSERT_EQ(node.NumParams() - first, static_cast<int>(std::size(kEntries)));
  for (size_t k = 0; k < std::size(kEntries); ++k) {
    const Entry& e = kEntries[k];
    const int i = first + static_cast<int>(k);
    SCOPED_TRACE(std::to_string(k) + " " + (e.name ? e.name : "layout"));
    EXPECT_EQ(node.ParamType(i), e.type);
    if (!e.name) continue;
    EXPECT_EQ(std::string(node.ParamName(i).Str()), e.name);
    if (e.display) {
      EXPECT_EQ(std::string(node.ParamDisplayName(i).Str()), e.display);
    }
    if (e.type == D) {
      // No row expects -1, nor 9 for the booleans below, so a read that leaves the variable
      // untouched is noticed.
      double v = -1;
      EXPECT_TRUE(node.GetParam(i, v, nullptr));
      EXPECT_DOUBLE_EQ(v, e.number);
    } else if (e.type == B) {
      unsigned char v = 9;
      EXPECT_TRUE(node.GetParam(i, v, nullptr));
      EXPECT_EQ(v, e.number);
    } else if (e.type == S) {
      nxString v;
      EXPECT_TRUE(node.GetParam(i, v, nullptr));
      EXPECT_EQ(std::string(v.Str()), e.text);
    }
  }
}

TEST_F(DemoControlsTest, DriverHintsCarryTheirRanges) {
  struct Case {
    const char* param;
    double min, max, focusPower;
  };
  const Case kCases[] = {
      {"sunlight_elevation", -5, 90, 2}, {"sunlight_heading", -180, 180, 1},
      {"cloud_coverage", 0, 1.6, 1},     {"cloud_base_altitude", 0, 30000, 3.321},
      {"cloud_depth", 0, 30000, 3.321},  {"terrain_displacement_amplitude", 0, 30000, 3.321},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    int index = -1;
    ASSERT_TRUE(demo_->FindParam(index, c.param));
    // The cast is unchecked and holds because each listed driver is declared with a double hint.
    const auto* hint = static_cast<const nxDoubleHint*>(demo_->ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_DOUBLE_EQ(hint->Settings().minValue, c.min);
    EXPECT_DOUBLE_EQ(hint->Settings().maxValue, c.max);
    EXPECT_DOUBLE_EQ(hint->Settings().focusPower, c.focusPower);
    EXPECT_DOUBLE_EQ(hint->Settings().focusValue, 0.0);
  }
  int depth = -1, amplitude = -1;
  ASSERT_TRUE(demo_->FindParam(depth, "cloud_depth"));
  ASSERT_TRUE(demo_->FindParam(amplitude, "terrain_displacement_amplitude"));
  // Depth and amplitude share one hint object, so a changed range for one changes the other too.
  EXPECT_EQ(demo_->ParamHint(depth), demo_->ParamHint(amplitude));
}

// The cloud nodes have no default path. Coverage stays disabled although its target parameter has
// a default name, because its node is not configured.
TEST_F(DemoControlsTest, AFreshNodeEnablesOnlyTheDriversWithTargets) {
  for (const char* name : {"sunlight_elevation", "sunlight_heading", "atmosphere", "terrain",
                           "terrain_displacement_amplitude"})
    EXPECT_TRUE(Enabled(name)) << name;
  for (const char* name :
       {"cloud_1", "cloud_2", "cloud_3", "cloud_coverage", "cloud_base_altitude", "cloud_depth"})
    EXPECT_FALSE(Enabled(name)) << name;
}

TEST_F(DemoControlsTest, ConfigurationChangesUpdateTheStatesInOrderAndPushNothing) {
  // A layout entry sits between the cloud flags, so cloud1 + 2 is cloud_2 and cloud1 + 4 is
  // cloud_3. The numeric drivers follow without gaps, so coverage + 1 is the base altitude.
  int atmosphere = -1, cloud1 = -1, coverage = -1, depth = -1;
  demo_->FindParam(atmosphere, "atmosphere");
  demo_->FindParam(cloud1, "cloud_1");
  demo_->FindParam(coverage, "cloud_coverage");
  demo_->FindParam(depth, "cloud_depth");
  // Created just before the first configuration change, so the list compared below holds the
  // messages of that single change.
  nxtest::MessageCounter counter(demo_);
  Set("cfg_node_cloud_1", "/Cloud A");
  // Atmosphere, the three clouds, the cloud block, then coverage again for its own target.
  EXPECT_EQ(counter.indices, (std::vector<int32_t>{atmosphere, cloud1, cloud1 + 2, cloud1 + 4,
                                                   coverage, coverage + 1, depth, coverage}));
  EXPECT_TRUE(Enabled("cloud_1"));
  EXPECT_FALSE(Enabled("cloud_2"));
  // One configured cloud is enough for altitude and depth. Coverage belongs to the same block but
  // has its own target, so its separate update has to come last to leave it disabled.
  EXPECT_TRUE(Enabled("cloud_base_altitude"));
  EXPECT_TRUE(Enabled("cloud_depth"));
  EXPECT_FALSE(Enabled("cloud_coverage"));
  Set("cfg_node_cloud_coverage", "/Coverage");
  EXPECT_TRUE(Enabled("cloud_coverage"));
  // Coverage needs both a node and a parameter name; clearing either one disables it.
  Set("cfg_param_cloud_coverage", "");
  EXPECT_FALSE(Enabled("cloud_coverage"));
  Set("cfg_node_atmosphere", "");
  EXPECT_FALSE(Enabled("atmosphere"));
  // Clearing these two paths leaves their drivers enabled, unlike the atmosphere path above.
  Set("cfg_node_sunlight", "");
  Set("cfg_node_terrain_object", "");
  EXPECT_TRUE(Enabled("sunlight_heading"));
  EXPECT_TRUE(Enabled("terrain"));
  Set("cfg_cloud_2_altitude_offset", 250.0);
  Set("cfg_cloud_3_depth_factor", 2.0);
  // Cloud A and Coverage were configured by now and log each change, so an empty log shows that no
  // push reached them.
  EXPECT_EQ(log_, Log{});
}

// Each case configures a new panel, changes one parameter and compares the whole log, so a surplus
// push or a different order fails as well.
TEST_F(DemoControlsTest, ADriverChangePushesToEachCouplingInOrder) {
  // A non-null text selects the string overload of Set; otherwise the number is used.
  struct Config {
    const char* name;
    const char* text;
    double number;
  };
  struct Case {
    std::vector<Config> config;
    const char* driver;
    double value;
    Log pushes;
  };
  // Altitude adds an offset: 3000 + 250 gives cloud 2 its 3250. Depth multiplies by a factor: 800
  // * 0.5 gives cloud 1 its 400, while cloud 3 keeps 800 because its offset of 99 plays no part in
  // depth. Flags, sun, coverage and amplitude arrive unchanged. One path is written without the
  // leading slash and still finds its node.
  const Case kCases[] = {
      {{}, "sunlight_heading", 30, {"Sunlight 01.heading=30 by demo"}},
      {{}, "sunlight_elevation", 12, {"Sunlight 01.elevation=12 by demo"}},
      {{}, "atmosphere", 0, {"Atmosphere 01.enable=0 by demo"}},
      {{{"cfg_node_cloud_2", "/Cloud B", 0}}, "cloud_2", 0, {"Cloud B.enable=0 by demo"}},
      // Clouds 1 and 2 only: the third coupling finds no node.
      {{{"cfg_node_cloud_1", "Cloud A", 0},
        {"cfg_node_cloud_2", "/Cloud B", 0},
        {"cfg_cloud_2_altitude_offset", nullptr, 250}},
       "cloud_base_altitude",
       3000,
       {"Cloud A.cloud_base_altitude=3000 by demo", "Cloud B.cloud_base_altitude=3250 by demo"}},
      // The value it holds already, pushed again.
      {{{"cfg_node_cloud_3", "/Cloud C", 0}, {"cfg_cloud_3_depth_factor", nullptr, 2}},
       "cloud_depth",
       500,
       {"Cloud C.cloud_depth=1000 by demo"}},
      {{{"cfg_node_cloud_1", "/Cloud A", 0},
        {"cfg_node_cloud_3", "/Cloud C", 0},
        {"cfg_cloud_1_depth_factor", nullptr, 0.5},
        {"cfg_cloud_3_altitude_offset", nullptr, 99}},
       "cloud_depth",
       800,
       {"Cloud A.cloud_depth=400 by demo", "Cloud C.cloud_depth=800 by demo"}},
      {{{"cfg_node_cloud_coverage", "/Coverage", 0}},
       "cloud_coverage",
       0.8,
       {"Coverage.easycloud_coverage=0.8 by demo"}},
      {{}, "terrain", 0, {"Planet 01.render_surface=0 by demo"}},
      {{{"cfg_param_terrain_enable", "other_flag", 0}},
       "terrain",
       1,
       {"Planet 01.other_flag=1 by demo"}},
      {{},
       "terrain_displacement_amplitude",
       800,
       {"Fractal terrain 01.displacement_amplitude=800 by demo"}},
      // Not a driver.
      {{}, "cfg_cloud_1_altitude_offset", 5, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.driver);
    Fresh();
    for (const Config& k : c.config) {
      if (k.text)
        Set(k.name, k.text);
      else
        Set(k.name, k.number);
    }
    // The log outlives the panel, so without this the pushes of the previous case would be counted
    // again.
    log_.clear();
    int index = -1;
    ASSERT_TRUE(demo_->FindParam(index, c.driver));
    // The table stores each value as a double, and the parameter's own type decides whether it is
    // sent as a flag.
    if (demo_->ParamType(index) == kNxParamBool)
      SetFlag(c.driver, static_cast<int>(c.value));
    else
      Set(c.driver, c.value);
    EXPECT_EQ(log_, c.pushes);
  }
}

TEST_F(DemoControlsTest, APushReachesATargetThatHoldsTheValueAlready) {
  // Both members are written directly, which notifies nobody. The target thus holds 30 before the
  // first push, and the panel's first change is from 20 to 30.
  Node("Sunlight 01").heading = 30;
  demo_->sunlight_heading = 20;
  Set("sunlight_heading", 30.0);
  Set("sunlight_heading", 30.0);
  // Two entries show that neither the repeated driver value nor the target's equal value
  // suppresses a push.
  EXPECT_EQ(log_, (Log{"Sunlight 01.heading=30 by demo", "Sunlight 01.heading=30 by demo"}));
}

TEST_F(DemoControlsTest, AMissingOrWrongTypedParameterWarnsAndTheNextCouplingRuns) {
  // The three clouds stand for a parameter of the wrong type, a working target and a path without
  // a node. The working one comes after the failing one, so its log entry proves that the loop
  // carries on.
  Set("cfg_node_cloud_1", "/Wrong");
  Set("cfg_node_cloud_2", "/Cloud B");
  Set("cfg_node_cloud_3", "/Nowhere");
  nxtest::Output o = nxtest::Capture([&] { Set("cloud_base_altitude", 1000.0); });
  EXPECT_NE(o.out.find("Warning: SetParam: Wrong type for parameter: "), std::string::npos)
      << o.out;
  o = nxtest::Capture([&] { Set("cloud_depth", 50.0); });
  EXPECT_NE(o.out.find("Warning: SetParam: Unknown parameter: "), std::string::npos) << o.out;
  EXPECT_EQ(log_,
            (Log{"Cloud B.cloud_base_altitude=1000 by demo", "Cloud B.cloud_depth=50 by demo"}));
  // Here the node is found and only the parameter name is unknown.
  Set("cfg_param_terrain_altitude", "no_such_parameter");
  o = nxtest::Capture([&] { Set("terrain_displacement_amplitude", 10.0); });
  EXPECT_NE(o.out.find("Unknown parameter: "), std::string::npos);
  // Still the two entries from Cloud B, so the terrain driver changed nothing.
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(DemoControlsTest, ACouplingBackToThePanelItselfEnds) {
  // The panel becomes its own target: the push sets the very parameter whose change started it,
  // and the test passes only if that comes to an end.
  Set("cfg_node_cloud_coverage", "/demo");
  Set("cfg_param_cloud_coverage", "cloud_coverage");
  Set("cloud_coverage", 0.7);
  EXPECT_DOUBLE_EQ(demo_->cloud_coverage, 0.7);
  // Two panels whose coverage drives the other's.
  auto* other = objtest::MakeNode<DemoControls>("demo_controls_test_panel", &root_);
  other->SetName("other");
  // The Set helpers address demo_ only, so the second panel is configured directly.
  other->SetParam("cfg_node_cloud_coverage", nxString("/demo"), nxWhoUser);
  other->SetParam("cfg_param_cloud_coverage", nxString("cloud_coverage"), nxWhoUser);
  Set("cfg_node_cloud_coverage", "/other");
  // The change travels from demo to other, whose coupling points back at demo. Both must settle on
  // 0.3.
  Set("cloud_coverage", 0.3);
  EXPECT_DOUBLE_EQ(other->cloud_coverage, 0.3);
  EXPECT_DOUBLE_EQ(demo_->cloud_coverage, 0.3);
}

}  // namespace
