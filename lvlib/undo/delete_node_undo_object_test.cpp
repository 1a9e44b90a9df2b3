// Tests of the node-structure undo entries: a deletion comes back with its group and the links
// outside nodes held, a creation goes away with its bundle list.
#include "lvlib/undo/delete_node_undo_object.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "lvlib/undo/node_creation_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

using lvundotest::UndoWorld;

// Deletions are checked by capturing live nodes, removing them from the project and calling
// Perform, then comparing the rebuilt tree and its links with the start. Creations run the other
// way: Perform has to remove the nodes named. Some tests drive the undo objects directly, others
// go through the manager's history. Capture has to come before removal, since paths, groups and
// links are read from the live nodes. A failing ASSERT leaves just the lambda, so the collected
// output is still printed at the end of the test.
constexpr char kLinkClass[] = "undo_link_test_node";

// "input" links any node; "gui_group" places it in a network group.
class LinkNode : public nxBase {
 public:
  // The name given here is the one the tests use in SetParam and FindParam.
  LinkNode() { Param(input, "input", nxString()); }
  // Clearing the flag on one node makes user deletion refuse it, while its siblings stay
  // deletable.
  bool CanUserDestroy() override { return deletable; }
  nxNodeLink input;
  bool deletable = true;
};

class NodeStructureUndo : public UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    int id = -1;
    // The lookup keeps a repeated set-up in the same process from adding the class twice.
    if (!nxClasses.FindClassIdFromClassName(id, kLinkClass))
      nxClasses.AddClass(
          "object", kLinkClass, [] { return static_cast<nxBase*>(new LinkNode()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  // A null parent stands for the project root. The cast holds because the factory registered for
  // kLinkClass makes a LinkNode.
  LinkNode* Make(const char* name, nxBase* parent = nullptr) {
    auto* node = static_cast<LinkNode*>((parent ? parent : project)->CreateChild(kLinkClass));
    node->SetName(name);
    return node;
  }
  static nxBase* Linked(const LinkNode& node) { return node.input.LinkedNode(false); }
};

TEST_F(NodeStructureUndo, DeletedNodesComeBackWithOutsideLinksOnly) {
  const nxtest::Output output = nxtest::Capture([&] {
    LinkNode* p = Make("P");
    LinkNode* q = Make("Q");
    LinkNode* r = Make("R");
    LinkNode* s = Make("S");
    // Q and S both link to P, but S alone stays out of the captured set, so the two links must be
    // handled differently.
    q->SetParam("input", "P", nullptr);
    s->SetParam("input", "P", nullptr);
    // The undo entry stores the parameter's index, not its name, so the expected index is looked
    // up.
    int linkIndex = -1;
    ASSERT_TRUE(s->FindParam(linkIndex, "input"));
    auto undo = std::make_shared<LV2DeleteNodeUndoObject>();
    undo->UpdateDescription();
    undo->CaptureNodes({p, q, r});
    // Q's link to P is not listed, because Q is captured along with P; the single entry is the one
    // S holds.
    ASSERT_EQ(undo->outsideLinks.size(), 1u);
    EXPECT_EQ(std::get<1>(undo->outsideLinks[0]), s->NameAndPath());
    EXPECT_EQ(std::get<2>(undo->outsideLinks[0]), linkIndex);
    EXPECT_EQ(undo->nodePaths.size(), 3u);
    EXPECT_EQ(undo->parentPath, project->NameAndPath());
    // The base, the parent, the three paths, the clip and S's link to P: both paths and 4.
    EXPECT_EQ(undo->GetSize(), 81 + project->NameAndPath().Length() + p->NameAndPath().Length() +
                                   q->NameAndPath().Length() + r->NameAndPath().Length() +
                                   undo->clipText.Length() + p->NameAndPath().Length() +
                                   s->NameAndPath().Length() + 4);
    // The pointers p, q and r are not used after this loop; the rebuilt nodes are found through
    // nodePaths.
    for (nxBase* node : std::vector<nxBase*>{p, q, r})
      ASSERT_EQ(project->RemoveNodeAndUpdate(node, true, true, false, true), 1);
    ASSERT_EQ(project->NumChildren(), 1);
    // S's link is empty once P is gone, so the link seen after Perform can only have been set
    // again by the undo.
    EXPECT_EQ(Linked(*s), nullptr);
    undo->Perform();
    ASSERT_EQ(project->NumChildren(), 4);
    auto* newP = static_cast<LinkNode*>(project->NodeByPath(undo->nodePaths[0]));
    auto* newQ = static_cast<LinkNode*>(project->NodeByPath(undo->nodePaths[1]));
    ASSERT_NE(newP, nullptr);
    ASSERT_NE(newQ, nullptr);
    ASSERT_NE(project->NodeByPath(undo->nodePaths[2]), nullptr);
    // Both links must reach the new P: Q's without an entry in outsideLinks, S's through its entry
    // there.
    EXPECT_EQ(Linked(*newQ), newP);
    EXPECT_EQ(Linked(*s), newP);
  });
  std::cout << output.out << output.err;
}

TEST_F(NodeStructureUndo, DeletedNodeGoesBackIntoItsGroup) {
  const nxtest::Output output = nxtest::Capture([&] {
    Make("Group");
    LinkNode* node = Make("Member");
    // The parameter takes the group's name, not its path, and nodeGroups is expected to hold that
    // same name.
    node->SetParam("gui_group", "Group", nullptr);
    auto undo = std::make_shared<LV2DeleteNodeUndoObject>();
    undo->CaptureNodes({node});
    ASSERT_EQ(undo->nodeGroups.size(), 1u);
    EXPECT_EQ(undo->nodeGroups.begin()->second, nxString("Group"));
    // The group entry counts its key (the member's path) and its value (the group's name).
    EXPECT_EQ(undo->GetSize(), 81 + project->NameAndPath().Length() +
                                   2 * node->NameAndPath().Length() + undo->clipText.Length() +
                                   nxString("Group").Length());
    // The clip text carries the group too; clear it to see the entry restore it.
    undo->clipText = nxStringReplace(undo->clipText, nxString("gui_group = \"Group\""),
                                     nxString("gui_group = \"\""));
    // The group node was not captured and stays in the project, so the recorded name still finds
    // it during Perform.
    project->RemoveNodeAndUpdate(node, true, true, false, true);
    undo->Perform();
    nxBase* back = project->NodeByPath(undo->nodePaths[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GuiGroupNode(), nullptr);
    EXPECT_EQ(back->GuiGroupNode()->Name(), nxString("Group"));
  });
  std::cout << output.out << output.err;
}

TEST_F(NodeStructureUndo, DescriptionsIdentityAndSizes) {
  const nxtest::Output output = nxtest::Capture([&] {
    LinkNode* node = Make("N");
    auto del = std::make_shared<LV2DeleteNodeUndoObject>();
    auto cut = std::make_shared<LV2DeleteNodeUndoObject>();
    cut->isCut = true;
    del->UpdateDescription();
    cut->UpdateDescription();
    EXPECT_EQ(del->GetDescription(), "Delete Nodes");
    EXPECT_EQ(cut->GetDescription(), "Cut Nodes");
    // With nothing recorded the sum would be 81, so the floor of 176 applies. The exact sum
    // checked further down holds because the clip text lifts it past that floor.
    EXPECT_EQ(del->GetSize(), 176u);  // the minimum
    del->CaptureNodes({node});
    cut->CaptureNodes({node});
    EXPECT_FALSE(del->IsThisYou(cut));
    // The description of cut still reads "Cut Nodes" here, so the match on the next line shows
    // that the flag is compared and the text is not.
    cut->isCut = false;
    EXPECT_TRUE(del->IsThisYou(cut));
    EXPECT_FALSE(del->IsThisYou(nullptr));
    EXPECT_FALSE(del->IsThisYou(std::make_shared<LV2NodeCreationUndoObject>()));
    EXPECT_EQ(del->GetSize(),
              81 + del->parentPath.Length() + del->nodePaths[0].Length() + del->clipText.Length());
    LV2DeleteNodeUndoObject empty;
    empty.Perform();  // no clip text: nothing
    LV2NodeCreationUndoObject creation;
    // A creation entry has no such floor: without nodes it reports its base of 80.
    EXPECT_EQ(creation.GetSize(), 80u);
  });
  std::cout << output.out << output.err;
}

TEST_F(NodeStructureUndo, UndeletableNodeRecordsNoEntryAndDeletedOneDoes) {
  const nxtest::Output output = nxtest::Capture([&] {
    LinkNode* keep = Make("Keep");
    keep->deletable = false;
    // A refused deletion must leave both the tree and the history as they were, and so must a null
    // node.
    project->UserDeleteSingleNode(keep, true, true, false, true);
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
    EXPECT_EQ(project->NumChildren(), 1);
    project->UserDeleteSingleNode(nullptr, true, true, false, true);
    EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
    LinkNode* gone = Make("Gone");
    project->UserDeleteSingleNode(gone, true, true, false, true);
    EXPECT_EQ(project->NumChildren(), 1);
    // The test builds no undo object here; the entry comes from UserDeleteSingleNode itself, and
    // Undo must bring the count from 1 back to 2.
    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    manager->Undo();
    EXPECT_EQ(project->NumChildren(), 2);
    EXPECT_NE(project->NodeByPath(nxString("/Gone")), nullptr);
  });
  std::cout << output.out << output.err;
}

TEST_F(NodeStructureUndo, CreationEntryNamesAndRemovesTheNodes) {
  const nxtest::Output output = nxtest::Capture([&] {
    LinkNode* one = Make("One");
    LinkNode* two = Make("Two");
    LV2NodeCreationUndoObject single;
    single.SetNodes({one});
    // One node is named in the text; several nodes, or none, give the general wording.
    EXPECT_EQ(single.GetDescription(), "Create One");
    LV2NodeCreationUndoObject both;
    both.SetNodes({one, two});
    EXPECT_EQ(both.GetDescription(), "Node creation");
    EXPECT_EQ(both.nodePaths.size(), 2u);
    // The paths are "/One" and "/Two", so the size is 80 + 4 + 4 = 88.
    EXPECT_EQ(both.GetSize(), 80 + one->NameAndPath().Length() + two->NameAndPath().Length());
    // SetNodes replaces the earlier list instead of adding to it, so an empty list clears the two
    // paths.
    both.SetNodes({});
    EXPECT_TRUE(both.nodePaths.empty());
    EXPECT_EQ(both.GetDescription(), "Node creation");

    LV2UndoManager::OnUndoNodeCreation({one, two});
    ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
    manager->Undo();
    EXPECT_EQ(project->NumChildren(), 0);
  });
  std::cout << output.out << output.err;
}

TEST_F(NodeStructureUndo, CreationRecordsBundleListsDepthFirstAndRemovesThemToo) {
  const nxtest::Output output = nxtest::Capture([&] {
    LinkNode* first = Make("First");
    LinkNode* partner = Make("Partner");
    LinkNode* inner = Make("Inner");
    LinkNode* second = Make("Second");
    LinkNode* keep = Make("Keep");
    // The two calls build a chain: First bundles Partner, and Partner bundles Inner.
    first->InsertBundledNode(partner);
    partner->InsertBundledNode(inner);
    LV2NodeCreationUndoObject creation;
    creation.SetNodes({first, second});
    // Just First and Second were passed in. Each node's bundle is followed to its end before the
    // next node is taken, which puts Inner ahead of Second.
    EXPECT_EQ(creation.nodePaths, (std::vector<nxString>{nxString("/First"), nxString("/Partner"),
                                                         nxString("/Inner"), nxString("/Second")}));
    creation.Perform();
    ASSERT_EQ(project->NumChildren(), 1);
    // Keep was neither passed in nor bundled, so it must survive.
    EXPECT_EQ(project->Child(0), keep);
  });
  std::cout << output.out << output.err;
}

}  // namespace
