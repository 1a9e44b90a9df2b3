// The blocks a platform control is made from: the common one and its tab and slider forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/graphics/rect.h"

namespace Orvane {
struct OVTabContentEntry;
}  // namespace Orvane

namespace Orvane::details {

class OVControlParams {
 public:
  OVControlParams() { OVRectSetInvalid(bounds); }
  OVControlParams(const OVControlParams&) = default;
  OVControlParams& operator=(const OVControlParams&) = default;
  virtual ~OVControlParams() = default;

  int32_t value = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  OVRect bounds;
  // Their meaning belongs to the platform; every control sets both to 1.
  uint8_t platformFlag1 = 0;
  uint8_t platformFlag2 = 1;
  uint8_t small = 0;
  std::string title;
};

class OVTabControlParams : public OVControlParams {
 public:
  OVTabControlParams() = default;
  OVTabControlParams(const OVTabControlParams&) = default;
  OVTabControlParams& operator=(const OVTabControlParams&) = default;
  ~OVTabControlParams() override = default;

  // The caller's list; not owned.
  std::vector<OVTabContentEntry>* tabs = nullptr;
};

class OVSliderControlParams : public OVControlParams {
 public:
  OVSliderControlParams() = default;
  OVSliderControlParams(const OVSliderControlParams&) = default;
  OVSliderControlParams& operator=(const OVSliderControlParams&) = default;
  ~OVSliderControlParams() override = default;

  uint32_t tickCount = 0;
  uint32_t thumbStyle = 0;
};

}  // namespace Orvane::details
