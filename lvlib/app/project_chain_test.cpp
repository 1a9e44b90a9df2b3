// Tests of chain editing and node removal in the project: consumers move with the chain, the
// move-up messages come in order and removal takes children first under the suppression count.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

constexpr char kShaderClass[] = "chain_test_shader";
constexpr char kHeightfieldClass[] = "chain_test_heightfield";

// A minimal chain member: the tag passed in makes it a shader or a heightfield, and the link
// parameter lets other nodes be its input.
class ChainNode : public nxBase {
 public:
  explicit ChainNode(const char* tag) {
    DeclareTrue(tag);
    Param(input, "input_node", nxString());
  }
  // The name is logged before the answer is given, so a refused removal is recorded too.
  bool OnUserDestroy() override {
    destroyedOrder().push_back(Name());
    return allowDestroy;
  }
  // One list for all nodes, kept across tests in the process, so a test that reads it must clear
  // it first.
  static std::vector<nxString>& destroyedOrder() {
    static std::vector<nxString> order;
    return order;
  }
  nxNodeLink input;
  bool allowDestroy = true;
};

// Listens to the hub, through which the project sends its messages, and keeps their identifiers in
// order of arrival.
class Recorder : public Orvane::OVMessenger {
 public:
  Recorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() >= 25000) return;  // the nodes' own change notices
    ids.push_back(message.GetMessageID());
    // Only the pointer is kept. It may be compared later but not followed, since what it points to
    // may be gone.
    data.push_back(message.GetData());
    // The records live on the sender's stack: copied while they exist.
    if (message.GetMessageID() == kNodeMovedInChainMessage)
      moved = *static_cast<apNodeMovedInChainRecord*>(message.GetData());
    if (message.GetMessageID() == kNetworkNodeAddedMessage)
      added = *static_cast<apNetworkNodeAddedRecord*>(message.GetData());
  }
  std::vector<uint32_t> ids;
  std::vector<void*> data;
  apNodeMovedInChainRecord moved;
  apNetworkNodeAddedRecord added;
};

class ProjectChain : public ::testing::Test {
 protected:
  // Registers both classes once for the suite. The lookup beforehand keeps a repeated run in the
  // same process from adding them again.
  static void SetUpTestSuite() {
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kShaderClass)))
      nxClasses.AddClass(
          nxString(), nxString(kShaderClass),
          [] { return static_cast<nxBase*>(new ChainNode("is_shader")); },
          [](nxBase* n) { delete n; }, nxString());
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kHeightfieldClass)))
      nxClasses.AddClass(
          nxString(), nxString(kHeightfieldClass),
          [] { return static_cast<nxBase*>(new ChainNode("is_heightfield")); },
          [](nxBase* n) { delete n; }, nxString());
  }
  // Without a parent the node goes directly under the project. The cast holds only for the two
  // classes registered above, both of which create a ChainNode.
  ChainNode* Make(const char* name, const char* cls = kShaderClass, nxBase* parent = nullptr) {
    nxBase* node = nxCreateObjectLean(nxString(cls), parent ? parent : &project, 1);
    node->SetName(name);
    return static_cast<ChainNode*>(node);
  }
  // Gives the raw text of the link, whereas Linked gives the node it leads to. Tests check both,
  // because different texts can reach the same node.
  static nxString Input(const nxBase& node) {
    nxString text;
    node.GetParam("input_node", text, nullptr);
    return text;
  }
  static nxBase* Linked(const ChainNode& node) { return node.input.LinkedNode(false); }

  apProject project;
};

TEST_F(ProjectChain, InsertHandsPreviousConsumersToTheNode) {
  // The body runs inside a capture and what it printed is shown afterwards. A failed ASSERT
  // therefore leaves only the lambda, not the test.
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* a = Make("A");
    ChainNode* b = Make("B");
    ChainNode* user = Make("User");
    ChainNode* group = Make("Group");
    // User reads A, so inserting B after A must turn the chain into A, B, User.
    user->SetParam("input_node", "A", nullptr);
    a->SetParam("gui_group", "Group", nullptr);
    project.InsertNodeIntoChain(b, a);
    EXPECT_EQ(Linked(*user), b);
    EXPECT_EQ(Input(*user), nxString("B"));  // siblings link by name
    EXPECT_EQ(Linked(*b), a);
    EXPECT_EQ(Input(*b), a->NameAndPath());  // the chain input is always a full path
    EXPECT_EQ(b->GuiGroupNode(), group);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, InsertAcrossKindsOnlyCopiesTheGroup) {
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* terrain = Make("Terrain", kHeightfieldClass);
    ChainNode* shader = Make("Shader");
    ChainNode* user = Make("User", kHeightfieldClass);
    user->SetParam("input_node", "Terrain", nullptr);
    // The shader starts with a group of its own, so the check below shows that the insertion
    // clears it and does not merely leave it empty.
    shader->SetParam("gui_group", "User", nullptr);
    project.InsertNodeIntoChain(shader, terrain);
    // User still reads the terrain: a shader must not take over the consumers of a heightfield.
    EXPECT_EQ(Linked(*user), terrain);
    EXPECT_EQ(Input(*shader), nxString());
    EXPECT_EQ(shader->GuiGroupNode(), nullptr);  // terrain has no group: emptied
    // Either argument may be null; the calls must simply return.
    project.InsertNodeIntoChain(nullptr, terrain);
    project.InsertNodeIntoChain(shader, nullptr);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, MoveUpSwapsWithTheInputAndSendsItsMessagesInOrder) {
  Recorder recorder;
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* q = Make("Q");
    ChainNode* i = Make("I");
    ChainNode* node = Make("N");
    ChainNode* user = Make("User");
    // Builds Q, I, N, User, each reading the one before it. Moving N up must give Q, N, I, User.
    i->SetParam("input_node", q->NameAndPath(), nullptr);
    node->SetParam("input_node", i->NameAndPath(), nullptr);
    user->SetParam("input_node", "N", nullptr);
    // Building the chain may have sent messages as well; they are dropped so that only the move is
    // recorded.
    recorder.ids.clear();
    recorder.data.clear();
    EXPECT_EQ(project.MoveNodeUpInChain(node), 1);
    EXPECT_EQ(Linked(*node), q);
    EXPECT_EQ(Linked(*i), node);
    EXPECT_EQ(Linked(*user), i);
    const std::vector<uint32_t> expected = {kNetworkBeginUpdateMessage, kNodeMovedInChainMessage,
                                            kNetworkEndUpdateMessage,   kNetworkLinksDirtyMessage,
                                            kNetworkLinksUpdateMessage, kNetworkRedrawNowMessage};
    // Compares the whole sequence, so an extra message fails the test just as a wrong order does.
    ASSERT_EQ(recorder.ids, expected);
    // The move does not set this field, so it must still hold its default.
    EXPECT_EQ(recorder.moved.flag, 0);
    EXPECT_EQ(recorder.moved.newInput, q);
    EXPECT_EQ(recorder.moved.formerInput, i);
    EXPECT_EQ(recorder.moved.node, node);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, MoveUpKeepsTheEmptyInputTextAndRefusesOtherKinds) {
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* i = Make("I");
    ChainNode* node = Make("N");
    node->SetParam("input_node", i->NameAndPath(), nullptr);
    EXPECT_EQ(project.MoveNodeUpInChain(node), 1);
    EXPECT_EQ(Input(*node), nxString());
    EXPECT_EQ(Linked(*i), node);

    ChainNode* hf = Make("H", kHeightfieldClass);
    ChainNode* shader = Make("S");
    shader->SetParam("input_node", hf->NameAndPath(), nullptr);
    // A shader that reads a heightfield cannot pass it. The link must be as before, since the
    // refusal comes before any change.
    EXPECT_EQ(project.MoveNodeUpInChain(shader), 0);
    EXPECT_EQ(Linked(*shader), hf);
    EXPECT_EQ(project.MoveNodeUpInChain(nullptr), 0);
    EXPECT_EQ(project.MoveNodeUpInChain(Make("Alone")), 0);  // reads from nothing
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, RemovalTakesChildrenFirstAndLowersTheCount) {
  Recorder recorder;
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* parent = Make("Parent");
    Make("C1", kShaderClass, parent);
    Make("C2", kShaderClass, parent);
    Make("C3", kShaderClass, parent);
    Make("Other");
    // Removes names left by earlier tests from the shared list.
    ChainNode::destroyedOrder().clear();
    recorder.ids.clear();
    EXPECT_EQ(project.RemoveNodeAndUpdate(parent, true, true, false, true), 1);
    // Each turn takes the first child; the last one moves into the gap it leaves.
    const std::vector<nxString> order = {nxString("Parent"), nxString("C1"), nxString("C3"),
                                         nxString("C2")};
    EXPECT_EQ(ChainNode::destroyedOrder(), order);
    ASSERT_EQ(project.NumChildren(), 1);
    EXPECT_EQ(project.Child(0)->Name(), nxString("Other"));
    // The guards of all nested calls must have been released by the time the removal returns.
    EXPECT_EQ(apRenderPreparationCount.load(), 0);
    // Announcing without a main window sends nothing but the network view's removals.
    for (uint32_t id : recorder.ids) EXPECT_NE(id, kNodeRemovedFromProjectMessage);
    // Four notices, one for the parent and one for each of the three children, since the flag for
    // the network view is handed down.
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(),
                         static_cast<uint32_t>(kNetworkNodeRemovedMessage)),
              4);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, RefusedRemovalKeepsTheNodeAndTheCountAtZero) {
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* node = Make("Stubborn");
    node->allowDestroy = false;
    // The node answers no, so the call reports 0 and the node stays in the project. The count must
    // drop on this early return as well.
    EXPECT_EQ(project.RemoveNodeAndUpdate(node, true, true, false, true), 0);
    EXPECT_EQ(project.NumChildren(), 1);
    EXPECT_EQ(apRenderPreparationCount.load(), 0);
    EXPECT_EQ(project.RemoveNodeAndUpdate(nullptr, true, true, false, true), 0);
  });
  std::cout << output.out << output.err;
}

TEST_F(ProjectChain, NetworkViewRecordCarriesTheArguments) {
  Recorder recorder;
  const nxtest::Output output = nxtest::Capture([&] {
    ChainNode* node = Make("N");
    ChainNode* reference = Make("R");
    // The flags differ from each other and so do the three offsets, one of them negative, so
    // swapped fields would not go unnoticed.
    project.AddNetworkViewNode(node, true, false, nullptr, reference, true, 5, -6, 7);
    ASSERT_EQ(recorder.ids.back(), static_cast<uint32_t>(kNetworkNodeAddedMessage));
    // Reads the recorder's own copy, because the sender's record no longer exists after the call.
    const apNetworkNodeAddedRecord& r = recorder.added;
    EXPECT_EQ(r.view, nullptr);
    EXPECT_EQ(r.firstView, 1);
    EXPECT_EQ(r.node, node);
    EXPECT_EQ(r.flagA, 1);
    EXPECT_EQ(r.flagB, 0);
    EXPECT_EQ(r.reference, reference);
    EXPECT_EQ(r.placeNearReference, 1);
    EXPECT_EQ(r.offsetX, 5);
    EXPECT_EQ(r.offsetY, -6);
    EXPECT_EQ(r.offsetZ, 7);
  });
  std::cout << output.out << output.err;
}

// A node the 3D preview can show, enabled or not.
class PickableNode : public nxBase, public apPreviewHandler {
 public:
  // The handler is the node itself, seen through its second base class. That is what the project's
  // cast finds when it walks the tree.
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool IsPreviewEnabled() override { return enabled; }
  // The geometry methods give fixed answers or do nothing; the selection tested here uses only the
  // enabled state and the selected mark.
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  bool enabled = true;
};

TEST_F(ProjectChain, PickableNodesInTreeOrderOrSortedOnceByHumanisedName) {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString("chain_test_pickable")))
    nxClasses.AddClass(
        nxString(), nxString("chain_test_pickable"),
        [] { return static_cast<nxBase*>(new PickableNode); }, [](nxBase* n) { delete n; },
        nxString());
  const auto pick = [&](const char* name, nxBase* parent = nullptr) {
    // Parents default to the project, and the class name here must match the registration above,
    // or the cast below would not hold.
    nxBase* node =
        nxCreateObjectLean(nxString("chain_test_pickable"), parent ? parent : &project, 1);
    node->SetName(name);
    return static_cast<PickableNode*>(node);
  };
  PickableNode* zeta = pick("zeta");
  PickableNode* rockA = pick("Rock_A");
  PickableNode* hidden = pick("Hidden");
  hidden->enabled = false;
  // Placed under zeta, so the tree walk reaches it right after zeta and before Rock_A, although it
  // was created later.
  PickableNode* rocka = pick("rock a", zeta);
  PickableNode* alpha = pick("alpha10");
  PickableNode* alpha2 = pick("alpha9");
  // Has no preview handler of the required type, so it must appear in neither list.
  Make("NotPickable");

  // Set to a known node first, so the check after the call can tell an untouched value from one
  // set to null.
  nxBase* current = &project;
  EXPECT_EQ(project.GetObjectsEligibleForSeeViewSelection(current, 0),
            (std::vector<nxBase*>{zeta, rocka, rockA, alpha, alpha2}));
  EXPECT_EQ(current, &project);  // none selected: untouched
  hidden->SetIsSelected(true);
  rockA->SetIsSelected(true);
  // alpha9 sorts before alpha10 by number. rock a and Rock_A count as the same name, and rock a
  // stays because the walk meets it first, so five eligible nodes give four entries.
  EXPECT_EQ(project.GetObjectsEligibleForSeeViewSelection(current, 1),
            (std::vector<nxBase*>{alpha2, alpha, rocka, zeta}));
  EXPECT_EQ(current, hidden);  // the last selected in the walk, enabled or not
}

}  // namespace
