// Tests of menus over a platform menu that accepts and records items, and on inert Linux.
#include "orvane/windows/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/event.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {
namespace {

// The default command is the one that is not valid, which gives a plain item that FireCommand
// recognises but sends nowhere.
OVMenuItem Item(const std::string& text, OVSignature command = {kOVNoCommandCode, 0}) {
  OVMenuItem item;
  item.SetText(text);
  item.SetCommand(OVCommand(command));
  return item;
}

// Needs a menu built while the recording platform is installed; with another implementation the
// cast gives null and the dereference fails.
recording::MenuImp& Imp(OVMenu& menu) {
  return *dynamic_cast<recording::MenuImp*>(menu.GetImplementation());
}

// Commands that reach the top of the chain.
class ChainTop : public OVCommander {
 public:
  // Puts itself on top and restores the former top when destroyed, so tests that use it leave the
  // chain as they found it.
  ChainTop() : saved_(gTopCommandChain) { gTopCommandChain = this; }
  ~ChainTop() override { gTopCommandChain = saved_; }
  // Records the signature and passes nothing on, so commands end here and other objects do not
  // react to them.
  void HandleCommand(const OVCommand& command) override {
    handled.push_back(command.GetSignature());
  }
  std::vector<OVSignature> handled;

 private:
  OVCommander* saved_;
};

// The platform is built before a test body runs and destroyed after it, so menus declared in the
// body get recording implementations and are gone before the platform.
class OVMenuTest : public ::testing::Test {
 protected:
  recording::RecordingPlatform platform;
};

TEST_F(OVMenuTest, AppendedItemsArePositionedFromOneAndDeletionMovesThemUp) {
  OVMenu menu;
  const OVMenuItem a = Item("A"), b = Item("B"), c = Item("C");
  ASSERT_TRUE(menu.AppendAMenuItem(a));
  ASSERT_TRUE(menu.AppendMenuItems({b, c}));
  EXPECT_EQ(menu.CountMenuItems(), 3u);
  EXPECT_EQ(menu.FindIndexFromID(a.GetItemID()), 1u);
  EXPECT_EQ(menu.FindIndexFromID(b.GetItemID()), 2u);
  EXPECT_EQ(menu.FindIndexFromID(c.GetItemID()), 3u);
  EXPECT_EQ(menu.FindIDFromIndex(3), c.GetItemID());

  Imp(menu).calls.clear();
  EXPECT_TRUE(menu.DeleteAMenuItem(2));
  EXPECT_EQ(Imp(menu).calls, std::vector<std::string>{"Delete 2"});
  // C was at 3 and moves up to 2 once B is gone. B now gives 0, which means not found because
  // positions start at one.
  EXPECT_EQ(menu.FindIndexFromID(c.GetItemID()), 2u);
  EXPECT_EQ(menu.FindIndexFromID(b.GetItemID()), 0u);
}

TEST_F(OVMenuTest, PositionsOutsideTheItemsTouchNothing) {
  OVMenu menu;
  menu.AppendMenuItems({Item("A", kOVCutCommand), Item("B", kOVCopyCommand)});
  Imp(menu).calls.clear();
  // With two items, 0 lies before the first position, 3 just after the last, and 99 far beyond.
  for (uint32_t position : {0u, 3u, 99u}) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(menu.DeleteAMenuItem(position));
    EXPECT_EQ(menu.FindIDFromIndex(position), 0u);
    EXPECT_FALSE(menu.FindCommandFromIndex(position).AreYouValid());
  }
  // Deleting by command must also fail when no item has it, again without a call to the platform.
  EXPECT_FALSE(menu.DeleteAMenuItem(OVCommand(kOVPasteCommand)));
  EXPECT_TRUE(Imp(menu).calls.empty());
  EXPECT_EQ(menu.CountMenuItems(), 2u);
  EXPECT_TRUE(menu.FindCommandFromIndex(2).IsThisYou(kOVCopyCommand));
  // The command is turned into a position before the platform is called: Cut is the first item,
  // hence "Delete 1".
  EXPECT_TRUE(menu.DeleteAMenuItem(OVCommand(kOVCutCommand)));
  EXPECT_EQ(Imp(menu).calls, std::vector<std::string>{"Delete 1"});
}

// Position p puts the item after the p-th one: 0 goes to the front, 1 between A and B. Any
// position past the end, such as 7 for three items, goes last.
TEST_F(OVMenuTest, InsertPutsTheItemFirstAfterThePositionOrLast) {
  struct Case {
    uint32_t position;
    std::vector<std::string> order;
  };
  const Case kCases[] = {
      {0, {"X", "A", "B", "C"}}, {1, {"A", "X", "B", "C"}}, {2, {"A", "B", "X", "C"}},
      {3, {"A", "B", "C", "X"}}, {7, {"A", "B", "C", "X"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    OVMenu menu;
    menu.AppendMenuItems({Item("A"), Item("B"), Item("C")});
    const OVMenuItem x = Item("X");
    ASSERT_TRUE(menu.InsertAMenuItem(x, c.position));
    std::vector<std::string> order;
    // Reads the menu's own list, not the platform's record, by turning each position into an id
    // and each id into a stored copy.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      OVMenuItem stored;
      ASSERT_TRUE(menu.CopyMenuItem(menu.FindIDFromIndex(i), stored));
      order.push_back(stored.GetText());
    }
    EXPECT_EQ(order, c.order);
    // The platform gets the position as given, 7 included; the menu does not reduce it to 3 first.
    EXPECT_EQ(Imp(menu).calls.back(), "Insert X " + std::to_string(c.position));
  }
}

TEST_F(OVMenuTest, ARefusedItemIsNotKept) {
  OVMenu menu;
  Imp(menu).accept = false;
  EXPECT_FALSE(menu.AppendAMenuItem(Item("A")));
  EXPECT_FALSE(menu.InsertAMenuItem(Item("B"), 0));
  EXPECT_FALSE(menu.AppendMenuItems({Item("C"), Item("D")}));
  // D is missing because AppendMenuItems stops at the first refusal.
  EXPECT_EQ(Imp(menu).calls, (std::vector<std::string>{"Append A", "Insert B 0", "Append C"}));
  // Checked after the call list, so its own entry does not have to appear there.
  EXPECT_FALSE(menu.AppendASeparator());
  EXPECT_EQ(menu.CountMenuItems(), 0u);
  Imp(menu).accept = true;
  // An empty list answers false even though the platform now accepts items.
  EXPECT_FALSE(menu.AppendMenuItems({}));
  EXPECT_FALSE(menu.InsertMenuItems({Item("E")}, 0));
  EXPECT_EQ(menu.CountMenuItems(), 0u);
}

TEST_F(OVMenuTest, StoredItemsAreCopies) {
  OVMenu menu;
  OVMenuItem item = Item("Before", kOVCutCommand);
  menu.AppendAMenuItem(item);
  // Changes the caller's item after the menu has taken its copy; the stored text must not follow.
  item.SetText("After");
  OVMenuItem stored;
  ASSERT_TRUE(menu.CopyMenuItem(item.GetItemID(), stored));
  EXPECT_EQ(stored.GetText(), "Before");
  EXPECT_FALSE(menu.CopyMenuItem(item.GetItemID() + 1000, stored));
  // The copy keeps the id, so a search of the menu by command leads back to the caller's item.
  EXPECT_EQ(menu.FindIDFromCommand(OVCommand(kOVCutCommand), false), item.GetItemID());
}

TEST_F(OVMenuTest, ChangesReachTheStoredItemAndThePlatformAtItsPosition) {
  OVMenu menu;
  const OVMenuItem a = Item("A", kOVCutCommand), b = Item("B", kOVCopyCommand);
  menu.AppendMenuItems({a, b});
  Imp(menu).calls.clear();
  // The item is addressed by id here and by command further down. Both ways end as position 2 at
  // the platform.
  menu.CheckMenuItem(b.GetItemID(), false);
  EXPECT_TRUE(menu.IsMenuItemChecked(b.GetItemID(), false));
  EXPECT_TRUE(menu.IsMenuItemChecked(OVCommand(kOVCopyCommand), false));
  menu.UncheckMenuItem(OVCommand(kOVCopyCommand), false);
  EXPECT_FALSE(menu.IsMenuItemChecked(b.GetItemID(), false));
  menu.DisableMenuItem(OVCommand(kOVCutCommand), false);
  menu.EnableMenuItem(b.GetItemID(), false);
  menu.SetMenuItemText(OVCommand(kOVCopyCommand), "Copy All", false);
  // Adds nothing to the expected calls, since a command that no item has must not reach the
  // platform.
  menu.EnableMenuItem(OVCommand(kOVPasteCommand), false);  // no such item
  EXPECT_EQ(Imp(menu).calls, (std::vector<std::string>{"Check 2", "Uncheck 2", "Disable 1",
                                                       "Enable 2", "Text 2 Copy All"}));
  OVMenuItem stored;
  menu.CopyMenuItem(b.GetItemID(), stored);
  EXPECT_EQ(stored.GetText(), "Copy All");
  EXPECT_TRUE(stored.IsEnabled());
  // The local a is const and stays enabled; the state is read from the copy that the menu holds.
  menu.CopyMenuItem(a.GetItemID(), stored);
  EXPECT_FALSE(stored.IsEnabled());  // the menu's own item keeps the state

  Imp(menu).calls.clear();
  // This menu has no sub-menus, so the flag, true here and false below, makes no difference: both
  // items change each time.
  menu.DisableAllMenuItems(true);
  menu.CopyMenuItem(b.GetItemID(), stored);
  EXPECT_FALSE(stored.IsEnabled());
  menu.EnableAllMenuItems(false);
  menu.CopyMenuItem(a.GetItemID(), stored);
  EXPECT_TRUE(stored.IsEnabled());
  EXPECT_EQ(Imp(menu).calls,
            (std::vector<std::string>{"Disable 1", "Disable 2", "Enable 1", "Enable 2"}));
}

TEST_F(OVMenuTest, SubMenusAreSearchedOnlyWhenAsked) {
  OVMenu menu;
  auto sub = std::make_shared<OVMenu>();
  const OVMenuItem inner = Item("Inner", kOVPasteCommand);
  sub->AppendAMenuItem(inner);
  // Given the same command as the inner item on purpose, so that a wrong match on the holder would
  // show up below.
  OVMenuItem holder = Item("Holder", kOVPasteCommand);
  holder.SetSubMenu(sub);
  // SetSubMenu only stores the pointer in the item, so the parent has to be set by hand.
  sub->SetParent(&menu);
  menu.AppendAMenuItem(holder);

  // Without the flag the inner id is unknown to the outer menu, and the call changes nothing in
  // either menu.
  menu.CheckMenuItem(inner.GetItemID(), false);
  EXPECT_FALSE(sub->IsMenuItemChecked(inner.GetItemID(), false));
  EXPECT_FALSE(menu.IsMenuItemChecked(inner.GetItemID(), true));
  menu.CheckMenuItem(inner.GetItemID(), true);
  EXPECT_TRUE(sub->IsMenuItemChecked(inner.GetItemID(), false));
  EXPECT_TRUE(menu.IsMenuItemChecked(inner.GetItemID(), true));
  // The check mark lives in the sub-menu's item, so the outer menu sees it only when asked to look
  // there.
  EXPECT_FALSE(menu.IsMenuItemChecked(inner.GetItemID(), false));

  // The holder carries the command too, but is matched only through its sub-menu.
  EXPECT_EQ(menu.FindIDFromCommand(OVCommand(kOVPasteCommand), false), 0u);
  EXPECT_EQ(menu.FindIDFromCommand(OVCommand(kOVPasteCommand), true), inner.GetItemID());
  EXPECT_FALSE(menu.FindCommandFromID(holder.GetItemID(), true).AreYouValid());
  EXPECT_FALSE(menu.FindCommandFromID(inner.GetItemID(), false).AreYouValid());
  EXPECT_TRUE(menu.FindCommandFromID(inner.GetItemID(), true).IsThisYou(kOVPasteCommand));

  menu.SetMenuItemText(OVCommand(kOVPasteCommand), "Paste Here", true);
  // The text reaches the sub-menu's platform object, because the command is matched by the inner
  // item.
  EXPECT_EQ(Imp(*sub).texts, std::vector<std::string>{"Paste Here"});

  // Only plain items are disabled before the chain enables what it serves.
  Imp(menu).calls.clear();
  menu.DisableMenuItemsForEnableItemProcessing();
  EXPECT_TRUE(Imp(menu).calls.empty());
}

TEST_F(OVMenuTest, DestroyingAMenuClearsItsSubMenusParents) {
  // Held outside the block so that the sub-menu outlives its parent. A parent pointer left
  // uncleared would then point to a destroyed menu.
  auto sub = std::make_shared<OVMenu>();
  {
    OVMenu menu;
    OVMenuItem holder = Item("Holder");
    holder.SetSubMenu(sub);
    sub->SetParent(&menu);
    menu.AppendAMenuItem(holder);
  }
  EXPECT_EQ(sub->GetParent(), nullptr);
}

TEST_F(OVMenuTest, FiringSendsOnlyValidCommandsAndAnswersForEveryOwnItem) {
  ChainTop top;
  OVMenu menu;
  const OVMenuItem plain = Item("Plain"), cut = Item("Cut", kOVCutCommand);
  menu.AppendMenuItems({plain, cut});
  // True means that the item is in this menu, not that a command was handled, so it stops the
  // manager's search even for an item with nothing to send.
  EXPECT_TRUE(menu.FireCommand(plain.GetItemID()));
  EXPECT_TRUE(top.handled.empty());
  EXPECT_TRUE(menu.FireCommand(cut.GetItemID()));
  ASSERT_EQ(top.handled.size(), 1u);
  EXPECT_EQ(top.handled[0].number, kOVCutCommand.number);
  EXPECT_FALSE(menu.FireCommand(cut.GetItemID() + 1000));

  // With no top of the chain the item still counts as found, but the list must stay at one entry.
  // The destructor of top restores the former chain.
  gTopCommandChain = nullptr;
  EXPECT_TRUE(menu.FireCommand(cut.GetItemID()));
  EXPECT_EQ(top.handled.size(), 1u);
}

// Records what a menu sends.
class Listener : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    // The data is read as an id for this message alone, and copied at once so that nothing depends
    // on the pointer after the call.
    if (message.GetMessageID() == kOVMenuItemSelectedMessage)
      selected = *static_cast<uint32_t*>(message.GetData());
  }
  std::vector<uint32_t> ids;
  uint32_t selected = 0;
};

// The menu lives in an inner block so that its destruction message arrives while the listener
// still exists.
TEST_F(OVMenuTest, MessagesOfPreparingSelectingAndDestroying) {
  Listener listener;
  {
    OVMenu menu;
    listener.ListenTo(&menu);
    menu.PrepareMenu();
    // No item has this id; the menu is expected to pass it on without looking it up.
    menu.HandleMenuItemSelected(10123);
  }
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kOVPrepareMenuMessage, kOVMenuItemSelectedMessage,
                                                 kOVMenuDestroyedMessage}));
  EXPECT_EQ(listener.selected, 10123u);
}

TEST_F(OVMenuTest, ShortcutsBecomeKeyEventsWithShiftAndOptionOnly) {
  OVMenu menu;
  OVMenuItem item = Item("Find");
  OVKeyEvent event;
  // The item has no shortcut key yet, so there is no key event to make.
  EXPECT_FALSE(menu.SetupKeyEventFromShortcut(item, event));
  // The modifiers 8 | 2 | 1 make 11. Shift and Option keep 2 | 1, so the event carries 3 and the 8
  // is dropped.
  item.SetShortcut(OVKeyCode(0x10031), 8 | 2 | 1);
  ASSERT_TRUE(menu.SetupKeyEventFromShortcut(item, event));
  EXPECT_EQ(event.keyCode, 0x10031u);
  EXPECT_EQ(event.modifiers, 3u);
  ASSERT_TRUE(menu.AppendAMenuItem(item));
  // The event manager finds the shortcut once the item is in a menu, without any separate
  // registration of the key.
  EXPECT_TRUE(OVEventManager::Instance()->IsKeyAMenuShortcut(event));
}

TEST_F(OVMenuTest, TheTitleGoesToThePlatformFirst) {
  OVMenu menu;
  menu.SetTitle("Edit");
  EXPECT_EQ(menu.GetTitle(), "Edit");
  EXPECT_EQ(Imp(menu).calls, std::vector<std::string>{"Title Edit"});
  // The implementation leads back to the menu through the owner pointer it was given.
  EXPECT_EQ(menu.GetImplementation()->GetAbstraction(), &menu);
}

TEST_F(OVMenuTest, ContextualMenusStandLastAndKeepTheirItemsEnabled) {
  // An ordinary menu registered earlier, so that standing last in the list means something.
  OVMenu before;
  OVContextualMenu contextual;
  const std::vector<OVMenu*>& menus = OVMenuManager::Instance()->GetMenus();
  // Checks for a single entry, so the contextual menu must not be listed a second time to reach
  // the last place.
  EXPECT_EQ(std::count(menus.begin(), menus.end(), &contextual), 1);
  EXPECT_EQ(menus.back(), &contextual);
  EXPECT_TRUE(contextual.IsContextual());
  EXPECT_FALSE(before.IsContextual());
  ASSERT_NE(dynamic_cast<recording::ContextualMenuImp*>(contextual.GetImplementation()), nullptr);

  contextual.AppendAMenuItem(Item("A"));
  Imp(contextual).calls.clear();
  // An ordinary menu would record "Disable 1" here; a contextual one must leave its item alone.
  contextual.DisableMenuItemsForEnableItemProcessing();
  EXPECT_TRUE(Imp(contextual).calls.empty());
  EXPECT_TRUE(contextual.Show(nullptr, OVPoint(3, 4)));
  EXPECT_EQ(Imp(contextual).calls, std::vector<std::string>{"Show 3,4"});
}

TEST_F(OVMenuTest, UndoManagerKeepsTheEditItemsOfARealMenu) {
  OVUndoManager undo;
  OVMenu menu;
  std::vector<OVMenuItem> items;
  OVMenuManager::Instance()->GetStandardEditMenuItems(items);
  // Redo is not among the eight standard items, so it is added here and gets position 9.
  OVMenuItem redo = Item("Redo", kOVRedoCommand);
  items.push_back(redo);
  ASSERT_TRUE(menu.AppendMenuItems(items));
  undo.RegisterEditMenu(&menu);
  // One action to undo and none to redo is why item 1 is enabled with the action's name while item
  // 9 is disabled with the bare text.
  undo.AddUndo(std::make_shared<OVUndoObject>("Move Node"));
  Imp(menu).calls.clear();
  menu.PrepareMenu();
  EXPECT_EQ(Imp(menu).calls, (std::vector<std::string>{"Enable 1", "Text 1 Undo Move Node",
                                                       "Disable 9", "Text 9 Redo"}));
  EXPECT_EQ(Imp(menu).texts.front(), "Undo Move Node");
}

// Uses TEST without the fixture, so no recording platform is installed and the Linux one answers.
TEST(OVMenuOnLinux, EveryItemIsRefused) {
  ChainTop top;
  OVMenu menu;
  const OVMenuItem item = Item("A", kOVCutCommand);
  EXPECT_FALSE(menu.AppendAMenuItem(item));
  EXPECT_FALSE(menu.InsertAMenuItem(item, 0));
  EXPECT_FALSE(menu.AppendASeparator());
  EXPECT_EQ(menu.CountMenuItems(), 0u);
  // Since the item was refused, this and the lookups below run on an empty menu and must give
  // false, 0 or an invalid command.
  menu.CheckMenuItem(item.GetItemID(), true);
  EXPECT_FALSE(menu.IsMenuItemChecked(item.GetItemID(), true));
  EXPECT_EQ(menu.FindIDFromCommand(OVCommand(kOVCutCommand), true), 0u);
  EXPECT_FALSE(menu.FindCommandFromID(item.GetItemID(), true).AreYouValid());
  EXPECT_FALSE(menu.FireCommand(item.GetItemID()));
  // Even a valid command at a valid chain top is not sent, because the menu never stored the item.
  EXPECT_TRUE(top.handled.empty());

  OVContextualMenu contextual;
  EXPECT_FALSE(contextual.Show(nullptr, OVPoint(1, 1)));
}

}  // namespace
}  // namespace Orvane
