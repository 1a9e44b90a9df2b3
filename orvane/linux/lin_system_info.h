// The Linux system information and its one static creator.
#pragma once

#include "orvane/core/system_info.h"

namespace Orvane::details {

class OVLinSystemInfo : public OVSystemInfo {
 public:
  int32_t PlatformGetOSVersion() override { return 2000; }
};

// Makes the one OVLinSystemInfo on first use; static, never freed.
extern OVSingletonInstanceFunc<OVSystemInfo, OVLinSystemInfo> gLinSystemInfoFunc;

}  // namespace Orvane::details
