// Tests of the parameter-view register: docking, floating, reuse decisions and the closing
// walks; and of the project window list.
#include "lvlib/app/param_view_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/project_window_manager.h"
#include "lvlib/paramview/param_view.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/windows/window.h"

namespace {

using lvapptest::WindowPlatform;
using Orvane::recording::MessageLog;

class LV2ParamViewManagerTest : public ::testing::Test {
 protected:
  LV2ParamViewManagerTest() { log.ListenTo(LV2Core::Instance()); }
  // A floater that closed deleted itself; the others go with the test.
  ~LV2ParamViewManagerTest() override {
    for (Orvane::OVWindow* floater : floaters)
      if (!HasClosed(floater)) delete floater;
  }
  // A docked view in the main window's pane; the window owns it until the manager deletes it.
  apParamView* Docked(nxBase* node) {
    auto* view = new apParamView(nullptr, node, nullptr, dock, false);
    manager.OpenParamView(node, view, true);
    return view;
  }
  // A floating view in a floater window of its own.
  apParamView* Floating(nxBase* node) {
    floaters.push_back(new Orvane::OVWindow(nullptr, 4));
    floaterNotices.ListenTo(floaters.back());
    auto* view = new apParamView(nullptr, node, nullptr, *floaters.back(), true);
    manager.OpenParamView(node, view, false);
    return view;
  }
  std::vector<uint32_t> CoreIds() const {
    std::vector<uint32_t> ids;
    for (uint32_t id : log.ids)
      if (id == kParamViewOpenedMessage || id == kParamViewClosedMessage) ids.push_back(id);
    return ids;
  }
  bool HasClosed(const Orvane::OVWindow* floater) const {
    for (size_t i = 0; i < floaterNotices.ids.size(); ++i)
      if (floaterNotices.ids[i] == Orvane::kOVWindowClosedMessage &&
          floaterNotices.senders[i] == floater)
        return true;
    return false;
  }
  // Whether the view still lives, seen through its window's controls.
  static bool Alive(const Orvane::OVWindow& window, const apParamView* view) {
    return window.IsThisYours(view);
  }

  WindowPlatform platform;
  MessageLog log;
  Orvane::OVWindow dock{nullptr, 4};
  MessageLog floaterNotices;
  std::vector<Orvane::OVWindow*> floaters;  // each deletes itself when it closes
  LV2ParamViewManager manager;
  nxBase a, b, c, d;
};

TEST_F(LV2ParamViewManagerTest, DockingASecondViewClosesTheFirstAndTellsTheCoreTwice) {
  apParamView* first = Docked(&a);
  EXPECT_EQ(CoreIds(), std::vector<uint32_t>{kParamViewOpenedMessage});
  apParamView* second = Docked(&b);
  // Once for the new registration, once for the closing of the old docked view.
  EXPECT_EQ(CoreIds(), (std::vector<uint32_t>{kParamViewOpenedMessage, kParamViewOpenedMessage,
                                              kParamViewOpenedMessage}));
  EXPECT_FALSE(Alive(dock, first));
  EXPECT_TRUE(Alive(dock, second));
  ASSERT_NE(manager.GetDockedEntry(), nullptr);
  EXPECT_EQ(manager.GetDockedEntry()->node, &b);
  EXPECT_EQ(manager.GetParamView(&a), nullptr);
  EXPECT_EQ(manager.GetParamView(&b), second);
}

TEST_F(LV2ParamViewManagerTest, ANodeShownDockedIsReusedDockedAndClosedToFloat) {
  bool closedDocked = true;
  EXPECT_TRUE(manager.IsParamViewOpen(&a, false, closedDocked));  // no view yet
  EXPECT_FALSE(closedDocked);

  apParamView* view = Docked(&a);
  EXPECT_FALSE(manager.IsParamViewOpen(&a, false, closedDocked));
  EXPECT_FALSE(closedDocked);
  EXPECT_TRUE(Alive(dock, view));
  EXPECT_EQ(platform.CallsOf(&dock), std::vector<std::string>{"BringToFront"});

  EXPECT_TRUE(manager.IsParamViewOpen(&a, true, closedDocked));
  EXPECT_FALSE(closedDocked);
  EXPECT_FALSE(Alive(dock, view));
  EXPECT_EQ(manager.GetDockedEntry(), nullptr);
}

TEST_F(LV2ParamViewManagerTest, ANodeShownFloatingStaysAndDockingItClosesAnotherDockedView) {
  apParamView* other = Docked(&a);
  apParamView* floating = Floating(&b);
  Orvane::OVWindow* floater = floaters.back();
  log.ids.clear();
  bool closedDocked = false;
  // Wanted floating: brought forward, nothing else.
  EXPECT_FALSE(manager.IsParamViewOpen(&b, true, closedDocked));
  EXPECT_FALSE(closedDocked);
  EXPECT_EQ(platform.CallsOf(floater), (std::vector<std::string>{"BringToFront", "DrawAttention"}));
  EXPECT_TRUE(Alive(dock, other));

  // Wanted docked: the other node's docked view closes, the floating one stands in.
  EXPECT_FALSE(manager.IsParamViewOpen(&b, false, closedDocked));
  EXPECT_TRUE(closedDocked);
  EXPECT_FALSE(Alive(dock, other));
  EXPECT_EQ(manager.GetDockedEntry(), nullptr);
  EXPECT_EQ(manager.GetParamView(&b), floating);
  EXPECT_EQ(CoreIds(), (std::vector<uint32_t>{kParamViewOpenedMessage, kParamViewClosedMessage}));

  // A floating view without a window of its own: nothing is brought forward.
  apParamView loose(nullptr, &c, true);
  manager.OpenParamView(&c, &loose, false);
  EXPECT_FALSE(manager.IsParamViewOpen(&c, false, closedDocked));
  EXPECT_FALSE(closedDocked);
  manager.FindParamViewWindow(&c);
}

TEST_F(LV2ParamViewManagerTest, CloseLastUnpinnedSkipsThePinnedNewestViews) {
  Floating(&a);
  Floating(&b);
  Floating(&c)->Pin();
  Floating(&d)->Pin();
  manager.CloseLastUnpinned();
  EXPECT_EQ(platform.CallsOf(floaters[1]), std::vector<std::string>{"RequestClose"});
  EXPECT_TRUE(platform.CallsOf(floaters[0]).empty());
  EXPECT_EQ(manager.GetParamView(&b), nullptr);
  ASSERT_EQ(manager.GetFloatingEntries().size(), 3u);
  manager.CloseLastUnpinned();
  EXPECT_EQ(platform.CallsOf(floaters[0]), std::vector<std::string>{"RequestClose"});
  manager.CloseLastUnpinned();  // only pinned views left
  EXPECT_EQ(manager.GetFloatingEntries().size(), 2u);
}

TEST_F(LV2ParamViewManagerTest, CloseAllClosesEveryFloatingViewAndLeavesTheDockedOne) {
  apParamView* docked = Docked(&a);
  Floating(&b);
  Floating(&c)->Pin();
  // A view without a window is destroyed by the manager.
  manager.OpenParamView(&d, new apParamView(nullptr, &d, true), false);
  MessageLog closed;
  for (auto& floater : floaters) closed.ListenTo(floater);
  manager.CloseAll();
  EXPECT_TRUE(manager.GetFloatingEntries().empty());
  EXPECT_EQ(closed.senders, (std::vector<Orvane::OVMessenger*>{floaters[0], floaters[1]}));
  EXPECT_EQ(closed.ids, (std::vector<uint32_t>{Orvane::kOVWindowClosedMessage,
                                               Orvane::kOVWindowClosedMessage}));
  EXPECT_EQ(manager.GetParamView(&a), docked);
  EXPECT_TRUE(Alive(dock, docked));
}

TEST_F(LV2ParamViewManagerTest, LettingGoForgetsTheViewWithoutTouchingIt) {
  apParamView* view = Floating(&a);
  manager.FindParamViewWindow(&b);  // no view: nothing
  manager.CloseParamView(&b);
  EXPECT_EQ(manager.GetFloatingEntries().size(), 1u);
  manager.FindParamViewWindow(&a);
  EXPECT_EQ(manager.GetParamView(&a), nullptr);
  EXPECT_TRUE(Alive(*floaters[0], view));
  EXPECT_TRUE(platform.CallsOf(floaters[0]).empty());
}

TEST(LV2ProjectWindowManager, AWindowListedTwiceLeavesWithOneClosedNotice) {
  WindowPlatform platform;
  // Closed, a window deletes itself.
  auto* first = new Orvane::OVWindow(nullptr, 4);
  auto* second = new Orvane::OVWindow(nullptr, 4);
  auto manager = std::make_unique<LV2ProjectWindowManager>();
  manager->AddWindow(first);
  manager->AddWindow(nullptr);
  manager->AddWindow(second);
  manager->AddWindow(first);
  EXPECT_EQ(manager->GetWindows(), (std::vector<Orvane::OVWindow*>{first, second, first}));
  manager->CloseAll();
  EXPECT_EQ(platform.CallsOf(first), (std::vector<std::string>{"RequestClose", "RequestClose"}));
  EXPECT_EQ(platform.CallsOf(second), std::vector<std::string>{"RequestClose"});
  first->HandleClose();
  EXPECT_EQ(manager->GetWindows(), std::vector<Orvane::OVWindow*>{second});
  manager.reset();  // asks the rest to close
  EXPECT_EQ(platform.CallsOf(second), (std::vector<std::string>{"RequestClose", "RequestClose"}));
  delete second;  // the recording platform only notes close requests
}

}  // namespace
