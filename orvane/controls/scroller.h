// OVScroller: shows a large content pane through a smaller viewport with optional scroll bars,
// keeping the bars' ranges, values and thumbs in step with the content and viewport sizes.
#pragma once

#include <cstdint>

#include "orvane/controls/pane.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/scroller_pane.h"

namespace Orvane {

class OVScroller : public OVPane {
 public:
  // The bar thickness (normal, small) and the overlap added to it: metrics -9970, -9969, -9955.
  static constexpr int32_t kBarMetric = -9970;
  static constexpr int32_t kSmallBarMetric = -9969;
  static constexpr int32_t kBarOverlapMetric = -9955;
  static constexpr int32_t kDefaultBar = 16;
  static constexpr int32_t kDefaultBarOverlap = -1;

  OVScroller();
  OVScroller(const OVRect& bounds, unsigned char verticalBar, unsigned char horizontalBar,
             OVWindow& window, unsigned char small);
  ~OVScroller() override;

  // With update 1 the bars are set up again.
  virtual void SetContentBounds(unsigned char update);
  virtual void SetContentSize(int16_t width, int16_t height, unsigned char update);
  // Does nothing: scrolling goes through the bars' values.
  virtual void SetContentOrigin(int16_t, int16_t, unsigned char) {}
  virtual void EmbedInContent(OVControl* control);
  virtual int32_t GetViewportWidth();
  virtual int32_t GetViewportHeight();
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  OVScrollBar* GetVerticalBar() const { return vertical_; }
  OVScrollBar* GetHorizontalBar() const { return horizontal_; }
  OVScrollerPane* GetViewport() const { return viewport_; }
  OVPane* GetContent() const { return content_; }

 private:
  void SetupHorizScroll();
  void SetupVertScroll();
  void ScrollVert(int32_t value);
  void ScrollHoriz(int32_t value);
  void VerifyOrigin();

  // All children of the scroller (the content a child of the viewport).
  OVScrollBar* vertical_ = nullptr;
  OVScrollBar* horizontal_ = nullptr;
  OVScrollerPane* viewport_ = nullptr;
  OVPane* content_ = nullptr;
};

}  // namespace Orvane
