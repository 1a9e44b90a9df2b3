// Tests of the label placement helpers.
#include "orvane/controls/control_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

std::vector<int32_t> Edges(const OVRect& r) { return {r.top, r.left, r.bottom, r.right}; }

class OVControlPlacementTest : public ::testing::Test {
 protected:
  // A metrics table of the test's own: what a test stores reaches no other.
  recording::ScopedMetrics metrics_;
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  void SetBest(OVControl& label, int32_t width) {
    Imp(label).hasBestSize = true;
    Imp(label).bestSize = OVPoint(width, 12);
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect zero{0, 0, 0, 0};
};

TEST_F(OVControlPlacementTest, WithEverythingZeroTheGapsAreTwoAndEight) {
  OVStaticText label(zero, "", window, 0);
  OVSeparatorLine line(zero, window, 0);
  OVPushButton button(zero, "", window, 0);
  OVPositionLabelAndSeparator(label, line);
  EXPECT_EQ(label.GetBounds().right, 0);
  EXPECT_EQ(line.GetBounds().left, 2);
  OVPositionLabelAndControl(label, button, 0);
  EXPECT_EQ(button.GetBounds().left, 8);
}

TEST_F(OVControlPlacementTest, AGrowingLabelMovesOrStretchesTheControl) {
  OVStaticText label(OVRect{10, 5, 30, 25}, "Resolution", window, 0);
  SetBest(label, 60);
  OVPushButton moved(OVRect{10, 40, 30, 140}, "", window, 0);
  OVPositionLabelAndControl(label, moved, 0);
  EXPECT_EQ(Edges(label.GetBounds()),
            (std::vector<int32_t>{10, 5, 30, 65}));  // only the right edge moved
  EXPECT_EQ(Edges(moved.GetBounds()), (std::vector<int32_t>{10, 73, 30, 173}));

  OVPushButton stretched(OVRect{10, 40, 30, 140}, "", window, 0);
  OVPositionLabelAndControl(label, stretched, 1);
  EXPECT_EQ(Edges(stretched.GetBounds()), (std::vector<int32_t>{10, 73, 30, 140}));

  OVSeparatorLine line(OVRect{12, 40, 14, 300}, window, 0);
  OVPositionLabelAndSeparator(label, line);
  EXPECT_EQ(Edges(line.GetBounds()), (std::vector<int32_t>{12, 67, 14, 300}));
}

TEST_F(OVControlPlacementTest, APopupListUsesItsOwnGap) {
  OVMetrics::Instance()->AddMetric(metric::OVMetricKey(kOVLabelControlGapMetric), 5);
  OVMetrics::Instance()->AddMetric(metric::OVMetricKey(kOVLabelPopupGapMetric), 11);
  OVStaticText label(OVRect{0, 0, 20, 30}, "Layer", window, 0);
  SetBest(label, 30);
  OVPopupList list(OVRect{0, 50, 20, 150}, {}, window, 0);
  OVPushButton button(OVRect{0, 50, 20, 150}, "", window, 0);
  OVPositionLabelAndControl(label, list, 0);
  OVPositionLabelAndControl(label, button, 0);
  EXPECT_EQ(list.GetBounds().left, 41);
  EXPECT_EQ(button.GetBounds().left, 35);
}

TEST_F(OVControlPlacementTest, EachGapIsItsOwnMetricAndThePopupGapDefaultsToEight) {
  struct Case {
    bool stored;
    int32_t separatorLeft, buttonLeft, popupLeft;  // label right edge 30
  };
  const Case kCases[] = {{true, 33, 35, 41}, {false, 32, 38, 38}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    recording::ScopedMetrics metrics;
    if (c.stored) {
      metrics.Set(-9957, 3);
      metrics.Set(-9961, 5);
      metrics.Set(-9956, 11);
    }
    OVStaticText label(OVRect{0, 0, 20, 30}, "Layer", window, 0);
    SetBest(label, 30);
    OVSeparatorLine line(OVRect{0, 50, 2, 150}, window, 0);
    OVPushButton button(OVRect{0, 50, 20, 150}, "", window, 0);
    OVPopupList list(OVRect{0, 50, 20, 150}, {}, window, 0);
    OVPositionLabelAndSeparator(label, line);
    OVPositionLabelAndControl(label, button, 0);
    OVPositionLabelAndControl(label, list, 0);
    EXPECT_EQ(line.GetBounds().left, c.separatorLeft);
    EXPECT_EQ(button.GetBounds().left, c.buttonLeft);
    EXPECT_EQ(list.GetBounds().left, c.popupLeft);
  }
}

TEST_F(OVControlPlacementTest, LookupsThatFindNothingOrTheWrongClassChangeNothing) {
  const OVSignature kLabel{0x4C41424C, 1}, kLine{0x4C494E45, 1}, kButton{0x4255544E, 1};
  const OVSignature kMissing{0x4E4F4E45, 1};
  auto* label = new OVStaticText(OVRect{0, 0, 20, 30}, "Label", window, 0);
  auto* line = new OVSeparatorLine(OVRect{0, 50, 2, 150}, window, 0);
  auto* button = new OVPushButton(OVRect{0, 50, 20, 150}, "", window, 0);
  label->SetSignature(kLabel);
  line->SetSignature(kLine);
  button->SetSignature(kButton);
  SetBest(*label, 10);

  OVPositionLabelAndSeparator(kMissing, kLine, window);
  OVPositionLabelAndSeparator(kLabel, kButton, window);  // not a separator line
  OVPositionLabelAndControl(kButton, kLine, window, 1);  // not a static text
  OVPositionLabelAndControl(kLabel, kMissing, window, 1);
  EXPECT_EQ(Edges(label->GetBounds()), (std::vector<int32_t>{0, 0, 20, 30}));
  EXPECT_EQ(Edges(line->GetBounds()), (std::vector<int32_t>{0, 50, 2, 150}));
  EXPECT_EQ(Edges(button->GetBounds()), (std::vector<int32_t>{0, 50, 20, 150}));

  OVPositionLabelAndSeparator(kLabel, kLine, window);
  EXPECT_EQ(line->GetBounds().left, 12);
  OVPositionLabelAndControl(kLabel, kButton, window, 0);
  EXPECT_EQ(button->GetBounds().left, 18);
}

}  // namespace
}  // namespace Orvane
