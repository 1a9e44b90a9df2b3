// Tests of the sixteen layouts: each kind's texts and defaults over the start-up switches.
#include "lvlib/mainwindow/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/command_line.h"

namespace {

// Restores the layout switches of the command line after each test.
class ApLayoutTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test and destroyed even when an ASSERT ends the test early,
  // so changed switches don't leak into the next test.
  ~ApLayoutTest() override { apCommandLine = saved; }
  // Copied while the fixture is constructed, before the test body can change a switch.
  apCommandLineSettings saved = apCommandLine;
};

// Building a std::string from null is undefined, so null becomes a visible word. Comparing strings
// also compares the characters and not the pointers.
std::string Text(const char* text) { return text ? text : "(none)"; }

TEST_F(ApLayoutTest, KindTableGivesTextsAndButtons) {
  struct Row {
    unsigned int kind;
    const char* label;
    const char* tooltip;
    const char* image;
    bool button;
  };
  // Kinds 0 to 10 are listed in full; 11 and 15 are the first and last of the rows without texts.
  const Row rows[] = {
      {0, "Project hierarchy", "Project hierarchy", nullptr, false},
      {1, "Atmosphere", "Atmosphere and cloud layers", "viewprojectatmosphere", true},
      {2, "Cameras", "Cameras", "viewprojectcameras", true},
      {3, "Lighting", "Lighting  -  Sunlight, fill lights and other light sources",
       "viewprojectlighting", true},
      {4, "Renderers", "Renderers  -  Render settings and commands for rendering images",
       "viewprojectrenderers", true},
      {5, "Shaders",
       "Shaders  -  Surface layers and textures attached to the active planet or object",
       "viewprojectshaders", true},
      {6, "Terrain", "Terrain", "viewprojectterrain", true},
      {7, "Water", "Water", "viewprojectwater", true},
      {8, "Objects", "Objects", "viewobject", true},
      {9, "Node Network", "Node Network", "viewnetwork", true},
      {10, "Welcome", "Demo Controls", nullptr, true},
      {11, nullptr, nullptr, nullptr, false},
      {15, nullptr, nullptr, nullptr, false},
  };
  for (const Row& row : rows) {
    const apLayoutKind& kind = apLayout::Kind(row.kind);
    // Adds the kind to a failure message, since the same four expectations run for each row.
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Text(kind.label), Text(row.label));
    EXPECT_EQ(Text(kind.tooltip), Text(row.tooltip));
    EXPECT_EQ(Text(kind.buttonImage), Text(row.image));
    EXPECT_EQ(kind.hasButton, row.button);
  }
}

// Expected flags per kind: 3D preview, network view, shaders, atmosphere, lighting, path tracing.
struct Flags {
  bool see, net, shaders, atmosphere, lighting, pathTracing;
};

// The checks are EXPECT, so one wrong flag doesn't hide the others of the same layout; the trace
// names the kind.
void ExpectFlags(const apLayout& layout, const Flags& f) {
  SCOPED_TRACE(layout.GetKind());
  EXPECT_EQ(layout.GetSeeViewShown(), f.see);
  EXPECT_EQ(layout.GetNetworkViewShown(), f.net);
  EXPECT_EQ(layout.GetSeeViewShadersEnabled(), f.shaders);
  EXPECT_EQ(layout.GetSeeViewAtmosphereEnabled(), f.atmosphere);
  EXPECT_EQ(layout.GetSeeViewLightingEnabled(), f.lighting);
  EXPECT_EQ(layout.GetSeeViewPathTracingEnabled(), f.pathTracing);
}

// Each entry of plain is indexed by kind. Entry 9, {0, 1, 1, 1, 1, 0}, is Node Network: 3D preview
// hidden, network view shown, three toggles on, path tracing off.
TEST_F(ApLayoutTest, DefaultsPerKindWithAndWithoutTheStartUpSwitches) {
  // Without switches; then "-no3dpreview", "-nonetworkview" and "-rtppt" together.
  const Flags plain[apLayout::kCount] = {
      {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0}, {1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0},
      {1, 1, 1, 1, 1, 0}, {1, 1, 1, 0, 1, 0}, {1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0},
      {1, 1, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0}, {1, 0, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0},
      {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0},
  };
  for (unsigned int kind = 0; kind < apLayout::kCount; ++kind) {
    // Null owner and node are enough here, because the constructor stores the pointers without
    // using them.
    apLayout layout(nullptr, nullptr, kind);
    ExpectFlags(layout, plain[kind]);
  }
  // A layout reads the switches only in its constructor, so they are changed before the second
  // loop builds new layouts.
  apCommandLine.show3DPreview = 0;
  apCommandLine.showNetworkView = 0;
  apCommandLine.layoutSwitchRtppt = 1;
  for (unsigned int kind = 0; kind < apLayout::kCount; ++kind) {
    apLayout layout(nullptr, nullptr, kind);
    // Shaders, atmosphere and lighting don't depend on the switches, so their plain values carry
    // over. Both views are hidden for every kind, since a row can't show what a switch has hidden.
    Flags f = plain[kind];
    f.see = false;
    f.net = false;
    // Kinds 2, 6 and 8 have renderTogglesOff, which beats the switch. Kind 5 turns off only the
    // atmosphere, so its path tracing stays on.
    f.pathTracing = !(kind == 2 || kind == 6 || kind == 8);
    ExpectFlags(layout, f);
  }
}

TEST_F(ApLayoutTest, NodeNetworkShowsTheProjectAndReopensItsNetworkView) {
  // Only the address matters: the layout stores and returns the pointer and never dereferences it,
  // and nxBase is just declared here.
  int projectStandIn = 0;
  auto* project = reinterpret_cast<nxBase*>(&projectStandIn);
  apLayout network(nullptr, project, apLayout::kNodeNetwork);
  apLayout terrain(nullptr, project, 6);
  EXPECT_EQ(network.GetNetworkRoot(), project);
  EXPECT_EQ(terrain.GetNetworkRoot(), nullptr);
  // Both views are hidden first, so that the effect of Activated shows: kind 9 turns its view on
  // again, while kind 6 must stay hidden.
  network.SetNetworkViewShown(false);
  terrain.SetNetworkViewShown(false);
  network.Activated();
  terrain.Activated();
  EXPECT_TRUE(network.GetNetworkViewShown());
  EXPECT_FALSE(terrain.GetNetworkViewShown());
  EXPECT_EQ(network.GetHistory().capacity, 128);
  EXPECT_EQ(network.GetHistory().count, 0);
  // ASSERT stops the test here on null, because the next line indexes the array. Slot 127 is the
  // last of the 128 and shows that the zeroing reaches the end.
  ASSERT_NE(network.GetHistory().nodes, nullptr);
  EXPECT_EQ(network.GetHistory().nodes[127], nullptr);
  EXPECT_EQ(network.GetShownNode(), nullptr);
}

}  // namespace
