/*
 * Toggles "enable" through the network view, undoes it through the manager and reads the parameter
 * back from the nodes. Nodes are made first, then View() shows the project's network, and Items()
 * turns the nodes into the items that ToggleEnabled() takes. One test switches to another network
 * before the undo, so that the nodes have no items then. The last one checks size, texts and
 * comparison on records written by hand.
 */
#include "lvlib/undo/node_enable_toggle_undo_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"

namespace {

// A node with an "enable" parameter.
class Switchable : public nxBase {
 public:
  // Registering the member under "enable" is what makes the node one that AddNode() of the undo
  // object records.
  Switchable() { Param(enable, "enable", static_cast<unsigned char>(1)); }
  unsigned char enable = 1;
};

class EnableToggleUndo : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = 0;
    if (!nxClasses.FindClassIdFromClassName(id, "undo_switchable"))
      nxClasses.AddClass(
          "object", "undo_switchable", [] { return static_cast<nxBase*>(new Switchable()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  Switchable* Make(const char* name, bool on, nxBase* parent = nullptr) {
    // The cast holds because the factory registered for "undo_switchable" creates a Switchable.
    auto* node =
        static_cast<Switchable*>((parent ? parent : project)->CreateChild("undo_switchable"));
    node->SetName(nxString(name));
    node->SetParam("enable", static_cast<unsigned char>(on ? 1 : 0), nxWhoSystem, false);
    return node;
  }
  apNetworkView* View() {
    window->GetNetworkView()->ShowNetwork(project);
    return window->GetNetworkView();
  }
  std::vector<ngNode*> Items(apNetworkView* view, const std::vector<nxBase*>& nodes) {
    std::vector<ngNode*> items;
    for (nxBase* node : nodes) items.push_back(view->FindNodeItem(node));
    return items;
  }
  static bool On(nxBase* node) {
    unsigned char value = 0;
    // Reads through the parameter by name, the way the undo object does, so it works for a node of
    // any class; one without the parameter should leave the 0 set above.
    node->GetParam("enable", value, nxWhoSystem);
    return value != 0;
  }
};

TEST_F(EnableToggleUndo, OneDisabledNodeTurnedOnAndBackOff) {
  Switchable* node = Make("Trees", false);
  apNetworkView* view = View();
  view->ToggleEnabled(Items(view, {node}));
  EXPECT_TRUE(On(node));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0),
            "Toggle enabled for node " + std::string(node->NameAndPath().Str()));
  manager->Undo();
  EXPECT_FALSE(On(node));
  // The item in the view must follow the node back, not just the parameter.
  EXPECT_FALSE(view->FindNodeItem(node)->GetEnabledState());
}

TEST_F(EnableToggleUndo, ThreeNodesAndNodesWithoutEnable) {
  Switchable* a = Make("A", true);
  Switchable* b = Make("B", false);
  Switchable* c = Make("C", true);
  nxBase* plain = AddNode();
  apNetworkView* view = View();
  // With no "enable" among the selected nodes there is nothing to record, so no entry appears.
  view->ToggleEnabled(Items(view, {plain}));
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  // Each node flips its own value: on, off, on becomes off, on, off. The undo must restore the mix
  // and not set one value for all, and the plain node must not get in the way.
  view->ToggleEnabled(Items(view, {a, b, c, plain}));
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Toggle enable for nodes");
  EXPECT_FALSE(On(a));
  EXPECT_TRUE(On(b));
  manager->Undo();
  EXPECT_TRUE(On(a));
  EXPECT_FALSE(On(b));
  EXPECT_TRUE(On(c));
}

TEST_F(EnableToggleUndo, UndoWhileAnotherNetworkIsShownStillRestores) {
  Switchable* node = Make("Trees", true);
  nxBase* folder = AddNode();
  apNetworkView* view = View();
  view->ToggleEnabled(Items(view, {node}));
  EXPECT_FALSE(On(node));
  view->ShowNetwork(folder);
  // Makes sure that the undo below has no item to work with and has to set the parameter on the
  // node itself.
  ASSERT_EQ(view->FindNodeItem(node), nullptr);
  manager->Undo();
  EXPECT_TRUE(On(node));
}

TEST_F(EnableToggleUndo, SizesDescriptionsAndIdentity) {
  LV2NodeEnableToggleUndoObject undo;
  EXPECT_EQ(undo.GetSize(), 80u);
  undo.records = {{true, nxString("0123456789")}, {false, nxString("012345678901")}};
  // 81 + (10 + 1) + (12 + 1) = 105.
  EXPECT_EQ(undo.GetSize(), 105u);
  undo.UpdateDescription();
  EXPECT_EQ(undo.GetDescription(), "Toggle enable for nodes");
  // The records are not compared, the description is.
  auto other = std::make_shared<LV2NodeEnableToggleUndoObject>();
  other->records = {{true, nxString("x")}, {true, nxString("y")}};
  other->UpdateDescription();
  // Values and paths differ, but both entries hold two records and so have the same plural text.
  EXPECT_TRUE(undo.IsThisYou(other));
  undo.AddNode(nullptr);
  // A null node is ignored, and the two records stay.
  EXPECT_EQ(undo.records.size(), 2u);
  undo.Clear();
  EXPECT_TRUE(undo.records.empty());
}

}  // namespace
