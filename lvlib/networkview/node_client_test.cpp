/*
 * Drives the node client of a real network view over project nodes, checking both what the
 * engine's items show and what ends up in the node parameters. The tests make nodes and links,
 * show a network so that items exist for them, then call the client the way the engine would and
 * read back parameters, undo entries, messages or the renderer's state. Engine setters such as
 * SetPosition change the item, while OnItemMoved and OnItemResized carry the change to the node
 * and announce it, so tests that look at the node make both calls. Output variables mostly start
 * at a value the check would reject, so a call that leaves them untouched fails.
 */
#include "lvlib/networkview/node_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/network_view_test_world.h"
#include "lvlib/networkview/ng_test_client.h"
#include "nxlib/nodes/changer.h"
#include "orvane/controls/tooltip.h"

namespace {

// Shown() takes the client only after ShowNetwork, because showing a network can give the view a
// new client. Tests make their nodes first, so that the items are there when the client is
// returned.
class NodeClientGroups : public ngtest::EngineWorld {
 protected:
  apNodeClient& Shown() {
    apNetworkView* view = window->GetNetworkView();
    view->ShowNetwork(project);
    return *view->GetClient();
  }
};

// One capture takes in two nodes with different pasts: A has no group and B is already in Other.
// That makes undo prove that it puts back each node's own earlier group and does not merely empty
// them all.
TEST_F(NodeClientGroups, ACaptureWritesTheGroupIntoTheNodesAndUndoRestoresTheEarlierOnes) {
  nxBase* frameNode = MakeNode("Frame");
  nxBase* other = MakeNode("Other");
  nxBase* a = MakeNode("A");
  nxBase* b = MakeNode("B");
  apNodeClient::SetNodeGroup(other, b);
  apNodeClient& client = Shown();
  ngNode* frame = client.FindNodeItem(frameNode);
  ASSERT_NE(frame, nullptr);
  frame->SetIsGroup(true);
  // An item's position is its centre, so this frame covers -500 to 500 on both axes. A at (0, 0)
  // and B at (100, 100) lie inside it, while Other at x 5000 stays out and is not captured.
  frame->SetPosition(nxVector(0, 0, 0));
  frame->SetSize(nxVector(1000, 1000, 1));
  client.FindNodeItem(a)->SetPosition(nxVector(0, 0, 0));
  client.FindNodeItem(b)->SetPosition(nxVector(100, 100, 0));
  client.FindNodeItem(other)->SetPosition(nxVector(5000, 0, 0));
  EXPECT_EQ(client.GetGroupItem(client.FindNodeItem(b)), client.FindNodeItem(other));
  client.CaptureIntoGroup(frame);
  EXPECT_EQ(a->GuiGroupNode(), frameNode);
  EXPECT_EQ(b->GuiGroupNode(), frameNode);
  EXPECT_EQ(client.GetGroupItem(client.FindNodeItem(a)), frame);
  // Two nodes changed group, yet the capture must leave a single undo entry, so that one Undo()
  // restores both.
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Group Capture Nodes");
  manager->Undo();
  EXPECT_EQ(a->GuiGroupNode(), nullptr);
  EXPECT_EQ(b->GuiGroupNode(), other);
}

TEST_F(NodeClientGroups, TheNodeClientAnswersTheEnginesDocumentQuestions) {
  nxBase* a = MakeNode("A");
  nxBase* b = MakeNode("B");
  // The link is written into the parameter before the network is shown. The item of B therefore
  // has to pick it up from the document, which the check of GetInputSource(0) at the end relies
  // on.
  ASSERT_TRUE(b->SetParam("input_node", a->NameAndPath(), nxWhoSystem));
  apNodeClient& client = Shown();
  ngNode* itemA = client.FindNodeItem(a);
  ngNode* itemB = client.FindNodeItem(b);
  EXPECT_EQ(client.GetClientObject(itemA), a);
  EXPECT_EQ(client.GetClientObject(nullptr), nullptr);
  EXPECT_TRUE(client.CanDeleteItem(itemA));
  int number = -1;
  EXPECT_EQ(client.GetSourceObject(ngLinkSource(itemA, 0), &number), a);
  EXPECT_EQ(number, 0);
  // The shown node stands behind every port and external input.
  EXPECT_EQ(client.GetSourceObject(ngLinkSource(nullptr, -1, client.GetPort(3)), &number), project);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(client.GetTargetObject(ngLinkTarget(nullptr, -1, client.GetExternalInput(2)), &number),
            project);
  EXPECT_EQ(number, 2);
  // B already takes its input from A, so feeding B back into A closes a loop. The flag is then
  // left at true on purpose: the next call is refused for its empty source, and it must clear the
  // flag itself to show that the refusal is not about a loop.
  bool circular = false;
  EXPECT_FALSE(client.CanConnect(ngLinkSource(itemB, 0), ngLinkTarget(itemA, 0), &circular));
  EXPECT_TRUE(circular);
  EXPECT_FALSE(client.CanConnect(ngLinkSource(), ngLinkTarget(itemA, 0), &circular));
  EXPECT_FALSE(circular);
  EXPECT_TRUE(client.CanConnect(ngLinkSource(itemA, 0), ngLinkTarget(itemB, 0), &circular));
  // GetTargetParam gives two different numbers, the item's input number and the index of the
  // parameter behind it. The index is looked up by name here, so the test does not depend on where
  // the class places "input_node".
  int param = -1;
  int input = -1;
  int expected = -1;
  ASSERT_TRUE(b->FindParam(expected, "input_node"));
  EXPECT_EQ(client.GetTargetParam(ngLinkTarget(itemB, 0), &input, &param), b);
  EXPECT_EQ(param, expected);
  EXPECT_EQ(input, 0);
  // The engine's own record follows the document's link.
  EXPECT_EQ(itemB->GetInputSource(0).node, itemA);
  // Input 0 of B already has this source, and setting the same link again answers false.
  EXPECT_FALSE(client.SetLinkSource(ngLinkSource(itemA, 0), ngLinkTarget(itemB, 0)));
}

class NodeClient : public nvtest::ViewWorld {};

// One step in from 9.5 has to end exactly at the upper limit of 10. The point under the pointer
// must hold even then, so the pan has to be worked out from the limited zoom and not from the one
// the step asked for.
TEST_F(NodeClient, ZoomingInAtNineAndAHalfStopsAtTenWithThePointUnderThePointerKept) {
  apNetworkView* view = View();
  apNodeClient* client = view->GetClient();
  ngRenderer* renderer = client->GetRenderer();
  view->SetCanvasSize(400, 300);
  renderer->SetZoom(9.5);
  renderer->SetPan(nxVector(10, 20, 0));
  const nxVector before = renderer->ScreenToWorld(300, 100);
  // The recorder starts after the direct SetZoom and SetPan calls, so it sees just the writes that
  // ZoomAbout causes.
  nvtest::WriteRecorder writes(project);
  client->ZoomAbout(nx2Vector(300, 100), 1);
  EXPECT_DOUBLE_EQ(renderer->GetZoom(), 10.0);
  const nxVector after = renderer->ScreenToWorld(300, 100);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);
  std::vector<std::string> state;
  // Other parameters may be written as well, so the names are filtered by prefix. What remains
  // must be the position once and then the zoom once, in that order.
  for (const std::string& name : writes.names)
    if (name.rfind("gui_network_view_", 0) == 0) state.push_back(name);
  EXPECT_EQ(state,
            (std::vector<std::string>{"gui_network_view_position", "gui_network_view_zoom"}));
  nxVector stored;
  double zoom = 0;
  project->GetParam("gui_network_view_position", stored, nxWhoSystem);
  project->GetParam("gui_network_view_zoom", zoom, nxWhoSystem);
  EXPECT_DOUBLE_EQ(stored.x, renderer->GetPan().x);
  EXPECT_DOUBLE_EQ(zoom, 10.0);
  // Far out, the zoom stops at a hundredth.
  client->ZoomAbout(nx2Vector(0, 0), -200);
  EXPECT_DOUBLE_EQ(renderer->GetZoom(), 0.01);
}

TEST_F(NodeClient, CanConnectRefusesTheWrongTypeALoopAndAPlainFile) {
  nxBase* shader = Make(nvtest::kShaderClass, "Shader");
  nxBase* terrain = Make(nvtest::kHeightfieldClass, "Terrain");
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  // B reads from A, so a link from B to A would close a loop. The second case below depends on
  // this.
  Link(b, "input_node", "A");
  apNodeClient* client = View()->GetClient();
  ngNode* shaderItem = client->FindItem(shader);
  ngNode* terrainItem = client->FindItem(terrain);
  ASSERT_NE(terrainItem, nullptr);
  ASSERT_EQ(terrainItem->GetInputCount(), 2);  // the heightfield link and the plain file
  struct Case {
    const char* what;
    ngLinkSource source;
    ngLinkTarget target;
    bool can, circular;
  };
  const Case cases[] = {
      {"shader to a heightfield input", ngLinkSource(shaderItem, 0), ngLinkTarget(terrainItem, 0),
       false, false},
      {"closing a loop", ngLinkSource(client->FindItem(b), 0), ngLinkTarget(client->FindItem(a), 0),
       false, true},
      {"to a plain file", ngLinkSource(shaderItem, 0), ngLinkTarget(terrainItem, 1), false, false},
      {"any node to an untyped link", ngLinkSource(shaderItem, 0),
       ngLinkTarget(client->FindItem(a), 1), true, false},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected value, so CanConnect has to write it in
    // every case, including those it refuses for another reason.
    bool circular = !c.circular;
    EXPECT_EQ(client->CanConnect(c.source, c.target, &circular), c.can) << c.what;
    EXPECT_EQ(circular, c.circular) << c.what;
  }
}

// The same source is written differently depending on who reads it. A node beside A gets the bare
// name "A", while a node inside Folder, where that name would not be enough, gets A's full path.
TEST_F(NodeClient, LinkTextsAreTheNameThePathOrAFormOfTheGroupsPort) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* folder = Make("group", "Folder");
  nxBase* inside = Make(nvtest::kTwoClass, "Inside", folder);
  apNodeClient* client = View()->GetClient();
  client->Connect(ngLinkSource(client->FindItem(a), 0), ngLinkTarget(client->FindItem(b), 1));
  EXPECT_EQ(Text(b, "second"), nxString("A"));
  EXPECT_EQ(client->MakeLinkText(ngLinkSource(client->FindItem(a), 0), inside), a->NameAndPath());
  client->Disconnect(ngLinkTarget(client->FindItem(b), 1));
  EXPECT_EQ(Text(b, "second"), nxString());

  nxBase* group = Make(nvtest::kPortGroupClass, "Ports");
  nxBase* child = Make(nvtest::kTwoClass, "Child", group);
  Link(group, "inner", "{input_node}");
  // View() replaces the client, so the pointer taken earlier is not used from here on, and the
  // items are looked up again through the new one.
  apNodeClient* inner = View(group)->GetClient();
  ASSERT_EQ(inner->GetPortCount(), 1);
  const ngLinkSource port(nullptr, -1, inner->GetPort(0));
  inner->Connect(port, ngLinkTarget(inner->FindItem(child), 0));
  // The port stands for the group's own "input_node". The child reaches it through its parent, the
  // group itself names it directly, and a node elsewhere has no way to refer to it and gets an
  // empty text.
  EXPECT_EQ(Text(child, "input_node"), nxString("{parent.input_node}"));
  EXPECT_EQ(inner->MakeLinkText(port, group), nxString("{input_node}"));
  EXPECT_EQ(inner->MakeLinkText(port, a), nxString());
}

TEST_F(NodeClient, DisablingClearsEveryActiveFlagButTheMainInputsAndEnablingRestoresThem) {
  nxBase* node = Make(nvtest::kTwoClass, "N");
  apNodeClient* client = View()->GetClient();
  ngNode* item = client->FindItem(node);
  ASSERT_TRUE(item->HasMainInput());
  ASSERT_TRUE(client->CanEnableItem(item));
  client->SetItemEnabled(item, false);
  unsigned char enable = 1;
  node->GetParam("enable", enable, nxWhoSystem);
  EXPECT_EQ(enable, 0);
  // Enabled and active are separate flags. Disabling turns off the enabled flag of both inputs,
  // but the main input, number 0, stays active.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(item->GetInputEnabled(i));
  EXPECT_TRUE(item->GetInputActive(0));
  EXPECT_FALSE(item->GetInputActive(1));
  // Both activation values are tried, so the active flag is shown to follow the parameter and not
  // simply to return to true. In the second round the item is already enabled, and the call must
  // still refresh its flags.
  for (bool activated : {false, true}) {
    node->SetParamGuiActivated("second", activated);
    client->SetItemEnabled(item, true);
    EXPECT_TRUE(item->GetInputEnabled(1));
    EXPECT_EQ(item->GetInputActive(1), activated);
  }
}

TEST_F(NodeClient, TheItemsAPasteAddedAreFoundByIdentityNotByName) {
  nxBase* kept = Make(nvtest::kTwoClass, "Copy");
  apNetworkView* view = View();
  std::set<nxBase*> snapshot;
  view->GetClient()->GetAllItemNodes(snapshot);
  EXPECT_EQ(snapshot, (std::set<nxBase*>{kept}));
  // The second node asks for the same name as the first, so a snapshot compared by name could miss
  // it. The view is already showing, hence the item is added by hand.
  nxBase* pasted = Make(nvtest::kTwoClass, "Copy");
  ngNode* item = view->AddNodeItem(pasted, false);
  std::set<ngNode*> added;
  view->GetClient()->GetItemsNotIn(snapshot, added);
  EXPECT_EQ(added, (std::set<ngNode*>{item}));
}

TEST_F(NodeClient, CentringAnItemPutsItAtTheViewOffsetAndFramesItOnlyWhenItIsNotInView) {
  nxBase* node = Make(nvtest::kTwoClass, "N");
  apNetworkView* view = View();
  apNodeClient* client = view->GetClient();
  ngRenderer* renderer = client->GetRenderer();
  ngNode* item = client->FindItem(node);
  for (bool large : {false, true}) {
    // An animation still running from before would make the IsAnimating() check below meaningless,
    // so each round starts with a still renderer at a known pan and zoom.
    renderer->StopAnimation();
    renderer->SetPan(nxVector(1000, 2000, 0));
    renderer->SetZoom(1);
    // At zoom 1 the item 160 wide fits the view once centred, so the view stays put. The one 5000
    // wide does not fit, and the view has to animate to frame it.
    item->SetSize(nxVector(large ? 5000 : 160, 20, 1));
    item->SetPosition(nxVector(-7, 3, 0));
    client->CentreItemsInView({item});
    EXPECT_EQ(item->GetPosition().x, 1000);
    EXPECT_EQ(item->GetPosition().y, 2000);
    EXPECT_EQ(Pos(node).x, 1000);
    EXPECT_EQ(renderer->IsAnimating(), large) << large;
  }
  // An empty set must be accepted without a first item to start from, and its box is all zeros.
  client->CentreItemsInView({});
  EXPECT_EQ(client->GetItemsBox({}), (apItemsBox{0, 0, 0, 0, 0, 0}));
}

TEST_F(NodeClient, TheItemsBoxSpansXAndYAndKeepsZAtZero) {
  nxBase* nodeA = Make(nvtest::kTwoClass, "A");
  nxBase* nodeB = Make(nvtest::kTwoClass, "B");
  apNodeClient* client = View()->GetClient();
  ngNode* a = client->FindItem(nodeA);
  ngNode* b = client->FindItem(nodeB);
  ASSERT_TRUE(a && b);
  a->SetPosition(nxVector(0, 0, 3));
  a->SetSize(nxVector(160, 20, 2));
  b->SetPosition(nxVector(300, -100, 7));
  b->SetSize(nxVector(100, 40, 5));
  // Boxes are built from centres and half sizes: A spans -80 to 80 by -10 to 10, B spans 250 to
  // 350 by -120 to -80. The union is -80, -120 to 350, 10, and the z values 3 and 7 are left out.
  EXPECT_EQ(client->GetItemsBox({a, b}), (apItemsBox{-80, -120, 0, 350, 10, 0}));
  // A null first entry starts from the widest box and is widened by the rest.
  EXPECT_EQ(client->GetItemsBox({nullptr, b}), (apItemsBox{250, -120, 0, 350, -80, 0}));
}

TEST_F(NodeClient, TheTooltipNamesTheItemAndNeverShowsWhileTheEngineIsBusy) {
  nxBase* plain = Make(nvtest::kTwoClass, "Plain");
  nxBase* folder = Make("group", "Folder");
  Make(nvtest::kTwoClass, "Inside", folder);
  // View() shows the network afresh, with a new client: the test keeps one view.
  apNetworkView* view = View();
  apNodeClient* client = view->GetClient();
  client->BeginItemHover(client->FindItem(plain));
  ASSERT_NE(client->GetTooltip(), nullptr);
  EXPECT_EQ(client->GetTooltip()->GetText(),
            "Name: Plain\nType: " + std::string(plain->RegisteredClassDisplayName().Str()));
  client->BeginItemHover(client->FindItem(folder));
  ASSERT_NE(client->GetTooltip(), nullptr);
  EXPECT_EQ(client->GetTooltip()->GetText(),
            "Name: Folder\nType: " + std::string(folder->RegisteredClassDisplayName().Str()) +
                "\nHas internal nodes");
  client->OnMousePressed(nullptr);
  EXPECT_EQ(client->GetTooltip(), nullptr);
  // The hot rectangle is the item's box in canvas pixels, y counted from the top.
  view->SetCanvasSize(400, 300);
  client->GetRenderer()->SetZoom(1);
  client->GetRenderer()->SetPan(nxVector(0, 0, 0));
  ngNode* item = client->FindItem(plain);
  item->SetPosition(nxVector(50, 100, 0));
  item->SetSize(nxVector(160, 20, 1));
  client->BeginItemHover(item);
  ASSERT_NE(client->GetTooltip(), nullptr);
  const Orvane::OVRect hot = client->GetTooltip()->GetHotRect();
  // With pan 0 and zoom 1 the canvas centre (200, 150) shows the network's origin. The item's
  // centre (50, 100) therefore falls at x 250 and, as y is turned over, at 50 from the top. Half
  // of 160 by 20 on each side gives 170 to 330 and 40 to 60.
  EXPECT_EQ(hot.left, 170);
  EXPECT_EQ(hot.right, 330);
  EXPECT_EQ(hot.top, 40);
  EXPECT_EQ(hot.bottom, 60);
  // The press removes the tooltip left from the last hover, so the null at the end proves that the
  // hover during a move made none.
  client->OnMousePressed(nullptr);
  client->SetMoving(true);
  client->BeginItemHover(client->FindItem(plain));
  EXPECT_EQ(client->GetTooltip(), nullptr);
}

TEST_F(NodeClient, ResizeEdgesShowTheirCursors) {
  apNodeClient* client = View()->GetClient();
  platform.log.clear();
  client->ShowResizeCursorVertical();
  client->ShowResizeCursorHorizontal();
  client->ShowResizeCursorDiagonalTopLeft();
  client->ShowResizeCursorDiagonalTopRight();
  client->ShowDefaultCursor();
  std::vector<std::string> cursors;
  for (const std::string& line : platform.log)
    if (line.rfind("Cursor ", 0) == 0) cursors.push_back(line);
  EXPECT_EQ(cursors,
            (std::vector<std::string>{"Cursor 5", "Cursor 6", "Cursor 7", "Cursor 8", "Cursor 1"}));
}

TEST_F(NodeClient, MovesAndResizesAreWrittenByTheSystemAndAnnouncedWithTheirView) {
  nxBase* frame = Make("group", "Frame");
  apNetworkView* view = View();
  apNodeClient* client = view->GetClient();
  ngNode* item = client->FindItem(frame);
  ngtest::HubRecorder hub;
  // The recorder is already listening, and the exact list below allows one notice per kind.
  // Setting the item's position or size must therefore not announce anything on its own.
  item->SetPosition(nxVector(33, 44, 0));
  client->OnItemMoved(item);
  item->SetSize(nxVector(300, 200, 1));
  client->OnItemResized(item);
  EXPECT_EQ(Pos(frame).x, 33);
  nxVector size;
  frame->GetParam("gui_node_size", size, nxWhoSystem);
  EXPECT_EQ(size.x, 300);
  unsigned char use = 0;
  frame->GetParam("gui_use_node_pos", use, nxWhoSystem);
  EXPECT_EQ(use, 1);
  std::vector<uint32_t> ids;
  for (uint32_t id : hub.ids)
    if (id == kNodeGuiPositionChangedMessage || id == kNodeGuiSizeChangedMessage) ids.push_back(id);
  EXPECT_EQ(ids,
            (std::vector<uint32_t>{kNodeGuiPositionChangedMessage, kNodeGuiSizeChangedMessage}));
  // The view that moved the item skips its own notice; another view follows it.
  std::unique_ptr<apNetworkView> other = SecondView();
  ngNode* mirror = other->FindNodeItem(frame);
  ASSERT_NE(mirror, nullptr);
  item->SetPosition(nxVector(80, 90, 0));
  client->OnItemMoved(item);
  EXPECT_EQ(mirror->GetPosition().x, 80);
  item->SetSize(nxVector(310, 120, 0));
  client->OnItemResized(item);
  EXPECT_EQ(mirror->GetSize().x, 310);
  // No OnItemMoved follows, so the node still holds 80 from the last move. If the view acted on a
  // notice carrying its own pointer, the item would jump back from 500 to 80.
  item->SetPosition(nxVector(500, 500, 0));
  apNodePositionChangedData own{frame, view};
  LV2SendMessageToCore(nullptr, kNodeGuiPositionChangedMessage, &own);
  EXPECT_EQ(item->GetPosition().x, 500);
}

}  // namespace
