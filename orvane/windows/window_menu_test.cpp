// Tests of the window menu: its rebuild from the shared window list, the floating-windows
// item and window items that outlive their window's place in the list.
#include "orvane/windows/window_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

// Exercises the window menu by turning its items into strings and comparing whole lists.
// TitledWindow writes each request to come forward into gFronts, in call order, and ChainTop
// records the commands that travel past the menu to the command chain. The window list is static
// and gFronts is global, so the fixture empties both before a test, and the list again afterwards.
// Windows that close themselves are made with new, the others live on the stack.
std::vector<std::string> gFronts;

// Answers with a fixed title and records BringToFront instead of raising anything, so the tests
// need no real window on screen.
class TitledWindow : public OVWindow {
 public:
  explicit TitledWindow(std::string title) : OVWindow(nullptr, 1), title_(std::move(title)) {}
  std::string CopyTitle() override { return title_; }
  void BringToFront() override { gFronts.push_back(title_); }

 private:
  std::string title_;
};

// Takes the top of the command chain for its own lifetime and puts the former top back when
// destroyed. Several of them would have to be destroyed in reverse order for the right one to
// return.
class ChainTop : public OVCommander {
 public:
  ChainTop() : saved_(gTopCommandChain) { gTopCommandChain = this; }
  ~ChainTop() override { gTopCommandChain = saved_; }
  void HandleCommand(const OVCommand& command) override {
    handled.push_back(command.GetSignature().number);
  }
  std::vector<uint32_t> handled;

 private:
  OVCommander* saved_;
};

class OVWindowMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OVWindowMenu::ms_windowMenuArray.clear();
    gFronts.clear();
  }
  // A null entry placed by a test has no window whose destruction would take it off the list, so
  // it is cleared here.
  void TearDown() override { OVWindowMenu::ms_windowMenuArray.clear(); }

  // Text and command of every item, in order.
  static std::vector<std::string> Items(const OVWindowMenu& menu) {
    std::vector<std::string> items;
    // Menu items count from 1, so the last index is the count itself.
    for (uint32_t i = 1; i <= menu.CountMenuItems(); ++i) {
      OVMenuItem item;
      menu.CopyMenuItem(menu.FindIDFromIndex(i), item);
      const OVSignature& s = item.GetCommand().GetSignature();
      // A window item reads as title, "ovwm" and list number, such as "Beta ovwm 1"; another item
      // has just its text and command number, and a separator is "-".
      items.push_back(item.IsSeparator() ? "-"
                                         : item.GetText() + " " +
                                               (s.code == kOVWindowMenuCommandCode ? "ovwm " : "") +
                                               std::to_string(s.number));
    }
    return items;
  }

  recording::RecordingPlatform platform;
};

TEST_F(OVWindowMenuTest, PreparingListsTheWindowsAfterTheFloatingWindowsItem) {
  OVWindowMenu menu;
  // The list is empty, so not even a separator follows the floating-windows item.
  EXPECT_EQ(Items(menu), std::vector<std::string>{"Hide Floating Windows 14"});
  const uint32_t floatingId = menu.GetFloatingWindowsItem().GetItemID();
  OVKeyCode key;
  uint32_t modifiers = 0;
  menu.GetFloatingWindowsItem().GetShortcut(key, modifiers);
  EXPECT_EQ(key.GetValue(), 0x10048);
  EXPECT_EQ(modifiers, 2u);

  TitledWindow a("Alpha"), b("Beta");
  menu.AddWindowToWindowMenu(&a);
  menu.AddWindowToWindowMenu(&b);
  menu.AddWindowToWindowMenu(nullptr);
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"Hide Floating Windows 14", "-", "Alpha ovwm 0",
                                                   "Beta ovwm 1"}));
  EXPECT_EQ(menu.FindIDFromIndex(1), floatingId);
  const uint32_t betaId = menu.FindIDFromIndex(4);
  menu.PrepareMenu();
  // The floating-windows item is a member of the menu and keeps its id, while window items are
  // built afresh by each PrepareMenu() and get new ones.
  EXPECT_EQ(menu.FindIDFromIndex(1), floatingId);
  EXPECT_NE(menu.FindIDFromIndex(4), betaId);

  // Adding a listed window again moves it to the end.
  menu.AddWindowToWindowMenu(&a);
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"Hide Floating Windows 14", "-", "Beta ovwm 0",
                                                   "Alpha ovwm 1"}));
}

// The null at place 0 shows nothing, yet Alpha keeps number 1, so its command still finds the
// right entry.
TEST_F(OVWindowMenuTest, NullEntriesUseUpTheirNumber) {
  TitledWindow a("Alpha");
  OVWindowMenu::ms_windowMenuArray = {nullptr, &a};
  OVWindowMenu menu;
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu),
            (std::vector<std::string>{"Hide Floating Windows 14", "-", "Alpha ovwm 1"}));
}

TEST_F(OVWindowMenuTest, WindowItemsBringTheirWindowForwardWhileItIsListed) {
  ChainTop top;
  TitledWindow a("Alpha"), b("Beta");
  OVWindowMenu menu;
  menu.AddWindowToWindowMenu(&a);
  menu.AddWindowToWindowMenu(&b);
  menu.PrepareMenu();
  // Items 1 and 2 are the floating-windows item and the separator, so the windows begin at 3.
  const uint32_t alphaId = menu.FindIDFromIndex(3), betaId = menu.FindIDFromIndex(4);
  EXPECT_TRUE(menu.FireCommand(betaId));
  EXPECT_EQ(gFronts, std::vector<std::string>{"Beta"});

  // A window number beyond the shrunken list does nothing, and still answers true.
  menu.RemoveWindowFromWindowMenu(&b);
  // Beta's command still carries number 1 but the list now has one entry, so the bounds check
  // stops it. Alpha, at 0, is unaffected.
  EXPECT_TRUE(menu.FireCommand(betaId));
  EXPECT_EQ(gFronts, std::vector<std::string>{"Beta"});
  EXPECT_TRUE(menu.FireCommand(alphaId));
  EXPECT_EQ(gFronts, (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_TRUE(top.handled.empty());

  // The floating-windows item goes to the chain.
  EXPECT_TRUE(menu.FireCommand(menu.GetFloatingWindowsItem().GetItemID()));
  EXPECT_EQ(top.handled, std::vector<uint32_t>{14});
  // An id that belongs to no item is handled by nobody.
  EXPECT_FALSE(menu.FireCommand(betaId + 1000));
}

TEST_F(OVWindowMenuTest, AClosedWindowLeavesTheList) {
  auto* a = new TitledWindow("Alpha");  // deletes itself when it closes
  TitledWindow b("Beta");
  OVWindowMenu menu;
  menu.AddWindowToWindowMenu(a);
  menu.AddWindowToWindowMenu(&b);
  // The window is deleted inside this call, so a must not be used afterwards except as an address.
  a->HandleClose();
  EXPECT_EQ(OVWindowMenu::ms_windowMenuArray, std::vector<OVWindow*>{&b});
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu),
            (std::vector<std::string>{"Hide Floating Windows 14", "-", "Beta ovwm 0"}));
}

TEST_F(OVWindowMenuTest, AWindowDeletedWithoutClosingLeavesTheList) {
  auto* a = new TitledWindow("Alpha");
  TitledWindow b("Beta");
  OVWindowMenu menu;
  menu.AddWindowToWindowMenu(a);
  menu.AddWindowToWindowMenu(&b);
  // HandleClose is never called here, so the entry has to go as part of the window's destruction.
  delete a;
  EXPECT_EQ(OVWindowMenu::ms_windowMenuArray, std::vector<OVWindow*>{&b});
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu),
            (std::vector<std::string>{"Hide Floating Windows 14", "-", "Beta ovwm 0"}));
}

TEST_F(OVWindowMenuTest, TheManagerAddsAndRemovesWindowsInEveryWindowMenu) {
  OVMenuManager* manager = OVMenuManager::Instance();
  std::shared_ptr<OVWindowMenu> first = manager->GetNewWindowMenu();
  std::shared_ptr<OVWindowMenu> second = manager->GetNewWindowMenu();
  auto* a = new TitledWindow("Alpha");  // deletes itself when it closes
  manager->AddWindowToWindowMenu(a);
  // Two menus are registered but the list is shared, so the window appears in it once.
  EXPECT_EQ(OVWindowMenu::ms_windowMenuArray, std::vector<OVWindow*>{a});
  a->HandleClose();  // heard by the menu that listed it
  EXPECT_TRUE(OVWindowMenu::ms_windowMenuArray.empty());
  TitledWindow c("Gamma");
  manager->AddWindowToWindowMenu(&c);
  manager->RemoveWindowFromWindowMenu(&c);
  EXPECT_TRUE(OVWindowMenu::ms_windowMenuArray.empty());
  // The menu manager outlives the test, so both menus are handed back to leave it as it was.
  manager->ForgetWindowMenu(first);
  manager->ForgetWindowMenu(second);
}

TEST_F(OVWindowMenuTest, TheFloatingItemFollowsTheWindowManager) {
  OVWindowManager* windows = OVWindowManager::Instance();
  // Starts from floating windows being shown. The second toggle restores that state for later
  // tests, while the menu built between the two keeps its old text until PrepareMenu() runs.
  windows->ToggleFloatingWindows();
  OVWindowMenu menu;
  windows->ToggleFloatingWindows();
  EXPECT_EQ(Items(menu), std::vector<std::string>{"Show Floating Windows 14"});
  menu.PrepareMenu();
  EXPECT_EQ(Items(menu), std::vector<std::string>{"Hide Floating Windows 14"});
}

}  // namespace
}  // namespace Orvane
