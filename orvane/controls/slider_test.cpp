// Tests of the slider, the stepper and the progress bar.
#include "orvane/controls/slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "orvane/controls/progress_bar.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Checks the slider, the stepper and the progress bar through what their platform objects recorded
// and what messages they sent. The log listens to a control and keeps the id and data pointer of
// each message; for value changes it also copies the number on arrival, because the pointer must
// not be followed later.
class MessageLog : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    data.push_back(message.GetData());
    // The value lives on the sender's stack only while the message is delivered.
    if (message.GetMessageID() == kOVValueChangedMessage && message.GetData())
      values.push_back(*static_cast<int*>(message.GetData()));
  }
  std::vector<uint32_t> ids;
  std::vector<void*> data;
  std::vector<int> values;
};

class OVSliderTest : public ::testing::Test {
 protected:
  // Casts without a check, so it is meant for controls created while the fixture's recording
  // platform is in place.
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  // Comes before the window so that it is there first and goes last.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 120};
};

TEST_F(OVSliderTest, TicksOnlyWithTheFlagAndStepsResetToOneAndTen) {
  // The flag is 0, so the count of 12 must arrive as 0, while thumb style 1 is passed on
  // regardless.
  OVSlider plain(bounds, 0, 100, 40, 0, 12, 1, window, 0);
  EXPECT_EQ(plain.GetKindName(), "slider");
  EXPECT_EQ(Imp(plain).tickCount, 0u);
  EXPECT_EQ(Imp(plain).thumbStyle, 1u);
  EXPECT_EQ(plain.GetValue(), 40);
  EXPECT_EQ(plain.GetMaxValue(), 100);
  EXPECT_EQ(plain.GetSmallStep(), 1);
  EXPECT_EQ(plain.GetLargeStep(), 10);
  EXPECT_EQ(Imp(plain).smallStep, 1);
  EXPECT_EQ(Imp(plain).largeStep, 10);
  // A later change has to reach both the slider's own copy and the platform object.
  plain.SetLargeStep(25);
  EXPECT_EQ(plain.GetLargeStep(), 25);
  EXPECT_EQ(Imp(plain).largeStep, 25);

  OVSlider ticked(bounds, 0, 100, 40, 1, 12, 0, window, 0);
  EXPECT_EQ(Imp(ticked).tickCount, 12u);

  // No platform object is created on this path; the steps come from the member initialisers.
  OVSlider empty;
  EXPECT_EQ(empty.GetKindName(), "slider");
  EXPECT_EQ(empty.GetSmallStep(), 1);
  EXPECT_EQ(empty.GetLargeStep(), 10);

  MessageLog log;
  log.ListenTo(&plain);
  // Called directly in place of a thumb movement; the message carries the value set at
  // construction, 40.
  plain.Action();
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  EXPECT_EQ(log.values, std::vector<int>{40});
}

TEST_F(OVSliderTest, AnEndlessStepperAnnouncesStepsAndHasNoRange) {
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  // The flag after the value makes it endless, and the range 1 to 9 and the value 5 are then
  // ignored: the value reads 0 and both limits read the lowest integer.
  OVStepper endless(bounds, 1, 9, 5, 1, window, 0);
  EXPECT_EQ(endless.GetKindName(), "stepper");
  EXPECT_EQ(endless.GetValue(), 0);
  EXPECT_EQ(endless.GetMinValue(), lowest);
  EXPECT_EQ(endless.GetMaxValue(), lowest);
  MessageLog log;
  log.ListenTo(&endless);
  endless.HandleEndlessIncrement();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVStepperIncrementMessage});
  endless.HandleEndlessDecrement();
  EXPECT_EQ(log.ids,
            (std::vector<uint32_t>{kOVStepperIncrementMessage, kOVStepperDecrementMessage}));
  // Step messages carry no data, so nothing was added to the log's values either.
  EXPECT_EQ(log.data, (std::vector<void*>{nullptr, nullptr}));

  OVStepper bounded(bounds, 1, 9, 5, 0, window, 0);
  EXPECT_EQ(bounded.GetValue(), 5);
  EXPECT_EQ(bounded.GetMinValue(), 1);
  EXPECT_EQ(bounded.GetMaxValue(), 9);
  // The same log goes on, with the two step ids still in it; that is why only the last id is
  // compared below.
  log.ListenTo(&bounded);
  bounded.Action();
  EXPECT_EQ(log.ids.back(), kOVValueChangedMessage);
  EXPECT_EQ(log.values, std::vector<int>{5});
  EXPECT_EQ(OVStepper().GetKindName(), "stepper");
}

TEST_F(OVSliderTest, AProgressBarAsksItsCoreAndIsDeterminateWithoutOne) {
  // A bar made without a window must answer too, and the answer is no.
  EXPECT_FALSE(OVProgressBar().AreYouIndeterminate());
  OVProgressBar bar(bounds, 0, 50, 10, window, 0);
  EXPECT_EQ(bar.GetKindName(), "progressbar");
  EXPECT_EQ(bar.GetValue(), 10);
  EXPECT_EQ(bar.GetMaxValue(), 50);
  EXPECT_FALSE(bar.AreYouIndeterminate());
  bar.SetIndeterminateState(1);
  EXPECT_TRUE(bar.AreYouIndeterminate());
  bar.SetIndeterminateState(0);
  EXPECT_FALSE(bar.AreYouIndeterminate());
}

}  // namespace
}  // namespace Orvane
