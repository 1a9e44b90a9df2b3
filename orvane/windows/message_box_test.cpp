// Tests of the message box: its platform object, the values it hands over and its answers.
#include "orvane/windows/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/platform_factory.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Most tests here build a recording platform before the box, because the box's constructor asks
// the installed factory for its platform object. They then compare the index from Show() and the
// one line in the platform's log. The last cases do without that log and check which button
// answers instead.
TEST(OVMessageBox, HandsItsTextsToThePlatformAndAnswersItsChoice) {
  for (int32_t answer : {0, 1, 2}) {
    SCOPED_TRACE(answer);
    // A fresh platform per answer starts with an empty log, so comparing the whole vector also
    // proves that Show() called it once.
    RecordingPlatform platform;
    platform.messageBoxAnswer = answer;
    OVMessageBox box(1, "Stop?", "Really?", "A", OVMessageBox::kDefaultTextForButton, "C", 1, 2);
    EXPECT_EQ(box.Show(), answer);
    EXPECT_EQ(platform.log,
              (std::vector<std::string>{"MessageBox 1|Stop?|Really?|A|OVDEFAULTTEXT|C|1|2"}));
  }
}

TEST(OVMessageBox, MakesItsPlatformObjectWhenConstructed) {
  RecordingPlatform platform;
  platform.messageBoxAnswer = 2;
  OVMessageBox box(0, "T", "M", "A", "", "", 1, 0);
  ASSERT_NE(box.GetImplementation(), nullptr);
  // The platform object made at construction shows the box, whatever the factory is by now.
  details::OVLinPlatformFactory linuxFactory;
  // Show() goes through the object kept in the box and never asks the factory again, so the answer
  // 2 still comes from the recording platform.
  details::OVInstallPlatformFactoryForTesting(&linuxFactory);
  EXPECT_EQ(box.Show(), 2);
  // linuxFactory is destroyed before the other locals, so the recording platform is installed
  // again while both are alive.
  details::OVInstallPlatformFactoryForTesting(&platform);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"MessageBox 0|T|M|A|||1|0"}));
}

TEST(OVMessageBox, TheDefaultBoxHasNoPlatformObjectEmptyTextsAndZeros) {
  RecordingPlatform platform;
  OVMessageBox box;
  EXPECT_EQ(box.GetImplementation(), nullptr);
  // The default constructor skips this step, so the test makes the platform object by hand.
  box.CreateImplementation();
  box.Show();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"MessageBox 0||||||0|0"}));
}

TEST(OVMessageBox, WithoutAPlatformObjectTheCancelThenTheDefaultButtonAnswers) {
  struct Case {
    int32_t defaultButton, cancelButton, answer;
  };
  // Cancel 2 beats default 1 and gives index 1; cancel 0 names none, so default 2 gives 1; 4 and 5
  // lie outside 1 to 3, so the answer falls to 0.
  const Case kCases[] = {{1, 2, 1}, {1, 3, 2}, {2, 0, 1}, {0, 0, 0}, {4, 5, 0}};
  class NoBox : public RecordingPlatform {
   public:
    details::OVMessageBoxImp* CreateMessageBoxImp(OVMessageBox*) override { return nullptr; }
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.defaultButton) + " " + std::to_string(c.cancelButton));
    NoBox platform;
    OVMessageBox box(1, "T", "M", "A", "B", "C", c.defaultButton, c.cancelButton);
    EXPECT_EQ(box.GetImplementation(), nullptr);
    EXPECT_EQ(box.Show(), c.answer);
  }
}

TEST(OVMessageBox, OnLinuxTheCancelButtonAnswers) {
  OVMessageBox box(1, "Stop this rendering?", "", "&Continue Rendering", "&Stop", "", 1, 1);
  EXPECT_EQ(box.Show(), 0);
  // Default 1 would give index 0, so the answer 1 can only come from cancel button 2.
  OVMessageBox save(1, "Save Changes", "?", "Save", OVMessageBox::kDefaultTextForButton,
                    "Don't Save", 1, 2);
  EXPECT_EQ(save.Show(), 1);
}

}  // namespace
}  // namespace Orvane
