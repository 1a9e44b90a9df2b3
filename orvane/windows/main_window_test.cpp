// Tests of the main window: the status bar, docks and content pane it makes and binds, docking
// tool bars, and closing while the application quits.
#include "orvane/windows/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/controls/pane.h"
#include "orvane/core/application.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/tool_bar_dock.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Writes top, left, bottom, right, the order used in the expected strings below: a bar 25 high at
// the foot of a 300 by 400 content reads "275,0,300,400".
std::string Text(const OVRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
         "," + std::to_string(r.right);
}

// A main window that refuses to close when asked, so a HandleClose that succeeds proves the
// question was skipped. The log is optional and not owned. It must outlive the window, because the
// destructor writes to it.
class Main : public OVMainWindow {
 public:
  explicit Main(std::vector<std::string>* log = nullptr)
      : OVMainWindow(nullptr, 2, 15, OVRect{0, 0, 300, 400}, "Main"), log_(log) {}
  ~Main() override {
    if (log_) log_->push_back("deleted");
  }
  void Setup() override {
    ++setups;
    // Setup comes after the six controls exist.
    sawPane = GetContentPane() != nullptr && GetStatusBar() != nullptr;
  }
  bool CanYouClose() override { return false; }
  int setups = 0;
  bool sawPane = false;

 private:
  std::vector<std::string>* log_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // This content, 300 high and 400 wide, is the source of the expected bounds in the layout tests.
  void SetUp() override {
    platform.windowContent = true;
    platform.contentBounds = OVRect{0, 0, 300, 400};
  }
  // The six controls' bounds, in the order status bar, top, left, bottom, right, pane.
  static std::vector<std::string> Layout(const Main& window) {
    return {Text(window.GetStatusBar()->GetBounds()), Text(window.GetTopDock()->GetBounds()),
            Text(window.GetLeftDock()->GetBounds()),  Text(window.GetBottomDock()->GetBounds()),
            Text(window.GetRightDock()->GetBounds()), Text(window.GetContentPane()->GetBounds())};
  }
  RecordingPlatform platform;
};

TEST_F(MainWindowTest, CreateMakesTheStatusBarDocksAndPaneAroundA400By300Content) {
  OVWindowManager* manager = OVWindowManager::Instance();
  // The manager is shared, so another main window may already be the base. The last check applies
  // only when there was none.
  OVWindow* before = manager->GetBaseMainWindow();
  Main window;
  EXPECT_EQ(window.GetStatusBar(), nullptr);
  EXPECT_EQ(window.GetContentPane(), nullptr);
  window.Create();
  EXPECT_EQ(window.setups, 1);
  EXPECT_TRUE(window.sawPane);
  // With a bar height of 25, the docks and pane end at 300 - 25 = 275. The docks have bounds but
  // no thickness: the left one is 0 wide, and the bottom one starts and ends at 275.
  EXPECT_EQ(Layout(window),
            (std::vector<std::string>{"275,0,300,400", "0,0,0,400", "0,0,275,0", "275,0,275,400",
                                      "0,400,275,400", "0,0,275,400"}));
  EXPECT_EQ(window.GetStatusBar()->GetKindName(), "statusbar");
  EXPECT_EQ(window.GetTopDock()->GetKindName(), "topToolBarDock");
  for (OVControl* control : std::vector<OVControl*>{window.GetStatusBar(), window.GetTopDock(),
                                                    window.GetLeftDock(), window.GetBottomDock(),
                                                    window.GetRightDock(), window.GetContentPane()})
    EXPECT_TRUE(window.IsThisYours(control));
  // Listed as a main window (never floating); the first one stays the base.
  if (!before) {
    EXPECT_EQ(manager->GetBaseMainWindow(), &window);
  }
}

TEST_F(MainWindowTest, ThePaneAndSideDocksFollowTheTopDockAsItGrows) {
  Main window;
  window.Create();
  // Declared after the window, so it is destroyed before the window it was built with.
  OVToolBar bar(OVRect{0, 0, 20, 100}, window);
  window.DockToolBar(&bar, kOVDockTop);
  // The bar's height of 20 becomes the top dock's. The side docks and the pane now start at 20,
  // while the bottom dock and status bar stay where they were.
  EXPECT_EQ(Layout(window),
            (std::vector<std::string>{"275,0,300,400", "0,0,20,400", "20,0,275,0", "275,0,275,400",
                                      "20,400,275,400", "20,0,275,400"}));
  EXPECT_EQ(bar.GetPane()->GetContainer(), window.GetTopDock());
}

TEST_F(MainWindowTest, ResizingTheWindowMovesTheStatusBarAndRightDockAndStretchesThePane) {
  Main window;
  window.Create();
  // The last two arguments are the changes of the bottom and right edges: 300 by 400 becomes 310
  // by 450. The status bar keeps its 25 and moves to 285, and the right dock moves to 450.
  window.Resizing(0, 0, 10, 50);
  EXPECT_EQ(Layout(window),
            (std::vector<std::string>{"285,0,310,450", "0,0,0,450", "0,0,285,0", "285,0,285,450",
                                      "0,450,285,450", "0,0,285,450"}));
}

TEST_F(MainWindowTest, DockToolBarPutsTheBarInTheDockOfItsLocationAndIgnoresTheRest) {
  // Create is never called on this window, so its dock pointers are still null.
  Main unmade;
  OVToolBar early;
  unmade.DockToolBar(&early, kOVDockTop);  // no docks yet: nothing happens

  Main window;
  window.Create();
  struct Case {
    OVDockLocation location;
    OVToolBarDock* dock;
  };
  const Case cases[] = {
      {kOVDockTop, window.GetTopDock()},
      {kOVDockRight, window.GetRightDock()},
      {kOVDockBottom, window.GetBottomDock()},
      {kOVDockLeft, window.GetLeftDock()},
  };
  std::vector<OVToolBar*> bars;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    // Allocated one by one and deleted at the end of the test, while the window and its docks
    // still exist.
    bars.push_back(new OVToolBar(OVRect{0, 0, 0, 0}, window));
    window.DockToolBar(bars.back(), c.location);
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(c.dock->GetDockedToolBars().size(), 1u);
    EXPECT_EQ(c.dock->GetDockedToolBars()[0].toolBar, bars.back());
  }
  OVToolBar stray(OVRect{0, 0, 0, 0}, window);
  // 0 and 5 lie just outside the enum's 1 to 4. The enum has a fixed underlying type, so the casts
  // are well defined.
  window.DockToolBar(&stray, static_cast<OVDockLocation>(0));
  window.DockToolBar(&stray, static_cast<OVDockLocation>(5));
  window.DockToolBar(nullptr, kOVDockTop);
  // The stray and null calls must not have added anything: each dock still holds just its own bar.
  for (const Case& c : cases) EXPECT_EQ(c.dock->GetDockedToolBars().size(), 1u);
  for (OVToolBar* bar : bars) delete bar;
}

TEST_F(MainWindowTest, BecomeContainerPutsControlsIntoTheContentPane) {
  Main window;
  window.Create();
  // Asks for the window as container but must end up in the pane, which shows that the request
  // passes through BecomeContainer.
  auto* control = new OVPane(OVRect{1, 2, 3, 4}, window, 0);
  control->SetContainer(static_cast<OVWindow*>(&window));
  EXPECT_EQ(control->GetContainer(), window.GetContentPane());
  // A null control with the pane present must simply return.
  window.BecomeContainer(nullptr);
}

// Hands out an object the test made itself, so the test can decide when the application starts
// quitting. The object is not owned and must outlive its use here.
template <class T>
class FixedInstance : public OVSingletonInstanceFuncBase<T> {
 public:
  explicit FixedInstance(T* object) : object_(object) {}
  T* Instance() override { return object_; }

 private:
  T* object_;
};

TEST_F(MainWindowTest, WhileTheApplicationQuitsTheMainWindowClosesWithoutAsking) {
  OVSingletonInstanceFuncBase<OVApplication>* saved = OVApplication::GetInstanceFunc();
  // Re-installed as static first, so that putting the test's creator in its place keeps it.
  OVApplication::SetStaticInstanceFunc(saved);
  {
    OVApplication app;
    FixedInstance<OVApplication> fixed(&app);
    // From here on, code asking for the application gets app. The saved creator is put back before
    // fixed and app go out of scope, so no pointer to them stays installed.
    OVApplication::SetStaticInstanceFunc(&fixed);
    std::vector<std::string> log;
    // On the heap because the second HandleClose deletes it.
    auto* window = new Main(&log);
    window->Create();
    OVWindowManager* manager = OVWindowManager::Instance();
    // Compared with the later count instead of a fixed number, since the shared manager may list
    // other windows too.
    const uint32_t listed = manager->GetNumWindows();
    window->HandleClose();  // not quitting: CanYouClose keeps it
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(app.IsQuitting());
    // Once this succeeds, HandleClose no longer consults CanYouClose, which would still say no.
    EXPECT_TRUE(app.Quit());
    window->HandleClose();
    // The window is gone by now, so only the log and the manager are examined.
    EXPECT_EQ(log, (std::vector<std::string>{"deleted"}));
    EXPECT_EQ(manager->GetNumWindows(), listed - 1);
    OVApplication::SetStaticInstanceFunc(saved);
  }
}

}  // namespace
}  // namespace Orvane
