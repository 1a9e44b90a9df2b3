// Push buttons: enabling through the node, and the random-seed button.
#include "nxlib/nodes/gui_push_button.h"

#include <ctime>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/base.h"

void nxGuiPushButton::Enable() {
  if (node_) node_->SetParamGuiEnabled(name_.Str(), true);
}

void nxGuiPushButton::Disable() {
  if (node_) node_->SetParamGuiEnabled(name_.Str(), false);
}

// The first draw plus the time becomes the seed and a second draw gives the result. The mask keeps
// the low 16 bits: 0x12345 would give 0x2345, which is 9029.
int nxRandomSeedGuiPushButton::RandomInt() {
  const uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
  const uint64_t drawn = nxGlobalRand.genrand();
  nxGlobalRand.sgenrand(drawn + seconds);
  return static_cast<int>(nxGlobalRand.genrand() & 0xffffu);
}

void nxRandomSeedGuiPushButton::OnClick() {
  // An unbound button draws nothing, so nxGlobalRand stays unchanged.
  if (node_) node_->SetParam(seedParam_.Str(), RandomInt(), nxWhoUserIndirect, true);
}
