// Tests of numbered node names: use in a tree, the next number and unique naming.
#include "nxlib/nodes/numbered_name.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/node_test_util.h"

using nxtest::RecNode;

namespace {

// Root with Terrain, Terrain (2) and Group, which holds Sky.
class NumberedNameInTree : public testing::Test {
 protected:
  void SetUp() override {
    terrain = RecNode::MakeChild(&root, "Terrain");
    terrain2 = RecNode::MakeChild(&root, "Terrain (2)");
    group = RecNode::MakeChild(&root, "Group");
    sky = RecNode::MakeChild(group, "Sky");
  }
  RecNode root{nullptr, "Root"};
  RecNode* terrain = nullptr;
  RecNode* terrain2 = nullptr;
  RecNode* group = nullptr;
  RecNode* sky = nullptr;
};

TEST_F(NumberedNameInTree, UsedInTreeSearchesTheWholeSubtreeButTheExcludedNode) {
  EXPECT_EQ(nxNameUsedInTree(&root, nullptr, "Sky"), 1);
  EXPECT_EQ(nxNameUsedInTree(&root, sky, "Sky"), 0);
  EXPECT_EQ(nxNameUsedInTree(group, nullptr, "Terrain"), 0);
  EXPECT_EQ(nxNameUsedInTree(&root, nullptr, "Terrain "), 0);
  EXPECT_EQ(nxNameUsedInTree(nullptr, nullptr, "Sky"), 0);
}

TEST_F(NumberedNameInTree, NextNameRaisesTheNumber) {
  struct Case {
    const char* name;
    const nxBase* excluded;
    const char* next;
  };
  const Case kCases[] = {
      {"Terrain", nullptr, "Terrain (2)"},      // used, no number yet
      {"Terrain (2)", nullptr, "Terrain (3)"},  // a number is always raised
      {"Terrain (7)", nullptr, "Terrain (8)"},
      {"Water", nullptr, "Water"},  // unused and unnumbered: unchanged
      {"Sky", nullptr, "Sky (2)"},  // used deeper in the tree
      {"Sky", sky, "Sky"},          // used only by the excluded node
      {"(4)", nullptr, "(5)"},
      // The top of the int range is not passed.
      {"Sky (2147483647)", nullptr, "Sky (2147483647)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nxNextNumberedName(c.name, &root, c.excluded), c.next);
  }
}

TEST_F(NumberedNameInTree, UniqueNameIsTheNextOneWhenNoNodeInScopeBearsIt) {
  RecNode* water = RecNode::MakeChild(group, "Water");
  // A copy of Terrain beside it: "Terrain (2)" is taken in scope, so the name stays.
  EXPECT_EQ(nxUniqueNumberedName(terrain, "Terrain"), "Terrain");
  // Sky in Group: "Sky (2)" is free.
  EXPECT_EQ(nxUniqueNumberedName(water, "Sky"), "Sky (2)");
  EXPECT_EQ(nxUniqueNumberedName(water, "Cloud"), "Cloud");
  EXPECT_EQ(nxUniqueNumberedName(terrain2, "Terrain (2)"), "Terrain (3)");
  EXPECT_EQ(nxUniqueNumberedName(nullptr, "Sky"), "Sky");
}

}  // namespace
