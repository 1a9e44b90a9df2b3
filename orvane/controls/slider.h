// OVSlider: a thumb on a track, optionally with tick marks; it keeps its step sizes.
#pragma once

#include <cstdint>

#include "orvane/controls/control.h"

namespace Orvane {

class OVSlider : public OVControl {
 public:
  static constexpr int32_t kDefaultSmallStep = 1;
  static constexpr int32_t kDefaultLargeStep = 10;

  OVSlider();
  // Thumb style 0 plain, 1 pointing down; without ticks the tick count is 0.
  OVSlider(const OVRect& bounds, int minimum, int maximum, int value, unsigned char ticks,
           unsigned int tickCount, unsigned int thumbStyle, OVWindow& window, unsigned char small);
  ~OVSlider() override;

  void CreateImplementation() override;
  // The thumb moved.
  void Action() override;

  void SetSmallStep(int step);
  void SetLargeStep(int step);
  int GetSmallStep() const { return smallStep_; }
  int GetLargeStep() const { return largeStep_; }

 private:
  int32_t smallStep_ = kDefaultSmallStep;
  int32_t largeStep_ = kDefaultLargeStep;
};

}  // namespace Orvane
