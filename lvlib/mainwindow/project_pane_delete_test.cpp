// Tests of deleting from a project pane: the delete command and list keys, and the folded view
// that deletes nothing.
#include <gtest/gtest.h>

#include "lvlib/mainwindow/project_pane_test_world.h"
#include "lvlib/mainwindow/renderer_project_view.h"

namespace {

class PaneDelete : public lvpanetest::PaneWorld {};

TEST_F(PaneDelete, TheFoldedViewIgnoresDeleteAndKeysButConsumesTheKeys) {
  nxBase* render = Make("render", nullptr, "Render 1");
  apProjectView* view = window->ShowProjectView(4);
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  view->SelectNode(render);
  view->Collapse();
  EXPECT_TRUE(view->IsCollapsed());
  EXPECT_FALSE(view->HandleDeleteCommand());
  EXPECT_TRUE(view->HandleListKey());
  EXPECT_EQ(project->NumChildren(), 1);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);

  view->Expand();
  nxtest::Capture([&] { EXPECT_TRUE(view->HandleDeleteCommand()); });
  EXPECT_EQ(project->NumChildren(), 0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_TRUE(view->GetRows().empty());
  // Nothing selected: not handled.
  EXPECT_FALSE(view->HandleDeleteCommand());
  // Undo brings the node back.
  nxtest::Capture([&] { manager->Undo(); });
  EXPECT_EQ(project->NumChildren(), 1);
}

TEST_F(PaneDelete, AKeyFromTheListDeletesTheSelectedNode) {
  nxBase* render = Make("render", nullptr, "Render 1");
  apProjectView* view = window->ShowProjectView(4);
  ASSERT_NE(view, nullptr);
  view->UpdateList();
  view->SelectNode(render);
  nxtest::Capture([&] { EXPECT_TRUE(view->HandleListKey()); });
  EXPECT_EQ(project->NumChildren(), 0);
}

}  // namespace
