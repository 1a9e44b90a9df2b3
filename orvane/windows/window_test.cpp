// Tests of the window: creation and its failure path, closing and destruction, commands and
// menu enabling, size limits, structure bounds, placement on displays, resizing, the default
// button, and the window manager's lists.
#include "orvane/windows/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/controls/control.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

using recording::MessageLog;
using recording::RecordingPlatform;

// Takes the edges in the order top, left, bottom, right: Rect(10, 20, 110, 220) is 200 wide and
// 100 high.
OVRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return OVRect{top, left, bottom, right};
}

// A window that reports its Setup, Closing and deletion, and may refuse to close.
class Probe : public OVWindow {
 public:
  // The log is held by reference and written to even by the destructor, so it has to outlive the
  // window.
  Probe(std::vector<std::string>& log, OVWindowType type, uint32_t flags = 0)
      : OVWindow(nullptr, type, flags, Rect(10, 20, 110, 220), "Probe", nullptr), log_(log) {}
  // Takes type, flags, bounds and title from a description file, which is read in Create and not
  // here.
  Probe(std::vector<std::string>& log, const std::string& file, const std::string& name)
      : OVWindow(nullptr, file, name, nullptr), log_(log) {}
  // Runs before the base class destructor, so "deleted" comes ahead of anything that OVWindow's
  // own destruction may log.
  ~Probe() override { log_.push_back("deleted"); }
  // Notes the tab loop state at the moment of the call, which shows whether the calculation is
  // switched on before or after Setup.
  void Setup() override {
    log_.push_back(IsTabLoopCalculationActive() ? "Setup tab loop on" : "Setup tab loop off");
  }
  void Closing() override { log_.push_back("Closing"); }
  // Consulted by HandleClose but not by HandleDestroy; tests set canClose to false to tell the two
  // apart.
  bool CanYouClose() override { return canClose; }
  bool canClose = true;

 private:
  std::vector<std::string>& log_;
};

// The platform's window calls and the window's own notes land in one log.
class WindowTest : public ::testing::Test {
 protected:
  // Without this the platform leaves out its window calls, and the tests that compare the complete
  // log would find lines absent.
  void SetUp() override { platform.windowCallsLogged = true; }
  // The manager lists this window (any list).
  static bool Listed(const OVWindow* window) {
    // Compares pointers only and does not look into the window, so it may be asked about a window
    // that has already been deleted.
    OVWindowManager* manager = OVWindowManager::Instance();
    for (uint32_t i = 0; i < manager->GetNumWindows(); ++i)
      if (manager->GetWindow(i) == window) return true;
    return false;
  }
  // Floating windows are in the general list as well, so a listed floating window answers true
  // here and in Listed.
  static bool ListedFloating(const OVWindow* window) {
    OVWindowManager* manager = OVWindowManager::Instance();
    for (uint32_t i = 0; i < manager->GetNumFloatingWindows(); ++i)
      if (manager->GetFloatingWindow(i) == window) return true;
    return false;
  }
  RecordingPlatform platform;
};

// Runs once for an ordinary and once for a floating type. Constructing a window does not register
// it; Create does, and deleting the window takes it out of the lists again.
TEST_F(WindowTest, CreateMakesTheNativeWindowRegistersRunsSetupThenSendsCreatedOnce) {
  for (OVWindowType type : {1, OVWindow::kFloatingWindowType}) {
    SCOPED_TRACE(type);
    platform.log.clear();
    auto* window = new Probe(platform.log, type, 8);
    MessageLog messages;
    // Has to listen before Create, because the created message is sent during that call.
    messages.ListenTo(window);
    EXPECT_FALSE(Listed(window));
    window->Create();
    // The order matters to subclasses: the native window exists when Setup runs, while the tab
    // loop is calculated only after Setup, once the controls added there are in place.
    EXPECT_EQ(platform.log, (std::vector<std::string>{
                                "CreateNative " + std::to_string(type) + " 8 10,20,110,220 Probe",
                                "Setup tab loop off", "TabLoop"}));
    EXPECT_TRUE(window->IsTabLoopCalculationActive());
    EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVWindowCreatedMessage}));
    EXPECT_TRUE(Listed(window));
    EXPECT_EQ(ListedFloating(window), type == OVWindow::kFloatingWindowType);
    delete window;
    EXPECT_FALSE(Listed(window));
    EXPECT_FALSE(ListedFloating(window));
  }
}

TEST_F(WindowTest, ADescriptionThatCannotBeReadStopsCreateBeforeTheNativeWindow) {
  // The debug flag is global, so its value is kept and put back for the tests that follow.
  const bool debug = OVGetDebugFlag();
  OVSetDebugFlag(true);
  auto* window = new Probe(platform.log, "NoSuchDescriptionFile", "Window");
  MessageLog messages;
  messages.ListenTo(window);
  // Capturing starts after the window is constructed, so the text can come only from Create.
  testing::internal::CaptureStdout();
  window->Create();
  const std::string out = testing::internal::GetCapturedStdout();
  OVSetDebugFlag(debug);
  EXPECT_NE(out.find("DEBUG MSG : Couldn't get Window Resource\n"
                     "\tDetails : Unable to get window info from file."),
            std::string::npos);
  // Probe writes to this same log, so an empty log means that neither the native window was made
  // nor Setup called.
  EXPECT_TRUE(platform.log.empty());
  EXPECT_TRUE(messages.ids.empty());
  EXPECT_FALSE(Listed(window));
  // The failed window is still a usable object that knows its file and window name. It is in no
  // list and has not deleted itself, so the caller has to do that.
  EXPECT_TRUE(window->IsBuiltFromDescription());
  EXPECT_EQ(window->GetDescriptionFile(), "NoSuchDescriptionFile");
  EXPECT_EQ(window->GetWindowName(), "Window");
  delete window;
}

TEST_F(WindowTest, HandleCloseAsksFirstThenClosesAndDeletesItself) {
  auto* window = new Probe(platform.log, 1);
  window->Create();
  MessageLog messages;
  messages.ListenTo(window);
  // Drops the lines written by Create, so that only the closing is compared.
  platform.log.clear();

  window->canClose = false;
  // A refusal ends the call before Closing, the message and any platform call; the window stays
  // listed and can be closed later.
  window->HandleClose();
  EXPECT_TRUE(platform.log.empty());
  EXPECT_TRUE(messages.ids.empty());
  EXPECT_TRUE(Listed(window));

  window->canClose = true;
  // The window deletes itself in this call. From here on its pointer may be compared, as Listed
  // does, but not followed.
  window->HandleClose();
  // Closing runs while the native window still exists; the object itself goes last.
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"Closing", "DestroyNative closing", "deleted"}));
  EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVWindowClosedMessage}));
  EXPECT_FALSE(Listed(window));
}

TEST_F(WindowTest, HandleDestroyClosesWithoutAskingAndDeletesItself) {
  auto* window = new Probe(platform.log, 1);
  window->Create();
  window->canClose = false;
  MessageLog messages;
  messages.ListenTo(window);
  platform.log.clear();
  // Unlike HandleClose, this ignores the refusal set above and makes no DestroyNative call, but it
  // still runs Closing, sends the closed message and deletes the window.
  window->HandleDestroy();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Closing", "deleted"}));
  EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVWindowClosedMessage}));
  EXPECT_FALSE(Listed(window));
}

// A control that takes one command and enables menu items for it.
class Taker : public OVControl {
 public:
  Taker(OVWindow& window, std::vector<std::string>& log) : OVControl(window, 0), log_(log) {}
  // Notes each command it is offered but takes only number 4. Returning false for the others lets
  // the window pass them on.
  bool HandleCommand(const OVCommand& command) override {
    log_.push_back("control " + std::to_string(command.GetSignature().number));
    return command.GetSignature().number == 4;
  }
  // Returns true, yet the window goes on to enable its own commands and to ask the supervisor.
  bool EnableMenuItems() override {
    log_.push_back("control enables");
    return true;
  }

 private:
  std::vector<std::string>& log_;
};

class Supervisor : public OVCommander {
 public:
  explicit Supervisor(std::vector<std::string>& log) : log_(log) {}
  // Stands at the end of the command chain, so a line from here means that neither the window nor
  // a focused control took the command.
  void HandleCommand(const OVCommand& command) override {
    log_.push_back("supervisor " + std::to_string(command.GetSignature().number));
  }
  void EnableMenuItems() override { log_.push_back("supervisor enables"); }

 private:
  std::vector<std::string>& log_;
};

// A window offers a command to itself first, then to the focused control, and finally to its
// supervisor, stopping as soon as one of them takes it.
TEST_F(WindowTest, WindowCommandsComeFirstThenTheFocusedControlThenTheChain) {
  std::vector<std::string> log;
  Supervisor supervisor(log);
  // Declared after the log and the supervisor, so it is destroyed before both of them.
  OVWindow window(&supervisor, 1, 0, Rect(0, 0, 10, 10), "", nullptr);
  auto* control = new Taker(window, log);
  struct Case {
    bool focussed;
    uint32_t command;
    std::vector<std::string> log;
    std::vector<std::string> platform;
  };
  // Commands 15 and 16 are handled by the window, and the control does not see them although it
  // has the focus. Command 4 stops at the control, 5 is declined there and reaches the supervisor,
  // and without focus 4 goes straight to the supervisor.
  const Case cases[] = {
      {true, 15, {}, {"Minimise"}},     {true, 16, {}, {"Maximise"}},
      {true, 4, {"control 4"}, {}},     {true, 5, {"control 5", "supervisor 5"}, {}},
      {false, 4, {"supervisor 4"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    log.clear();
    platform.log.clear();
    // The window asks the platform which control has the focus, so setting the answer here is
    // enough; no real focus change takes place.
    platform.focussedControl = c.focussed ? control : nullptr;
    window.HandleCommand(OVCommand(kOVStandardCommandCode, c.command));
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(platform.log, c.platform);
  }
  platform.focussedControl = nullptr;
}

TEST_F(WindowTest, TheCloseCommandClosesTheWindowEvenWithAFocusedControl) {
  std::vector<std::string> log;
  auto* window = new Probe(log, 1);
  window->Create();
  platform.focussedControl = new Taker(*window, log);
  // Deletes the window, so afterwards the pointer serves only for the comparison in Listed.
  window->HandleCommand(OVCommand(kOVCloseWindowCommand));
  platform.focussedControl = nullptr;
  // Only the last entry is compared, as Setup and Closing have written theirs before it.
  EXPECT_EQ(log.back(), "deleted");
  EXPECT_FALSE(Listed(window));
}

// A menu manager that records the commands it is asked to enable into the test's log.
class RecordingMenus : public OVMenuManager {
 public:
  void EnableMenuItemsForCommand(const OVCommand& command) override {
    // Calls that arrive while no log is set are dropped, so the object can stay installed between
    // the rows.
    if (log) log->push_back("enable " + std::to_string(command.GetSignature().number));
  }
  std::vector<std::string>* log = nullptr;
};

template <class T>
class FixedInstance : public OVSingletonInstanceFuncBase<T> {
 public:
  // Hands out an existing object without owning it; the object must live for as long as this is
  // installed.
  explicit FixedInstance(T* object) : object_(object) {}
  T* Instance() override { return object_; }

 private:
  T* object_;
};

// The window enables menu items in the order focused control, own commands, supervisor. Its own
// commands depend on the window's flags, and a control that answers true does not cut the chain
// short.
TEST_F(WindowTest, MenuEnablingAsksTheFocusedControlThenEnablesTheFlaggedWindowCommands) {
  // The installed creator is shared by the whole program, so it is kept here and put back at the
  // end.
  OVSingletonInstanceFuncBase<OVMenuManager>* saved = OVMenuManager::GetInstanceFunc();
  // Re-installed as static first, so that putting the test's creator in its place keeps it.
  OVMenuManager::SetStaticInstanceFunc(saved);
  RecordingMenus menus;
  FixedInstance<OVMenuManager> fixed(&menus);
  OVMenuManager::SetStaticInstanceFunc(&fixed);
  struct Case {
    uint32_t flags;
    bool focussed;
    std::vector<std::string> log;
  };
  // Flag 8 alone enables command 11, and flags 6 (4 + 2) enable 15 and 16. Flags 14 (8 + 4 + 2)
  // therefore enable all three, and flags 0 none.
  const Case cases[] = {
      {0, false, {"supervisor enables"}},
      {14, false, {"enable 11", "enable 15", "enable 16", "supervisor enables"}},
      {8, true, {"control enables", "enable 11", "supervisor enables"}},
      {6, false, {"enable 15", "enable 16", "supervisor enables"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<std::string> log;
    // Points at a log that lives only for this row, which is why it is set to null again before
    // the row ends.
    menus.log = &log;
    Supervisor supervisor(log);
    OVWindow window(&supervisor, 1, c.flags, Rect(0, 0, 10, 10), "", nullptr);
    auto* control = new Taker(window, log);
    platform.focussedControl = c.focussed ? control : nullptr;
    window.EnableMenuItems();
    EXPECT_EQ(log, c.log);
    menus.log = nullptr;
  }
  platform.focussedControl = nullptr;
  // Must happen before the test returns, because both the creator and the menu manager it hands
  // out are local objects.
  OVMenuManager::SetStaticInstanceFunc(saved);
}

TEST_F(WindowTest, ContentWidthAndHeightHonourTheLimitsUnlessIgnored) {
  platform.windowContent = true;
  // The content starts 200 wide and 100 high. The recording platform logs a new size but keeps
  // reporting these bounds, so each row starts from the same size.
  platform.contentBounds = Rect(10, 20, 110, 220);
  OVWindow window(nullptr, 1);
  window.SetMinimumWidth(400);
  window.SetMaximumHeight(50);
  struct Case {
    bool width;
    int32_t size;
    bool ignore;
    const char* expected;
  };
  // Setting one dimension also applies the limits to the other. In the third row the height of 30
  // gives a bottom of 10 + 30 = 40, while the width of 200 is raised to 400, so right is 20 + 400
  // = 420. With the limits ignored only the requested edge moves, as in 20 + 300 = 320.
  const Case cases[] = {
      {true, 300, false, "Content 10,20,60,420"},  // 400 wide, and the height clamped to 50
      {true, 300, true, "Content 10,20,110,320"},
      {false, 30, false, "Content 10,20,40,420"},
      {false, 80, true, "Content 10,20,90,220"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    platform.log.clear();
    if (c.width)
      window.SetContentWidth(c.size, c.ignore);
    else
      window.SetContentHeight(c.size, c.ignore);
    EXPECT_EQ(platform.log, (std::vector<std::string>{c.expected}));
  }
  EXPECT_EQ(window.GetContentWidth(), 200);
  EXPECT_EQ(window.GetContentHeight(), 100);
}

TEST_F(WindowTest, SizeLimitsStartUnlimitedAndClampOnlyTheRightAndBottomEdges) {
  OVWindow window;
  OVRect limits;
  window.GetSizeConstraints(limits);
  // A limit of -1 means that there is none.
  EXPECT_EQ(limits.top, -1);
  EXPECT_EQ(limits.left, -1);
  EXPECT_EQ(limits.bottom, -1);
  EXPECT_EQ(limits.right, -1);
  OVRect rect = Rect(5, 5, 500, 500);
  window.ApplySizeConstraintsToRect(rect);  // no limits: unchanged
  EXPECT_EQ(rect.right, 500);
  window.SetMinimumSize(100, 50);
  window.SetMaximumSize(300, 200);
  OVPoint size;
  window.GetMaximumSize(size);
  EXPECT_EQ(size.x, 300);
  EXPECT_EQ(size.y, 200);
  window.ApplySizeConstraintsToRect(rect);
  EXPECT_EQ(rect.top, 5);
  EXPECT_EQ(rect.left, 5);
  // The rectangle was 495 by 495. The maximum of 300 by 200 is measured from the fixed top-left
  // corner, giving 5 + 200 = 205 and 5 + 300 = 305.
  EXPECT_EQ(rect.bottom, 205);
  EXPECT_EQ(rect.right, 305);
  rect = Rect(5, 5, 6, 6);
  window.ApplySizeConstraintsToRect(rect);
  // A size of 1 by 1 grows to the minimum of 100 wide and 50 high: 5 + 50 = 55 and 5 + 100 = 105.
  EXPECT_EQ(rect.bottom, 55);
  EXPECT_EQ(rect.right, 105);
  // The setters keep 16-bit values.
  window.SetMinimumWidth(static_cast<int16_t>(70000));
  // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464; the cast in the call does
  // this before the setter sees the value.
  EXPECT_EQ(window.GetMinimumWidth(), 4464);
}

TEST_F(WindowTest, StructureBoundsApplyTheLimitsToTheContentTheFrameLeaves) {
  platform.windowContent = true;
  platform.structureBounds = Rect(0, 0, 500, 600);
  platform.contentBounds = Rect(20, 5, 495, 595);  // frame 20 top, 5 on the other sides
  OVWindow window(nullptr, 1);
  // The height is passed as -1 and so stays without a minimum.
  window.SetMinimumSize(200, -1);
  window.SetStructureBounds(Rect(0, 0, 100, 100), false);
  // A structure 100 wide leaves 100 - 5 - 5 = 90 for the content. The minimum raises that to 200,
  // and the frame adds 10 again, so right becomes 210. The height has no limit and stays 100.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Structure 0,0,100,210"}));

  platform.log.clear();
  window.SetMaximumSize(150, 60);
  window.SetStructureBounds(Rect(1, 2, 1000, 1000), true);
  // The second argument switches the limits off, so the rectangle goes out as given in spite of
  // the maximum of 150 by 60.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Structure 1,2,1000,1000"}));
  OVRect limits;
  window.GetSizeConstraints(limits);
  // The limits are packed into a rectangle: left and top hold the minimum width and height, right
  // and bottom the maximum ones. A minimum width above the maximum is stored as it was set.
  EXPECT_EQ(limits.left, 200);
  EXPECT_EQ(limits.top, -1);
  EXPECT_EQ(limits.right, 150);
  EXPECT_EQ(limits.bottom, 60);
}

// MoveTo logs x before y. The window is 400 wide and 200 high in an area of 1200 by 800, so
// centring gives (1200 - 400) / 2 = 400 and (800 - 200) / 2 = 300, and a quarter down is 800 / 4 =
// 200.
TEST_F(WindowTest, PositionCentresOrPutsTheTopAQuarterDownTheWorkingArea) {
  platform.displaysHaveBounds = true;
  platform.displayWorkingBounds = Rect(0, 0, 800, 1200);
  platform.structureBounds = Rect(0, 0, 200, 400);
  OVWindow window(nullptr, 1);
  struct Case {
    OVWindowPosition position;
    uint32_t displayUnderWindow;
    std::vector<std::string> log;
  };
  // A display looked up from the window's place is disposed after its bounds are read and before
  // the move. Position 7 is neither of the two known choices and yields 0,0.
  const Case cases[] = {
      {1, 3, {"WorkingBounds 3", "Dispose 3", "MoveTo 400,200"}},
      {0, 3, {"WorkingBounds 3", "Dispose 3", "MoveTo 400,300"}},
      {7, 3, {"WorkingBounds 3", "Dispose 3", "MoveTo 0,0"}},
      // No display under the corner: display 2 stands in, and nothing is disposed.
      {0, 0, {"WorkingBounds 2", "MoveTo 400,300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    platform.log.clear();
    platform.displayForPoint = c.displayUnderWindow;
    window.Position(c.position, OVWindow::kDisplayUnderWindow);
    EXPECT_EQ(platform.log, c.log);
  }
  platform.log.clear();
  // Display 0 stands for no display: the call returns without even asking for bounds.
  window.Position(0, 0u);
  EXPECT_TRUE(platform.log.empty());
  platform.displaysHaveBounds = false;
  // When the bounds cannot be read the window is not moved, since there is nothing to place it
  // against.
  window.Position(0, 5u);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"WorkingBounds 5"}));
}

TEST_F(WindowTest, PositionWithinDisplayMovesTopLeftOntoTheDisplayAndShrinksOnlyWhenAsked) {
  platform.displaysHaveBounds = true;
  platform.displayWorkingBounds = Rect(20, 0, 800, 1200);
  OVWindow window(nullptr, 1);
  struct Case {
    OVRect window;
    bool shrink;
    std::vector<std::string> log;
  };
  // The second window is 200 high and 300 wide and reaches 100 below and 200 to the right of the
  // area, so it shifts by just that to 600,900. The larger one goes to the corner 20,0 and keeps
  // its 1000 by 1550 unless shrinking is asked for. A window that already fits causes no Structure
  // call.
  const Case cases[] = {
      {Rect(100, 100, 300, 500), false, {"WorkingBounds 1"}},
      {Rect(700, 1100, 900, 1400), false, {"WorkingBounds 1", "Structure 600,900,800,1200"}},
      // Larger than the display: its top-left corner goes to the display's, its size stays.
      {Rect(0, -50, 1000, 1500), false, {"WorkingBounds 1", "Structure 20,0,1020,1550"}},
      {Rect(0, -50, 1000, 1500), true, {"WorkingBounds 1", "Structure 20,0,800,1200"}},
  };
  for (const Case& c : cases) {
    // Labels the row by the number of expected log lines, so the last three rows carry the same
    // label.
    SCOPED_TRACE(c.log.size());
    platform.log.clear();
    platform.structureBounds = c.window;
    window.PositionWithinDisplay(1, c.shrink);
    EXPECT_EQ(platform.log, c.log);
  }
}

TEST_F(WindowTest, ResizingAppliesTheEdgeBindingsThenSendsBoundsChanged) {
  OVWindow window(nullptr, 1);
  MessageLog messages;
  messages.ListenTo(&window);
  // Both controls are declared after the window and are therefore destroyed before it.
  OVControl bottom(window, 0);
  bottom.CreateImplementation();
  bottom.SetBounds(Rect(10, 10, 20, 20));
  bottom.BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  OVControl top(window, 0);
  top.CreateImplementation();
  top.SetBounds(Rect(10, 10, 20, 20));
  top.BindToOwningWindow(kOVEdgeVertical, kOVEdgeTop);

  // The arguments are the changes of the top, left, bottom and right edges. Moving the bottom edge
  // by 10 takes the control bound to it from 10 to 20 and leaves the other where it is.
  EXPECT_TRUE(window.Resizing(0, 0, 10, 0));
  EXPECT_EQ(bottom.GetBounds().top, 20);
  EXPECT_EQ(top.GetBounds().top, 10);
  EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVBoundsChangedMessage}));

  // The top edge moving down moves controls bound to the top down and those bound to the
  // bottom up by as much.
  window.Resizing(5, 0, 0, 0);
  // The first resize left the controls at 10 and 20; a change of 5 brings them both to 15 from
  // opposite sides.
  EXPECT_EQ(top.GetBounds().top, 15);
  EXPECT_EQ(bottom.GetBounds().top, 15);
}

TEST_F(WindowTest, TheDefaultButtonIsSwappedAndForgottenWhenDestroyed) {
  OVWindow window(nullptr, 1);
  // Clearing a button on a window that has none makes no platform call.
  window.SetDefaultButton(nullptr);
  window.SetCancelButton(nullptr);
  EXPECT_TRUE(platform.log.empty());
  auto* first = new OVPushButton(Rect(0, 0, 10, 10), "A", window, 0);
  auto* second = new OVPushButton(Rect(0, 0, 10, 10), "B", window, 0);
  window.SetDefaultButton(first);
  EXPECT_TRUE(first->GetDefaultState());
  // The window takes the default state from the old button itself; a caller does not have to clear
  // it first.
  window.SetDefaultButton(second);
  EXPECT_FALSE(first->GetDefaultState());
  EXPECT_TRUE(second->GetDefaultState());
  EXPECT_EQ(window.GetDefaultButton(), second);
  window.SetCancelButton(first);
  EXPECT_EQ(window.GetCancelButton(), first);
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"DefaultButton", "DefaultButton", "CancelButton"}));
  // A destroyed button must not stay behind as a dangling pointer in the window. Only the role it
  // held is cleared, so the cancel button remains.
  delete second;
  EXPECT_EQ(window.GetDefaultButton(), nullptr);
  EXPECT_EQ(window.GetCancelButton(), first);
}

TEST_F(WindowTest, KeyAndMouseEventsGoToListenersWhoseHandledFlagIsTheAnswer) {
  OVWindow window;
  MessageLog messages;
  messages.ListenTo(&window);
  OVKeyEvent down;
  down.kind = 1;
  OVKeyEvent up;
  up.kind = OVKeyEvent::kKeyUp;
  // Set in advance in place of a listener that handles the event; the window returns this flag
  // after the message has been sent.
  up.handled = 1;
  OVMouseEvent mouse;
  EXPECT_FALSE(window.ProcessKeyEvent(down));
  EXPECT_TRUE(window.ProcessKeyEvent(up));
  EXPECT_FALSE(window.ProcessMouseEvent(mouse));
  // Answers true without sending anything, which is why the list below holds only three messages.
  EXPECT_TRUE(window.ProcessKeyEventForNavigation(down));
  EXPECT_EQ(messages.ids,
            (std::vector<uint32_t>{kOVKeyEventMessage, kOVKeyUpMessage, kOVMouseEventMessage}));
}

TEST_F(WindowTest, AboutToMoveHandsOutTheCallersRectangleAndMovedACopy) {
  OVWindow window;
  MessageLog messages;
  messages.ListenTo(&window);
  OVRect rect{1, 2, 3, 4};
  window.AboutToMove(rect);
  window.Moved(rect);
  ASSERT_EQ(messages.ids,
            (std::vector<uint32_t>{kOVWindowAboutToMoveMessage, kOVWindowMovedMessage}));
  // Before the move, listeners get the caller's own rectangle, so a change they make reaches the
  // caller. Afterwards they get a copy, and the caller's rectangle is out of their reach.
  EXPECT_EQ(messages.data[0], &rect);
  // Only the addresses are compared; the copy may be gone once Moved has returned.
  EXPECT_NE(messages.data[1], &rect);
}

TEST_F(WindowTest, OnLinuxNothingIsActiveVisibleOrFocusedAndTheContentIsTheMadeSize) {
  // Removes the recording platform, so the window falls back on what it does by itself on Linux.
  details::OVInstallPlatformFactoryForTesting(nullptr);
  OVWindow window(nullptr, 1, 0, Rect(10, 20, 300, 400), "Title", nullptr);
  window.Create();
  EXPECT_FALSE(window.AreYouActive());
  EXPECT_FALSE(window.AreYouVisible());
  EXPECT_FALSE(window.GetContentsModifiedState());
  // The title given to the constructor is not handed back here, whereas the bounds below are.
  EXPECT_EQ(window.CopyTitle(), "");
  const OVRect content = window.GetContentBounds();
  EXPECT_EQ(content.top, 10);
  EXPECT_EQ(content.left, 20);
  EXPECT_EQ(content.bottom, 300);
  EXPECT_EQ(content.right, 400);
  // The width comes from the constructor's rectangle: 400 - 20 = 380.
  EXPECT_EQ(window.GetContentWidth(), 380);
  window.SetContentHeight(100, true);
  // Without a native window the new height is still remembered and reported.
  EXPECT_EQ(window.GetContentHeight(), 100);
  EXPECT_EQ(window.GetFocussedControl(), nullptr);
  // Put back for the fixture, whose platform is expected to be installed until its own
  // destruction. The checks above do not end the test early, so this line is reached.
  details::OVInstallPlatformFactoryForTesting(&platform);
}

class WindowManagerTest : public WindowTest {
 protected:
  // The manager's lists are emptied for the test and given back afterwards.
  void SetUp() override {
    WindowTest::SetUp();
    OVWindowManager* manager = OVWindowManager::Instance();
    while (manager->GetNumWindows() > 0) {
      // Always takes index 0, because forgetting a window shortens the list and moves the next one
      // up.
      OVWindow* window = manager->GetWindow(0);
      // Has to be asked before ForgetWindow, after which the manager no longer knows the window as
      // its main one.
      const bool main = IsMain(window);
      saved_.push_back({window, main});
      manager->ForgetWindow(window);
    }
  }
  // Gives the windows back in the order they were taken, and the main window through AddMainWindow
  // so that it regains its role.
  void TearDown() override {
    OVWindowManager* manager = OVWindowManager::Instance();
    for (const Saved& s : saved_) {
      if (s.main)
        manager->AddMainWindow(s.window);
      else
        manager->AddWindow(s.window);
    }
  }
  static bool IsMain(OVWindow* window) {
    return OVWindowManager::Instance()->GetBaseMainWindow() == window;
  }
  struct Saved {
    OVWindow* window;
    bool main;
  };
  std::vector<Saved> saved_;
};

TEST_F(WindowManagerTest, DestroyAllWindowsDeletesEachListedWindowOnceAndEmptiesTheLists) {
  std::vector<std::string> log;
  OVWindowManager* manager = OVWindowManager::Instance();
  auto* a = new Probe(log, 1);
  auto* b = new Probe(log, OVWindow::kFloatingWindowType);
  auto* c = new Probe(log, 1);
  manager->AddWindow(a);
  manager->AddWindow(b);
  manager->AddMainWindow(c);
  manager->AddWindow(a);  // listed twice, deleted once
  manager->DestroyAllWindows();
  // A window listed twice must leave both places when it is deleted; a second deletion would add a
  // fourth entry or crash.
  EXPECT_EQ(log, (std::vector<std::string>{"deleted", "deleted", "deleted"}));
  EXPECT_EQ(manager->GetNumWindows(), 0u);
  EXPECT_EQ(manager->GetNumFloatingWindows(), 0u);
  EXPECT_EQ(manager->GetBaseMainWindow(), nullptr);
}

// An owner that deletes its tool window with itself, as owners of dialogs and panels do.
class Owner : public Probe {
 public:
  Owner(std::vector<std::string>& log, OVWindow* owned) : Probe(log, 1), owned_(owned) {}
  // Deletes the tool window before Probe's destructor notes the owner itself, so in a shared log
  // the tool's entry comes first.
  ~Owner() override { delete owned_; }

 private:
  OVWindow* owned_;
};

TEST_F(WindowManagerTest, DestroyAllWindowsSkipsAWindowThatAnEarlierDestructorDeleted) {
  std::vector<std::string> log;
  OVWindowManager* manager = OVWindowManager::Instance();
  auto* tool = new Probe(log, OVWindow::kFloatingWindowType);
  auto* owner = new Owner(log, tool);
  auto* other = new Probe(log, 1);
  // The owner is listed ahead of its tool, so its destructor deletes the tool while
  // DestroyAllWindows still has that window to come. The manager therefore cannot work from a list
  // copied at the start without checking it again.
  manager->AddWindow(owner);
  manager->AddWindow(tool);
  manager->AddWindow(other);
  manager->DestroyAllWindows();
  EXPECT_EQ(log, (std::vector<std::string>{"deleted", "deleted", "deleted"}));
  EXPECT_EQ(manager->GetNumWindows(), 0u);
  EXPECT_EQ(manager->GetNumFloatingWindows(), 0u);
}

TEST_F(WindowManagerTest, ToggleFloatingWindowsHidesThenShowsEveryFloatingWindow) {
  OVWindowManager* manager = OVWindowManager::Instance();
  OVWindow a(nullptr, OVWindow::kFloatingWindowType);
  OVWindow b(nullptr, 1);
  OVWindow c(nullptr, OVWindow::kFloatingWindowType);
  manager->AddWindow(&a);
  manager->AddWindow(&b);
  manager->AddWindow(&c);
  // A null window is ignored, so the count below stays at 3.
  manager->AddWindow(static_cast<OVWindow*>(nullptr));
  EXPECT_EQ(manager->GetNumWindows(), 3u);
  EXPECT_EQ(manager->GetNumFloatingWindows(), 2u);
  // The state carries over from whatever ran earlier, so it is compared with itself after two
  // toggles.
  const bool shown = manager->AreFloatingWindowsShown();
  manager->ToggleFloatingWindows();
  manager->ToggleFloatingWindows();
  EXPECT_EQ(manager->AreFloatingWindowsShown(), shown);
  // Each toggle reaches the two floating windows and leaves the ordinary one alone, which makes
  // two lines per toggle.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Hide", "Hide", "Show", "Show"}));
  manager->RemoveWindow(&a);
  EXPECT_EQ(manager->GetNumFloatingWindows(), 1u);
  // Removing the first floating window closes the gap, so c moves from index 1 to 0.
  EXPECT_EQ(manager->GetFloatingWindow(0), &c);
}

}  // namespace
}  // namespace Orvane
