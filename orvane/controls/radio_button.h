// OVRadioButton: one button of a group in which switching one on switches the others off.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/controls/control.h"

namespace Orvane {

class OVRadioButton : public OVControl {
 public:
  // The last group number handed out in this run; numbers are never reused.
  static uint32_t runningGroupID;

  OVRadioButton();
  // A group variable holding 0 gets the next group number, written back so that the caller
  // passes the same variable to the group's other buttons.
  OVRadioButton(const OVRect& bounds, const std::string& title, int value, uint32_t& group,
                OVWindow& window, unsigned char small);
  ~OVRadioButton() override;

  void CreateImplementation() override;
  // 1 first switches off every exact radio button of the group in the window.
  void SetValue(const int& value, unsigned char notify) override;
  // Off, without a message.
  virtual void ToggleOff();

  uint32_t GetGroup() const { return group_; }

 private:
  uint32_t group_ = 0;
};

}  // namespace Orvane
