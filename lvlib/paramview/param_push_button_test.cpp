// Tests of the push-button editor.
#include "lvlib/paramview/param_push_button.h"

#include <gtest/gtest.h>

#include "lvlib/app/core.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/prefs/progress_manager.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"

namespace {

using lvparamtest::EditorPlatform;

class PushButtonTest : public lvparamtest::EditorWorld {};

TEST_F(PushButtonTest, ClicksRunTheNodesButtonUnlessAModalActivityRuns) {
  apPushButton editor(pane, &window, &node.button);
  Orvane::OVPushButton* button = editor.GetPushButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(EditorPlatform::Text(button), "Press");
  button->Action();
  EXPECT_EQ(node.button.clicks, 1);
  apModalActivityCount.fetch_add(1);
  button->Action();
  apModalActivityCount.fetch_sub(1);
  EXPECT_EQ(node.button.clicks, 1);
  // A node removal, render start or preview pass counts as busy too.
  apRenderPreparationCount.fetch_add(1);
  button->Action();
  apRenderPreparationCount.fetch_sub(1);
  EXPECT_EQ(node.button.clicks, 1);
  button->Action();
  EXPECT_EQ(node.button.clicks, 2);
}

TEST_F(PushButtonTest, TheNodesGuiMessagesGreyTheLabelAndButton) {
  apPushButton editor(pane, &window, &node.button);
  Orvane::OVStaticText label(Orvane::OVRect{0, 0, 16, 100}, "Press", window, 0);
  editor.SetLabel(&label);
  editor.Enable();
  node.SetParamGuiEnabled(node.Index("amount"), false);  // another parameter
  EXPECT_TRUE(editor.GetPushButton()->AreYouEnabled());
  node.SetParamGuiEnabled(node.Index("press"), false);
  EXPECT_FALSE(editor.GetPushButton()->AreYouEnabled());
  EXPECT_FALSE(label.AreYouEnabled());
  node.SetParamGuiEnabled(node.Index("press"), true);
  EXPECT_TRUE(editor.GetPushButton()->AreYouEnabled());
}

TEST_F(PushButtonTest, ADestroyedButtonIsForgotten) {
  apPushButton editor(pane, &window, &node.button);
  delete editor.GetPushButton();
  EXPECT_EQ(editor.GetPushButton(), nullptr);
  editor.Disable();
}

}  // namespace
