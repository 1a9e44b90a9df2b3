/*
 * Moves shaders in a project view's list and undoes the moves through the manager, checking the
 * rows shown as well as the links between the nodes. The fixture chains three shaders by
 * "input_node" and makes the last one the surface of the active object, which is what gets them
 * listed. GetRows() tells what the view shows and Order() rebuilds the sequence from the links, so
 * a move that reached just one of the two fails. The last two tests fill in an undo object by hand
 * and check its texts, size and comparison without performing it.
 */
#include "lvlib/undo/move_project_view_list_item_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/projectview/project_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/scene/shader.h"

namespace {

class ChainShader : public nxShader {
 public:
  ChainShader() { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

class ListMoveUndo : public lvundotest::UndoWorld {
 protected:
  static constexpr unsigned int kShaders = 5;
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    lvpanetest::RegisterClasses();
    int id = 0;
    // The class is added just when the name is still unknown, so running the suite setup again
    // does not register it twice.
    if (!nxClasses.FindClassIdFromClassName(id, "undo_chain_shader"))
      nxClasses.AddClass(
          "shader", "undo_chain_shader", [] { return static_cast<nxBase*>(new ChainShader()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  // A, B, C: each reads the one before; the Shaders view lists them in that order.
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) {
      nxBase* node = project->CreateChild("undo_chain_shader");
      node->SetName(nxString(name));
      if (!chain.empty()) {
        // The link is written as the path of the node before, so that node must have its name by
        // now. A gets no input, which makes it the start that Order() looks for.
        ASSERT_TRUE(node->SetParam("input_node", chain.back()->NameAndPath(), nxWhoSystem));
      }
      chain.push_back(node);
    }
    // The chain is the surface of the active object, so the Shaders view lists it.
    nxBase* object = project->CreateChild("pane_object");
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with a null view
    // or a half-built chain.
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->SetParam("surface_shader", chain.back()->Name(), nxWhoSystem));
    window->SetActiveShadableObject(object);
    view = window->ShowProjectView(kShaders);
    view->UpdateList();
  }
  // The chain read from its start: the node nothing feeds, then its consumers.
  std::vector<nxBase*> Order() {
    std::vector<nxBase*> order;
    // An intact chain has one unfed node. If a move broke links, several nodes land here and the
    // result no longer matches the rows.
    for (nxBase* node : chain)
      if (!node->LinkedNode(nxString("input_node"))) order.push_back(node);
    // Appends the consumer of the last node until the chain is complete; the size bound also ends
    // the walk if links form a loop. If B and C both read A, the later one wins and nothing reads
    // it, so {A, C} comes back, too short to equal the rows.
    while (!order.empty() && order.size() < chain.size()) {
      nxBase* next = nullptr;
      for (nxBase* node : chain)
        if (node->LinkedNode(nxString("input_node")) == order.back()) next = node;
      if (!next) break;
      order.push_back(next);
    }
    return order;
  }
  std::vector<nxBase*> chain;
  apProjectView* view = nullptr;
};

TEST_F(ListMoveUndo, DraggingTwoPlacesDownUndoesTwoPlacesUp) {
  nxBase *a = chain[0], *b = chain[1], *c = chain[2];
  view->SelectRow(1);
  // Rows count from 1, so A is selected; false means down, and two places turn A, B, C into B, C,
  // A.
  view->RearrangeSelected(false, 2);
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{b, c, a}));
  EXPECT_EQ(Order(), view->GetRows());
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Rearrange Shaders list");
  manager->Undo();
  EXPECT_EQ(view->GetRows(), chain);
  EXPECT_EQ(Order(), chain);
  // The view's kept object was set again by the undo's move.
  EXPECT_TRUE(view->GetMoveUndo()->movedUp);
  EXPECT_EQ(view->GetMoveUndo()->steps, 2);
}

TEST_F(ListMoveUndo, TheButtonMovesOnePlaceUpAndTheFirstRowNowhere) {
  nxBase *a = chain[0], *b = chain[1], *c = chain[2];
  view->SelectRow(3);
  view->MoveSelectedUp();
  // C was in row 3 and goes up by one, which swaps it with B.
  EXPECT_EQ(view->GetRows(), (std::vector<nxBase*>{a, c, b}));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Move Shaders list item up");
  manager->Undo();
  EXPECT_EQ(view->GetRows(), chain);

  view->SelectRow(1);
  view->MoveSelectedUp();
  // The undo above took the only entry off the count and a move that goes nowhere adds none, so
  // the count is 0. The suspension check below makes sure that this path, too, leaves the view
  // updating.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
  EXPECT_EQ(view->GetMoveUndo(), nullptr);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

TEST_F(ListMoveUndo, DescriptionsSizesAndIdentity) {
  LV2MoveProjectViewListItemUndoObject undo;
  undo.UpdateDescription();
  EXPECT_EQ(undo.GetDescription(), "Move Invalid view list item up");
  undo.hasView = true;
  // One past the last kind, 10. It has no name, hence the two spaces in the text expected below.
  undo.viewKind = 11;
  undo.Set(chain[0], false, 1);
  EXPECT_EQ(undo.GetDescription(), "Move  list item down");
  undo.viewKind = 9;
  undo.isRearrange = true;
  undo.UpdateDescription();
  EXPECT_EQ(undo.GetDescription(), "Rearrange Node Network list");
  EXPECT_EQ(undo.GetSize(), 144u);
  undo.nodePath = nxString(std::string(60, 'p').c_str());
  // A 60-character path adds just 7 to the size, so 144 is not a base that the whole path length
  // is added to.
  EXPECT_EQ(undo.GetSize(), 151u);
  auto copy = std::make_shared<LV2MoveProjectViewListItemUndoObject>(undo);
  EXPECT_TRUE(undo.IsThisYou(copy));
  // The Set() above left one step, so the copy now differs in its step count alone.
  copy->steps = 2;
  EXPECT_FALSE(undo.IsThisYou(copy));
  // A null node keeps the path and records no places.
  undo.Set(nullptr, true, 3);
  EXPECT_EQ(undo.steps, 0);
}

TEST_F(ListMoveUndo, EveryViewKindNamesItsView) {
  // The position in this array is the view kind, so the order matters: index 5 is "Shaders", the
  // kind the fixture opens as kShaders.
  const char* names[] = {"Project hierarchy", "Atmosphere",   "Cameras", "Lighting",
                         "Renderers",         "Shaders",      "Terrain", "Water",
                         "Objects",           "Node Network", "Welcome"};
  LV2MoveProjectViewListItemUndoObject undo;
  undo.hasView = true;
  undo.isRearrange = true;
  // The bound has to match the number of names above; a new kind needs both changed.
  for (int32_t kind = 0; kind < 11; ++kind) {
    undo.viewKind = kind;
    undo.UpdateDescription();
    EXPECT_EQ(undo.GetDescription(), std::string("Rearrange ") + names[kind] + " list") << kind;
  }
}

}  // namespace
