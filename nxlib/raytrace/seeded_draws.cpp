// nxSeedThreadDraws: the thread's generator and its lights' counters from one seed.
#include "nxlib/raytrace/seeded_draws.h"

#include "nxlib/foundation/mix64.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"

void nxSeedThreadDraws(nxRenderState& state, uint64_t seed) {
  nxRenderThreadContext* context = state.context;
  if (!context) return;
  if (context->rand) context->rand->sgenrand(seed);
  if (!context->lightStates) return;
  // Neighbouring samples have neighbouring seeds; counters taken from them directly would walk
  // the same table entries one step apart.
  for (int i = 0; i < context->numLights; ++i) {
    nxLightState& light = context->lightStates[i];
    light.tableCounter = light.directionCounter = nxMix64(seed * 1024u + static_cast<uint64_t>(i));
  }
}
