// The undo history window's layout and bookkeeping, with the recording platform's controls.
#include "lvlib/undo/undo_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_test_client.h"
#include "lvlib/undo/undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/singleton.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window_manager.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Drives the window through the undo manager, as the application would, and reads the outcome from
// the recording platform's control objects. Tests add entries with Add, open the window with Open,
// then set a selection with Select and click with Press. Select has to come before Press, because
// the button's handler reads the selection when it runs.
class UndoWindowTest : public lvundotest::UndoWorld {
 protected:
  void Add(const std::string& description) {
    auto entry = std::make_shared<LV2UndoObject>();
    entry->SetDescription(description);
    manager->AddUndo(entry);
  }
  // Gives null when the manager opened no window, which is why some tests assert on the result
  // before using it. A second call while the window is open returns the same window.
  LV2UndoWindow* Open() {
    manager->OpenUndoWindow();
    return manager->GetUndoWindow();
  }
  // The cast is unchecked: it holds only while the recording platform supplies the control
  // implementations.
  static RecordingPlatform::ControlImp* Imp(Orvane::OVControl* control) {
    return static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
  }
  static RecordingPlatform::ListCoreImp* Core(Orvane::OVList* list) {
    return static_cast<RecordingPlatform::ListCoreImp*>(list->GetCoreImplementation());
  }
  static std::string Memory(LV2UndoWindow* window) { return Imp(window->GetMemoryText())->text; }
  // The bounds of the list, the button and the memory read-out, in that order.
  static void ExpectLayout(LV2UndoWindow* window, const Orvane::OVRect (&expected)[3]) {
    // The order has to match the expected array, and the traced index tells which control failed:
    // 0 the list, 1 the button, 2 the memory line.
    Orvane::OVControl* controls[] = {window->GetList(), window->GetUndoToSelectionButton(),
                                     window->GetMemoryText()};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const Orvane::OVRect bounds = Imp(controls[i])->bounds;
      EXPECT_EQ(bounds.top, expected[i].top);
      EXPECT_EQ(bounds.left, expected[i].left);
      EXPECT_EQ(bounds.bottom, expected[i].bottom);
      EXPECT_EQ(bounds.right, expected[i].right);
    }
  }
  static void Press(LV2UndoWindow* window) { window->GetUndoToSelectionButton()->Action(); }
  // The selection the user makes, by the row's 1-based index.
  static void Select(LV2UndoWindow* window, uint32_t index) {
    // The recorded selection is a row id, so the index is translated first. It is written straight
    // into the list's core, without a simulated click.
    Core(window->GetList())->selected = window->GetList()->GetRowAtIndex(index);
  }
  // Runs before the base fixture is torn down, so a window a test left open closes while the
  // manager still exists. After a test that closed its window or never got one, the manager
  // returns null and nothing happens.
  ~UndoWindowTest() override {
    if (LV2UndoWindow* window = manager->GetUndoWindow()) window->HandleClose();
  }
};

// The minimum width equals the opening width, while the minimum height is the fixed 160 and
// doesn't depend on the 300 the window opened with.
TEST_F(UndoWindowTest, TheDefaultLayoutOfA240By300Window) {
  LV2UndoWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetContentWidth(), 240);
  EXPECT_EQ(window->GetContentHeight(), 300);
  EXPECT_EQ(window->GetMinimumWidth(), 240);
  EXPECT_EQ(window->GetMinimumHeight(), 160);
  // top, left, bottom, right
  ExpectLayout(window, {{0, 0, 238, 240}, {248, 61, 264, 179}, {274, 10, 290, 230}});
  EXPECT_EQ(Imp(window->GetUndoToSelectionButton())->text, "Undo to Selection");
  EXPECT_EQ(Imp(window->GetUndoToSelectionButton())->tooltip,
            "Click to undo all operations up to, but not including, the selected item.");
  EXPECT_EQ(Imp(window->GetMemoryText())->alignment, 2u);
}

// A metrics table of the test's own, so that the values stored here reach no other test.
class OwnMetrics : public Orvane::OVSingletonInstanceFuncBase<Orvane::OVMetrics> {
 public:
  // Returns the member table, so the metrics live exactly as long as this object does.
  Orvane::OVMetrics* Instance() override { return &metrics; }
  Orvane::OVMetrics metrics;
};

// Six different values show that each metric reaches its own place. The list ends at 300 - (2 * 20
// + 30 + 18 + 12) = 200, the button runs from 300 - (20 + 30 + 18 + 12) = 220 to 250, and the text
// from 270 to 288. The side margins give a left of 5 and a right of 240 - 7 = 233.
TEST_F(UndoWindowTest, TheLayoutFollowsTheSixMetrics) {
  auto* own = new OwnMetrics();
  // Has to be in place before Open, because Setup reads the metrics once while it builds the
  // controls.
  Orvane::OVSingleton<Orvane::OVMetrics>::SetInstanceFunc(own);
  struct Metric {
    int32_t key, value;
  } metrics[] = {{-9962, 20}, {-9995, 30}, {-9989, 18}, {-9999, 5}, {-9997, 7}, {-9998, 12}};
  for (const Metric& m : metrics)
    own->metrics.AddMetric(Orvane::metric::OVMetricKey(m.key), m.value);
  LV2UndoWindow* window = Open();
  // Put back before the assertion: a failing ASSERT leaves the test at once, and the replaced
  // table would then stay in use for later tests.
  Orvane::OVSingleton<Orvane::OVMetrics>::SetStaticInstanceFunc(&Orvane::metricsInstanceFunc);
  ASSERT_NE(window, nullptr);
  ExpectLayout(window, {{0, 0, 200, 240}, {220, 61, 250, 179}, {270, 5, 288, 233}});
}

TEST_F(UndoWindowTest, AResizeGrowsTheListAndMovesTheLowerControls) {
  LV2UndoWindow* window = Open();
  // The bottom edge moves by 40 and the right edge by 20. The list's bottom goes from 238 to 278,
  // while the button keeps its height of 16 and moves from 248 to 288.
  window->Resizing(0, 0, 40, 20);
  const Orvane::OVRect list = Imp(window->GetList())->bounds;
  const Orvane::OVRect button = Imp(window->GetUndoToSelectionButton())->bounds;
  const Orvane::OVRect memory = Imp(window->GetMemoryText())->bounds;
  EXPECT_EQ(list.bottom, 278);
  EXPECT_EQ(list.right, 260);
  EXPECT_EQ(button.top, 288);
  EXPECT_EQ(button.bottom, 304);
  EXPECT_EQ(button.right, 199);
  EXPECT_EQ(memory.top, 314);
  EXPECT_EQ(memory.bottom, 330);
  EXPECT_EQ(memory.right, 250);
}

TEST_F(UndoWindowTest, AnEmptyHistoryGivesAnEmptyListAndTheMemoryLine) {
  LV2UndoWindow* window = Open();
  EXPECT_EQ(window->GetList()->GetNumRows(), 0u);
  EXPECT_EQ(Memory(window), "Memory used: 0.00 MB");
}

// One entry is added before the window opens and two after, so both the first fill in Setup and
// the refresh on a stack change are covered.
TEST_F(UndoWindowTest, TheListFollowsTheHistoryOldestFirst) {
  Add("first");
  LV2UndoWindow* window = Open();
  Add("second");
  Add("third");
  Orvane::OV1DList* list = window->GetList();
  ASSERT_EQ(list->GetNumRows(), 3u);
  const char* expected[] = {"first", "second", "third"};
  for (uint32_t index = 1; index <= 3; ++index) {
    std::string text;
    EXPECT_TRUE(list->GetRowText(list->GetRowAtIndex(index), text));
    EXPECT_EQ(text, expected[index - 1]);
  }
  // The list must have scrolled to the newest entry, the last row.
  EXPECT_EQ(Core(list)->scrolledTo, list->GetRowAtIndex(3));
  EXPECT_EQ(Memory(window), "Memory used: " + LV2FormatUndoStackSize(*manager));
  // A purge, like a project open, clears the history and so the list.
  manager->ClearUndoRedo();
  EXPECT_EQ(list->GetNumRows(), 0u);
}

TEST_F(UndoWindowTest, UndoingToTheOldestRowLeavesOnlyItAndRefillsOnce) {
  for (const char* name : {"a", "b", "c", "d"}) Add(name);
  LV2UndoWindow* window = Open();
  Select(window, 1);
  // Read after opening, because the fill in Setup clears the list as well.
  const int clearsBefore = Core(window->GetList())->clears;
  Press(window);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "a");
  // Three entries are undone, yet the list is cleared only once more: the busy flag holds back the
  // refreshes until the handler's own one at the end.
  EXPECT_EQ(Core(window->GetList())->clears, clearsBefore + 1);
  EXPECT_EQ(window->GetList()->GetNumRows(), 1u);
  EXPECT_FALSE(window->IsBusy());
}

TEST_F(UndoWindowTest, APressHoldsTheNetworkViewAroundTheUndoAndRedrawsAfter) {
  for (const char* name : {"a", "b", "c"}) Add(name);
  LV2UndoWindow* window = Open();
  Select(window, 1);
  // Created just before the press, so messages sent while the window opened are not among the
  // recorded ids.
  ngtest::HubRecorder recorder;
  Press(window);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  // In order: begin update, end update, redraw now. The redraw has to follow the end of the
  // update.
  EXPECT_EQ(recorder.ids, (std::vector<uint32_t>{10017, 10018, 10006}));
}

// Without a selection the handler returns at row 0. Row 3 becomes UndoToIndex(2), which keeps all
// three entries, and row 2 becomes UndoToIndex(1), which keeps two and shows that the press does
// work.
TEST_F(UndoWindowTest, TheNewestRowOrNoSelectionUndoesNothing) {
  for (const char* name : {"a", "b", "c"}) Add(name);
  LV2UndoWindow* window = Open();
  Press(window);
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
  Select(window, 3);
  Press(window);
  EXPECT_EQ(manager->GetNumUndoObjects(), 3u);
  Select(window, 2);
  Press(window);
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
}

TEST_F(UndoWindowTest, AClosedWindowIsForgottenAndTheNextOpenMakesANewOne) {
  LV2UndoWindow* window = Open();
  manager->OpenUndoWindow();
  EXPECT_EQ(manager->GetUndoWindow(), window);
  const uint32_t listed = Orvane::OVWindowManager::Instance()->GetNumWindows();
  // The window pointer dangles from here on, so the checks below ask the two managers instead.
  window->HandleClose();  // the window deletes itself
  EXPECT_EQ(manager->GetUndoWindow(), nullptr);
  EXPECT_EQ(Orvane::OVWindowManager::Instance()->GetNumWindows(), listed - 1);
  // The closed window has stopped listening, so this change must not reach it. The reopened window
  // finds the entry through the fill in Setup.
  Add("after close");
  LV2UndoWindow* reopened = Open();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetList()->GetNumRows(), 1u);
}

TEST_F(UndoWindowTest, OpensAsAFloatingHistoryWindowOfTheMainWindow) {
  LV2UndoWindow* window = Open();
  ASSERT_NE(window, nullptr);
  // The local window hides the fixture's member of the same name, which is the main window; this->
  // is needed to reach it.
  EXPECT_EQ(window->GetSupervisor(), this->window.get());
  EXPECT_EQ(window->GetWindowType(), 4);
  EXPECT_EQ(window->GetWindowFlags(), 31u);
  const Orvane::OVRect bounds = window->GetCreationBounds();
  EXPECT_EQ(bounds.left, 100);
  EXPECT_EQ(bounds.top, 100);
  EXPECT_EQ(bounds.right - bounds.left, 240);
  EXPECT_EQ(bounds.bottom - bounds.top, 300);
  EXPECT_EQ(window->GetCreationTitle(), "Undo History");
}

TEST_F(UndoWindowTest, NoMainWindowOpensNothing) {
  windows->RemoveMainWindow(this->window.get());
  manager->OpenUndoWindow();
  EXPECT_EQ(manager->GetUndoWindow(), nullptr);
  // Puts back the main window that the fixture registered, so that teardown starts from the usual
  // state.
  windows->AddMainWindow(this->window.get());
}

}  // namespace
