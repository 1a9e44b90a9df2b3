// OVBitmapCanvas: a control that shows a bitmap; moved and sized by its owner.
#pragma once

#include "orvane/control.h"

namespace Orvane {

class OVBitmapCanvas : public OVControl {
 public:
  explicit OVBitmapCanvas(OVWindow& window);

  void CreateImplementation() override;
};

}  // namespace Orvane
