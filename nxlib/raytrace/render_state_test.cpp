// Tests of render-state copies, thread slots and the slot bound.
#include "nxlib/raytrace/render_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/view.h"

namespace {

TEST(RenderState, MaxThreadsIsTwiceTheWorkerCapPlusTwo) {
  EXPECT_EQ(nxMaxThreads(), nxMaxThreadsFor(nxDetectedNumCores()));
  struct Case {
    int cores;
    int expected;
  };
  // The expected numbers fit a worker cap of twice the cores with a floor of 37: 19 cores give 2 *
  // 38 + 2 = 78, while 18 cores would give 74 and are lifted to 2 * 37 + 2 = 76.
  for (const Case& c : {Case{1, 76}, Case{2, 76}, Case{8, 76}, Case{18, 76}, Case{19, 78},
                        Case{40, 162}, Case{64, 258}}) {
    SCOPED_TRACE(c.cores);
    EXPECT_EQ(nxMaxThreadsFor(c.cores), c.expected);
  }
}

TEST(RenderState, AStandAloneStateHasTheDefaults) {
  nxRenderState s(nullptr, nullptr);
  // This is the float 1e-6f widened to double, so comparing with the double literal 1e-6 would
  // fail.
  EXPECT_EQ(s.SmoothSize, 9.999999974752427e-07);
  EXPECT_EQ(s.DEV_CloudFeatureScalar, 1.0);
  EXPECT_EQ(s.DEV_FractalTailBoost, 0.0);
  EXPECT_EQ(s.DEV_FractalUpperThreshold, 0.0);
  EXPECT_EQ(s.DEV_FractalLowerThreshold, 0.0);
  EXPECT_EQ(s.DEV_FractalMultiplier, 1.0);
  EXPECT_EQ(s.pathRoughness, 1e-6f);
  EXPECT_EQ(s.rayQualityScale, 1.0f);
  EXPECT_EQ(s.budgetedSubdivCache, 1);
  // Both depth counters start at 1, so a stand-alone state traces as a secondary ray. TraceColor
  // and TraceOpacity pick the camera kinds at a LightDepth of zero or below.
  EXPECT_EQ(s.LightDepth, 1);
  EXPECT_EQ(s.RayRecursionDepth, 1);
  EXPECT_EQ(s.rayDetailStabilisation, 0.0);
  EXPECT_EQ(s.micropolygonShading, 1);
  EXPECT_EQ(s.shadowsEnabled, 1);
  EXPECT_EQ(s.surfaceShadowsEnabled, 1);
  EXPECT_EQ(s.maxRayDepth, 6);
  EXPECT_EQ(s.rayDetail, 1.0);
  EXPECT_EQ(s.triVisibilityDetail, 1.0);
  EXPECT_EQ(s.eyeOffsetEnabled, 0);
  EXPECT_EQ(s.eyeOffsetFactor, 1.0);
  EXPECT_EQ(s.surfacesOnPrimaryRays, 1);
  EXPECT_EQ(s.atmosphereOnPrimaryRays, 1);
  EXPECT_EQ(s.rayDetailMultiplier, 0.25);
  EXPECT_EQ(s.footprintScale, 0.0);
  EXPECT_EQ(s.footprintScaleSquared, 0.0);
  EXPECT_EQ(s.offsetMode, 0);
  EXPECT_EQ(s.projectionKind, 0);
  EXPECT_EQ(s.frame, 0.0);
  EXPECT_EQ(s.lightSampleRadius, 0.0f);
  EXPECT_EQ(s.shadingWeight, 1.0f);
  EXPECT_EQ(s.shadowSampleScale, 1.0f);
  EXPECT_EQ(s.RootEye, nxVector(0, 0, 0));
  EXPECT_EQ(s.lightsReadyForPass, 0);
  EXPECT_EQ(s.ownsBsdfEntry, 1);
  EXPECT_EQ(s.ownsGICaches, 1);
  EXPECT_EQ(s.ownsThreadContext, 1);
  EXPECT_EQ(s.surface.terminatorFix.hasVertexNormals, 0);
  EXPECT_EQ(s.surface.terminatorFix.backFace, 0);
  // The thread context of a state without a render.
  EXPECT_EQ(s.context->atmoDirectLightQuality, 1.0f);
  EXPECT_EQ(s.context->cloudDirectLightQuality, 1.0f);
  EXPECT_EQ(s.context->voxelScatterQuality, 1.0f);
  EXPECT_EQ(s.context->directLightSampleMultiplier, 1.0f);
  EXPECT_EQ(s.context->numLights, 0);
  EXPECT_FALSE(s.context->pathTracing);
  EXPECT_FALSE(s.IsPausingOrAborting());
}

TEST(RenderState, ARenderTargetGivesTheRootEyeItsViewsPosition) {
  nxView view;
  view.position = nxVector(1, 2, 3);
  const nxRenderState s(nullptr, reinterpret_cast<nxRenderTarget*>(&view));
  EXPECT_EQ(s.RootEye, nxVector(1, 2, 3));
}

// Follows the backup pattern of the tracing code: copy the state, change the original, assign the
// copy back. The thread's BSDF stack must grow by one for the copy and shrink again when the copy
// dies, or nested traces would use up its entries.
TEST(RenderState, ACopyPushesItsOwnBsdfAndRestoringKeepsIt) {
  nxRenderState state(nullptr, nullptr);
  nxStack<nxBsdf>& stack = state.ThreadSlot().bsdfStack;
  const int count = stack.Count();
  state.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(1, 0, 0));
  state.P = nxVector(1, 2, 3);
  {
    nxRenderState backup(state);
    EXPECT_EQ(stack.Count(), count + 1);
    EXPECT_NE(backup.bsdf, state.bsdf);
    EXPECT_EQ(backup.context, state.context);
    // The shading interface must point at the state that holds it; copied as it stands, it would
    // let shaders run for one state read and write the other.
    EXPECT_EQ(backup.ShadingInterface().RenderState(), &backup);
    // Assignment has to bring back the lobes but not the pointer. If the state took over the
    // backup's BSDF, it would be left with an entry that is popped when the backup goes out of
    // scope.
    nxBsdf* own = state.bsdf;
    state.P = nxVector(0, 0, 0);
    state.bsdf->lobes.clear();
    state = backup;
    EXPECT_EQ(state.bsdf, own);
    EXPECT_EQ(state.P, nxVector(1, 2, 3));
    ASSERT_EQ(state.bsdf->lobes.size(), 1u);
    EXPECT_EQ(state.ShadingInterface().RenderState(), &state);
  }
  EXPECT_EQ(stack.Count(), count);
}

TEST(RenderState, ExhaustedSlotsAreReportedAndShareSlotZero) {
  std::vector<std::unique_ptr<nxRenderState>> states;
  testing::internal::CaptureStderr();
  // Slots other tests hold are taken already; one more state than slots always runs out.
  for (int i = 0; i <= nxMaxThreads(); ++i)
    states.push_back(std::make_unique<nxRenderState>(nullptr, nullptr));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: Please report the following error to Brightfold Software: Exceeded "
                     "maximum thread count in this session."),
            std::string::npos);
  // A state that finds no free slot works on slot 0 without owning it, which is why
  // HasOwnThreadSlot and not the slot number tells owners from sharers.
  EXPECT_EQ(states.back()->context->threadSlot, 0);
  EXPECT_FALSE(states.back()->HasOwnThreadSlot());
  EXPECT_TRUE(states.front()->HasOwnThreadSlot());
  // Reported once for each state that found no slot: the last one alone when no other test
  // holds a slot.
  size_t reports = 0;
  // Counts the reports by searching again from one character past the last match; the loop ends
  // when find returns npos.
  for (size_t at = err.find("Exceeded maximum"); at != std::string::npos;
       at = err.find("Exceeded maximum", at + 1))
    ++reports;
  const size_t shared = static_cast<size_t>(std::count_if(
      states.begin(), states.end(), [](const auto& s) { return !s->HasOwnThreadSlot(); }));
  EXPECT_GE(reports, 1u);
  EXPECT_EQ(reports, shared);
  const int zeroHolders = static_cast<int>(std::count_if(
      states.begin(), states.end(), [](const auto& s) { return s->context->threadSlot == 0; }));
  EXPECT_GE(zeroHolders, 1);
  // The states must be destroyed before the second capture. Sharers of slot 0 must not keep it
  // from coming back, nor may the slots of the owners stay taken.
  states.clear();
  // Every slot came back: a new state finds a free one.
  testing::internal::CaptureStderr();
  nxRenderState again(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ThreadShadingSlot, AFreshSlotIsOutsideAnyMediumWithAnEmptyStack) {
  // A slot is usable as soon as it is constructed: the medium is off, no material owns it, and the
  // stack has its full capacity of 128 before any state pushes a BSDF.
  nxThreadShadingSlot slot;
  EXPECT_FALSE(slot.medium.enabled);
  EXPECT_EQ(slot.bsdfStack.Count(), 0);
  EXPECT_EQ(slot.bsdfStack.Capacity(), 128);
  EXPECT_EQ(slot.previewStepFactor, 1.0f);
  EXPECT_EQ(slot.wavelengths[0], 500.0f);
  EXPECT_EQ(slot.wavelengths[2], 500.0f);
  EXPECT_EQ(slot.mediumOwnerMaterial, nullptr);
}

}  // namespace
