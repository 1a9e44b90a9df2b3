// The node palette window: its controls, the class list, node creation, keys, row drags and
// the palettes remembered across runs.
#include "lvlib/networkview/node_chooser_window.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/library/basic_search_pane.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_window_tree_panel.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/application.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/natural_order.h"
#include "orvane/core/utilities.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/list_cell.h"
#include "orvane/lists/list_requests.h"
#include "orvane/resources/bitmap.h"

namespace {

// Stands in for a category path in the panel and in the saved preferences. Category paths begin
// with a slash, so it cannot be mistaken for one.
constexpr char kFavouritesPath[] = "Favourites";
constexpr uint32_t kUserDomain = 1;
// Where a palette's new node goes relative to the view's placement point.
constexpr int kPlacementOffsetY = -120;

// Each suffix has a single underscore, at its start. RestoreNodeChooserWindows cuts a key at its
// last underscore to get the palette's prefix; a second underscore in a suffix would make one
// palette look like two.
constexpr char kPosXSuffix[] = "_windowPosX";
constexpr char kPosYSuffix[] = "_windowPosY";
constexpr char kWidthSuffix[] = "_windowWidth";
constexpr char kHeightSuffix[] = "_windowHeight";
constexpr char kClassTypeSuffix[] = "_classType";
// Each default stands in for its own missing key, so a palette saved in part still gets a usable
// rectangle.
constexpr int64_t kDefaultPosition = 100;
constexpr int64_t kDefaultWidth = 200;
constexpr int64_t kDefaultHeight = 340;

Orvane::OVRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, width, height);
  return rect;
}

// Only a starting rectangle of 100 by 100; Setup sets the real content size.
Orvane::OVRect CreationBounds() {
  Orvane::OVRect rect;
  rect.top = 100;
  rect.left = 100;
  rect.bottom = 200;
  rect.right = 200;
  return rect;
}

// The application's preference set, 0 when it cannot be selected.
uint32_t SelectPreferenceSet(Orvane::OVPreferencesManager& store) {
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  return store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain,
                                    application ? application->GetApplicationName() : std::string(),
                                    kUserDomain);
}

// The parameter accepts arrays of exactly two codes, so a key list of another length does not
// compile.
bool IsOneOf(uint32_t code, const uint32_t (&codes)[2]) {
  return code == codes[0] || code == codes[1];
}

// When the icon cannot be found the button simply stays without an image.
void SetIcon(Orvane::OVPanelButton& button, const char* name) {
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon(name, icon)) button.SetImage(icon);
}

// The display that holds the window, or the fallback display when none does.
uint32_t DisplayOf(const Orvane::OVWindow& window) {
  Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
  const uint32_t display = displays ? displays->GetDisplayForWindow(window) : 0;
  return display != 0 ? display : Orvane::OVWindow::kFallbackDisplay;
}

}  // namespace

// Makes the bare window. The controls come with Setup, which is why other methods test list_ and
// panel_ before they use them.
LV2NodeChooserWindow::LV2NodeChooserWindow(Orvane::OVCommander* commander)
    : Orvane::OVWindow(commander, kWindowType, kWindowFlags, CreationBounds(), kTitle, nullptr) {}

LV2NodeChooserWindow::~LV2NodeChooserWindow() = default;

// Builds the controls, then connects them, then fills the list, since the filling needs both
// panel_ and list_. In the content height of 370 the split pane takes the top 300, the search
// field starts at 310 and the two buttons at 340, which leaves 10 below them.
void LV2NodeChooserWindow::Setup() {
  SetContentWidth(200, false);
  SetMinimumWidth(170);
  SetContentHeight(370, false);
  SetMinimumHeight(200);

  splitPane_ =
      new Orvane::OVSplitPane(RectAt(0, 0, 200, 300), Orvane::kOVSplitterHorizontal, *this, 0);
  splitPane_->Show();
  splitPane_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  splitPane_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);

  panel_ = new LV2NodeChooserWindowTreePanel(RectAt(0, 0, 200, 40), *this, 1);
  splitPane_->SetTopLeftContent(panel_);

  Orvane::OVRect listBounds = RectAt(0, 150, 200, 150);
  list_ = new Orvane::OV1DList(listBounds, Orvane::kOVListColumnText, *this, 0, 1);
  // Dragging a row then asks HandleDragStart what to carry and whether the drag may begin.
  list_->EnableDragAndDrop(1);
  list_->EnableTypeSelection(1);
  splitPane_->SetBottomRightContent(list_);

  search_ = new apBasicSearchPane(RectAt(10, 310, 180, 20), *this);
  search_->Initialise();
  search_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  search_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);

  addFavourite_ = new Orvane::OVPanelButton(RectAt(10, 340, 20, 20), Orvane::kOVPanelButtonNormal,
                                            "", *this, 1);
  addFavourite_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  addFavourite_->SetTooltip("Click to add the selected node to your favourites.");
  SetIcon(*addFavourite_, "favourites_add");

  help_ = new Orvane::OVPanelButton(RectAt(170, 340, 20, 20), Orvane::kOVPanelButtonNormal, "",
                                    *this, 1);
  help_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  help_->BindToOwningWindow(Orvane::kOVEdgeHorizontal, Orvane::kOVEdgeRight);
  help_->SetTooltip("Click to open online help for the selected node.");
  SetIcon(*help_, "param_help_button");

  using Router = Orvane::OVMessageRouter<LV2NodeChooserWindow>;
  // A change of category goes through its own handler because the favourites button has to follow
  // it. A change of the search text leaves the category alone and goes straight to
  // RefreshClassList.
  ListenTo(panel_, kNodeChooserTreeChangedMessage,
           Router(this, &LV2NodeChooserWindow::HandleCategoryChanged));
  ListenTo(list_, Orvane::kOVListItemDoubleClickedMessage,
           Router(this, &LV2NodeChooserWindow::CreateSelectedNode));
  ListenTo(list_, Orvane::kOVKeyEventMessage, Router(this, &LV2NodeChooserWindow::HandleKey));
  ListenTo(list_, Orvane::kOVListDragAllowStartMessage,
           Router(this, &LV2NodeChooserWindow::HandleDragStart));
  ListenTo(addFavourite_, Orvane::kOVActionMessage,
           Router(this, &LV2NodeChooserWindow::HandleAddFavourite));
  // The class tree is shared, so a favourite added in one palette also reaches the others that are
  // open.
  ListenTo(LV2NodeChooserClassTree::Instance(), kNodeChooserFavouritesChangedMessage,
           Router(this, &LV2NodeChooserWindow::HandleFavouritesChanged));
  ListenTo(help_, Orvane::kOVActionMessage, Router(this, &LV2NodeChooserWindow::HandleHelp));
  ListenTo(search_, kLibrarySearchChangedMessage,
           Router(this, &LV2NodeChooserWindow::RefreshClassList));
  // The palettes are saved when the main window closes, so one that was closed earlier is not
  // remembered.
  ListenTo(LV2Core::Instance(), kMainWindowClosingMessage,
           Router(this, &LV2NodeChooserWindow::SaveToPreferences));

  quick_ = false;
  RefreshClassList();
  list_->SetKeyboardFocus();
}

// Turns the palette into one that places nodes at the given point and closes itself after a
// creation. Call it after Setup, which sets quick_ back to false.
void LV2NodeChooserWindow::SetupForQuickInsertion(const Orvane::OVPoint& point,
                                                  const unsigned char& favourites) {
  SetTitle(kQuickTitle);
  quick_ = true;
  insertionPoint_ = point;
  if (!list_) return;
  // Only the value 1 selects the favourites; anything else shows all nodes, by the id of the root
  // path.
  SelectCategory(favourites == 1 ? kNodeChooserFavouritesID
                                 : LV2NodeChooserClassTree::Instance()->GetIDForPath("/"));
  list_->SetKeyboardFocus();
}

// Refreshes nothing itself: the class list is rebuilt when the panel sends its change message to
// HandleCategoryChanged.
void LV2NodeChooserWindow::SelectCategory(uint32_t id) {
  if (panel_) panel_->SelectCategory(id);
}

bool LV2NodeChooserWindow::ShowsFavourites() const {
  return panel_ && panel_->GetCurrentPath() == nxString(kFavouritesPath);
}

// Rebuilds entries_ and the rows together from the shown category and the search text. Clearing
// entries_ ends the life of every pointer that EntryOfRow or GetSelectedEntry gave out, so callers
// must copy what they need before anything that can lead here.
void LV2NodeChooserWindow::RefreshClassList() {
  entries_.clear();
  if (!list_ || !panel_) return;
  // Drawing is held back while the rows change. The earlier state is put back on both ways out
  // below, and not simply switched on.
  const unsigned char previous = list_->SetListDisplayUpdateState(0);
  list_->DeleteAllRows();
  const LV2NodeChooserClassTree* tree = LV2NodeChooserClassTree::Instance();
  std::vector<LV2NodeChooserEntry> entries =
      ShowsFavourites() ? tree->GetFavouriteEntries()
                        : tree->GetClassesInCategory(panel_->GetCurrentPath());
  if (search_ && search_->HasSearchText()) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const LV2NodeChooserEntry& entry) {
                                   return !search_->Matches(entry.displayName);
                                 }),
                  entries.end());
  }
  // With nothing to show there is no row to select, so the selection stays empty and
  // GetSelectedEntry gives null.
  if (entries.empty()) {
    list_->SetListDisplayUpdateState(previous);
    list_->RequestRedraw();
    return;
  }
  entries_ = std::move(entries);
  // The tree lists a category's own classes before those of its sub-categories; here they are
  // mixed into one order by class name. plain_shader from "/shader" and hf_shader from below it
  // change places. Entries with equal names keep the tree's order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const LV2NodeChooserEntry& a, const LV2NodeChooserEntry& b) {
                     return Orvane::OVNaturalOrderCompareCase(a.className, b.className) < 0;
                   });
  // A class listed under several categories names its category on every row.
  std::set<nxString> seen, repeated;
  // A full pass before any text is made, because the first of several equal classes must be marked
  // as well. Favourites do not repeat, so their empty category name is never appended.
  for (const LV2NodeChooserEntry& entry : entries_)
    if (!seen.insert(entry.className).second) repeated.insert(entry.className);
  std::vector<Orvane::OVListCell> cells(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const LV2NodeChooserEntry& entry = entries_[i];
    std::string text = entry.displayName.Str();
    if (repeated.count(entry.className)) text += std::string(" - ") + entry.name.Humanized().Str();
    cells[i].SetText(text);
    // The row carries the entry's serial and not its index or address, so a row can be matched to
    // its entry whatever the order of entries_.
    cells[i].SetData(sizeof entry.serial, &entry.serial);
  }
  list_->InsertCells(cells, 0);
  list_->SetListDisplayUpdateState(previous);
  list_->RequestRedraw();
  // Rows are counted from 1. Selecting the first gives the create key and the buttons something to
  // act on at once.
  list_->SetSelectedRow(list_->GetRowAtIndex(1));
}

// Row 0 means no row. The size is checked before four bytes are copied out, and a serial that is
// not in entries_ gives null. The pointer leads into entries_ and holds only until the next
// RefreshClassList.
const LV2NodeChooserEntry* LV2NodeChooserWindow::EntryOfRow(uint32_t row) const {
  if (!list_ || row == 0 || list_->GetRowDataSize(row) != sizeof(uint32_t)) return nullptr;
  const void* data = list_->GetRowData(row);
  if (!data) return nullptr;
  uint32_t serial = 0;
  std::memcpy(&serial, data, sizeof serial);
  for (const LV2NodeChooserEntry& entry : entries_)
    if (entry.serial == serial) return &entry;
  return nullptr;
}

const LV2NodeChooserEntry* LV2NodeChooserWindow::GetSelectedEntry() const {
  return list_ ? EntryOfRow(list_->GetSelectedRow()) : nullptr;
}

// A preset needs only an open project, and each node it makes is announced. A plain class also
// needs an active network view, whose shown node becomes the parent. Without a selected entry
// nothing happens, and a quick palette stays open.
void LV2NodeChooserWindow::CreateSelectedNode() {
  const LV2NodeChooserEntry* selected = GetSelectedEntry();
  if (!selected) return;
  // The entries may be rebuilt by what the creation announces.
  const nxString className = selected->className;
  apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView();
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  apProject* project = main ? main->GetProject() : nullptr;
  const nx2Vector at(insertionPoint_.x, insertionPoint_.y);
  const LV2NodeChooserClassTree* tree = LV2NodeChooserClassTree::Instance();
  // Uses project without a test, so it may be called only where project has been checked, as both
  // branches below do.
  auto announce = [project](nxBase* node) {
    project->AddProjectViewItem(node);
    project->AddNetworkViewNode(node, true, false, nullptr, nullptr, true, 0, kPlacementOffsetY, 0);
  };
  if (tree->HasPreset(className)) {
    if (project) {
      const std::vector<nxBase*> nodes = tree->CreatePreset(className);
      if (!nodes.empty()) {
        // The insertion point is set before the nodes are announced and cleared right after, so
        // that it does not stay behind for nodes made later by other means.
        if (quick_ && view) view->SetInsertionPoint(at, true);
        for (nxBase* node : nodes)
          if (node) announce(node);
        if (quick_ && view) apNetworkView::ClearInsertionPoint();
      }
    }
  } else if (view) {
    nxBase* group = view->GetShownNode();
    if (project && group) {
      if (nxBase* node = group->CreateChild(className)) {
        if (quick_) view->SetInsertionPoint(at, true);
        // The node is set up first, so the project and the view are given a finished one.
        node->UserCreate(1);
        announce(node);
        if (quick_) apNetworkView::ClearInsertionPoint();
      }
    }
  }
  // A quick palette serves one attempt: it closes even when no project or view was there and no
  // node was made.
  if (quick_) {
    Hide();
    RequestClose();
  }
}

// In the favourites the add button is switched off, since whatever is selected there is a
// favourite already.
void LV2NodeChooserWindow::HandleCategoryChanged() {
  RefreshClassList();
  if (!addFavourite_) return;
  if (ShowsFavourites())
    addFavourite_->Disable();
  else
    addFavourite_->Enable();
}

// The rows of an ordinary category do not depend on the favourites, so rebuilding them would only
// lose the selection.
void LV2NodeChooserWindow::HandleFavouritesChanged() {
  if (ShowsFavourites()) RefreshClassList();
}

// The name is passed as a copy because the announcement comes back to HandleFavouritesChanged,
// which can rebuild entries_ during the call.
void LV2NodeChooserWindow::HandleAddFavourite() {
  if (const LV2NodeChooserEntry* entry = GetSelectedEntry())
    LV2NodeChooserClassTree::Instance()->AddFavourite(nxString(entry->className), true);
}

void LV2NodeChooserWindow::HandleHelp() {
  if (const LV2NodeChooserEntry* entry = GetSelectedEntry())
    LV2Core::Instance()->OpenHelpForNode(entry->className);
}

// A remove key counts as handled even outside the favourites or without a selection, where it does
// nothing. Other keys are left unhandled.
void LV2NodeChooserWindow::HandleKey(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* event = static_cast<Orvane::OVKeyEvent*>(message.GetData());
  if (!event) return;
  if (IsOneOf(event->keyCode, kRemoveKeys)) {
    event->handled = 1;
    const LV2NodeChooserEntry* entry = GetSelectedEntry();
    // Removing refreshes the list, which frees the entry: the name is copied first.
    if (ShowsFavourites() && entry)
      LV2NodeChooserClassTree::Instance()->RemoveFavourite(nxString(entry->className));
  } else if (IsOneOf(event->keyCode, kCreateKeys)) {
    CreateSelectedNode();
    event->handled = 1;
  }
}

// Offers the class name twice, as plain text and under the palette's own type, without a
// terminating zero. The drag is allowed only if the second was accepted; a row without an entry
// leaves the request untouched.
void LV2NodeChooserWindow::HandleDragStart(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* request = static_cast<Orvane::OVListDragStartRequest*>(message.GetData());
  if (!request) return;
  const LV2NodeChooserEntry* entry = EntryOfRow(request->row);
  if (!entry) return;
  const std::string name = entry->className.Str();
  request->drag.AddStandardText(name);
  request->allowed =
      request->drag.AddData(kDragType, name.data(), static_cast<uint32_t>(name.size())) ? 1 : 0;
}

// Quick palettes are never saved. Each save makes a new id, which keeps the keys of several open
// palettes apart; the old ones were removed by RestoreNodeChooserWindows.
void LV2NodeChooserWindow::SaveToPreferences() {
  if (quick_ || !LV2PreferencesManager::Instance()->GetPreferences().general_saveNodeChooserWindows)
    return;
  const std::string id = Orvane::OVCreateGUIDString();
  if (id.empty()) return;
  Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance();
  if (!store) return;
  const uint32_t set = SelectPreferenceSet(*store);
  if (set == 0) return;
  // Position and size are stored, not the four edges: left 100 and right 300 become x 100 and
  // width 200. RestoreFromPreferences adds them up again.
  const Orvane::OVRect bounds = GetContentBounds();
  const std::string prefix = kPreferencePrefix + id;
  store->SetIntegerValue(set, prefix + kPosXSuffix, bounds.left);
  store->SetIntegerValue(set, prefix + kPosYSuffix, bounds.top);
  store->SetIntegerValue(set, prefix + kWidthSuffix, bounds.right - bounds.left);
  store->SetIntegerValue(set, prefix + kHeightSuffix, bounds.bottom - bounds.top);
  store->SetString(set, prefix + kClassTypeSuffix,
                   panel_ ? std::string(panel_->GetCurrentPath().Str()) : std::string());
  store->Synchronise(set);
}

// The prefix is the common start of one palette's keys, without the suffix. With no keys stored
// the palette gets the defaults: left 100, top 100, right 300 and bottom 440.
void LV2NodeChooserWindow::RestoreFromPreferences(const std::string& prefix) {
  Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance();
  if (!store) return;
  const uint32_t set = SelectPreferenceSet(*store);
  if (set == 0) return;
  int64_t x = 0, y = 0, width = 0, height = 0;
  store->GetIntegerValue(set, prefix + kPosXSuffix, x, kDefaultPosition);
  store->GetIntegerValue(set, prefix + kPosYSuffix, y, kDefaultPosition);
  store->GetIntegerValue(set, prefix + kWidthSuffix, width, kDefaultWidth);
  store->GetIntegerValue(set, prefix + kHeightSuffix, height, kDefaultHeight);
  std::string path;
  store->GetString(set, prefix + kClassTypeSuffix, path, std::string());
  Orvane::OVRect bounds;
  bounds.top = static_cast<int32_t>(y);
  bounds.left = static_cast<int32_t>(x);
  bounds.bottom = static_cast<int32_t>(y + height);
  bounds.right = static_cast<int32_t>(x + width);
  SetContentBounds(bounds, true);
  // An empty path leaves the selection as it is. The favourites have no path in the tree, so their
  // name is compared first and turned into the fixed id.
  if (!path.empty())
    SelectCategory(path == kFavouritesPath
                       ? kNodeChooserFavouritesID
                       : LV2NodeChooserClassTree::Instance()->GetIDForPath(nxString(path.c_str())));
  // Comes last because the display is found from the bounds set above.
  PositionWithinDisplay(DisplayOf(*this), false);
}

// The number in the command is the category id that the menu item was given, such as 1 for all
// nodes. The selection comes after Create because SelectCategory does nothing while there is no
// panel.
void LV2NodeChooserClassTree::OpenNodeChooserWindow(const Orvane::OVCommand& command) {
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  auto* window = new LV2NodeChooserWindow(main);
  window->Create();
  window->Show();
  window->SelectCategory(command.GetSignature().number);
}

void LV2NodeChooserClassTree::RestoreNodeChooserWindows() {
  Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance();
  if (!store) return;
  const uint32_t set = SelectPreferenceSet(*store);
  if (set == 0) return;
  const std::string keyPrefix = LV2NodeChooserWindow::kPreferencePrefix;
  std::set<std::string> prefixes;
  // The five keys of one palette differ only after the last underscore, so cutting there and
  // collecting the rest in a set gives each palette once. Underscores earlier in the key do no
  // harm.
  for (const std::string& key : store->GetAllPreferencesWithPrefix(set, keyPrefix)) {
    const size_t cut = key.rfind('_');
    if (cut != std::string::npos) prefixes.insert(key.substr(0, cut));
  }
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  for (const std::string& prefix : prefixes) {
    auto* window = new LV2NodeChooserWindow(main);
    window->Create();
    // The bounds and the category are restored before the window is shown, so it does not appear
    // in one place and jump to another.
    window->RestoreFromPreferences(prefix);
    window->Show();
  }
  // Removed only after the loop, which still reads the values. The palettes open at the next
  // closing are saved under new ids, so old keys left here would bring back palettes twice.
  store->RemoveAllPreferencesWithPrefix(set, keyPrefix);
}
