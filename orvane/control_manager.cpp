// The list of child controls.
#include "orvane/control_manager.h"

#include <algorithm>

#include "orvane/control.h"
#include "orvane/utilities.h"

namespace Orvane::details {

OVControlManager::~OVControlManager() { DestroyControls(); }

void OVControlManager::AddControl(OVControl* control) {
  if (!control) {
    OVPrintMessage("Bad control");
    return;
  }
  controls_.push_back(control);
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
