// The main window's menu bar.
#include <memory>
#include <vector>

#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "orvane/core/message_ids.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window_menu.h"

namespace {
// Builds the main window's menu bar, mostly from small tables of rows. SetupMenuBar installs a
// fresh bar, drops the menus of the previous build and then runs the four builders. Each builder
// takes a new menu from NewBarMenu, fills it through Append and AppendSubMenu, and puts it on the
// bar with AppendBarMenu. The menus are owned by barMenus_, which GetBarMenu searches by title.
// The Project menu also calls back into the window each time it is about to open.
constexpr uint32_t kAppCommandCode = Orvane::OVFourCharCode("APNO");

// Letter keys: A is 0x10024, Z 0x1003D.
constexpr int32_t Key(char letter) { return 0x10024 + (letter - 'A'); }

// One row of a menu table: a text with an "APNO" number, or a separator (no text, number 0).
// Modifier set 0 is the command key, 1 the command key with Shift; -1 no shortcut.
struct MenuRow {
  const char* text;
  uint32_t number;
  char key = 0;
  int set = -1;
  const char* image = nullptr;
};

// A null text returns early, so a separator carries no command, shortcut or image.
Orvane::OVMenuItem Item(const MenuRow& row) {
  Orvane::OVMenuItem item;
  if (!row.text) {
    item.SetSeparator(true);
    return item;
  }
  item.SetText(row.text);
  item.SetCommand(Orvane::OVCommand(kAppCommandCode, row.number));
  // Key('S') is 0x10024 + 18 = 0x10036. A row with a letter must also give a modifier set, because
  // the default of -1 would turn into a huge unsigned number in the cast.
  if (row.key) item.SetShortcut(Orvane::OVKeyCode(Key(row.key)), static_cast<uint32_t>(row.set));
  if (row.image) item.SetImage("", row.image);
  return item;
}

void Append(Orvane::OVMenu& menu, const MenuRow& row) {
  if (!row.text && row.number == 0)
    menu.AppendASeparator();
  else
    menu.AppendAMenuItem(Item(row));
}

// The item gets no command, only a text and a share in the sub-menu. That share keeps a menu made
// locally in a builder alive after the builder returns.
void AppendSubMenu(Orvane::OVMenu& menu, const char* text,
                   const std::shared_ptr<Orvane::OVMenu>& sub) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetSubMenu(sub);
  menu.AppendAMenuItem(item);
}

const MenuRow kSeparator = {nullptr, 0};
}  // namespace

// The pointer returned stays valid while later menus are added, since a growing vector moves the
// shared pointers and not the menus. It ends when SetupMenuBar clears barMenus_. The menu is not
// on the bar until AppendBarMenu is called.
Orvane::OVMenu* apApplicationWindow::NewBarMenu(const std::string& title) {
  barMenus_.push_back(std::make_shared<Orvane::OVMenu>());
  barMenus_.back()->SetTitle(title);
  return barMenus_.back().get();
}

void apApplicationWindow::AppendBarMenu(Orvane::OVMenu* menu) {
  if (menuBar_ && menu) menuBar_->AppendAMenu(menu);
}

// The title must match exactly, ampersand included: "&File" is found, "File" is not. The Window
// and Help menus are not kept in barMenus_, so they give null here.
Orvane::OVMenu* apApplicationWindow::GetBarMenu(const std::string& title) const {
  for (const auto& menu : barMenus_)
    if (menu->GetTitle() == title) return menu.get();
  return nullptr;
}

void apApplicationWindow::BuildFileMenu() {
  LV2RecentlyOpenedFilesManager* recent = LV2RecentlyOpenedFilesManager::Instance();
  Orvane::OVMenu& file = *NewBarMenu("&File");
  for (const MenuRow& row : {MenuRow{"&New", 1, 'N', 0}, MenuRow{"&Open...", 2, 'O', 0},
                             MenuRow{"Open Project From Library...", 3}})
    Append(file, row);
  // The manager's own menus, which it fills again before each showing.
  recent->PrepareRecentProjectsMenu();
  // This sub-menu belongs to the manager and is shared, not rebuilt, so what the manager fills in
  // later shows up here.
  AppendSubMenu(file, "Open Recent", recent->GetRecentProjectsMenu());
  for (const MenuRow& row : {MenuRow{"&Save", 4, 'S', 0}, MenuRow{"Save &As...", 5, 'S', 1},
                             MenuRow{"Save &Incremental", 6}, MenuRow{"Revert To Saved", 7},
                             kSeparator, MenuRow{"Export Gathered Project", 54}, kSeparator})
    Append(file, row);
  auto import = std::make_shared<Orvane::OVMenu>();
  for (const MenuRow& row :
       {MenuRow{"Lumivale Object (.lvo)", 76}, MenuRow{"Lumivale Object (.lvo) as Population", 77},
        MenuRow{"Wavefront OBJ (.obj)", 78}, MenuRow{"Wavefront OBJ (.obj) as Population", 79},
        MenuRow{"Lightwave LWO (.lwo)", 80}, MenuRow{"Lightwave LWO (.lwo) as Population", 81}})
    Append(*import, row);
  AppendSubMenu(file, "Import Object", import);
  for (const MenuRow& row :
       {MenuRow{"Import Object From Library...", 75}, kSeparator, MenuRow{"Insert Clip File...", 8},
        MenuRow{"Insert Clip from Library...", 9}})
    Append(file, row);
  recent->PrepareRecentClipsMenu();
  AppendSubMenu(file, "Insert Recent Clip File", recent->GetRecentClipsMenu());
  for (const MenuRow& row :
       {MenuRow{"Save Nodes as Clip File...", 10}, kSeparator, MenuRow{"", 16}, MenuRow{"", 15}})
    Append(file, row);
  AppendBarMenu(&file);
}

// Starts from the toolkit's standard edit items and adds five rows: the undo history beside Undo,
// then a separator, Duplicate, Group and Ungroup at the end.
void apApplicationWindow::BuildEditMenu() {
  Orvane::OVMenu& edit = *NewBarMenu("&Edit");
  std::vector<Orvane::OVMenuItem> standard;
  Orvane::OVMenuManager::Instance()->GetStandardEditMenuItems(standard);
  edit.AppendMenuItems(standard);
  // Looked up by command because the standard list, and so the place of Undo in it, comes from the
  // menu manager.
  const uint32_t undoPosition =
      edit.FindIndexFromCommand(Orvane::OVCommand(Orvane::kOVUndoCommand));
  // The insertion goes after the position given: with Undo at 1, the history item becomes number 2
  // and Undo stays first.
  edit.InsertAMenuItem(Item(MenuRow{"View Undo History", 44}), undoPosition);
  edit.AppendASeparator();
  Orvane::OVMenuItem duplicate;
  duplicate.SetText("Duplicate");
  // Uses the toolkit's own duplicate command, so it cannot go through Item, which gives every row
  // with a text the "APNO" code.
  duplicate.SetCommand(Orvane::OVCommand(Orvane::kOVDuplicateCommand));
  duplicate.SetShortcut(Orvane::OVKeyCode(Key('D')), 0);
  edit.AppendAMenuItem(duplicate);
  Append(edit, MenuRow{"Group", 84, 'G', 0});
  Append(edit, MenuRow{"Ungroup", 85, 'U', 0});
  AppendBarMenu(&edit);
  if (menuBar_) menuBar_->AddPreferencesMenuItem(&edit);
  // Each build makes a new Edit menu, so it has to be registered again each time.
  if (Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance())
    undo->RegisterEditMenu(&edit);
}

void apApplicationWindow::BuildViewMenu() {
  Orvane::OVMenu& view = *NewBarMenu("&View");
  for (const MenuRow& row :
       {MenuRow{"&Render", 19, 0, -1, "viewrender"}, kSeparator,
        MenuRow{"3D Pre&view", 20, 0, -1, "viewpreview"}, MenuRow{"3D Preview Location", 42},
        MenuRow{"Navigation Window", 43}, kSeparator, MenuRow{"Node Network", 21},
        MenuRow{"Node Network in New Window", 22}, kSeparator, MenuRow{"Animation Panel", 51},
        MenuRow{"Animation Panel in New Window", 52}, kSeparator, MenuRow{"Library", 56}})
    Append(view, row);
  auto palette = std::make_shared<Orvane::OVMenu>();
  LV2NodeChooserClassTree::Instance()->FillNodeMenu(*palette);
  AppendSubMenu(view, "Node Palette", palette);
  Append(view, MenuRow{"Errors and Warnings", 48});
  // Same number, 44, as "View Undo History" in the Edit menu, so both items send one command.
  Append(view, MenuRow{"Undo History", 44});
  AppendBarMenu(&view);
}

void apApplicationWindow::BuildProjectMenu() {
  Orvane::OVMenu& projectMenu = *NewBarMenu("&Project");
  Append(projectMenu, MenuRow{"Render Current Render Node", 47});
  auto populate = std::make_shared<Orvane::OVMenu>();
  Append(*populate, MenuRow{"Needing update", 49});
  Append(*populate, MenuRow{"Force update", 50});
  AppendSubMenu(projectMenu, "Populate All", populate);
  Append(projectMenu, MenuRow{"Bake Animation Curves...", 14});
  Append(projectMenu, MenuRow{"Show Project Assets", 53});
  // Finds the item by its command, so it must come after the row with number 53 has been appended.
  projectMenu.DisableMenuItem(Orvane::OVCommand(kAppCommandCode, 53), false);
  for (const MenuRow& row :
       {MenuRow{"Add Project and Assets to Library", 57}, kSeparator, MenuRow{"Purge Undo", 45}})
    Append(projectMenu, row);
  AppendBarMenu(&projectMenu);
  // Lets the purge item's text be refreshed just before the menu opens. SetupMenuBar ends this
  // listening before it releases the menu.
  ListenTo(&projectMenu, Orvane::kOVPrepareMenuMessage,
           Orvane::OVMessageRouter<apApplicationWindow>(
               this, &apApplicationWindow::HandlePrepareProjectMenu));
}

void apApplicationWindow::HandlePrepareProjectMenu(Orvane::OVMessenger* sender,
                                                   Orvane::OVMessage&) {
  // The sender is the menu being prepared; the cast gives null for a messenger that is not a menu.
  UpdatePurgeUndoMenuText(dynamic_cast<Orvane::OVMenu*>(sender));
}

// May be called again on a window that already has a bar; everything from the earlier build is
// replaced.
void apApplicationWindow::SetupMenuBar() {
  apBuildNodeCreationMenus();
  Orvane::OVMenuManager* manager = Orvane::OVMenuManager::Instance();
  // Has to run while windowMenu_ still holds the old menu, before the reset below.
  if (windowMenu_) manager->ForgetWindowMenu(windowMenu_);
  // The old bar goes before the menus it held.
  auto bar = std::make_shared<Orvane::OVMenuBar>(this);
  InstallMenuBar(bar);
  // Must come before the clear, which may destroy the menus. It covers the whole list, though only
  // the Project menu is listened to in these builders.
  for (const auto& menu : barMenus_) StopListeningTo(menu.get());
  barMenus_.clear();
  windowMenu_.reset();

  // The order of these calls is the order of the menus on the bar, with the Window menu appended
  // after them.
  BuildFileMenu();
  BuildEditMenu();
  BuildViewMenu();
  BuildProjectMenu();

  windowMenu_ = manager->GetNewWindowMenu();
  if (windowMenu_) AppendBarMenu(windowMenu_.get());
  if (menuBar_->AddHelpMenu()) {
    if (Orvane::OVMenu* help = menuBar_->GetHelpMenu())
      Append(*help, MenuRow{"Mouse and Key Settings", 39});
  }
}
