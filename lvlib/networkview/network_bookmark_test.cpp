/*
 * Drives the network view's bookmark bar through a real view, client and bar. The tests build
 * groups under the project, show one network in the window's view and lay the bar out at a chosen
 * height, which decides whether the buttons fit or overflow. Clicks go straight to a button or
 * through the view's press and release pair, and the shown node tells where they led. Showing
 * another network replaces the client together with its bar, so pointers taken from the old bar
 * end with that click. Menu answers are queued in a shared list before the click that opens the
 * menu.
 */
#include "lvlib/networkview/network_bookmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/networkview/network_group_menu_button.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/windows/contextual_menu.h"

namespace {

// Adds named groups and shortcuts to the view and its bar on top of the undo world, whose project
// and window the tests use.
class NetworkBookmarkBar : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = -1;
    // The set-up runs again for the fixture derived from this one, so the class is looked up first
    // and added only once per process.
    if (!nxClasses.FindClassIdFromClassName(id, nxString("group")))
      nxClasses.AddClass(nxString(), nxString("group"), apCreateGroupNode, apDestroyGroupNode,
                         nxString());
  }
  nxBase* Group(nxBase* parent, const std::string& name) {
    nxBase* group = parent->CreateChild(nxString("group"));
    group->SetName(nxString(name.c_str()));
    return group;
  }
  apNetworkView* View(nxBase* shown) {
    apNetworkView* view = window->GetNetworkView();
    view->ShowNetwork(shown);
    return view;
  }
  static ngBookmarkManager* Bar(apNetworkView* view) { return view->GetClient()->GetBookmarks(); }
};

TEST_F(NetworkBookmarkBar, TheGroupListIsADepthFirstWalkWithGlobalFlags) {
  nxBase* outer = Group(project, "Outer");
  nxBase* inner = Group(outer, "Inner");
  nxBase* second = Group(project, "Second");
  ASSERT_TRUE(inner->SetParam("global_bookmark", static_cast<unsigned char>(1), nxWhoSystem, true));
  // The list is a snapshot made by this call, so the groups and the global flag have to be in
  // place before it.
  apBuildGroupNodeMenu(project);
  ASSERT_EQ(gGroupNodeCount, 3);
  EXPECT_EQ(gGroupNodeTable[0], outer);
  // Inner stands between Outer and Second because a group's children follow it before its next
  // sibling.
  EXPECT_EQ(gGroupNodeTable[1], inner);
  EXPECT_EQ(gGroupNodeTable[2], second);
  EXPECT_EQ(gGroupNodeGlobalFlags[1], 1);
  EXPECT_EQ(gGroupNodeGlobalFlags[0], 0);
  // The entry after the last group is null, so the table can also be walked without the count.
  EXPECT_EQ(gGroupNodeTable[3], nullptr);
}

TEST_F(NetworkBookmarkBar, OverflowRegistersTheVisibleButtonsAndKeepsTheRest) {
  for (int i = 1; i <= 8; ++i) Group(project, "G" + std::to_string(i));
  apNetworkView* view = View(project);
  ngBookmarkManager* bar = Bar(view);
  ngNodeCollection& collection = view->GetClient()->Items();
  bar->Layout(view, 100, 200);
  ASSERT_EQ(bar->GetButtons().size(), 8u);  // no up button at the top level
  EXPECT_TRUE(bar->IsOverflowing());
  // Eight bookmarks less the five visible ones leave three steps to scroll.
  EXPECT_EQ(bar->GetScrollLimit(), 3);
  // Five bookmarks and the group-menu button.
  EXPECT_EQ(collection.ButtonCount(), 6u);
  // The sequence runs from the last name; at offset 0 the first names are visible, G1 on top.
  auto* top = static_cast<apNetworkBookmark*>(bar->GetButtons()[7]);
  EXPECT_EQ(top->GetTooltipText(), "G1");
  // Heights grow upwards: the five visible slots of 24 start at 32, so the top one is at 128 and
  // ends at 152, where the group-menu button follows.
  EXPECT_EQ(top->y, 32 + 4 * 24);
  EXPECT_EQ(bar->GetScrollButton(0)->y, 16);
  EXPECT_TRUE(bar->GetScrollButton(0)->IsEnabled());
  EXPECT_EQ(bar->GetScrollButton(1)->y, 168);
  // At offset 0 nothing lies above G1, so only the button that scrolls down is enabled.
  EXPECT_FALSE(bar->GetScrollButton(1)->IsEnabled());
  // The point lies in the scroll button's span from 16 to 32. ButtonAt finds it although the
  // scroll buttons are not among the six counted in the collection.
  EXPECT_EQ(bar->ButtonAt(10, 20), bar->GetScrollButton(0));
  // Laid out again, everything fits; the earlier buttons are gone once each.
  bar->Layout(view, 100, 400);
  EXPECT_FALSE(bar->IsOverflowing());
  EXPECT_EQ(collection.ButtonCount(), 8u);
  // At a height of 64 the bar registers no button at all, and that does not count as overflowing.
  bar->Layout(view, 100, 64);
  EXPECT_EQ(collection.ButtonCount(), 0u);
  EXPECT_FALSE(bar->IsOverflowing());
}

TEST_F(NetworkBookmarkBar, ButtonsGoToTheirGroupAndUpALevel) {
  nxBase* outer = Group(project, "Outer");
  nxBase* inner = Group(outer, "Inner");
  apNetworkView* view = View(outer);
  ngBookmarkManager* bar = Bar(view);
  bar->Layout(view, 100, 400);
  ASSERT_EQ(bar->GetButtons().size(), 2u);
  auto* bookmark = static_cast<apNetworkBookmark*>(bar->GetButtons()[0]);
  // Only Inner gets a bookmark: it is the group inside the shown one, and the second button is the
  // way up.
  EXPECT_EQ(bookmark->GetGroup(), inner);
  EXPECT_FLOAT_EQ(bookmark->GetColour().r, std::pow(0.5f, 0.45454544f));
  bookmark->OnClick();
  EXPECT_EQ(view->GetShownNode(), outer);
  // Inner already lies in the shown network, so the click keeps that network and starts the
  // animation that frames the group.
  EXPECT_TRUE(view->GetClient()->GetRenderer()->IsAnimating());
  // The up button is last; clicking it shows the parent network.
  bar->GetButtons()[1]->OnClick();
  // The old client went with the old network, so bar and bookmark may not be used from here on.
  EXPECT_EQ(view->GetShownNode(), project);
  // Going to a group of another network shows that network first.
  view->GoToNode(inner, true);
  EXPECT_EQ(view->GetShownNode(), outer);
  // A null node is ignored and the shown network stays.
  view->GoToNode(nullptr, true);
  EXPECT_EQ(view->GetShownNode(), outer);
}

}  // namespace

namespace {

TEST_F(NetworkBookmarkBar, APressOnOneButtonAndAReleaseOnAnotherClicksNothing) {
  nxBase* outer = Group(project, "Outer");
  Group(outer, "Inner");
  apNetworkView* view = View(outer);
  ngBookmarkManager* bar = Bar(view);
  bar->Layout(view, 100, 400);
  ASSERT_EQ(bar->GetButtons().size(), 2u);
  ngItem* bookmark = bar->GetButtons()[0];
  ngItem* up = bar->GetButtons()[1];
  // The heights are read before the first click, because the click that goes up deletes both
  // buttons.
  const float bx = 10, by = bookmark->y + 5, uy = up->y + 5;
  EXPECT_TRUE(view->PressNetworkButton(bx, uy));
  EXPECT_TRUE(view->IsBarButtonPressed());
  EXPECT_EQ(bar->GetPressedButton(), up);
  // The release lands on the bookmark while the up button is the pressed one, so neither is
  // clicked.
  view->ClickNetworkButton(bx, by);
  EXPECT_EQ(view->GetShownNode(), outer);
  // The mismatched release did not forget the pressed button, so a release on it still clicks.
  view->ClickNetworkButton(bx, uy);
  EXPECT_EQ(view->GetShownNode(), project);
  // Showing the parent network made a new client with a bar of its own.
  EXPECT_FALSE(view->PressNetworkButton(bx, 1000));
  // A press that hits nothing stores null, which keeps a later release from matching an older
  // press.
  EXPECT_EQ(Bar(view)->GetPressedButton(), nullptr);
}

}  // namespace

namespace {

// Finds the group-menu button of an overflowing bar and queues the answers its menu will give.
class GroupMenuButton : public NetworkBookmarkBar {
 protected:
  // The queue outlives a test, so an answer left over would be taken by the next test's menu.
  ~GroupMenuButton() override { Orvane::recording::ContextualMenuChoices().clear(); }
  // Eight bookmarks in a bar 200 high overflow; the group-menu button is registered at y 152.
  apNetworkGroupMenuButton* Overflow(apNetworkView* view) {
    Bar(view)->Layout(view, 100, 200);
    apNetworkGroupMenuButton* found = nullptr;
    // The collection holds the bookmarks too, so the button is picked by its type. Null comes back
    // when the bar did not overflow.
    view->GetClient()->Items().ForEachButton([&found](ngItem* button) {
      if (auto* menu = dynamic_cast<apNetworkGroupMenuButton*>(button)) found = menu;
    });
    return found;
  }
  // The queue holds menu item ids, which are the command plus a base; the popup menu gives back
  // the bare command.
  static void Choose(uint32_t command) {
    Orvane::recording::ContextualMenuChoices().push_back(apPopupMenu::kItemIdBase + command);
  }
};

TEST_F(GroupMenuButton, TheMenuListsEveryBookmarkAndAChoiceGoesToThatGroup) {
  nxBase* folder = Group(project, "Folder");
  for (int i = 1; i <= 8; ++i) Group(folder, "G" + std::to_string(i));
  nxBase* global = Group(project, "Zeta");
  ASSERT_TRUE(
      global->SetParam("global_bookmark", static_cast<unsigned char>(1), nxWhoSystem, true));
  // Zeta lies outside Folder and is in its bar only because of the global flag, which therefore
  // has to be set before the view lays out the bar.
  apNetworkView* view = View(folder);
  apNetworkGroupMenuButton* button = Overflow(view);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->y, 152);
  EXPECT_EQ(button->height, 16);
  // The menu holds the nine bookmarks in name order, numbered by their place in the group list.
  apPopupMenu* menu = Bar(view)->GetGroupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->CountEntries(), 9u);  // the up button is no bookmark
  EXPECT_EQ(std::string(menu->Entries()[0]->GetText().Str()), "G1");
  // The depth-first list is Folder at 0, G1 to G8 at 1 to 8 and Zeta at 9. A command is 16000 plus
  // that place, so Folder takes 16000 but has no entry here.
  EXPECT_EQ(menu->Entries()[0]->GetCommand(), 16001);
  EXPECT_EQ(std::string(menu->Entries()[8]->GetText().Str()), "Zeta");
  EXPECT_EQ(menu->Entries()[8]->GetCommand(), 16009);

  // Shown level with the button's bottom edge, in the canvas's y-down coordinates.
  button->OnClick();
  const auto* shown = dynamic_cast<Orvane::recording::ContextualMenuImp*>(
      menu->GetBuiltContextualMenu()->GetImplementation());
  ASSERT_NE(shown, nullptr);
  // No answer was queued for this click, so the menu was only opened and the button is still there
  // for the next one.
  EXPECT_EQ(shown->calls.back(), "Show 0," + std::to_string(view->GetCanvasHeight() - 152));
  // Choosing "Zeta" shows the top level, where it lies, framed; the old bar and its buttons go
  // with the old network.
  Choose(16009);
  button->OnClick();
  EXPECT_EQ(view->GetShownNode(), project);
  EXPECT_EQ(view->GetCentredNode(), global);
}

TEST_F(GroupMenuButton, ADismissedMenuOrAnAnswerBelowTheGroupsLeavesTheNetwork) {
  nxBase* folder = Group(project, "Folder");
  for (int i = 1; i <= 8; ++i) Group(folder, "G" + std::to_string(i));
  apNetworkView* view = View(folder);
  apNetworkGroupMenuButton* button = Overflow(view);
  ASSERT_NE(button, nullptr);
  // The client is kept for comparison: showing a network, even the same one, would have replaced
  // it.
  ngClient* client = view->GetClient();
  // 0 stands for a dismissed menu; the other answer is command 15999, one below the first group's.
  for (uint32_t choice : {0u, 15999u + apPopupMenu::kItemIdBase}) {
    SCOPED_TRACE(choice);
    Orvane::recording::ContextualMenuChoices().push_back(choice);
    button->OnClick();
    EXPECT_EQ(view->GetShownNode(), folder);
    EXPECT_EQ(view->GetClient(), client);
  }
}

TEST(NetworkGroupMenuButton, TheFaceIsGreyTheIconSitsRightOfCentreAndTheMenuPointTruncates) {
  // With all three pointers null the button must still construct, report its faces and ignore a
  // click.
  apNetworkGroupMenuButton button(nullptr, nullptr, nullptr);
  button.OnClick();  // no bar: nothing
  const apNetworkButtonFace normal = button.GetFace(false);
  // The grey of 0.5 gives (1 - 0.5 * 0.5) * 0.1 + 0.5 * 0.4 = 0.275.
  EXPECT_FLOAT_EQ(normal.top.r, 0.75f * 0.1f + 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(normal.bottom.r, 0.25f);
  EXPECT_FLOAT_EQ(normal.iconOpacity, 0.6f);
  const apNetworkButtonFace lit = button.GetFace(true);
  EXPECT_FLOAT_EQ(lit.top.g, 0.5f * 0.1f + 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(lit.bottomOpacity, 1.0f);
  EXPECT_FLOAT_EQ(lit.iconOpacity, 0.9f);
  button.x = 0;
  button.y = 152;
  button.width = 80;
  button.height = 16;
  // (80 - 16) / 2 is 32, and the shift of 3 makes it 35.
  EXPECT_EQ(apButtonIconOrigin(button, kApGroupMenuIconShift).x, 35);
  EXPECT_EQ(apButtonIconOrigin(button, kApGroupMenuIconShift).y, 152);
  // 200 - 152.5 is 47.5, which truncates to 47.
  EXPECT_EQ(apNetworkGroupMenuButton::MenuTop(200, 152.5f), 47);
}

}  // namespace
