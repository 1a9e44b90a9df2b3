/*
 * Drops links in the network view the way a drag would, undoes them through the manager and reads
 * the result back from the nodes' "input_node" links. DropLink() takes the source, the input the
 * drag started from, the input it ended on and whether it connects; an empty target stands for no
 * input. Nodes have to be made and fed before Client() shows the network, because Out() and In()
 * look up the items of the network shown last. The final test checks size and equality on records
 * filled in by hand.
 */
#include "lvlib/undo/network_connection_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_link.h"

namespace {

// A node with one node-link input.
class Linked : public nxBase {
 public:
  // Registering the member under "input_node" lets SetParam() and LinkedNode() reach it by name.
  Linked() { Param(input, "input_node", nxString()); }
  nxNodeLink input;
};

class ConnectionUndo : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = 0;
    // Adds the class once, however often the suite setup runs.
    if (!nxClasses.FindClassIdFromClassName(id, "undo_linked"))
      nxClasses.AddClass(
          "object", "undo_linked", [] { return static_cast<nxBase*>(new Linked()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  nxBase* Make(const char* name, nxBase* parent = nullptr) {
    nxBase* node = (parent ? parent : project)->CreateChild("undo_linked");
    // The name is part of the path that Feed() writes into a link, so it is set before the node is
    // handed out.
    node->SetName(nxString(name));
    return node;
  }
  static void Feed(nxBase* from, nxBase* to) {
    // A failed ASSERT leaves just this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(to->SetParam("input_node", from->NameAndPath(), nxWhoSystem));
  }
  static nxBase* Input(nxBase* node) { return node->LinkedNode(nxString("input_node")); }
  apNodeClient* Client() {
    window->GetNetworkView()->ShowNetwork(project);
    return window->GetNetworkView()->GetClient();
  }
  // Items of the network as last shown; Client() shows it afresh, which makes new items.
  apNodeClient* Shown() { return window->GetNetworkView()->GetClient(); }
  // Uses Shown(), not Client(): showing the network again would replace the items already taken
  // for the same drop.
  ngLinkSource Out(nxBase* node) { return ngLinkSource(Shown()->FindNodeItem(node), 0); }
  ngLinkTarget In(nxBase* node) { return ngLinkTarget(Shown()->FindNodeItem(node), 0); }
  std::string Path(nxBase* node) { return node->NameAndPath().Str(); }
};

TEST_F(ConnectionUndo, ANewLinkOntoAFedInputUndoesToTheFormerSource) {
  nxBase* a = Make("A");
  nxBase* b = Make("B");
  nxBase* c = Make("C");
  Feed(b, c);
  apNodeClient* client = Client();
  // An empty start makes this a new link. C is fed by B at this point, so B becomes the former
  // source that the undo has to bring back.
  client->DropLink(Out(a), ngLinkTarget(), In(c), true);
  EXPECT_EQ(Input(c), a);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            "Connect the output of " + Path(a) + " to " + Path(c));
  manager->Undo();
  EXPECT_EQ(Input(c), b);
  // The node's link is not enough: the item in the view must show B as its source again too.
  EXPECT_EQ(client->FindNodeItem(c)->GetInputSource(0).node, client->FindNodeItem(b));
}

TEST_F(ConnectionUndo, AMovedLinkEndGoesBackToItsStart) {
  nxBase* a = Make("A");
  nxBase* b = Make("B");
  nxBase* c = Make("C");
  nxBase* d = Make("D");
  Feed(a, c);
  Feed(b, d);
  // Client() is evaluated before the arguments, as C++17 orders a call, so Out() and In() find the
  // items it has just made. The drop empties C and displaces B from D, and one entry covers both
  // changes.
  Client()->DropLink(Out(a), In(c), In(d), true);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(Input(c), nullptr);
  EXPECT_EQ(Input(d), a);
  manager->Undo();
  EXPECT_EQ(Input(c), a);
  EXPECT_EQ(Input(d), b);
}

TEST_F(ConnectionUndo, ADropOnNothingDisconnectsAndUndoReconnects) {
  nxBase* a = Make("A");
  nxBase* c = Make("C");
  Feed(a, c);
  // The start is C and the end is nothing, so the entry is a disconnect and its undo links A to C
  // again.
  Client()->DropLink(Out(a), In(c), ngLinkTarget(), false);
  EXPECT_EQ(Input(c), nullptr);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Disconnect " + Path(a) + " from " + Path(c));
  manager->Undo();
  EXPECT_EQ(Input(c), a);
}

TEST_F(ConnectionUndo, ADropBackOnItsInputOrANewLinkOnNothingRecordsNothing) {
  nxBase* a = Make("A");
  nxBase* c = Make("C");
  Feed(a, c);
  // Two drags that change nothing: a link dropped back on the input it came from, and a new link
  // let go over nothing.
  Client()->DropLink(Out(a), In(c), In(c), true);
  Client()->DropLink(Out(a), ngLinkTarget(), ngLinkTarget(), false);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  EXPECT_EQ(Input(c), a);
}

TEST_F(ConnectionUndo, UndoWhileAnotherNetworkIsShownChangesNothing) {
  nxBase* a = Make("A");
  nxBase* c = Make("C");
  nxBase* folder = Make("Folder");
  Client()->DropLink(Out(a), ngLinkTarget(), In(c), true);
  // The folder's network has no items for A or C, so the undo finds no input to clear and the link
  // stays.
  window->GetNetworkView()->ShowNetwork(folder);
  manager->Undo();
  EXPECT_EQ(Input(c), a);
}

TEST_F(ConnectionUndo, EqualityAndSize) {
  LV2NetworkConnectionUndoObject undo;
  EXPECT_EQ(undo.GetSize(), 408u);
  EXPECT_FALSE(undo.source.IsSet());
  undo.source.nodePath = nxString(std::string(300, 's').c_str());
  // A path alone is not an end; the number is still -1.
  EXPECT_FALSE(undo.source.IsSet());
  undo.source.number = 0;
  EXPECT_TRUE(undo.source.IsSet());
  // 161 + 300 = 461, which is above the minimum of 408 that the empty entry reported.
  EXPECT_EQ(undo.GetSize(), 461u);
  // Every one of the four link ends counts its path.
  undo.startTarget.nodePath = nxString(std::string(10, 't').c_str());
  EXPECT_EQ(undo.GetSize(), 471u);
  undo.target.nodePath = nxString(std::string(20, 'u').c_str());
  EXPECT_EQ(undo.GetSize(), 491u);
  undo.formerSource.nodePath = nxString(std::string(40, 'f').c_str());
  // 161 + 300 + 10 + 20 + 40 = 531.
  EXPECT_EQ(undo.GetSize(), 531u);

  // Ports are the same only when shared, not when merely equal.
  auto port = std::make_shared<LV2UndoNetworkInput>();
  port->portNumber = 2;
  LV2UndoLinkSource first, shared, equal;
  first.port = port;
  shared.port = port;
  // A copy with the same port number 2 but at another address, so it must not compare equal.
  equal.port = std::make_shared<LV2UndoNetworkInput>(*port);
  EXPECT_TRUE(first.IsSet());
  EXPECT_TRUE(first == shared);
  EXPECT_FALSE(first == equal);

  auto copy = std::make_shared<LV2NetworkConnectionUndoObject>(undo);
  EXPECT_TRUE(undo.IsThisYou(copy));
  copy->formerSource = first;
  EXPECT_FALSE(undo.IsThisYou(copy));

  LV2UndoLinkTarget external, other;
  external.externalInput = std::make_shared<LV2UndoNetworkOutput>();
  other.externalInput = std::make_shared<LV2UndoNetworkOutput>();
  // Two separate objects with equal contents match here, unlike ports.
  EXPECT_TRUE(external == other);
  other.externalInput->index = 3;
  EXPECT_FALSE(external == other);
  EXPECT_FALSE(external == LV2UndoLinkTarget());
}

}  // namespace
