// nxDestructionNotifier: the dependant list and the pre-destruction notice.
#include "nxlib/nodes/destruction_notifier.h"

#include <algorithm>

void nxDestructionNotifier::RegisterDependant(nxDependant* dependant) {
  if (std::find(dependants_.begin(), dependants_.end(), dependant) == dependants_.end()) {
    dependants_.push_back(dependant);
  }
}

void nxDestructionNotifier::ForgetDependant(const nxDependant* dependant) {
  dependants_.erase(std::remove(dependants_.begin(), dependants_.end(), dependant),
                    dependants_.end());
}

void nxDestructionNotifier::PreDestroy() {
  // A copy: dependants forget themselves while they are told.
  const std::vector<nxDependant*> copy = dependants_;
  for (nxDependant* dependant : copy) {
    if (dependant) dependant->OnDestructionNotifierPreDestroy(this);
  }
}
