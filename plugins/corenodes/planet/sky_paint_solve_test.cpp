// Tests of the sky paint solver: binding and viewpoint bookkeeping, calibration runs keyed by
// the layer's change count, the two bracket searches, the paint value, and images that do not
// depend on thread timing.
#include "plugins/corenodes/planet/sky_paint_solve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/planet/sky_paint.h"
#include "plugins/corenodes/planet/sky_paint_merge.h"

namespace {

// Counts the rays the solver samples; each sample absorbs what its step absorbs.
class CountingLayer : public CloudLayerV2 {
 public:
  explicit CountingLayer(double depth) {
    OnCreate();
    SetName("Layer");
    cloudDepth = depth;
    numberOfSamples = 2;
    SetupShared();
  }
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    ++rays;
    return CloudLayerV2::GenerateSamples(state, integrator, data);
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    const auto* record = reinterpret_cast<CloudState*>(sample.shaderWord1);
    sample.opacity = nxFCol(1, 1, 1) - record->steps[sample.shaderIndex].step_transmittance;
    sample.alpha = sample.opacity;
  }
  std::atomic<long> rays{0};
};

// Keeps the progress reports that reach it.
class Root : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int& id, const nxString& text, float, float,
                       unsigned char canAbort) override {
    id = 1;
    if (text.Length() > 0) messages.push_back(text.Str());
    if (canAbort) ++abortable;
    return true;
  }
  std::vector<std::string> messages;
  int abortable = 0;
};

std::string Blob(const nxFCol& colour) {
  std::vector<float> pixels = {colour.r, colour.g, colour.b, 1.0f};
  const size_t size = pixels.size() * sizeof(float);
  return nxXML::EncodeBlobForXML(pixels.data(), size, 9).Str();
}

constexpr long kRaysPerViewpoint = 6L * 64 * 64 * 64;

// A sky paint with valid slots, a merge over it and a solver bound to the merge.
struct Fixture {
  Root root;
  SkyPaint* paint = Add(new SkyPaint, "Paint");
  SkyPaintMerge* merge = Add(new SkyPaintMerge, "Merge");
  SkyPaintSolve* solver = Add(new SkyPaintSolve, "Solver");

  template <class T>
  T* Add(T* node, const char* name) {
    node->SetRegisteredClassId(0);
    node->Init(&root, 1);
    node->SetName(name);
    return node;
  }
  void Paint(int slot, const nxVector& position, const nxFCol& colour) {
    const std::string blob = Blob(colour);
    for (int f = 0; f < kSkyPaintNumFaces; ++f) paint->StoreFace(slot, f, position, blob.c_str());
  }
  void Bind() {
    merge->SetParam("input_node", nxString("Paint"), nullptr);
    solver->SetPtrToPaintOrPaintMerge(merge);
  }
  float PaintValueAt(const nxVector& p) {
    nxRenderState state(nullptr, nullptr);
    state.ShadingInterface().P() = p;
    EXPECT_TRUE(solver->Shade(state.ShadingInterface()));
    EXPECT_EQ(state.ShadingInterface().Cutil().r, state.ShadingInterface().Cutil().b);
    return state.ShadingInterface().Cutil().g;
  }
};

TEST(SkyPaintSolve, APlainSourceHasNoStatesAndPaintsOne) {
  Fixture f;
  f.Paint(0, nxVector(0, 10, 0), nxFCol(1, 0, 0));
  f.solver->SetPtrToPaintOrPaintMerge(f.paint);
  EXPECT_EQ(f.solver->Paint(), f.paint);
  EXPECT_EQ(f.solver->PaintMerge(), nullptr);
  EXPECT_EQ(f.solver->NumStates(), 0);
  EXPECT_EQ(f.PaintValueAt(nxVector(0, 10, 5)), 1.0f);
  CountingLayer layer(0.0);
  f.solver->SolveWeightsForAllViewpoints(&layer, 1, {4});
  EXPECT_EQ(layer.rays.load(), 0);
  EXPECT_TRUE(f.root.messages.empty());
  f.solver->SetPtrToPaintOrPaintMerge(nullptr);
  EXPECT_EQ(f.solver->Paint(), nullptr);
}

// The runs, keys and moves of the bookkeeping. Every solve samples 1.5 million rays, so one
// thread count serves here; the images of every thread count are checked below.
TEST(SkyPaintSolve, RunsAreKeyedAndReSolveOnlyWhatChanged) {
  {
    const int threads = 4;
    Fixture f;
    f.Paint(0, nxVector(0, 10, 0), nxFCol(0, 1, 0));
    f.Paint(3, nxVector(100, 10, 0), nxFCol(0, 1, 0));
    f.Bind();
    ASSERT_EQ(f.solver->NumStates(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.solver->State(i).valid, i == 0 || i == 3);

    // A layer without depth marches nothing, so every ray is cheap.
    CountingLayer layer(0.0);
    f.solver->SolveWeightsForAllViewpoints(&layer, 7, {threads});
    ASSERT_EQ(f.root.messages.size(), 10u);
    EXPECT_EQ(f.root.messages[0], "Calibrating paint for Layer @ viewpoint 1");
    EXPECT_EQ(f.root.messages[9], "Calibrating paint for Layer @ viewpoint 10");
    EXPECT_EQ(f.root.abortable, 1);  // the closing report only
    EXPECT_EQ(layer.rays.load(), 2 * kRaysPerViewpoint);
    EXPECT_FALSE(f.solver->State(0).needsSolve);
    EXPECT_TRUE(f.solver->State(1).needsSolve);

    // The same key samples nothing but still reports the eight viewpoints that are not valid.
    f.root.messages.clear();
    layer.rays = 0;
    f.solver->SolveWeightsForAllViewpoints(&layer, 7, {threads});
    EXPECT_EQ(layer.rays.load(), 0);
    EXPECT_EQ(f.root.messages.size(), 8u);

    // A move beyond a millionth re-solves that viewpoint alone.
    f.Paint(3, nxVector(100.001, 10, 0), nxFCol(0, 1, 0));
    f.root.messages.clear();
    f.solver->SolveWeightsForAllViewpoints(&layer, 7, {threads});
    EXPECT_EQ(layer.rays.load(), kRaysPerViewpoint);
    EXPECT_EQ(f.root.messages.size(), 9u);
    EXPECT_EQ(f.solver->State(3).position, nxVector(100.001, 10, 0));
    EXPECT_FALSE(f.solver->State(3).needsSolve);
  }
}

// A merge whose viewpoint list the test sets directly.
class ListMerge : public SkyPaintMerge {
 public:
  const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() override { return list; }
  std::vector<std::pair<nxVector, bool>> list;
};

// A viewpoint counts as moved when a coordinate changes by more than a millionth of its
// magnitude, or is not a number: in the merged list and in the solver's states alike.
TEST(SkyPaintSolve, OnlyAMoveBeyondTheToleranceAsksForASolve) {
  const struct {
    double y;
    bool moved;
  } cases[] = {{10.0 + 5e-6, false}, {10.0 + 2e-5, true}, {std::nan(""), true}};
  {
    Fixture f;
    f.Paint(0, nxVector(0, 10, 0), nxFCol(0, 1, 0));
    f.Bind();
    for (const auto& c : cases) {
      const nxVector before = f.merge->GetListOfViewpoints()[0].first;
      f.Paint(0, nxVector(0, c.y, 0), nxFCol(0, 1, 0));
      const nxVector after = f.merge->GetListOfViewpoints()[0].first;
      EXPECT_EQ(!(after.y == before.y), c.moved) << c.y;
    }
  }
  ListMerge merge;
  merge.list = {{nxVector(0, 10, 0), true}};
  SkyPaintSolve solver;
  solver.SetPtrToPaintOrPaintMerge(&merge);
  ASSERT_EQ(solver.NumStates(), 1);
  CountingLayer layer(0.0);
  for (const auto& c : cases) {
    // Without threads a run samples nothing but still marks the viewpoint solved.
    solver.SolveWeightsForAllViewpoints(&layer, 1, {0});
    ASSERT_FALSE(solver.State(0).needsSolve);
    merge.list[0].first = nxVector(0, c.y, 0);
    solver.CheckForNewViewpoints();
    EXPECT_EQ(solver.State(0).needsSolve, c.moved) << c.y;
  }
}

TEST(SkyPaintSolve, NoThreadsComputeNothing) {
  Fixture f;
  f.Paint(0, nxVector(0, 10, 0), nxFCol(0, 1, 0));
  f.Bind();
  CountingLayer layer(0.0);
  f.solver->SolveWeightsForAllViewpoints(&layer, 1, {0});
  EXPECT_EQ(layer.rays.load(), 0);
  EXPECT_EQ(f.solver->State(0).onset[0]->Pixel(5, 5), nxFCol(1, 1, 1));
}

// A system that refuses a worker stops the calibration with an error instead of ending the
// process; the viewpoint is solved by the next run that gets its workers.
TEST(SkyPaintSolve, AWorkerThatCannotStartStopsTheRunWithAnError) {
  Fixture f;
  f.Paint(0, nxVector(0, 10, 0), nxFCol(0, 1, 0));
  f.Paint(3, nxVector(100, 10, 0), nxFCol(0, 1, 0));
  f.Bind();
  CountingLayer layer(0.0);
  int starts = 0;
  f.solver->SetWorkerStarter([&starts](std::function<void()> body) {
    if (++starts > 2)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  });
  bool solved = true;
  const nxtest::Output o =
      nxtest::Capture([&] { solved = f.solver->SolveWeightsForAllViewpoints(&layer, 7, {4}); });
  EXPECT_FALSE(solved);
  EXPECT_EQ(
      o.err.rfind("ERROR: Unable to start the workers that calibrate the paint of Layer: ", 0), 0u)
      << o.err;
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(f.solver->State(0).needsSolve);
  EXPECT_EQ(f.solver->State(0).key, -1);
  EXPECT_EQ(f.root.messages.size(), 1u);  // the run went no further than the first viewpoint
  EXPECT_EQ(f.root.abortable, 1);

  f.solver->SetWorkerStarter(nullptr);
  layer.rays = 0;
  EXPECT_TRUE(f.solver->SolveWeightsForAllViewpoints(&layer, 7, {4}));
  EXPECT_EQ(layer.rays.load(), 2 * kRaysPerViewpoint);
  EXPECT_FALSE(f.solver->State(0).needsSolve);
}

TEST(SkyPaintSolve, TheOnsetSearchSweepsTheBracketAndSettlesOnTheOnset) {
  // Cloud is met exactly at paint values of 2.5 or more.
  float lo = 0, hi = 0, mid = 0, t0 = 0;
  std::vector<float> samples;
  for (int it = 0; it < 48; ++it) {
    SkyPaintSolve::UpdateBracket(false, it, 48, t0, lo, hi, mid);
    samples.push_back(mid);
    t0 = mid >= 2.5f ? 0.5f : 0.0f;
  }
  EXPECT_EQ(samples[0], 1.0f);
  EXPECT_EQ(samples[1], 1.0625f);
  EXPECT_EQ(samples[2], 1.125f);
  EXPECT_EQ(samples[23], 2.4375f);
  EXPECT_EQ(samples[24], 2.5f);
  EXPECT_EQ(samples[25], 1.75f);
  EXPECT_EQ(samples[26], 1.8125f);
  EXPECT_LT(samples[36], 2.5f);
  for (int it = 37; it < 48; ++it) EXPECT_EQ(samples[static_cast<size_t>(it)], 2.5f) << it;
  // A depth that is not a number counts as cloud.
  SkyPaintSolve::UpdateBracket(false, 1, 48, std::nanf(""), lo, hi, mid);
  EXPECT_EQ(hi, 2.5f);
}

TEST(SkyPaintSolve, TheOpacitySearchIsABisection) {
  for (const float depth : {5.0f, 0.5f}) {
    float lo = 0, hi = 0, mid = 0;
    for (int it = 0; it < 16; ++it) SkyPaintSolve::UpdateBracket(true, it, 16, depth, lo, hi, mid);
    EXPECT_NEAR(mid, depth > 1 ? -1.99982f : 9.99982f, 1e-5f);
  }
}

TEST(SkyPaintSolve, ThePaintValueCombinesTheSolvedValuesWithThePaint) {
  const struct {
    nxFCol paint;
    float onsetMid, opacityMid;
    float expected;
  } cases[] = {
      {nxFCol(0, 1, 0), 3, 5, 6},  // k1 2, k2 2, S 4
      {nxFCol(1, 0, 0), 3, 5, 0},
      {nxFCol(0, 0, 0), 3, 5, 1},
      {nxFCol(0, 1, 0), 1, 1, 2},  // nothing solved: k1 = k2 = 0
      // gc 0.5: S = 2 x 0.5^0.0439 + 2 x 0.5 = 2.94, B = 0.5
      {nxFCol(0, 0.5f, 0), 3, 5, 4.44f},
  };
  for (const auto& c : cases) {
    Fixture f;
    const nxVector at(0, 10, 0);
    f.Paint(0, at, c.paint);
    f.Bind();
    for (int face = 0; face < kSkyPaintNumFaces; ++face) {
      f.solver->State(0).onset[static_cast<size_t>(face)]->Fill(nxFCol(-2, 4, c.onsetMid));
      f.solver->State(0).opacity[static_cast<size_t>(face)]->Fill(nxFCol(-2, 10, c.opacityMid));
    }
    EXPECT_NEAR(f.PaintValueAt(at + nxVector(0, 3, 5)), c.expected, 1e-5f);
    // At the viewpoint itself nothing is painted and nothing solved.
    EXPECT_EQ(f.PaintValueAt(at), 1.0f);
  }
}

// A and B gather over the viewpoints: two of paint r = 0.5 give A = 0.75, B = 0, S = 0.
TEST(SkyPaintSolve, ThePaintOfEveryViewpointAddsUp) {
  Fixture f;
  f.Paint(0, nxVector(0, 10, 0), nxFCol(0.5f, 0, 0));
  f.Paint(1, nxVector(50, 10, 0), nxFCol(0.5f, 0, 0));
  f.Bind();
  EXPECT_NEAR(f.PaintValueAt(nxVector(20, 35, 7)), 0.25f, 1e-6f);
}

// Keeps the ray and the reseeded twister of every sample the solver takes.
class RecordingLayer : public CountingLayer {
 public:
  RecordingLayer() : CountingLayer(0.0) {}
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    uint32_t first = 0;
    if (state.context && state.context->rand) {
      nxMersenneTwister copy = *state.context->rand;
      first = copy.genrand();
    }
    std::lock_guard<std::mutex> lock(mutex);
    rays.push_back({state.Eye, state.P, first});
    return CountingLayer::GenerateSamples(state, integrator, data);
  }
  struct Ray {
    nxVector from, to;
    uint32_t firstDraw;
  };
  std::mutex mutex;
  std::vector<Ray> rays;
};

// Pixel (c, r) of a face aims at corner + (c + j1) 2 right / w + (r + j2) 2 up / h, j1 and j2
// from a twister seeded with the iteration and restarted for each face, and samples with the
// seed w h iteration + r w + c.
TEST(SkyPaintSolve, EachPixelAimsThroughItsJitteredCellWithItsOwnSeed) {
  Fixture f;
  const nxVector at(0, 10, 0);
  f.Paint(0, at, nxFCol(0, 1, 0));
  f.Bind();
  RecordingLayer layer;
  const int iteration = 3;
  f.solver->SolveWeightsIteration(0, &layer, {1}, false, iteration, 48);
  ASSERT_EQ(layer.rays.size(), 6u * 64 * 64);
  nxMersenneTwister t;
  t.sgenrand(iteration);
  std::vector<std::pair<double, double>> jitter;
  for (int p = 0; p < 64 * 64; ++p) {
    const double j1 = t.genrand() / 4294967295.0;
    const double j2 = t.genrand() / 4294967295.0;
    jitter.push_back({j1, j2});
  }
  struct Pixel {
    int face, c, r;
    nxVector forward, right, up;
  };
  for (const Pixel& px :
       {Pixel{0, 0, 0, nxVector(0, 0, 1), nxVector(1, 0, 0), nxVector(0, 1, 0)},
        Pixel{0, 5, 3, nxVector(0, 0, 1), nxVector(1, 0, 0), nxVector(0, 1, 0)},
        Pixel{0, 63, 63, nxVector(0, 0, 1), nxVector(1, 0, 0), nxVector(0, 1, 0)},
        Pixel{1, 7, 40, nxVector(1, 0, 0), nxVector(0, 0, -1), nxVector(0, 1, 0)},
        Pixel{5, 20, 2, nxVector(0, -1, 0), nxVector(1, 0, 0), nxVector(0, 0, 1)}}) {
    const int p = px.r * 64 + px.c;
    const RecordingLayer::Ray& ray = layer.rays[static_cast<size_t>(px.face * 4096 + p)];
    const auto [j1, j2] = jitter[static_cast<size_t>(p)];
    const nxVector dir = (px.forward - px.right - px.up + px.right * ((px.c + j1) * 2.0 / 64) +
                          px.up * ((px.r + j2) * 2.0 / 64))
                             .Normalized();
    EXPECT_EQ(ray.from, at);
    const nxVector got = (ray.to - at) * 1e-16;
    EXPECT_NEAR(got.x, dir.x, 1e-9) << px.face << " " << px.c << " " << px.r;
    EXPECT_NEAR(got.y, dir.y, 1e-9) << px.face << " " << px.c << " " << px.r;
    EXPECT_NEAR(got.z, dir.z, 1e-9) << px.face << " " << px.c << " " << px.r;
    nxMersenneTwister seeded;
    seeded.sgenrand(static_cast<unsigned long>(64 * 64 * iteration + px.r * 64 + px.c));
    EXPECT_EQ(ray.firstDraw, seeded.genrand()) << px.face << " " << px.c << " " << px.r;
  }
}

// Calibration iterations against a real layer: equal images from two runs with one thread
// count.
TEST(SkyPaintSolve, TwoRunsWithOneThreadCountGiveEqualImages) {
  for (int threads = 1; threads <= 4; ++threads) {
    SCOPED_TRACE(threads);
    std::vector<std::vector<unsigned char>> images;
    for (int run = 0; run < 2; ++run) {
      Fixture f;
      f.Paint(0, nxVector(0, 10, 0), nxFCol(0, 1, 0));
      f.Bind();
      CountingLayer layer(500.0);
      for (int it = 0; it < 2; ++it)
        f.solver->SolveWeightsIteration(0, &layer, {threads}, false, it, 48);
      f.solver->SolveWeightsIteration(0, &layer, {threads}, true, 0, 16);
      std::vector<unsigned char> bytes;
      for (int face = 0; face < kSkyPaintNumFaces; ++face) {
        for (const nxFImage* image :
             {f.solver->State(0).depth[static_cast<size_t>(face)].get(),
              f.solver->State(0).onset[static_cast<size_t>(face)].get(),
              f.solver->State(0).opacity[static_cast<size_t>(face)].get()}) {
          bytes.insert(bytes.end(), image->Pixels(), image->Pixels() + image->ByteCount());
        }
      }
      images.push_back(bytes);
      // The upward rays cross the cloud: some depth was met.
      EXPECT_GT(f.solver->State(0).depth[4]->Pixel(32, 32).r, 0.0f);
    }
    EXPECT_TRUE(images[0] == images[1]);
  }
}

}  // namespace
