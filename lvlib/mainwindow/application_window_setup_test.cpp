// Tests of the main window's set-up and its menu bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/core/timer.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/window_menu.h"

namespace {

// Tests that create the main window and check what set-up leaves behind: the recorded step names,
// the layouts, the status messages and the menus. Tests that depend on the hide mode replace the
// fixture's window with one of their own, while the menu tests read the window the fixture already
// made. Rows flattens a menu into MenuRow values, so a whole menu can be compared with a table in
// one expectation. The step list for hide mode also serves as the base for the list expected
// outside it.
class ApSetup : public lvundotest::UndoWorld {
 protected:
  // A fresh window set up with the hide mode given.
  std::unique_ptr<apApplicationWindow> MakeWindow(int hideMode) {
    // The fixture's window goes first, so the new one is not set up beside it.
    window.reset();
    // Must be set before Create, whose steps depend on it.
    apCommandLine.hideMode = hideMode;
    Orvane::OVRect bounds;
    auto made =
        std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    made->Create();
    return made;
  }
};

// The list is compared as a whole, so a step that is added, dropped or moved fails the tests. The
// test outside hide mode inserts its two extra steps by position from the end, so a change to the
// last two names here affects it too.
const std::vector<std::string> kHiddenSteps = {
    "core",           "recent files", "colour picker",       "metrics",
    "menu bar",       "panes",        "status bar controls", "minimum size",
    "listen to core", "errors ready", "clear views",         "creating project message",
    "project",        "layouts",      "floater list",        "clear suspension",
    "first create",   "tool bars",    "ready message",       "title and frames",
    "preferences",    "window menus"};

TEST_F(ApSetup, InHideModeTheStepsRunInOrderWithoutTimerPlacementOrLayout) {
  std::unique_ptr<apApplicationWindow> hidden = MakeWindow(1);
  EXPECT_EQ(hidden->GetSetupSteps(), kHiddenSteps);
  EXPECT_EQ(hidden->GetRenderTimer(), nullptr);
  ASSERT_NE(hidden->GetPlaybackTimer(), nullptr);
  EXPECT_FALSE(hidden->GetPlaybackTimer()->IsRunning());
  // An index of -1 and a null layout mean that none has been chosen, although all 16 layouts
  // exist, as the loop below checks.
  EXPECT_EQ(hidden->GetCurrentLayoutIndex(), -1);
  EXPECT_EQ(hidden->GetCurrentLayout(), nullptr);
  ASSERT_NE(hidden->GetProject(), nullptr);
  for (unsigned int i = 0; i < 16; ++i) EXPECT_NE(hidden->GetLayout(i), nullptr) << i;
  EXPECT_EQ(hidden->GetMinimumWidth(), 1250);
  EXPECT_EQ(hidden->GetMinimumHeight(), 700);
  EXPECT_EQ(hidden->GetStatusBar()->GetMessage(), "Ready");
  EXPECT_EQ(hidden->GetStatusBar()->GetMessageDuration(), 2000);
  EXPECT_EQ(hidden->GetNodePreviewLeft(), 230);
  EXPECT_EQ(hidden->GetNodePreviewHeight(), 300);
  // The group menu was built for the new project.
  ASSERT_NE(gGroupNodeMenu, nullptr);
  EXPECT_NE(gShaderMenu, nullptr);
}

// Notes the status-bar message of the window whenever the core hears something.
class StatusWatcher : public Orvane::OVMessenger {
 public:
  // Keeps a reference to the window, so the watcher must be destroyed before it.
  explicit StatusWatcher(apApplicationWindow& window) : window_(window) {
    ListenTo(LV2Core::Instance());
  }
  // The message itself is ignored. Any traffic from the core is just an occasion to look at the
  // status bar while Create is still running.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage&) override {
    Orvane::OVStatusBar* bar = window_.GetStatusBar();
    // Early in set-up there may be no status bar yet, or no text in it; neither is recorded.
    if (!bar || bar->GetMessage().empty()) return;
    const std::pair<std::string, int32_t> shown{bar->GetMessage(), bar->GetMessageDuration()};
    // Only a change from the last entry is stored. Five core messages during "Creating project..."
    // give one entry, but a text that comes back after another one is stored again.
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
  }
  std::vector<std::pair<std::string, int32_t>> seen;

 private:
  apApplicationWindow& window_;
};

TEST_F(ApSetup, TheProjectIsCreatedUnderACreatingMessageAndThenTheWindowIsReady) {
  window.reset();
  apCommandLine.hideMode = 1;
  Orvane::OVRect bounds;
  // Built by hand instead of with MakeWindow, because the watcher has to be attached between
  // construction and Create. Declared before the watcher, the window is also destroyed after it.
  auto made =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  StatusWatcher watcher(*made);
  made->Create();
  using Shown = std::pair<std::string, int32_t>;
  ASSERT_FALSE(watcher.seen.empty());
  // Only the first and last entries are fixed, so other messages may appear in between.
  EXPECT_EQ(watcher.seen.front(), (Shown{"Creating project...", 2000}));
  EXPECT_EQ(watcher.seen.back(), (Shown{"Ready", 2000}));
}

TEST_F(ApSetup, OutsideHideModeTheWindowIsPlacedAndShowsItsFirstLayout) {
  std::unique_ptr<apApplicationWindow> shown = MakeWindow(0);
  std::vector<std::string> expected = kHiddenSteps;
  // Two before the end is the place between "title and frames" and "preferences", which makes 24
  // steps out of 22.
  expected.insert(expected.end() - 2, {"place on display", "initial layout"});
  EXPECT_EQ(shown->GetSetupSteps(), expected);
  ASSERT_NE(shown->GetRenderTimer(), nullptr);
  EXPECT_TRUE(shown->GetRenderTimer()->IsRunning());
  // The first layout shown has index 6, not 0.
  EXPECT_EQ(shown->GetCurrentLayoutIndex(), 6);
}

// {text, command number ("APNO"; 0 for other codes), shortcut letter, modifier set}; a separator
// is {"-"} and a sub-menu's text ends in " >".
struct MenuRow {
  std::string text;
  uint32_t number = 0;
  char key = 0;
  uint32_t set = 0;
  bool operator==(const MenuRow& o) const {
    return text == o.text && number == o.number && key == o.key && set == o.set;
  }
};
// Lets a failed comparison print readable rows. A row without a shortcut prints a blank in place
// of the zero character.
std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
  return out << "{\"" << row.text << "\", " << row.number << ", '" << (row.key ? row.key : ' ')
             << "', " << row.set << "}";
}

// A null menu gives an empty list, so a missing menu fails the comparison instead of crashing the
// test.
std::vector<MenuRow> Rows(const Orvane::OVMenu* menu) {
  std::vector<MenuRow> rows;
  if (!menu) return rows;
  // Menu positions run from 1 to the count inclusive. Each is turned into an item ID, which is
  // what CopyMenuItem takes.
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
    if (item.IsSeparator()) {
      rows.push_back({"-"});
      continue;
    }
    MenuRow row;
    row.text = item.GetText() + (item.GetSubMenu() ? " >" : "");
    const Orvane::OVSignature signature = item.GetCommand().GetSignature();
    // Commands with another code keep the number 0; that is why Duplicate is expected as 0 in the
    // Edit menu.
    if (signature.code == Orvane::OVFourCharCode("APNO")) row.number = signature.number;
    Orvane::OVKeyCode key;
    item.GetShortcut(key, row.set);
    // Reverses the letter mapping of the menu tables: 0x10027 is 3 past 'A' and gives 'D'. A
    // shortcut that is not a letter leaves the key at 0.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      if (key == Orvane::OVKeyCode(0x10024 + (letter - 'A'))) row.key = letter;
    rows.push_back(row);
  }
  return rows;
}

TEST_F(ApSetup, TheFileProjectAndViewMenusFollowTheirTables) {
  EXPECT_EQ(Rows(window->GetBarMenu("&File")),
            (std::vector<MenuRow>{{"&New", 1, 'N', 0},
                                  {"&Open...", 2, 'O', 0},
                                  {"Open Project From Library...", 3},
                                  {"Open Recent >"},
                                  {"&Save", 4, 'S', 0},
                                  {"Save &As...", 5, 'S', 1},
                                  {"Save &Incremental", 6},
                                  {"Revert To Saved", 7},
                                  {"-"},
                                  {"Export Gathered Project", 54},
                                  {"-"},
                                  {"Import Object >"},
                                  {"Import Object From Library...", 75},
                                  {"-"},
                                  {"Insert Clip File...", 8},
                                  {"Insert Clip from Library...", 9},
                                  {"Insert Recent Clip File >"},
                                  {"Save Nodes as Clip File...", 10},
                                  {"-"},
                                  {"", 16},
                                  {"", 15}}));
  Orvane::OVMenuItem import;
  Orvane::OVMenu* file = window->GetBarMenu("&File");
  // "Import Object" is item 12: three rows, the recent projects, then seven rows come before it.
  // Adding a row above it shifts this number and the 17 used below.
  ASSERT_TRUE(file->CopyMenuItem(file->FindIDFromIndex(12), import));
  EXPECT_EQ(Rows(import.GetSubMenu().get()),
            (std::vector<MenuRow>{{"Lumivale Object (.lvo)", 76},
                                  {"Lumivale Object (.lvo) as Population", 77},
                                  {"Wavefront OBJ (.obj)", 78},
                                  {"Wavefront OBJ (.obj) as Population", 79},
                                  {"Lightwave LWO (.lwo)", 80},
                                  {"Lightwave LWO (.lwo) as Population", 81}}));
  // The recent sub-menus are the manager's own, which it fills before each showing.
  LV2RecentlyOpenedFilesManager* recent = LV2RecentlyOpenedFilesManager::Instance();
  Orvane::OVMenuItem openRecent, recentClips;
  ASSERT_TRUE(file->CopyMenuItem(file->FindIDFromIndex(4), openRecent));
  ASSERT_TRUE(file->CopyMenuItem(file->FindIDFromIndex(17), recentClips));
  // Compares the shared pointers, so an equal copy of the manager's menu would not pass.
  EXPECT_EQ(openRecent.GetSubMenu(), recent->GetRecentProjectsMenu());
  EXPECT_EQ(recentClips.GetSubMenu(), recent->GetRecentClipsMenu());
  // The purge item still has its plain text here, because the menu has not been prepared for
  // showing in this test.
  EXPECT_EQ(Rows(window->GetBarMenu("&Project")),
            (std::vector<MenuRow>{{"Render Current Render Node", 47},
                                  {"Populate All >"},
                                  {"Bake Animation Curves...", 14},
                                  {"Show Project Assets", 53},
                                  {"Add Project and Assets to Library", 57},
                                  {"-"},
                                  {"Purge Undo", 45}}));
  const std::vector<MenuRow> view = Rows(window->GetBarMenu("&View"));
  // Thirteen table rows plus the palette, the errors and the undo history. The size is asserted
  // first because the lines below index into the list, counting from 0.
  ASSERT_EQ(view.size(), 16u);
  EXPECT_EQ(view[0], (MenuRow{"&Render", 19}));
  EXPECT_EQ(view[2], (MenuRow{"3D Pre&view", 20}));
  EXPECT_EQ(view[13], (MenuRow{"Node Palette >"}));
  EXPECT_EQ(view[14], (MenuRow{"Errors and Warnings", 48}));
  EXPECT_EQ(view[15], (MenuRow{"Undo History", 44}));
}

TEST_F(ApSetup, TheEditMenuPutsTheUndoHistoryAtTheUndoItemsPlace) {
  Orvane::OVMenu* edit = window->GetBarMenu("&Edit");
  ASSERT_NE(edit, nullptr);
  // Fetched from the same source as the builder uses, so the test holds whatever the standard
  // items are.
  std::vector<Orvane::OVMenuItem> standard;
  Orvane::OVMenuManager::Instance()->GetStandardEditMenuItems(standard);
  // Counted from 1 like menu positions, which leaves 0 to mean that no Undo item was found.
  uint32_t undoAt = 0;
  for (uint32_t i = 0; i < standard.size(); ++i)
    if (standard[i].GetCommand().IsThisYou(Orvane::kOVUndoCommand)) undoAt = i + 1;
  ASSERT_GT(undoAt, 0u);
  const std::vector<MenuRow> rows = Rows(edit);
  // The five extra rows are the history item, the separator, Duplicate, Group and Ungroup.
  ASSERT_EQ(rows.size(), standard.size() + 5);
  // Inserted after the item at the Undo item's position, so Undo comes first.
  EXPECT_EQ(rows[undoAt], (MenuRow{"View Undo History", 44}));
  // The insertion must not have pushed Undo down from its own position.
  EXPECT_EQ(edit->FindIndexFromCommand(Orvane::OVCommand(Orvane::kOVUndoCommand)), undoAt);
  EXPECT_EQ(rows[rows.size() - 4], (MenuRow{"-"}));
  EXPECT_EQ(rows[rows.size() - 3], (MenuRow{"Duplicate", 0, 'D', 0}));
  EXPECT_EQ(rows[rows.size() - 2], (MenuRow{"Group", 84, 'G', 0}));
  EXPECT_EQ(rows[rows.size() - 1], (MenuRow{"Ungroup", 85, 'U', 0}));
}

TEST_F(ApSetup, TheProjectMenuUpdatesThePurgeItemBeforeItOpens) {
  Orvane::OVMenu* projectMenu = window->GetBarMenu("&Project");
  ASSERT_NE(projectMenu, nullptr);
  // Stands in for opening the menu: it sends the prepare message that the window listens for, and
  // the handler rewrites the last item's text.
  projectMenu->PrepareMenu();
  // A reverse search limited to position 0 can match only at the start, so a result of 0 means
  // that the text begins with this prefix.
  EXPECT_EQ(Rows(projectMenu).back().text.rfind("Purge Undo (", 0), 0u);
  EXPECT_NE(Rows(projectMenu).back().text.find(" used)"), std::string::npos);
}

TEST_F(ApSetup, ASecondMenuBarBuildReplacesTheBarAndTheWindowMenu) {
  // Holding the old bar and window menu keeps them alive through the rebuild. Were they freed, a
  // new object could be given the same address and the inequality checks below would prove
  // nothing.
  const std::shared_ptr<Orvane::OVMenuBar> bar = window->GetMenuBar();
  const std::shared_ptr<Orvane::OVWindowMenu> windowMenu = window->GetWindowMenu();
  ASSERT_TRUE(bar);
  ASSERT_TRUE(windowMenu);
  window->SetupMenuBar();
  EXPECT_NE(window->GetMenuBar(), bar);
  EXPECT_NE(window->GetWindowMenu(), windowMenu);
  ASSERT_NE(window->GetBarMenu("&File"), nullptr);
  // The complete File menu has 21 rows: 3 + 1 + 7 + 1 + 4 + 1 + 4 in the order it is built.
  EXPECT_EQ(Rows(window->GetBarMenu("&File")).size(), 21u);
}

}  // namespace
