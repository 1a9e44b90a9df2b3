// Tests of the boolean editors.
#include "lvlib/paramview/bool_edit.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/param_editor_test_world.h"

namespace {

// Checks that the boolean editors show a parameter without writing it back, and that a user's
// change does reach the node. It also checks that radio buttons are grouped by the variable they
// were built with.
class BoolEditTest : public lvparamtest::EditorWorld {};

TEST_F(BoolEditTest, AValueSetElsewhereShowsWithoutBeingWrittenBack) {
  const int flag = node.Index("flag");
  apBoolEdit box(pane, &window, &node, flag);
  lvparamtest::ChangeCounter counter;
  node.AttachParamReport(&counter);
  // Assigning the field directly bypasses SetParam, so any reported change would have to come from
  // the editor.
  node.flag = 1;
  box.UpdateFromParam();
  EXPECT_EQ(box.GetValue(), 1);
  EXPECT_TRUE(counter.changes.empty());
  box.SetValue(0, 1);  // the user unticks it
  EXPECT_EQ(node.flag, 0);
  EXPECT_EQ(counter.changers, std::vector<nxBase*>{nxWhoUser});
  node.DetachParamReport();
}

TEST_F(BoolEditTest, RadioButtonsOfOneVariableShareAGroupAndCommitTheirOwnParameter) {
  uint32_t group = 0;
  apBoolGroupEdit first(pane, &window, group, &node, node.Index("flag"));
  apBoolGroupEdit second(pane, &window, group, &node, node.Index("flag"));
  // The variable went in as 0; the first button must have given it a group for the second to join.
  EXPECT_NE(group, 0u);
  EXPECT_EQ(first.GetGroup(), second.GetGroup());
  uint32_t other = 0;
  apBoolGroupEdit third(pane, &window, other, &node, node.Index("flag"));
  EXPECT_NE(third.GetGroup(), first.GetGroup());
  first.SetValue(1, 1);
  EXPECT_EQ(node.flag, 1);
}

}  // namespace
