// Tests of the path-traced lobes: which lobes reach the path tracer, with which direction, and
// when nothing is traced.
#include "nxlib/render/path_traced_lobes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_ray_elements.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/scene.h"
#include "tests/support/test_paths.h"

using nxrendertest::Capture;

namespace {

// Records every ShadeRay call instead of tracing.
class CountingEngine : public nxPathTrace::Engine {
 public:
  // One recorded call, held by value: the lobe and the state are only references during the call,
  // and the state's normal is put back afterwards.
  struct Call {
    int kind;
    nxVector direction;
    int depth;
    nxVector normal;  // the state's shading normal during the call
    nxFCol weight;
  };
  void ShadeRay(const nxPathTrace::Accumulator&, nxRenderState& state,
                const nxRenderStateFields::SurfaceInfo&, const nxVector& V,
                const nxBsdfComponent& lobe, bool, int rayDepth) override {
    // A normal turned for the tracing can be seen only at this moment, so it is read here and not
    // after the method under test returns.
    calls.push_back({lobe.kind, V, rayDepth, state.N, lobe.weightColour});
  }
  std::vector<Call> calls;
};

// Builds a BSDF from pairs of kind and weight colour. The listed order is kept, because which lobe
// counts as the first of its kind depends on it.
nxBsdf Lobes(std::initializer_list<std::pair<int, nxFCol>> lobes) {
  nxBsdf bsdf;
  for (const auto& l : lobes) bsdf.lobes.emplace_back(l.first, l.second);
  return bsdf;
}

// Holds an initialised render whose path tracer is the recording engine. SetUp calls Init without
// GI settings; a test that needs them calls Init a second time and then works on the state it
// leaves.
class PathTracedLobes : public testing::Test {
 protected:
  void SetUp() override {
    scene_.Init();
    view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
               kProjectionPerspective);
    target_.view = &view_;
    render_.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
    Init(nullptr);
  }
  // Overwrites the switch, the positions, the normal and the ray depth of the render's state, so a
  // test must make its own changes to these after this call.
  void Init(const nxRenderGISettings* gi) {
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, gi, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                   threads, {});
    });
    // The engine outlives a re-initialisation of the render.
    if (!render_.PathTracerIfCreated())
      render_.DEV_SetPathTracer(std::make_unique<CountingEngine>());
    // The render owns the engine and engine_ only borrows it, so the pointer is fetched again
    // after each Init. The static cast relies on the installed engine being a CountingEngine.
    engine_ = static_cast<CountingEngine*>(render_.PathTracerIfCreated());
    nxRenderState& s = *render_.RenderState();
    s.context->pathTracing = true;
    // The point lies 2 units out along z with its normal facing back, so the expected direction is
    // (0, 0, -1). The ray depth of 2 differs from the depth arguments the tests pass (0 and 3),
    // which shows up any mix-up of the two.
    s.Eye = nxVector(0, 0, 0);
    s.P = nxVector(0, 0, 2);
    s.N = nxVector(0, 0, -1);
    s.RayRecursionDepth = 2;
  }
  nxRenderState& State() { return *render_.RenderState(); }

  nxScene scene_;
  nxView view_;
  nxRenderTarget target_;
  nxRender render_;
  CountingEngine* engine_ = nullptr;
  nxFCol acc_;
  nxPathTrace::Accumulator context_{&acc_, 1};
};

TEST_F(PathTracedLobes, PrincipalLobes) {
  struct Case {
    const char* what;
    nxBsdf bsdf;
    std::vector<int> kinds;  // of the lobes traced, in order
  };
  // The default-made colour serves as black here, which relies on its channels starting at zero.
  const nxFCol half(0.5f, 0.5f, 0.5f), black;
  // The case with both lobes lists kind 1 first and still expects 0, 1: the order of the calls
  // comes from the method, not from the list.
  const Case kCases[] = {
      {"only a transmission lobe", Lobes({{1, half}}), {1}},
      {"both", Lobes({{1, half}, {0, half}}), {0, 1}},
      {"black reflection", Lobes({{0, black}, {1, half}}), {1}},
      {"both black", Lobes({{0, black}, {1, black}}), {}},
      {"first of each kind", Lobes({{0, half}, {0, half}, {4, half}}), {0}},
      {"no principal lobe", Lobes({{4, half}}), {}},
      {"none", nxBsdf(), {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    engine_->calls.clear();
    State().PathTraceBsdfLobes(3, context_, c.bsdf);
    // Fatal on a mismatch, because the loop below indexes the recorded calls by the expected
    // count.
    ASSERT_EQ(engine_->calls.size(), c.kinds.size());
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(engine_->calls[i].kind, c.kinds[i]);
      EXPECT_EQ(engine_->calls[i].depth, 2) << "the state's ray depth, not the argument";
      EXPECT_DOUBLE_EQ(engine_->calls[i].direction.z, -1.0) << "towards the ray's origin";
    }
  }
  EXPECT_DOUBLE_EQ(State().N.z, -1.0) << "the normal is restored";
}

TEST_F(PathTracedLobes, LobesOfAKind) {
  // The first lobe of kind 4 is black and is skipped, so kind 4 yields one call, not two. The kind
  // 5 entry then adds one to the same uncleared list, making 2.
  const nxBsdf bsdf = Lobes({{4, nxFCol()}, {4, nxFCol(1, 0, 0)}, {5, nxFCol(1, 1, 1)}});
  nxPathTraceLobesKind4(State(), context_, bsdf);
  ASSERT_EQ(engine_->calls.size(), 1u);
  EXPECT_EQ(engine_->calls[0].kind, 4);
  nxPathTraceLobesKind5AtDepth<3>(State(), context_, bsdf);
  EXPECT_EQ(engine_->calls.size(), 2u);
  // A shading point on the ray's origin: the direction (0, 0, 0) scaled by 1e12.
  State().P = State().Eye;
  engine_->calls.clear();
  State().PathTraceBsdfLobesOfKind(context_, bsdf, 5);
  ASSERT_EQ(engine_->calls.size(), 1u);
  // Exact equality holds because zero times 1e12 is still zero; a plain division by the length
  // would have given NaN.
  EXPECT_EQ(engine_->calls[0].direction.LengthSquared(), 0.0);
  // Nearer than 1e-12 the difference is scaled by 1e12, not normalised: 4e-13 gives 0.4.
  State().P = State().Eye - nxVector(0, 0, 4e-13);
  engine_->calls.clear();
  State().PathTraceBsdfLobesOfKind(context_, bsdf, 5);
  ASSERT_EQ(engine_->calls.size(), 1u);
  EXPECT_NEAR(engine_->calls[0].direction.z, 0.4, 1e-9);
}

// Covers two separate reasons to trace nothing: first the switch is off while an engine is
// present, through the templates as well as the direct methods, then the switch is on for a state
// that has no engine.
TEST_F(PathTracedLobes, NothingWithTheSwitchOffOrWithoutAnEngine) {
  const nxBsdf bsdf = Lobes({{0, nxFCol(1, 1, 1)}, {4, nxFCol(1, 1, 1)}});
  State().context->pathTracing = false;
  nxPathTraceBsdfLobesAtDepth<0>(State(), context_, bsdf);
  nxPathTraceBsdfLobesAtDepth<-1>(State(), context_, bsdf);
  nxPathTraceLobesKind4AtDepth<7>(State(), context_, bsdf);
  State().PathTraceBsdfLobesOfKind(context_, bsdf, 4);
  State().PathTraceSurfaceBsdf(context_, bsdf);
  EXPECT_TRUE(engine_->calls.empty());
  // Made from two null pointers, this state still has a context, so its switch can be turned on.
  // The calls must then return early for want of an engine.
  nxRenderState standAlone(nullptr, nullptr);
  standAlone.context->pathTracing = true;
  standAlone.PathTraceBsdfLobes(0, context_, bsdf);
  standAlone.PathTraceBsdfLobesOfKind(context_, bsdf, 4);
  EXPECT_TRUE(engine_->calls.empty());
}

TEST_F(PathTracedLobes, NothingInThePrePass) {
  std::string dirText = lvtest::TemporaryPattern("lobes_test_");
  // mkdtemp replaces the pattern's end in place, so it needs a writable buffer. The pointer leads
  // into dirText, which has to stay alive and unchanged until rmdir.
  char* dir = dirText.data();
  ASSERT_NE(mkdtemp(dir), nullptr);
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  gi.write_to_GI_cache_file = 1;
  gi.GI_cache_filename_to_write.SetFileString(nxString(dir) + "/c.gic");
  // The second Init brings in the GI settings and also sets the path-tracing switch again, so the
  // switch cannot be what stops the lobes below.
  Init(&gi);
  Capture([&] { render_.StartPass(); });
  // Checked first, so that the empty call list below can be put down to the pre-pass.
  ASSERT_TRUE(render_.InPrePass());
  State().PathTraceBsdfLobes(0, context_, Lobes({{0, nxFCol(1, 1, 1)}}));
  EXPECT_TRUE(engine_->calls.empty());
  // The render is cleaned up before its directory is removed; rmdir removes only an empty
  // directory.
  render_.Cleanup();
  rmdir(dir);
}

TEST(RenderRayElements, ClearZeroesEveryField) {
  nxRenderRayElements e;
  // Sets one element by index, one bin and the opacity to non-zero values, so the zeros read
  // afterwards can only come from the clearing.
  e[kLvSurfRgb] = nxFCol(1, 2, 3);
  e.bins[26] = nxFCol(1, 1, 1);
  e.atmosphereOpacity = nxFCol(1, 1, 1);
  nxClearRenderRayElements(e);
  EXPECT_EQ(e[kLvSurfRgb].g, 0.0f);
  EXPECT_EQ(e.bins[26].r, 0.0f);
  EXPECT_EQ(e.atmosphereOpacity.b, 0.0f);
}

// Uses the real engine, not the recording one. The lobe methods pass RayRecursionDepth as this
// argument, so a state at depth 0 would run into the same message.
TEST(PathTraceEngine, RefusesRayDepthBelowOne) {
  nxPathTrace::Engine engine;
  nxRenderState state(nullptr, nullptr);
  nxBsdfComponent lobe(0, nxFCol(1, 1, 1));
  nxFCol acc;
  const auto out = Capture([&] {
    engine.ShadeRay({&acc, 1}, state, state.surface, nxVector(0, 0, -1), lobe, false, 0);
  });
  EXPECT_NE(out.err.find("nxPathTrace::Engine::ShadeRay: rayDepth must be >= 1"),
            std::string::npos);
}

// Of several lobes of one principal kind only the first is traced, wherever the other kind sits.
TEST_F(PathTracedLobes, TheFirstLobeOfEachPrincipalKindIsTraced) {
  const nxFCol red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), half(0.5f, 0.5f, 0.5f);
  // The colours tell which lobe was taken: red and not green for kind 0, and half (blue channel
  // 0.5) and not blue (1) for kind 1. Kind 0 is called first although a lobe of kind 1 leads the
  // list.
  State().PathTraceBsdfLobes(0, context_, Lobes({{1, half}, {0, red}, {0, green}, {1, blue}}));
  ASSERT_EQ(engine_->calls.size(), 2u);
  EXPECT_EQ(engine_->calls[0].kind, 0);
  EXPECT_EQ(engine_->calls[0].weight.r, 1.0f);
  EXPECT_EQ(engine_->calls[0].weight.g, 0.0f);
  EXPECT_EQ(engine_->calls[1].kind, 1);
  EXPECT_EQ(engine_->calls[1].weight.b, 0.5f);
}

// The shading normal faces the ray's origin while the principal lobes are traced, and is the
// state's own again afterwards.
TEST_F(PathTracedLobes, TheNormalFacesTheRayOriginDuringTheCalls) {
  const nxBsdf bsdf = Lobes({{0, nxFCol(1, 1, 1)}, {1, nxFCol(1, 1, 1)}});
  struct Case {
    const char* what;
    nxVector normal;  // the point lies at (0, 0, 2), the ray's origin at (0, 0, 0)
    double seenZ;
  };
  // P - Eye is (0, 0, 2), so its products with the three normals are -2, 2 and 0. Only the
  // positive one causes a flip.
  const Case kCases[] = {
      {"facing the origin", nxVector(0, 0, -1), -1.0},
      {"facing away", nxVector(0, 0, 1), -1.0},
      {"sideways", nxVector(1, 0, 0), 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    engine_->calls.clear();
    State().N = c.normal;
    State().PathTraceBsdfLobes(0, context_, bsdf);
    ASSERT_EQ(engine_->calls.size(), 2u);
    for (const CountingEngine::Call& call : engine_->calls) {
      EXPECT_DOUBLE_EQ(call.normal.z, c.seenZ);
      // Shows that the sideways normal keeps its x of 1. In the flipped case x turns from 0 to
      // -0.0, which compares equal.
      EXPECT_DOUBLE_EQ(call.normal.x, c.normal.x);
    }
    EXPECT_EQ(State().N, c.normal);
  }
}

// A state's release of its thread's BSDF entry gives the entry back once and leaves it holding
// none, so that nothing reads the entry after the stack has handed it on.
TEST(RenderStateThreadSlot, ReleaseGivesTheEntryBackOnce) {
  nxRenderState origin(nullptr, nullptr);
  nxStack<nxBsdf>& stack = origin.ThreadSlot().bsdfStack;
  // The count is compared with this starting value and not with a fixed number, since the origin
  // may already hold an entry.
  const int before = stack.Count();
  {
    // Copying a state takes one more entry from the same thread's stack. The inner scope makes the
    // copy's destructor run before the last count is checked.
    nxRenderState copy(origin);
    EXPECT_EQ(stack.Count(), before + 1);
    ASSERT_NE(copy.bsdf, nullptr);
    copy.ReleaseThreadSlot();
    EXPECT_EQ(stack.Count(), before);
    EXPECT_EQ(copy.ownsBsdfEntry, 0);
    EXPECT_EQ(copy.bsdf, nullptr);
  }
  EXPECT_EQ(stack.Count(), before) << "the destroyed copy gives nothing back twice";
  // The release concerns the copy's entry only; the origin keeps its own.
  EXPECT_NE(origin.bsdf, nullptr);
}

}  // namespace
