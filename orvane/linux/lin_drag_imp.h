// Linux drag objects and drag manager: no drag ever starts.
#pragma once

#include "orvane/input/drag_imp.h"

namespace Orvane::details {

// The front end keeps and answers its own performed actions and text.
class OVLinDragObjectImp : public OVDragObjectImp {
 public:
  explicit OVLinDragObjectImp(OVDragObject* owner) : OVDragObjectImp(owner) {}
  OVDragObjectImp& operator=(const OVDragObjectImp& other) override {
    return OVDragObjectImp::operator=(other);
  }
  void GetDragActionsPerformed(uint32_t&) override {}
  void SetDragActionsPerformed(uint32_t) override {}
  bool AddStandardText(const std::string&) override { return true; }
  bool SetDragImage(const OVBitmap&, const OVPoint&) override { return false; }
  bool SetupCoreData() override { return false; }
};

class OVLinDragManagerImp : public OVDragManagerImp {
 public:
  // The drag did not start (the file layer's general failure code).
  static constexpr int32_t kDragNotStarted = -100000;
  int32_t StartDrag(const OVDragStartInfo&, OVDragObject&) override { return kDragNotStarted; }
};

}  // namespace Orvane::details
