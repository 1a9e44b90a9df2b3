// Tests of the group node: its parameters and the special-group search.
#include "lvlib/builtinnodes/group_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"

namespace {

// A class derived from the group but registered under its own name.
class DerivedGroup : public apGroupNode {};
nxBase* CreateDerived() { return new DerivedGroup; }
nxBase* CreatePlain() { return new nxBase; }
void Destroy(nxBase* node) { delete node; }

// Builds small trees under a fresh root for each test. The class pool outlives the fixture, so
// each registration is guarded by a lookup and happens only when the name is not there yet.
class SpecialGroups : public testing::Test {
 protected:
  SpecialGroups() : root(std::make_unique<nxBase>()) {
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString("group")))
      nxClasses.AddClass(nxString(), nxString("group"), apCreateGroupNode, apDestroyGroupNode,
                         nxString());
    if (!nxClasses.FindClassIdFromClassName(id, nxString("derived_group_test")))
      nxClasses.AddClass(nxString(), nxString("derived_group_test"), CreateDerived, Destroy,
                         nxString());
    if (!nxClasses.FindClassIdFromClassName(id, nxString("plain_test_node")))
      nxClasses.AddClass(nxString(), nxString("plain_test_node"), CreatePlain, Destroy, nxString());
  }
  // The kind is written through the "special_group" parameter, which is also where
  // FindSpecialGroup reads it. A null return means the object could not be created.
  nxBase* Group(nxBase* parent, int kind, const char* className = "group") {
    nxBase* g = nxClasses.CreateObject(nxString(className), parent, 1);
    if (g) g->SetParam("special_group", kind, nxWhoSystem, true);
    return g;
  }
  // Gives a parent that is not a group, so the search has to go through it and cannot match it.
  nxBase* Plain(nxBase* parent) {
    return nxClasses.CreateObject(nxString("plain_test_node"), parent, 1);
  }

  std::unique_ptr<nxBase> root;
};

TEST_F(SpecialGroups, LastMatchingDirectChildWins) {
  Group(root.get(), apGroupNode::kWater);
  nxBase* second = Group(root.get(), apGroupNode::kWater);
  // A group of another kind placed after the match shows that a later child that does not match
  // leaves the result alone.
  Group(root.get(), apGroupNode::kObjects);
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kWater, root.get()), second);
}

TEST_F(SpecialGroups, SubtreesAreSearchedOnlyUntilFound) {
  nxBase* ordinary = Group(root.get(), apGroupNode::kNo);
  nxBase* nested = Group(ordinary, apGroupNode::kWater);
  nxBase* other = Plain(root.get());
  Group(other, apGroupNode::kWater);  // later subtree: not searched once found
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kWater, root.get()), nested);
  // This direct child comes after a match was found in an earlier subtree and still replaces it,
  // because direct children are tested even once there is a result.
  nxBase* direct = Group(root.get(), apGroupNode::kWater);
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kWater, root.get()), direct);
}

TEST_F(SpecialGroups, TheTestIsOnTheRegisteredClassName) {
  // DerivedGroup inherits "special_group" and holds the right kind, so only its registered name
  // can keep it out.
  Group(root.get(), apGroupNode::kWater, "derived_group_test");
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kWater, root.get()), nullptr);
}

TEST_F(SpecialGroups, KindNoFindsTheLastOrdinaryGroupAndNoChildrenFindNothing) {
  // With no children the loop body does not run and the result stays null.
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kNo, root.get()), nullptr);
  Group(root.get(), apGroupNode::kNo);
  nxBase* last = Group(root.get(), apGroupNode::kNo);
  // kNo is matched like the other values, so the camera group at the end is not taken for an
  // ordinary one.
  Group(root.get(), apGroupNode::kCameras);
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kNo, root.get()), last);
  EXPECT_EQ(apGroupNode::FindSpecialGroup(apGroupNode::kRenderers, root.get()), nullptr);
}

TEST(GroupNode, DeclaresItsTagParametersAndMenu) {
  apGroupNode group;
  EXPECT_TRUE(group.IsTrue(nxString("is_group")));
  nxVector size;
  ASSERT_TRUE(group.GetParam("gui_node_size", size, nullptr));
  EXPECT_EQ(size.x, 240);
  EXPECT_EQ(size.y, 220);
  EXPECT_EQ(size.z, 1);
  int index = -1;
  ASSERT_TRUE(group.FindParam(index, "gui_node_colour"));
  EXPECT_EQ(group.ParamDisplayName(index), nxString("Colour"));
  int kind = -1;
  ASSERT_TRUE(group.GetParam("special_group", kind, nullptr));
  EXPECT_EQ(kind, 0);
  // Starts at 1, as kind starts at -1, so that a GetParam reporting success without writing would
  // fail the comparison.
  unsigned char bookmark = 1;
  ASSERT_TRUE(group.GetParam("global_bookmark", bookmark, nullptr));
  EXPECT_EQ(bookmark, 0);
}

TEST(GroupNode, SpecialGroupMenuAndColour) {
  apGroupNode group;
  int index = -1;
  ASSERT_TRUE(group.FindParam(index, "special_group"));
  const auto* menu = dynamic_cast<const nxIntHint*>(group.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  // The texts are spelled out again instead of being shared with the constructor, so a renamed or
  // reordered menu item fails here.
  const char* const kTexts[] = {"No",         "Objects",  "Terrain", "Shaders",  "Water",
                                "Atmosphere", "Lighting", "Cameras", "Renderers"};
  ASSERT_EQ(menu->NumMenuItems(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(menu->MenuItemTextFromIndex(i), nxString(kTexts[i])) << i;
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
  }
  nxManRgb colour;
  ASSERT_TRUE(group.GetParam("gui_node_colour", colour, nullptr));
  EXPECT_EQ(colour.r, 0.5f);
  EXPECT_EQ(colour.g, 0.5f);
  EXPECT_EQ(colour.b, 0.5f);
  EXPECT_EQ(colour.tag, 100);
}

TEST(GroupNode, ParametersAndLayoutEntriesInDeclarationOrder) {
  apGroupNode group;
  // Bracketed entries are the numbers passed to Gui() and the others are parameter names. The list
  // begins one entry before "gui_node_size", so the layout entry in front of it is checked too.
  const std::vector<std::string> expected = {
      "[14]",          "gui_node_size",   "[15]", "[27]", "gui_node_colour",
      "special_group", "global_bookmark", "[28]"};
  EXPECT_EQ(objtest::ParamLayout(group, "gui_node_size", 1), expected);
}

}  // namespace
