// The state a lazily filled voxel is computed in.
#include "nxlib/voxel/voxel_fill_scope.h"

#include <algorithm>

#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/voxel/voxel_lighting_system.h"

// Swaps a render state and its thread context over to values set by the constructor's arguments
// and the render, then swaps them back in the destructor. The initialisers copy the ray's fields
// before the body overwrites them, and the body stashes each piece of context state just before
// replacing it. What was stashed then guides the destructor: a null pointer or an empty list means
// there is nothing to put back. Scopes on one state must end in reverse order of construction,
// since each restores what it found.
nxVoxelFillScope::nxVoxelFillScope(nxRenderState& state, unsigned long seed, int recursionDepth,
                                   GI gi)
    : phase_(kNxPhaseVoxelFill),
      state_(state),
      subdivision_(state),
      depth_(state.RayRecursionDepth),
      offsetMode_(state.offsetMode),
      shadows_(state.shadowsEnabled),
      surfaceShadows_(state.surfaceShadowsEnabled),
      importance_(state.rayImportance),
      cone_(state.rayConeAngle),
      roughness_(state.pathRoughness),
      shadowScale_(state.shadowSampleScale),
      detail_(state.rayDetail) {
  const nxRenderStateFields fresh;
  if (recursionDepth != kKeepDepth) state.RayRecursionDepth = recursionDepth;
  state.offsetMode = fresh.offsetMode;
  // A layer shading its own sample may have switched surface shadows off for that sample.
  state.surfaceShadowsEnabled = state.shadowsEnabled;
  state.rayImportance = fresh.rayImportance;
  state.rayConeAngle = fresh.rayConeAngle;
  state.rayDetail = fresh.rayDetail;
  state.pathRoughness = fresh.pathRoughness;
  state.shadowSampleScale = fresh.shadowSampleScale;
  nxRenderThreadContext* context = state.context;
  if (!context) return;
  if (gi == kGIAsInPrePass && context->setup) {
    // The context holds a pointer to a const setup, so the changes go into a copy owned by the
    // scope. A non-null savedSetup_ also tells the destructor that this branch ran.
    savedSetup_ = context->setup;
    setup_ = *savedSetup_;
    // As the pre pass traces: every visible group, GI traced rather than looked up.
    setup_.inPrePass = true;
    setup_.tracesAllPrimaryRays = true;
    setup_.rayTracesNotForcedDisplacement = false;
    // Not a bucket's pixel: nothing the fill traces goes into the render's GI caches.
    setup_.bucketWorkingOnBucket = nullptr;
    context->setup = &setup_;
    footprintScale_ = state.footprintScale;
    footprintScaleSquared_ = state.footprintScaleSquared;
    maxRayDepth_ = state.maxRayDepth;
    state.maxRayDepth = nxRender::kPrePassMaxRayDepth;
    if (context->render) {
      state.footprintScale = context->render->PrePassFootprintScale();
      // Kept in step with the scale: a scale of 2 gives 4 here.
      state.footprintScaleSquared = state.footprintScale * state.footprintScale;
    }
  }
  during_ = nxVoxelLightingSystem::DuringLookupByte(context->threadSlot);
  if (during_) {
    // A scope opened inside another finds 1 here and puts 1 back, so the outer fill stays marked.
    duringSaved_ = *during_;
    *during_ = 1;
  }
  if (context->rand) {
    // The whole generator is copied, because reseeding loses its place in the sequence.
    saved_ = *context->rand;
    context->rand->sgenrand(seed);
  }
  if (!context->lightStates) return;
  // A negative count gives an empty list instead of wrapping to a huge size_t.
  lights_.resize(static_cast<size_t>(std::max(0, context->numLights)));
  for (size_t i = 0; i < lights_.size(); ++i) {
    nxLightState& light = context->lightStates[i];
    lights_[i] = {light.tableCounter, light.directionCounter, light.heldValid, light.heldResult,
                  light.heldP,        light.heldExtent};
    light.tableCounter = light.directionCounter = static_cast<uint64_t>(seed);
    light.heldValid = false;
  }
}

nxVoxelFillScope::~nxVoxelFillScope() {
  state_.RayRecursionDepth = depth_;
  state_.offsetMode = offsetMode_;
  // The constructor leaves this field alone; restoring it undoes a change made during the fill.
  state_.shadowsEnabled = shadows_;
  state_.surfaceShadowsEnabled = surfaceShadows_;
  state_.rayImportance = importance_;
  state_.rayConeAngle = cone_;
  state_.pathRoughness = roughness_;
  state_.shadowSampleScale = shadowScale_;
  state_.rayDetail = detail_;
  nxRenderThreadContext* context = state_.context;
  if (!context) return;
  if (savedSetup_) {
    // The context must stop pointing at setup_ before that member dies with the scope.
    context->setup = savedSetup_;
    state_.footprintScale = footprintScale_;
    state_.footprintScaleSquared = footprintScaleSquared_;
    state_.maxRayDepth = maxRayDepth_;
  }
  if (during_) *during_ = duringSaved_;
  if (context->rand) *context->rand = saved_;
  // Runs over the lights counted at construction, so the context's array must still hold at least
  // that many.
  for (size_t i = 0; i < lights_.size(); ++i) {
    nxLightState& light = context->lightStates[i];
    light.tableCounter = lights_[i].table;
    light.directionCounter = lights_[i].direction;
    light.heldValid = lights_[i].heldValid;
    light.heldResult = lights_[i].heldResult;
    light.heldP = lights_[i].heldP;
    light.heldExtent = lights_[i].heldExtent;
  }
}
