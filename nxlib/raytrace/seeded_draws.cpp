// nxSeedThreadDraws: the thread's generator and its lights' counters from one seed.
#include "nxlib/raytrace/seeded_draws.h"

#include <algorithm>

#include "nxlib/foundation/mix64.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"

// Saves, gives back and reseeds what a worker's draws depend on: the generator reached through the
// state's context, and the two counters of each light state. A mark must be taken before it is
// restored; a fresh one holds no generator and no counters, so restoring it changes nothing. The
// context, its generator and its light states may each be null, and the part concerned is then
// skipped.
void nxThreadDrawsMark::Take(const nxRenderState& state) {
  const nxRenderThreadContext* context = state.context;
  hasRand_ = context && context->rand;
  if (hasRand_) context->rand->MarkTo(rand_);
  counters_.clear();
  if (!context || !context->lightStates) return;
  for (int i = 0; i < context->numLights; ++i) {
    const nxLightState& light = context->lightStates[i];
    counters_.emplace_back(light.tableCounter, light.directionCounter);
  }
}

void nxThreadDrawsMark::Restore(nxRenderState& state) const {
  nxRenderThreadContext* context = state.context;
  if (!context) return;
  if (hasRand_ && context->rand) context->rand->ReturnTo(rand_);
  if (!context->lightStates) return;
  // Counters go back by light index, so only indices present both at Take and now are written.
  const int n = std::min(context->numLights, static_cast<int>(counters_.size()));
  for (int i = 0; i < n; ++i) {
    nxLightState& light = context->lightStates[i];
    light.tableCounter = counters_[static_cast<size_t>(i)].first;
    light.directionCounter = counters_[static_cast<size_t>(i)].second;
  }
}

void nxSeedThreadDraws(nxRenderState& state, uint64_t seed) {
  nxRenderThreadContext* context = state.context;
  if (!context) return;
  if (context->rand) context->rand->sgenrand(seed);
  if (!context->lightStates) return;
  // Neighbouring samples have neighbouring seeds; counters taken from them directly would walk
  // the same table entries one step apart.
  for (int i = 0; i < context->numLights; ++i) {
    nxLightState& light = context->lightStates[i];
    // Stepping by 1024 keeps the mixer's inputs of neighbouring seeds apart for up to 1024 lights:
    // seed 3, light 2 gives 3074, while seed 4 starts at 4096.
    light.tableCounter = light.directionCounter = nxMix64(seed * 1024u + static_cast<uint64_t>(i));
  }
}
