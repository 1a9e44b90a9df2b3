// The navigation commands: what each sender puts in its message, and connecting preview panes.
#include "lvlib/view3d/navigation_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_navigation_manager.h"

namespace {

// Every navigation message the manager sends, with a copy of its command.
class CommandLog : public Orvane::OVMessenger {
 public:
  // Copies the command, as the sender's own is gone once the send returns. The entry is stored
  // before the callback runs, so the callback already sees the message in the log.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    const auto* command = static_cast<const LV2NavigationCommand*>(message.GetData());
    // A message without data is logged as a default command, which keeps both vectors the same
    // length and their indices matched.
    commands.push_back(command ? *command : LV2NavigationCommand{});
    // Runs inside the send, so a test can look at the connections as they are at the moment of
    // delivery.
    if (onMessage) onMessage();
  }
  std::vector<uint32_t> ids;
  std::vector<LV2NavigationCommand> commands;
  std::function<void()> onMessage;
};

// The manager is a singleton that outlives each test, so the fixture disconnects it at both ends
// and no test inherits another's pane.
class Navigation : public lvapptest::MainWindowWorld {
 protected:
  Navigation() {
    // Comes before the log starts listening, so a stop caused by a leftover pane is not counted in
    // the test.
    manager->SetCurrentView(nullptr);
    log.ListenTo(manager);
  }
  // The body runs before the members are destroyed, so the panes are still alive when the
  // connected one is stopped and let go.
  ~Navigation() override { manager->SetCurrentView(nullptr); }
  bool Hears(apSeeView& pane) { return pane.GetNavigationManager().IsTalkingWith(manager); }

  LV2NavigationManager* manager = LV2NavigationManager::Instance();
  apSeeView a{*window};
  apSeeView b{*window};
  CommandLog log;
};

// Drives the senders through one table, checking that each call gives exactly one message with the
// right id and fields, then checks the click move and the lookups that must give null.
TEST_F(Navigation, EachSenderSendsItsMessageWithTheFieldsItFills) {
  apSeeViewGLWidget canvas;
  using M = LV2NavigationManager;
  // Exactly one of the two pointers is set in a row, and that choice also decides the expected
  // speed. Stop sits in the reset column because it has the same signature.
  struct Case {
    void (M::*move)(const uint32_t&, apSeeViewGLWidget*);
    void (M::*reset)(apSeeViewGLWidget*);
    uint32_t id;
  };
  const Case cases[] = {
      {&M::MoveForward, nullptr, kNavMoveForwardMessage},
      {&M::MoveBackward, nullptr, kNavMoveBackwardMessage},
      {&M::MoveLeft, nullptr, kNavMoveLeftMessage},
      {&M::MoveRight, nullptr, kNavMoveRightMessage},
      {&M::RotateLeft, nullptr, kNavRotateLeftMessage},
      {&M::RotateRight, nullptr, kNavRotateRightMessage},
      {&M::TiltUp, nullptr, kNavTiltUpMessage},
      {&M::TiltDown, nullptr, kNavTiltDownMessage},
      {&M::ZoomIn, nullptr, kNavZoomInMessage},
      {&M::ZoomOut, nullptr, kNavZoomOutMessage},
      {&M::MoveUp, nullptr, kNavMoveUpMessage},
      {&M::MoveDown, nullptr, kNavMoveDownMessage},
      {&M::DragMove, nullptr, kNavDragMoveMessage},
      {&M::DragMoveAlt, nullptr, kNavDragMoveAltMessage},
      {&M::BankLeft, nullptr, kNavBankLeftMessage},
      {&M::BankRight, nullptr, kNavBankRightMessage},
      {nullptr, &M::ResetBank, kNavResetBankMessage},
      {nullptr, &M::ResetRotation, kNavResetRotationMessage},
      {nullptr, &M::ResetZoom, kNavResetZoomMessage},
      {nullptr, &M::ResetAltitude, kNavResetAltitudeMessage},
      {nullptr, &M::ResetTilt, kNavResetTiltMessage},
      {nullptr, &M::Stop, kNavStopMessage},
  };
  // Not zero, so a movement that dropped its speed would differ from the expected value.
  const uint32_t speed = kNavSpeedFasterMessage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Emptied for each row, so index 0 below is this row's message.
    log.ids.clear();
    log.commands.clear();
    // Through a local: gcc 12's sanitizer build misreads the fixture's member in a call
    // through a member-function pointer.
    LV2NavigationManager* const sender = manager;
    if (c.move)
      (sender->*c.move)(speed, &canvas);
    else
      (sender->*c.reset)(&canvas);
    // An assertion rather than an expectation: with an empty log, reading commands[0] would be out
    // of range.
    ASSERT_EQ(log.ids, std::vector<uint32_t>{c.id});
    EXPECT_EQ(log.commands[0].speed, c.move ? speed : 0u);
    EXPECT_EQ(log.commands[0].target, &canvas);
    EXPECT_EQ(log.commands[0].dx, 0.0);
    EXPECT_EQ(log.commands[0].dy, 0.0);
    // The panels reach the movement and reset senders through their region ids.
    if (c.move) {
      EXPECT_EQ(M::MoveSenderFor(static_cast<int>(c.id)), c.move);
    } else if (c.id != kNavStopMessage) {
      // Stop is skipped here because its lookup gives null, which the last loop of this test
      // checks.
      EXPECT_EQ(M::ResetSenderFor(static_cast<int>(c.id)), c.reset);
    }
  }
  log.ids.clear();
  log.commands.clear();
  // The two components differ in size and sign, so swapping them or flipping one would show. Both
  // are exact in binary, so comparing with EXPECT_EQ is sound.
  manager->ClickMove(kNavSpeedSlowestMessage, 0.25, -1.0, nullptr);
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavClickMoveMessage});
  EXPECT_EQ(log.commands[0].speed, static_cast<uint32_t>(kNavSpeedSlowestMessage));
  EXPECT_EQ(log.commands[0].dx, 0.25);
  EXPECT_EQ(log.commands[0].dy, -1.0);
  EXPECT_EQ(log.commands[0].target, nullptr);
  // Speed ids and other messages name no sender.
  for (int id : {0, static_cast<int>(kNavSpeedNormalMessage), static_cast<int>(kNavStopMessage),
                 static_cast<int>(kNavClickMoveMessage)}) {
    EXPECT_EQ(M::MoveSenderFor(id), nullptr) << id;
    EXPECT_EQ(M::ResetSenderFor(id), nullptr) << id;
  }
}

// The log listens on its own account, so it counts both messages even though neither pane is
// connected.
TEST_F(Navigation, WithNoPaneConnectedMessagesReachNoHandler) {
  EXPECT_EQ(manager->GetCurrentView(), nullptr);
  manager->MoveForward(kNavSpeedNormalMessage, nullptr);
  manager->Stop(nullptr);
  EXPECT_EQ(log.ids.size(), 2u);
  EXPECT_FALSE(Hears(a));
  EXPECT_FALSE(Hears(b));
}

TEST_F(Navigation, SwitchingPanesStopsTheOldPaneWhileItStillHearsThenLetsItGo) {
  manager->SetCurrentView(&a);
  EXPECT_EQ(manager->GetCurrentView(), &a);
  EXPECT_TRUE(Hears(a));
  EXPECT_TRUE(log.ids.empty());  // nothing was connected before: no stop

  std::vector<bool> aHeardTheStop;
  // Samples the connection while the stop is being delivered. Checking after the switch could not
  // tell whether the old pane was let go before or after the stop.
  log.onMessage = [&] { aHeardTheStop.push_back(Hears(a)); };
  manager->SetCurrentView(&b);
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
  EXPECT_EQ(log.commands[0].target, nullptr);
  EXPECT_EQ(log.commands[0].speed, 0u);
  // One entry, and true: a single stop, sent while the old pane was still listening. Disconnecting
  // first would record false.
  EXPECT_EQ(aHeardTheStop, std::vector<bool>{true});
  EXPECT_EQ(manager->GetCurrentView(), &b);
  EXPECT_FALSE(Hears(a));
  EXPECT_TRUE(Hears(b));
  log.onMessage = nullptr;  // the fixture's last stop comes after the vector is gone
}

// The second call must skip the stop, or focusing the same canvas again would cut off a running
// action.
TEST_F(Navigation, ConnectingTheConnectedPaneAgainSendsNoStopAndKeepsItConnected) {
  manager->SetCurrentView(&a);
  manager->SetCurrentView(&a);
  EXPECT_TRUE(log.ids.empty());
  EXPECT_EQ(manager->GetCurrentView(), &a);
  EXPECT_TRUE(Hears(a));
}

// Null takes the same stop and release path as a switch, but connects nothing afterwards.
TEST_F(Navigation, ConnectingNoPaneStopsAndLetsTheConnectedOneGo) {
  manager->SetCurrentView(&a);
  manager->SetCurrentView(nullptr);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
  EXPECT_EQ(manager->GetCurrentView(), nullptr);
  EXPECT_FALSE(Hears(a));
}

TEST_F(Navigation, ACommandMeantForAnotherCanvasStillCarriesThatCanvasToTheConnectedPane) {
  // The manager does not filter: the connected handler compares the target with its canvas.
  apSeeViewGLWidget other;
  // Connects b so that the command has a listener whose canvas is not the one it names.
  manager->SetCurrentView(&b);
  manager->ZoomIn(kNavSpeedNormalMessage, &other);
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavZoomInMessage});
  EXPECT_EQ(log.commands[0].target, &other);
  EXPECT_NE(log.commands[0].target, b.GetCanvas());
}

TEST_F(Navigation, ForgettingTheConnectedPaneLeavesNoneAndSendsNothing) {
  {
    // The inner scope destroys the pane while it is connected, which is the case ForgetView exists
    // for.
    apSeeView gone{*window};
    manager->SetCurrentView(&gone);
  }  // its destructor forgets it
  EXPECT_EQ(manager->GetCurrentView(), nullptr);
  EXPECT_TRUE(log.ids.empty());
  manager->ForgetView(&a);  // not connected: nothing changes
  // With a stale pointer left behind, this switch would try to stop and disconnect the destroyed
  // pane.
  manager->SetCurrentView(&a);
  EXPECT_TRUE(log.ids.empty());  // no stop for a pane that is gone
  EXPECT_EQ(manager->GetCurrentView(), &a);
}

}  // namespace
