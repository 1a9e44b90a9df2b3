// The system-information singleton; the platform layer installs its own creator.
#pragma once

#include <cstdint>

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane::details {

class OVSystemInfo : public OVObject, public OVSingleton<OVSystemInfo> {
 public:
  ~OVSystemInfo() override = default;
  virtual int32_t PlatformGetOSVersion() { return 0; }
};

}  // namespace Orvane::details
