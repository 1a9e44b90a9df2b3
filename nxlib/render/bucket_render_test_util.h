// The bucket renderer's test fixture: an 8 x 8 camera looking at an emitting square, a target
// with float and byte images, and the render's queue, worker pool and pass driver.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_grid.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/dirty_pixels.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_callback.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace nxbuckettest {

// Emits its colour where the camera ray meets it; counts full shadings.
class EmitShader : public nxSurfaceShader {
 public:
  explicit EmitShader(nxFCol c) : colour(c) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    // Shadings that don't ask for colour are left out of the count, so a test can compare calls
    // with the number of full shadings alone.
    if (si.doCo()) calls.fetch_add(1);
    nxRenderState& s = *si.RenderState();
    if (s.doOo) si.Oo_surf() = nxFCol(1, 1, 1);
    if (s.bsdf) si.Bsdf().emission = colour;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour;
  // Atomic because render workers may shade on several threads at once with this one shader.
  std::atomic<int> calls{0};
};

// Takes doubles so that tests can pass plain integer or double literals; the casts are needed
// because braces reject a narrowing conversion to float.
inline nxPoint Point(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Records finished buckets; without workers it fetches the pixels when asked.
class Callback : public nxRenderCallBack {
 public:
  void PleaseGetDirtyPixels(nxRender&) override {
    // Counted before the pointer test, so a request is recorded even when no fetch can follow.
    ++fetchRequests;
    if (queue && target)
      nxGetDirtyPixels(*queue, *target, rand, nullptr, nullptr, nullptr, nullptr);
  }
  void OnFinishedBucket(nxRender&, nxBucketRender&, int bucket, int buckets) override {
    finished.push_back(bucket);
    bucketCount = buckets;
  }
  // Null until SetUp assigns both pointers; with either one null a request is counted and nothing
  // is fetched.
  nxRenderTaskQueue* queue = nullptr;
  nxRenderTarget* target = nullptr;
  nxMersenneTwister rand;
  std::vector<int> finished;  // under the render lock
  int bucketCount = 0;
  int fetchRequests = 0;
};

// An 8 x 8 camera looking down +z at an emitting square at z = 5 that fills the view.
struct BucketFixture : testing::Test {
  // Three different channel values, so a swapped channel shows up in the result.
  EmitShader shader{nxFCol(0.5f, 0.25f, 1.0f)};
  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
  nxView view;
  nxFImage rgb;
  nxBImage bytes;
  std::unique_ptr<nxFImageList> images;
  std::unique_ptr<nxBImageList> byteImages;
  nxRenderTarget target;
  nxRender render;
  // Declared before the pool and the driver, which are built from it. Members are destroyed in
  // reverse order, so both are gone before the queue is.
  nxRenderTaskQueue queue;
  nxRenderWorkerPool pool{queue};
  nxRenderPassDriver driver{queue, pool};
  nxRenderFilterTables tables;
  nxBucketRenderSettings settings;
  Callback callback;
  std::vector<std::unique_ptr<nxBucketRender>> buckets;

  void SetUp() override {
    // A failure here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(scene.Init());
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene->SetAllowsTriSubdivision(false);
    nxMaterial material;
    material.surfaceShader = &shader;
    const uint32_t m = scene.AddMaterial(material);
    // Only the first index is kept. The triangles reach the other corners as i + 1 to i + 3, so
    // the four points must be added one after another with nothing in between.
    const uint32_t i = scene.AddPoint(Point(-10, -10, 5));
    scene.AddPoint(Point(10, -10, 5));
    scene.AddPoint(Point(10, 10, 5));
    scene.AddPoint(Point(-10, 10, 5));
    nxTri a = {}, b = {};
    // The two triangles share the diagonal from corner i to corner i + 2 and wind the same way
    // round, so both halves of the square face the same side.
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    scene.EndGroup();
    scene.EndGroupAffectors();
    // Preparation and the accelerator come after the group is closed, when both triangles are in
    // the scene.
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    // Set before the render state is built from the setup. The state gets the setup's address, so
    // the setup must outlive it, which the member order ensures.
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->micropolygonShading = 1;

    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
              kProjectionPerspective);
    target.view = &view;
    rgb.Init(0, 0, 8, 8);
    rgb.Fill(nxFCol());
    bytes.Init(0, 0, 8, 8);
    bytes.Fill(nxBCol{0, 0, 0});
    images = std::make_unique<nxFImageList>(&rgb, 1.0, true, false);
    byteImages = std::make_unique<nxBImageList>(&bytes);
    target.images = images.get();
    target.byteImages = byteImages.get();
    // Two by two buckets of 4 x 4 pixels cover the 8 x 8 image exactly.
    target.grid.width = target.grid.height = 4;
    target.grid.across = target.grid.down = 2;

    settings.antiAliasing = 2;
    settings.pixelFilter = 0;
    tables.Build(0, 2, 2, false);
    settings.kernels = &tables;
    settings.callback = &callback;
    settings.rayTracedOnly = true;
    callback.queue = &queue;
    callback.target = &target;
  }

  // With 0 workers there is still one bucket renderer, for the calling thread to drive; otherwise
  // there is one for each worker. The fixture owns them and the queue gets plain pointers, so a
  // second call replaces the renderers and the takers together.
  void MakeBuckets(int workers) {
    buckets.clear();
    std::vector<nxRenderTaskTaker*> takers;
    for (int i = 0; i < std::max(1, workers); ++i) {
      buckets.push_back(std::make_unique<nxBucketRender>());
      buckets.back()->Restart(&render, &queue, &settings);
      buckets.back()->SetRenderState(*state, workers > 0);
      takers.push_back(buckets.back().get());
    }
    queue.SetTakers(takers);
    queue.Reset();
    queue.SetPassStarted(true);
  }
  // Buckets are numbered row by row: index 3 gives x = (3 % 2) * 4 = 4 and y = (3 / 2) * 4 = 4,
  // the last quarter of the image.
  nxRenderTask Bucket(int index) const {
    nxRenderTask t;
    t.kind = nxRenderTask::kBucket;
    t.target = const_cast<nxRenderTarget*>(&target);
    t.bucketIndex = index;
    t.ready = 1;
    t.x = (index % target.grid.across) * target.grid.width;
    t.y = (index / target.grid.across) * target.grid.height;
    return t;
  }
  void QueueAll() {
    for (const nxBucketOrigin& o : nxBucketQueueOrder(target.grid, 0, 0))
      queue.QueueBucket(Bucket(o.index));
  }
  // Steps the pass to its end, fetching pixels as the application would; false on a hang.
  nxRenderPassStep RunPass(int workers) {
    driver.Restart();
    // The bound turns a hang into a test failure. With workers each round sleeps for 200
    // microseconds, so giving up takes at least 40 seconds.
    for (int i = 0; i < 200000; ++i) {
      const nxRenderPassStep step = driver.Step(workers);
      if (step != nxRenderPassStep::kMore) return step;
      if (workers > 0) {
        // A worker blocked in WaitForFetch goes on only after a fetch. Without workers the
        // callback does this job.
        nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    ADD_FAILURE() << "the pass did not end";
    // Recording the failure doesn't leave the function, so the pool is still joined before kFailed
    // is returned.
    pool.Join();
    return nxRenderPassStep::kFailed;
  }
  // Sets up bucket 0 on a lone bucket renderer.
  nxBucketRender& SetUpAlone(int index = 0) {
    MakeBuckets(0);
    nxBucketRender& br = *buckets[0];
    br.HoldTask(Bucket(index));
    // An expectation, not an assertion: the function returns a reference and so can't stop early.
    EXPECT_EQ(br.SetUpBucket(), 1);
    return br;
  }
};

}  // namespace nxbuckettest
