// The list of child controls.
#include "orvane/controls/control_manager.h"

#include <algorithm>
#include <typeinfo>

#include "orvane/controls/control.h"
#include "orvane/controls/radio_button.h"
#include "orvane/core/utilities.h"

namespace Orvane::details {

OVControlManager::~OVControlManager() { DestroyControls(); }

void OVControlManager::AddControl(OVControl* control) {
  if (!control) {
    OVPrintMessage("Bad control");
    return;
  }
  controls_.push_back(control);
}

void OVControlManager::ToggleOffRadioButtons(uint32_t group) const {
  // A copy: a switched-off button's listeners may change the list.
  const std::vector<OVControl*> members = controls_;
  for (OVControl* member : members) {
    member->GetChildren().ToggleOffRadioButtons(group);
    if (typeid(*member) != typeid(OVRadioButton)) continue;
    auto* radio = static_cast<OVRadioButton*>(member);
    if (radio->GetGroup() == group) radio->ToggleOff();
  }
}

void OVControlManager::RemoveControl(const OVControl* control) {
  if (destroying_) return;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

bool OVControlManager::IsThisYours(const OVControl* control) const {
  for (OVControl* member : controls_) {
    if (member->GetChildren().IsThisYours(control)) return true;
    if (member == control) return true;
  }
  return false;
}

OVControl* OVControlManager::FindControl(const OVSignature& signature) const {
  for (OVControl* member : controls_) {
    if (member->IsThisYou(signature)) return member;
    if (OVControl* found = member->FindDescendant(signature)) return found;
  }
  return nullptr;
}

void OVControlManager::Dump(std::ofstream* stream, uint32_t indent) const {
  for (OVControl* member : controls_) member->Dump(stream, indent + 1, 1);
}

void OVControlManager::DumpBindingsFor(const OVControl* control, std::ofstream* stream,
                                       uint32_t indent) const {
  for (OVControl* member : controls_) member->DumpIfBinding(control, stream, indent + 1);
}

void OVControlManager::DestroyControls() {
  destroying_ = 1;
  // Members leaving their container while it deletes them find the list closed.
  std::vector<OVControl*> members;
  members.swap(controls_);
  for (OVControl* member : members) delete member;
  controls_.clear();
  destroying_ = 0;
}

}  // namespace Orvane::details
