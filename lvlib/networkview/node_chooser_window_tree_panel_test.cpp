// Tests of the node palette's category panel: the form chosen by height, switching between the
// forms, the chosen paths and the pop-up's order.
#include "lvlib/networkview/node_chooser_window_tree_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "lvlib/networkview/node_chooser_icons_for_tests.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/controls/popup_list.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window.h"

namespace {

// Runs a real panel in a test environment over a small class tree that stands in for the
// singleton. The fixture registers three types, builds the tree, installs it and only then creates
// the panel, which fills its controls during construction. Tests switch the form by resizing, and
// imitate a choice by setting a control's value and sending its message by hand, while a counter
// listens for the panel's announcements. The last test needs no panel and calls the static
// ordering function directly.
nxBase* MakeNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

// Answers the test's own tree as the singleton.
struct HeldTree : Orvane::OVSingletonInstanceFuncBase<LV2NodeChooserClassTree> {
  // Only borrows the tree, so the tree must stay alive until another instance function is
  // installed.
  explicit HeldTree(LV2NodeChooserClassTree* held) : tree(held) {}
  LV2NodeChooserClassTree* Instance() override { return tree; }
  LV2NodeChooserClassTree* tree;
};

struct ChangeCounter : Orvane::OVMessenger {
  // Other messages from the panel are ignored, so the count stands for changes of category alone.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kNodeChooserTreeChangedMessage) ++count;
  }
  int count = 0;
};

class NodeChooserTreePanelTest : public ::testing::Test {
 protected:
  NodeChooserTreePanelTest() {
    for (const char* type : {"shader", "shader/colour", "object"})
      pool.AddClass(type, std::string(type) == "object" ? "sphere" : type, &MakeNode, &DestroyNode,
                    "Display");
    // The order matters: the panel reads the singleton in its constructor, so the tree has to be
    // built and installed first.
    tree.Build(pool);
    Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(new HeldTree(&tree));
    // The rectangle runs top, left, bottom, right, so the panel is 40 high and 200 wide, which is
    // exactly the threshold, and starts as a pop-up.
    panel = new LV2NodeChooserWindowTreePanel(Orvane::OVRect{0, 0, 40, 200}, window, 1);
    counter.ListenTo(panel);
  }
  ~NodeChooserTreePanelTest() override {
    // The panel goes while the window and the test's tree still exist. The default instance
    // function is then put back before the tree member is destroyed, so the singleton does not
    // answer a dead tree.
    delete panel;
    Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<LV2NodeChooserClassTree>());
  }

  // Answers the row number rather than the index, or 0 when no row has the text. The text to ask
  // for is the shown one, such as "Colour", not the path.
  uint32_t RowWithText(const std::string& text) {
    Orvane::OV1DHierarchicList& list = *panel->GetCategoryList();
    for (uint32_t index = 1; index <= list.GetNumRows(); ++index) {
      std::string row;
      list.GetRowText(list.GetRowAtIndex(index), row);
      if (row == text) return list.GetRowAtIndex(index);
    }
    return 0;
  }

  // Members are built in this order and destroyed in reverse, so the environment and the platform
  // exist before the window and outlast it.
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  nxClassPool pool;
  LV2NodeChooserClassTree tree;
  LV2NodeChooserWindowTreePanel* panel = nullptr;
  ChangeCounter counter;
};

TEST_F(NodeChooserTreePanelTest, FortyHighShowsThePopUpAndFortyOneTheList) {
  // The pop-up's height of 20 plus the 20 the list needs on top.
  EXPECT_EQ(panel->GetThresholdHeight(), 40);
  EXPECT_FALSE(panel->IsInListMode());
  EXPECT_TRUE(panel->GetCategoryList()->AreYouHidden());
  EXPECT_FALSE(panel->GetCategoryPopup()->AreYouHidden());
  // One more than the threshold is enough, since the list needs a height strictly above it.
  panel->SetHeight(41);
  EXPECT_TRUE(panel->IsInListMode());
  EXPECT_FALSE(panel->GetCategoryList()->AreYouHidden());
  EXPECT_TRUE(panel->GetCategoryPopup()->AreYouHidden());
  // Goes back through SetBounds, so that both ways of changing the height are seen to switch the
  // form.
  panel->SetBounds(Orvane::OVRect{0, 0, 40, 200});
  EXPECT_FALSE(panel->IsInListMode());
}

TEST_F(NodeChooserTreePanelTest, TypingInTheCategoryListFindsTheRowItBegins) {
  Orvane::OV1DHierarchicList& list = *panel->GetCategoryList();
  EXPECT_TRUE(list.IsTypeSelectionEnabled());
  // The small letter has to find the row that begins with a capital.
  EXPECT_EQ(list.SubmitCharForTypeSelection("f"), RowWithText("Favourites"));
}

TEST_F(NodeChooserTreePanelTest, TheFavouritesAndAllNodesShowTheirIcons) {
  // The icons must be in place before a panel is built, because images are attached only while the
  // controls are filled. The fixture's own panel was filled earlier, hence the fresh one.
  const nctest::TemporaryIcons icons({"favourites", "node_chooser_all_nodes"});
  ASSERT_TRUE(icons.Installed());
  LV2NodeChooserWindowTreePanel fresh(Orvane::OVRect{0, 0, 40, 200}, window, 1);
  Orvane::OVBitmap icon;
  Orvane::OV1DHierarchicList& list = *fresh.GetCategoryList();
  std::string first;
  list.GetRowText(list.GetRowAtIndex(1), first);
  EXPECT_EQ(first, "Favourites");
  ASSERT_TRUE(list.GetRowImage(list.GetRowAtIndex(1), icon));
  EXPECT_EQ(icon.GetResourceName(), "favourites");
  Orvane::OVPopupList& popup = *fresh.GetCategoryPopup();
  // Stops the test here if items 1 and 2, which the loop copies, do not exist.
  ASSERT_GE(popup.GetNumberOfItems(), 2u);
  const std::vector<std::string> expected = {"favourites", "node_chooser_all_nodes"};
  for (uint32_t index = 1; index <= 2; ++index) {
    Orvane::OVPopupListItem item;
    popup.CopyItemAtIndex(index, item);
    // A missing image is compared as an empty name, so it shows up as a failed expectation and not
    // as a null dereference.
    const Orvane::OVBitmap* image = item.GetImage();
    EXPECT_EQ(image ? image->GetResourceName() : std::string(), expected[index - 1]) << index;
  }
}

TEST_F(NodeChooserTreePanelTest, SwitchingCarriesTheCategoryBothWays) {
  const uint32_t colour = tree.GetIDForPath("/shader/colour");
  // The panel is still a pop-up here, so this value is the one the switch to the list has to carry
  // over.
  panel->GetCategoryPopup()->SetValueByItemID(colour, 0);
  const uint32_t shaderRow = RowWithText("Shader");
  ASSERT_NE(shaderRow, 0u);
  // Shader starts collapsed and hides Colour. Finding it open after the switch shows that the list
  // revealed the category taken from the pop-up.
  EXPECT_EQ(panel->GetCategoryList()->GetRowNodeCollapsedState(shaderRow), 1);
  panel->SetHeight(120);
  EXPECT_EQ(panel->GetCategoryList()->GetRowNodeCollapsedState(shaderRow), 0);

  // The way back: a height of 30 is under the threshold, so CheckMode reads the id of the selected
  // row and sets it in the pop-up.
  panel->GetCategoryList()->SetSelectedRow(RowWithText("Object"));
  panel->SetHeight(30);
  EXPECT_EQ(panel->GetCategoryPopup()->GetValueAsItemID(), tree.GetIDForPath("/object"));
}

TEST_F(NodeChooserTreePanelTest, ChoicesSetTheCurrentPath) {
  Orvane::OV1DHierarchicList& list = *panel->GetCategoryList();
  // The list is hidden at this height, yet its messages still count: the handlers do not ask which
  // form is shown.
  list.SetSelectedRow(RowWithText("Favourites"));
  list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_STREQ(panel->GetCurrentPath().Str(), "Favourites");
  // The row reads only "Colour"; the full path is looked up in the tree by the row's id.
  list.SetSelectedRow(RowWithText("Colour"));
  list.SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_STREQ(panel->GetCurrentPath().Str(), "/shader/colour");

  Orvane::OVPopupList& popup = *panel->GetCategoryPopup();
  popup.SetValueByItemID(kNodeChooserRootID, 0);
  popup.SendAMessage(Orvane::kOVValueChangedMessage, nullptr);
  EXPECT_STREQ(panel->GetCurrentPath().Str(), "/");
  popup.SetValueByItemID(kNodeChooserFavouritesID, 0);
  popup.SendAMessage(Orvane::kOVValueChangedMessage, nullptr);
  EXPECT_STREQ(panel->GetCurrentPath().Str(), "Favourites");
  // A lower bound: each of the four messages sent by hand must be passed on, and further
  // announcements do no harm.
  EXPECT_GE(counter.count, 4);
}

TEST_F(NodeChooserTreePanelTest, PopUpListsCategoriesByPathWithCapitalsFolded) {
  Orvane::OVPopupList& popup = *panel->GetCategoryPopup();
  std::vector<std::string> texts;
  std::vector<uint32_t> ids;
  for (uint32_t index = 1; index <= popup.GetNumberOfItems(); ++index) {
    std::string text;
    popup.GetItemText(index, text);
    texts.push_back(text);
    ids.push_back(popup.GetItemID(index));
  }
  // Object comes before Shader although it was registered last, so the order is the sorted one and
  // not that of registration.
  EXPECT_EQ(texts, (std::vector<std::string>{"Favourites", "All Nodes", "Object", "Shader",
                                             "Shader > Colour"}));
  // The literal 1 pins the id of "/", which the All Nodes item carries.
  EXPECT_EQ(ids, (std::vector<uint32_t>{kNodeChooserFavouritesID, 1, tree.GetIDForPath("/object"),
                                        tree.GetIDForPath("/shader"),
                                        tree.GetIDForPath("/shader/colour")}));
}

// By plain byte values the capitals would come first and part "Shader" from "shader". Folded, the
// two are neighbours, and the slash (47) puts "/Shader/colour" ahead of "/shaderx", since x is
// 120.
TEST(NodeChooserTreePanelOrder, CapitalsSortAsSmallLettersAndSlashBeforeLetters) {
  Orvane::testing::ScopedTestEnvironment env;
  nxClassPool pool;
  for (const char* type : {"shaderx", "Shader/colour", "shader", "Object"})
    pool.AddClass(type, type, &MakeNode, &DestroyNode, "Display");
  LV2NodeChooserClassTree tree;
  tree.Build(pool);
  Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(new HeldTree(&tree));
  std::vector<std::string> texts;
  for (const auto& category : LV2NodeChooserWindowTreePanel::PopupCategories())
    texts.push_back(category.text);
  // The tree is local to this test, so the default instance function must return before it goes
  // out of scope.
  Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(
      new Orvane::OVSingletonInstanceFunc<LV2NodeChooserClassTree>());
  // Shader stands twice because "/Shader" and "/shader" are separate categories that humanize to
  // the same text. Registering "Shader/colour" also brings in its parent, so four types give five
  // entries.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Object", "Shader", "Shader", "Shader > Colour", "Shaderx"}));
}

}  // namespace
