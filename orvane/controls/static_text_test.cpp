// Tests of the passive controls: static texts, separator lines and primary groups.
#include "orvane/controls/static_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/controls/primary_group.h"
#include "orvane/controls/separator_line.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

class OVPassiveControlTest : public ::testing::Test {
 protected:
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{5, 10, 25, 110};
};

TEST_F(OVPassiveControlTest, AStaticTextClickSendsOneActionAndItsLastArgumentIsSmall) {
  OVStaticText text(bounds, "Label", window, 1);
  EXPECT_EQ(text.GetKindName(), "statictxt");
  EXPECT_TRUE(text.IsSmall());
  EXPECT_TRUE(text.AreYouLatentlyVisible());  // small, not hidden
  std::string shown;
  text.GetText(shown);
  EXPECT_EQ(shown, "Label");
  MessageLog log;
  log.ListenTo(&text);
  text.Action();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVActionMessage});
  EXPECT_EQ(OVStaticText().GetKindName(), "base");

  // The base click of the other passive controls does nothing.
  OVSeparatorLine line(bounds, window, 0);
  OVPrimaryGroup group(bounds, "Group", window, 0);
  log.ListenTo(&line);
  log.ListenTo(&group);
  line.Action();
  group.Action();
  EXPECT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(group.GetKindName(), "primgrp");
  group.GetText(shown);
  EXPECT_EQ(shown, "Group");
}

TEST_F(OVPassiveControlTest, ASeparatorSizesLikeAnyControl) {
  OVSeparatorLine line(bounds, window, 0);
  EXPECT_EQ(line.GetKindName(), "separator");
  OVControl holder(window, 0);
  holder.CreateImplementation();
  // A control bound below the line follows its height; one bound to its width follows that.
  OVStaticText below(OVRect{30, 10, 40, 60}, "", window, 0);
  below.Bind(kOVEdgeVertical, &line, kOVEdgeBottom);
  OVStaticText wide(OVRect{50, 10, 60, 60}, "", window, 0);
  wide.Bind(kOVEdgeWidth, &line, kOVEdgeRight);
  MessageLog log;
  log.ListenTo(&line);

  line.SetHeight(30);  // 20 -> 30
  EXPECT_EQ(below.GetBounds().top, 40);
  line.Resize(120, 30);  // width 100 -> 120
  EXPECT_EQ(wide.GetWidth(), 70);
  line.SetBounds(OVRect{5, 10, 25, 110});  // back: height -10, width -20
  EXPECT_EQ(below.GetBounds().top, 30);
  EXPECT_EQ(wide.GetWidth(), 50);
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{5, 6, 5, 6, 5, 6}));
}

}  // namespace
}  // namespace Orvane
