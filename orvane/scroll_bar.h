// OVScrollBar: a scroll bar control whose value runs from its minimum to its maximum.
#pragma once

#include <cstdint>

#include "orvane/control.h"

namespace Orvane {

class OVScrollBar : public OVControl {
 public:
  explicit OVScrollBar(OVWindow& window);

  void CreateImplementation() override;
  // The platform bar's range; 0 without one.
  virtual int32_t GetMinValue();
  virtual void SetMinValue(int32_t value);
  virtual int32_t GetMaxValue();
  virtual void SetMaxValue(int32_t value);
};

}  // namespace Orvane
