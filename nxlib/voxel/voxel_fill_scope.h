// nxVoxelFillScope: the state a lazily filled voxel is computed in, the same whichever ray and
// worker needed it first.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/fresh_subdivision_scope.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state_setup.h"

class nxRenderState;

// A voxel filled on demand is kept for every later lookup, and the first ray to need it is the
// one whose worker got there first. So inside the scope the thread's generator is seeded by the
// voxel alone, the lights' own draws (their table and direction counters) and held results are
// set aside, subdivided surfaces are searched afresh, and the ray's offset mode, importance,
// cone, detail, path roughness and shadow settings are those of a fresh ray (surface shadows
// as the render's shadows); the thread's voxel-lookup byte is set, so an estimate nested in the
// fill is cacheless, as it is inside any estimate. The recursion depth is fixed when asked for;
// kept otherwise, for fills whose rays must stay deeper than the ray being shaded. Everything
// is put back at the end, also by exception.
//
// A voxel that a GI cache file carries is filled in the writer's pre pass, while the render's
// GI caches are still being built, and in a render without the file in its final pass, from the
// finished caches. So that both hold the same value, such a fill (kGIAsInPrePass) traces as the
// pre pass does in either pass: at its footprint and ray depth, meeting the environment lights by
// tracing their light itself, and adding nothing to the render's caches.
class nxVoxelFillScope {
 public:
  static constexpr int kKeepDepth = -1;
  enum GI { kGIOfThePass, kGIAsInPrePass };
  nxVoxelFillScope(nxRenderState& state, unsigned long seed, int recursionDepth,
                   GI gi = kGIOfThePass);
  ~nxVoxelFillScope();
  nxVoxelFillScope(const nxVoxelFillScope&) = delete;
  nxVoxelFillScope& operator=(const nxVoxelFillScope&) = delete;

 private:
  struct LightDraws {
    uint64_t table = 0, direction = 0;
    bool heldValid = false;
    nxFCol heldResult;
    nxVector heldP, heldExtent;
  };
  // First, so that the fill's whole time, set-up and restore included, counts as a fill.
  nxPhaseClock::Scope phase_;
  nxRenderState& state_;
  nxFreshSubdivisionScope subdivision_;
  int depth_;
  unsigned char offsetMode_, shadows_, surfaceShadows_;
  float importance_, cone_, roughness_, shadowScale_;
  double detail_;
  unsigned char* during_ = nullptr;
  unsigned char duringSaved_ = 0;
  nxMersenneTwister saved_;
  std::vector<LightDraws> lights_;
  // With kGIAsInPrePass the context reads setup_ in place of savedSetup_.
  nxRenderStateSetup setup_;
  const nxRenderStateSetup* savedSetup_ = nullptr;
  double footprintScale_ = 0.0, footprintScaleSquared_ = 0.0;
  int maxRayDepth_ = 0;
};
