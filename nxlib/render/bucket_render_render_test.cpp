// The bucket renderer under the real render: an 8 x 8 frame at AA 2 with no, one and two
// workers gives the same pixels and bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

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

}  // namespace

TEST_F(BucketFixture, RealRenderWritesTheSameFrameWithAndWithoutWorkers) {
  std::vector<unsigned char> first;
  for (int threads : {0, 1, 2}) {
    SCOPED_TRACE(threads);
    rgb.Fill(nxFCol());
    bytes.Fill(nxBCol{0, 0, 0});
    nxRender real;
    Fetcher fetcher;
    nxRenderBucketControls buckets;
    buckets.max_bucket_size = nx2Vector(4, 4);
    buckets.allow_auto_reduction = 0;
    nxRenderPixelSampler sampler;
    sampler.antiAliasing = 2;
    nxRender::ThreadingParams threading;
    threading.minThreads = threading.maxThreads = threads;
    nxRender::InitParams params;
    params.antiAliasing = 2;
    params.rayTraceEverything = true;
    nxRender::ReconstructionFilterParams filter;
    filter.pixelFilter = 0;
    nxRenderTarget frame;
    frame.view = &view;
    frame.images = images.get();
    frame.byteImages = byteImages.get();
    Capture([&] {
      real.Init(nxRenderContext::kFinalRender, state.get(), scene, &frame, 1, nullptr, &fetcher,
                nullptr, &buckets, nullptr, nullptr, nullptr, &sampler, nullptr, {}, {}, {}, {},
                filter, threading, params);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    ASSERT_TRUE(ended);
    EXPECT_FALSE(real.Failed());
    real.GetDirtyPixels(real.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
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
    real.Cleanup();
  }
}
