// Tests of the node palette window: its class rows, the favourites view, searching, creating
// nodes (also from the quick palette), row drags and the palettes remembered across runs.
#include "lvlib/networkview/node_chooser_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/library/basic_search_pane.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/networkview/node_chooser_button.h"
#include "lvlib/networkview/node_chooser_icons_for_tests.h"
#include "lvlib/networkview/node_chooser_window_tree_panel.h"
#include "lvlib/networkview/node_client.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/undo_hooks.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/application.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/list_requests.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

constexpr char kMadeClass[] = "ncw_made";  // the one class here that the pool can make

// Each class registered in this test uses this one factory, so the nodes are all plain nxBase
// objects and only their registered class name tells them apart. DestroyNode is its counterpart:
// what is made with new here is given back with delete there.
nxBase* MakeNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

// Makes the singleton lookup return the fixture's own tree, so the palettes list the classes set
// up here. It holds a bare pointer and does not own the tree, which is why the fixture puts the
// ordinary instance function back before the tree is destroyed.
struct HeldTree : Orvane::OVSingletonInstanceFuncBase<LV2NodeChooserClassTree> {
  explicit HeldTree(LV2NodeChooserClassTree* held) : tree(held) {}
  LV2NodeChooserClassTree* Instance() override { return tree; }
  LV2NodeChooserClassTree* tree;
};

// Windows that keep their titles and content and log what they are asked, by window.
class PalettePlatform : public Orvane::recording::RecordingPlatform {
 public:
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow* owner) override {
    return new Imp(this, owner);
  }
  // Picks one window's entries out of the shared log, in the order they were made, so a test can
  // look at the first call, the last call or a count without seeing what other windows did.
  std::vector<std::string> CallsOf(const Orvane::OVWindow* window) const {
    std::vector<std::string> out;
    for (const auto& call : calls)
      if (call.first == window) out.push_back(call.second);
    return out;
  }
  // The log of all windows, keyed by address. The pointer is only compared and never followed, so
  // entries of a closed window stay readable; a later window that gets the same address adds to
  // the same entries, which is why tests on reopened palettes look at the last call.
  std::vector<std::pair<const Orvane::OVWindow*, std::string>> calls;

 private:
  class Imp : public Orvane::details::OVLinWindowImp {
   public:
    Imp(PalettePlatform* p, Orvane::OVWindow* owner) : p_(p), owner_(owner) {}
    void Show() override { Log("Show"); }
    void Hide() override { Log("Hide"); }
    // The request is only logged and nothing closes by itself. A palette that asked to close
    // therefore stays valid in a test, which then calls HandleClose to play the platform's part.
    void RequestClose() override { Log("RequestClose"); }
    void MoveTo(int16_t x, int16_t y, bool) override {
      Log("MoveTo " + std::to_string(x) + "," + std::to_string(y));
    }
    void SetStructureBounds(const Orvane::OVRect& r) override {
      Log("Structure " + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
          std::to_string(r.bottom) + "," + std::to_string(r.right));
    }
    // Answers with the one value a test puts in the platform, for whichever window asks. MoveTo
    // and SetStructureBounds are logged but do not change it, so a test that checks placement must
    // set it to where the window would have landed.
    void GetStructureBounds(Orvane::OVRect& rect) override { rect = p_->structureBounds; }
    std::string CopyTitle() override { return title_; }
    void SetTitle(const std::string& title) override { title_ = title; }
    // Records type and flags as text, for example "Create 4 27" for a palette, and keeps title and
    // bounds so that the getters return them later.
    bool CreateNativeWindow(int32_t type, uint32_t flags, const Orvane::OVRect& bounds,
                            const std::string& title, Orvane::OVWindow*) override {
      Log("Create " + std::to_string(type) + " " + std::to_string(flags));
      title_ = title;
      created_ = true;
      content_ = bounds;
      return true;
    }
    // Before creation the caller's rectangle is left as it was, and SetContentBounds is ignored in
    // the same way, so bounds have an effect only once the native window exists.
    void GetContentBounds(Orvane::OVRect& rect) override {
      if (created_) rect = content_;
    }
    void SetContentBounds(const Orvane::OVRect& rect) override {
      if (created_) content_ = rect;
    }

   private:
    void Log(const std::string& text) { p_->calls.emplace_back(owner_, text); }
    PalettePlatform* p_;
    Orvane::OVWindow* owner_;
    std::string title_;
    bool created_ = false;
    Orvane::OVRect content_;
  };
};

// Gives each test a main window showing a project, a class tree of known content and a clean set
// of remembered palettes. The tests drive palettes through their controls and messages, then read
// the outcome from the list rows, the project's children, the platform log or the stored
// preferences.
class NodePaletteTest : public lvapptest::MainWindowWorldOn<PalettePlatform> {
 protected:
  // Registers the class in the global nxClasses, which lives longer than a single fixture. The
  // lookup first keeps a repeated run of the suite in one process from adding the class twice.
  static void SetUpTestSuite() {
    int id = 0;
    if (!nxClasses.FindClassIdFromClassName(id, kMadeClass))
      nxClasses.AddClass("object", kMadeClass, &MakeNode, &DestroyNode, nxString());
  }

  // The pool is filled first because the tree is built from it, and the tree is installed as the
  // singleton before any palette opens and asks for it. The preference is saved before it is
  // changed so that the destructor can put it back.
  NodePaletteTest() {
    // Three classes in /shader and its sub-category, one class in two categories, one to make.
    const struct {
      const char* type;
      const char* name;
      const char* display;
    } kClasses[] = {{"shader", "water10", "Water10"},
                    {"shader/colour", "Water2", "Water2"},
                    {"shader", "basic", "Basic"},
                    {"a", "twin", "Twin"},
                    {"b", "twin", "Twin"},
                    {"a", "single", "Single"},
                    {"object", kMadeClass, "Made"}};
    for (const auto& c : kClasses)
      pool.AddClass(c.type, c.name, &MakeNode, &DestroyNode, c.display);
    // A preset of two nodes of the class that can be made.
    tree.AddClassAtPath("object/preset", "ncw_pair", [this] {
      return std::vector<nxBase*>{project->CreateChild(kMadeClass),
                                  project->CreateChild(kMadeClass)};
    });
    tree.Build(pool);
    Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(new HeldTree(&tree));
    view = window->GetNetworkView();
    view->ShowNetwork(project);
    prefs = &LV2PreferencesManager::Instance()->GetPreferences();
    savedSaving = prefs->general_saveNodeChooserWindows;
    prefs->general_saveNodeChooserWindows = true;
    // Clears keys that an earlier run may have left behind; otherwise the tests that count stored
    // keys or reopened palettes would see those too.
    RemoveStored();
  }
  // Palettes are closed first, while the tree and the preferences they use are still in place. The
  // singleton goes back to its ordinary instance function last, but still before the members are
  // destroyed, so no lookup can reach a dead tree.
  ~NodePaletteTest() override {
    CloseAll();
    RemoveStored();
    prefs->general_saveNodeChooserWindows = savedSaving;
    Orvane::OVSingleton<LV2NodeChooserClassTree>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<LV2NodeChooserClassTree>());
  }

  // The set that the tests write to, list and clear. All helpers go through here so that they look
  // at the same domain and application name; without an application object the name is empty.
  static uint32_t Set() {
    Orvane::OVApplication* app = Orvane::OVApplication::Instance();
    return Orvane::OVPreferencesManager::Instance()->SelectPreferencesSet(
        LV2PreferencesManager::kPreferencesDomain, app ? app->GetApplicationName() : "", 1);
  }
  static std::vector<std::string> StoredKeys() {
    return Orvane::OVPreferencesManager::Instance()->GetAllPreferencesWithPrefix(
        Set(), LV2NodeChooserWindow::kPreferencePrefix);
  }
  static void RemoveStored() {
    Orvane::OVPreferencesManager::Instance()->RemoveAllPreferencesWithPrefix(
        Set(), LV2NodeChooserWindow::kPreferencePrefix);
  }

  // The test does not delete the returned window. It ends through HandleClose, called either by
  // the test itself or by CloseAll at tear-down.
  LV2NodeChooserWindow* Open() {
    auto* palette = new LV2NodeChooserWindow(window.get());
    palette->Create();
    return palette;
  }
  // Every palette still registered with the window manager closes as the user would close it.
  void CloseAll() {
    // OpenPalettes hands back a separate list, so the loop is not disturbed when closing takes
    // windows out of the window manager's own list.
    for (LV2NodeChooserWindow* palette : OpenPalettes()) palette->HandleClose();
  }
  // Asks the window manager rather than remembering what Open returned, so it also finds palettes
  // that the tree or the hub opened. The cast drops the windows of other kinds, such as the main
  // window.
  std::vector<LV2NodeChooserWindow*> OpenPalettes() {
    std::vector<LV2NodeChooserWindow*> out;
    for (uint32_t i = 0; i < windows->GetNumWindows(); ++i)
      if (auto* palette = dynamic_cast<LV2NodeChooserWindow*>(windows->GetWindow(i)))
        out.push_back(palette);
    return out;
  }
  // The user's choice in the category pop-up (code-made values do not report).
  void Choose(LV2NodeChooserWindow& palette, uint32_t id) {
    Orvane::OVPopupList& popup = *palette.GetCategoryPanel()->GetCategoryPopup();
    popup.SetValueByItemID(id, 0);
    popup.SendAMessage(Orvane::kOVValueChangedMessage, nullptr);
  }
  // Ids are looked up in the fixture's tree at the time of the call, so tests can name categories
  // by path. "/" is the root and lists the classes of all categories.
  void ChoosePath(LV2NodeChooserWindow& palette, const char* path) {
    Choose(palette, tree.GetIDForPath(path));
  }
  static std::vector<std::string> Rows(LV2NodeChooserWindow& palette) {
    Orvane::OV1DList& list = *palette.GetClassList();
    std::vector<std::string> rows;
    // List positions count from 1 to the number of rows, both ends included. A position is not a
    // row id: GetRowAtIndex turns the one into the other, and text and selection are asked for by
    // id.
    for (uint32_t index = 1; index <= list.GetNumRows(); ++index) {
      std::string text;
      list.GetRowText(list.GetRowAtIndex(index), text);
      rows.push_back(text);
    }
    return rows;
  }
  // Compares the whole shown text, including a category suffix such as "Twin - A". When no row
  // matches, the selection stays as it was and no failure is reported.
  static void SelectRow(LV2NodeChooserWindow& palette, const std::string& text) {
    Orvane::OV1DList& list = *palette.GetClassList();
    for (uint32_t index = 1; index <= list.GetNumRows(); ++index) {
      std::string row;
      list.GetRowText(list.GetRowAtIndex(index), row);
      if (row == text) list.SetSelectedRow(list.GetRowAtIndex(index));
    }
  }
  // Delivers the key as a message from the list, the way the window hears of it. The result says
  // whether the key was taken, not whether it did anything: a create key is taken even when
  // nothing is selected.
  static bool PressKey(LV2NodeChooserWindow& palette, uint32_t code) {
    Orvane::OVKeyEvent event;
    event.kind = 1;
    event.keyCode = code;
    palette.GetClassList()->SendAMessage(Orvane::kOVKeyEventMessage, &event);
    return event.handled != 0;
  }
  // Counts just the nodes of the class made here, so other children that the project already has
  // do not disturb the expected numbers.
  std::vector<nxBase*> Children() {
    std::vector<nxBase*> out;
    for (int i = 0; i < project->NumChildren(); ++i)
      if (project->Child(i)->RegisteredClassName() == nxString(kMadeClass))
        out.push_back(project->Child(i));
    return out;
  }

  Orvane::testing::ScopedTestEnvironment env;
  // Separate from the global nxClasses: it supplies the entries of the tree. It is declared before
  // the tree and is therefore destroyed after it.
  nxClassPool pool;
  LV2NodeChooserClassTree tree;
  apNetworkView* view = nullptr;
  LV2PreferencesData* prefs = nullptr;
  bool savedSaving = true;
};

TEST_F(NodePaletteTest, IsAFloatingWindowOfItsTitleAndFlagsBuiltAsLaidOut) {
  LV2NodeChooserWindow* palette = Open();
  EXPECT_EQ(palette->CopyTitle(), "Node Palette");
  EXPECT_EQ(platform.CallsOf(palette).front(), "Create 4 27");
  EXPECT_EQ(palette->GetMinimumWidth(), 170);
  EXPECT_EQ(palette->GetMinimumHeight(), 200);
  EXPECT_EQ(palette->GetSplitPane()->GetTopLeftContent(), palette->GetCategoryPanel());
  EXPECT_EQ(palette->GetSplitPane()->GetBottomRightContent(), palette->GetClassList());
  EXPECT_TRUE(palette->GetClassList()->IsDragAndDropEnabled());
  EXPECT_TRUE(palette->GetClassList()->IsTypeSelectionEnabled());
  EXPECT_FALSE(palette->IsQuick());

  // The height adds up from the parts checked below: 300 for the split pane, a gap of 10, the
  // search pane of 20, a gap of 10, the buttons of 20 and a margin of 10 make 370.
  const Orvane::OVRect content = palette->GetContentBounds();
  EXPECT_EQ(content.right - content.left, 200);
  EXPECT_EQ(content.bottom - content.top, 370);
  using Imp = Orvane::recording::RecordingPlatform::ControlImp;
  struct Case {
    Orvane::OVControl* control;
    int32_t x, y, width, height;
    const char* tooltip;
  };
  // A null tooltip means that the tooltip is not checked for that control. The help button ends at
  // 170 + 20 = 190, which leaves the same margin of 10 on the right as the favourites button has
  // on the left.
  const Case kCases[] = {
      {palette->GetSplitPane(), 0, 0, 200, 300, nullptr},
      {palette->GetSearchPane(), 10, 310, 180, 20, nullptr},
      {palette->GetAddFavouriteButton(), 10, 340, 20, 20,
       "Click to add the selected node to your favourites."},
      {palette->GetHelpButton(), 170, 340, 20, 20,
       "Click to open online help for the selected node."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    const Orvane::OVRect r = c.control->GetBounds();
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    if (c.tooltip) {
      EXPECT_EQ(static_cast<Imp*>(c.control->GetImplementation())->tooltip, c.tooltip);
    }
  }
}

TEST_F(NodePaletteTest, TheAddToFavouritesButtonShowsItsIcon) {
  // Declared ahead of the palette so that the icon is there when the window builds its buttons.
  // Checking the installation first keeps a missing icon from looking like a fault of the button.
  const nctest::TemporaryIcons icons({"favourites_add"});
  ASSERT_TRUE(icons.Installed());
  LV2NodeChooserWindow* palette = Open();
  Orvane::OVBitmap icon;
  ASSERT_TRUE(palette->GetAddFavouriteButton()->CopyImage(icon, Orvane::kOVPanelButtonNormalImage));
  EXPECT_EQ(icon.GetResourceName(), "favourites_add");
}

TEST_F(NodePaletteTest, RowsAreSortedIgnoringCaseAndRepeatedNamesCarryTheirCategory) {
  LV2NodeChooserWindow* palette = Open();
  // Numbers inside names compare by value, so "Water2" comes before "Water10"; a plain character
  // comparison would put "Water10" first because '1' is less than '2'.
  ChoosePath(*palette, "/shader");
  // The sub-category's class sorts among the category's own, in natural order.
  EXPECT_EQ(Rows(*palette), (std::vector<std::string>{"Basic", "Water2", "Water10"}));
  // Choosing a category also selects its first row, so the create keys have something to act on at
  // once. The entry keeps the registered name "basic", while the row shows the display name
  // "Basic".
  EXPECT_EQ(palette->GetClassList()->GetSelectedRow(), palette->GetClassList()->GetRowAtIndex(1));
  ASSERT_NE(palette->GetSelectedEntry(), nullptr);
  EXPECT_STREQ(palette->GetSelectedEntry()->className.Str(), "basic");
  // At the root both registrations of "twin" are listed together, so each gets its category as a
  // suffix, while "Single" has no double and stays bare. The total of 8 is the seven classes of
  // the fixture plus the preset.
  ChoosePath(*palette, "/");
  const std::vector<std::string> rows = Rows(*palette);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Twin - A"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Twin - B"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Single"), 1);
  EXPECT_EQ(rows.size(), 8u);
}

TEST_F(NodePaletteTest, ASearchNarrowsTheListAndOneMatchingNothingLeavesItEmpty) {
  LV2NodeChooserWindow* palette = Open();
  ChoosePath(*palette, "/shader");
  // No message is sent by hand here: setting the text with 1 is enough for the list to follow. The
  // lower-case "wat" finds "Water2", so the search ignores case.
  palette->GetSearchPane()->GetSearchField()->SetText("wat", 1);
  EXPECT_EQ(Rows(*palette), (std::vector<std::string>{"Water2", "Water10"}));
  palette->GetSearchPane()->GetSearchField()->SetText("zzz", 1);
  EXPECT_TRUE(Rows(*palette).empty());
  EXPECT_TRUE(palette->GetEntries().empty());
  EXPECT_EQ(palette->GetSelectedEntry(), nullptr);
  // An ordinary letter is left unhandled for others to use. The create key is still taken with an
  // empty list, but without a selected entry no node comes of it.
  EXPECT_FALSE(PressKey(*palette, 'a'));
  EXPECT_TRUE(PressKey(*palette, 0x10004));
  EXPECT_TRUE(Children().empty());
}

TEST_F(NodePaletteTest, TheFavouritesViewDisablesAddingAndItsKeyRemovesAndRefreshes) {
  LV2NodeChooserWindow* palette = Open();
  ChoosePath(*palette, "/shader");
  // The favourites are added out of alphabetical order on purpose of the later check: the
  // favourites view lists "basic" before "water10" regardless of which was added first.
  SelectRow(*palette, "Water10");
  palette->GetAddFavouriteButton()->SendAMessage(Orvane::kOVActionMessage, nullptr);
  SelectRow(*palette, "Basic");
  palette->GetAddFavouriteButton()->SendAMessage(Orvane::kOVActionMessage, nullptr);
  EXPECT_TRUE(tree.IsFavourite("water10"));
  EXPECT_TRUE(palette->GetAddFavouriteButton()->AreYouEnabled());
  // The removal key does nothing outside the favourites, but is taken.
  EXPECT_TRUE(PressKey(*palette, 0x10007));
  EXPECT_TRUE(tree.IsFavourite("basic"));

  // The favourites view shows registered names, hence "basic" and not "Basic". Its first row is
  // selected on entry, so the removal key below takes away "basic" and the list is rebuilt with
  // just "water10".
  Choose(*palette, kNodeChooserFavouritesID);
  EXPECT_FALSE(palette->GetAddFavouriteButton()->AreYouEnabled());
  EXPECT_EQ(Rows(*palette), (std::vector<std::string>{"basic", "water10"}));
  EXPECT_TRUE(PressKey(*palette, 0x10008));
  EXPECT_FALSE(tree.IsFavourite("basic"));
  EXPECT_EQ(Rows(*palette), (std::vector<std::string>{"water10"}));
  ChoosePath(*palette, "/");
  EXPECT_TRUE(palette->GetAddFavouriteButton()->AreYouEnabled());
}

TEST_F(NodePaletteTest, ADraggedRowCarriesItsClassNameWithoutATerminatingZero) {
  LV2NodeChooserWindow* palette = Open();
  ChoosePath(*palette, "/shader");
  Orvane::OV1DList& list = *palette->GetClassList();
  Orvane::OVDragObject drag;
  // Position 3 is "Water10" in the sorted rows Basic, Water2, Water10. The presence check uses the
  // view's constant and the reads use the window's, so the two must stay equal for a drop on the
  // view to be recognised.
  EXPECT_TRUE(list.AllowListDragToStart(list.GetRowAtIndex(3), drag));
  ASSERT_TRUE(drag.DoYouHaveThisType(apNetworkView::kPaletteEntryDragType));
  // "water10" has 7 characters and the data has 7 bytes. A receiver must take the length from the
  // data size, as no zero marks the end.
  EXPECT_EQ(drag.GetDataSize(LV2NodeChooserWindow::kDragType), 7u);
  std::string bytes(7, '\0');
  drag.CopyData(LV2NodeChooserWindow::kDragType, &bytes[0]);
  EXPECT_EQ(bytes, "water10");
  // A row the window does not know starts no drag.
  Orvane::OVDragObject none;
  EXPECT_FALSE(list.AllowListDragToStart(999, none));
  EXPECT_FALSE(none.DoYouHaveThisType(LV2NodeChooserWindow::kDragType));
}

// A button bound to a class, as the panel holding it would bind it.
class BoundButton : public LV2NodeChooserButton {
 public:
  BoundButton(Orvane::OVWindow& window, const char* className)
      : LV2NodeChooserButton(Orvane::OVRect{0, 0, 20, 20}, "", window, 1) {
    className_ = nxString(className);
  }
};

// The records of the nodes announced to the network views.
struct AddedNodes : Orvane::OVMessenger {
  AddedNodes() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kNetworkNodeAddedMessage)
      records.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  std::vector<apNetworkNodeAddedRecord> records;
};

// The undo hook is a plain function pointer, so the lambda put there cannot capture a test's
// variables; this static list is how it passes the nodes on. It outlives a single test and has to
// be cleared before use.
std::vector<nxBase*>& UndoCreated() {
  static std::vector<nxBase*> created;
  return created;
}

TEST_F(NodePaletteTest, TheCreateKeysAndADoubleClickMakeANodeInTheShownGroup) {
  LV2NodeChooserWindow* palette = Open();
  ChoosePath(*palette, "/object");
  AddedNodes added;
  // The key and the double click each make one node, so two children and two records are expected.
  // Neither action changes the selection that the other one needs.
  EXPECT_TRUE(PressKey(*palette, 0x10005));
  palette->GetClassList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  EXPECT_EQ(Children().size(), 2u);
  // Announced to be placed 120 below the view's usual place.
  ASSERT_EQ(added.records.size(), 2u);
  for (const apNetworkNodeAddedRecord& r : added.records) {
    EXPECT_EQ(r.placeNearReference, 1);
    EXPECT_EQ(r.offsetX, 0);
    EXPECT_EQ(r.offsetY, -120);
  }
  // An ordinary palette stays open.
  const std::vector<std::string> calls = platform.CallsOf(palette);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RequestClose"), 0);
  // A class the pool cannot make makes nothing.
  ChoosePath(*palette, "/shader");
  EXPECT_TRUE(PressKey(*palette, 0x10004));
  EXPECT_EQ(Children().size(), 2u);
}

TEST_F(NodePaletteTest, AChooserButtonMakesItsClassInTheShownGroupAsTheUser) {
  // The hook is global. It is put back right after the two actions and before the first assertion,
  // because a failing ASSERT leaves the function and would otherwise keep the test's hook
  // installed for later tests.
  auto* savedHook = nxUndoNodeCreation;
  UndoCreated().clear();
  nxUndoNodeCreation = [](const std::vector<nxBase*>& nodes) {
    UndoCreated().insert(UndoCreated().end(), nodes.begin(), nodes.end());
  };
  AddedNodes added;
  Orvane::OVWindow host{nullptr, Orvane::OVWindow::kFloatingWindowType};
  BoundButton button(host, kMadeClass);
  button.Action();
  // The pool has no class of this name, so this button must add no child, undo entry or record;
  // the counts of one below hold for both buttons together.
  BoundButton unknown(host, "ncw_not_registered");
  unknown.Action();
  nxUndoNodeCreation = savedHook;

  const std::vector<nxBase*> made = Children();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Parent(), view->GetShownNode());
  // Comparing the whole lists shows that the node was reported for undo exactly once and that
  // nothing else was reported.
  EXPECT_EQ(UndoCreated(), made);
  EXPECT_NE(view->FindNodeItem(made[0]), nullptr);
  ASSERT_EQ(added.records.size(), 1u);
  const apNetworkNodeAddedRecord& r = added.records[0];
  EXPECT_EQ(r.node, made[0]);
  // The record names no particular view, yet the shown view has already made an item for the node
  // by the time Action returns.
  EXPECT_EQ(r.view, nullptr);
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 0);
  EXPECT_EQ(r.related, nullptr);
  EXPECT_EQ(r.reference, nullptr);
  EXPECT_EQ(r.placeNearReference, 1);
  EXPECT_EQ(r.offsetX, 0);
  EXPECT_EQ(r.offsetY, -120);
  EXPECT_EQ(r.offsetZ, 0);
}

TEST_F(NodePaletteTest, WithoutAMainWindowNoNodeIsMade) {
  LV2NodeChooserWindow* palette = Open();
  ChoosePath(*palette, "/object");
  // The selected class is one that can be made, so the absent main window is the only reason left
  // for no node. The window is brought back before the check so that tear-down finds the usual
  // world.
  SetAsideMainWindows();
  palette->CreateSelectedNode();
  RestoreMainWindow();
  EXPECT_TRUE(Children().empty());
}

TEST_F(NodePaletteTest, TheQuickPaletteIsOneWindowAtThePointAndClosesAfterMakingANode) {
  LV2Core* hub = LV2Core::Instance();
  // Away from the canvas centre, where the view would put a new node anyway.
  const Orvane::OVPoint point(view->GetCanvasWidth() / 4, view->GetCanvasHeight() / 4);
  // The hub takes screen coordinates while the palette keeps view coordinates. Converting the
  // point out here and getting the same point back from GetInsertionPoint below checks both
  // directions.
  const Orvane::OVPoint screen = Orvane::OVPointLocalToGlobal(view, point);
  hub->OpenNodeChooserForQuickInsertion(window.get(), view, screen, 0);
  auto* quick =
      dynamic_cast<LV2NodeChooserWindow*>(hub->GetToolWindow(LV2ToolWindow::kNodePalette));
  ASSERT_NE(quick, nullptr);
  // The second call reuses the window that is already open and only turns it to the favourites,
  // which is why one palette is found and its address is unchanged.
  hub->OpenNodeChooserForQuickInsertion(window.get(), view, screen, 1);
  EXPECT_EQ(hub->GetToolWindow(LV2ToolWindow::kNodePalette), quick);
  EXPECT_EQ(OpenPalettes().size(), 1u);
  EXPECT_TRUE(quick->IsQuick());
  EXPECT_EQ(quick->CopyTitle(), "Quick Node Palette");
  EXPECT_EQ(quick->GetInsertionPoint(), point);
  // The window goes 20 to the right of the screen point and 60 above it. The move is expected
  // twice, once for each of the two opening calls.
  const std::string moved =
      "MoveTo " + std::to_string(screen.x + 20) + "," + std::to_string(screen.y - 60);
  const std::vector<std::string> calls = platform.CallsOf(quick);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), moved), 2);

  // No selection (the favourites are empty): the key makes nothing and the palette stays.
  EXPECT_EQ(quick->GetSelectedEntry(), nullptr);
  EXPECT_TRUE(PressKey(*quick, 0x10004));
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(),
                       std::make_pair(static_cast<const Orvane::OVWindow*>(quick),
                                      std::string("RequestClose"))),
            0);

  ChoosePath(*quick, "/object");
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  // The pan comes after the palette has opened and before the expected position is worked out, so
  // the test also shows that the kept point is turned into world coordinates when the node is
  // made, not when the window opens.
  renderer->SetPan(nxVector(1000, 1000, 0));
  // The renderer counts y from the bottom edge and the view from the top, hence the flip: with a
  // canvas 400 high, a point at y = 100 becomes 400 - 1 - 100 = 299.
  const nxVector expected = renderer->ScreenToWorld(point.x, view->GetCanvasHeight() - 1 - point.y);
  EXPECT_TRUE(PressKey(*quick, 0x10004));
  ASSERT_EQ(Children().size(), 1u);
  nxVector at;
  int index = 0;
  ASSERT_TRUE(Children()[0]->FindParam(index, "gui_node_pos"));
  Children()[0]->GetParam(index, at, nxWhoSystem);
  // The view snaps new nodes to its grid.
  EXPECT_NEAR(at.x, expected.x, 20.0);
  EXPECT_NEAR(at.y, expected.y, 20.0);
  // The insertion point is shared by all views, so it must be cleared once used; if it stayed set,
  // the next node would land at the old point too.
  EXPECT_FALSE(apNetworkView::insertionPoint.set);
  const std::vector<std::string> after = platform.CallsOf(quick);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[after.size() - 2], "Hide");
  EXPECT_EQ(after.back(), "RequestClose");

  // The platform closes it: the hub forgets it and makes a new one next time.
  quick->HandleClose();
  EXPECT_EQ(hub->GetToolWindow(LV2ToolWindow::kNodePalette), nullptr);
  hub->OpenNodeChooserForQuickInsertion(window.get(), view, screen, 1);
  EXPECT_NE(hub->GetToolWindow(LV2ToolWindow::kNodePalette), nullptr);
}

TEST_F(NodePaletteTest, APresetsNodesAreAllAnnouncedToTheViewAndTheQuickPaletteCloses) {
  LV2Core* hub = LV2Core::Instance();
  hub->OpenNodeChooserForQuickInsertion(window.get(), view, Orvane::OVPoint(10, 10), 0);
  auto* quick =
      dynamic_cast<LV2NodeChooserWindow*>(hub->GetToolWindow(LV2ToolWindow::kNodePalette));
  ASSERT_NE(quick, nullptr);
  ChoosePath(*quick, "/object/preset");
  ASSERT_NE(quick->GetSelectedEntry(), nullptr);
  EXPECT_STREQ(quick->GetSelectedEntry()->className.Str(), "ncw_pair");
  EXPECT_TRUE(PressKey(*quick, 0x10004));
  const std::vector<nxBase*> made = Children();
  ASSERT_EQ(made.size(), 2u);
  // Both nodes have to reach the view, not just the first one the preset returned. The insertion
  // point is checked after that, since it too must be cleared when one entry makes several nodes.
  for (nxBase* node : made) EXPECT_NE(view->FindNodeItem(node), nullptr);
  EXPECT_FALSE(apNetworkView::insertionPoint.set);
  EXPECT_EQ(platform.CallsOf(quick).back(), "RequestClose");
}

TEST_F(NodePaletteTest, TheQuickPaletteIsHeldWithinThePointsDisplay) {
  platform.windowCallsLogged = true;
  platform.displaysHaveBounds = true;
  platform.displayForPoint = 0;  // none found: the fallback display
  platform.displayWorkingBounds = Orvane::OVRect{0, 0, 768, 1024};
  // Rectangles are written top, left, bottom, right. This is where a palette 370 high and 200 wide
  // lands for the screen point (0,0): left 0 + 20 = 20 and top 0 - 60 = -60, which is above the
  // display.
  platform.structureBounds = Orvane::OVRect{-60, 20, 310, 220};
  LV2Core::Instance()->OpenNodeChooserForQuickInsertion(window.get(), view, Orvane::OVPoint(0, 0),
                                                        0);
  Orvane::OVWindow* quick = LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kNodePalette);
  ASSERT_NE(quick, nullptr);
  EXPECT_NE(std::find(platform.log.begin(), platform.log.end(), "WorkingBounds 2"),
            platform.log.end());
  const std::vector<std::string> calls = platform.CallsOf(quick);
  // The window is shifted down by 60 until its top meets the display's top edge: -60 becomes 0 and
  // 310 becomes 370. Left and right already fit, and the size is kept.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Structure 0,20,370,220"), calls.end());
}

TEST_F(NodePaletteTest, NoQuickPaletteWithoutAMainWindow) {
  SetAsideMainWindows();
  LV2Core::Instance()->OpenNodeChooserForQuickInsertion(window.get(), view, Orvane::OVPoint(), 0);
  RestoreMainWindow();
  EXPECT_EQ(LV2Core::Instance()->GetToolWindow(LV2ToolWindow::kNodePalette), nullptr);
  EXPECT_TRUE(OpenPalettes().empty());
}

TEST_F(NodePaletteTest, ThreePalettesAreStoredUnderFreshIdsRestoredAndForgotten) {
  // An id of 0 means that the test leaves the category alone. The path only labels failures; the
  // choice itself is made by id.
  const struct {
    Orvane::OVRect bounds;
    uint32_t id;
    const char* path;
  } kCases[] = {
      {Orvane::OVRect{50, 60, 450, 310}, tree.GetIDForPath("/shader"), "/shader"},
      {Orvane::OVRect{70, 80, 300, 280}, kNodeChooserFavouritesID, "Favourites"},
      {Orvane::OVRect{90, 100, 500, 400}, 0, ""},
  };
  // Opened just to learn which category a new palette starts with, then closed so that it is not
  // among those stored below.
  LV2NodeChooserWindow* fresh = Open();
  const uint32_t firstChoice = fresh->GetCategoryPanel()->GetCategoryPopup()->GetValueAsItemID();
  fresh->HandleClose();
  for (const auto& c : kCases) {
    LV2NodeChooserWindow* palette = Open();
    palette->SetContentBounds(c.bounds, true);
    if (c.id != 0) Choose(*palette, c.id);
  }
  // The quick palette stores nothing.
  LV2Core::Instance()->OpenNodeChooserForQuickInsertion(window.get(), view, Orvane::OVPoint(), 0);
  // Sent to the core, this message makes the open palettes store themselves. Three ordinary
  // palettes with five values each give the 15 keys; any more would mean that the quick palette
  // had stored something.
  LV2SendMessageToCore(nullptr, kMainWindowClosingMessage, nullptr);
  std::vector<std::string> keys = StoredKeys();
  ASSERT_EQ(keys.size(), 15u);
  std::map<std::string, int> ids;
  for (const std::string& key : keys) {
    const std::string rest =
        key.substr(std::string(LV2NodeChooserWindow::kPreferencePrefix).size());
    // A key reads prefix, window id, underscore, suffix. With the prefix cut off, the text up to
    // the next underscore is the id, so this relies on ids that contain no underscore. Counting
    // per id shows that each palette has its own five keys.
    ++ids[rest.substr(0, rest.find('_'))];
  }
  ASSERT_EQ(ids.size(), 3u);
  for (const auto& id : ids) {
    EXPECT_EQ(id.first.size(), 36u);
    EXPECT_EQ(id.second, 5);
  }
  // The old palettes have to go first, or they would be found together with the restored ones and
  // the count of three below would be wrong.
  CloseAll();

  tree.RestoreNodeChooserWindows();
  // Restoring uses the stored values up. A palette that the user closes afterwards therefore does
  // not return at the next start.
  EXPECT_TRUE(StoredKeys().empty());
  std::vector<LV2NodeChooserWindow*> reopened = OpenPalettes();
  ASSERT_EQ(reopened.size(), 3u);
  // Ids are random, so the palettes come back in any order: match them by their bounds.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    auto found = std::find_if(reopened.begin(), reopened.end(), [&](LV2NodeChooserWindow* w) {
      const Orvane::OVRect r = w->GetContentBounds();
      return r.top == c.bounds.top && r.left == c.bounds.left && r.bottom == c.bounds.bottom &&
             r.right == c.bounds.right;
    });
    ASSERT_NE(found, reopened.end());
    Orvane::OVPopupList& popup = *(*found)->GetCategoryPanel()->GetCategoryPopup();
    // An empty path keeps the panel's own first choice.
    EXPECT_EQ(popup.GetValueAsItemID(), c.id != 0 ? c.id : firstChoice);
    const std::vector<std::string> calls = platform.CallsOf(*found);
    EXPECT_EQ(calls.back(), "Show");
  }
}

TEST_F(NodePaletteTest, OnlyAStoredLeftEdgeReopensOnePaletteWithDefaultsForTheRest) {
  const uint32_t set = Set();
  // One key is enough for its window id to be recognised. The values that were not stored fall
  // back to a top of 100, a width of 200 and a height of 340.
  Orvane::OVPreferencesManager::Instance()->SetIntegerValue(
      set, "nodeChooserWindow_0123_windowPosX", 321);
  tree.RestoreNodeChooserWindows();
  std::vector<LV2NodeChooserWindow*> reopened = OpenPalettes();
  ASSERT_EQ(reopened.size(), 1u);
  const Orvane::OVRect r = reopened[0]->GetContentBounds();
  EXPECT_EQ(r.left, 321);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 340);
  EXPECT_TRUE(StoredKeys().empty());
}

TEST_F(NodePaletteTest, EachStoredValueIsReadUnderItsOwnKey) {
  const uint32_t set = Set();
  Orvane::OVPreferencesManager* stored = Orvane::OVPreferencesManager::Instance();
  // The four numbers all differ, so two keys that were mixed up would show in the bounds. Position
  // and size are stored, not edges: the right edge comes to 30 + 250 = 280 and the bottom edge to
  // 120 + 300 = 420.
  stored->SetIntegerValue(set, "nodeChooserWindow_77_windowPosX", 30);
  stored->SetIntegerValue(set, "nodeChooserWindow_77_windowPosY", 120);
  stored->SetIntegerValue(set, "nodeChooserWindow_77_windowWidth", 250);
  stored->SetIntegerValue(set, "nodeChooserWindow_77_windowHeight", 300);
  stored->SetString(set, "nodeChooserWindow_77_classType", "/shader");
  tree.RestoreNodeChooserWindows();
  std::vector<LV2NodeChooserWindow*> reopened = OpenPalettes();
  ASSERT_EQ(reopened.size(), 1u);
  const Orvane::OVRect r = reopened[0]->GetContentBounds();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(reopened[0]->GetCategoryPanel()->GetCategoryPopup()->GetValueAsItemID(),
            tree.GetIDForPath("/shader"));
}

TEST_F(NodePaletteTest, NothingIsStoredWithThePreferenceOffOrForAClosedPalette) {
  // This palette stays open through both messages. The first message stores nothing because the
  // preference is off; the second one gives five keys, which is one palette's worth, so the closed
  // palette adds none.
  Open();
  LV2NodeChooserWindow* closed = Open();
  closed->HandleClose();
  prefs->general_saveNodeChooserWindows = false;
  LV2SendMessageToCore(nullptr, kMainWindowClosingMessage, nullptr);
  EXPECT_TRUE(StoredKeys().empty());
  prefs->general_saveNodeChooserWindows = true;
  LV2SendMessageToCore(nullptr, kMainWindowClosingMessage, nullptr);
  EXPECT_EQ(StoredKeys().size(), 5u);
}

TEST_F(NodePaletteTest, APaletteCommandOpensOnTheCommandsCategory) {
  // The command carries the category id next to its code, so one command code serves for all
  // categories, including the favourites.
  tree.OpenNodeChooserWindow(Orvane::OVCommand(kNodeChooserCommandCode, kNodeChooserFavouritesID));
  std::vector<LV2NodeChooserWindow*> opened = OpenPalettes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->GetCategoryPanel()->GetCategoryPopup()->GetValueAsItemID(),
            kNodeChooserFavouritesID);
  EXPECT_EQ(platform.CallsOf(opened[0]).back(), "Show");
}

}  // namespace
