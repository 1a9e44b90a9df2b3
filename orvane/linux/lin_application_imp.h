// The Linux workspace application object: the application platform object, unchanged.
#pragma once

#include "orvane/core/application_imp.h"

namespace Orvane::details {

class OVLinWorkspaceApplicationImp : public OVApplicationImp {
 public:
  explicit OVLinWorkspaceApplicationImp(OVApplication* owner) : OVApplicationImp(owner) {}
  void CreateWorkspace() override {}
};

}  // namespace Orvane::details
