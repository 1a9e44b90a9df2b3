// The Linux event loop's command-chain top.
#include "orvane/linux/lin_event_manager_imp.h"

#include "orvane/core/application.h"

namespace Orvane::details {

OVCommander* OVLinEventManagerImp::FindCommandChainTop() { return OVApplication::Instance(); }

}  // namespace Orvane::details
