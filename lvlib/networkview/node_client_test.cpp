#include "lvlib/networkview/node_client.h"

#include <gtest/gtest.h>

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_test_client.h"
#include "nxlib/nodes/changer.h"

namespace {

class NodeClientGroups : public ngtest::EngineWorld {
 protected:
  apNodeClient& Shown() {
    apNetworkView* view = window->GetNetworkView();
    view->ShowNetwork(project);
    return *view->GetClient();
  }
};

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
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Group Capture Nodes");
  manager->Undo();
  EXPECT_EQ(a->GuiGroupNode(), nullptr);
  EXPECT_EQ(b->GuiGroupNode(), other);
}

TEST_F(NodeClientGroups, TheNodeClientAnswersTheEnginesDocumentQuestions) {
  nxBase* a = MakeNode("A");
  nxBase* b = MakeNode("B");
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
  bool circular = false;
  EXPECT_FALSE(client.CanConnect(ngLinkSource(itemB, 0), ngLinkTarget(itemA, 0), &circular));
  EXPECT_TRUE(circular);
  EXPECT_FALSE(client.CanConnect(ngLinkSource(), ngLinkTarget(itemA, 0), &circular));
  EXPECT_FALSE(circular);
  EXPECT_TRUE(client.CanConnect(ngLinkSource(itemA, 0), ngLinkTarget(itemB, 0), &circular));
  int param = -1;
  int input = -1;
  int expected = -1;
  ASSERT_TRUE(b->FindParam(expected, "input_node"));
  EXPECT_EQ(client.GetTargetParam(ngLinkTarget(itemB, 0), &input, &param), b);
  EXPECT_EQ(param, expected);
  EXPECT_EQ(input, 0);
  // The engine's own record follows the document's link.
  EXPECT_EQ(itemB->GetInputSource(0).node, itemA);
  EXPECT_FALSE(client.SetLinkSource(ngLinkSource(itemA, 0), ngLinkTarget(itemB, 0)));
}

}  // namespace
