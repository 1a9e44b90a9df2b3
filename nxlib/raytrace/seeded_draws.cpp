// nxSeedThreadDraws: the thread's generator and its lights' counters from one seed.
#include "nxlib/raytrace/seeded_draws.h"

#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"

namespace {

// Neighbouring samples have neighbouring seeds; counters taken from them directly would walk
// the same table entries one step apart.
uint64_t Scrambled(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

void nxSeedThreadDraws(nxRenderState& state, uint64_t seed) {
  nxRenderThreadContext* context = state.context;
  if (!context) return;
  if (context->rand) context->rand->sgenrand(seed);
  if (!context->lightStates) return;
  for (int i = 0; i < context->numLights; ++i) {
    nxLightState& light = context->lightStates[i];
    light.tableCounter = light.directionCounter =
        Scrambled(seed * 1024u + static_cast<uint64_t>(i));
  }
}
