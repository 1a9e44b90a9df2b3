// Tests of nxVoxelFillScope: inside it the state is that of a fresh ray with draws seeded by the
// voxel, whatever the ray that needed the voxel; at its end the ray's own state comes back.
#include "nxlib/voxel/voxel_fill_scope.h"

#include <gtest/gtest.h>

#include <memory>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_lighting_system.h"

namespace {

// Runs fills from deliberately different ray states and compares snapshots taken before, inside
// and after each scope. Dirty loads a state with values derived from its arguments, and Read
// gathers the observable ones into a Seen without disturbing them, so snapshots can be compared
// field by field. The first test covers the ray's fields, the generator and the light's draws; the
// second covers the swapped setup, starting from either pass.
struct Seen {
  int depth;
  unsigned char offset, shadows, surfaceShadows, during;
  float importance, cone, roughness, shadowScale;
  double detail;
  uint32_t draw;
  uint64_t table, direction;
  bool held;
};

// Sets the ray fields a worker's history leaves behind, then reads them (inside or after a
// scope).
void Dirty(nxRenderState& s, int depth, unsigned char surfaceShadows, float w, unsigned long seed) {
  s.RayRecursionDepth = depth;
  s.offsetMode = 1;
  s.shadowsEnabled = 1;
  s.surfaceShadowsEnabled = surfaceShadows;
  // The float fields all derive from w, so two rays with different weights differ in each of them:
  // 0.25 gives a detail of 0.5 and a shadow scale of 0.75.
  s.rayImportance = w;
  s.rayConeAngle = w * 0.01f;
  s.rayDetail = w * 2.0;
  s.pathRoughness = w;
  s.shadowSampleScale = w * 3.0f;
  s.context->rand->sgenrand(seed);
  *nxVoxelLightingSystem::DuringLookupByte(s.context->threadSlot) = 0;
  for (int i = 0; i < s.context->numLights; ++i) {
    nxLightState& l = s.context->lightStates[i];
    // Different offsets keep the two counters apart, so restoring one into the other would show:
    // seed 99 gives 106 here and 110 for the direction.
    l.tableCounter = seed + 7;
    l.directionCounter = seed + 11;
    l.heldValid = true;
  }
}

Seen Read(nxRenderState& s) {
  // With no lights the pointer stays null and the light fields read as zero and false.
  const nxLightState* l = s.context->numLights > 0 ? &s.context->lightStates[0] : nullptr;
  // Drawing from a copy leaves the thread's generator where it was; a draw from the original would
  // shift the very sequence being compared.
  nxMersenneTwister copy = *s.context->rand;
  // The values fill Seen by position, so their order must match its declaration.
  return {s.RayRecursionDepth,
          s.offsetMode,
          s.shadowsEnabled,
          s.surfaceShadowsEnabled,
          *nxVoxelLightingSystem::DuringLookupByte(s.context->threadSlot),
          s.rayImportance,
          s.rayConeAngle,
          s.pathRoughness,
          s.shadowSampleScale,
          s.rayDetail,
          static_cast<uint32_t>(copy.genrand()),
          l ? l->tableCounter : 0,
          l ? l->directionCounter : 0,
          l ? l->heldValid : false};
}

}  // namespace

TEST(VoxelFillScope, AFillSeesTheSameStateFromAnyRayAndTheRayGetsItsOwnBack) {
  nxRenderStateSetup setup;
  auto state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
  nxRenderState& s = *state;
  s.context->lightStates = std::make_unique<nxLightState[]>(1);
  s.context->numLights = 1;
  nxLightState& light = s.context->lightStates[0];

  struct Ray {
    int depth;
    unsigned char surfaceShadows;
    float importance;
    unsigned long seed;
  };
  // The rays differ in every column, so equal snapshots inside the scope can't come from equal
  // starting states.
  const Ray kRays[] = {{1, 1, 1.0f, 4357}, {3, 0, 0.25f, 99}};
  Seen inside[2];
  for (int r = 0; r < 2; ++r) {
    const Ray& ray = kRays[r];
    SCOPED_TRACE(r);
    Dirty(s, ray.depth, ray.surfaceShadows, ray.importance, ray.seed);
    // Taken after Dirty and before the scope opens, this is what the destructor has to bring back.
    const Seen before = Read(s);
    {
      // The scope needs a name: an unnamed temporary would be destroyed at the end of this
      // statement, before the reads below.
      const nxVoxelFillScope fill(s, 12345, nxVoxelLightingSystem::kFillRecursionDepth);
      inside[r] = Read(s);
      // Disturbs the state as a fill would, so the checks below prove a restore and not merely
      // that nothing moved. For the second ray the table counter goes from 106 to 12345, then
      // 12350, and must return to 106.
      s.context->rand->genrand();
      s.RayRecursionDepth += 1;
      light.tableCounter += 5;
    }
    const Seen after = Read(s);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_EQ(after.surfaceShadows, before.surfaceShadows);
    EXPECT_EQ(after.during, 0);
    EXPECT_EQ(after.importance, before.importance);
    EXPECT_EQ(after.cone, before.cone);
    EXPECT_EQ(after.roughness, before.roughness);
    EXPECT_EQ(after.shadowScale, before.shadowScale);
    EXPECT_EQ(after.detail, before.detail);
    EXPECT_EQ(after.draw, before.draw) << "the ray's generator goes on where it was";
    EXPECT_EQ(after.table, before.table);
    EXPECT_EQ(after.direction, before.direction);
    // Dirty set the flag and the scope cleared it, so true here means it was put back.
    EXPECT_TRUE(after.held);
  }
  const nxRenderStateFields fresh;
  // An independent generator with the scope's seed supplies the expected first draw.
  nxMersenneTwister seeded;
  seeded.sgenrand(12345);
  for (const Seen& in : inside) {
    EXPECT_EQ(in.depth, nxVoxelLightingSystem::kFillRecursionDepth);
    EXPECT_EQ(in.offset, fresh.offsetMode);
    // The second ray came in with surface shadows off but shadows on, so its 1 can only come from
    // the scope.
    EXPECT_EQ(in.surfaceShadows, 1) << "surface shadows as the render's shadows";
    EXPECT_EQ(in.during, 1) << "an estimate nested in a fill is cacheless";
    EXPECT_EQ(in.importance, fresh.rayImportance);
    EXPECT_EQ(in.cone, fresh.rayConeAngle);
    EXPECT_EQ(in.roughness, fresh.pathRoughness);
    EXPECT_EQ(in.shadowScale, fresh.shadowSampleScale);
    EXPECT_EQ(in.detail, fresh.rayDetail);
    EXPECT_EQ(in.table, 12345u);
    EXPECT_EQ(in.direction, 12345u);
    EXPECT_FALSE(in.held);
  }
  // The reference generator is drawn from once, since a second draw would give its next number;
  // the second ray is therefore compared with the first.
  EXPECT_EQ(inside[0].draw, static_cast<uint32_t>(seeded.genrand()));
  EXPECT_EQ(inside[1].draw, inside[0].draw);

  // Kept depth: the fill's rays stay below the ray being shaded.
  Dirty(s, 3, 1, 1.0f, 1);
  {
    const nxVoxelFillScope fill(s, 1, nxVoxelFillScope::kKeepDepth);
    EXPECT_EQ(s.RayRecursionDepth, 3);
  }
  EXPECT_EQ(s.RayRecursionDepth, 3);
  // The count drops to zero along with the array, so a loop bounded by it can't reach a released
  // light.
  s.context->numLights = 0;
  s.context->lightStates.reset();
}

// A fill of voxels that a GI cache carries traces as the pre pass does in either pass, and as
// no bucket's pixel, so it adds nothing to the render's GI caches; the ray's setup comes back.
TEST(VoxelFillScope, AFillWithGIAsInThePrePassTracesAsThePrePassDoes) {
  // A non-null callback makes its clearing visible; the test only compares the pointer and never
  // calls it.
  bool (*const working)(const nxBucketRender*) = [](const nxBucketRender*) { return true; };
  for (const bool prePass : {false, true}) {
    SCOPED_TRACE(prePass ? "pre pass" : "final pass");
    nxRenderStateSetup setup;
    setup.inPrePass = prePass;
    setup.tracesAllPrimaryRays = prePass;
    // In the final-pass round all three flags start opposite to what the fill needs; in the
    // pre-pass round they already match, and only the callback has to change.
    setup.rayTracesNotForcedDisplacement = !prePass;
    setup.bucketWorkingOnBucket = working;
    // A marker value that the scope doesn't touch, showing that the rest of the setup is carried
    // over into its copy.
    setup.giBlurRadius = 5;
    auto state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    nxRenderState& s = *state;
    s.footprintScale = 0.25;
    {
      const nxVoxelFillScope fill(s, 7, nxVoxelLightingSystem::kFillRecursionDepth,
                                  nxVoxelFillScope::kGIAsInPrePass);
      const nxRenderStateSetup& in = s.Setup();
      // The addresses must differ: the scope changes its own copy and leaves the caller's setup as
      // it was.
      EXPECT_NE(&in, &setup);
      EXPECT_TRUE(in.inPrePass);
      EXPECT_TRUE(in.tracesAllPrimaryRays);
      EXPECT_FALSE(in.rayTracesNotForcedDisplacement);
      EXPECT_EQ(in.bucketWorkingOnBucket, nullptr);
      EXPECT_EQ(in.giBlurRadius, 5) << "the render's settings stay";
      EXPECT_EQ(s.footprintScale, 0.25) << "a state without a render keeps its footprint";
    }
    // Compares addresses, as an equal copy would not do: the context must point at the caller's
    // own object again.
    EXPECT_EQ(&s.Setup(), &setup);
    {
      // Leaves out the last argument, so the default kGIOfThePass applies and the setup is not
      // swapped.
      const nxVoxelFillScope fill(s, 7, nxVoxelLightingSystem::kFillRecursionDepth);
      EXPECT_EQ(&s.Setup(), &setup) << "other fills look GI up as their pass does";
    }
  }
}
