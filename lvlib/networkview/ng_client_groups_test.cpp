/*
 * Checks ngClient's group operations against a TestClient, whose groups map plays the document's
 * membership. Tests write that map directly, run an engine call, and read the outcome back through
 * GetGroupItem, the client's log of drop target calls or the undo manager's entry count. Boxes are
 * centred on the given position: a frame at 0, 0 of size 400 by 400 spans -200 to 200 both ways.
 * Items added later come earlier in list order, which decides ties.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_test_client.h"

namespace {

using ngtest::TestClient;

// The undo manager is the one EngineWorld provides; counting its entries lets a test show that an
// operation recorded one entry or none.
class NgGroups : public ngtest::EngineWorld {
 protected:
  // The newest undo entry's description, empty when there is none.
  std::string NewestUndo() const {
    const uint32_t count = manager->GetNumUndoObjects();
    // The newest entry is the last one; without the zero check, count - 1 would wrap around to a
    // huge unsigned index.
    return count == 0 ? std::string() : manager->CopyUndoObjectDescription(count - 1);
  }
  size_t UndoCount() const { return manager->GetNumUndoObjects(); }
};

// These queries read membership alone, so the overlapping boxes have no influence.
TEST_F(NgGroups, MembershipQueriesFollowTheFrameChain) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 600, 600);
  ngNode* inner = client.AddFrame("Inner", 0, 0, 300, 300);
  ngNode* item = client.Add("X", 0, 0);
  client.groups[inner] = outer;
  client.groups[item] = inner;
  EXPECT_TRUE(client.IsInsideGroup(item, inner));
  EXPECT_TRUE(client.IsInsideGroup(item, outer));
  EXPECT_FALSE(client.IsInsideGroup(item, nullptr));
  EXPECT_TRUE(client.IsDirectlyInGroup(item, inner));
  EXPECT_FALSE(client.IsDirectlyInGroup(item, outer));
  EXPECT_EQ(client.CountItemsInGroup(inner), 1);
  // Outer is at the top level, yet a null frame still counts nothing.
  EXPECT_EQ(client.CountItemsInGroup(nullptr), 0);
  EXPECT_FALSE(client.HasSelectedAncestor(item));
  outer->SetSelected(true);
  EXPECT_TRUE(client.HasSelectedAncestor(item));
  // Outer is selected but has no frame above it, and its own selection does not count.
  EXPECT_FALSE(client.HasSelectedAncestor(outer));
  // A membership loop in a broken document ends.
  client.groups[outer] = inner;
  // Outer and Inner now hold each other, so the climb from the item alternates between them until
  // the depth limit ends it. The stranger is on neither step, so the limit is what the call
  // depends on.
  EXPECT_FALSE(client.IsInsideGroup(item, client.Add("Stranger", 0, 0)));
}

// One tree object is filled several times, which also shows that BuildGroupTree discards earlier
// contents.
TEST_F(NgGroups, GroupTreesAndTheCommonGroup) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 600, 600);
  ngNode* inner = client.AddFrame("Inner", 0, 0, 300, 300);
  ngNode* a = client.Add("A", 0, 0);
  ngNode* b = client.Add("B", 0, 0);
  ngNode* loose = client.Add("Loose", 0, 0);
  client.groups[inner] = outer;
  client.groups[a] = inner;
  client.groups[b] = outer;
  ngGroupNodeTree tree;
  client.BuildGroupTree({inner, a, b}, tree);
  // Outer is not in the set: inner and b are top-level, a hangs under inner.
  EXPECT_EQ(tree.group, nullptr);
  EXPECT_EQ(tree.items, std::set<ngNode*>({b}));
  ASSERT_EQ(tree.children.size(), 1u);
  EXPECT_EQ(tree.children[0].group, inner);
  EXPECT_EQ(tree.children[0].items, std::set<ngNode*>({a}));
  // Starts as an unrelated item, so the check proves that CommonGroup wrote the result. Inner and
  // B are top level in this tree, but the document has both in Outer, and that is the common
  // frame.
  ngNode* common = loose;
  EXPECT_TRUE(client.CommonGroup(tree, common));
  EXPECT_EQ(common, outer);
  ngGroupNodeTree found;
  EXPECT_TRUE(tree.FindSubtree(inner, &found));
  EXPECT_EQ(found.items, std::set<ngNode*>({a}));
  EXPECT_FALSE(tree.FindSubtree(outer, nullptr));

  // Inner is not given, so A is top level next to Loose. Their document groups, Inner and null,
  // differ.
  client.BuildGroupTree({a, loose}, tree);
  EXPECT_FALSE(client.CommonGroup(tree, common));
  EXPECT_EQ(common, nullptr);
  // No members means no disagreement: the answer is true with a null frame.
  client.BuildGroupTree({}, tree);
  common = loose;
  EXPECT_TRUE(client.CommonGroup(tree, common));
  EXPECT_EQ(common, nullptr);

  // With every item given, only Outer and Loose have no frame above them.
  client.BuildGroupTreeOfAll(tree);
  EXPECT_EQ(tree.items, std::set<ngNode*>({loose}));
  ASSERT_EQ(tree.children.size(), 1u);
  EXPECT_EQ(tree.children[0].group, outer);

  // Moving a tree moves its top-level members only.
  client.BuildGroupTree({inner, a, b}, tree);
  client.MoveToGroup(tree, nullptr);
  EXPECT_EQ(client.GetGroupItem(inner), nullptr);
  EXPECT_EQ(client.GetGroupItem(b), nullptr);
  EXPECT_EQ(client.GetGroupItem(a), inner);
}

// Only Inner has a group, so Big and Outer are unrelated frames although their boxes overlap.
TEST_F(NgGroups, ChooseGroupPrefersNodesThenInnermostThenSmallest) {
  TestClient client;
  ngNode* big = client.AddFrame("Big", 0, 0, 800, 800);
  ngNode* outer = client.AddFrame("Outer", 0, 0, 600, 600);
  ngNode* inner = client.AddFrame("Inner", 0, 0, 500, 500);
  ngNode* back = client.Add("Back", 0, 0);
  ngNode* front = client.Add("Front", 0, 0);
  client.groups[inner] = outer;
  EXPECT_EQ(client.ChooseGroup({}), nullptr);
  EXPECT_EQ(client.ChooseGroup({outer}), outer);
  // Both plain nodes beat both frames, and Front, added after Back, has the lower index.
  EXPECT_EQ(client.ChooseGroup({outer, back, front, inner}), front);
  // Outer drops out because it holds Inner; the areas are not compared.
  EXPECT_EQ(client.ChooseGroup({outer, inner}), inner);
  // Neither holds the other, so area decides: 360000 for Outer against 640000 for Big.
  EXPECT_EQ(client.ChooseGroup({big, outer}), outer);
  // Equal areas: the one nearer the front.
  ngNode* twin = client.AddFrame("Twin", 0, 0, 800, 800);
  EXPECT_EQ(client.ChooseGroup({big, twin}), twin);
}

// The frame spans -200 to 200, so the three points used lie on a node inside it, on the frame
// alone and off everything.
TEST_F(NgGroups, TheDropTargetIsMarkedOnlyWhileMovingAndANodeUnderThePointerWins) {
  TestClient client;
  ngNode* frame = client.AddFrame("F", 0, 0, 400, 400);
  ngNode* sitting = client.Add("Sitting", 100, 100);
  ngNode* dragged = client.Add("Dragged", 500, 500);
  dragged->SetSelected(true);
  // Over the unselected node: it wins, no frame is the drop target.
  client.SetMoving(true);
  client.UpdateDropTarget(nx2Vector(100, 100));
  EXPECT_EQ(client.GetDropGroup(), nullptr);
  EXPECT_FALSE(frame->IsDropTarget());
  // Over the frame alone: recorded, marked, the timer running.
  client.UpdateDropTarget(nx2Vector(-100, -100));
  EXPECT_EQ(client.GetDropGroup(), frame);
  EXPECT_TRUE(frame->IsDropTarget());
  EXPECT_TRUE(client.GetDropTargetTimer().IsRunning());
  // Off everything: ended and unmarked.
  client.UpdateDropTarget(nx2Vector(1000, 1000));
  EXPECT_EQ(client.GetDropGroup(), nullptr);
  EXPECT_FALSE(frame->IsDropTarget());
  EXPECT_FALSE(client.GetDropTargetTimer().IsRunning());
  // The first call, over the node, logged nothing; the pair comes from entering and leaving the
  // frame.
  EXPECT_EQ(client.log, std::vector<std::string>({"begin F", "end F"}));
  // Not moving: recorded, but not marked.
  client.SetMoving(false);
  client.UpdateDropTarget(nx2Vector(-100, -100));
  EXPECT_EQ(client.GetDropGroup(), frame);
  EXPECT_FALSE(frame->IsDropTarget());
  (void)sitting;
}

// Items get document objects from MakeNode here because capture hands those objects to the undo
// entry. Member lies strictly inside Outer too, but stays with Inner, whose box is itself strictly
// inside.
TEST_F(NgGroups, CaptureTakesBoxesStrictlyInsideAndNestedFramesKeepTheirMembers) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 1000, 1000, MakeNode("Outer"));
  ngNode* inner = client.AddFrame("Inner", 0, 0, 400, 400, MakeNode("Inner"));
  ngNode* member = client.Add("Member", 0, 0, 160, 20, MakeNode("Member"));
  ngNode* inside = client.Add("Inside", 300, 300, 160, 20, MakeNode("Inside"));
  // Right edge exactly on the frame's right edge.
  ngNode* touching = client.Add("Touching", 420, -300, 160, 20, MakeNode("Touching"));
  ngNode* outside = client.Add("Outside", 2000, 0, 160, 20, MakeNode("Outside"));
  client.groups[member] = inner;
  client.CaptureIntoGroup(outer);
  EXPECT_EQ(client.GetGroupItem(inner), outer);
  EXPECT_EQ(client.GetGroupItem(inside), outer);
  EXPECT_EQ(client.GetGroupItem(member), inner);
  EXPECT_EQ(client.GetGroupItem(touching), nullptr);
  EXPECT_EQ(client.GetGroupItem(outside), nullptr);
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(NewestUndo(), "Group Capture Nodes");
  // Capturing again changes nothing and records nothing.
  client.CaptureIntoGroup(outer);
  EXPECT_EQ(UndoCount(), 1u);
}

// At 800 wide the frame spans -400 to 400 and Outer, at -300 to 300, lies strictly inside it. By
// position alone Outer would be taken, and the two frames would hold each other.
TEST_F(NgGroups, AFrameGrownAroundItsOwnFrameNeverTakesThatFrameIn) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 600, 600, MakeNode("Outer"));
  ngNode* frame = client.AddFrame("F", 0, 0, 200, 200, MakeNode("F"));
  ngNode* loose = client.Add("Loose", 0, 350, 160, 20, MakeNode("Loose"));
  client.groups[frame] = outer;
  // Resized so that the frame holding it lies inside it.
  frame->SetSize(nxVector(800, 800, 1));
  client.CaptureIntoGroup(frame);
  EXPECT_EQ(client.GetGroupItem(outer), nullptr);
  EXPECT_EQ(client.GetGroupItem(frame), outer);
  EXPECT_EQ(client.GetGroupItem(loose), frame);
  // The entry is for Loose, the one item taken.
  EXPECT_EQ(UndoCount(), 1u);
  // Both frames stay reachable from the top level.
  ngGroupNodeTree tree;
  // The tree is built downward from the top level, so frames that held each other would be missing
  // from it.
  client.BuildGroupTreeOfAll(tree);
  ASSERT_EQ(tree.children.size(), 1u);
  EXPECT_EQ(tree.children[0].group, outer);
  ASSERT_EQ(tree.children[0].children.size(), 1u);
  EXPECT_EQ(tree.children[0].children[0].group, frame);
}

TEST_F(NgGroups, AFrameMovedOntoAFrameItHoldsStaysOutsideIt) {
  // Outer holds Inner, which juts out above it; Inner was unselected, so the drag of Outer
  // carries it and finds it under the pointer as the drop group.
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 600, 600);
  ngNode* inner = client.AddFrame("Inner", 0, 300, 200, 100);
  ngNode* loose = client.Add("Loose", 900, 0);
  client.groups[inner] = outer;
  ngGroupNodeTree tree;
  client.BuildGroupTree({outer, loose}, tree);
  // Outer is refused because Inner is inside it, while Loose in the same tree still moves: a
  // refusal skips one member, not the whole move.
  client.MoveToGroup(tree, inner);
  EXPECT_EQ(client.GetGroupItem(outer), nullptr);
  EXPECT_EQ(client.GetGroupItem(inner), outer);
  EXPECT_EQ(client.GetGroupItem(loose), inner);
  // The same through a tree whose own group is the holding frame.
  client.groups[loose] = nullptr;
  client.BuildGroupTree({outer, inner}, tree);
  ngGroupNodeTree held;
  ASSERT_TRUE(tree.FindSubtree(outer, &held));
  // This tree has a group of its own, so MoveToGroup takes its other branch, where the same
  // refusal must hold.
  client.MoveToGroup(held, inner);
  EXPECT_EQ(client.GetGroupItem(outer), nullptr);
}

// Inner sits in Outer, so its members go up one level rather than to the top.
TEST_F(NgGroups, ReleaseMovesMembersToTheFramesOwnGroupAndAnEmptyFrameRecordsNothing) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 1000, 1000, MakeNode("Outer"));
  ngNode* inner = client.AddFrame("Inner", 0, 0, 400, 400, MakeNode("Inner"));
  ngNode* a = client.Add("A", 0, 0, 160, 20, MakeNode("A"));
  ngNode* b = client.Add("B", 0, 50, 160, 20, MakeNode("B"));
  client.groups[inner] = outer;
  client.groups[a] = inner;
  client.groups[b] = inner;
  client.ReleaseFromGroup(inner);
  EXPECT_EQ(client.GetGroupItem(a), outer);
  EXPECT_EQ(client.GetGroupItem(b), outer);
  EXPECT_EQ(client.GetGroupItem(inner), outer);
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(NewestUndo(), "Group Release Nodes");
  // Inner has no members left, so the count stays at one.
  client.ReleaseFromGroup(inner);
  EXPECT_EQ(UndoCount(), 1u);
  // Outer now directly holds Inner, A and B. All three go to the top level under a single entry,
  // the second in total.
  client.ReleaseFromGroup(outer);
  EXPECT_EQ(client.GetGroupItem(a), nullptr);
  EXPECT_EQ(UndoCount(), 2u);
}

// AssignToGroup does not ask for document objects, so the items are added without MakeNode.
TEST_F(NgGroups, AssignToGroupRecordsNothingAndLeavesNestedMembers) {
  TestClient client;
  ngNode* frame = client.AddFrame("F", 0, 0, 1000, 1000);
  ngNode* nested = client.AddFrame("N", 0, 0, 200, 200);
  ngNode* member = client.Add("M", 0, 0);
  ngNode* already = client.Add("Already", 0, 0);
  ngNode* loose = client.Add("Loose", 0, 0);
  client.groups[member] = nested;
  client.groups[already] = frame;
  std::set<ngNode*> moved;
  client.AssignToGroup(frame, frame->GetBox(), {nested, member, already, loose}, moved);
  // Already is in the frame and is not reported as moved. Member stays because its own frame,
  // spanning -100 to 100, is strictly inside the box.
  EXPECT_EQ(moved, std::set<ngNode*>({nested, loose}));
  EXPECT_EQ(client.GetGroupItem(member), nested);
  EXPECT_EQ(client.GetGroupItem(loose), frame);
  EXPECT_EQ(UndoCount(), 0u);
}

// Own is nested in Outer, while Unrelated, spanning 200 to 400 both ways, belongs to no frame and
// meets Own at the corner where Crossing sits.
TEST_F(NgGroups, OverlapWarnings) {
  TestClient client;
  ngNode* outer = client.AddFrame("Outer", 0, 0, 1000, 1000);
  ngNode* own = client.AddFrame("Own", 0, 0, 400, 400);
  ngNode* unrelated = client.AddFrame("Unrelated", 300, 300, 200, 200);
  ngNode* crossing = client.Add("Crossing", 200, 200);  // in Own, also over Unrelated
  ngNode* settled = client.Add("Settled", -100, -100);  // over Own and Outer only
  ngNode* loose = client.Add("Loose", -300, 450);       // no group, over Outer
  ngNode* clear = client.Add("Clear", 3000, 0);
  client.groups[own] = outer;
  client.groups[crossing] = own;
  client.groups[settled] = own;
  const std::set<ngNode*> frames = {outer, own, unrelated};
  EXPECT_TRUE(client.CheckOverlapWarning(crossing, frames));
  // Outer holds Own, so lying on it as well is no reason to warn.
  EXPECT_FALSE(client.CheckOverlapWarning(settled, frames));
  EXPECT_TRUE(client.CheckOverlapWarning(loose, frames));
  EXPECT_FALSE(client.CheckOverlapWarning(clear, frames));
  // Unrelated overlaps Outer without being its member, but frames are exempt.
  EXPECT_FALSE(client.CheckOverlapWarning(unrelated, frames));
  EXPECT_FALSE(client.CheckOverlapWarning(crossing, {}));
  EXPECT_FALSE(client.CheckOverlapWarning(nullptr, frames));
  // A member moved off its own frame warns about any frame it lies on.
  settled->SetPosition(nxVector(-450, -450, 0));
  // Only Outer is under the item now. Although Outer holds its frame, the item is off that frame,
  // so any overlap warns.
  EXPECT_TRUE(client.CheckOverlapWarning(settled, frames));
  // The full pass must agree with the single checks and leave the flag off for the rest.
  client.UpdateOverlapWarnings();
  EXPECT_TRUE(crossing->HasOverlapWarning());
  EXPECT_TRUE(settled->HasOverlapWarning());
  EXPECT_FALSE(clear->HasOverlapWarning());
  EXPECT_FALSE(unrelated->HasOverlapWarning());
}

}  // namespace

namespace {

// Two kinds of pointer must go with a removed item: the engine's record of the drop group, and the
// link sources kept by external inputs and by other items' inputs.
TEST_F(NgGroups, ARemovedFrameIsNoLongerTheDropGroup) {
  TestClient client;
  ngNode* frame = client.AddFrame("F", 0, 0, 400, 400);
  ngNode* feeder = client.Add("Feeder", 1000, 0);
  client.SetMoving(true);
  client.UpdateDropTarget(nx2Vector(0, 0));
  ASSERT_EQ(client.GetDropGroup(), frame);
  client.GetExternalInput(0)->SetSource(ngLinkSource(feeder, 0));
  ngNode* fed = client.Add("Fed", 1000, -100);
  fed->SetInputCount(1);
  fed->SetInputSource(0, ngLinkSource(feeder, 0));
  client.RemoveItem(frame);
  client.RemoveItem(feeder);
  EXPECT_EQ(client.GetDropGroup(), nullptr);
  EXPECT_FALSE(client.GetDropTargetTimer().IsRunning());
  EXPECT_TRUE(client.GetExternalInput(0)->source.IsEmpty());
  EXPECT_TRUE(fed->GetInputSource(0).IsEmpty());
  // Off everything afterwards: nothing left to end.
  client.UpdateDropTarget(nx2Vector(5000, 5000));
  // No end call is logged for the removed frame, neither during the removal nor by the later move.
  EXPECT_EQ(client.log, std::vector<std::string>({"begin F"}));
}

}  // namespace
