// The bucket renderer under the real render: an 8 x 8 frame at AA 2 with no, one and two
// workers gives the same pixels and bytes, and a robust-sampled frame is the same on any workers
// and bucket cut.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "nxlib/foundation/mix64.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_pixel_sampler.h"

using nxbuckettest::BucketFixture;
using nxrendertest::Capture;

namespace {

struct Fetcher : nxRenderCallBack {
  void PleaseGetDirtyPixels(nxRender& render) override {
    render.GetDirtyPixels(render.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
  }
};

// Renders the fixture's view into its images through a real render on `threads` workers, ray
// tracing everything at the sampler's anti-aliasing; false when it failed or did not end within
// two minutes (a hang: the frames take well under a second, a few under the sanitizers).
bool RenderThroughARealRender(BucketFixture& f, int threads, nxRenderBucketControls& buckets,
                              nxRenderPixelSampler& sampler, int pixelFilter) {
  f.rgb.Fill(nxFCol());
  f.bytes.Fill(nxBCol{0, 0, 0});
  nxRender real;
  Fetcher fetcher;
  nxRender::ThreadingParams threading;
  threading.minThreads = threading.maxThreads = threads;
  nxRender::InitParams params;
  params.antiAliasing = sampler.antiAliasing;
  params.rayTraceEverything = true;
  nxRender::ReconstructionFilterParams filter;
  filter.pixelFilter = pixelFilter;
  nxRenderTarget frame;
  frame.view = &f.view;
  frame.images = f.images.get();
  frame.byteImages = f.byteImages.get();
  Capture([&] {
    real.Init(nxRenderContext::kFinalRender, f.state.get(), f.scene, &frame, 1, nullptr, &fetcher,
              nullptr, &buckets, nullptr, nullptr, nullptr, &sampler, nullptr, {}, {}, {}, {},
              filter, threading, params);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool ended = false;
  Capture([&] {
    while (std::chrono::steady_clock::now() < deadline) {
      if (!real.RenderMore()) {
        ended = true;
        break;
      }
      if (real.IsUpdateNeededForAnyTargets())
        real.GetDirtyPixels(real.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
      if (real.HasWorkerThreads()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  const bool ok = ended && !real.Failed();
  real.GetDirtyPixels(real.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
  real.Cleanup();
  return ok;
}

}  // namespace

TEST_F(BucketFixture, RealRenderWritesTheSameFrameWithAndWithoutWorkers) {
  std::vector<unsigned char> first;
  for (int threads : {0, 1, 2}) {
    SCOPED_TRACE(threads);
    nxRenderBucketControls buckets;
    buckets.max_bucket_size = nx2Vector(4, 4);
    buckets.allow_auto_reduction = 0;
    nxRenderPixelSampler sampler;
    sampler.antiAliasing = 2;
    ASSERT_TRUE(RenderThroughARealRender(*this, threads, buckets, sampler, 0));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_NEAR(rgb.Pixel(x, y).g, 0.25f, 1e-6) << x << "," << y;
        ASSERT_EQ(bytes.Pixel(x, y).b, 255);
      }
    std::vector<unsigned char> now(bytes.Pixels(), bytes.Pixels() + bytes.ByteCount());
    if (first.empty())
      first = now;
    else
      EXPECT_EQ(now, first);
  }
}

namespace {

// Emits a colour of its own on each patch of a fine lattice over the square, so that the robust
// sampler's neighbourhoods are noisy in places and quiet in others.
class PatchShader : public nxbuckettest::EmitShader {
 public:
  PatchShader() : EmitShader(nxFCol()) {}
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    const nxVector& p = si.P();
    const int64_t i = static_cast<int64_t>(std::floor(p.x * 3.0));
    const int64_t j = static_cast<int64_t>(std::floor(p.y * 3.0));
    const uint64_t h =
        nxMix64(static_cast<uint64_t>(i) * 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(j));
    // Half the patches alike, so that some cells are filled rather than sampled.
    const float v = (h & 1) ? 0.25f : static_cast<float>((h >> 8) & 0xff) / 255.0f;
    if (s.doOo) si.Oo_surf() = nxFCol(1, 1, 1);
    if (s.bsdf) si.Bsdf().emission = nxFCol(v, 0.5f * v, 1.0f - v);
    return true;
  }
};

struct RobustFrame : BucketFixture {
  static constexpr int kWidth = 48, kHeight = 24;
  PatchShader patches;
  void SetUp() override {
    BucketFixture::SetUp();
    for (int g = 1; g <= static_cast<int>(scene.NumGroups()); ++g) {
      nxScene* group = scene.GetPGroup(g)->scene.get();
      for (uint32_t i = 1; group && i <= group->NumMaterials(); ++i)
        group->GetPMaterial(i)->surfaceShader = &patches;
    }
    for (uint32_t i = 1; i <= scene.NumMaterials(); ++i)
      scene.GetPMaterial(i)->surfaceShader = &patches;
    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), kWidth, kHeight, 1.0, 1.0, false,
              kProjectionPerspective);
    rgb.Init(0, 0, kWidth, kHeight);
    bytes.Init(0, 0, kWidth, kHeight);
  }
  // The float frame rendered by the robust sampler on `threads` workers, in buckets of at most
  // `cut` pixels without reduction, or cut for the workers when `cut` is zero.
  std::vector<float> Render(int threads, nx2Vector cut) {
    nxRenderBucketControls buckets;
    if (cut.x > 0) {
      buckets.max_bucket_size = cut;
      buckets.allow_auto_reduction = 0;
    }
    nxRenderPixelSampler sampler;
    sampler.antiAliasing = 4;
    sampler.first_sampling_level = 1;
    sampler.pixel_noise_threshold = 0.075;
    sampler.robust = 1;
    EXPECT_TRUE(RenderThroughARealRender(*this, threads, buckets, sampler, 4));
    std::vector<float> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) out.push_back(rgb.Pixel(x, y)[c]);
    return out;
  }
};

}  // namespace

TEST_F(RobustFrame, RobustSamplerFrameIsTheSameOnAnyWorkersAndBucketCut) {
  const std::vector<float> one = Render(1, nx2Vector(0, 0));
  // The frame has detail to sample: many distinct values.
  std::set<float> values(one.begin(), one.end());
  ASSERT_GT(values.size(), 100u);
  struct Case {
    int threads;
    nx2Vector cut;
  };
  const Case kCases[] = {{3, nx2Vector(0, 0)}, {3, nx2Vector(32, 32)}, {1, nx2Vector(48, 20)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, cut " << c.cut.x << "x" << c.cut.y);
    const std::vector<float> other = Render(c.threads, c.cut);
    ASSERT_EQ(other.size(), one.size());
    int differing = 0;
    for (size_t i = 0; i < one.size(); ++i)
      if (std::memcmp(&one[i], &other[i], sizeof(float)) != 0) ++differing;
    EXPECT_EQ(differing, 0);
  }
}
