// OVPanelButton: a flat button, plain, toggling or sticky; tells its listeners when pressed.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/control.h"

namespace Orvane {

// 0 normal, 1 toggles, 2 sticky; 3 repeats while held (the scroll buttons).
using OVPanelButtonBehaviour = uint32_t;

class OVPanelButton : public OVControl {
 public:
  OVPanelButton(const OVRect& bounds, OVPanelButtonBehaviour behaviour, const std::string& title,
                OVWindow& window, unsigned char visible);
  ~OVPanelButton() override;

  void CreateImplementation() override;
  // The press: a toggling button flips its value first.
  void Action() override;
  OVPanelButtonBehaviour GetBehaviour() const { return behaviour_; }

 private:
  OVPanelButtonBehaviour behaviour_;
};

}  // namespace Orvane
