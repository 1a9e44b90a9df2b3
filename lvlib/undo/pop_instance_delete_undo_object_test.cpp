// Tests of the undo object of deleting and restoring population instances.
#include "lvlib/undo/pop_instance_delete_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/pop_instance_modification_undo_object.h"
#include "lvlib/undo/undo_test_world.h"

namespace {

using IdSet = std::set<uint32_t>;

// Each test starts with a population at the path /Field and builds undo objects for it through one
// helper, which records a set of ids and a mode. Most tests perform or compare these objects
// directly, so a recorded step need not have taken place; one goes through the manager and the
// node's own deletion command. Modes are passed as plain numbers: 1 for a deletion, 2 for a
// restoration, and others to show what an unknown mode does.
class PopInstanceDeleteUndo : public lvundotest::UndoWorld {
 protected:
  void SetUp() override { node = poptest::MakePopulation(project, "Field"); }
  std::shared_ptr<apPopInstanceDeleteUndoObject> Make(const IdSet& ids, int32_t mode,
                                                      Populator4* target = nullptr) {
    // A null target stands for the fixture's own node, so this helper cannot record a missing
    // population.
    auto object = std::make_shared<apPopInstanceDeleteUndoObject>();
    object->Set(target ? target : node, ids, mode);
    return object;
  }
  Populator4* node = nullptr;
};

TEST_F(PopInstanceDeleteUndo, DescriptionsNameTheStepAndThePath) {
  // Only Set builds a description, so a default object has none.
  EXPECT_EQ(apPopInstanceDeleteUndoObject().GetDescription(), "");
  EXPECT_EQ(apPopInstanceDeleteUndoObject().GetMode(), 0);
  EXPECT_EQ(Make({1}, 1)->GetDescription(), "Delete Population Instances in /Field");
  EXPECT_EQ(Make({1}, 2)->GetDescription(), "Restore Population Instances in /Field");
  // An unknown mode falls into the restore text.
  EXPECT_EQ(Make({1}, 7)->GetDescription(), "Restore Population Instances in /Field");
}

TEST_F(PopInstanceDeleteUndo, SizeIsAtLeast168AndGrowsWithPathAndIds) {
  EXPECT_EQ(apPopInstanceDeleteUndoObject().GetSize(), 168u);
  EXPECT_EQ(Make({}, 1)->GetSize(), 168u);  // 84 + 6
  IdSet many;
  for (uint32_t id = 1; id <= 30; ++id) many.insert(id);
  // 84 + 6 + 120 = 210, above the floor of 168.
  EXPECT_EQ(Make(many, 1)->GetSize(), 84u + 6u + 4u * 30u);
  Populator4* longer = poptest::MakePopulation(project, std::string(100, 'p').c_str());
  // The leading slash adds one to the 100 characters of the name, giving 185 in all.
  EXPECT_EQ(Make({}, 2, longer)->GetSize(), 84u + 101u);
}

TEST_F(PopInstanceDeleteUndo, SameOperationNeedsSameModePathAndIds) {
  Populator4* other = poptest::MakePopulation(project, "Other");
  auto base = Make({1, 2}, 1);
  EXPECT_TRUE(base->IsThisYou(Make({1, 2}, 1)));
  EXPECT_FALSE(base->IsThisYou(Make({1, 3}, 1)));
  EXPECT_FALSE(base->IsThisYou(Make({1, 2}, 2)));
  EXPECT_FALSE(base->IsThisYou(Make({1, 2}, 1, other)));
  // An object of another class fails the type check, and so does the null pointer below.
  auto reset = std::make_shared<apPopInstanceModificationUndoObject>();
  EXPECT_FALSE(base->IsThisYou(reset));
  EXPECT_FALSE(base->IsThisYou(nullptr));
}

TEST_F(PopInstanceDeleteUndo, PerformUndoesTheStepOnTheNodeFoundByPath) {
  node->DeleteInstances({1, 2, 3});
  Make({2, 3}, 1)->Perform();  // a deletion undone
  // Ids 2 and 3 come back, while 1 was not recorded and stays deleted.
  EXPECT_EQ(node->DeletedInstances(), (IdSet{1}));
  Make({5}, 2)->Perform();  // a restoration undone
  EXPECT_EQ(node->DeletedInstances(), (IdSet{1, 5}));
  // Mode 0 matches neither branch, so the deleted set does not change.
  Make({1}, 0)->Perform();
  EXPECT_EQ(node->DeletedInstances(), (IdSet{1, 5}));

  // The path is recorded as /Field before the rename, so the lookup misses although the node still
  // exists.
  auto renamed = Make({1}, 1);
  node->SetName("Meadow");
  renamed->Perform();
  EXPECT_EQ(node->DeletedInstances(), (IdSet{1, 5}));
  // This object is recorded after the rename and therefore holds the path /Meadow.
  auto gone = Make({1}, 1);
  project->RemoveNodeAndUpdate(node, true, true, false, false);
  gone->Perform();  // finds nothing, does nothing
  // A node of another class under the path is left alone too.
  lvundotest::TypesNode* impostor = AddNode();
  impostor->SetName("Meadow");
  // The lookup now finds a node at /Meadow, but the cast to Populator4 rejects it.
  gone->Perform();
}

// Through the manager, as the editing command records it: only the ids the deletion changed
// come back, and the selection the deletion emptied stays empty.
TEST_F(PopInstanceDeleteUndo, UndoingADeletionLeavesTheSelectionEmpty) {
  node->DeleteInstances({7});
  // Id 7 is selected although it is already deleted. The command changes only 2 and 3, so undoing
  // must leave 7 deleted; recording the whole selection would bring it back.
  for (uint32_t id : {2u, 3u, 7u}) node->SelectInstance(id);
  node->DeleteSelectedInstances();
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(node->DeletedInstances(), (IdSet{2, 3, 7}));
  manager->Undo();
  EXPECT_EQ(node->DeletedInstances(), (IdSet{7}));
  EXPECT_TRUE(node->Selection().empty());
}

TEST_F(PopInstanceDeleteUndo, CopiesCarryModePathAndIds) {
  auto original = Make({4, 9}, 2);
  apPopInstanceDeleteUndoObject copy(*original);
  apPopInstanceDeleteUndoObject assigned;
  // Construction is defaulted but assignment lists its fields by hand, so both are checked; a new
  // field has to be added to the operator as well.
  assigned = *original;
  for (const apPopInstanceDeleteUndoObject* o : {&copy, &assigned}) {
    EXPECT_EQ(o->GetMode(), 2);
    EXPECT_EQ(o->GetNodePath(), nxString("/Field"));
    EXPECT_EQ(o->GetIds(), (IdSet{4, 9}));
    EXPECT_EQ(o->GetDescription(), original->GetDescription());
  }
}

}  // namespace
