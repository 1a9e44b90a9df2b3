// OVPlacard: a plain background panel on which other controls are placed.
#pragma once

#include "orvane/controls/control.h"

namespace Orvane {

class OVPlacard : public OVControl {
 public:
  OVPlacard() = default;
  OVPlacard(const OVRect& bounds, OVWindow& window, unsigned char flag);
  ~OVPlacard() override;

  void CreateImplementation() override;
};

}  // namespace Orvane
