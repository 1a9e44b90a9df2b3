// The Linux system information's static creator.
#include "orvane/linux/lin_system_info.h"

namespace Orvane::details {

OVSingletonInstanceFunc<OVSystemInfo, OVLinSystemInfo> gLinSystemInfoFunc;

}  // namespace Orvane::details
