// Tests of the micro-triangle batch jobs: batch sizes, the cursor, jobs without a queue, jobs on
// two threads sharing one queue, and triangles reaching the bucket renderer.
#include "nxlib/render/micro_tri_batch_job.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/scene/render_tri.h"

namespace {

// Distinct stand-ins: nothing is shaded without a bucket renderer.
nxRenderTri* Fake(size_t i) { return reinterpret_cast<nxRenderTri*>(0x1000 + 16 * i); }

TEST(MicroTriQueue, TakeUpToCopiesFromTheCursorAndTakeOneEndsWithNull) {
  nxMicroTriQueue queue;
  for (size_t i = 0; i < 5; ++i) queue.Append(Fake(i));
  std::vector<nxRenderTri*> out;
  EXPECT_EQ(queue.TakeUpTo(out, 3), 3);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], Fake(0));
  EXPECT_EQ(out[2], Fake(2));
  EXPECT_EQ(queue.TakeUpTo(out, 3), 2);  // the third entry keeps its old value
  EXPECT_EQ(out[0], Fake(3));
  EXPECT_EQ(out[2], Fake(2));
  EXPECT_EQ(queue.TakeUpTo(out, 3), 0);
  EXPECT_EQ(queue.TakeOne(), nullptr);
  queue.Rewind();
  nxRenderTri** first = queue.TakeOne();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, Fake(0));
  // Clearing keeps the cursor: appended items after it are handed out.
  queue.Clear();
  EXPECT_EQ(queue.TakeOne(), nullptr);
  queue.Append(Fake(7));
  queue.Append(Fake(8));
  nxRenderTri** next = queue.TakeOne();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, Fake(8));
}

TEST(MicroTriBatchJob, DrainsInBatchesOfAHundred) {
  nxMicroTriQueue queue;
  for (size_t i = 0; i < 250; ++i) queue.Append(Fake(i));
  nxRenderState source(nullptr, nullptr);
  nxMicroTriBatchJob job;
  nxMicroTriBatchJob::ForkRenderStateForThread(job.RenderStateSlot(), source, false);
  ASSERT_NE(job.RenderState(), nullptr);
  job.SetQueue(&queue);
  for (const int shaded : {100, 200, 250}) {
    EXPECT_EQ(job.RunOneBatch(), 1);
    EXPECT_EQ(job.ShadedCount(), shaded);
  }
  EXPECT_EQ(job.RunOneBatch(), 0);
  EXPECT_EQ(job.ShadedCount(), 250);
  // After a rewind the whole queue is there again.
  queue.Rewind();
  job.RunToTheEnd();
  EXPECT_EQ(job.ShadedCount(), 500);
  job.SetName(nxString("job 1"));
  EXPECT_EQ(job.GetName(), nxString("job 1"));
}

TEST(MicroTriBatchJob, WithoutAQueueNothingHappens) {
  nxMicroTriBatchJob job;
  EXPECT_EQ(job.RunOneBatch(), 0);
  job.RunToTheEnd();
  nxMicroTriBatchJob* p = &job;
  nxMicroTriBatchJob::RunToTheEnd(&p);
  p = nullptr;
  nxMicroTriBatchJob::RunToTheEnd(&p);
  nxMicroTriBatchJob::RunToTheEnd(nullptr);
  nxMicroTriBatchJob::Nothing();
  EXPECT_EQ(job.ShadedCount(), 0);
}

TEST(MicroTriBatchJob, TwoJobsOnTwoThreadsTakeEveryItemOnce) {
  constexpr size_t kItems = 5000;
  nxMicroTriQueue queue;
  for (size_t i = 0; i < kItems / 2; ++i) queue.Append(Fake(i));
  nxRenderState source(nullptr, nullptr);
  nxMicroTriBatchJob a, b;
  for (nxMicroTriBatchJob* job : {&a, &b}) {
    nxMicroTriBatchJob::ForkRenderStateForThread(job->RenderStateSlot(), source, true);
    job->SetQueue(&queue);
  }
  EXPECT_NE(a.RenderState()->context, b.RenderState()->context);
  nxMicroTriBatchJob* pa = &a;
  std::thread ta([&] { nxMicroTriBatchJob::RunToTheEnd(&pa); });
  std::thread tb([&] { b.RunToTheEnd(); });
  // Appending while they drain is safe; what comes too late is left for the end.
  for (size_t i = kItems / 2; i < kItems; ++i) queue.Append(Fake(i));
  ta.join();
  tb.join();
  a.RunToTheEnd();
  EXPECT_EQ(a.ShadedCount() + b.ShadedCount(), static_cast<int>(kItems));
  EXPECT_EQ(queue.TakeOne(), nullptr);
}

using nxbuckettest::BucketFixture;

TEST_F(BucketFixture, BatchJobTrianglesAreRenderedAsMicropolygonsOfTheBucket) {
  settings.rayTracedOnly = false;
  nxBucketRender& bucket = SetUpAlone();
  const int32_t material =
      static_cast<int32_t>(scene.GetPGroup(1)->scene->GetPersistentMaterialIndex(1));
  std::vector<nxRenderTri> tris(3);
  nxMicroTriQueue queue;
  double z = 8;
  for (nxRenderTri& t : tris) {
    // Each nearer than the last, so none is hidden.
    z -= 1;
    const nxVector p[3] = {{-20, -20, z}, {-20, 20, z}, {20, -20, z}};
    for (int i = 0; i < 3; ++i) {
      t.positions[i] = t.undisplacedPositions[i] = t.positionCopies[i] = p[i];
      t.texPositions[i] = t.displacedTexPositions[i] = p[i];
      t.geometricNormals[i] = t.smoothNormals[i] = t.texNormals[i] = {0, 0, -1};
    }
    t.UpdateFaceNormal();
    t.material = material;
    queue.Append(&t);
  }
  nxMicroTriBatchJob job;
  // A copy on the same thread shares the bucket renderer's context.
  nxMicroTriBatchJob::ForkRenderStateForThread(job.RenderStateSlot(), *bucket.State(), false);
  job.SetQueue(&queue);
  job.RunToTheEnd();
  EXPECT_EQ(job.ShadedCount(), 3);
  EXPECT_EQ(bucket.MicroCounters()[2], 3);  // shaded and recorded
  EXPECT_EQ(bucket.MicroCounters()[0], 3);  // written
}

}  // namespace
