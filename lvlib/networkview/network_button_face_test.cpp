/*
 * Checks the colour formulas channel by channel and the label and up-icon positions with plain
 * numbers, without a view or any drawing.
 */
#include "lvlib/networkview/network_button_face.h"

#include <gtest/gtest.h>

#include "lvlib/networkview/ng_item.h"

namespace {

// An item that draws nothing, there only to carry a position and a size.
class Button : public ngItem {
 public:
  void Draw() override {}
};

TEST(NetworkButtonFace, ColoursFollowEachChannel) {
  // Three different channels, so that a formula mixing them up would show.
  const nxFCol c(0.2f, 0.6f, 1.0f);
  const apNetworkButtonFace normal = apNormalButtonFace(c);
  EXPECT_FLOAT_EQ(normal.top.r, (1 - 0.1f) * 0.1f + 0.2f * 0.4f);
  EXPECT_FLOAT_EQ(normal.top.b, 0.5f * 0.1f + 0.4f);
  EXPECT_FLOAT_EQ(normal.bottom.g, 0.3f);
  const apNetworkButtonFace lit = apHighlightedButtonFace(c);
  // Green is (1 - 0.6) * 0.1 + 0.6 * 0.8 = 0.52.
  EXPECT_FLOAT_EQ(lit.top.g, 0.4f * 0.1f + 0.6f * 0.8f);
  EXPECT_FLOAT_EQ(lit.bottom.b, 1.0f);
  EXPECT_FLOAT_EQ(lit.bottomOpacity, 1.0f);
}

TEST(NetworkButtonFace, LabelsAndTheUpIconArePlacedFromTheLeft) {
  Button button;
  button.x = 0;
  button.y = 40;
  button.width = 80;
  button.height = 24;
  EXPECT_EQ(apButtonTextOrigin(button, false).x, 4);
  EXPECT_EQ(apButtonTextOrigin(button, false).y, 48);
  // The icon's 16 and its gap of 2 move the label from 4 to 22.
  EXPECT_EQ(apButtonTextOrigin(button, true).x, 22);
  EXPECT_EQ(apUpButtonIconOrigin(button).x, 4);
  EXPECT_EQ(apUpButtonIconOrigin(button).y, 44);
}

}  // namespace
