// Tests of the menu manager: registration, routing a chosen item, enabling before a menu
// shows, the standard Edit items, window menus and the inert Linux menu bar.
#include "orvane/windows/menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/application.h"
#include "orvane/core/core_factory.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"
#include "orvane/windows/window_menu.h"

namespace Orvane {
namespace {

// The result of the cast is dereferenced unchecked, so a RecordingPlatform must exist before the
// menu is built.
recording::MenuImp& Imp(OVMenu& menu) {
  return *dynamic_cast<recording::MenuImp*>(menu.GetImplementation());
}

// The returned item keeps its id when a menu stores a copy, so tests can look the stored item up
// by the id of this one.
OVMenuItem Item(const std::string& text, OVSignature command) {
  OVMenuItem item;
  item.SetText(text);
  item.SetCommand(OVCommand(command));
  return item;
}

// Shared by all FiringMenu objects so that the order of calls across menus can be seen; a test
// clears it first.
std::vector<std::string> gFired;

// The manager sets the chain's top; other tests keep theirs.
class KeepChainTop {
 public:
  KeepChainTop() : saved_(gTopCommandChain) {}
  ~KeepChainTop() { gTopCommandChain = saved_; }

 private:
  OVCommander* saved_;
};

// Answers FireCommand as told, recording the call.
class FiringMenu : public OVMenu {
 public:
  // The OVMenu base registers the object with the manager, so constructing it is enough to take
  // part in routing.
  FiringMenu(std::string name, bool answer) : name_(std::move(name)), answer_(answer) {}
  bool FireCommand(uint32_t itemId) override {
    gFired.push_back(name_ + " " + std::to_string(itemId));
    return answer_;
  }

 private:
  std::string name_;
  bool answer_;
};

TEST(OVMenuManager, MenusRegisterForTheirLifetimeAndNullIsIgnored) {
  OVMenuManager* manager = OVMenuManager::Instance();
  // The manager is a singleton and may already hold menus of others, so sizes are compared with
  // this starting count.
  const size_t before = manager->GetMenus().size();
  {
    OVMenu menu;
    EXPECT_EQ(manager->GetMenus().back(), &menu);
    // The menu registered itself when it was built. This second entry makes the count before + 2,
    // and the null adds nothing.
    manager->AddMenu(&menu);
    manager->AddMenu(nullptr);
    EXPECT_EQ(manager->GetMenus().size(), before + 2);
    manager->RemoveMenu(nullptr);
    manager->RemoveMenu(&menu);  // every occurrence
    EXPECT_EQ(manager->GetMenus().size(), before);
    // Puts one entry back so that the destructor at the end of the scope has something to remove.
    manager->AddMenu(&menu);
  }
  EXPECT_EQ(manager->GetMenus().size(), before);
}

TEST(OVMenuManager, AChosenItemGoesToMenusInOrderUntilOneFiresIt) {
  KeepChainTop keep;
  gFired.clear();
  // The third would also answer true, so its absence from gFired shows that the walk stopped at
  // the second.
  FiringMenu first("first", false), second("second", true), third("third", true);
  OVMenuManager::Instance()->HandleCommand(10777);
  EXPECT_EQ(gFired, (std::vector<std::string>{"first 10777", "second 10777"}));
}

TEST(OVMenuManager, CommandsAreFoundInTheFirstMenuThatKnowsTheId) {
  recording::RecordingPlatform platform;
  OVMenu menu;
  const OVMenuItem cut = Item("Cut", kOVCutCommand);
  menu.AppendAMenuItem(cut);
  OVCommand command;
  ASSERT_TRUE(OVMenuManager::Instance()->GetCommandFromID(cut.GetItemID(), command));
  EXPECT_TRUE(command.IsThisYou(kOVCutCommand));
  // A failed lookup must leave the command as it was, which the next line checks by finding Cut
  // still there.
  EXPECT_FALSE(OVMenuManager::Instance()->GetCommandFromID(cut.GetItemID() + 1000, command));
  EXPECT_TRUE(command.IsThisYou(kOVCutCommand));

  OVMenu other;
  other.AppendAMenuItem(Item("Cut too", kOVCutCommand));
  Imp(menu).calls.clear();
  Imp(other).calls.clear();
  // Unlike a chosen item, enabling and disabling reach both menus that have the command, each at
  // its own position 1.
  OVMenuManager::Instance()->DisableMenuItemsForCommand(OVCommand(kOVCutCommand));
  OVMenuManager::Instance()->EnableMenuItemsForCommand(OVCommand(kOVCutCommand));
  EXPECT_EQ(Imp(menu).calls, (std::vector<std::string>{"Disable 1", "Enable 1"}));
  EXPECT_EQ(Imp(other).calls, (std::vector<std::string>{"Disable 1", "Enable 1"}));
}

// An undo manager of this test's own, whatever others installed before.
class FreshUndoManager : public OVUndoManager {};

TEST(OVMenuManager, EnablingBeforeAMenuShowsDisablesThenLetsTheChainAndUndoEnable) {
  KeepChainTop keep;
  // Installed before the first Instance call in this test, so undo objects left by other tests
  // cannot change the result.
  OVSingleton<OVUndoManager>::SetInstanceFunc(
      new OVSingletonInstanceFunc<OVUndoManager, FreshUndoManager>());
  // Declared before the menu so that the menu gets a recording implementation and is destroyed
  // before the platform.
  recording::RecordingPlatform platform;
  OVMenu menu;
  // The holder carries a valid command, yet its sub-menu alone exempts it from the disabling pass.
  OVMenuItem holder = Item("Holder", kOVCopyCommand);
  holder.SetSubMenu(std::make_shared<OVMenu>());
  // The positions are About 1, Cut 2, Holder 3 and Undo 4. Holder is never disabled, and Cut stays
  // disabled because nothing here serves it.
  menu.AppendMenuItems({Item("About", kOVApplicationCommand2), Item("Cut", kOVCutCommand), holder,
                        Item("Undo", kOVUndoCommand)});
  OVUndoManager* undo = OVUndoManager::Instance();
  // Without something to undo, the undo manager would have no reason to enable position 4.
  undo->AddUndo(std::make_shared<OVUndoObject>("Move"));
  Imp(menu).calls.clear();
  OVMenuManager::Instance()->ProcessEnableMenuItems(&menu);
  undo->ClearUndoRedo();
  // Puts the usual undo manager back before the checks, so later tests do not meet this one.
  OVSingleton<OVUndoManager>::SetStaticInstanceFunc(&undoManagerFunc);
  // The application at the top of the chain enables its own command; the undo manager Undo.
  EXPECT_EQ(Imp(menu).calls, (std::vector<std::string>{"Disable 1", "Disable 2", "Disable 4",
                                                       "Enable 1", "Enable 4"}));
  EXPECT_EQ(gTopCommandChain, OVApplication::Instance());
}

// The expected values are spelled out again instead of read from the manager's table, so a change
// there shows up. The last row's modifier 1 is kShortcutShift.
TEST(OVMenuManager, StandardEditItems) {
  struct Expected {
    const char* text;
    int32_t key;
    uint32_t modifiers;
    OVSignature command;
    bool separator;
  };
  const Expected kItems[] = {
      {"Undo", 0x1003D, 0, kOVUndoCommand, false},
      {"", 0, 0, {kOVNoCommandCode, 0}, true},
      {"Cut", 0x1003B, 0, kOVCutCommand, false},
      {"Copy", 0x10026, 0, kOVCopyCommand, false},
      {"Paste", 0x10039, 0, kOVPasteCommand, false},
      {"Delete", 0, 0, kOVDeleteCommand, false},
      {"Select All", 0x10024, 0, kOVSelectAllCommand, false},
      {"Deselect", 0x10024, 1, kOVDeselectCommand, false},
  };
  // Starts with one item to prove that the call appends: 1 + 8 gives 9, and expected row i is
  // found at items[i + 1].
  std::vector<OVMenuItem> items(1);
  OVMenuManager::Instance()->GetStandardEditMenuItems(items);
  ASSERT_EQ(items.size(), 9u);  // appended to what was there
  for (size_t i = 0; i < 8; ++i) {
    const Expected& e = kItems[i];
    const OVMenuItem& item = items[i + 1];
    SCOPED_TRACE(i);
    OVKeyCode key;
    // Starts at a value no row uses, so a modifier of 0 must really have been written.
    uint32_t modifiers = 99;
    item.GetShortcut(key, modifiers);
    EXPECT_EQ(item.GetText(), e.text);
    EXPECT_EQ(key.GetValue(), e.key);
    EXPECT_EQ(modifiers, e.modifiers);
    EXPECT_TRUE(item.GetCommand().IsThisYou(e.command));
    EXPECT_EQ(item.IsSeparator(), e.separator);
  }
}

TEST(OVMenuManager, WindowMenusLiveWhileReferencedAndAreEnabledTogether) {
  recording::RecordingPlatform platform;
  // Main windows made by other tests may still be listed; this test lists none.
  std::vector<OVWindow*> listed;
  // The array is static and shared, so it is swapped out here and back at the end. The checks in
  // between are EXPECT and not ASSERT, since an early return would skip the second swap.
  listed.swap(OVWindowMenu::ms_windowMenuArray);
  OVMenuManager* manager = OVMenuManager::Instance();
  std::shared_ptr<OVWindowMenu> menu = manager->GetNewWindowMenu();
  EXPECT_EQ(menu->GetTitle(), "Window");
  // Watches the menu without keeping it alive, so the later checks see who still holds a
  // reference.
  std::weak_ptr<OVWindowMenu> watch = menu;
  Imp(*menu).calls.clear();
  manager->EnableWindowMenuItems();
  EXPECT_EQ(Imp(*menu).calls, std::vector<std::string>{"Enable 1"});
  // From here the manager holds the last reference, and the menu must survive on that alone.
  menu.reset();
  EXPECT_FALSE(watch.expired());
  // The temporary from lock keeps the menu alive during the call and is gone at the end of the
  // statement, so the menu has expired by the next line.
  manager->ForgetWindowMenu(watch.lock());
  EXPECT_TRUE(watch.expired());
  listed.swap(OVWindowMenu::ms_windowMenuArray);
}

TEST(OVMenuManagerOnLinux, WindowMenusStayEmptyAndTheMenuBarAnswersNothing) {
  OVMenuManager* manager = OVMenuManager::Instance();
  std::shared_ptr<OVWindowMenu> menu = manager->GetNewWindowMenu();
  EXPECT_EQ(menu->GetTitle(), "Window");
  // No RecordingPlatform is set up in this test, so the Linux platform is in force and refuses
  // items.
  EXPECT_EQ(menu->CountMenuItems(), 0u);
  manager->ForgetWindowMenu(menu);

  OVMenuBar bar;
  OVMenu someMenu;
  EXPECT_EQ(bar.GetWindow(), nullptr);
  EXPECT_FALSE(bar.AppendAMenu(&someMenu));
  EXPECT_FALSE(bar.InsertAMenu(&someMenu, 1));
  EXPECT_FALSE(bar.RemoveAMenu(&someMenu));
  EXPECT_FALSE(bar.AddHelpMenu());
  EXPECT_EQ(bar.GetHelpMenu(), nullptr);
  // The empty text is replaced by the application's name before the bar is refused, so this also
  // runs the lookup.
  EXPECT_FALSE(bar.AddAboutMenuItem(""));
  EXPECT_FALSE(bar.AddPreferencesMenuItem(&someMenu));
  EXPECT_EQ(manager->GetMenuBar(nullptr), nullptr);
  EXPECT_FALSE(manager->SetMenuBar(nullptr, std::make_shared<OVMenuBar>()));
  EXPECT_EQ(manager->PrivateGetWindowMenuBar(nullptr), nullptr);
}

}  // namespace
}  // namespace Orvane
