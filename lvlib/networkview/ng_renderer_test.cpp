/*
 * Checks the renderer's geometry, picking, animation, colours, viewport, link queries and icon
 * loading, mostly by comparing plain numbers. Simple cases use a bare renderer. The slow animation
 * and the link tests use the one inside a test client, which holds the items and counts view
 * changes, and the icon test takes the renderer of a whole main window. Where the GL calls
 * themselves matter, a recorder logs them. Preferences and the light or dark background tone are
 * shared beyond a single renderer, so a test that changes preferences has to restore them.
 */
#include "lvlib/networkview/ng_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/main_window_test_world.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/ng_test_client.h"
#include "lvlib/networkview/node_chooser_icons_for_tests.h"
#include "lvlib/networkview/node_client.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/testing/scoped_bitmap_cache.h"

namespace {

// Restores the preferences a test changes.
class PreferencesKeeper {
 public:
  // Takes a copy by value, while Get hands out the live preferences, so edits through it take
  // effect at once. The destructor puts the copy back even when a failed assertion ends the test
  // early.
  PreferencesKeeper() : saved_(LV2PreferencesManager::Instance()->GetPreferences()) {}
  ~PreferencesKeeper() { LV2PreferencesManager::Instance()->SetPreferences(saved_); }
  LV2PreferencesData& Get() { return LV2PreferencesManager::Instance()->GetPreferences(); }

 private:
  LV2PreferencesData saved_;
};

TEST(NgRenderer, ScreenAndWorldConvertBothWays) {
  ngRenderer renderer;
  renderer.SetViewport(640, 480, false);
  renderer.SetPan(nxVector(100, -50, 7));
  renderer.SetZoom(2.5);
  const nx2Vector pixel = renderer.WorldToScreen(30, 40, 0);
  EXPECT_DOUBLE_EQ(pixel.x, (30 - 100) * 2.5 + 320);
  const nxVector back = renderer.ScreenToWorld(pixel.x, pixel.y);
  EXPECT_NEAR(back.x, 30, 1e-9);
  EXPECT_NEAR(back.y, 40, 1e-9);
  EXPECT_EQ(back.z, 7);
  // A zero zoom does not divide by zero.
  renderer.SetZoom(0);
  // Pixel 321 is one right of the centre at 320. The result fits a zoom of 1e-12 used in place of
  // zero: 1 / 1e-12 + 100, the pan's x.
  EXPECT_DOUBLE_EQ(renderer.ScreenToWorld(321, 240).x, 1e12 + 100);
}

TEST(NgRenderer, InputsSpreadAcrossTheTopAndTheOutputSitsBelow) {
  ngRenderer renderer;
  ngNode item;
  item.SetPosition(nxVector(0, 0, 0));
  item.SetInputCount(3);
  // The default node is 160 wide and centred on its position, so its left edge is at -80. The
  // three inputs sit at 10, 50 and 90 percent of the width: 16, 80 and 144 from that edge.
  const double kX[] = {-80 + 16, -80 + 80, -80 + 144};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const nxVector p = renderer.GetInputPortPosition(ngLinkTarget(&item, i), false);
    EXPECT_NEAR(p.x, kX[i], 1e-4);
    EXPECT_EQ(p.y, 10 + 7.5);
  }
  EXPECT_EQ(renderer.GetInputPortPosition(ngLinkTarget(&item, 0), true).y, 10 + 0.75);
  EXPECT_EQ(renderer.GetOutputPortPosition(ngLinkSource(&item, 0), false).y, -10 - 7.5);
  const ngBox port = renderer.GetOutputPortBox(ngLinkSource(&item, 0));
  EXPECT_EQ(port.Width(), 25);
  EXPECT_EQ(port.maxZ - port.minZ, 11);
}

TEST(NgRenderer, FramesAndNotesArePickedByTheirTitleBand) {
  ngNode frame;
  frame.SetIsGroup(true);
  frame.SetPosition(nxVector(0, 0, 0));
  frame.SetSize(nxVector(200, 100, 1));
  // The frame is 100 high and centred on 0, so its top is at 50 and the band is the upper 20
  // units. A plain node is picked over its full height.
  const ngBox band = ngRenderer::GetNodeHitBox(frame);
  EXPECT_EQ(band.minY, 30);
  EXPECT_EQ(band.maxY, 50);
  ngNode plain;
  EXPECT_EQ(ngRenderer::GetNodeHitBox(plain).minY, -10);
}

TEST(NgRenderer, AnimationGuardsZeroWidthAndNarrowViewports) {
  ngRenderer renderer;
  renderer.SetViewport(0, 50, true);
  EXPECT_EQ(renderer.GetViewportWidth(), 0);
  EXPECT_EQ(renderer.GetViewportHeight(), 50);
  // Narrower than the margins: 0.01 before the maximum applies.
  renderer.AnimateTo(ngBox(), 90, 30, 30, 30, 1000, 5);
  EXPECT_FLOAT_EQ(renderer.GetAnimationTargetZoom(), 0.01f);
  renderer.SetViewport(200, 200, false);
  // The box has no width and a height of 100. Its height asks for 200 / 100 = 2 and its width,
  // counted as 1, for 200 / 1 = 200; the smaller wins. The maximum of 1000 stays out of the way,
  // and the speed of 1000 lets a single step arrive.
  ngBox line;
  line.maxY = 100;
  renderer.AnimateTo(line, 0, 0, 0, 0, 1000, 1000);
  // The zero width counts as 1.
  EXPECT_FLOAT_EQ(renderer.GetAnimationTargetZoom(), 2.0f);
  renderer.AnimateStep();
  EXPECT_FALSE(renderer.IsAnimating());
  EXPECT_NEAR(renderer.GetZoom(), 2.0, 1e-6);
  EXPECT_NEAR(renderer.GetPan().y, 50, 1e-9);
}

TEST(NgRenderer, TheBackgroundToneFollowsLightnessAndTheBlueVioletBand) {
  struct Case {
    float hue, lightness;
    bool dark, light;
  };
  // The cases sit on both sides of each limit. Below lightness 39 the tone is dark even outside
  // the hue band; within hues 220 to 290, both ends included, it stays dark up to 66, where it
  // turns light. Hues 219 and 291 at lightness 50 are neither.
  const Case kCases[] = {
      {100, 38.9f, true, false}, {250, 50, true, false},  {100, 50, false, false},
      {100, 39, false, false},   {220, 39, true, false},  {290, 65.9f, true, false},
      {291, 50, false, false},   {219, 50, false, false}, {250, 66, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hue) + " " + std::to_string(c.lightness));
    const ngBackgroundTone tone = ngToneOfBackground(c.hue, c.lightness);
    EXPECT_EQ(tone.dark, c.dark);
    EXPECT_EQ(tone.light, c.light);
  }
}

TEST(NgRenderer, ColoursComeFromThePreferencesAndSetTheSharedTone) {
  PreferencesKeeper prefs;
  prefs.Get().networkViewBackgroundColour = Orvane::OVColour{230, 230, 230, 255};
  prefs.Get().networkViewConnectionColour = Orvane::OVColour{255, 0, 51, 255};
  // The constructor already reads the preferences, so they have to be set before this line for the
  // checks that follow.
  ngRenderer light;
  EXPECT_FLOAT_EQ(light.GetBackgroundColour().r, 230 / 255.0f);
  EXPECT_FLOAT_EQ(light.GetConnectionColour().b, 0.2f);
  EXPECT_FLOAT_EQ(light.GetPanelColour().g, 0.7f);
  EXPECT_TRUE(ngRenderer::IsBackgroundLight());
  EXPECT_FALSE(ngRenderer::IsBackgroundDark());
  // The last renderer to read the colours decides for all.
  prefs.Get().networkViewBackgroundColour = Orvane::OVColour{20, 20, 20, 255};
  // A renderer that already exists takes up changed preferences through this call. The tone is
  // then read from the class, not from the object.
  light.ApplyPreferenceColours();
  EXPECT_TRUE(ngRenderer::IsBackgroundDark());
  EXPECT_FALSE(ngRenderer::IsBackgroundLight());
}

TEST(NgRenderer, TheViewportIsAppliedOnlyForAPositiveSizeWhenAsked) {
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  // The first call asks for GL but has no width, the second has a size but does not ask, so
  // neither may reach GL. The size is stored all the same.
  renderer.SetViewport(0, 50, true);
  renderer.SetViewport(200, 100, false);
  EXPECT_TRUE(apTestGL::Calls().empty());
  EXPECT_EQ(renderer.GetViewportWidth(), 200);
  renderer.SetViewport(200, 100, true);
  EXPECT_EQ(
      apTestGL::Calls(),
      (std::vector<std::string>{"viewport 0 0 200 100", "matrixMode 5889", "loadIdentity",
                                "ortho -100 100 -50 50 -1 1", "matrixMode 5888", "loadIdentity"}));
}

TEST(NgRenderer, ASlowAnimationConvergesAndStops) {
  ngtest::TestClient client;
  ngRenderer& renderer = client.renderer;
  renderer.SetViewport(400, 300, false);
  ngBox box;
  box.minX = 1000;
  box.maxX = 1200;
  box.maxY = 100;
  // The box is 200 by 100 in a 400 by 300 viewport, so it would fit at zoom 2, but the last
  // argument caps the zoom at 1. The pan heads for the box's centre, x = 1100.
  renderer.AnimateTo(box, 0, 0, 0, 0, 0.5f, 1.0f);
  renderer.AnimateStep();
  EXPECT_TRUE(renderer.IsAnimating());
  int steps = 1;
  // Steps start from 1 to count the one taken above, since the client must hear of each step
  // exactly once. The bound of 1000 keeps an animation that fails to converge from hanging the
  // test.
  while (renderer.IsAnimating() && steps < 1000) {
    renderer.AnimateStep();
    ++steps;
  }
  EXPECT_FALSE(renderer.IsAnimating());
  EXPECT_GT(steps, 2);
  EXPECT_EQ(client.viewMoves, steps);
  EXPECT_EQ(client.zoomChanges, steps);
  EXPECT_NEAR(renderer.GetPan().x, 1100, 1.0);
  EXPECT_NEAR(renderer.GetZoom(), 1.0, 0.01);
  // A stopped animation steps no more.
  renderer.AnimateStep();
  EXPECT_EQ(client.viewMoves, steps);
}

// Sideways a node disappears once its centre is more than 100 + 80 = 180 away. Vertically 50 + 10
// = 60 would be the limit without ports; the cases put the extra margin between 14 and 16.
TEST(NgRenderer, NodesAreVisibleWithinTheCanvasAndAPortMarginAboveAndBelow) {
  ngRenderer renderer;
  renderer.SetViewport(200, 100, false);
  struct Case {
    double x, y;
    bool visible;
  };
  // The node is 160 by 20; the canvas shows x -100..100 and y -50..50.
  const Case kCases[] = {{0, 0, true},   {179, 0, true}, {181, 0, false}, {0, 74, true},
                         {0, 76, false}, {0, -74, true}, {0, -76, false}, {-181, 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    ngNode item;
    item.SetPosition(nxVector(c.x, c.y, 0));
    EXPECT_EQ(renderer.IsNodeVisible(item), c.visible);
  }
}

constexpr char kLinkClass[] = "ng_renderer_test_node";

class LinkNode : public nxBase {
 public:
  // The node has this one input, so index 1 in the tests below asks for an input that does not
  // exist.
  LinkNode() { Param(input, "input_node", nxString()); }
  nxNodeLink input;
};

class NgRendererLinks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int id = -1;
    // The class pool outlives the suite, so a repeated run in the same process must not add the
    // class a second time.
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kLinkClass)))
      nxClasses.AddClass(
          nxString(), nxString(kLinkClass), [] { return static_cast<nxBase*>(new LinkNode); },
          [](nxBase* node) { delete node; }, nxString());
  }
  nxBase* Make(const char* name, nxBase* parent = nullptr) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = (parent ? parent : &root)->CreateChild(nxString(kLinkClass)); });
    node->SetName(nxString(name));
    return node;
  }
  // Links are made by path, so both nodes must have their names and parents first. A failed
  // assertion leaves only this helper, not the test that called it.
  static void Link(nxBase* node, nxBase* to) {
    ASSERT_TRUE(node->SetParam("input_node", to->NameAndPath(), nxWhoSystem));
  }

  // Declared before the client, so the client is destroyed first, while the root node still
  // exists.
  nxBase root;
  ngtest::TestClient client;
};

// Group holds Inside and Child; Outside and Neighbour sit beside it under the root. Inside and
// Neighbour read Outside, and Group reads its own Child.
TEST_F(NgRendererLinks, LinksAcrossGroupsAreMarkedAndLinksWithinOneAreNot) {
  nxBase* group = Make("Group");
  nxBase* inside = Make("Inside", group);
  nxBase* outside = Make("Outside");
  nxBase* neighbour = Make("Neighbour");
  Link(inside, outside);
  Link(neighbour, outside);
  nxBase* child = Make("Child", group);
  Link(group, child);
  ngRenderer& r = client.renderer;
  ngNode* insideItem = client.Add("Inside", 0, 0, 160, 20, inside);
  ngNode* neighbourItem = client.Add("Neighbour", 0, 0, 160, 20, neighbour);
  ngNode* outsideItem = client.Add("Outside", 0, 0, 160, 20, outside);
  ngNode* childItem = client.Add("Child", 0, 0, 160, 20, child);
  ngNode* bare = client.Add("Bare", 0, 0);
  EXPECT_TRUE(r.IsInputLinkedFromOutside(insideItem, 0));
  EXPECT_FALSE(r.IsInputLinkedFromOutside(insideItem, 1));
  EXPECT_FALSE(r.IsInputLinkedFromOutside(neighbourItem, 0));
  EXPECT_FALSE(r.IsInputLinkedFromOutside(bare, 0));
  // Outside feeds Inside (another group) and Neighbour (its own): its output leaves the group
  // when the reader counted is Inside.
  ASSERT_EQ(outside->NumOutputs(), 2);
  // The order of the two outputs is not assumed: whichever one leads to Inside must be reported as
  // leaving, and the other must not.
  EXPECT_EQ(r.IsOutputLinkedOutside(outsideItem, 0), outside->OutputNode(0) == inside);
  EXPECT_EQ(r.IsOutputLinkedOutside(outsideItem, 1), outside->OutputNode(1) == inside);
  EXPECT_FALSE(r.IsOutputLinkedOutside(outsideItem, 2));
  // The group reading its own child is no link to the outside.
  EXPECT_FALSE(r.IsOutputLinkedOutside(childItem, 0));
  EXPECT_TRUE(r.HasChildren(client.Add("Group", 0, 0, 160, 20, group)));
  EXPECT_FALSE(r.HasChildren(insideItem));
  EXPECT_FALSE(r.HasChildren(bare));
}

// The platform's loads of bitmaps for textures, in order.
std::vector<std::string> TextureLoads(const std::vector<std::string>& log) {
  // Keeps entries that begin with "LoadGL " and cuts them down to the file name, so the folder of
  // the icons does not matter. An entry without a slash is kept whole, because npos + 1 wraps to
  // 0.
  std::vector<std::string> loads;
  for (const std::string& entry : log)
    if (entry.rfind("LoadGL ", 0) == 0) loads.push_back(entry.substr(entry.rfind('/') + 1));
  return loads;
}

using NgRendererIcons = lvapptest::MainWindowWorld;

TEST_F(NgRendererIcons, AViewsRendererLoadsItsTwoIconsOnce) {
  // A cache of the test's own: the bitmaps an earlier run of the test loaded are not loaded again.
  const Orvane::recording::ScopedBitmapCache cache;
  const nctest::TemporaryIcons icons({"circular_link_icon", "network_badge_animated"});
  ASSERT_TRUE(icons.Installed());
  ngRenderer* renderer = window->GetNetworkView()->GetClient()->GetRenderer();
  ASSERT_NE(renderer, nullptr);
  // Drops icons the window may already have loaded, so that LoadIcons has work to do. The log is
  // cleared afterwards to leave only the loads of that call.
  renderer->ReleaseGLResources();
  platform.log.clear();
  renderer->LoadIcons();
  EXPECT_EQ(TextureLoads(platform.log),
            (std::vector<std::string>{"circular_link_icon.tif", "network_badge_animated.tif"}));
  platform.log.clear();
  renderer->LoadIcons();
  EXPECT_TRUE(TextureLoads(platform.log).empty());
  // A client that is no network view's has no context to load them into.
  ngtest::TestClient plain;
  plain.renderer.LoadIcons();
  EXPECT_TRUE(TextureLoads(platform.log).empty());
}

}  // namespace
