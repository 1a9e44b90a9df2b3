// OVCheckBox: a titled box whose value is 1 ticked and 0 not; tells its listeners of changes.
#pragma once

#include <string>

#include "orvane/control.h"

namespace Orvane {

class OVCheckBox : public OVControl {
 public:
  OVCheckBox(const OVRect& bounds, const std::string& title, int value, OVWindow& window,
             unsigned char visible);
  ~OVCheckBox() override;

  void CreateImplementation() override;
};

}  // namespace Orvane
