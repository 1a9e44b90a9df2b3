// Tests of the popup-menu model over platform menus that accept items and answer a choice.
#include "lvlib/paramview/popup_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "orvane/controls/pane.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/resources/bitmap.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Runs the menu model against a recording platform whose contextual menus answer a preset id, so
// choices can be tested without a user. Tests set contextualMenuChoice, call Show and compare the
// returned command, then look into the framework menu through GetBuiltContextualMenu. That menu is
// replaced by each Show, so a plain reference to it holds only until the next call. Positions in
// framework menus count from 1, while the model's Entries count from 0.
class ApPopupMenuTest : public ::testing::Test {
 protected:
  // Goes from position to id to item, because the framework copies items by id. A failed copy is
  // reported with its position, but the test goes on with a default item.
  static Orvane::OVMenuItem ItemAt(const Orvane::OVMenu& menu, uint32_t position) {
    Orvane::OVMenuItem item;
    EXPECT_TRUE(menu.CopyMenuItem(menu.FindIDFromIndex(position), item)) << position;
    return item;
  }
  // Its contextual menus report contextualMenuChoice as chosen (0: dismissed).
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVPane control;
};

TEST_F(ApPopupMenuTest, ItemIdsAreCommandsPlus5001AndTheChoiceAnswersTheCommand) {
  apPopupMenu menu;
  menu.AddItem(3, "Three");
  menu.AddSeparator();
  menu.AddItem(7, "Seven");
  Orvane::OVPoint at(12, 34);
  platform.contextualMenuChoice = 5008;
  EXPECT_EQ(menu.Show(&control, &at), 7);
  // The recording implementation logs its calls, and the last one shows that the given point
  // reached the platform unchanged.
  auto* shownImp = dynamic_cast<Orvane::recording::ContextualMenuImp*>(
      menu.GetBuiltContextualMenu()->GetImplementation());
  ASSERT_NE(shownImp, nullptr);
  EXPECT_EQ(shownImp->calls.back(), "Show 12,34");

  const Orvane::OVContextualMenu& shown = *menu.GetBuiltContextualMenu();
  // The separator takes a position of its own, so Seven is third, with id 7 + 5001 = 5008.
  ASSERT_EQ(shown.CountMenuItems(), 3u);
  EXPECT_EQ(shown.FindIDFromIndex(1), 5004u);
  EXPECT_TRUE(ItemAt(shown, 2).IsSeparator());
  EXPECT_EQ(shown.FindIDFromIndex(3), 5008u);
  // The framework's enabling pass leaves the model's states alone.
  EXPECT_TRUE(shown.IsButtonMenu());

  platform.contextualMenuChoice = 0;
  EXPECT_EQ(menu.Show(&control, &at), -5001);
  // An id no item carries, and a disabled item, are no choice either.
  platform.contextualMenuChoice = 5006;
  EXPECT_EQ(menu.Show(&control, &at), -5001);
  // Adding to a menu that was already shown works because Show builds the framework menu afresh.
  // The new id is 9 + 5001 = 5010, so the item is found and only its disabled state rejects it.
  menu.AddItem(9, "Off")->SetEnabled(false);
  platform.contextualMenuChoice = 5010;
  EXPECT_EQ(menu.Show(&control, &at), -5001);
}

TEST_F(ApPopupMenuTest, OnlyLeafItemsAreChoicesAndSubMenuItemsAnswerTheirOwnNumbers) {
  apPopupMenu menu;
  apPopupMenu* sub = menu.AddSubMenu(1000, "Group ");
  sub->AddItem(16002, "\"/a\"");
  // 6001 is the id the group would carry if it were a command. The platform reports it here, and
  // the lookup must still refuse it.
  platform.contextualMenuChoice = 5001 + 1000;
  EXPECT_EQ(menu.Show(&control, nullptr), -5001);
  platform.contextualMenuChoice = 5001 + 16002;
  EXPECT_EQ(menu.Show(&control, nullptr), 16002);

  const Orvane::OVMenuItem opener = ItemAt(*menu.GetBuiltContextualMenu(), 1);
  EXPECT_NE(opener.GetItemID(), 6001u);
  ASSERT_TRUE(opener.GetSubMenu());
  EXPECT_EQ(opener.GetSubMenu()->FindIDFromIndex(1), 5001u + 16002u);
}

TEST_F(ApPopupMenuTest, WithoutAControlNothingIsShown) {
  apPopupMenu menu;
  menu.AddItem(1, "One");
  platform.contextualMenuChoice = 5002;
  // The preset choice would give 1 if the menu were shown, so the 0 proves that the null control
  // ended the call first.
  EXPECT_EQ(menu.Show(nullptr, nullptr), 0);
  // The contextual menu is built all the same.
  ASSERT_TRUE(menu.GetBuiltContextualMenu());
  EXPECT_EQ(menu.GetBuiltContextualMenu()->CountMenuItems(), 1u);
  EXPECT_FALSE(menu.FillMenu(nullptr));
}

TEST_F(ApPopupMenuTest, BothFillsCarryTicksAndDisabledStatesButOnlyTheContextualOneIcons) {
  apPopupMenu menu;
  apPopupMenuItem* ticked = menu.AddItem(1, "Ticked");
  ticked->SetChecked(true);
  Orvane::OVBitmap swatch(14, 14, false);
  swatch.FillEntireBitmap(Orvane::OVColour{186, 186, 186, 255});
  ticked->SetImage(swatch);
  menu.AddItem(2, "Off")->SetEnabled(false);
  menu.AddSubMenu(3, "More")->AddItem(4, "Inner");

  Orvane::OVMenu filled;
  ASSERT_TRUE(menu.FillMenu(&filled));
  EXPECT_TRUE(filled.IsButtonMenu());
  menu.Show(&control, nullptr);
  const Orvane::OVMenu& shown = *menu.GetBuiltContextualMenu();
  // One loop checks both results, so the two fills cannot drift apart in states and sub-menus.
  // Icons, where they differ on purpose, are checked after it.
  for (const Orvane::OVMenu* built : {static_cast<const Orvane::OVMenu*>(&filled), &shown}) {
    ASSERT_EQ(built->CountMenuItems(), 3u);
    EXPECT_TRUE(ItemAt(*built, 1).IsChecked());
    EXPECT_TRUE(ItemAt(*built, 1).IsEnabled());
    EXPECT_FALSE(ItemAt(*built, 2).IsEnabled());
    EXPECT_FALSE(ItemAt(*built, 2).IsChecked());
    const Orvane::OVMenuItem more = ItemAt(*built, 3);
    ASSERT_TRUE(more.GetSubMenu());
    EXPECT_EQ(more.GetSubMenu()->FindIDFromIndex(1), 5005u);
  }
  EXPECT_EQ(ItemAt(filled, 1).GetImage(), nullptr);
  ASSERT_NE(ItemAt(shown, 1).GetImage(), nullptr);
  EXPECT_EQ(ItemAt(shown, 1).GetImage()->GetWidth(), 14u);
}

TEST_F(ApPopupMenuTest, ACopyIsPlainAndDeep) {
  apPopupMenu source;
  apPopupMenuItem* fancy = source.AddItem(5, "Fancy");
  // Each state is set to the opposite of a new item's default, so that a copy which carried one
  // over would be noticed.
  fancy->SetChecked(true);
  fancy->SetEnabled(false);
  fancy->SetImage(Orvane::OVBitmap(2, 2, false));
  source.AddSeparator();
  source.AddSubMenu(6, "Sub")->AddSubMenu(7, "SubSub")->AddItem(8, "Leaf");

  apPopupMenu copy;
  copy.AddItem(1, "Own");
  copy.AppendCopyOf(source);
  // One entry of its own plus the item, the separator and the sub-menu from the source.
  ASSERT_EQ(copy.CountEntries(), 4u);
  const apPopupMenuItem* plain = copy.Entries()[1];
  EXPECT_EQ(plain->GetCommand(), 5);
  EXPECT_EQ(plain->GetText(), nxString("Fancy"));
  EXPECT_TRUE(plain->IsEnabled());
  EXPECT_FALSE(plain->IsChecked());
  EXPECT_EQ(plain->GetImage(), nullptr);
  EXPECT_EQ(copy.Entries()[2], nullptr);
  const apPopupMenu* sub = copy.Entries()[3]->GetSubMenu();
  ASSERT_TRUE(sub);
  // Different pointers show that the sub-menu was duplicated; a shared one would have two owners.
  EXPECT_NE(sub, source.Entries()[2]->GetSubMenu());
  ASSERT_TRUE(sub->Entries()[0]->GetSubMenu());
  EXPECT_EQ(sub->Entries()[0]->GetSubMenu()->Entries()[0]->GetCommand(), 8);

  // A model copied into itself doubles once.
  copy.AppendCopyOf(copy);
  // 4 + 4 = 8, since AppendCopyOf takes its snapshot before the first append.
  EXPECT_EQ(copy.CountEntries(), 8u);
}

}  // namespace
