// OVScrollBar: a scroll bar control whose value runs from its minimum to its maximum.
#pragma once

#include <cstdint>

#include "orvane/controls/control.h"

namespace Orvane {

class OVScrollBar : public OVControl {
 public:
  // A bar that its owner places and sets up later.
  explicit OVScrollBar(OVWindow& window);
  OVScrollBar(const OVRect& bounds, int32_t minimum, int32_t maximum, int32_t value,
              OVWindow& window, unsigned char small);

  void CreateImplementation() override;
  // Passed to the platform bar.
  virtual void SetThumbSize(int32_t size);

  int32_t GetSmallStep() const { return smallStep_; }
  int32_t GetLargeStep() const { return largeStep_; }

 private:
  int32_t smallStep_ = 1;
  int32_t largeStep_ = 10;
};

}  // namespace Orvane
