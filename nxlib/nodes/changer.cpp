// The changer sentinels' dummy objects.
#include "nxlib/nodes/changer.h"

namespace {
// Distinct addresses that no node can have; never dereferenced.
alignas(16) unsigned char whoDummies[3][16];
}  // namespace

nxBase* const nxWhoSystem = reinterpret_cast<nxBase*>(whoDummies[0]);
nxBase* const nxWhoUser = reinterpret_cast<nxBase*>(whoDummies[1]);
nxBase* const nxWhoUserIndirect = reinterpret_cast<nxBase*>(whoDummies[2]);
