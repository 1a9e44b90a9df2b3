// Tests of window numbering: the first keeps its title, later ones count on above the highest
// number in use, and closed windows give their numbers back.
#include "lvlib/app/window_numberer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

// Windows whose platform keeps the title.
class TitlePlatform : public Orvane::recording::RecordingPlatform {
 public:
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow*) override {
    return new TitleImp();
  }

 private:
  class TitleImp : public Orvane::details::OVLinWindowImp {
   public:
    std::string CopyTitle() override { return title_; }
    void SetTitle(const std::string& title) override { title_ = title; }

   private:
    std::string title_ = "Animation";
  };
};

class WindowNumberer : public ::testing::Test {
 protected:
  std::unique_ptr<Orvane::OVWindow> Open() {
    auto window = std::make_unique<Orvane::OVWindow>(nullptr, 1);
    numberer.AssignNumber(window.get());
    return window;
  }
  static void Close(Orvane::OVWindow& window) {
    window.SendAMessage(Orvane::kOVWindowClosedMessage, nullptr);
  }
  TitlePlatform platform;
  apWindowNumberer numberer;
};

TEST_F(WindowNumberer, NumbersCountAboveTheHighestInUse) {
  auto w1 = Open();
  auto w2 = Open();
  auto w3 = Open();
  EXPECT_EQ(w1->CopyTitle(), "Animation");
  EXPECT_EQ(w2->CopyTitle(), "Animation 2");
  EXPECT_EQ(w3->CopyTitle(), "Animation 3");
  numberer.AssignNumber(w3.get());  // numbered already
  numberer.AssignNumber(nullptr);
  EXPECT_EQ(w3->CopyTitle(), "Animation 3");

  Close(*w2);
  auto w4 = Open();
  EXPECT_EQ(w4->CopyTitle(), "Animation 4");
  Close(*w3);
  Close(*w4);
  auto w5 = Open();
  EXPECT_EQ(w5->CopyTitle(), "Animation 2");

  Close(*w5);
  Close(*w1);
  auto w6 = Open();
  EXPECT_EQ(w6->CopyTitle(), "Animation");
}

}  // namespace
