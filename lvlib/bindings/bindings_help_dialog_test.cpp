// Tests of the bindings help dialog, built from its shipped description: the list's order and
// texts, refilling on the hub's messages, the settings guide and the hub's opening.
#include "lvlib/bindings/bindings_help_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/bindings/bindings_test_world.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/static_text.h"
#include "orvane/linux/lin_window_imp.h"
#include "orvane/lists/1d_list.h"

namespace {

using B = LV2InputBinding;
// Builds the dialog on a recording platform with an emptied binding manager and reads its list
// back as indented lines. Outline makes those lines, and Under and Row pick out the part a test
// needs. Bindings are changed through the world's manager, and the core's messages then make the
// dialog refill. A second platform reports size changes to the window so that layout bindings run,
// and the last fixture opens the dialog through the core. The stored guide state outlives a
// dialog, so each user of it saves it and puts it back.
LV2InputAction Named(const char* key) { return LV2InputActionForKeyName(key); }

// The list as indented lines, in display order.
std::vector<std::string> Outline(Orvane::OV1DHierarchicList& list) {
  std::vector<std::string> lines;
  // Display indices run from 1 to the number of rows; each is turned into a row identifier before
  // the text and level are asked for.
  for (uint32_t i = 1; i <= list.GetNumRows(); ++i) {
    const uint32_t row = list.GetRowAtIndex(i);
    std::string text;
    list.GetRowText(row, text);
    // Two spaces stand for each level, so a top-level row starts at the margin and its direct
    // children start with two spaces.
    lines.push_back(std::string(2 * list.GetRowIndentLevel(row), ' ') + text);
  }
  return lines;
}

// The texts of the rows directly under the top-level row with this text.
std::vector<std::string> Under(Orvane::OV1DHierarchicList& list, const std::string& parent) {
  std::vector<std::string> texts;
  bool inside = false;
  for (const std::string& line : Outline(list)) {
    if (line.rfind("  ", 0) != 0) {
      // Each top-level line decides anew, so the next domain ends the collection.
      inside = line == parent;
      continue;
    }
    // Four leading spaces mean a grandchild or deeper, which is left out. For a direct child "
    // Navigation" the result is "Navigation".
    if (inside && line.rfind("    ", 0) != 0) texts.push_back(line.substr(2));
  }
  return texts;
}

class BindingsHelpDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the dialog exists, because notified triangle changes write this value into the
    // core, which is shared between tests.
    savedKey_ = LV2Core::Instance()->GetShowBindingsHelpDialogKey();
    dialog = new LV2BindingsHelpDialog(nullptr, "BindingsHelp", "BindingsHelp");
    dialog->Create();
    // Stops the test early if Setup did not find the list, which the helpers dereference.
    ASSERT_NE(dialog->GetList(), nullptr);
  }
  void TearDown() override {
    // The dialog goes while the platform and the world still exist: members are destroyed only
    // after TearDown.
    delete dialog;
    LV2Core::Instance()->SetShowBindingsHelpDialogKey(savedKey_);
  }
  // Returns what follows "name: " in the first matching row, whatever its depth. The colon and
  // space in the prefix keep a name from matching a longer one that begins with it. "(no row)"
  // tells a missing row from one that reads "No binding".
  std::string Row(const char* action) {
    const LV2InputBindingManager* m = world.manager;
    const std::string prefix = m->GetActionName(Named(action)) + ": ";
    for (const std::string& line : Outline(*dialog->GetList())) {
      const size_t at = line.find_first_not_of(' ');
      if (line.compare(at, prefix.size(), prefix) == 0) return line.substr(at + prefix.size());
    }
    return "(no row)";
  }

  lvapptest::WindowPlatform platform;
  lvbindingstest::BindingsWorld world;
  lvbindingstest::ScopedShippedDescriptions descriptions;
  LV2BindingsHelpDialog* dialog = nullptr;  // a closing window deletes itself

 private:
  unsigned char savedKey_ = 1;
};

TEST_F(BindingsHelpDialogTest, DomainsComeInTheirOrderWithoutTheBasicDomain) {
  std::vector<std::string> tops;
  for (const std::string& line : Outline(*dialog->GetList()))
    if (line[0] != ' ') tops.push_back(line);
  EXPECT_EQ(tops, (std::vector<std::string>{"domain3DPreviewKey", "domainAnimationPaneKey",
                                            "domainNetworkViewKey", "domainRenderViewKey",
                                            "domainViewWindowsKey"}));
  // Under the 3D preview: its general actions, then "Navigation" and the paint mode.
  const std::vector<std::string> preview = Under(*dialog->GetList(), "domain3DPreviewKey");
  const LV2InputBindingManager* m = world.manager;
  // The number of general actions is taken from the manager, so the two further rows are found at
  // general and general + 1 however many actions are registered.
  const size_t general = m->GetRegisteredActionsForDomain(kLV2PreviewDomain, 2).size();
  ASSERT_EQ(preview.size(), general + 2);
  EXPECT_EQ(preview[general], "Navigation");
  EXPECT_EQ(preview[general + 1], "domainPaintMode");
  // The world cleared all bindings before the dialog was built, hence no input here.
  EXPECT_EQ(preview[0], "3DPreviewDefaultClick: No binding");

  std::vector<std::string> renderView;
  // Cutting at the colon leaves the action names, so this checks order alone and not the inputs.
  for (const std::string& text : Under(*dialog->GetList(), "domainRenderViewKey"))
    renderView.push_back(text.substr(0, text.find(':')));
  EXPECT_EQ(renderView,
            (std::vector<std::string>{
                "renderViewPanKey", "renderViewScrollXLeftKey", "renderViewScrollXRightKey",
                "renderViewScrollYUpKey", "renderViewScrollYDownKey", "renderViewZoomInKey",
                "renderViewZoomOutKey", "renderViewWindowedZoomKey", "renderViewBestFitKey",
                "renderViewShowFullSize", "renderViewContextClick", "renderViewToggleSoloRedKey",
                "renderViewToggleSoloGreenKey", "renderViewToggleSoloBlueKey",
                "renderViewToggleSoloAlphaKey"}));
}

TEST_F(BindingsHelpDialogTest, RowsJoinTheInputsAndRefillOnTheHubsMessages) {
  // The two inputs for one action, a button and a key, check the joining; the third belongs to the
  // basic domain and is reached through another action.
  const B left(kLV2NetworkViewDomain, B::kLeftButton, 0, Orvane::OVKeyCode());
  const B key(kLV2NetworkViewDomain, 0, 0, Orvane::OVKeyCode('A'));
  const B right(kLV2BasicDomain, B::kRightButton, 0, Orvane::OVKeyCode());
  world.manager->AddBinding(left, Named("networkViewAutofitKey"));
  world.manager->AddBinding(key, Named("networkViewAutofitKey"));
  world.manager->AddBinding(right, Named("basicContextClickKey"));
  // Ties the network view's context click to the basic one instead of to an input. Its row is
  // expected to show the right button's description.
  world.manager->AddBinding(kLV2NetworkViewDomain, Named("networkViewContextClickKey"),
                            Named("basicContextClickKey"), false);
  world.manager->AddUnassignedBinding(kLV2NetworkViewDomain, Named("networkViewZoomKey"));
  // Changing the manager does not touch the list by itself; the rows wait for a message.
  EXPECT_EQ(Row("networkViewAutofitKey"), "No binding");  // filled before the change

  LV2SendMessageToCore(nullptr, kInputBindingsSchemeChangedMessage, nullptr);
  std::vector<std::string> two;
  // Asks with the same flags as AddActionRow, so the expected text comes from the same
  // descriptions in the same order.
  world.manager->GetBindingDescriptions(kLV2NetworkViewDomain, Named("networkViewAutofitKey"),
                                        false, true, two);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(Row("networkViewAutofitKey"), two[0] + " or " + two[1]);
  EXPECT_EQ(Row("networkViewContextClickKey"), right.GetDescription());
  EXPECT_EQ(Row("networkViewZoomKey"), "No binding");  // placeholders are left out

  world.manager->ClearBindings();
  // The other message must refill too: without it the row would still show the two inputs just
  // cleared.
  LV2SendMessageToCore(nullptr, kPreferencesChangedMessage, nullptr);
  EXPECT_EQ(Row("networkViewAutofitKey"), "No binding");
}

TEST_F(BindingsHelpDialogTest, TheTriangleShowsOrHidesTheGuideAndStoresTheState) {
  ASSERT_EQ(dialog->GetGuideHeight(), 121);  // no metric 1046 here
  EXPECT_EQ(dialog->IsGuideShown(), 1);
  // One for each signature from 5 to 8, so none was skipped.
  EXPECT_EQ(dialog->GetGuideTexts().size(), 4u);
  for (Orvane::OVStaticText* text : dialog->GetGuideTexts())
    EXPECT_EQ(text->GetContainer(), dialog->GetGuide());
  std::string label;
  dialog->GetLabel()->GetText(label);
  EXPECT_EQ(label, "Hide Settings Guide");
  const auto tooltip = [](Orvane::OVControl* control) {
    return static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
               control->GetImplementation())
        ->tooltip;
  };
  EXPECT_EQ(tooltip(dialog->GetTriangle()), "Shows or hides a key describing the mouse settings.");
  EXPECT_EQ(tooltip(dialog->GetLabel()),
            "Click the triangle to show or hide a key describing the mouse settings.");
  const int32_t open = dialog->GetContentHeight();

  // The second argument 1 sends the notification, so the whole path runs: height, guide, label and
  // stored state.
  dialog->GetTriangle()->SetValue(0, 1);
  EXPECT_EQ(dialog->GetContentHeight(), open - 121);
  EXPECT_TRUE(dialog->GetGuide()->AreYouHidden());
  dialog->GetLabel()->GetText(label);
  EXPECT_EQ(label, "Show Settings Guide");
  EXPECT_EQ(LV2Core::Instance()->GetShowBindingsHelpDialogKey(), 0);

  dialog->ApplySettingsGuideState(0);  // the state it has: nothing changes
  // If the equal state were applied again, the height would be open - 242.
  EXPECT_EQ(dialog->GetContentHeight(), open - 121);

  dialog->GetTriangle()->SetValue(1, 1);
  EXPECT_EQ(dialog->GetContentHeight(), open);
  EXPECT_FALSE(dialog->GetGuide()->AreYouHidden());
  EXPECT_EQ(LV2Core::Instance()->GetShowBindingsHelpDialogKey(), 1);
}

// Windows that, as a desktop does, tell their window of every change of their content bounds,
// so that its layout bindings run.
class ResizingPlatform : public lvapptest::WindowPlatform {
 public:
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow* owner) override {
    return new Imp(owner);
  }

 private:
  class Imp : public Orvane::details::OVLinWindowImp {
   public:
    explicit Imp(Orvane::OVWindow* owner) : owner_(owner) {}
    bool CreateNativeWindow(int32_t, uint32_t, const Orvane::OVRect& bounds, const std::string&,
                            Orvane::OVWindow*) override {
      created_ = true;
      content_ = bounds;
      return true;
    }
    void GetContentBounds(Orvane::OVRect& rect) override {
      if (created_) rect = content_;
    }
    void SetContentBounds(const Orvane::OVRect& rect) override {
      if (!created_) return;
      // The old bounds are copied before they are replaced, as the window is told differences, not
      // positions. A bottom edge 30 lower gives 0, 0, 30, 0. The new bounds are stored before the
      // call, so code run by Resizing that asks for the bounds gets the new ones.
      const Orvane::OVRect old = content_;
      content_ = rect;
      owner_->Resizing(static_cast<int16_t>(rect.top - old.top),
                       static_cast<int16_t>(rect.left - old.left),
                       static_cast<int16_t>(rect.bottom - old.bottom),
                       static_cast<int16_t>(rect.right - old.right));
    }

   private:
    Orvane::OVWindow* owner_;
    bool created_ = false;
    Orvane::OVRect content_;
  };
};

// The layout bindings wait while the guide changes the window's height: the controls keep their
// places and sizes, and the bindings work again afterwards.
TEST(BindingsHelpDialogLayout, TheControlsStayPutWhileTheGuideComesAndGoes) {
  // This test has no fixture to restore the stored state, so it saves it here and puts it back on
  // its last line.
  const unsigned char savedKey = LV2Core::Instance()->GetShowBindingsHelpDialogKey();
  ResizingPlatform platform;
  lvbindingstest::BindingsWorld world;
  lvbindingstest::ScopedShippedDescriptions descriptions;
  auto* dialog = new LV2BindingsHelpDialog(nullptr, "BindingsHelp", "BindingsHelp");
  dialog->Create();
  ASSERT_NE(dialog->GetList(), nullptr);
  const std::vector<Orvane::OVControl*> controls = {dialog->GetList(), dialog->GetTriangle(),
                                                    dialog->GetLabel(), dialog->GetGuide()};
  auto bounds = [&controls] {
    std::vector<std::vector<int32_t>> all;
    for (Orvane::OVControl* c : controls) {
      const Orvane::OVRect r = c->GetBounds();
      // The order is top, left, bottom, right, so before[0][2] further down is the list's bottom
      // edge.
      all.push_back({r.top, r.left, r.bottom, r.right});
    }
    return all;
  };
  const auto before = bounds();
  const int32_t open = dialog->GetContentHeight();
  dialog->GetTriangle()->SetValue(0, 1);
  EXPECT_EQ(dialog->GetContentHeight(), open - 121);
  // Were the bindings not suspended, the list's bottom edge would have followed the window's by
  // 121.
  EXPECT_EQ(bounds(), before);
  dialog->GetTriangle()->SetValue(1, 1);
  EXPECT_EQ(dialog->GetContentHeight(), open);
  EXPECT_EQ(bounds(), before);
  // A resize by the user lays the list out again.
  dialog->SetContentHeight(static_cast<int16_t>(open + 30), true);
  // The list follows by the full 30, which shows that the suspension ended with the guide's
  // change.
  EXPECT_EQ(dialog->GetList()->GetBounds().bottom, before[0][2] + 30);
  delete dialog;
  LV2Core::Instance()->SetShowBindingsHelpDialogKey(savedKey);
}

class BindingsHelpOpening : public lvapptest::MainWindowWorld {
 protected:
  // saved_ gets its value when the fixture is constructed, before the test body changes the state.
  ~BindingsHelpOpening() override { LV2Core::Instance()->SetShowBindingsHelpDialogKey(saved_); }

  lvbindingstest::BindingsWorld world;
  lvbindingstest::ScopedShippedDescriptions descriptions;

 private:
  unsigned char saved_ = LV2Core::Instance()->GetShowBindingsHelpDialogKey();
};

TEST_F(BindingsHelpOpening, TheHubOpensOneWindowWithTheRememberedGuideState) {
  LV2Core* core = LV2Core::Instance();
  // Set to 0, the opposite of the dialog's own starting state, so a hidden guide can only come
  // from the stored value.
  core->SetShowBindingsHelpDialogKey(0);
  core->OpenBindingsHelpDialog();
  auto* opened =
      dynamic_cast<LV2BindingsHelpDialog*>(core->GetToolWindow(LV2ToolWindow::kBindingsHelp));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetDescriptionFile(), "BindingsHelp");
  EXPECT_EQ(opened->GetWindowName(), "BindingsHelp");
  EXPECT_EQ(opened->IsGuideShown(), 0);
  EXPECT_EQ(opened->GetTriangle()->GetValue(), 0);
  EXPECT_EQ(platform.CallsOf(opened), std::vector<std::string>{"Show"});

  core->SetShowBindingsHelpDialogKey(1);
  core->OpenBindingsHelpDialog();
  // The second opening reuses the window, but reads the stored state again and brings the window
  // to the front.
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kBindingsHelp), opened);
  EXPECT_EQ(opened->IsGuideShown(), 1);
  EXPECT_EQ(platform.CallsOf(opened), (std::vector<std::string>{"Show", "Show", "BringToFront"}));
  opened->HandleClose();  // deletes the window
  // The core has let go of the window by now; opened dangles and may only be used before the
  // close.
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kBindingsHelp), nullptr);
}

}  // namespace
