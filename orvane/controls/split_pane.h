// OVSplitPane: divides its area between a top-left and a bottom-right content separated by a
// splitter bar, keeping the bar within the contents' limits, at its fraction on resize, and
// collapsing to one content when the other is hidden or destroyed.
#pragma once

#include <cstdint>

#include "orvane/controls/pane.h"
#include "orvane/controls/splitter_bar.h"

namespace Orvane {

// Horizontal: the bar lies flat, contents above and below, extents are heights. Vertical: the
// bar stands upright, contents left and right, extents are widths.
enum OVSplitterOrientation : uint32_t {
  kOVSplitterHorizontal = 0,
  kOVSplitterVertical = 1,
};

enum OVSplitterContentLocation : uint32_t {
  kOVSplitterContentBottomRight = 0,
  kOVSplitterContentTopLeft = 1,
};

enum OVSplitResizeMode : int32_t {
  kOVSplitResizeProportional = 0,
  kOVSplitResizeFixedTopLeft = 1,
  kOVSplitResizeFixedBottomRight = 2,
};

class OVSplitPane : public OVPane {
 public:
  // The bar's thickness is metric -9968 (8 when unset).
  static constexpr int32_t kBarThicknessMetric = -9968;
  static constexpr int32_t kDefaultBarThickness = 8;

  // The small argument is not used: the pane and its bar are never small.
  OVSplitPane(const OVRect& bounds, OVSplitterOrientation orientation, OVWindow& window,
              unsigned char small);
  ~OVSplitPane() override;

  // Nothing for null or the current one.
  virtual void SetTopLeftContent(OVControl* content);
  virtual void SetBottomRightContent(OVControl* content);
  virtual void EmbedControlInTopLeft(OVControl& control);
  virtual void EmbedControlInBottomRight(OVControl& control);
  // Fractions above 1 become 1; with clamp 1 the bar stays within its range.
  virtual void SetSplitterPositionRelative(float fraction, unsigned char clamp);
  virtual float GetSplitterPositionRelative() { return fraction_; }
  virtual void SetLiveResize(unsigned char live);
  virtual void UpdateForContent();
  // Clamps the step to the range and, when live or forced, moves the bar and the contents.
  virtual void HandleSplitterMove(int32_t& dx, int32_t& dy, unsigned char force);
  virtual void HandleBoundsAboutToChange();
  virtual void HandleBoundsChanged();
  virtual void CalculateNewSplitterPos();
  // For derived panes: the bar follows the top-left content's trailing edge.
  virtual void HandleTLBoundsChanged();
  virtual void HandleBRBoundsChanged() {}
  virtual void HandleVerticalSplitterMovement(int32_t delta);
  virtual void HandleHorizontalSplitterMovement(int32_t delta);
  virtual void ReflowHorizontal();
  virtual void ReflowHorizontalSplit();
  virtual void ReflowHorizontalUnsplit();
  virtual void ReflowVertical();
  virtual void ReflowVerticalSplit();
  virtual void ReflowVerticalUnsplit();
  // The range of the bar's position; answers whether the contents' limits conflict.
  virtual bool GetSplitterRangeHorizontal(int32_t& lo, int32_t& hi, unsigned char& topLeftLimited,
                                          unsigned char& bottomRightLimited);
  virtual bool GetSplitterRangeVertical(int32_t& lo, int32_t& hi, unsigned char& topLeftLimited,
                                        unsigned char& bottomRightLimited);
  virtual bool CheckForSizeConflict(int32_t extent, int32_t minTopLeft, int32_t maxTopLeft,
                                    int32_t minBottomRight, int32_t maxBottomRight);
  virtual void PositionSplitterForFixedTLOnResize();
  virtual void PositionSplitterForFixedBROnResize() {}

  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;
  void GetMinimumSize(OVPoint& size) const override;
  void GetMaximumSize(OVPoint& size) const override;

  // Collapse to one content (nothing while canUnsplit is 0); restore both. Each sends 12.
  void Unsplit(OVSplitterContentLocation location);
  void Resplit();
  // Relative to the pane.
  void GetTopLeftContentBounds(OVRect& rect);
  void GetBottomRightContentBounds(OVRect& rect);

  OVSplitterOrientation GetOrientation() const { return orientation_; }
  OVSplitterBar* GetSplitterBar() const { return bar_; }
  OVControl* GetTopLeftContent() const { return topLeft_; }
  OVControl* GetBottomRightContent() const { return bottomRight_; }
  bool IsUnsplit() const { return unsplit_ != 0; }
  bool GetLiveResize() const { return liveResize_ != 0; }

  // When the contents' limits conflict, 1 lets the top-left content's minimum win.
  int32_t topLeftHasPriority = 1;
  uint8_t canUnsplit = 1;
  int32_t resizeMode = kOVSplitResizeProportional;

 private:
  bool IsVertical() const { return orientation_ == kOVSplitterVertical; }
  // Height for a horizontal bar, width for an upright one.
  int32_t Extent(OVControl& control) const;
  int32_t BarThickness() const;
  // The bar's top (horizontal) or left edge, relative to the pane.
  int32_t BarPosition() const;
  void PlaceBar(int32_t position);
  void MoveBar(int32_t delta);
  void SetExtent(OVControl& control, int32_t extent) const;
  void MoveContents(int32_t delta);
  bool GetRange(bool vertical, int32_t& lo, int32_t& hi, unsigned char& topLeftLimited,
                unsigned char& bottomRightLimited);
  void ReflowSplit(bool vertical);
  void ReactToContent(bool topLeft, uint32_t id);

  OVSplitterOrientation orientation_;
  uint8_t unsplit_ = 0;
  uint8_t topLeftShown_ = 0;
  OVControl* topLeft_ = nullptr;  // a child of the pane
  uint8_t bottomRightShown_ = 0;
  OVControl* bottomRight_ = nullptr;  // a child of the pane
  OVSplitterBar* bar_ = nullptr;      // a child of the pane
  uint8_t liveResize_ = 1;
  float fraction_ = 0.5f;
  uint8_t busy_ = 0;
  // Set while Unsplit or Resplit runs: the hiding and showing they do themselves must not
  // start another collapse.
  uint8_t switching_ = 0;
};

}  // namespace Orvane
