// OVCheckBox: an on/off control; its value is 1 when checked.
#pragma once

#include <string>

#include "orvane/controls/control.h"

namespace Orvane {

class OVCheckBox : public OVControl {
 public:
  OVCheckBox();
  OVCheckBox(const OVRect& bounds, const std::string& title, int value, OVWindow& window,
             unsigned char small);
  ~OVCheckBox() override;

  void CreateImplementation() override;
};

}  // namespace Orvane
