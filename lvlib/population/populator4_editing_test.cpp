// Tests of population instance editing: deleting, restoring, modifying and resetting instances
// by id, with their undo steps; applying the edits to new instances; picking.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/scene.h"

namespace {

using poptest::MakeNode;
using poptest::MakePopulation;
using Extra = PopulatorParticle4ExtraData;
using IdSet = std::set<uint32_t>;

// 4 x 4 instances 10 apart at x, z in {-15, -5, 5, 15}, on 2 x 2 tiles; each instance's
// variation is a triangle whose box is [-1, 1] x [0, 2] x [-1, 1].
void ShapeField(Populator4* node) {
  // A length of 30 with 10 between instances gives four per axis, from -15 to 15. Without
  // randomness they stand exactly on these points, which the exact position comparisons below rely
  // on.
  node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
  node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
  node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
  node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
}

// Keeps the progress text on stdout out of the test log. Errors go to stderr and still get
// through, so tests can capture them around this call.
bool Populate(Populator4* node) {
  testing::internal::CaptureStdout();
  const bool ok = node->PopulateNow();
  testing::internal::GetCapturedStdout();
  return ok;
}

uint32_t IdAt(const Populator4* node, int32_t slot) { return node->InstanceAtSlot(slot)->id; }

// Reads the position from the matrix, so it shows the edited placement and not the generated one.
// The id must have a slot, as the pointer isn't checked.
nxVector PositionOf(const Populator4* node, uint32_t id) {
  return Populator4::InstancePosition(*node->InstanceAtSlot(node->SlotOfInstanceId(id)));
}

IdSet Keys(const Populator4::ModificationMap& map) {
  IdSet ids;
  for (const auto& entry : map) ids.insert(entry.first);
  return ids;
}

// Returns the text as it was last written. Counts shown there are only as fresh as the latest
// UpdateEditingInfo.
std::string Info(Populator4* node, const char* name) {
  nxString text;
  int index = 0;
  node->FindParam(index, name);
  node->GetParam(index, text, nullptr);
  return text.Str();
}

// Public: the table's cases reach into the fixture.
class PopulationEditing : public lvundotest::UndoWorld {
 public:
  void SetUp() override {
    MakeNode<poptest::VariationMaker>("pop_test_variation_maker", project, "Rocks");
    node = MakePopulation(project, "Field");
    ShapeField(node);
    ASSERT_TRUE(Populate(node));
    ASSERT_EQ(node->NumInstances(), 16);
    // Ids are read from the instances instead of being assumed equal to the slot numbers.
    a = IdAt(node, 0);
    b = IdAt(node, 1);
    c = IdAt(node, 2);
  }
  // Toggles, so it selects only what wasn't selected before; an id already in the selection would
  // drop out.
  void Select(const IdSet& ids) {
    for (uint32_t id : ids) node->ToggleInstanceSelected(id);
  }
  // Moves an instance by (0, 0, 3) from where it was generated.
  void Move(uint32_t id) {
    // Beginning alone doesn't move the instance, so p is still the generated position on the first
    // call. A second call for the same id would start from the moved one and end at (0, 0, 6). A
    // failed assertion leaves this helper only, not the calling test.
    ASSERT_TRUE(node->BeginInstanceModification(id));
    const nxVector p = PositionOf(node, id);
    node->SetInstanceTransform(id, p + nxVector(0, 0, 3), std::nullopt, std::nullopt);
  }

  Populator4* node = nullptr;
  // Ids of the instances in slots 0, 1 and 2, valid from SetUp on.
  uint32_t a = 0, b = 0, c = 0;
};

TEST_F(PopulationEditing, EditingModeSwitchesTheButtonsAndEndingItForgetsTheSelection) {
  int start = 0, finish = 0;
  ASSERT_TRUE(node->FindParam(start, "start_editing"));
  ASSERT_TRUE(node->FindParam(finish, "finished_editing"));
  node->SetEditing(true);
  EXPECT_TRUE(node->PreviewHandlerRef().IsEditing());
  EXPECT_FALSE(node->IsParamGuiEnabled(start));
  EXPECT_TRUE(node->IsParamGuiEnabled(finish));
  Select({a, b});
  node->ToggleInstanceSelected(c);
  node->ToggleInstanceSelected(c);  // twice: as before
  EXPECT_EQ(node->Selection(), (IdSet{a, b}));
  // Set so that the check for 0 at the end shows a real change and not the initial value.
  node->SetCurrentInstanceId(b);
  node->SetEditing(false);
  EXPECT_FALSE(node->IsEditing());
  EXPECT_TRUE(node->IsParamGuiEnabled(start));
  EXPECT_FALSE(node->IsParamGuiEnabled(finish));
  EXPECT_TRUE(node->Selection().empty());
  EXPECT_EQ(node->CurrentInstanceId(), 0u);
}

// Each command from a prepared state: what it leaves, how many undo steps it recorded and
// what one undo puts back.
TEST_F(PopulationEditing, CommandsRecordOnlyWhatTheyChangeAndUndoPutsItBack) {
  // The expected sets are functions because the ids are known only once SetUp has populated the
  // node. The two undone sets are looked at only in cases that record a step.
  struct Case {
    const char* name;
    std::function<void(PopulationEditing&)> prepare;
    std::function<void(Populator4&)> command;
    size_t undoSteps;
    std::string description;  // of the step, followed by the node's path
    std::function<IdSet(PopulationEditing&)> deletedAfter, modifiedAfter;
    std::function<IdSet(PopulationEditing&)> deletedUndone, modifiedUndone;
  };
  using F = PopulationEditing;
  auto none = [](F&) { return IdSet{}; };
  const Case kCases[] = {
      {"mixed selection deleted",
       [](F& f) {
         // DeleteInstances records no undo step of its own, so the one step counted afterwards
         // belongs to the command. Undoing must leave a deleted, since the command only added b.
         f.node->DeleteInstances({f.a});
         f.Select({f.a, f.b});
       },
       [](Populator4& n) { n.DeleteSelectedInstances(); }, 1, "Delete Population Instances in ",
       [](F& f) {
         return IdSet{f.a, f.b};
       },
       none, [](F& f) { return IdSet{f.a}; }, none},
      {"already deleted selection",
       [](F& f) {
         // Everything selected is deleted already: the set stays the same and no step may appear
         // that would undo nothing.
         f.node->DeleteInstances({f.a, f.b});
         f.Select({f.a, f.b});
       },
       [](Populator4& n) { n.DeleteSelectedInstances(); }, 0, "",
       [](F& f) {
         return IdSet{f.a, f.b};
       },
       none,
       [](F& f) {
         return IdSet{f.a, f.b};
       },
       none},
      {"selected restored",
       [](F& f) {
         // The selection overlaps the deleted ids in b only. a stays deleted as it isn't selected,
         // and undoing must not delete c, which never was.
         f.node->DeleteInstances({f.a, f.b});
         f.Select({f.b, f.c});
       },
       [](Populator4& n) { n.RestoreSelectedDeletedInstances(); }, 1,
       "Restore Population Instances in ", [](F& f) { return IdSet{f.a}; }, none,
       [](F& f) {
         return IdSet{f.a, f.b};
       },
       none},
      {"no selected instance deleted",
       [](F& f) {
         // Selection and deleted ids are both non-empty but have nothing in common, which gets
         // past the command's early return and still must not record a step.
         f.node->DeleteInstances({f.a});
         f.Select({f.b});
       },
       [](Populator4& n) { n.RestoreSelectedDeletedInstances(); }, 0, "",
       [](F& f) { return IdSet{f.a}; }, none, [](F& f) { return IdSet{f.a}; }, none},
      {"all restored",
       [](F& f) {
         // No selection is made, as restoring all depends on the deleted ids alone.
         f.node->DeleteInstances({f.b, f.c});
       },
       [](Populator4& n) { n.RestoreAllDeletedInstances(); }, 1, "Restore Population Instances in ",
       none, none,
       [](F& f) {
         return IdSet{f.b, f.c};
       },
       none},
      {"restore all with none deleted", [](F&) {},
       [](Populator4& n) { n.RestoreAllDeletedInstances(); }, 0, "", none, none, none, none},
      {"selected reset",
       [](F& f) {
         // Of the selected a and c only a is modified, so only a is reset and b keeps its edit.
         // Move records no step either, which leaves the command's as the only one.
         f.Move(f.a);
         f.Move(f.b);
         f.Select({f.a, f.c});
       },
       [](Populator4& n) { n.ResetSelectedModifiedInstances(); }, 1,
       "Reset Modified Instance(s) in ", none, [](F& f) { return IdSet{f.b}; }, none,
       [](F& f) {
         return IdSet{f.a, f.b};
       }},
      {"no selected instance modified",
       [](F& f) {
         // Here the command returns before recording, since no modified id is selected.
         f.Move(f.a);
         f.Select({f.b});
       },
       [](Populator4& n) { n.ResetSelectedModifiedInstances(); }, 0, "", none,
       [](F& f) { return IdSet{f.a}; }, none, [](F& f) { return IdSet{f.a}; }},
      {"all reset",
       [](F& f) {
         // Both edits go into one step, so a single undo has to bring back a and c together.
         f.Move(f.a);
         f.Move(f.c);
       },
       [](Populator4& n) { n.ResetAllModifiedInstances(); }, 1, "Reset All Modified Instances in ",
       none, none, none,
       [](F& f) {
         return IdSet{f.a, f.c};
       }},
      {"reset all with none modified", [](F&) {},
       [](Populator4& n) { n.ResetAllModifiedInstances(); }, 0, "", none, none, none, none},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    node->UndeleteInstances(node->DeletedInstances());
    node->RestoreInstanceModifications({}, true);
    // Brings the node back to the state after SetUp as far as the cases depend on it. The reset
    // may record a step itself, so the undo stack is cleared after it and not before.
    node->ResetAllModifiedInstances();
    // Ending the mode empties the selection, which Select in the next case relies on because it
    // toggles.
    node->SetEditing(false);
    manager->ClearUndoRedo();
    k.prepare(*this);
    // A copy taken before the command, to compare with what the command leaves selected.
    const IdSet selected = node->Selection();
    k.command(*node);
    EXPECT_EQ(node->DeletedInstances(), k.deletedAfter(*this));
    EXPECT_EQ(Keys(node->ModifiedInstances()), k.modifiedAfter(*this));
    // Must stop the test on a mismatch, as the lines below read and undo the step at index 0.
    ASSERT_EQ(manager->GetNumUndoObjects(), k.undoSteps);
    if (k.undoSteps == 0) continue;
    EXPECT_EQ(manager->CopyUndoObjectDescription(0), k.description + "/Field");
    // Deleting empties the selection; restoring and resetting keep it.
    const bool deleting = k.description.rfind("Delete", 0) == 0;
    EXPECT_EQ(node->Selection(), deleting ? IdSet{} : selected);
    manager->Undo();
    EXPECT_EQ(node->DeletedInstances(), k.deletedUndone(*this));
    EXPECT_EQ(Keys(node->ModifiedInstances()), k.modifiedUndone(*this));
    EXPECT_TRUE(node->NeedsPopulation());
  }
}

// The current id is cleared only when it is itself among the deleted: first a is both, then c is
// current while b is deleted. The first deletion emptied the selection, so the second one acts on
// b alone.
TEST_F(PopulationEditing, DeletingTheCurrentInstanceClearsIt) {
  Select({a});
  node->SetCurrentInstanceId(a);
  node->DeleteSelectedInstances();
  EXPECT_EQ(node->CurrentInstanceId(), 0u);
  node->SetCurrentInstanceId(c);
  Select({b});
  node->DeleteSelectedInstances();
  EXPECT_EQ(node->CurrentInstanceId(), c);
}

TEST_F(PopulationEditing, SetTransformMovesTurnsAndScalesAndResetPutsTheGeneratedPlacementBack) {
  // A copy by value, so it keeps the generated matrix and box while the instance in the node
  // changes.
  const Populator4Instance before = *node->InstanceAtSlot(0);
  const nxVector p = Populator4::InstancePosition(before);
  node->SetInstanceTransform(a, p + nxVector(1, 2, 3), nxVector(0, 90, 0), nxVector(2, 2, 2));
  const Populator4Instance& moved = *node->InstanceAtSlot(0);
  ASSERT_TRUE(moved.modification);
  // Compares the pointers: the map and the instance must refer to the same record, not to equal
  // ones.
  EXPECT_EQ(node->ModifiedInstances().at(a), moved.modification);  // one shared record
  const Extra& e = *moved.modification;
  EXPECT_EQ(e[Extra::kOffset], nxFVector(1, 2, 3));
  EXPECT_EQ(e[Extra::kRotation], nxFVector(0, 90, 0));
  EXPECT_EQ(e[Extra::kGeneratedPosition], nxFVector(p));
  // Elements 3, 7 and 11 hold the translation, which must be the generated position plus the
  // offset (1, 2, 3).
  EXPECT_FLOAT_EQ(moved.matrix[3], static_cast<float>(p.x + 1));
  EXPECT_FLOAT_EQ(moved.matrix[7], static_cast<float>(p.y + 2));
  EXPECT_FLOAT_EQ(moved.matrix[11], static_cast<float>(p.z + 3));
  // Turned by 90 degrees about y and doubled: the x axis maps to (0, 0, -2).
  EXPECT_NEAR(moved.matrix[8], -2.0f, 1e-5f);
  // The box follows the instance, and its tile's box grows to hold it.
  Populator4Instance expected = moved;
  // Calculates the box anew from the moved matrix. If the stored box had been left as it was
  // before the move, the two would differ.
  node->CalcInstanceBoundingBox(expected);
  EXPECT_EQ(Populator4::InstanceBounds(moved), Populator4::InstanceBounds(expected));
  EXPECT_NE(Populator4::InstanceBounds(moved), Populator4::InstanceBounds(before));
  // Widening a copy of the tile's box by the instance's box must change nothing, which shows that
  // the tile already encloses the moved instance.
  nxBoundingBox tile = node->TileBoxes()[node->TileOfId(a).tile];
  tile.Widen(Populator4::InstanceBounds(moved));
  EXPECT_EQ(tile, node->TileBoxes()[node->TileOfId(a).tile]);
  // Moving records no count by itself; the next editing command or info update shows it.
  node->UpdateEditingInfo();
  EXPECT_EQ(Info(node, "modified_instances_info"), "1");

  // Only the position given: rotation and scale stay as edited.
  node->SetInstanceTransform(a, p, std::nullopt, std::nullopt);
  // Giving p back sets the offset to zero but doesn't end the modification, so the doubled scale
  // is still there.
  EXPECT_EQ((*node->InstanceAtSlot(0)->modification)[Extra::kScale], nxFVector(2, 2, 2));

  node->ResetAllModifiedInstances();
  const Populator4Instance& reset = *node->InstanceAtSlot(0);
  EXPECT_FALSE(reset.modification);
  // Rebuilt from the float triples, as close as single precision allows.
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(reset.matrix[k], before.matrix[k], 1e-5f) << k;
  // No explicit info update here: the reset writes the count itself.
  EXPECT_EQ(Info(node, "modified_instances_info"), "0");
}

TEST_F(PopulationEditing, UndoingAResetPutsTheEditedMatrixAndBoxBack) {
  const nxVector generated = PositionOf(node, a);
  Move(a);
  // Kept as a copy with the moved matrix and box, to compare with what the undo rebuilds from the
  // stored record.
  const Populator4Instance edited = *node->InstanceAtSlot(0);
  node->ResetAllModifiedInstances();
  // Makes sure the reset took effect, otherwise the checks after the undo would pass without it
  // having done anything.
  ASSERT_EQ(PositionOf(node, a), generated);
  manager->Undo();
  const Populator4Instance& back = *node->InstanceAtSlot(0);
  ASSERT_TRUE(back.modification);
  EXPECT_FLOAT_EQ(back.matrix[3], static_cast<float>(generated.x));
  EXPECT_FLOAT_EQ(back.matrix[11], static_cast<float>(generated.z + 3));
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(back.matrix[k], edited.matrix[k], 1e-5f) << k;
  EXPECT_EQ(Populator4::InstanceBounds(back), Populator4::InstanceBounds(edited));
}

TEST_F(PopulationEditing, ResettingTheSelectionKeepsARecordWhoseInstanceIsGone) {
  // Far above the ids of the 16 instances, so it has no slot.
  const uint32_t missing = 100000;
  Move(a);
  Populator4::ModificationMap orphan;
  orphan[missing] = std::make_shared<Extra>(*node->ModifiedInstances().at(a));
  // Adds to the map without replacing, so a keeps its edit. The orphan enters the map only, as
  // there is no instance to attach it to.
  node->RestoreInstanceModifications(orphan, false);
  Select({a, missing});
  node->ResetSelectedModifiedInstances();
  // The selected orphan stays although the command ran: an entry is erased only together with the
  // reset of its instance. The one step recorded comes from the same command.
  EXPECT_EQ(Keys(node->ModifiedInstances()), (IdSet{missing}));
  EXPECT_FALSE(node->InstanceAtSlot(0)->modification);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(PopulationEditing, InstancesWithoutASlotAreSkipped) {
  const uint32_t missing = 100000;
  EXPECT_FALSE(node->BeginInstanceModification(missing));
  // Returns right after the failed begin, so no record for the unknown id gets into the map.
  node->SetInstanceTransform(missing, nxVector(1, 1, 1), nxVector(), nxVector(1, 1, 1));
  EXPECT_TRUE(node->ModifiedInstances().empty());
  EXPECT_EQ(node->SlotOfInstanceId(missing), -1);
  // The value that SlotOfInstanceId gives for an unknown id can be passed on to the slot queries:
  // they answer with null, a default box and not deleted.
  EXPECT_EQ(node->InstanceAtSlot(-1), nullptr);
  EXPECT_EQ(node->InstanceBoundsAtSlot(-1), nxBoundingBox());
  EXPECT_TRUE(node->IsInstanceSlotNotDeleted(-1));
}

TEST_F(PopulationEditing, UnmovedAndDeletedRecordsAreNotCounted) {
  // Creates a record whose edited values equal the generated ones. The map then has one entry
  // while the count shown stays 0.
  ASSERT_TRUE(node->BeginInstanceModification(a));
  EXPECT_TRUE(node->InstanceAtSlot(0)->modification);
  EXPECT_EQ(node->ModifiedInstances().size(), 1u);
  node->UpdateEditingInfo();
  EXPECT_EQ(Info(node, "modified_instances_info"), "0");
  Move(b);
  node->UpdateEditingInfo();
  EXPECT_EQ(Info(node, "modified_instances_info"), "1");
  // Deleting updates the info itself. b still has its record but drops out of the modified count,
  // and the unknown id is accepted.
  node->DeleteInstances({b, 99999});
  EXPECT_EQ(Info(node, "modified_instances_info"), "0");
  // An id that no longer exists still counts as deleted.
  EXPECT_EQ(Info(node, "deleted_instances_info"), "2");
  EXPECT_FALSE(node->IsInstanceIdNotDeleted(b));
  // Slot 1 is b, just deleted, and slot 0 is a, which has a record but isn't deleted.
  EXPECT_FALSE(node->IsInstanceSlotNotDeleted(1));
  EXPECT_TRUE(node->IsInstanceSlotNotDeleted(0));
}

TEST_F(PopulationEditing, RestoringRecordsReplacesOrAddsAndAnEmptyMapChangesNothing) {
  Move(a);
  Move(b);
  Populator4::ModificationMap saved;
  // A copy of a's record under the id of c, so c takes on a's placement when it is restored.
  saved[c] = std::make_shared<Extra>(*node->ModifiedInstances().at(a));
  // The empty map wins over the replace flag: both edits must survive.
  node->RestoreInstanceModifications({}, true);
  EXPECT_EQ(Keys(node->ModifiedInstances()), (IdSet{a, b}));
  node->RestoreInstanceModifications(saved, false);
  EXPECT_EQ(Keys(node->ModifiedInstances()), (IdSet{a, b, c}));
  EXPECT_NE(node->ModifiedInstances().at(c), saved.at(c));  // a copy
  EXPECT_EQ(node->InstanceAtSlot(2)->modification, node->ModifiedInstances().at(c));
  // Now the map isn't empty, so replace drops a and b. The pending flag stays set because nothing
  // has applied the records since.
  node->RestoreInstanceModifications(saved, true);
  EXPECT_EQ(Keys(node->ModifiedInstances()), (IdSet{c}));
  EXPECT_TRUE(node->ModificationsPending());
}

TEST_F(PopulationEditing, EditsReturnAfterRegenerationAndDeletedIdsStayOutOfTheScene) {
  Move(a);
  // Noted before the second population, which generates the instances anew and has to enter the
  // edit again.
  const nxVector edited = PositionOf(node, a);
  node->DeleteInstances({b});
  ASSERT_TRUE(Populate(node));
  EXPECT_FALSE(node->ModificationsPending());
  // Looked up by id again, as ids identify an instance across populations and a slot is only its
  // place in the current one.
  const Populator4Instance& again = *node->InstanceAtSlot(node->SlotOfInstanceId(a));
  ASSERT_TRUE(again.modification);
  EXPECT_EQ(Populator4::InstancePosition(again), edited);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  // The report printed while making the scene is captured to read the number of objects: 16
  // instances less the deleted b makes 15.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->Make(scene, nxSceneMaker::kContextPreviewOther));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("15 objects"), std::string::npos);
  const nxScene& group = *scene.GetPGroup(1)->scene;
  // Particles count from 1, and each one's instance is the slot it was made from, which leads back
  // to the id.
  for (uint32_t i = 1; i <= group.NumParticles(); ++i)
    EXPECT_NE(node->InstanceAtSlot(group.GetPParticle(i)->instance)->id, b);
}

// A vertical ray down through the middle of an instance's box at height 1.
nxRay DownThrough(const nxVector& p) {
  // Starts 50 above the given point and ends 50 below, so it still starts above an instance that a
  // test raises by 10.
  return nxRay(p + nxVector(0, 50, 0), p + nxVector(0, -50, 0), 1);
}

TEST_F(PopulationEditing, PickingFindsTheNearestAndSkipsDeletedUnlessShown) {
  const nxVector p = PositionOf(node, c);
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(c));
  // Far outside the field, where the ray meets no box.
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p + nxVector(100, 0, 100))), -1);
  node->DeleteInstances({c});
  // The neighbours are 10 away and their boxes reach out by 1 only, so with c skipped nothing else
  // is hit.
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), -1);
  // Deleted instances are picked again as soon as they are shown; the id stays in the deleted set.
  node->SetParam("show_deleted_instances", static_cast<unsigned char>(1), nxWhoSystem, true);
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(c));
  node->SetParam("show_deleted_instances", static_cast<unsigned char>(0), nxWhoSystem, true);

  // Strictly nearer wins even when found later: the last instance raised above the first.
  const uint32_t last = IdAt(node, 15);
  node->SetInstanceTransform(last, p, std::nullopt, std::nullopt);
  node->UndeleteInstances({c});
  // Both boxes now lie under the ray, c's with its top at 2 and the raised one's at 12. Starting
  // from 50 the ray enters them after 48 and 38, so the raised instance is the nearer one.
  node->SetInstanceTransform(last, p + nxVector(0, 10, 0), std::nullopt, std::nullopt);
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(last));
}

TEST_F(PopulationEditing, PickingTiesGoToTheLowerTileThenTheLowerId) {
  // Every instance's id and tile, to find two of one tile and one of another.
  const uint32_t first = IdAt(node, 0);
  // 0 means not found yet, and the first match is kept. The assertions below would also fail if
  // the search left either one unset.
  uint32_t sameTile = 0, otherTile = 0;
  for (int32_t s = 1; s < node->NumInstances(); ++s) {
    const uint32_t id = IdAt(node, s);
    if (node->TileOfId(id).tile == node->TileOfId(first).tile && !sameTile) sameTile = id;
    if (node->TileOfId(id).tile != node->TileOfId(first).tile && !otherTile) otherTile = id;
  }
  ASSERT_NE(sameTile, 0u);
  ASSERT_NE(otherTile, 0u);
  // The expected order depends on the first instance lying in the lower tile, so this is checked
  // and not assumed.
  ASSERT_LT(node->TileOfId(first).tile, node->TileOfId(otherTile).tile);
  const nxVector p = PositionOf(node, first);
  // Both moved onto the first: three boxes entered at the same distance.
  node->SetInstanceTransform(otherTile, p, std::nullopt, std::nullopt);
  node->SetInstanceTransform(sameTile, p, std::nullopt, std::nullopt);
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(first));
  // Deleting the winner each time reveals the next in line: first the other instance of the same
  // tile, then the one of the higher tile.
  node->DeleteInstances({first});
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(sameTile));
  node->DeleteInstances({sameTile});
  EXPECT_EQ(node->PickInstanceSlot(DownThrough(p)), node->SlotOfInstanceId(otherTile));
}

// Calls the handler directly, without a window. The named parameter must be a push button, because
// the cast isn't checked.
void Click(Populator4* node, const char* button) {
  int index = 0;
  ASSERT_TRUE(node->FindParam(index, button));
  static_cast<nxGuiPushButton*>(node->ParamPtr(index))->OnClick();
}

TEST_F(PopulationEditing, StartEditingWithoutAnActivePreviewDoesNothing) {
  // Cleared explicitly, so that a view left active by something else can't make the click work.
  LV2SecondaryWindowManager::Instance()->SetActiveSeeView(nullptr);
  Click(node, "start_editing");
  EXPECT_FALSE(node->IsEditing());
}

TEST_F(PopulationEditing, TheButtonsHandThePopulationToTheActivePreviewOneAtATime) {
  Populator4* other = MakePopulation(project, "Other");
  {
    // Lives in a block of its own, so that its destruction can be checked at the end of the test.
    apSeeViewGLWidget canvas;
    LV2SecondaryWindowManager::Instance()->SetActiveSeeView(&canvas);
    Click(node, "start_editing");
    // The button only hands the node to the canvas, so the mode being on shows that the canvas
    // switches it.
    EXPECT_TRUE(node->IsEditing());
    EXPECT_EQ(canvas.GetEditedPopulation(), node);
    // Another population's start ends this one's editing in the canvas first.
    Select({a});
    // The start message names the population edited so far, and it is that one whose mode ends and
    // whose selection is emptied before the canvas takes the new one.
    Click(other, "start_editing");
    EXPECT_FALSE(node->IsEditing());
    EXPECT_TRUE(node->Selection().empty());
    EXPECT_TRUE(other->IsEditing());
    EXPECT_EQ(canvas.GetEditedPopulation(), other);
    // Stop: the population ends and the canvas, told through the hub, forgets it.
    const unsigned int redraws = canvas.GetRedrawCount();
    Click(other, "finished_editing");
    EXPECT_FALSE(other->IsEditing());
    EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
    EXPECT_FALSE(canvas.IsEditingPopulation());
    // Stopping must cost exactly one redraw, counted from just before the click.
    EXPECT_EQ(canvas.GetRedrawCount(), redraws + 1);
    // Null forgets without telling; a destroyed population is forgotten.
    canvas.SetEditedPopulation(node);
    canvas.SetEditedPopulation(nullptr);
    // Setting null only makes the canvas let go; the node's own mode stays on, unlike after the
    // finish button.
    EXPECT_TRUE(node->IsEditing());
    canvas.SetEditedPopulation(other);
    // other is gone after this line and must not be used; only the canvas is asked.
    project->RemoveNodeAndUpdate(other, true, true, false, false);
    EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
    EXPECT_FALSE(canvas.IsEditingPopulation());
  }
  // The destroyed canvas is no longer the active one.
  EXPECT_EQ(LV2SecondaryWindowManager::Instance()->GetActiveSeeView(), nullptr);
}

TEST(PopulationEditingApply, AModifiedIdWithoutAnInstanceIsReportedOnEveryApplicationAndKept) {
  nxBase root;
  MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
  Populator4* node = MakePopulation(&root, "Field");
  ShapeField(node);
  ASSERT_TRUE(Populate(node));
  const uint32_t present = node->InstanceAtSlot(3)->id;
  Populator4::ModificationMap records;
  // A new record is all zeros, its scale included, so the scale is set to 1 below to keep the
  // instance at its normal size.
  records[present] = std::make_shared<Extra>();
  (*records[present])[Extra::kOffset] = nxFVector(0, 5, 0);
  records[present]->triples[Extra::kScale] = nxFVector(1, 1, 1);
  // Fits into an unsigned 32-bit id but not into a signed one, so the expected message also shows
  // that the id is printed unsigned.
  records[4000000000u] = std::make_shared<Extra>();
  node->RestoreInstanceModifications(records, true);
  // The second round shows that the entry survived the first report and is tried again with the
  // newly generated instances.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Populate(node));
    // Compares the whole output, so the id that does have an instance must not be reported.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Error syncing extra data for population instance ID 4000000000\n");
    EXPECT_EQ(node->ModifiedInstances().size(), 2u);
    EXPECT_FALSE(node->ModificationsPending());
    const Populator4Instance& moved = *node->InstanceAtSlot(3);
    // Still 5 in the second round and not 10: the offset is added to the newly generated position,
    // never to the already moved one.
    EXPECT_FLOAT_EQ(moved.matrix[7], 5.0f);
  }
}

TEST(PopulationEditingApply, NothingIsAppliedWithoutInstancesAndThePendingFlagStays) {
  nxBase root;
  // Never populated, so there are no instances to apply anything to.
  Populator4* node = MakePopulation(&root, "Empty");
  Populator4::ModificationMap records;
  records[1] = std::make_shared<Extra>();
  node->RestoreInstanceModifications(records, true);
  testing::internal::CaptureStderr();
  // Returns before looking at the ids, so id 1 isn't reported as missing and the record waits for
  // a later population.
  node->ApplyInstanceModifications();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(node->ModificationsPending());
}

TEST(PopulatorParticle4ExtraData, IsModifiedByExactFloatEquality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    nxFVector offset, rotation, scale;
    bool modified;
  };
  // Each row is compared with a generated rotation of (0, 30, 0), a generated scale of (2, 2, 2)
  // and a zero offset. Negative zero equals zero, so it counts as unmoved. There is no tolerance:
  // 1e-7 is a move, and 30.0001 is far enough from 30 to be a different float. NaN equals nothing,
  // so it always reads as modified.
  const Case kCases[] = {
      {"as generated", {0, 0, 0}, {0, 30, 0}, {2, 2, 2}, false},
      {"negative zero offset", {-0.0f, 0, 0}, {0, 30, 0}, {2, 2, 2}, false},
      {"moved", {0, 0, 1e-7f}, {0, 30, 0}, {2, 2, 2}, true},
      {"turned", {0, 0, 0}, {0, 30.0001f, 0}, {2, 2, 2}, true},
      {"scaled", {0, 0, 0}, {0, 30, 0}, {2, 2, 2.5f}, true},
      {"NaN rotation", {0, 0, 0}, {0, nan, 0}, {2, 2, 2}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Extra e;
    e[Extra::kGeneratedRotation] = nxFVector(0, 30, 0);
    e[Extra::kGeneratedScale] = nxFVector(2, 2, 2);
    e[Extra::kOffset] = c.offset;
    e[Extra::kRotation] = c.rotation;
    e[Extra::kScale] = c.scale;
    EXPECT_EQ(e.IsModified(), c.modified);
  }
  // A new record is all zeros: unmodified.
  EXPECT_FALSE(Extra().IsModified());
}

// The pointer to the record is shared, but copying an instance must copy the record behind it.
// Otherwise changing a copy would change the original too, and instances saved for comparison
// would follow later edits.
TEST(PopulatorParticle4ExtraData, CopiedInstancesGetARecordOfTheirOwn) {
  Populator4Instance original;
  original.id = 7;
  original.modification = std::make_shared<Extra>();
  (*original.modification)[Extra::kOffset] = nxFVector(1, 2, 3);
  // Construction and assignment are separate paths, so both are tested.
  Populator4Instance copy(original);
  Populator4Instance assigned;
  assigned = original;
  for (const Populator4Instance* other : {&copy, &assigned}) {
    ASSERT_TRUE(other->modification);
    EXPECT_NE(other->modification, original.modification);
    EXPECT_EQ((*other->modification)[Extra::kOffset], nxFVector(1, 2, 3));
    EXPECT_EQ(other->id, 7u);
  }
  // Written through the copy, then read from the original, which must still have its own offset.
  copy.modification->triples[Extra::kOffset] = nxFVector(9, 9, 9);
  EXPECT_EQ((*original.modification)[Extra::kOffset], nxFVector(1, 2, 3));
}

}  // namespace
