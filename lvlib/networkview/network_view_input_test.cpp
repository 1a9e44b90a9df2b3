// The network view's pointer, wheel, key and drop input and its context menus, headless: menus
// and file choosers answer through test platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/animation_pane.h"
#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/link_param_menu.h"
#include "lvlib/mainwindow/node_creation_menus.h"
#include "lvlib/networkview/network_group_menu_button.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/network_view_test_world.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/node_chooser_window.h"
#include "lvlib/networkview/node_chooser_window_tree_panel.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/popup_list.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/event.h"
#include "orvane/files/file.h"
#include "orvane/files/file_filter_item.h"
#include "orvane/files/file_manager.h"
#include "orvane/graphics/graphics_imp.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/linux/lin_file_manager_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/testing/recording_menu_imp.h"

namespace {

// File choosers that answer `answer` (empty: cancelled) and record what they were offered.
struct ChooserLog {
  // One answer serves open and save dialogs alike and stays in force until a test changes it.
  std::string answer;
  std::vector<std::string> proposed;  // "save <name>" or "open"
  // Filled by save dialogs only, like filters, so its indices match those of proposed only while
  // no open dialog has been recorded.
  std::vector<size_t> filterCounts;
  // Per save dialog: "description: ext ext" for each filter, "generic" for the generic one.
  std::vector<std::vector<std::string>> filters;
};

class AnsweringFileManagerImp : public Orvane::details::OVLinFileManagerImp {
 public:
  // The log is borrowed and has to outlive this object, which TheLog's static storage ensures.
  AnsweringFileManagerImp(Orvane::OVFileManager* owner, ChooserLog* log)
      : OVLinFileManagerImp(owner), log_(log) {}
  bool GetFileForSaving(const std::string&, const std::string& name, const std::string&,
                        const Orvane::OVFileFilterList& filters, Orvane::OVFile& file,
                        int32_t& accepted, Orvane::OVWindow*, const void*) override {
    // Recorded before the answer is given, so a cancelled dialog is in the log as well.
    log_->proposed.push_back("save " + name);
    log_->filterCounts.push_back(filters.size());
    std::vector<std::string> texts;
    for (const Orvane::OVFileFilterItem& filter : filters) {
      if (filter.AreYouGeneric()) {
        texts.emplace_back("generic");
        continue;
      }
      std::string text = filter.GetDescription() + ":";
      std::string extension;
      // GetExtension returns false past the last extension, which ends the loop. Two extensions
      // give, for example, "16-bit RAW data: raw r16".
      for (size_t i = 0; filter.GetExtension(i, extension); ++i) text += " " + extension;
      texts.push_back(text);
    }
    log_->filters.push_back(texts);
    return Answer(file, accepted);
  }
  bool GetFileForOpening(const std::string&, const Orvane::OVFileFilterList&, const Orvane::OVFile*,
                         Orvane::OVFile& file, int32_t& accepted, Orvane::OVWindow*,
                         const Orvane::OVFileAcceptPredicate&) override {
    log_->proposed.push_back("open");
    return Answer(file, accepted);
  }

 private:
  // Returns true for a cancelled dialog too; the cancellation shows in accepted being 0, and file
  // is then left untouched.
  bool Answer(Orvane::OVFile& file, int32_t& accepted) {
    accepted = log_->answer.empty() ? 0 : 1;
    if (accepted) CreateFileFromPath(log_->answer, file, false);
    return true;
  }
  ChooserLog* log_;
};

// A file manager of its own type, so that its single instance is made with the choosers above.
class ChooserFileManager : public Orvane::OVFileManager {};

// One log for the process: the chooser file manager, once made, lives until exit.
ChooserLog& TheLog() {
  // The address never changes, so the pointer held by the chooser file manager stays good from one
  // test to the next.
  static ChooserLog log;
  return log;
}

class ChooserFactory : public Orvane::details::OVLinPlatformFactory {
 public:
  // The factory just passes the log on, so it may go out of scope once the file manager has been
  // made.
  explicit ChooserFactory(ChooserLog* log) : log_(log) {}
  Orvane::details::OVFileManagerImp* CreateFileManagerImp(Orvane::OVFileManager* owner) override {
    return new AnsweringFileManagerImp(owner, log_);
  }

 private:
  ChooserLog* log_;
};

// A tracker that remembers whether it is tracking.
class TrackerImp : public Orvane::details::OVMouseTrackerImp {
 public:
  void StartTracking(Orvane::OVControl*) override { tracking = true; }
  void StopTracking() override { tracking = false; }
  bool AreYouTracking() override { return tracking; }
  // Starts out false, so a test that finds it true knows that the view itself started the
  // tracking.
  bool tracking = false;
};

class NetworkInput : public nvtest::ViewWorld {
 protected:
  static void SetUpTestSuite() {
    // The base's set-up is hidden by this one and has to be called explicitly, before more classes
    // are registered.
    nvtest::ViewWorld::SetUpTestSuite();
    apRegisterBuiltInClasses();  // the populator
  }
  ~NetworkInput() override {
    // Menu choices wait in a process-wide queue; one left unused would answer the first menu of
    // the next test.
    Orvane::recording::ContextualMenuChoices().clear();
    if (choosers_) {
      Orvane::OVSingleton<Orvane::OVFileManager>::SetStaticInstanceFunc(&Orvane::fileInstanceFunc);
    }
    // Also shared between tests, so one that stops halfway must not leave a placement for the
    // next.
    apNetworkView::ClearInsertionPoint();
  }
  // From now on the file choosers answer through log.
  void AnswerChoosers() {
    // The contents are replaced, not the object, because the file manager keeps pointing at it.
    // This also drops the answers and records of the previous test.
    TheLog() = ChooserLog();
    ChooserFactory factory(&TheLog());
    Orvane::details::OVInstallPlatformFactoryForTesting(&factory);
    Orvane::OVSingleton<Orvane::OVFileManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<Orvane::OVFileManager, ChooserFileManager>());
    // Asking for the instance here forces its creation while the chooser factory is installed.
    // Asked for later, it would be built by the ordinary platform.
    Orvane::OVFileManager::Instance();
    // The factory is a local variable, so the fixture's platform has to be back in place before
    // this function returns.
    Orvane::details::OVInstallPlatformFactoryForTesting(&platform);
    choosers_ = true;
  }
  // A view of 101 by 101 pixels.
  apNetworkView* Small(nxBase* shown = nullptr) {
    apNetworkView* view = View(shown);
    // An odd size has an exact middle pixel: 50, with 50 pixels on either side.
    view->SetCanvasSize(101, 101);
    return view;
  }
  static Orvane::OVMouseEvent Mouse(uint32_t kind, int32_t x, int32_t y, uint32_t buttons) {
    Orvane::OVMouseEvent event;
    event.kind = kind;
    event.localPosition = Orvane::OVPoint(x, y);
    // The same mask goes into both fields, so an event describes one set of held buttons with no
    // others down.
    event.button = buttons;
    event.allButtons = buttons;
    return event;
  }
  // Canvas pixels (y down) of a network point.
  static Orvane::OVPoint Pixel(apNetworkView* view, double x, double y) {
    // The renderer counts y from the bottom and events count it from the top. In a canvas 101
    // high, a screen y of 60 becomes 101 - 1 - 60 = 40.
    const nx2Vector p = view->GetClient()->GetRenderer()->WorldToScreen(x, y, 0);
    return Orvane::OVPoint(static_cast<int32_t>(std::lround(p.x)),
                           view->GetCanvasHeight() - 1 - static_cast<int32_t>(std::lround(p.y)));
  }
  // Command and text of each entry, with -1 and an empty text for a separator, so positions match
  // those in the menu.
  static std::vector<std::pair<int32_t, std::string>> Items(const apPopupMenu& menu) {
    std::vector<std::pair<int32_t, std::string>> items;
    for (const apPopupMenuItem* item : menu.Entries())
      items.emplace_back(item ? item->GetCommand() : -1, item ? item->GetText().Str() : "");
    return items;
  }
  // One line per entry: the command and text, then " grey", " ticked" and " >" (a sub-menu);
  // "--" for a separator.
  static std::vector<std::string> Rows(const apPopupMenu& menu) {
    std::vector<std::string> rows;
    for (const apPopupMenuItem* item : menu.Entries()) {
      if (!item) {
        rows.emplace_back("--");
        continue;
      }
      // A disabled entry 100 named Back, for instance, reads "100 Back grey".
      std::string row = std::to_string(item->GetCommand()) + " " + item->GetText().Str();
      if (!item->IsEnabled()) row += " grey";
      if (item->IsChecked()) row += " ticked";
      if (item->GetSubMenu()) row += " >";
      rows.push_back(row);
    }
    return rows;
  }
  // Takes head by value, so the caller's list is not changed and can be used in several rows.
  static std::vector<std::string> Joined(std::vector<std::string> head,
                                         const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
  // Searches the top level of the menu, not its sub-menus, and returns null for a missing command.
  // Separators are null entries and are skipped.
  static const apPopupMenuItem* Entry(const apPopupMenu& menu, int32_t command) {
    for (const apPopupMenuItem* item : menu.Entries())
      if (item && item->GetCommand() == command) return item;
    return nullptr;
  }
  // Queues the answer for a menu shown later, so it has to be called before the call that shows
  // the menu.
  static void Choose(int32_t command) {
    Orvane::recording::ContextualMenuChoices().push_back(
        static_cast<uint32_t>(apPopupMenu::kItemIdBase + command));
  }
  // Refers to the shared log, which starts afresh only when a test calls AnswerChoosers.
  ChooserLog& log = TheLog();
  bool choosers_ = false;
};

TEST_F(NetworkInput, ABarPressIsNotTrackedAndAReleaseOnAnotherButtonClicksNothing) {
  nxBase* outer = Make("group", "Outer");
  Make("group", "Inner", outer);
  apNetworkView* view = View(outer);
  view->GetMouseTracker().SetImplementation(new TrackerImp());
  // The buttons need their places before the test can aim at them.
  view->LayoutNetworkButtons();
  ngBookmarkManager* bar = view->GetClient()->GetBookmarks();
  // The order is relied on below: the bookmark comes first, the button leading up second.
  ASSERT_EQ(bar->GetButtons().size(), 2u);
  const int32_t h = view->GetCanvasHeight();
  ngItem* bookmark = bar->GetButtons()[0];
  ngItem* up = bar->GetButtons()[1];
  // The row through a button's middle, turned from the bar's bottom-up y to the event's top-down
  // y. With a height of 101, a button at y 70 that is 20 high gives 101 - 1 - 80 = 20.
  const auto rowOf = [h](const ngItem* button) {
    return h - 1 - static_cast<int32_t>(button->y + button->height / 2);
  };
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, 10, rowOf(up), 1);
  view->MouseDown(press);
  EXPECT_TRUE(view->IsBarButtonPressed());
  EXPECT_EQ(bar->GetPressedButton(), up);
  // The tracker was idle before, so this shows that the bar branch of MouseDown returned before it
  // could start tracking.
  EXPECT_FALSE(view->GetMouseTracker().AreYouTracking());
  // The engine never heard of the press.
  EXPECT_EQ(view->GetClient()->GetPressedItem(), nullptr);
  Orvane::OVMouseEvent release = Mouse(Orvane::OVMouseEvent::kButtonUp, 10, rowOf(bookmark), 1);
  view->MouseUp(release);
  // The press was on one button and the release on another, so neither may act and the view stays
  // on Outer.
  EXPECT_EQ(view->GetShownNode(), outer);
  EXPECT_FALSE(view->IsBarButtonPressed());
  // The pressed button is forgotten even though the release did not hit it.
  EXPECT_EQ(bar->GetPressedButton(), nullptr);
}

TEST_F(NetworkInput, OnlyADragThatMovedItemsMarksTheProjectModified) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  Place(a, 0, 0);
  apNetworkView* view = View();
  view->GetMouseTracker().SetImplementation(new TrackerImp());
  const Orvane::OVPoint at = Pixel(view, Pos(a).x, Pos(a).y);
  // Building the scene may already have marked the project, so the flag is reset before the first
  // click.
  project->SetIsModified(0);
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, at.x, at.y, 1);
  Orvane::OVMouseEvent up = Mouse(Orvane::OVMouseEvent::kButtonUp, at.x, at.y, 1);
  view->MouseDown(press);
  EXPECT_TRUE(view->GetMouseTracker().AreYouTracking());
  view->MouseUp(up);
  // A press and release on one spot goes through the same calls as a drag but changes no position.
  EXPECT_EQ(project->IsModified(), 0);
  view->MouseDown(press);
  for (int step = 1; step <= 3; ++step) {
    // Three moves of 20 pixels each, ending 60 to the right of the press, which is where the
    // release below happens.
    Orvane::OVMouseEvent drag = Mouse(Orvane::OVMouseEvent::kMoved, at.x + 20 * step, at.y, 1);
    view->MouseMoved(drag);
  }
  // The plain click action has been replaced by the engine's move state, which MouseUp then reads
  // as the previous action.
  EXPECT_EQ(view->GetInputAction(), static_cast<int32_t>(kNgActionMoveItems));
  Orvane::OVMouseEvent drop = Mouse(Orvane::OVMouseEvent::kButtonUp, at.x + 60, at.y, 1);
  view->MouseUp(drop);
  EXPECT_NE(project->IsModified(), 0);
  // Checks the direction alone; the distance is not pinned.
  EXPECT_GT(Pos(a).x, 0);
}

TEST_F(NetworkInput, TheZoomKeysZoomAboutTheCanvasCentre) {
  apNetworkView* view = Small();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  // A known starting zoom, so the factors below can be compared directly.
  renderer->SetZoom(1.0);
  // Pixel 50 is the exact middle of the 101 pixels that Small sets up.
  const nxVector centre = renderer->ScreenToWorld(50, 50);
  Orvane::OVKeyEvent key;
  key.keyCode = 0x1000C;  // bound to zoom in
  EXPECT_TRUE(view->KeyDown(key));
  // One key press is one step, and a step multiplies the zoom by 1.1.
  EXPECT_NEAR(renderer->GetZoom(), 1.1, 1e-12);
  const nxVector after = renderer->ScreenToWorld(50, 50);
  // The network point at the middle stays there, so the zoom is about the centre and not about the
  // pointer.
  EXPECT_NEAR(after.x, centre.x, 1e-9);
  EXPECT_NEAR(after.y, centre.y, 1e-9);
  key.keyCode = 0x1000D;
  EXPECT_TRUE(view->KeyDown(key));
  // One step in and one step out cancel: 1.1 / 1.1 = 1.
  EXPECT_NEAR(renderer->GetZoom(), 1.0, 1e-12);
  // A key without a binding must come back as not handled.
  key.keyCode = 'q';
  EXPECT_FALSE(view->KeyDown(key));
}

TEST_F(NetworkInput, AWheelStepOfTwoZoomsByOnePointTwoOneEitherWay) {
  apNetworkView* view = Small();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  renderer->SetZoom(1.0);
  Orvane::OVMouseEvent wheel = Mouse(Orvane::OVMouseEvent::kWheelMoved, 30, 40, 0);
  wheel.wheelAxis = 2;
  wheel.wheelDirection = 2;  // bound to zoom in
  wheel.wheelDelta = 2;
  // The event's y of 40 counts from the top. In screen coordinates that is 101 - 1 - 40 = 60, the
  // same as 100 - 40.
  const nxVector under = renderer->ScreenToWorld(30, 100 - 40);
  view->MouseWheelMoved(wheel);
  // A delta of 2 makes two steps: 1.1 * 1.1 = 1.21.
  EXPECT_NEAR(renderer->GetZoom(), 1.21, 1e-12);
  const nxVector still = renderer->ScreenToWorld(30, 100 - 40);
  // The point under the pointer keeps its place, unlike with the zoom keys, which hold the centre.
  EXPECT_NEAR(still.x, under.x, 1e-9);
  EXPECT_NEAR(still.y, under.y, 1e-9);
  wheel.wheelDirection = 1;  // zoom out
  view->MouseWheelMoved(wheel);
  view->MouseWheelMoved(wheel);
  // Two events of two steps out, starting from 1.21: the first returns to 1 and the second goes on
  // to 1 / 1.21.
  EXPECT_NEAR(renderer->GetZoom(), 1.0 / 1.21, 1e-12);
}

TEST_F(NetworkInput, ADroppedPaletteEntryMakesItsNodeAtTheDropSnapped) {
  apNetworkView* view = View();
  const Orvane::OVPoint at = Pixel(view, 47, -33);
  Orvane::OVDragDropEvent event;
  const std::string name = nvtest::kTwoClass;
  // The size leaves out the terminator, so DragDropped has to supply one of its own.
  event.drag.AddData(apNetworkView::kPaletteEntryDragType, name.c_str(),
                     static_cast<uint32_t>(name.size()));
  event.dropLocation = at;
  view->DragEntered(event);
  EXPECT_TRUE(event.accept);
  // Counted after entering, so it also covers the case that merely hovering creates nothing.
  const int before = project->NumChildren();
  view->DragDropped(event);
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* made = project->Child(project->NumChildren() - 1);
  EXPECT_EQ(std::string(made->RegisteredClassName().Str()), name);
  // The drop at (47, -33) lands on the grid: x goes to 40 and y to -40.
  EXPECT_EQ(Pos(made).x, 40);
  EXPECT_EQ(Pos(made).y, -40);
  // The placement of this drop must not carry over to nodes made later.
  EXPECT_FALSE(apNetworkView::insertionPoint.set);

  // A library item is read and refused.
  Orvane::OVDragDropEvent library;
  const uint32_t identifier = 7;
  // Four bytes, the size AcceptsDrag expects of a library item, so the branch that refuses it is
  // the one taken.
  library.drag.AddData(apNetworkView::kLibraryItemDragType, &identifier, sizeof(identifier));
  view->DragEntered(library);
  EXPECT_FALSE(library.accept);
  // Dropping it in spite of the refusal does nothing either, since the drag holds no palette
  // entry.
  view->DragDropped(library);
  EXPECT_EQ(project->NumChildren(), before + 1);
}

TEST_F(NetworkInput, AWriteModeInputProposesItsPathAndTakesTheChosenFile) {
  AnswerChoosers();
  nxBase* saver = Make(nvtest::kWriterClass, "Saver");
  const std::string folder = ::testing::TempDir();
  const std::string old = folder + "terrain.ter";
  const std::string chosen = folder + "new.ter";
  // The input starts with a path, which the save dialog is expected to offer.
  Link(saver, "output_file", nxString(old.c_str()));
  int param = -1;
  ASSERT_TRUE(saver->FindParam(param, "output_file"));
  apNetworkView* view = View();
  log.answer = chosen;
  view->EditInputParameter(saver, param);
  ASSERT_EQ(log.proposed.size(), 1u);
  // The full path is proposed, folder included, and the dialog is a save dialog because the input
  // is one that gets written.
  EXPECT_EQ(log.proposed[0], "save " + old);
  EXPECT_EQ(std::string(Text(saver, "output_file").Str()), chosen);
  // A cancelled chooser changes nothing.
  log.answer.clear();
  // The answer is empty now, so the dialog is cancelled and the earlier choice has to survive.
  view->EditInputParameter(saver, param);
  EXPECT_EQ(std::string(Text(saver, "output_file").Str()), chosen);
}

TEST_F(NetworkInput, OnlyTheMainViewOffersANewWindowAndOthersTheirTabs) {
  apNetworkView* main = View();
  std::unique_ptr<apNetworkView> other = SecondView();
  // Both views build the menu for the same group, so any difference comes from the kind of view.
  for (apNetworkView* view : {main, other.get()}) {
    SCOPED_TRACE(view->IsMainView());
    apPopupMenu menu;
    view->BuildNetworkContextMenu(project, menu);
    const bool isMain = view->IsMainView();
    // Command 107 opens a new window and belongs to the main view; 105, 106 and 108 open tabs or
    // close the view and belong to the others.
    EXPECT_EQ(Entry(menu, 107) != nullptr, isMain);
    for (int32_t command : {105, 106, 108}) EXPECT_EQ(Entry(menu, command) != nullptr, !isMain);
    // Stops here on a missing entry, because the next line would follow a null pointer.
    ASSERT_NE(Entry(menu, 101), nullptr);
    EXPECT_FALSE(Entry(menu, 101)->IsEnabled());  // Forward
    EXPECT_FALSE(Entry(menu, 102)->IsEnabled());  // Up One Level at the top
    EXPECT_FALSE(Entry(menu, 200)->IsEnabled());  // nothing selected
    ASSERT_NE(Entry(menu, 104), nullptr);
    EXPECT_NE(Entry(menu, 104)->GetSubMenu(), nullptr);
    // The creation sub-menus close the menu in natural order of their titles.
    const auto items = Items(menu);
    // Guards the index size() - 8 below, the first of the eight creation sub-menus.
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(items[items.size() - 8].second, "Create Atmosphere");
    EXPECT_EQ(items.back().second, "Create Shader");
  }
}

TEST_F(NetworkInput, ANodeMenuOffersDeletionAndGroupItemsOnlyForFrames) {
  nxBase* node = Make(nvtest::kTwoClass, "A");
  nxBase* frame = Make("group", "Frame");
  apNetworkView* view = View();
  apPopupMenu menu;
  view->BuildNodeContextMenu(node, menu);
  // Asserted because the entry is dereferenced on the next line.
  ASSERT_NE(Entry(menu, 3), nullptr);
  EXPECT_TRUE(Entry(menu, 3)->IsChecked());
  EXPECT_FALSE(Entry(menu, 15)->IsEnabled());  // no animation
  ASSERT_NE(Entry(menu, 101), nullptr);
  EXPECT_EQ(Entry(menu, 101)->GetText(), nxString("Delete \"A\""));
  ASSERT_NE(Entry(menu, 101)->GetSubMenu(), nullptr);
  // The delete entry is only the opener of a sub-menu; the item that deletes is number 10 inside
  // it and repeats the title.
  EXPECT_EQ(Entry(*Entry(menu, 101)->GetSubMenu(), 10)->GetText(), nxString("Delete \"A\""));
  // Command 6 captures nodes into a frame, so a plain node does not offer it, while the frame's
  // menu below does.
  EXPECT_EQ(Entry(menu, 6), nullptr);
  // Saving a clip needs a selection, and nothing is selected here.
  EXPECT_FALSE(Entry(menu, 8)->IsEnabled());
  apPopupMenu frameMenu;
  view->BuildNodeContextMenu(frame, frameMenu);
  EXPECT_NE(Entry(frameMenu, 6), nullptr);
  EXPECT_NE(Entry(frameMenu, 7), nullptr);
  // Choosing the delete item deletes the node, as one undo step.
  Choose(10);
  // The queued choice 10 is found in the sub-menu, and showing the menu also carries out the
  // answer.
  view->ShowNodeContextMenu(node);
  EXPECT_EQ(project->NodeByPath("/A"), nullptr);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(NetworkInput, TheBackgroundMenuListsItsItemsInOrderWithTheirStates) {
  // The creation lists are globals that the context menus copy, so they have to be filled before a
  // menu is built.
  apBuildNodeCreationMenus();
  nxBase* folder = Make("group", "Folder");
  nxBase* a = Make(nvtest::kTwoClass, "A", folder);
  // The layout supplies both the history that Back depends on and the root that Default View
  // returns to.
  window->SwitchToLayout(apLayout::kNodeNetwork, true);
  apNetworkView* main = View(folder);
  main->SelectNodes({a}, false);
  std::unique_ptr<apNetworkView> other = SecondView();
  // A single entry is the group shown now, so Back has no earlier one to offer.
  window->GetCurrentLayout()->GetHistory().count = 1;  // nothing to go back to
  // Entries that merely open a sub-menu carry command 0, so they cannot be mistaken for an answer.
  const std::vector<std::string> kCreation = {
      "0 Create Atmosphere >", "0 Create Function >", "0 Create Heightfield Operator >",
      "0 Create Lighting >",   "0 Create Object >",   "0 Create Other >",
      "0 Create Population >", "0 Create Shader >"};
  // The expected rows pin order, numbers, texts and states at once, so a moved separator fails as
  // well as a missing item.
  struct Case {
    apNetworkView* view;
    nxBase* group;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      // Inside a group, with a selection and the layout's root elsewhere.
      {main, folder,
       Joined({"104 Go to Group >", "100 Back grey", "101 Forward grey", "102 Up One Level",
               "103 Default View", "--", "107 Open in New Window", "--",
               "200 Save Nodes as Clip File...", "201 Insert Clip File...", "--"},
              kCreation)},
      // At the layout's root, nothing selected, in a view of its own.
      {other.get(), project,
       Joined({"104 Go to Group >", "100 Back grey", "101 Forward grey", "102 Up One Level grey",
               "103 Default View grey", "--", "105 Open New Network View in Tab",
               "106 Open New 3D Preview in Tab", "108 Close This View", "--",
               "200 Save Nodes as Clip File... grey", "201 Insert Clip File...", "--"},
              kCreation)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.view->IsMainView());
    apPopupMenu menu;
    c.view->BuildNetworkContextMenu(c.group, menu);
    EXPECT_EQ(Rows(menu), c.rows);
    // Each sub-menu holds a copy of its list.
    const apPopupMenu* lists[] = {gGroupNodeMenu,           gAtmosphereMenu, gFunctionMenu,
                                  gHeightfieldOperatorMenu, gLightingMenu,   gObjectMenu,
                                  gOtherNodeMenu,           gPopulationMenu, gShaderMenu};
    // Collected in menu order, which lists follows: the group menu first, then the eight creation
    // menus.
    std::vector<const apPopupMenu*> subs;
    for (const apPopupMenuItem* item : menu.Entries())
      if (item && item->GetSubMenu()) subs.push_back(item->GetSubMenu());
    // One group menu and eight creation menus make nine; a different count would shift the
    // comparison below.
    ASSERT_EQ(subs.size(), 9u);
    for (size_t i = 0; i < subs.size(); ++i) {
      ASSERT_NE(lists[i], nullptr) << i;
      EXPECT_EQ(Rows(*subs[i]), Rows(*lists[i])) << i;
    }
  }
  // Once the history holds an earlier group, Back is offered.
  main->ShowNetwork(project);
  // Showing two groups in turn leaves the first of them in the history as a place to go back to.
  main->ShowNetwork(folder);
  apPopupMenu menu;
  main->BuildNetworkContextMenu(folder, menu);
  EXPECT_TRUE(Entry(menu, 100)->IsEnabled());
}

TEST_F(NetworkInput, EachNodeMenuListsItsItemsInOrderWithTheirStates) {
  apBuildNodeCreationMenus();
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  nxBase* frame = Make("group", "F");
  nxBase* reader = Make(nvtest::kTwoClass, "R");
  // The flag on the node decides, not its class: A and B have the same class and do not get the
  // object items.
  reader->DeclareTrue("is_object_reader");
  nxBase* maker = Make(nvtest::kObjectMakerClass, "M");
  nxBase* shader = Make(nvtest::kShaderClass, "S");
  nxBase* voxels = Make(nvtest::kShaderClass, "V");
  voxels->DeclareTrue("has_voxel_server");
  nxBase* function = Make(nvtest::kFunctionShaderClass, "Fn");
  nxBase* atmosphere = Make(nvtest::kAtmosShaderClass, "At");
  nxBase* field = Make(nvtest::kHeightfieldClass, "H");
  apNetworkView* view = View();
  // Only A is selected, which is why its rows show the clip entry enabled and the rows of the
  // others show it grey.
  view->SelectNodes({a}, false);
  using Rows_ = std::vector<std::string>;
  // The start that all node menus share. The preview line is there for shaders and heightfields
  // alone, so a flag switches it.
  const auto head = [](const char* name, bool preview) {
    Rows_ rows = {"3 Settings ticked", "4 Internal Network"};
    if (preview) rows.emplace_back("5 Open Preview in New Window");
    rows.insert(rows.end(), {"15 Show in Animation Panel grey", "--",
                             "101 Delete \"" + std::string(name) + "\" >"});
    return rows;
  };
  const Rows_ clip = {"8 Save Nodes as Clip File... grey", "9 Insert Clip File..."};
  // Menus that end in a creation list have a separator on either side of the clip entries; plain
  // node menus end after them.
  const Rows_ chainHead = Joined(Joined({"--"}, clip), {"--"});
  enum Kind { kNode, kShader, kHeightfield };
  struct Case {
    nxBase* node;
    Kind kind;
    Rows_ rows;
  };
  // Every case differs from its neighbours in class, flag or selection, so a wrong row points to
  // the condition that went wrong.
  const Case kCases[] = {
      // Selected: its nodes can be saved as a clip.
      {a, kNode,
       Joined(head("A", false), {"--", "8 Save Nodes as Clip File...", "9 Insert Clip File..."})},
      {b, kNode, Joined(Joined(head("B", false), {"--"}), clip)},
      {frame, kNode,
       Joined(Joined(head("F", false),
                     {"--", "6 Group: Capture Nodes", "7 Group: Release Nodes", "--"}),
              clip)},
      {reader, kNode,
       Joined(Joined(head("R", false),
                     {"102 Replace with another object >", "12 Save Object File... grey", "--"}),
              clip)},
      {maker, kNode,
       Joined(Joined(head("M", false),
                     {"102 Replace with another object >", "12 Save Object File...", "--"}),
              clip)},
      {shader, kShader, Joined(Joined(head("S", true), chainHead), Rows(*gShaderMenu))},
      {voxels, kShader,
       Joined(Joined(Joined(head("V", true), {"14 Export VDB File..."}), chainHead),
              Rows(*gShaderMenu))},
      {function, kShader, Joined(Joined(head("Fn", true), chainHead), Rows(*gFunctionMenu))},
      {atmosphere, kShader, Joined(Joined(head("At", true), chainHead), Rows(*gAtmosphereMenu))},
      {field, kHeightfield,
       Joined(Joined(Joined(head("H", true), {"--", "13 Save file as..."}), chainHead),
              Rows(*gHeightfieldOperatorMenu))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.node->Name().Str());
    apPopupMenu menu;
    // The three builders are called directly, so this checks their contents; which of them a click
    // leads to is tested separately.
    if (c.kind == kNode)
      view->BuildNodeContextMenu(c.node, menu);
    else if (c.kind == kShader)
      view->BuildShaderContextMenu(c.node, menu);
    else
      view->BuildHeightfieldContextMenu(c.node, menu);
    EXPECT_EQ(Rows(menu), c.rows);
    ASSERT_NE(Entry(menu, 101), nullptr);
    // The sub-menu must name the node clicked, not the one that is selected.
    EXPECT_EQ(Rows(*Entry(menu, 101)->GetSubMenu()),
              Rows_{"10 Delete \"" + std::string(c.node->Name().Str()) + "\""});
    // Whether this entry exists at all has been settled by the rows above; here just its sub-menu
    // is compared.
    if (const apPopupMenuItem* replace = Entry(menu, 102)) {
      EXPECT_EQ(Rows(*replace->GetSubMenu()), Rows(*gPopulatableObjectMenu));
    }
  }
  // The lists tell the kinds apart.
  EXPECT_NE(Rows(*gFunctionMenu), Rows(*gShaderMenu));
  // If two lists were equal, the cases above would pass even with the wrong list chosen.
  EXPECT_NE(Rows(*gAtmosphereMenu), Rows(*gShaderMenu));
}

TEST_F(NetworkInput, TheBackgroundMenuAnswersMoveBetweenGroups) {
  nxBase* folder = Make("group", "Folder");
  nxBase* inner = Make("group", "Inner", folder);
  window->SwitchToLayout(apLayout::kNodeNetwork, true);  // its network root is the project
  // Fills the table of groups whose positions the menu uses as command numbers.
  apBuildGroupNodeMenu(project);
  // The position is searched for instead of assumed, as it depends on how the table was built.
  int32_t innerPosition = -1;
  for (int32_t i = 0; i < gGroupNodeCount; ++i)
    if (gGroupNodeTable[i] == inner) innerPosition = i;
  ASSERT_GE(innerPosition, 0);
  struct Case {
    int32_t answer;
    nxBase* from;
    nxBase* shown;
  };
  // The group entry adds its table position to 16000. Choosing Inner shows Folder, the network
  // that Inner lies in, not the inside of Inner.
  const Case kCases[] = {
      {100, folder, project},                    // back to the group shown before
      {102, inner, folder},                      // up one level
      {103, inner, project},                     // the layout's root
      {16000 + innerPosition, project, folder},  // the group's own network, centred
      {999, inner, inner},                       // no such item
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    // The history is emptied for each case, so Back in the first one can lead only to the project
    // shown just before Folder.
    window->GetCurrentLayout()->GetHistory().count = 0;
    apNetworkView* view = View(project);
    // Puts the view in the case's starting group and records the step in the history.
    view->ShowNetwork(c.from);
    view->HandleNetworkMenuAnswer(c.from, c.answer);
    EXPECT_EQ(view->GetShownNode(), c.shown);
  }
  // The last case showed a group afresh with an unknown answer, so the centring from the case
  // before it must be gone.
  EXPECT_EQ(window->GetNetworkView()->GetCentredNode(), nullptr);
  // Framing the chosen group may zoom in up to 1, past the stored zoom.
  project->SetParam("gui_network_view_zoom", 0.5, nxWhoSystem, true);
  // The view starts at the stored zoom of 0.5; with that as the limit, the target below would not
  // reach 1.
  View(project)->HandleNetworkMenuAnswer(project, 16000 + innerPosition);
  apNetworkView* view = window->GetNetworkView();
  EXPECT_EQ(view->GetCentredNode(), inner);
  // The new view is approached by animation, so the test reads the target zoom and not the current
  // one.
  EXPECT_TRUE(view->GetClient()->GetRenderer()->IsAnimating());
  EXPECT_FLOAT_EQ(view->GetClient()->GetRenderer()->GetAnimationTargetZoom(), 1.0f);
}

TEST_F(NetworkInput, TheBackgroundMenuAnswersReachTheWindowAndTheFiles) {
  AnswerChoosers();
  apNetworkView* view = View();
  std::unique_ptr<apNetworkView> other = SecondView();
  struct Listener : Orvane::OVMessenger {
    // Listens to the second view only, so messages from the main view would not be counted.
    explicit Listener(apNetworkView* view) { ListenTo(view); }
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
      ids.push_back(message.GetMessageID());
      data.push_back(message.GetData());
    }
    std::vector<uint32_t> ids;
    std::vector<void*> data;
  } heard(other.get());
  // The view does not open tabs or close itself; these three answers go out as messages for its
  // window to act on.
  other->HandleNetworkMenuAnswer(project, 105);
  other->HandleNetworkMenuAnswer(project, 106);
  other->HandleNetworkMenuAnswer(project, 108);
  EXPECT_EQ(heard.ids,
            (std::vector<uint32_t>{kOpenNetworkViewInTabMessage, kOpen3DPreviewInTabMessage,
                                   kCloseNetworkViewMessage}));
  // The close message carries the view itself, so the receiver knows which one to close.
  EXPECT_EQ(heard.data.back(), other.get());
  // Saving a clip with nothing selected says so; inserting one asks for the file.
  const nxtest::Output said = nxtest::Capture([&] { view->HandleNetworkMenuAnswer(project, 200); });
  EXPECT_NE((said.out + said.err).find("No nodes are selected in the Node Network."),
            std::string::npos);
  view->HandleNetworkMenuAnswer(project, 201);
  // There is one dialog in the log: the refused save did not get as far as asking for a file.
  EXPECT_EQ(log.proposed, std::vector<std::string>{"open"});
  // A new window of network-view style.
  platform.tabsAgree = true;
  LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance();
  // Other windows may already be open, so the test compares counts instead of expecting exactly
  // one.
  const size_t before = windows->GetWindows().size();
  view->HandleNetworkMenuAnswer(project, 107);
  ASSERT_EQ(windows->GetWindows().size(), before + 1);
  LV2SecondaryWindow* opened = windows->GetWindows().back();
  EXPECT_EQ(opened->GetTabStyles(),
            std::vector<LV2SecondaryWindowEnum::ViewStyle>{LV2SecondaryWindowEnum::kNetworkView});
  // Closed again, because the window manager is shared with the tests that follow.
  opened->HandleClose();
}

TEST_F(NetworkInput, TheNodeMenuAnswersOpenEnterGroupAndInsert) {
  AnswerChoosers();
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* holder = Make(nvtest::kTwoClass, "Holder");
  Make(nvtest::kTwoClass, "Inside", holder);
  nxBase* frame = Make("group", "F");
  nxBase* inFrame = Make(nvtest::kTwoClass, "InFrame");
  apNetworkView* view = View();
  // Settings open the node's parameters; Internal Network enters it.
  view->HandleNodeMenuAnswer(a, 3, false);
  // The view changes nothing about itself here; the result is seen in the parameter view manager.
  EXPECT_NE(LV2ParamViewManager::Instance()->GetParamView(a), nullptr);
  view->HandleNodeMenuAnswer(holder, 4, false);
  EXPECT_EQ(view->GetShownNode(), holder);
  // Back to the project, since the frame and the node used next have items only there.
  view->ShowNetwork(project);
  // A frame grown around a node captures it, and releases it again.
  ngNode* frameItem = view->FindNodeItem(frame);
  ngNode* nodeItem = view->FindNodeItem(inFrame);
  // The frame is centred on the node and made 600 by 600, so the node lies well inside it when it
  // is captured.
  frameItem->SetPosition(nodeItem->GetPosition());
  frameItem->SetSize(nxVector(600, 600, 1));
  view->HandleNodeMenuAnswer(frame, 6, false);
  EXPECT_EQ(inFrame->GuiGroupNode(), frame);
  view->HandleNodeMenuAnswer(frame, 7, false);
  // Releasing clears the membership although the node still lies within the frame.
  EXPECT_EQ(inFrame->GuiGroupNode(), nullptr);
  // Clip files: nothing selected to save; inserting asks for the file.
  const nxtest::Output said = nxtest::Capture([&] { view->HandleNodeMenuAnswer(a, 8, false); });
  EXPECT_NE((said.out + said.err).find("No nodes are selected in the Node Network."),
            std::string::npos);
  view->HandleNodeMenuAnswer(a, 9, false);
  // Exporting a cloud layer proposes the node's name.
  view->HandleNodeMenuAnswer(a, 14, true);
  // Inserting asked for a file first and the export second; answer 8 asked for none. The chooser's
  // answer is empty, so both dialogs were cancelled.
  EXPECT_EQ(log.proposed, (std::vector<std::string>{"open", "save A"}));
  // A preview window of the node.
  platform.tabsAgree = true;
  LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance();
  const size_t before = windows->GetWindows().size();
  view->HandleNodeMenuAnswer(a, 5, true);
  ASSERT_EQ(windows->GetWindows().size(), before + 1);
  LV2SecondaryWindow* opened = windows->GetWindows().back();
  // The style tells this window from the network window that answer 107 opens.
  EXPECT_EQ(opened->GetTabStyles(),
            std::vector<LV2SecondaryWindowEnum::ViewStyle>{LV2SecondaryWindowEnum::kShaderPreview});
  opened->HandleClose();
}

TEST_F(NetworkInput, ANodeChosenFromAShaderMenuGoesBelowItInTheChainAndTakesItsPlace) {
  nxBase* folder = Make("group", "Folder");
  nxBase* upstream = Make(nvtest::kShaderClass, "Up", folder);
  nxBase* shader = Make(nvtest::kShaderClass, "S", folder);
  nxBase* consumer = Make(nvtest::kShaderClass, "C", folder);
  // Links between siblings hold the plain name, so the chain runs from Up through S to C.
  Link(shader, "input_node", upstream->Name());
  Link(consumer, "input_node", shader->Name());
  // Upstream lies higher: y grows upwards, with 120 between neighbours in the chain.
  Place(upstream, 0, 120);
  Place(shader, 0, 0);
  Place(consumer, 0, -120);
  apNetworkView* view = View(folder);
  // The class index is looked up at run time, because the menu's command number is 1000 plus that
  // index.
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kShaderClass));
  // Run a second time with the project view's updates suspended, where just the creation itself is
  // checked.
  for (bool suspended : {false, true}) {
    SCOPED_TRACE(suspended);
    window->SetProjectViewUpdatesSuspended(suspended);
    const int before = folder->NumChildren();
    view->HandleNodeMenuAnswer(shader, 1000 + index, true);
    // Lifted again for the checks and for other tests, as the window outlives this loop.
    window->SetProjectViewUpdatesSuspended(false);
    ASSERT_EQ(folder->NumChildren(), before + 1);
    EXPECT_EQ(window->AreProjectViewUpdatesSuspended(), false);
    if (suspended) continue;
    // New children are appended, so the one added has the index that was the old count.
    nxBase* inserted = folder->Child(before);
    // Between the shader and what it fed.
    EXPECT_EQ(consumer->LinkedNode("input_node"), inserted);
    // The new node reads from S and C reads from the new node, so the chain is Up, S, new node, C.
    EXPECT_EQ(inserted->LinkedNode("input_node"), shader);
    // The shader and its input move up by 120; the new node takes the shader's place.
    ASSERT_NE(view->FindNodeItem(inserted), nullptr);
    EXPECT_EQ(Pos(inserted).x, 0);
    EXPECT_EQ(Pos(inserted).y, 0);
    // S moves from 0 to 120 and Up from 120 to 240, which keeps their distance and frees the place
    // at 0. C is not part of this shift.
    EXPECT_EQ(Pos(shader).y, 120);
    EXPECT_EQ(Pos(upstream).y, 240);
    EXPECT_NE(LV2ParamViewManager::Instance()->GetParamView(inserted), nullptr);
  }
}

TEST_F(NetworkInput, ShowInAnimationPanelOpensThePaneThePreferenceNames) {
  nxBase* node = Make(nvtest::kTwoClass, "A");
  apNetworkView* view = View();
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences belong to the whole process, so the old value is kept and put back at the end.
  const int32_t saved = prefs.animation_animButtonShowsParamIn;
  prefs.animation_animButtonShowsParamIn = 1;  // the main window's pane
  // The pane must not exist yet, or its presence afterwards would prove nothing.
  ASSERT_EQ(window->GetAnimationPane(), nullptr);
  view->HandleNodeMenuAnswer(node, 15, false);
  ASSERT_NE(window->GetAnimationPane(), nullptr);
  // Latent visibility is asked for, since a headless window is not actually on screen.
  EXPECT_TRUE(window->GetAnimationPane()->AreYouLatentlyVisible());
  prefs.animation_animButtonShowsParamIn = saved;
}

TEST_F(NetworkInput, AReplacementInsideAGroupStaysInThatNetwork) {
  nxBase* folder = Make("group", "Folder");
  nxBase* old = Make(nvtest::kTwoClass, "Old", folder);
  // Neither coordinate is zero, so a replacement left at a default position would be noticed.
  Place(old, 100, 200);
  apNetworkView* view = View(folder);
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kSwitchableClass));
  // The same numbers, 1000 plus class index, insert into the chain from a shader menu and replace
  // the node from a plain node's menu.
  view->HandleNodeMenuAnswer(old, 1000 + index, false);
  // Still one child: the replacement came in and the old node went, both inside Folder.
  ASSERT_EQ(folder->NumChildren(), 1);
  nxBase* replacement = folder->Child(0);
  EXPECT_NE(replacement, old);
  EXPECT_EQ(std::string(replacement->RegisteredClassName().Str()), nvtest::kSwitchableClass);
  // The view still shows Folder, so the new node must have an item in it.
  EXPECT_NE(view->FindNodeItem(replacement), nullptr);
  EXPECT_EQ(Pos(replacement).x, 100);
  EXPECT_EQ(Pos(replacement).y, 200);
}

TEST_F(NetworkInput, AContextClickOnANodeShowsTheMenuOfItsKind) {
  AnswerChoosers();
  platform.tabsAgree = true;
  nxBase* shader = Make(nvtest::kShaderClass, "S");
  nxBase* field = Make(nvtest::kTwoClass, "H");
  // A plain class with a declared flag, so the menu is shown to follow the flag and not the class.
  field->DeclareTrue("is_heightfield");
  nxBase* plain = Make(nvtest::kTwoClass, "A");
  // The nodes are set 400 apart so that a click in the middle of one does not meet another or its
  // ports.
  Place(shader, 0, 0);
  Place(field, 400, 0);
  Place(plain, 800, 0);
  apNetworkView* view = View();
  LV2SecondaryWindowManager* windows = LV2SecondaryWindowManager::Instance();
  // Only the heightfield menu saves a file (13); only it and the shader menu open a preview
  // window (5).
  struct Case {
    nxBase* node;
    // What the answers set off identifies the menu: 13 does something in just one of the three,
    // and 5 in two.
    bool saves, previews;
  };
  for (const Case& c :
       {Case{shader, false, true}, Case{field, true, true}, Case{plain, false, false}}) {
    SCOPED_TRACE(c.node->Name().Str());
    const Orvane::OVPoint at = Pixel(view, Pos(c.node).x, Pos(c.node).y);
    // Emptied for each node, so the count below belongs to this click alone.
    log.proposed.clear();
    Choose(13);
    view->ContextClickAt(at.x, at.y);
    // A menu without item 13 ignores the choice, so no dialog is recorded.
    EXPECT_EQ(log.proposed.size(), c.saves ? 1u : 0u);
    const size_t before = windows->GetWindows().size();
    Choose(5);
    view->ContextClickAt(at.x, at.y);
    ASSERT_EQ(windows->GetWindows().size(), before + (c.previews ? 1 : 0));
    if (c.previews) windows->GetWindows().back()->HandleClose();
    // A choice that its menu did not take would otherwise answer the next node's menu.
    Orvane::recording::ContextualMenuChoices().clear();
  }
}

TEST_F(NetworkInput, AReplacementCarriesTheTransformOrTheDefaultScale) {
  nxBase* placed = Make(nvtest::kTransformedClass, "Placed");
  // The three values differ from the defaults in the second case, so a transform that was not
  // carried over shows up.
  placed->SetParam("translate", nxVector(1, 2, 3), nxWhoSystem, true);
  placed->SetParam("rotate", nxVector(0, 90, 0), nxWhoSystem, true);
  placed->SetParam("scale", nxVector(2, 2, 2), nxWhoSystem, true);
  nxBase* plain = Make(nvtest::kTwoClass, "Plain");
  apNetworkView* view = View();
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kTransformedClass));
  // Returns the three components as a list, which gtest can compare and print whole.
  auto vector = [](const nxBase* node, const char* name) {
    nxVector value;
    node->GetParam(name, value, nxWhoSystem);
    return std::vector<double>{value.x, value.y, value.z};
  };
  struct Case {
    nxBase* old;
    std::vector<double> translate, rotate, scale;
  };
  // The second node has no transform to hand over, so the new one keeps zero translation and
  // rotation with a scale of 1, not 0.
  const Case kCases[] = {
      {placed, {1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
      {plain, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  // without a transform: the defaults
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.old->Name().Str());
    // Taken anew for each case, because the first replacement changes the children.
    std::set<nxBase*> before;
    for (int i = 0; i < project->NumChildren(); ++i) before.insert(project->Child(i));
    nxtest::Capture([&] { view->HandleNodeMenuAnswer(c.old, 1000 + index, false); });
    // One node in and one out leaves the count as it was.
    ASSERT_EQ(project->NumChildren(), static_cast<int>(before.size()));  // the old one gone
    // The new node is found by elimination, so the test assumes nothing about its place among the
    // children.
    nxBase* made = nullptr;
    for (int i = 0; i < project->NumChildren(); ++i)
      if (!before.count(project->Child(i))) made = project->Child(i);
    // It could be null if the replacement had failed and the old node had stayed.
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(std::string(made->RegisteredClassName().Str()), nvtest::kTransformedClass);
    EXPECT_EQ(vector(made, "translate"), c.translate);
    EXPECT_EQ(vector(made, "rotate"), c.rotate);
    EXPECT_EQ(vector(made, "scale"), c.scale);
  }
}

TEST_F(NetworkInput, ALinkInputTakesTheChosenNodesNameNearbyAndItsPathFurtherAway) {
  nxBase* node = Make(nvtest::kTwoClass, "N");
  // Three candidates at different distances: beside the node, inside it, and in another group.
  nxBase* sibling = Make(nvtest::kTwoClass, "Sibling");
  nxBase* child = Make(nvtest::kTwoClass, "Child", node);
  nxBase* folder = Make("group", "Folder");
  nxBase* far = Make(nvtest::kTwoClass, "Far", folder);
  int param = -1;
  ASSERT_TRUE(node->FindParam(param, "input_node"));
  apNetworkView* view = View();
  struct Case {
    nxBase* chosen;
    std::string text;
  };
  const Case kCases[] = {
      {sibling, "Sibling"},             // the same parent
      {child, "Child"},                 // inside the node
      {far, far->NameAndPath().Str()},  // anywhere else: the path
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    nxFile link;
    ASSERT_TRUE(node->GetParam(param, link, nxWhoUser));
    apLinkParamMenu built;
    // The same menu is built here to learn which position the chosen node has. It is rebuilt for
    // every case, because the link text it receives is what the case before it wrote.
    apBuildLinkParamMenu(built, node, param, link.LinkString(),
                         static_cast<unsigned int>(link.NodeType()));
    const auto at = std::find(built.table.begin(), built.table.end(), c.chosen);
    ASSERT_NE(at, built.table.end());
    // The answer is 16000 plus the position in the table, the numbering the group menu uses as
    // well.
    Choose(16000 + static_cast<int32_t>(at - built.table.begin()));
    // Shows the menu, which takes the queued answer, and writes the link.
    view->EditInputParameter(node, param);
    EXPECT_EQ(std::string(Text(node, "input_node").Str()), c.text);
  }
}

TEST_F(NetworkInput, AReadModeInputStartsAtItsPathAndTakesTheChosenFile) {
  AnswerChoosers();
  nxBase* node = Make(nvtest::kHeightfieldClass, "Field");
  const std::string chosen = ::testing::TempDir() + "chosen.tif";
  // The input already holds a path, so the test also covers replacing one.
  Link(node, "texture", nxString((::testing::TempDir() + "old.tif").c_str()));
  int param = -1;
  ASSERT_TRUE(node->FindParam(param, "texture"));
  apNetworkView* view = View();
  log.answer = chosen;
  view->EditInputParameter(node, param);
  // An input that is read asks with an open dialog, unlike the writer's "output_file", which asks
  // with a save dialog.
  EXPECT_EQ(log.proposed, std::vector<std::string>{"open"});
  EXPECT_EQ(std::string(Text(node, "texture").Str()), chosen);
}

TEST_F(NetworkInput, PopulationsAreNamedAfterTheirObjectOrElseTheirClass) {
  apNetworkView* view = View();
  int object = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(object, nvtest::kTwoClass));
  // From 2000 upwards the answers make a population of the class with that index.
  view->HandleNetworkMenuAnswer(project, 2000 + object);
  nxBase* first = nullptr;
  // rfind with position 0 tests for the prefix, and the last match is kept.
  for (int i = 0; i < project->NumChildren(); ++i)
    if (std::string(project->Child(i)->Name().Str()).rfind("Pop ", 0) == 0)
      first = project->Child(i);
  ASSERT_NE(first, nullptr);
  nxBase* made = nullptr;
  // The populated object is made inside the population, not beside it.
  for (int i = 0; i < first->NumChildren(); ++i)
    if (std::string(first->Child(i)->RegisteredClassName().Str()) == nvtest::kTwoClass)
      made = first->Child(i);
  ASSERT_NE(made, nullptr);
  // The name comes from the object as it was actually named, so it is read from the node rather
  // than written out here.
  EXPECT_EQ(first->Name(), "Pop " + made->Name());
  // The object is a child of the population, so the link holds its plain name.
  EXPECT_EQ(Text(first, "object_maker"), made->Name());
  // A class that cannot be made inside: the humanised class name, numbered.
  int missing = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(missing, nvtest::kUnmakeableClass));
  const int before = project->NumChildren();
  // Captured because the failed creation may print a complaint; the population itself is still
  // expected.
  nxtest::Capture([&] { view->HandleNetworkMenuAnswer(project, 2000 + missing); });
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* numbered = project->Child(before);
  // Without an object to name it after, the readable class name is used, and " 01" sets it apart
  // from later ones.
  EXPECT_EQ(numbered->Name(), "Pop " + nxString(nvtest::kUnmakeableClass).Humanized() + " 01");
}

TEST_F(NetworkInput, FailedObjectAndHeightfieldSavesAreReported) {
  AnswerChoosers();
  nxBase* node = Make(nvtest::kHeightfieldClass, "Field");
  apNetworkView* view = View();
  // The folder does not exist, so the save fails after the dialog has been accepted, which is the
  // path under test.
  log.answer = "/nonexistent-folder/x/out.lvo";
  const nxtest::Output object = nxtest::Capture([&] { view->SaveObjectFile(node); });
  EXPECT_NE(object.out.find("There was a problem saving the file. Check the Errors and Warnings "
                            "window for details."),
            std::string::npos);
  ASSERT_EQ(log.proposed.size(), 1u);
  // An object file is proposed under the node's name.
  EXPECT_EQ(log.proposed[0], "save Field");
  EXPECT_EQ(log.filterCounts[0], 4u);
  log.answer = "/nonexistent-folder/x/out.lvt";
  const nxtest::Output field = nxtest::Capture([&] { view->SaveHeightfieldFile(node); });
  EXPECT_NE((field.out + field.err).find("File not saved"), std::string::npos);
  ASSERT_EQ(log.proposed.size(), 2u);
  // A heightfield is proposed under a fixed name with its extension, even though the node has a
  // name.
  EXPECT_EQ(log.proposed[1], "save Untitled.lvt");
  EXPECT_EQ(log.filterCounts[1], 4u);
  ASSERT_EQ(log.filters.size(), 2u);
  // The order is checked as well, with the generic filter last. The heightfield list below has no
  // generic one.
  EXPECT_EQ(log.filters[0],
            (std::vector<std::string>{"Lumivale Object Files: lvo", "Wavefront Object Files: obj",
                                      "Lightwave Object Files: lwo", "generic"}));
  EXPECT_EQ(log.filters[1],
            (std::vector<std::string>{"Lumivale heightfield: lvt", "OpenEXR image: exr",
                                      "16-bit RAW data: raw r16", "16-bit TIFF image: tif tiff"}));
}

TEST_F(NetworkInput, AContextClickOnNothingShowsTheBackgroundMenuAtThePoint) {
  apBuildNodeCreationMenus();
  apNetworkView* view = View();
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kTwoClass));
  // An empty spot: the project of this test has no node there, so the click falls through to the
  // background menu.
  const Orvane::OVPoint at = Pixel(view, 300, 500);
  Choose(1000 + index);
  const int before = project->NumChildren();
  // Shows the menu, takes the queued answer and makes the node, all before it returns.
  view->ContextClickAt(at.x, at.y);
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* made = project->Child(before);
  // The node appears at the clicked point, and not at the middle of the view.
  EXPECT_EQ(Pos(made).x, 300);
  EXPECT_EQ(Pos(made).y, 500);
  // The point was needed only while the menu ran and has to be cleared with it.
  EXPECT_FALSE(apNetworkView::insertionPoint.set);
}

}  // namespace

namespace {

TEST_F(NetworkInput, ADoubleClickOnTheNetworkButtonEntersTheNode) {
  nxBase* holder = Make(nvtest::kTwoClass, "Holder");
  // Without a child the node would not be entered at all, wherever the double click fell.
  Make(nvtest::kTwoClass, "Inside", holder);
  Place(holder, 0, 0);
  apNetworkView* view = View();
  ngNode* item = view->FindNodeItem(holder);
  ASSERT_NE(item, nullptr);
  // The position is the middle of the item, so half the size leads from it to an edge.
  const nxVector at = item->GetPosition();
  const nxVector size = item->GetSize();
  // Away from the button, on the left of the item: the view stays.
  const Orvane::OVPoint left = Pixel(view, at.x - size.x / 2 + 2, at.y);
  Orvane::OVMouseEvent twice = Mouse(Orvane::OVMouseEvent::kDoubleClick, left.x, left.y, 1);
  view->MouseDoubleClicked(twice);
  // The node is hit, but not its button, so the network shown stays the same.
  EXPECT_EQ(view->GetShownNode(), project);
  // Inside the open-network button in the top right corner.
  const Orvane::OVPoint corner = Pixel(view, at.x + size.x / 2 - 5, at.y + size.y / 2 - 5);
  // Five units in from the right and upper edges; y grows upwards, so the top is at plus half the
  // height.
  twice = Mouse(Orvane::OVMouseEvent::kDoubleClick, corner.x, corner.y, 1);
  view->MouseDoubleClicked(twice);
  EXPECT_EQ(view->GetShownNode(), holder);
}

}  // namespace

namespace {

TEST_F(NetworkInput, TheQuickPaletteKeysOpenOnePaletteOnAllNodesOrTheFavourites) {
  apNetworkView* view = View();
  LV2Core* hub = LV2Core::Instance();
  const struct {
    uint32_t modifiers;
    bool favourites;
  } kCases[] = {{0, false}, {1, true}};  // 0x10031, then with shift
  // The same key twice, where shift alone makes the difference between the two actions.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.modifiers);
    Orvane::OVKeyEvent key;
    key.keyCode = 0x10031;
    key.modifiers = c.modifiers;
    EXPECT_TRUE(view->KeyDown(key));
    auto* palette =
        dynamic_cast<LV2NodeChooserWindow*>(hub->GetToolWindow(LV2ToolWindow::kNodePalette));
    // The palette is expected to exist as soon as KeyDown returns.
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsQuick());
    const uint32_t shown = palette->GetCategoryPanel()->GetCategoryPopup()->GetValueAsItemID();
    // Compared as two truths, so the first case also checks that the favourites are not shown.
    EXPECT_EQ(shown == kNodeChooserFavouritesID, c.favourites);
    palette->HandleClose();
    // The closed palette must be gone from the hub, so the second round opens a new one with its
    // own category.
    EXPECT_EQ(hub->GetToolWindow(LV2ToolWindow::kNodePalette), nullptr);
  }
}

TEST_F(NetworkInput, TheDeleteToggleAndFitKeysActOnTheSelection) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  nxBase* b = Make(nvtest::kTwoClass, "B");
  apNetworkView* view = View();
  view->SelectNodes({a}, false);
  Orvane::OVKeyEvent key;
  key.keyCode = 0x10027;  // enable toggle
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_FALSE(view->FindNodeItem(a)->GetEnabledState());
  // B is not selected and must keep its state.
  EXPECT_TRUE(view->FindNodeItem(b)->GetEnabledState());
  key.keyCode = 0x10008;  // delete
  EXPECT_TRUE(view->KeyDown(key));
  // A stayed selected after the toggle, so the delete key finds it without a new selection.
  EXPECT_EQ(project->NodeByPath("/A"), nullptr);
  EXPECT_NE(project->NodeByPath("/B"), nullptr);
  key.keyCode = 0x10029;  // fit
  // An animation already running would make the check below pass without the key doing anything.
  view->GetClient()->GetRenderer()->StopAnimation();
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_TRUE(view->GetClient()->GetRenderer()->IsAnimating());
  // One entry for the toggle and one for the deletion; fitting the view changes no node and adds
  // none.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
}

}  // namespace
