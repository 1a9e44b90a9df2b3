// OVContextualMenu: a menu that pops up at a point of a control.
#pragma once

#include "orvane/graphics/point.h"
#include "orvane/windows/menu.h"

namespace Orvane {

class OVControl;

class OVContextualMenu : public OVMenu {
 public:
  // Registers with the menu manager again, after every menu made before it.
  OVContextualMenu();

  void CreateImplementation() override;
  // The platform's answer; false where it shows nothing (always on Linux).
  bool Show(OVControl* control, const OVPoint& point);
};

}  // namespace Orvane
