// OVPushButton: a button that sends kOVActionMessage when pressed.
#pragma once

#include <memory>
#include <string>

#include "orvane/control.h"
#include "orvane/control_imp.h"

namespace Orvane {

class OVPushButton : public OVControl {
 public:
  OVPushButton(const OVRect& bounds, const std::string& title, OVWindow& window,
               unsigned char visible);
  ~OVPushButton() override;

  void CreateImplementation() override;
  // The press: tells the listeners.
  void Action() override;

 private:
  std::unique_ptr<details::OVPushButtonCoreImp> core_;
};

}  // namespace Orvane
