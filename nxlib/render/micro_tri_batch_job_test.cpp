// Tests of the micro-triangle batch jobs: batch sizes, the cursor, jobs without a queue, forked
// jobs, jobs on two threads sharing one queue, and triangles reaching the bucket renderer.
#include "nxlib/render/micro_tri_batch_job.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/scene/render_tri.h"

namespace {

// Distinct stand-ins: the queue never reads what its items point to.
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

// Jobs may drain while another thread appends: a slot handed out must survive the queue
// growing by many times its size.
TEST(MicroTriQueue, ATakenSlotSurvivesAppendsFromAnotherThread) {
  nxMicroTriQueue queue;
  queue.Append(Fake(0));
  queue.Append(Fake(1));
  nxRenderTri** first = queue.TakeOne();
  ASSERT_NE(first, nullptr);
  std::thread appender([&] {
    for (size_t i = 2; i < 20000; ++i) queue.Append(Fake(i));
  });
  nxRenderTri** second = queue.TakeOne();
  appender.join();
  EXPECT_EQ(*first, Fake(0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(*second, Fake(1));
  std::vector<nxRenderTri*> rest;
  EXPECT_EQ(queue.TakeUpTo(rest, 30000), 19998);
  EXPECT_EQ(rest[0], Fake(2));
  EXPECT_EQ(rest[19997], Fake(19999));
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

using nxbuckettest::BucketFixture;

// Micro triangles facing the camera over the whole frame, each nearer than the last, so none is
// hidden; in the fixture's first material.
std::vector<nxRenderTri> FrameFillingTris(BucketFixture& f, size_t count) {
  const int32_t material =
      static_cast<int32_t>(f.scene.GetPGroup(1)->scene->GetPersistentMaterialIndex(1));
  std::vector<nxRenderTri> tris(count);
  double z = 8;
  for (nxRenderTri& t : tris) {
    z -= 0.01;
    const nxVector p[3] = {{-20, -20, z}, {-20, 20, z}, {20, -20, z}};
    for (int i = 0; i < 3; ++i) {
      t.positions[i] = t.undisplacedPositions[i] = t.positionCopies[i] = p[i];
      t.texPositions[i] = t.displacedTexPositions[i] = p[i];
      t.geometricNormals[i] = t.smoothNormals[i] = t.texNormals[i] = {0, 0, -1};
    }
    t.UpdateFaceNormal();
    t.material = material;
  }
  return tris;
}

TEST_F(BucketFixture, BatchJobTrianglesAreRenderedAsMicropolygonsOfTheBucket) {
  settings.rayTracedOnly = false;
  nxBucketRender& bucket = SetUpAlone();
  std::vector<nxRenderTri> tris = FrameFillingTris(*this, 3);
  nxMicroTriQueue queue;
  for (nxRenderTri& t : tris) queue.Append(&t);
  nxMicroTriBatchJob job;
  // A copy on the same thread shares the bucket renderer's context.
  nxMicroTriBatchJob::ForkRenderStateForThread(job.RenderStateSlot(), *bucket.State(), false);
  job.SetQueue(&queue);
  job.RunToTheEnd();
  EXPECT_EQ(job.ShadedCount(), 3);
  EXPECT_EQ(bucket.MicroCounters()[2], 3);  // shaded and recorded
  EXPECT_EQ(bucket.MicroCounters()[0], 3);  // written
}

TEST_F(BucketFixture, BatchJobsDrainInBatchesOfAHundredAndCountWhatTheyHandOn) {
  settings.rayTracedOnly = false;
  nxBucketRender& bucket = SetUpAlone();
  std::vector<nxRenderTri> tris = FrameFillingTris(*this, 250);
  nxMicroTriQueue queue;
  for (nxRenderTri& t : tris) queue.Append(&t);
  queue.Append(nullptr);  // taken, but there is nothing to shade
  nxMicroTriBatchJob job;
  nxMicroTriBatchJob::ForkRenderStateForThread(job.RenderStateSlot(), *bucket.State(), false);
  job.SetQueue(&queue);
  for (const int shaded : {100, 200, 250}) {
    EXPECT_EQ(job.RunOneBatch(), 1);
    EXPECT_EQ(job.ShadedCount(), shaded);
    EXPECT_EQ(bucket.MicroCounters()[2], shaded);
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

// A forked state has a context of its own and no bucket renderer: its job shades nothing, says
// so, and leaves the items to a job that can shade them.
TEST_F(BucketFixture, AForkedBatchJobCountsOnlyWhatItShaded) {
  settings.rayTracedOnly = false;
  nxBucketRender& bucket = SetUpAlone();
  std::vector<nxRenderTri> tris = FrameFillingTris(*this, 150);
  nxMicroTriQueue queue;
  for (nxRenderTri& t : tris) queue.Append(&t);
  nxMicroTriBatchJob forked;
  nxMicroTriBatchJob::ForkRenderStateForThread(forked.RenderStateSlot(), *bucket.State(), true);
  ASSERT_NE(forked.RenderState()->context, bucket.State()->context);
  forked.SetQueue(&queue);
  EXPECT_EQ(forked.RunOneBatch(), 0);
  forked.RunToTheEnd();
  EXPECT_EQ(forked.ShadedCount(), bucket.MicroCounters()[2]);
  EXPECT_EQ(forked.ShadedCount(), 0);

  nxMicroTriBatchJob job;
  nxMicroTriBatchJob::ForkRenderStateForThread(job.RenderStateSlot(), *bucket.State(), false);
  job.SetQueue(&queue);
  job.RunToTheEnd();
  EXPECT_EQ(job.ShadedCount(), 150);
  EXPECT_EQ(bucket.MicroCounters()[2], 150);
}

// Two jobs, each on its own thread with its own bucket renderer, drain one queue that grows
// while they work: every item is shaded once.
TEST_F(BucketFixture, TwoBatchJobsOnTwoThreadsShadeEveryItemOnce) {
  settings.rayTracedOnly = false;
  MakeBuckets(2);
  constexpr size_t kItems = 600;
  std::vector<nxRenderTri> tris = FrameFillingTris(*this, kItems);
  nxMicroTriQueue queue;
  for (size_t i = 0; i < kItems / 2; ++i) queue.Append(&tris[i]);
  nxMicroTriBatchJob a, b;
  nxMicroTriBatchJob* jobs[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    buckets[static_cast<size_t>(k)]->HoldTask(Bucket(k));
    ASSERT_EQ(buckets[static_cast<size_t>(k)]->SetUpBucket(), 1);
    nxMicroTriBatchJob::ForkRenderStateForThread(jobs[k]->RenderStateSlot(),
                                                 *buckets[static_cast<size_t>(k)]->State(), false);
    jobs[k]->SetQueue(&queue);
  }
  nxMicroTriBatchJob* pa = &a;
  std::thread ta([&] { nxMicroTriBatchJob::RunToTheEnd(&pa); });
  std::thread tb([&] { b.RunToTheEnd(); });
  // Appending while they drain is safe; what comes too late is left for the end.
  for (size_t i = kItems / 2; i < kItems; ++i) queue.Append(&tris[i]);
  ta.join();
  tb.join();
  a.RunToTheEnd();
  EXPECT_EQ(a.ShadedCount() + b.ShadedCount(), static_cast<int>(kItems));
  EXPECT_EQ(a.ShadedCount(), buckets[0]->MicroCounters()[2]);
  EXPECT_EQ(b.ShadedCount(), buckets[1]->MicroCounters()[2]);
  EXPECT_EQ(queue.TakeOne(), nullptr);
}

}  // namespace
