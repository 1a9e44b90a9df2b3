// The drag manager singleton: hands a drag to the platform.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/singleton.h"
#include "orvane/graphics/point.h"
#include "orvane/input/drag_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// What a control's drag-start hook receives; passed on to the platform unchanged.
struct OVDragStartInfo {
  // Where the mouse went down, in the control.
  OVPoint location;
};

class OVDragManager : public OVObject, public OVSingleton<OVDragManager> {
 public:
  // The answer when no platform object exists: the drag did not start.
  static constexpr int32_t kDragFailed = -100000;

  OVDragManager();
  ~OVDragManager() override;

  // The platform's result; on Linux the drag never starts (-100000).
  virtual int32_t StartDrag(const OVDragStartInfo& startInfo, OVDragObject& dragObject);
  virtual void CreateImplementation();

 private:
  std::unique_ptr<details::OVDragManagerImp> imp_;
};

}  // namespace Orvane
