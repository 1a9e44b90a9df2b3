// Tests of the undo object of resetting modified population instances.
#include "lvlib/undo/pop_instance_modification_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/pop_instance_delete_undo_object.h"
#include "lvlib/undo/undo_test_world.h"

namespace {

using Extra = PopulatorParticle4ExtraData;
using Records = apPopInstanceModificationUndoObject::Records;

// Each record made here carries an offset whose x value serves as a mark, so the tests can tell
// after an undo which record came back for which id. The fixture supplies a population at /Field
// and a helper that records such maps in mode 1, reset of all, or mode 2, reset of selected
// instances. Most tests perform the object directly on a node prepared with
// RestoreInstanceModifications; the last one lets the node record the step and the manager undo
// it.
Records Offsets(std::initializer_list<std::pair<uint32_t, float>> entries) {
  Records records;
  for (const auto& [id, x] : entries) {
    records[id] = std::make_shared<Extra>();
    (*records[id])[Extra::kOffset] = nxFVector(x, 0, 0);
  }
  return records;
}

float OffsetOf(const Populator4& node, uint32_t id) {
  // The lookup with at throws for an id that is not in the map, so a missing record fails the test
  // instead of being created.
  return (*node.ModifiedInstances().at(id))[Extra::kOffset].x;
}

class PopInstanceModificationUndo : public lvundotest::UndoWorld {
 protected:
  void SetUp() override { node = poptest::MakePopulation(project, "Field"); }
  std::shared_ptr<apPopInstanceModificationUndoObject> Make(const Records& records, int32_t mode,
                                                            Populator4* target = nullptr) {
    auto object = std::make_shared<apPopInstanceModificationUndoObject>();
    // For an empty map Set returns early, and the object handed back is still in its default
    // state.
    object->Set(target ? target : node, records, mode);
    return object;
  }
  Populator4* node = nullptr;
};

TEST_F(PopInstanceModificationUndo, DescriptionsAndAnEmptySetThatKeepsModeZero) {
  EXPECT_EQ(Make(Offsets({{1, 1}}), 1)->GetDescription(), "Reset All Modified Instances in /Field");
  EXPECT_EQ(Make(Offsets({{1, 1}}), 2)->GetDescription(), "Reset Modified Instance(s) in /Field");
  auto empty = Make({}, 1);
  // Set returns before storing anything, so mode, path and description all keep their defaults.
  EXPECT_EQ(empty->GetMode(), 0);
  EXPECT_EQ(empty->GetDescription(), "");
  EXPECT_EQ(empty->GetNodePath(), nxString());
  auto unnamed = std::make_shared<apPopInstanceModificationUndoObject>();
  // A missing population has the same effect even when there are records.
  unnamed->Set(nullptr, Offsets({{1, 1}}), 1);
  EXPECT_EQ(unnamed->GetMode(), 0);
  node->RestoreInstanceModifications(Offsets({{3, 3}}), true);
  // Mode 0 makes Perform return at once. Otherwise the empty map would replace the node's records
  // and the count below would be 0.
  empty->Perform();
  EXPECT_EQ(node->ModifiedInstances().size(), 1u);
}

TEST_F(PopInstanceModificationUndo, SizeIsAtLeast168AndGrowsWithPathAndRecords) {
  EXPECT_EQ(apPopInstanceModificationUndoObject().GetSize(), 168u);
  EXPECT_EQ(Make({}, 1)->GetSize(), 168u);  // recorded nothing
  // A single record already passes the floor: 84 + 6 + 88 = 178.
  EXPECT_EQ(Make(Offsets({{1, 1}}), 1)->GetSize(), 84u + 6u + 88u);
  // The second record adds another 88, which makes 266.
  EXPECT_EQ(Make(Offsets({{1, 1}, {2, 2}}), 1)->GetSize(), 84u + 6u + 88u * 2u);
}

TEST_F(PopInstanceModificationUndo, SameOperationIsModeAndPathWhateverWasRecorded) {
  auto base = Make(Offsets({{1, 1}}), 1);
  // Ids, offsets and even the number of records differ, yet equal mode and path make it the same
  // operation.
  EXPECT_TRUE(base->IsThisYou(Make(Offsets({{2, 5}, {3, 6}}), 1)));
  EXPECT_FALSE(base->IsThisYou(Make(Offsets({{1, 1}}), 2)));
  EXPECT_FALSE(base->IsThisYou(Make(Offsets({{1, 1}}), 1, poptest::MakePopulation(project, "B"))));
  EXPECT_FALSE(base->IsThisYou(std::make_shared<apPopInstanceDeleteUndoObject>()));
}

TEST_F(PopInstanceModificationUndo, RecordsArePrivateCopies) {
  Records source = Offsets({{1, 1}});
  auto object = Make(source, 1);
  (*source[1])[Extra::kOffset] = nxFVector(9, 9, 9);
  // The pointers must differ: with a shared record, the change made to the source above would come
  // back as 9 instead of 1.
  EXPECT_NE(object->GetRecords().at(1), source.at(1));
  object->Perform();
  EXPECT_EQ(OffsetOf(*node, 1), 1.0f);
}

TEST_F(PopInstanceModificationUndo, ResetAllComesBackInPlaceAndResetSelectedBeside) {
  node->RestoreInstanceModifications(Offsets({{1, 10}, {2, 20}}), true);
  // Mode 1 replaces the node's whole map, so the entries 1 and 2 vanish and only 3 is left.
  Make(Offsets({{3, 3}}), 1)->Perform();
  EXPECT_EQ(node->ModifiedInstances().size(), 1u);
  EXPECT_EQ(OffsetOf(*node, 3), 3.0f);

  node->RestoreInstanceModifications(Offsets({{1, 10}, {2, 20}}), true);
  // Mode 2 merges: 1 keeps its 10, 2 takes the recorded 2 in place of 20, and 4 is added, which
  // makes three entries.
  Make(Offsets({{2, 2}, {4, 4}}), 2)->Perform();
  EXPECT_EQ(node->ModifiedInstances().size(), 3u);
  EXPECT_EQ(OffsetOf(*node, 1), 10.0f);
  EXPECT_EQ(OffsetOf(*node, 2), 2.0f);
  EXPECT_EQ(OffsetOf(*node, 4), 4.0f);
  EXPECT_TRUE(node->ModificationsPending());
}

TEST_F(PopInstanceModificationUndo, ThroughTheManagerAResetIsUndoneOnce) {
  node->RestoreInstanceModifications(Offsets({{1, 10}, {2, 20}}), true);
  node->ResetAllModifiedInstances();
  EXPECT_TRUE(node->ModifiedInstances().empty());
  // Resetting both instances is one step and must leave one entry, not one for each instance.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->Undo();
  EXPECT_EQ(node->ModifiedInstances().size(), 2u);
  EXPECT_EQ(OffsetOf(*node, 2), 20.0f);
  // Undoing uses up the entry, and putting the records back must not record a new one.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

}  // namespace
