// Tests of messenger timers, on a fake platform timer that fires on demand and on Linux.
#include "orvane/core/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/linux/lin_platform_factory.h"

namespace Orvane {
namespace {

// Runs OVTimer on a fake platform timer that logs its Start and Stop calls and fires only when a
// test calls Fire. The fixture installs the fake factory just while it constructs the timer, then
// attaches a Listener that records message ids. A firing thus goes from Fire through the owner's
// Fired to ids without any waiting.
struct FakeTimerLog {
  std::vector<std::string> calls;
};
FakeTimerLog gTimerLog;

class FakeTimerImp : public details::OVTimerImp {
 public:
  explicit FakeTimerImp(OVTimer* owner) : OVTimerImp(owner) {}
  void Start(uint32_t interval, uint32_t base, bool once) override {
    gTimerLog.calls.push_back("Start " + std::to_string(interval) + " " + std::to_string(base) +
                              (once ? " once" : " repeat"));
  }
  void Stop() override { gTimerLog.calls.push_back("Stop"); }
  void Fire() { GetOwner()->Fired(); }
};

class FakeTimerFactory : public details::OVLinPlatformFactory {
 public:
  details::OVTimerImp* CreateTimerImp(OVTimer* timer) override {
    // The OVTimer that asked for it owns the object; last only borrows it and must not be used
    // once that timer is gone.
    last = new FakeTimerImp(timer);
    return last;
  }
  FakeTimerImp* last = nullptr;
};

class Listener : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    // The base class still handles the message after its id is recorded.
    OVMessenger::ReceiveAMessage(sender, message);
  }
  std::vector<uint32_t> ids;
};

class OVTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and would otherwise carry calls over from the previous test.
    gTimerLog = FakeTimerLog();
    details::OVInstallPlatformFactoryForTesting(&factory_);
    timer_ = std::make_unique<OVTimer>();
    // Only the OVTimer constructor asks for a platform timer, so the fake factory can go now;
    // leaving it installed would outlast factory_.
    details::OVInstallPlatformFactoryForTesting(nullptr);
    imp_ = factory_.last;
    listener_.ListenTo(timer_.get());
  }

  // Members are destroyed in reverse order: listener_ first, then timer_ with its platform timer,
  // and factory_ last.
  FakeTimerFactory factory_;
  std::unique_ptr<OVTimer> timer_;
  FakeTimerImp* imp_ = nullptr;
  Listener listener_;
};

TEST_F(OVTimerTest, StartStopsThenStartsThePlatformTimer) {
  timer_->Start(250, kOVTimebaseMilliseconds, false);
  // The leading Stop comes from Start itself, though nothing was running; the 1 is the value of
  // kOVTimebaseMilliseconds.
  EXPECT_EQ(gTimerLog.calls, (std::vector<std::string>{"Stop", "Start 250 1 repeat"}));
  EXPECT_TRUE(timer_->IsRunning());
  imp_->Fire();
  imp_->Fire();
  EXPECT_EQ(listener_.ids, (std::vector<uint32_t>{kOVTimerFiredMessage, kOVTimerFiredMessage}));
  EXPECT_TRUE(timer_->IsRunning());
}

TEST_F(OVTimerTest, TimeBaseZeroIsStoredButNotStarted) {
  timer_->Start(5, kOVTimebaseNone, true);
  EXPECT_EQ(gTimerLog.calls, (std::vector<std::string>{"Stop"}));
  EXPECT_FALSE(timer_->IsRunning());
  EXPECT_EQ(timer_->GetInterval(), 5u);
}

TEST_F(OVTimerTest, OneShotStopsRunningAfterItFires) {
  timer_->ChangeInterval(2, kOVTimebaseSeconds, true);
  imp_->Fire();
  EXPECT_FALSE(timer_->IsRunning());
  EXPECT_EQ(listener_.ids.size(), 1u);
}

TEST_F(OVTimerTest, PausedTimerSendsNothingAndStaysPaused) {
  timer_->Start(1, kOVTimebaseMinutes, true);
  timer_->Pause();
  // This firing is dropped before once_ is looked at, so the one-shot is not used up and can still
  // deliver after Resume.
  imp_->Fire();
  EXPECT_TRUE(listener_.ids.empty());
  EXPECT_TRUE(timer_->IsPaused());
  EXPECT_FALSE(timer_->IsRunning());
  timer_->Resume();
  imp_->Fire();
  EXPECT_EQ(listener_.ids.size(), 1u);
  timer_->Stop();
  EXPECT_FALSE(timer_->IsPaused());
}

TEST(OVLinTimer, NeverFires) {
  OVTimer timer;
  Listener listener;
  listener.ListenTo(&timer);
  timer.Start(1, kOVTimebaseMilliseconds, false);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_TRUE(listener.ids.empty());
}

}  // namespace
}  // namespace Orvane
