/*
 * Exercises the undo objects for grouping, ungrouping, capturing and releasing nodes on a live
 * test project. Ungrouping goes through the network view, which makes its own undo entry; the
 * other operations are imitated by joining nodes by hand, filling an undo object and adding it to
 * the manager. Membership is written through the gui_group parameter and read back through
 * GuiGroupNode. Where earlier groups matter, they are recorded before the joins, since a join
 * overwrites them. The remaining tests check identity, sizes and stored records without undoing
 * anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/networkview/network_view.h"
#include "lvlib/undo/group_membership_undo_object.h"
#include "lvlib/undo/group_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/undo/ungroup_undo_object.h"
#include "nxlib/nodes/changer.h"

namespace {

using lvundotest::TypesNode;

// Adds naming, joining and undo shorthands to UndoWorld, which supplies the project, the window
// and the undo manager used below.
class GroupingUndo : public lvundotest::UndoWorld {
 protected:
  TypesNode* Named(const char* name, nxBase* parent = nullptr) {
    TypesNode* node = AddNode(parent);
    node->SetName(nxString(name));
    return node;
  }
  // Membership is held as the group's name, so a group must have its final name before anything
  // joins it. A null group writes an empty name, which takes the node out of its group.
  static void Join(nxBase* node, nxBase* group) {
    node->SetParam("gui_group", group ? group->Name() : nxString(), nxWhoSystem);
  }
  apNetworkView* View() { return window->GetNetworkView(); }
  // Undoes the newest entry.
  void UndoLast() { manager->Undo(); }
};

TEST_F(GroupingUndo, UngroupingAllMembersDeletesTheGroupAndUndoBringsItBackFirst) {
  TypesNode* group = Named("Trees");
  // A recognisable position, checked after the undo to show that the group returns with its
  // parameters and not just its name.
  group->SetParam("gui_node_pos", nxVector(20, 40, 0), nxWhoSystem, false);
  group->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, false);
  std::vector<TypesNode*> members = {Named("A"), Named("B"), Named("C")};
  for (TypesNode* m : members) Join(m, group);
  // Taken while the group exists; the ungrouping deletes it, so later lookups go by path and leave
  // the old pointer alone.
  const nxString groupPath = group->NameAndPath();

  // The second argument of 1 asks for an undo entry; the tests pass 0 where none is wanted.
  View()->UngroupGroupsOfNodes({members.begin(), members.end()}, 1);
  EXPECT_EQ(project->NodeByPath(groupPath), nullptr);
  for (TypesNode* m : members) EXPECT_EQ(m->GuiGroupNode(), nullptr);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Ungroup");

  UndoLast();
  nxBase* back = project->NodeByPath(groupPath);
  ASSERT_NE(back, nullptr);
  nxVector position;
  back->GetParam("gui_node_pos", position, nxWhoSystem);
  EXPECT_EQ(position.x, 20.0);
  // Compared with the node found by path after the undo, not with the pointer from before the
  // deletion.
  for (TypesNode* m : members) EXPECT_EQ(m->GuiGroupNode(), back);
}

TEST_F(GroupingUndo, UngroupingOneOfThreeKeepsTheGroup) {
  TypesNode* group = Named("Trees");
  TypesNode* a = Named("A");
  TypesNode* b = Named("B");
  TypesNode* c = Named("C");
  for (TypesNode* m : {a, b, c}) Join(m, group);
  // Only b leaves. A and C still hold the group in existence, so the group pointer stays usable in
  // the checks that follow.
  View()->UngroupGroupsOfNodes({b}, 1);
  EXPECT_EQ(b->GuiGroupNode(), nullptr);
  EXPECT_EQ(a->GuiGroupNode(), group);
  EXPECT_NE(project->NodeByPath(group->NameAndPath()), nullptr);
  UndoLast();
  for (TypesNode* m : {a, b, c}) EXPECT_EQ(m->GuiGroupNode(), group);
}

TEST_F(GroupingUndo, TwoGroupsInOneStepAndUnrecordedUngroup) {
  TypesNode* outer = Named("Outer");
  TypesNode* inner = Named("Inner");
  TypesNode* x = Named("X");
  TypesNode* y = Named("Y");
  // Builds a nest: X sits in Inner, while Inner and Y sit in Outer.
  Join(inner, outer);
  Join(x, inner);
  Join(y, outer);
  const nxString outerPath = outer->NameAndPath();
  const nxString innerPath = inner->NameAndPath();

  // Without recording the nodes still leave and the groups still go.
  {
    TypesNode* lone = Named("Lone");
    TypesNode* member = Named("Member");
    Join(member, lone);
    View()->UngroupGroupsOfNodes({member}, 0);
    EXPECT_EQ(member->GuiGroupNode(), nullptr);
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  }

  // Inner is both a member that leaves Outer and a group that loses X. Both groups end up empty
  // and are deleted, yet the call makes a single undo entry.
  View()->UngroupGroupsOfNodes({inner, x, y}, 1);
  EXPECT_EQ(project->NodeByPath(outerPath), nullptr);
  EXPECT_EQ(project->NodeByPath(innerPath), nullptr);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);

  UndoLast();
  nxBase* outerBack = project->NodeByPath(outerPath);
  nxBase* innerBack = project->NodeByPath(innerPath);
  ASSERT_NE(outerBack, nullptr);
  ASSERT_NE(innerBack, nullptr);
  EXPECT_EQ(x->GuiGroupNode(), innerBack);
  EXPECT_EQ(y->GuiGroupNode(), outerBack);
  // The nesting itself has to return: Inner must be a member of Outer again, beside getting X
  // back.
  EXPECT_EQ(innerBack->GuiGroupNode(), outerBack);
}

TEST_F(GroupingUndo, CaptureUndoneReturnsEachNodeToItsEarlierGroup) {
  TypesNode* group = Named("Frame");
  TypesNode* other = Named("Other");
  TypesNode* a = Named("A");
  TypesNode* b = Named("B");
  // Gives b an earlier group while a has none, so the one undo covers both ways back.
  Join(b, other);
  const std::vector<nxBase*> captured = {a, b};
  auto undo = std::make_shared<LV2GroupCaptureUndoObject>();
  // Has to precede the joins below, which replace "Other" in b's gui_group with "Frame".
  undo->RecordPreviousGroups(captured);
  for (nxBase* node : captured) Join(node, group);
  undo->UpdateDescription();
  undo->Set(group, captured);
  EXPECT_EQ(undo->GetDescription(), "Group Capture Nodes");
  manager->AddUndo(undo);
  UndoLast();
  EXPECT_EQ(a->GuiGroupNode(), nullptr);
  EXPECT_EQ(b->GuiGroupNode(), other);
}

// Two captures match when group and members are equal. {A} against {A, B} differs, and a release
// of the same group and members differs by type.
TEST_F(GroupingUndo, CaptureIdentityIsByGroupAndMembers) {
  TypesNode* group = Named("Frame");
  TypesNode* a = Named("A");
  TypesNode* b = Named("B");
  auto first = std::make_shared<LV2GroupCaptureUndoObject>();
  auto second = std::make_shared<LV2GroupCaptureUndoObject>();
  auto same = std::make_shared<LV2GroupCaptureUndoObject>();
  first->Set(group, {a});
  second->Set(group, {a, b});
  same->Set(group, {a});
  EXPECT_FALSE(first->IsThisYou(second));
  EXPECT_TRUE(first->IsThisYou(same));
  auto release = std::make_shared<LV2GroupReleaseUndoObject>();
  release->Set(group, {a});
  EXPECT_FALSE(first->IsThisYou(release));
  // A null group or no nodes record nothing.
  second->Set(nullptr, {a});
  // The object held Frame with A and B from the earlier call, so these checks show that a null
  // group clears old contents instead of leaving them.
  EXPECT_EQ(second->groupPath, nxString());
  EXPECT_TRUE(second->memberPaths.empty());
}

TEST_F(GroupingUndo, ReleaseOfANestedGroupUndoneReturnsTheMembers) {
  TypesNode* outer = Named("Outer");
  TypesNode* inner = Named("Inner");
  TypesNode* a = Named("A");
  TypesNode* b = Named("B");
  Join(inner, outer);
  auto undo = std::make_shared<LV2GroupReleaseUndoObject>();
  // The constructor sets the description here, whereas the capture object above needed its own
  // UpdateDescription call.
  EXPECT_EQ(undo->GetDescription(), "Group Release Nodes");
  // Records Inner as the group to rejoin. The two joins that follow imitate the release, in which
  // members of a nested group move out to the enclosing one.
  undo->Set(inner, {a, b});
  Join(a, outer);
  Join(b, outer);
  manager->AddUndo(undo);
  UndoLast();
  // Back in Inner, not left in Outer where the release had put them.
  EXPECT_EQ(a->GuiGroupNode(), inner);
  EXPECT_EQ(b->GuiGroupNode(), inner);
}

TEST_F(GroupingUndo, GroupUndoneDeletesTheNewGroupUnlessItTookMore) {
  // The first pass leaves the new group empty after the undo, so it is deleted; in the second,
  // Late is still inside and keeps it.
  for (bool tookMore : {false, true}) {
    SCOPED_TRACE(tookMore);
    TypesNode* a = Named("A");
    TypesNode* b = Named("B");
    TypesNode* late = Named("Late");
    TypesNode* group = Named("Group");
    const nxString groupPath = group->NameAndPath();
    Join(a, group);
    Join(b, group);
    auto undo = std::make_shared<LV2GroupUndoObject>();
    undo->Set(a);
    undo->Set(b);
    undo->UpdateDescription();
    EXPECT_EQ(undo->GetDescription(), "Group");
    manager->AddUndo(undo);
    // Joined after the members were recorded, so Late is unknown to the undo object and is not
    // ungrouped by it.
    if (tookMore) Join(late, group);
    UndoLast();
    // No earlier groups were recorded, so the members end in no group at all.
    EXPECT_EQ(a->GuiGroupNode(), nullptr);
    EXPECT_EQ(b->GuiGroupNode(), nullptr);
    // The group must be found exactly when Late joined it: gone for false, present for true.
    EXPECT_EQ(project->NodeByPath(groupPath) != nullptr, tookMore);
    // The undo of a grouping records no ungroup of its own.
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
    // The next pass creates nodes with the same names, so this pass clears its own away first.
    for (nxBase* node :
         {static_cast<nxBase*>(a), static_cast<nxBase*>(b), static_cast<nxBase*>(late)})
      project->RemoveNodeAndUpdate(node, true, true, true, false);
    // Finds something only in the pass where Late kept the group.
    if (nxBase* left = project->NodeByPath(groupPath))
      project->RemoveNodeAndUpdate(left, true, true, true, false);
  }
}

TEST_F(GroupingUndo, GroupUndoneReturnsMembersToTheirEarlierGroups) {
  TypesNode* outer = Named("Outer");
  TypesNode* a = Named("A");
  TypesNode* b = Named("B");
  TypesNode* loose = Named("Loose");
  TypesNode* group = Named("Group");
  const nxString groupPath = group->NameAndPath();
  Join(a, outer);
  Join(b, outer);
  auto undo = std::make_shared<LV2GroupUndoObject>();
  // Recorded while a and b are still in Outer; loose gets an empty name, meaning no earlier group.
  undo->RecordPreviousGroups({a, b, loose});
  for (TypesNode* m : {a, b, loose}) {
    Join(m, group);
    undo->Set(m);
  }
  // A copy carries the earlier groups along.
  auto copy = std::make_shared<LV2GroupUndoObject>();
  *copy = *undo;
  // The copy is the one undone, so the checks below would fail if the assignment dropped
  // previousGroups.
  manager->AddUndo(copy);
  UndoLast();
  EXPECT_EQ(project->NodeByPath(groupPath), nullptr);
  EXPECT_EQ(a->GuiGroupNode(), outer);
  EXPECT_EQ(b->GuiGroupNode(), outer);
  EXPECT_EQ(loose->GuiGroupNode(), nullptr);
}

// An empty object reports its minimum size; longer paths then lift the sum above it.
TEST_F(GroupingUndo, SizesHaveTheirMinima) {
  LV2UngroupUndoObject ungroup;
  EXPECT_EQ(ungroup.GetSize(), 112u);
  LV2GroupCaptureUndoObject capture;
  EXPECT_EQ(capture.GetSize(), 168u);
  // Above the minimum: the base, the group's path and each member's.
  capture.groupPath = nxString(std::string(50, 'g').c_str());
  capture.memberPaths = {nxString(std::string(30, 'a').c_str()),
                         nxString(std::string(20, 'b').c_str())};
  // 80 + 50 for the group path + 30 + 20 for the members = 180, past the minimum of 168.
  EXPECT_EQ(capture.GetSize(), 180u);
  LV2GroupReleaseUndoObject release;
  EXPECT_EQ(release.GetSize(), 168u);
  release.groupPath = capture.groupPath;
  release.memberPaths = {nxString(std::string(30, 'a').c_str()),
                         nxString(std::string(21, 'b').c_str())};
  // One more character in the second member than the capture had: 80 + 50 + 30 + 21 = 181.
  EXPECT_EQ(release.GetSize(), 181u);
  LV2GroupUndoObject group;
  EXPECT_EQ(group.GetSize(), 104u);
  group.memberPaths = {nxString(std::string(30, 'a').c_str()), nxString("/b")};
  // 80 + 30 + 2 = 112, just over the minimum of 104.
  EXPECT_EQ(group.GetSize(), 112u);
  LV2UngroupUndoObject::GroupRecord record;
  record.parentPath = nxString("/");
  record.groupPath = nxString(std::string(40, 'g').c_str());
  record.memberPaths = {nxString("/m")};
  ungroup.groups.push_back(record);
  EXPECT_EQ(ungroup.GetSize(), 124u);  // 80 + 1 + 40 + 0 + 1 + 2
}

// CaptureGroup opens a pending record, AddMember adds to it and StoreState moves it into groups.
// The flag says whether the group is deleted, and only a deleted group gets clip text.
TEST_F(GroupingUndo, RecordsOfKeptAndDeletedGroups) {
  TypesNode* folder = Named("Folder");
  TypesNode* group = Named("Trees", folder);
  TypesNode* a = Named("A", folder);
  LV2UngroupUndoObject undo;
  undo.CaptureGroup(group, false);
  undo.AddMember(a);
  // A copy carries the pending record along.
  LV2UngroupUndoObject copy(undo);
  ASSERT_TRUE(copy.pendingGroup);
  EXPECT_EQ(copy.pendingMembers.size(), 1u);
  undo.StoreState();
  undo.CaptureGroup(group, true);
  undo.StoreState();
  // With a null group no record is opened, so the following AddMember and StoreState add nothing
  // and the count stays at two.
  undo.CaptureGroup(nullptr, true);
  undo.AddMember(a);
  undo.StoreState();
  ASSERT_EQ(undo.groups.size(), 2u);
  EXPECT_FALSE(undo.groups[0].wasDeleted);
  EXPECT_EQ(undo.groups[0].clipText, nxString());
  EXPECT_EQ(undo.groups[0].parentPath, folder->NameAndPath());
  EXPECT_EQ(undo.groups[0].groupPath, group->NameAndPath());
  ASSERT_EQ(undo.groups[0].memberPaths.size(), 1u);
  EXPECT_EQ(undo.groups[0].memberPaths[0], a->NameAndPath());
  EXPECT_TRUE(undo.groups[1].wasDeleted);
  // The member added to the first record must not carry over into the second.
  EXPECT_TRUE(undo.groups[1].memberPaths.empty());
  const std::string clip = undo.groups[1].clipText.Str();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(clip.rfind("<lumivale_clip>\n", 0), 0u);
  EXPECT_NE(clip.find("Trees"), std::string::npos);
  EXPECT_EQ(clip.find("<lumivale_clip>\n\t"), 0u);
  auto same = std::make_shared<LV2UngroupUndoObject>(undo);
  EXPECT_TRUE(undo.IsThisYou(same));
  // With one record fewer than the original, the copy no longer counts as the same operation.
  same->groups.pop_back();
  EXPECT_FALSE(undo.IsThisYou(same));
}

}  // namespace
