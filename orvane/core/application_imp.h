// The application's platform object; on Linux both operations do nothing.
#pragma once

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVApplication;
}

namespace Orvane::details {

class OVApplicationImp : public OVObject {
 public:
  OVApplicationImp() = default;
  explicit OVApplicationImp(OVApplication* owner) : owner_(owner) {}
  ~OVApplicationImp() override = default;

  virtual void InitImplementation() {}
  virtual void CreateWorkspace() {}

  OVApplication* GetOwner() const { return owner_; }

 private:
  OVApplication* owner_ = nullptr;
};

}  // namespace Orvane::details
