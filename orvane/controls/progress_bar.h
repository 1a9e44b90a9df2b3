// OVProgressBar: a determinate or indeterminate progress bar.
#pragma once

#include <memory>

#include "orvane/controls/control.h"
#include "orvane/controls/control_imp.h"

namespace Orvane {

class OVProgressBar : public OVControl {
 public:
  // Without platform control and core.
  OVProgressBar();
  OVProgressBar(const OVRect& bounds, int minimum, int maximum, int value, OVWindow& window,
                unsigned char small);
  ~OVProgressBar() override;

  // The platform control and the core.
  void CreateImplementation() override;

  void SetIndeterminateState(unsigned char indeterminate);
  // False without a core.
  bool AreYouIndeterminate();

 private:
  std::shared_ptr<details::OVProgressBarCoreImp> core_;
};

}  // namespace Orvane
