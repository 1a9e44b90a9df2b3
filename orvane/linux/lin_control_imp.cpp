// The Linux control objects' out-of-line destructors, one per kind so each has its own type.
#include "orvane/linux/lin_control_imp.h"

#include "orvane/windows/menu.h"

namespace Orvane::details {

OVLinControlImp::~OVLinControlImp() = default;

OVCommand OVLinMenuPanelButtonCoreImp::GetMenuValueCommand() {
  if (!menu_ || selected_ == 0) return OVCommand();
  return menu_->FindCommandFromID(selected_, true);
}
OVLinCheckBoxImp::~OVLinCheckBoxImp() = default;
OVLinDisclosureTriangleImp::~OVLinDisclosureTriangleImp() = default;
OVLinEditTextImp::~OVLinEditTextImp() = default;
OVLinListImp::~OVLinListImp() = default;
OVLinMenuPanelButtonImp::~OVLinMenuPanelButtonImp() = default;
OVLinMultilineEditTextImp::~OVLinMultilineEditTextImp() = default;
OVLinPaneImp::~OVLinPaneImp() = default;
OVLinPanelButtonImp::~OVLinPanelButtonImp() = default;
OVLinPlacardImp::~OVLinPlacardImp() = default;
OVLinPopupListImp::~OVLinPopupListImp() = default;
OVLinPrimaryGroupImp::~OVLinPrimaryGroupImp() = default;
OVLinProgressBarImp::~OVLinProgressBarImp() = default;
OVLinPushButtonImp::~OVLinPushButtonImp() = default;
OVLinRadioButtonImp::~OVLinRadioButtonImp() = default;
OVLinScrollBarViewImp::~OVLinScrollBarViewImp() = default;
OVLinSeparatorLineImp::~OVLinSeparatorLineImp() = default;
OVLinSliderImp::~OVLinSliderImp() = default;
OVLinSplitterBarImp::~OVLinSplitterBarImp() = default;
OVLinStaticTextImp::~OVLinStaticTextImp() = default;
OVLinStepperImp::~OVLinStepperImp() = default;
OVLinTabsImp::~OVLinTabsImp() = default;
OVLinTabStripImp::~OVLinTabStripImp() = default;

}  // namespace Orvane::details
