// OVSeparatorLine: a horizontal or vertical rule between groups of controls.
#pragma once

#include "orvane/controls/control.h"

namespace Orvane {

class OVSeparatorLine : public OVControl {
 public:
  OVSeparatorLine() = default;
  OVSeparatorLine(const OVRect& bounds, OVWindow& window, unsigned char small);

  // Sized like any control: the same messages and bindings.
  void SetBounds(const OVRect& rect) override;
  using OVControl::SetBounds;
  void Resize(int32_t width, int32_t height) override;
  void SetHeight(int32_t height) override;
  void CreateImplementation() override;
};

}  // namespace Orvane
