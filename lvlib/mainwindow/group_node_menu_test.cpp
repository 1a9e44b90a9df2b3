// Tests of the global group-node menu and its table.
#include "lvlib/mainwindow/group_node_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/paramview/popup_menu.h"
#include "lvlib/undo/undo_test_world.h"

namespace {

using Entry = std::pair<int, std::string>;

// Builds small node trees in an undo test world, runs the menu build on them and compares the
// global table with the menu. Entries flattens a menu into pairs of command and text, so that one
// comparison covers ids, texts and order.
std::vector<Entry> Entries(const apPopupMenu* menu) {
  std::vector<Entry> out;
  for (const apPopupMenuItem* item : menu->Entries())
    out.push_back({item->GetCommand(), item->GetText().Str()});
  return out;
}

class ApGroupNodeMenu : public lvundotest::UndoWorld {
 protected:
  // The tag, not the name or type, is what the walk looks for.
  nxBase* Group(nxBase* parent, const char* name) {
    nxBase* group = AddNode(parent);
    group->SetName(name);
    group->DeclareTrue("is_group");
    return group;
  }
};

TEST_F(ApGroupNodeMenu, TheTableFollowsTheWalkAndTheMenuTheNaturalOrderOfPaths) {
  nxBase* zeta = Group(project, "Zeta");
  nxBase* alpha = Group(zeta, "Alpha");
  AddNode(zeta)->SetName("NotAGroup");
  nxBase* beta = Group(project, "Beta");
  apBuildGroupNodeMenu(project);

  ASSERT_EQ(gGroupNodeCount, 3);
  EXPECT_EQ(gGroupNodeTable[0], zeta);
  EXPECT_EQ(gGroupNodeTable[1], alpha);
  EXPECT_EQ(gGroupNodeTable[2], beta);
  EXPECT_EQ(gGroupNodeTable[3], nullptr);
  EXPECT_EQ(gGroupNodeGlobalFlags[0], 0);
  ASSERT_NE(gGroupNodeMenu, nullptr);
  // Walk positions 0, 1 and 2 are Zeta, Alpha and Beta. Sorted by path, Beta comes first but keeps
  // 16002.
  EXPECT_EQ(
      Entries(gGroupNodeMenu),
      (std::vector<Entry>{{16002, "\"/Beta\""}, {16000, "\"/Zeta\""}, {16001, "\"/Zeta/Alpha\""}}));

  // A rebuild starts over.
  apBuildGroupNodeMenu(zeta);
  // The root itself is not listed, and Beta lies outside it, so only Alpha remains.
  EXPECT_EQ(gGroupNodeCount, 1);
  EXPECT_EQ(gGroupNodeTable[0], alpha);
  EXPECT_EQ(Entries(gGroupNodeMenu), (std::vector<Entry>{{16000, "\"/Zeta/Alpha\""}}));
}

TEST_F(ApGroupNodeMenu, MoreGroupsThanTheFirstRoomAreAllListed) {
  // More than the 1024 entries the table has at least, so it must grow.
  constexpr int kGroups = 1100;
  std::vector<nxBase*> groups;
  for (int i = 0; i < kGroups; ++i)
    groups.push_back(Group(project, ("G" + std::to_string(i)).c_str()));
  apBuildGroupNodeMenu(project);
  ASSERT_EQ(gGroupNodeCount, kGroups);
  EXPECT_EQ(gGroupNodeTable[kGroups - 1], groups.back());
  EXPECT_EQ(gGroupNodeTable[kGroups], nullptr);
  EXPECT_EQ(gGroupNodeGlobalFlags[kGroups], 0);
  EXPECT_EQ(gGroupNodeMenu->CountEntries(), static_cast<size_t>(kGroups));
  EXPECT_EQ(gGroupNodeMenu->Entries().back()->GetCommand(), 16000 + kGroups - 1);

  // The walk itself grows a caller's table too.
  std::vector<nxBase*> table;
  // Starting at 5, the first group lands in table[5] with id 16005, and the table ends at 1105
  // entries.
  int counter = 5;
  apPopupMenu menu;
  apAppendTaggedNodeItems(project, "is_group", &menu, table, counter);
  EXPECT_EQ(counter, kGroups + 5);
  ASSERT_EQ(table.size(), static_cast<size_t>(kGroups + 5));
  EXPECT_EQ(table[5], groups.front());
  EXPECT_EQ(menu.Entries().front()->GetCommand(), 16005);
}

}  // namespace
