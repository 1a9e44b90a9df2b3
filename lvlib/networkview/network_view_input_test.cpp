// The network view's pointer, wheel, key and drop input and its context menus, headless: menus
// and file choosers answer through test platforms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/animation_pane.h"
#include "lvlib/app/ap_main.h"
#include "lvlib/mainwindow/group_node_menu.h"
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
#include "orvane/files/file_manager.h"
#include "orvane/graphics/graphics_imp.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/linux/lin_file_manager_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/testing/recording_menu_imp.h"

namespace {

// File choosers that answer `answer` (empty: cancelled) and record what they were offered.
struct ChooserLog {
  std::string answer;
  std::vector<std::string> proposed;  // "save <name>" or "open"
  std::vector<size_t> filterCounts;
};

class AnsweringFileManagerImp : public Orvane::details::OVLinFileManagerImp {
 public:
  AnsweringFileManagerImp(Orvane::OVFileManager* owner, ChooserLog* log)
      : OVLinFileManagerImp(owner), log_(log) {}
  bool GetFileForSaving(const std::string&, const std::string& name, const std::string&,
                        const Orvane::OVFileFilterList& filters, Orvane::OVFile& file,
                        int32_t& accepted, Orvane::OVWindow*, const void*) override {
    log_->proposed.push_back("save " + name);
    log_->filterCounts.push_back(filters.size());
    return Answer(file, accepted);
  }
  bool GetFileForOpening(const std::string&, const Orvane::OVFileFilterList&, const Orvane::OVFile*,
                         Orvane::OVFile& file, int32_t& accepted, Orvane::OVWindow*,
                         const Orvane::OVFileAcceptPredicate&) override {
    log_->proposed.push_back("open");
    return Answer(file, accepted);
  }

 private:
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
  static ChooserLog log;
  return log;
}

class ChooserFactory : public Orvane::details::OVLinPlatformFactory {
 public:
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
  bool tracking = false;
};

class NetworkInput : public nvtest::ViewWorld {
 protected:
  static void SetUpTestSuite() {
    nvtest::ViewWorld::SetUpTestSuite();
    apRegisterBuiltInClasses();  // the populator
  }
  ~NetworkInput() override {
    Orvane::recording::ContextualMenuChoices().clear();
    if (choosers_) {
      Orvane::OVSingleton<Orvane::OVFileManager>::SetStaticInstanceFunc(&Orvane::fileInstanceFunc);
    }
    apNetworkView::ClearInsertionPoint();
  }
  // From now on the file choosers answer through log.
  void AnswerChoosers() {
    TheLog() = ChooserLog();
    ChooserFactory factory(&TheLog());
    Orvane::details::OVInstallPlatformFactoryForTesting(&factory);
    Orvane::OVSingleton<Orvane::OVFileManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<Orvane::OVFileManager, ChooserFileManager>());
    Orvane::OVFileManager::Instance();
    Orvane::details::OVInstallPlatformFactoryForTesting(&platform);
    choosers_ = true;
  }
  // A view of 101 by 101 pixels.
  apNetworkView* Small(nxBase* shown = nullptr) {
    apNetworkView* view = View(shown);
    view->SetCanvasSize(101, 101);
    return view;
  }
  static Orvane::OVMouseEvent Mouse(uint32_t kind, int32_t x, int32_t y, uint32_t buttons) {
    Orvane::OVMouseEvent event;
    event.kind = kind;
    event.localPosition = Orvane::OVPoint(x, y);
    event.button = buttons;
    event.allButtons = buttons;
    return event;
  }
  // Canvas pixels (y down) of a network point.
  static Orvane::OVPoint Pixel(apNetworkView* view, double x, double y) {
    const nx2Vector p = view->GetClient()->GetRenderer()->WorldToScreen(x, y, 0);
    return Orvane::OVPoint(static_cast<int32_t>(std::lround(p.x)),
                           view->GetCanvasHeight() - 1 - static_cast<int32_t>(std::lround(p.y)));
  }
  static std::vector<std::pair<int32_t, std::string>> Items(const apPopupMenu& menu) {
    std::vector<std::pair<int32_t, std::string>> items;
    for (const apPopupMenuItem* item : menu.Entries())
      items.emplace_back(item ? item->GetCommand() : -1, item ? item->GetText().Str() : "");
    return items;
  }
  static const apPopupMenuItem* Entry(const apPopupMenu& menu, int32_t command) {
    for (const apPopupMenuItem* item : menu.Entries())
      if (item && item->GetCommand() == command) return item;
    return nullptr;
  }
  static void Choose(int32_t command) {
    Orvane::recording::ContextualMenuChoices().push_back(
        static_cast<uint32_t>(apPopupMenu::kItemIdBase + command));
  }
  ChooserLog& log = TheLog();
  bool choosers_ = false;
};

TEST_F(NetworkInput, ABarPressIsNotTrackedAndAReleaseOnAnotherButtonClicksNothing) {
  nxBase* outer = Make("group", "Outer");
  Make("group", "Inner", outer);
  apNetworkView* view = View(outer);
  view->GetMouseTracker().SetImplementation(new TrackerImp());
  view->LayoutNetworkButtons();
  ngBookmarkManager* bar = view->GetClient()->GetBookmarks();
  ASSERT_EQ(bar->GetButtons().size(), 2u);
  const int32_t h = view->GetCanvasHeight();
  ngItem* bookmark = bar->GetButtons()[0];
  ngItem* up = bar->GetButtons()[1];
  const auto rowOf = [h](const ngItem* button) {
    return h - 1 - static_cast<int32_t>(button->y + button->height / 2);
  };
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, 10, rowOf(up), 1);
  view->MouseDown(press);
  EXPECT_TRUE(view->IsBarButtonPressed());
  EXPECT_EQ(bar->GetPressedButton(), up);
  EXPECT_FALSE(view->GetMouseTracker().AreYouTracking());
  // The engine never heard of the press.
  EXPECT_EQ(view->GetClient()->GetPressedItem(), nullptr);
  Orvane::OVMouseEvent release = Mouse(Orvane::OVMouseEvent::kButtonUp, 10, rowOf(bookmark), 1);
  view->MouseUp(release);
  EXPECT_EQ(view->GetShownNode(), outer);
  EXPECT_FALSE(view->IsBarButtonPressed());
  EXPECT_EQ(bar->GetPressedButton(), nullptr);
}

TEST_F(NetworkInput, OnlyADragThatMovedItemsMarksTheProjectModified) {
  nxBase* a = Make(nvtest::kTwoClass, "A");
  Place(a, 0, 0);
  apNetworkView* view = View();
  view->GetMouseTracker().SetImplementation(new TrackerImp());
  const Orvane::OVPoint at = Pixel(view, Pos(a).x, Pos(a).y);
  project->SetIsModified(0);
  Orvane::OVMouseEvent press = Mouse(Orvane::OVMouseEvent::kButtonDown, at.x, at.y, 1);
  Orvane::OVMouseEvent up = Mouse(Orvane::OVMouseEvent::kButtonUp, at.x, at.y, 1);
  view->MouseDown(press);
  EXPECT_TRUE(view->GetMouseTracker().AreYouTracking());
  view->MouseUp(up);
  EXPECT_EQ(project->IsModified(), 0);
  view->MouseDown(press);
  for (int step = 1; step <= 3; ++step) {
    Orvane::OVMouseEvent drag = Mouse(Orvane::OVMouseEvent::kMoved, at.x + 20 * step, at.y, 1);
    view->MouseMoved(drag);
  }
  EXPECT_EQ(view->GetInputAction(), static_cast<int32_t>(kNgActionMoveItems));
  Orvane::OVMouseEvent drop = Mouse(Orvane::OVMouseEvent::kButtonUp, at.x + 60, at.y, 1);
  view->MouseUp(drop);
  EXPECT_NE(project->IsModified(), 0);
  EXPECT_GT(Pos(a).x, 0);
}

TEST_F(NetworkInput, TheZoomKeysZoomAboutTheCanvasCentre) {
  apNetworkView* view = Small();
  ngRenderer* renderer = view->GetClient()->GetRenderer();
  renderer->SetZoom(1.0);
  const nxVector centre = renderer->ScreenToWorld(50, 50);
  Orvane::OVKeyEvent key;
  key.keyCode = 0x1000C;  // bound to zoom in
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_NEAR(renderer->GetZoom(), 1.1, 1e-12);
  const nxVector after = renderer->ScreenToWorld(50, 50);
  EXPECT_NEAR(after.x, centre.x, 1e-9);
  EXPECT_NEAR(after.y, centre.y, 1e-9);
  key.keyCode = 0x1000D;
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_NEAR(renderer->GetZoom(), 1.0, 1e-12);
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
  const nxVector under = renderer->ScreenToWorld(30, 100 - 40);
  view->MouseWheelMoved(wheel);
  EXPECT_NEAR(renderer->GetZoom(), 1.21, 1e-12);
  const nxVector still = renderer->ScreenToWorld(30, 100 - 40);
  EXPECT_NEAR(still.x, under.x, 1e-9);
  EXPECT_NEAR(still.y, under.y, 1e-9);
  wheel.wheelDirection = 1;  // zoom out
  view->MouseWheelMoved(wheel);
  view->MouseWheelMoved(wheel);
  EXPECT_NEAR(renderer->GetZoom(), 1.0 / 1.21, 1e-12);
}

TEST_F(NetworkInput, ADroppedPaletteEntryMakesItsNodeAtTheDropSnapped) {
  apNetworkView* view = View();
  const Orvane::OVPoint at = Pixel(view, 47, -33);
  Orvane::OVDragDropEvent event;
  const std::string name = nvtest::kTwoClass;
  event.drag.AddData(apNetworkView::kPaletteEntryDragType, name.c_str(),
                     static_cast<uint32_t>(name.size()));
  event.dropLocation = at;
  view->DragEntered(event);
  EXPECT_TRUE(event.accept);
  const int before = project->NumChildren();
  view->DragDropped(event);
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* made = project->Child(project->NumChildren() - 1);
  EXPECT_EQ(std::string(made->RegisteredClassName().Str()), name);
  EXPECT_EQ(Pos(made).x, 40);
  EXPECT_EQ(Pos(made).y, -40);
  EXPECT_FALSE(apNetworkView::insertionPoint.set);

  // A library item is read and refused.
  Orvane::OVDragDropEvent library;
  const uint32_t identifier = 7;
  library.drag.AddData(apNetworkView::kLibraryItemDragType, &identifier, sizeof(identifier));
  view->DragEntered(library);
  EXPECT_FALSE(library.accept);
  view->DragDropped(library);
  EXPECT_EQ(project->NumChildren(), before + 1);
}

TEST_F(NetworkInput, AWriteModeInputProposesItsPathAndTakesTheChosenFile) {
  AnswerChoosers();
  nxBase* saver = Make(nvtest::kWriterClass, "Saver");
  const std::string folder = ::testing::TempDir();
  const std::string old = folder + "terrain.ter";
  const std::string chosen = folder + "new.ter";
  Link(saver, "output_file", nxString(old.c_str()));
  int param = -1;
  ASSERT_TRUE(saver->FindParam(param, "output_file"));
  apNetworkView* view = View();
  log.answer = chosen;
  view->EditInputParameter(saver, param);
  ASSERT_EQ(log.proposed.size(), 1u);
  EXPECT_EQ(log.proposed[0], "save " + old);
  EXPECT_EQ(std::string(Text(saver, "output_file").Str()), chosen);
  // A cancelled chooser changes nothing.
  log.answer.clear();
  view->EditInputParameter(saver, param);
  EXPECT_EQ(std::string(Text(saver, "output_file").Str()), chosen);
}

TEST_F(NetworkInput, OnlyTheMainViewOffersANewWindowAndOthersTheirTabs) {
  apNetworkView* main = View();
  std::unique_ptr<apNetworkView> other = SecondView();
  for (apNetworkView* view : {main, other.get()}) {
    SCOPED_TRACE(view->IsMainView());
    apPopupMenu menu;
    view->BuildNetworkContextMenu(project, menu);
    const bool isMain = view->IsMainView();
    EXPECT_EQ(Entry(menu, 107) != nullptr, isMain);
    for (int32_t command : {105, 106, 108}) EXPECT_EQ(Entry(menu, command) != nullptr, !isMain);
    ASSERT_NE(Entry(menu, 101), nullptr);
    EXPECT_FALSE(Entry(menu, 101)->IsEnabled());  // Forward
    EXPECT_FALSE(Entry(menu, 102)->IsEnabled());  // Up One Level at the top
    EXPECT_FALSE(Entry(menu, 200)->IsEnabled());  // nothing selected
    ASSERT_NE(Entry(menu, 104), nullptr);
    EXPECT_NE(Entry(menu, 104)->GetSubMenu(), nullptr);
    // The creation sub-menus close the menu in natural order of their titles.
    const auto items = Items(menu);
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
  ASSERT_NE(Entry(menu, 3), nullptr);
  EXPECT_TRUE(Entry(menu, 3)->IsChecked());
  EXPECT_FALSE(Entry(menu, 15)->IsEnabled());  // no animation
  ASSERT_NE(Entry(menu, 101), nullptr);
  EXPECT_EQ(Entry(menu, 101)->GetText(), nxString("Delete \"A\""));
  ASSERT_NE(Entry(menu, 101)->GetSubMenu(), nullptr);
  EXPECT_EQ(Entry(*Entry(menu, 101)->GetSubMenu(), 10)->GetText(), nxString("Delete \"A\""));
  EXPECT_EQ(Entry(menu, 6), nullptr);
  EXPECT_FALSE(Entry(menu, 8)->IsEnabled());
  apPopupMenu frameMenu;
  view->BuildNodeContextMenu(frame, frameMenu);
  EXPECT_NE(Entry(frameMenu, 6), nullptr);
  EXPECT_NE(Entry(frameMenu, 7), nullptr);
  // Choosing the delete item deletes the node, as one undo step.
  Choose(10);
  view->ShowNodeContextMenu(node);
  EXPECT_EQ(project->NodeByPath("/A"), nullptr);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(NetworkInput, ShowInAnimationPanelOpensThePaneThePreferenceNames) {
  nxBase* node = Make(nvtest::kTwoClass, "A");
  apNetworkView* view = View();
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const int32_t saved = prefs.animation_animButtonShowsParamIn;
  prefs.animation_animButtonShowsParamIn = 1;  // the main window's pane
  ASSERT_EQ(window->GetAnimationPane(), nullptr);
  view->HandleNodeMenuAnswer(node, 15, false);
  ASSERT_NE(window->GetAnimationPane(), nullptr);
  EXPECT_TRUE(window->GetAnimationPane()->AreYouLatentlyVisible());
  prefs.animation_animButtonShowsParamIn = saved;
}

TEST_F(NetworkInput, AReplacementInsideAGroupStaysInThatNetwork) {
  nxBase* folder = Make("group", "Folder");
  nxBase* old = Make(nvtest::kTwoClass, "Old", folder);
  Place(old, 100, 200);
  apNetworkView* view = View(folder);
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kSwitchableClass));
  view->HandleNodeMenuAnswer(old, 1000 + index, false);
  ASSERT_EQ(folder->NumChildren(), 1);
  nxBase* replacement = folder->Child(0);
  EXPECT_NE(replacement, old);
  EXPECT_EQ(std::string(replacement->RegisteredClassName().Str()), nvtest::kSwitchableClass);
  EXPECT_NE(view->FindNodeItem(replacement), nullptr);
  EXPECT_EQ(Pos(replacement).x, 100);
  EXPECT_EQ(Pos(replacement).y, 200);
}

TEST_F(NetworkInput, PopulationsAreNamedAfterTheirObjectOrElseTheirClass) {
  apNetworkView* view = View();
  int object = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(object, nvtest::kTwoClass));
  view->HandleNetworkMenuAnswer(project, 2000 + object);
  nxBase* first = nullptr;
  for (int i = 0; i < project->NumChildren(); ++i)
    if (std::string(project->Child(i)->Name().Str()).rfind("Pop ", 0) == 0)
      first = project->Child(i);
  ASSERT_NE(first, nullptr);
  nxBase* made = nullptr;
  for (int i = 0; i < first->NumChildren(); ++i)
    if (std::string(first->Child(i)->RegisteredClassName().Str()) == nvtest::kTwoClass)
      made = first->Child(i);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(first->Name(), "Pop " + made->Name());
  EXPECT_EQ(Text(first, "object_maker"), made->Name());
  // A class that cannot be made inside: the humanised class name, numbered.
  int missing = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(missing, nvtest::kUnmakeableClass));
  const int before = project->NumChildren();
  nxtest::Capture([&] { view->HandleNetworkMenuAnswer(project, 2000 + missing); });
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* numbered = project->Child(before);
  EXPECT_EQ(numbered->Name(), "Pop " + nxString(nvtest::kUnmakeableClass).Humanized() + " 01");
}

TEST_F(NetworkInput, FailedObjectAndHeightfieldSavesAreReported) {
  AnswerChoosers();
  nxBase* node = Make(nvtest::kHeightfieldClass, "Field");
  apNetworkView* view = View();
  log.answer = "/nonexistent-folder/x/out.lvo";
  const nxtest::Output object = nxtest::Capture([&] { view->SaveObjectFile(node); });
  EXPECT_NE(object.out.find("There was a problem saving the file. Check the Errors and Warnings "
                            "window for details."),
            std::string::npos);
  ASSERT_EQ(log.proposed.size(), 1u);
  EXPECT_EQ(log.proposed[0], "save Field");
  EXPECT_EQ(log.filterCounts[0], 4u);
  log.answer = "/nonexistent-folder/x/out.lvt";
  const nxtest::Output field = nxtest::Capture([&] { view->SaveHeightfieldFile(node); });
  EXPECT_NE((field.out + field.err).find("File not saved"), std::string::npos);
  ASSERT_EQ(log.proposed.size(), 2u);
  EXPECT_EQ(log.proposed[1], "save Untitled.lvt");
  EXPECT_EQ(log.filterCounts[1], 4u);
}

TEST_F(NetworkInput, AContextClickOnNothingShowsTheBackgroundMenuAtThePoint) {
  apBuildNodeCreationMenus();
  apNetworkView* view = View();
  int index = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(index, nvtest::kTwoClass));
  const Orvane::OVPoint at = Pixel(view, 300, 500);
  Choose(1000 + index);
  const int before = project->NumChildren();
  view->ContextClickAt(at.x, at.y);
  ASSERT_EQ(project->NumChildren(), before + 1);
  nxBase* made = project->Child(before);
  EXPECT_EQ(Pos(made).x, 300);
  EXPECT_EQ(Pos(made).y, 500);
  EXPECT_FALSE(apNetworkView::insertionPoint.set);
}

}  // namespace

namespace {

TEST_F(NetworkInput, ADoubleClickOnTheNetworkButtonEntersTheNode) {
  nxBase* holder = Make(nvtest::kTwoClass, "Holder");
  Make(nvtest::kTwoClass, "Inside", holder);
  Place(holder, 0, 0);
  apNetworkView* view = View();
  ngNode* item = view->FindNodeItem(holder);
  ASSERT_NE(item, nullptr);
  const nxVector at = item->GetPosition();
  const nxVector size = item->GetSize();
  // Away from the button, on the left of the item: the view stays.
  const Orvane::OVPoint left = Pixel(view, at.x - size.x / 2 + 2, at.y);
  Orvane::OVMouseEvent twice = Mouse(Orvane::OVMouseEvent::kDoubleClick, left.x, left.y, 1);
  view->MouseDoubleClicked(twice);
  EXPECT_EQ(view->GetShownNode(), project);
  // Inside the open-network button in the top right corner.
  const Orvane::OVPoint corner = Pixel(view, at.x + size.x / 2 - 5, at.y + size.y / 2 - 5);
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
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.modifiers);
    Orvane::OVKeyEvent key;
    key.keyCode = 0x10031;
    key.modifiers = c.modifiers;
    EXPECT_TRUE(view->KeyDown(key));
    auto* palette =
        dynamic_cast<LV2NodeChooserWindow*>(hub->GetToolWindow(LV2ToolWindow::kNodePalette));
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsQuick());
    const uint32_t shown = palette->GetCategoryPanel()->GetCategoryPopup()->GetValueAsItemID();
    EXPECT_EQ(shown == kNodeChooserFavouritesID, c.favourites);
    palette->HandleClose();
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
  EXPECT_TRUE(view->FindNodeItem(b)->GetEnabledState());
  key.keyCode = 0x10008;  // delete
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_EQ(project->NodeByPath("/A"), nullptr);
  EXPECT_NE(project->NodeByPath("/B"), nullptr);
  key.keyCode = 0x10029;  // fit
  view->GetClient()->GetRenderer()->StopAnimation();
  EXPECT_TRUE(view->KeyDown(key));
  EXPECT_TRUE(view->GetClient()->GetRenderer()->IsAnimating());
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
}

}  // namespace
