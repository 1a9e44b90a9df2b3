#include "lvlib/networkview/network_scroll_button.h"

#include <gtest/gtest.h>

#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/bitmap_opengl_texture.h"

namespace {

// A bar of limit 3 and its down scroll button, enabled while the offset is below the limit
// as a layout would leave it.
struct Bar {
  Bar() {
    bar.SetScrolling(true, 0, 3);
    down = bar.GetScrollButton(0);
    Relayout();
  }
  void Relayout() { down->SetEnabled(bar.GetScrollOffset() < bar.GetScrollLimit()); }
  // The platform timer firing, as the framework would.
  void Tick(Orvane::OVTimer& timer) {
    timer.Fired();
    Relayout();
  }
  void Release() { down->GetTracker().SendAMessage(Orvane::kOVTrackedMouseUpMessage, nullptr); }
  ngBookmarkManager bar;
  apNetworkScrollButton* down = nullptr;
};

TEST(NetworkScrollButton, AQuickClickScrollsOnce) {
  Bar b;
  b.down->OnPress();
  EXPECT_TRUE(b.down->GetDelayTimer().IsRunning());
  EXPECT_TRUE(b.down->IsHeld());
  b.down->OnClick();
  EXPECT_EQ(b.bar.GetScrollOffset(), 1);
  EXPECT_FALSE(b.down->IsHeld());
  EXPECT_FALSE(b.down->GetDelayTimer().IsRunning());
  EXPECT_FALSE(b.down->GetRepeatTimer().IsRunning());
}

TEST(NetworkScrollButton, AHoldRepeatsUntilDisabledAndTheReleaseScrollsNoFurther) {
  Bar b;
  b.bar.SetPressedButton(b.down);
  b.down->OnPress();
  EXPECT_EQ(b.down->GetDelayTimer().GetInterval(), 300u);
  EXPECT_TRUE(b.down->GetDelayTimer().IsOnce());
  // At 300 ms the repeat starts and scrolls nothing yet.
  b.Tick(b.down->GetDelayTimer());
  EXPECT_EQ(b.bar.GetScrollOffset(), 0);
  EXPECT_TRUE(b.down->GetRepeatTimer().IsRunning());
  EXPECT_FALSE(b.down->GetRepeatTimer().IsOnce());
  EXPECT_EQ(b.down->GetRepeatTimer().GetInterval(), 300u);
  // 600, 900, 1200 ms: three steps reach the limit and disable the button.
  for (int i = 1; i <= 3; ++i) {
    b.Tick(b.down->GetRepeatTimer());
    EXPECT_EQ(b.bar.GetScrollOffset(), i);
  }
  EXPECT_FALSE(b.down->IsEnabled());
  b.bar.SetScrolling(true, 2, 3);  // scrolled back by other means; the button still disabled
  b.Tick(b.down->GetRepeatTimer());
  EXPECT_EQ(b.bar.GetScrollOffset(), 2);
  b.Release();
  EXPECT_EQ(b.bar.GetScrollOffset(), 2);
  EXPECT_FALSE(b.down->IsHeld());
  EXPECT_FALSE(b.down->GetRepeatTimer().IsRunning());
  EXPECT_EQ(b.bar.GetPressedButton(), nullptr);
}

TEST(NetworkScrollButton, ADisabledPressStartsNoTimer) {
  Bar b;
  b.down->SetEnabled(false);
  b.down->OnPress();
  EXPECT_FALSE(b.down->GetDelayTimer().IsRunning());
  EXPECT_FALSE(b.down->IsHeld());
}

TEST(NetworkScrollButton, EachStateDrawsItsFace) {
  Bar b;
  const apNetworkButtonFace normal = b.down->GetFace(false);
  EXPECT_FLOAT_EQ(normal.top.r, 0.75f * 0.1f + 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(normal.bottom.g, 0.25f);
  EXPECT_FLOAT_EQ(normal.topOpacity, 0.7f);
  EXPECT_FLOAT_EQ(normal.bottomOpacity, 0.8f);
  EXPECT_FLOAT_EQ(normal.iconOpacity, 0.6f);
  const apNetworkButtonFace lit = b.down->GetFace(true);
  EXPECT_FLOAT_EQ(lit.top.b, 0.5f * 0.1f + 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(lit.bottom.r, 0.5f);
  EXPECT_FLOAT_EQ(lit.topOpacity, 1.0f);
  EXPECT_FLOAT_EQ(lit.iconOpacity, 1.0f);
  b.down->SetEnabled(false);
  for (bool highlight : {false, true}) {
    SCOPED_TRACE(highlight);
    const apNetworkButtonFace off = b.down->GetFace(highlight);
    EXPECT_FLOAT_EQ(off.top.r, normal.top.r);
    EXPECT_FLOAT_EQ(off.topOpacity, 0.3f);
    EXPECT_FLOAT_EQ(off.bottomOpacity, 0.4f);
    EXPECT_FLOAT_EQ(off.iconOpacity, 0.2f);
  }
  // The group-menu button's highlighted icon is at 0.9.
  EXPECT_FLOAT_EQ(apHighlightedButtonFace(nxFCol(0.5f, 0.5f, 0.5f)).iconOpacity, 0.9f);
}

TEST(NetworkScrollButton, IconsAreCentredAndTheGroupMenuIconShifted) {
  Bar b;
  b.down->x = 0;
  b.down->y = 16;
  b.down->width = 80;
  b.down->height = 16;
  const nx2Vector centred = apButtonIconOrigin(*b.down, 0.0f);
  EXPECT_EQ(centred.x, 32);
  EXPECT_EQ(centred.y, 16);
  EXPECT_EQ(apButtonIconOrigin(*b.down, kApGroupMenuIconShift).x, 35);
  EXPECT_STREQ(apNetworkScrollButton::IconName(1), "network_scroll_arrow_up");
  EXPECT_STREQ(apNetworkScrollButton::IconName(0), "network_scroll_arrow_down");
  // Headless there is no context, so no texture, but the button still has its icon object.
  ASSERT_NE(b.down->GetIcon(), nullptr);
  EXPECT_EQ(b.down->GetIcon()->GetTextureName(), 0u);
}

}  // namespace
