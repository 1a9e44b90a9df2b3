// OVPrimaryGroup: a titled group box around related controls.
#pragma once

#include <string>

#include "orvane/controls/control.h"

namespace Orvane {

class OVPrimaryGroup : public OVControl {
 public:
  OVPrimaryGroup() = default;
  OVPrimaryGroup(const OVRect& bounds, const std::string& title, OVWindow& window,
                 unsigned char small);

  void CreateImplementation() override;
};

}  // namespace Orvane
