// Tests of the card node: corners per "position", the scene of one build and what is saved.
#include "lvlib/builtinnodes/card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_hint.h"

namespace {

using objtest::FrameRoot;
using objtest::MakeNode;

TEST(Card, CornersFollowThePosition) {
  struct Case {
    int position;
    float x0, x1, y0, y1;
  };
  // The menu does not offer 7 and -1; they reach the default branch and must give the same square
  // as 1.
  const Case kCases[] = {{0, -0.5f, 0.5f, 0.0f, 1.0f},
                         {1, 0.0f, 1.0f, 0.0f, 1.0f},
                         {2, -0.5f, 0.5f, -0.5f, 0.5f},
                         {7, 0.0f, 1.0f, 0.0f, 1.0f},
                         {-1, 0.0f, 1.0f, 0.0f, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    FrameRoot root;
    Card* card = MakeNode<Card>("card", &root);
    // The position has to be set before Make, because Generate reads it while building.
    card->SetParam("position", c.position, nullptr, false);
    nxScene scene;
    scene.Init();
    ASSERT_TRUE(card->Make(scene, nxSceneMaker::kContextRender));
    // The built geometry is read from the card's variation 0, not from the scene handed to Make.
    const nxScene& s = *card->VariationScene(0);
    // Corners run from lower left through lower right and upper right to upper left. Position 2
    // gives (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5).
    const float expected[4][2] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
    ASSERT_EQ(s.NumPts(), 4u);
    // Scene indices start at 1, hence the i - 1 into the expected table. Exact comparison works
    // because 0, 0.5 and 1 have exact float representations.
    for (uint32_t i = 1; i <= 4; ++i) {
      EXPECT_EQ(s.GetPPoint(i)->x, expected[i - 1][0]) << i;
      EXPECT_EQ(s.GetPPoint(i)->y, expected[i - 1][1]) << i;
      EXPECT_EQ(s.GetPPoint(i)->z, 0.0f) << i;
    }
  }
}

TEST(Card, OneBuildHoldsTwoTrianglesFacingNegativeZ) {
  FrameRoot root;
  Card* card = MakeNode<Card>("card", &root);
  // Flipping is switched on so that the check for z = -1 below shows the normal ignores it.
  card->SetParam("flip_normals", static_cast<unsigned char>(1), nullptr, false);
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(card->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& s = *card->VariationScene(0);
  EXPECT_EQ(s.NumTexVerts(), 4u);
  ASSERT_EQ(s.NumNormals(), 1u);
  EXPECT_EQ(s.GetPNormal(1)->z, -1.0f);
  ASSERT_EQ(s.NumTris(), 2u);
  EXPECT_FALSE(s.AllowsTriSubdivision());
  // One table serves points and texture vertices because Generate adds both in the same corner
  // order. The shared diagonal joins 1 and 3.
  const uint32_t kPoints[2][3] = {{1, 2, 3}, {1, 3, 4}};
  for (uint32_t t = 1; t <= 2; ++t) {
    const nxTri& tri = *s.GetPTri(t);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tri.points[k], kPoints[t - 1][k]);
      EXPECT_EQ(tri.texVerts[k], kPoints[t - 1][k]);
      EXPECT_EQ(tri.normals[k], 1u);
    }
    EXPECT_EQ(tri.material, 1u);
    EXPECT_EQ(tri.lastRayStamp, -1);
  }
  // Texture vertex 3 belongs to the upper right corner, the one place where u and v are both 1.
  const nxTexVert& upperRight = *s.GetPTexVert(3);
  EXPECT_EQ(upperRight.u, 1.0f);
  EXPECT_EQ(upperRight.v, 1.0f);
}

TEST(Card, TerminatorSmoothingIsOffDisabledAndNotSaved) {
  FrameRoot root;
  Card* card = MakeNode<Card>("card", &root);
  int index = 0;
  ASSERT_TRUE(card->FindParam(index, "smooth_polygons_at_terminator"));
  EXPECT_FALSE(card->GetParamShouldBeSaved(index));
  EXPECT_FALSE(card->IsParamGuiEnabled(index));
  // Starts at 1 so that reading 0 proves GetParam wrote the stored value.
  unsigned char smooth = 1;
  card->GetParam(index, smooth, nullptr);
  EXPECT_EQ(smooth, 0);
  ASSERT_TRUE(card->FindParam(index, "use_smooth_normals"));
  EXPECT_FALSE(card->IsParamGuiEnabled(index));
  const std::string text = nxBaseXML::GetElement(*card, false, "", "card").Str();
  // The two positive searches that follow guard this one: an empty text would also lack the name.
  EXPECT_EQ(text.find("smooth_polygons_at_terminator"), std::string::npos);
  EXPECT_NE(text.find("shadow_bumps_at_terminator"), std::string::npos);
  EXPECT_NE(text.find("position"), std::string::npos);
}

TEST(Card, DefaultsOfTheObjectParameters) {
  FrameRoot root;
  Card* card = MakeNode<Card>("card", &root);
  nxString link;
  card->GetParam("surface_shader", link, nullptr);
  EXPECT_EQ(link, nxString("Surface1"));
  // Starts away from zero so that the 0.0 below must come from the parameter.
  nxVector translate(1, 1, 1);
  card->GetParam("translate", translate, nullptr);
  EXPECT_EQ(translate.x, 0.0);  // no project camera
  EXPECT_EQ(card->DisplayOptions().DisplayMode(), 4);
  EXPECT_TRUE(card->IsTrue("is_object_generator"));
  EXPECT_TRUE(card->IsTrue("is_scene_maker"));
}

TEST(Card, PositionMenuNamesTheLayouts) {
  FrameRoot root;
  Card* card = MakeNode<Card>("card", &root);
  int index = -1;
  ASSERT_TRUE(card->FindParam(index, "position"));
  // The cast yields null for a hint of another type, and the assertion then stops the test before
  // the menu is used.
  const auto* menu = dynamic_cast<const nxIntHint*>(card->ParamHint(index));
  ASSERT_NE(menu, nullptr);
  const char* const kTexts[] = {"Bottom Centre", "Bottom Left", "Centre"};
  ASSERT_EQ(menu->NumMenuItems(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu->MenuItemTextFromIndex(i), nxString(kTexts[i])) << i;
    // Each value equals its menu index, so i serves as both; reordering the items alone would
    // break this.
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
  }
  int tab = -1;
  ASSERT_TRUE(card->FindParam(tab, "card_tab"));
  // The tab must be declared before the parameter, so its index is the lower one.
  EXPECT_LT(tab, index);
}

TEST(Card, ItsTabSitsBeforeTheObjectGeneratorTabs) {
  FrameRoot root;
  Card* card = MakeNode<Card>("card", &root);
  const std::vector<std::string> layout = objtest::ParamLayout(*card, "card_tab");
  // Five entries are compared and at least one more must follow; the check also keeps begin() + 5
  // within the vector.
  ASSERT_GE(layout.size(), 6u);
  const std::vector<std::string> head(layout.begin(), layout.begin() + 5);
  // The head mirrors the five declarations the Card constructor makes before it adds the object
  // generator's own, so moving that call up would fail here.
  EXPECT_EQ(head, (std::vector<std::string>{"card_tab", "[27]", "position", "[28]", "[16]"}));
  EXPECT_NE(std::find(layout.begin(), layout.end(), "surface_shader"), layout.end());
}

}  // namespace
