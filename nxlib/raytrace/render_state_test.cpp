// Tests of render-state copies, thread slots and the slot bound.
#include "nxlib/raytrace/render_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/raytrace/thread_shading_slot.h"

namespace {

TEST(RenderState, MaxThreadsIsTwiceTheWorkerCapPlusTwo) {
  EXPECT_EQ(nxMaxThreads(), nxMaxThreadsFor(nxDetectedNumCores()));
  struct Case {
    int cores;
    int expected;
  };
  for (const Case& c : {Case{1, 76}, Case{2, 76}, Case{8, 76}, Case{18, 76}, Case{19, 78},
                        Case{40, 162}, Case{64, 258}}) {
    SCOPED_TRACE(c.cores);
    EXPECT_EQ(nxMaxThreadsFor(c.cores), c.expected);
  }
}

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
    EXPECT_EQ(backup.ShadingInterface().RenderState(), &backup);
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
  EXPECT_NE(err.find("Exceeded maximum thread count in this session."), std::string::npos);
  EXPECT_EQ(states.back()->context->threadSlot, 0);
  EXPECT_FALSE(states.back()->HasOwnThreadSlot());
  EXPECT_TRUE(states.front()->HasOwnThreadSlot());
  // Reported once for each state that found no slot: the last one alone when no other test
  // holds a slot.
  size_t reports = 0;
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
  states.clear();
  // Every slot came back: a new state finds a free one.
  testing::internal::CaptureStderr();
  nxRenderState again(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ThreadShadingSlot, AFreshSlotIsOutsideAnyMediumWithAnEmptyStack) {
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
