// Tests of the task queues, worker threads and the controlling thread's step, with bucket
// renderers that count what they render and inject failures.
#include "nxlib/render/render_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/render/render_test_util.h"

using nxrendertest::Capture;
using nxrendertest::Count;
using nxrendertest::ThreadLimit;

namespace {

// What every fake bucket renderer of a test saw, in order.
struct Record {
  std::mutex mutex;
  std::vector<std::string> order;
  std::map<int, int> rendered;  // bucket index -> times
  int failInitAt = -1;          // bucket index whose set-up fails
  int throwAt = -1;             // bucket index whose rendering throws
  void Add(const std::string& what, int bucket) {
    std::lock_guard<std::mutex> guard(mutex);
    order.push_back(what);
    if (bucket >= 0) ++rendered[bucket];
  }
};

// Stands in for the state handed to custom tasks; they do not touch it.
alignas(64) unsigned char gStateStorage[64];
nxRenderState& DummyState() { return *reinterpret_cast<nxRenderState*>(gStateStorage); }

class FakeBucketRenderer : public nxRenderTaskTaker {
 public:
  FakeBucketRenderer(nxRenderTaskQueue& queue, Record& record) : queue_(queue), record_(record) {}

  bool HoldsTask() const override { return holds_; }
  const nxRenderTask& HeldTask() const override { return task_; }
  void HoldTask(const nxRenderTask& task) override {
    task_ = task;
    holds_ = true;
  }
  void DropTask() override { holds_ = false; }
  bool InitBucket() override { return task_.bucketIndex != record_.failInitAt; }
  bool HasDirtyPixels() const override { return dirty; }
  void Abort() override {
    aborted_ = true;
    queue_.ReleaseTask(*this);
  }
  void RunWorker() override {
    while (!aborted_ && queue_.GetNextTask(*this)) {
      DoTask();
      queue_.ReleaseTask(*this);
    }
  }
  void Step() override {
    if (aborted_) return;
    if (!holds_) {
      queue_.GetNextTask(*this);
      return;
    }
    DoTask();
    queue_.ReleaseTask(*this);
  }

 private:
  void DoTask() {
    if (task_.kind == nxRenderTask::kCustom) {
      record_.Add("custom", -1);
      task_.function(DummyState());
      return;
    }
    if (task_.bucketIndex == record_.throwAt) throw std::runtime_error("bucket failed");
    record_.Add("bucket " + std::to_string(task_.bucketIndex), task_.bucketIndex);
  }

  nxRenderTaskQueue& queue_;
  Record& record_;
  nxRenderTask task_;
  bool holds_ = false;
  std::atomic<bool> aborted_{false};

 public:
  bool dirty = false;  // pixels of its last bucket not fetched yet
};

class RenderTasks : public testing::Test {
 protected:
  void Start(int slots, int buckets, int customTasks) {
    for (int i = 0; i < slots; ++i)
      takers_.push_back(std::make_unique<FakeBucketRenderer>(queue_, record_));
    std::vector<nxRenderTaskTaker*> raw;
    for (auto& t : takers_) raw.push_back(t.get());
    queue_.SetTakers(raw);
    queue_.Reset();
    for (int i = buckets - 1; i >= 0; --i) {
      nxRenderTask t;
      t.bucketIndex = i;
      queue_.QueueBucket(t);
    }
    for (int i = 0; i < customTasks; ++i)
      queue_.QueueCustomTask([](nxRenderState&) { return true; });
    queue_.SetPassStarted(true);
  }
  // Steps until the pass ends; a bounded number of steps, so a hang fails instead.
  nxRenderPassStep Run(int workers) {
    nxRenderPassDriver driver(queue_, pool_);
    for (int i = 0; i < 200000; ++i) {
      const nxRenderPassStep s = driver.Step(workers);
      if (s != nxRenderPassStep::kMore) return s;
      if (workers > 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ADD_FAILURE() << "the pass did not end";
    queue_.AbortRender();
    pool_.Join();
    return nxRenderPassStep::kMore;
  }

  Record record_;
  nxRenderTaskQueue queue_;
  nxRenderWorkerPool pool_{queue_};
  std::vector<std::unique_ptr<FakeBucketRenderer>> takers_;
};

}  // namespace

TEST_F(RenderTasks, EveryBucketOnceCustomTasksFirst) {
  for (int workers : {0, 1, 4}) {
    SCOPED_TRACE(workers);
    record_.order.clear();
    record_.rendered.clear();
    takers_.clear();
    Start(std::max(1, workers), 23, 2);
    EXPECT_EQ(Run(workers), nxRenderPassStep::kPassEnded);
    ASSERT_EQ(record_.rendered.size(), 23u);
    for (const auto& [bucket, times] : record_.rendered) EXPECT_EQ(times, 1) << bucket;
    ASSERT_GE(record_.order.size(), 2u);
    if (workers <= 1) {
      EXPECT_EQ(record_.order[0], "custom");
      EXPECT_EQ(record_.order[1], "custom");
      EXPECT_EQ(record_.order[2], "bucket 22");  // from the last index
    }
    EXPECT_EQ(queue_.BucketsCompleted(), 23);
    EXPECT_EQ(queue_.Completed(), 25);
    EXPECT_EQ(queue_.CustomTasksInPass(), 2);
    EXPECT_EQ(queue_.CustomTasksCompleted(), 2);
    EXPECT_EQ(queue_.Outstanding(), 0);
    EXPECT_FALSE(queue_.Failed());
  }
}

// Custom tasks fill what buckets read, so with several workers no bucket starts before the last
// custom task has ended, also in a pass that is not a GI pre pass.
TEST_F(RenderTasks, BucketsWaitForTheCustomTasksHandedOut) {
  Start(4, 12, 0);
  for (int i = 0; i < 3; ++i)
    queue_.QueueCustomTask([this](nxRenderState&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      record_.Add("custom done", -1);
      return true;
    });
  EXPECT_EQ(Run(4), nxRenderPassStep::kPassEnded);
  EXPECT_EQ(record_.rendered.size(), 12u);
  const auto& order = record_.order;
  const auto lastDone = std::find(order.rbegin(), order.rend(), "custom done");
  ASSERT_NE(lastDone, order.rend());
  for (auto it = order.rbegin(); it != lastDone; ++it) EXPECT_NE(*it, "custom");
  for (auto it = lastDone; it != order.rend(); ++it)
    EXPECT_EQ(it->rfind("bucket", 0), std::string::npos) << *it << " before a custom task ended";
}

// A worker waiting for the custom tasks is woken by a failed render and gets nothing.
TEST_F(RenderTasks, AFailedRenderEndsTheWaitForCustomTasks) {
  Start(2, 3, 1);
  FakeBucketRenderer& a = *takers_[0];
  ASSERT_TRUE(queue_.GetNextTask(a));
  ASSERT_EQ(a.HeldTask().kind, nxRenderTask::kCustom);
  std::atomic<int> answer{-1};
  std::thread waiting([&] { answer = queue_.GetNextTask(*takers_[1]) ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(answer.load(), -1) << "a bucket was handed out while the custom task runs";
  queue_.AbortRender();
  waiting.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_FALSE(takers_[1]->HoldsTask());
}

TEST_F(RenderTasks, GetNextTaskMisuse) {
  Start(1, 3, 0);
  queue_.SetPassStarted(false);
  FakeBucketRenderer& br = *takers_[0];
  auto out = Capture([&] { EXPECT_FALSE(queue_.GetNextTask(br)); });
  EXPECT_EQ(Count(out.err,
                  "ERROR: nxRender::GetNextTask() called when render has not been "
                  "initialised properly!"),
            1);
  queue_.SetPassStarted(true);
  EXPECT_TRUE(queue_.GetNextTask(br));
  out = Capture([&] { EXPECT_FALSE(queue_.GetNextTask(br)); });
  EXPECT_EQ(Count(out.err,
                  "ERROR: nxRender::GetNextTask() called when previous task has not been "
                  "released!"),
            1);
  EXPECT_EQ(queue_.InProgress(), 1);
  queue_.ReleaseTask(br);
  queue_.ReleaseTask(br);  // nothing held: no change
  EXPECT_EQ(queue_.Completed(), 1);
}

TEST_F(RenderTasks, FailedBucketSetUpEndsTheRenderFailed) {
  for (int workers : {0, 1, 4}) {
    SCOPED_TRACE(workers);
    takers_.clear();
    record_.failInitAt = 7;
    Start(std::max(1, workers), 30, 0);
    nxRenderPassStep s = nxRenderPassStep::kMore;
    Capture([&] { s = Run(workers); });
    EXPECT_EQ(s, nxRenderPassStep::kFailed);
    EXPECT_TRUE(queue_.Failed());
    EXPECT_EQ(queue_.Outstanding(), 0);
    EXPECT_FALSE(pool_.HasThreads());
  }
}

TEST_F(RenderTasks, WorkerExceptionReportsAndEndsTheRenderFailed) {
  record_.throwAt = 5;
  Start(4, 40, 0);
  nxRenderPassStep s = nxRenderPassStep::kMore;
  const auto out = Capture([&] { s = Run(4); });
  EXPECT_EQ(s, nxRenderPassStep::kFailed);
  EXPECT_EQ(Count(out.err, kNxRenderThreadUnknownError), 1);
  EXPECT_EQ(record_.rendered.count(5), 0u);
  EXPECT_FALSE(pool_.HasThreads());
}

// Where the system has room for fewer threads than asked, those that start render the whole
// pass; with room for none the pass fails with an error instead of ending the process.
TEST_F(RenderTasks, ThreadsTheSystemRefusesLeaveThePassToThoseStarted) {
  struct Case {
    int room;
    nxRenderPassStep result;
    const char* warning;  // on standard output, else nothing
    const char* error;    // on standard error, else nothing
  };
  const Case kCases[] = {
      {4, nxRenderPassStep::kPassEnded, nullptr, nullptr},
      {3, nxRenderPassStep::kPassEnded,
       "Warning: Only 3 of 4 render threads could be started (Resource temporarily unavailable); "
       "rendering on 3\n",
       nullptr},
      {1, nxRenderPassStep::kPassEnded,
       "Warning: Only 1 of 4 render threads could be started (Resource temporarily unavailable); "
       "rendering on 1\n",
       nullptr},
      {0, nxRenderPassStep::kFailed, nullptr,
       "ERROR: No render thread could be started: Resource temporarily unavailable\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    record_.order.clear();
    record_.rendered.clear();
    takers_.clear();
    ThreadLimit limit(c.room);
    nxRenderWorkerPool pool(queue_);
    Start(4, 23, 2);
    nxRenderPassStep s = nxRenderPassStep::kMore;
    const auto out = Capture([&] {
      nxRenderPassDriver driver(queue_, pool);
      for (int i = 0; i < 200000 && s == nxRenderPassStep::kMore; ++i) {
        s = driver.Step(4);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
    EXPECT_EQ(s, c.result);
    EXPECT_EQ(out.out, c.warning ? c.warning : "");
    EXPECT_EQ(out.err, c.error ? c.error : "");
    EXPECT_FALSE(pool.HasThreads());
    if (c.result == nxRenderPassStep::kPassEnded) {
      ASSERT_EQ(record_.rendered.size(), 23u);
      for (const auto& [bucket, times] : record_.rendered) EXPECT_EQ(times, 1) << bucket;
      EXPECT_EQ(queue_.Completed(), 25);
      EXPECT_FALSE(queue_.Failed());
    } else {
      EXPECT_TRUE(record_.order.empty());
      EXPECT_TRUE(queue_.Failed());
      EXPECT_EQ(queue_.Outstanding(), 0);
    }
  }
}

// A limit that stays the same is reported once, not at every pass; a pass that starts a
// different number says so again.
TEST_F(RenderTasks, TheSameShortfallIsReportedOnce) {
  std::string out;
  auto pass = [&](ThreadLimit& limit) {
    limit.Reset();
    takers_.clear();
    Start(4, 6, 0);
    out += Capture([&] { EXPECT_EQ(Run(4), nxRenderPassStep::kPassEnded); }).out;
  };
  {
    ThreadLimit limit(2);
    for (int i = 0; i < 3; ++i) pass(limit);
  }
  EXPECT_EQ(out,
            "Warning: Only 2 of 4 render threads could be started (Resource temporarily "
            "unavailable); rendering on 2\n");
  out.clear();
  ThreadLimit tighter(1);
  pass(tighter);
  EXPECT_EQ(Count(out, "Only 1 of 4 render threads"), 1);
}

TEST_F(RenderTasks, DirectionOfInterestSortsBuckets) {
  Start(1, 6, 0);
  // Key: distance of the bucket index from 2.
  queue_.SetSortKey([](const nxRenderTask& t, const nxVector& d) {
    return static_cast<float>((t.bucketIndex - d.x) * (t.bucketIndex - d.x));
  });
  queue_.SetDirectionOfInterest(nxVector(2, 0, 0));
  FakeBucketRenderer& br = *takers_[0];
  std::vector<int> handed;
  while (queue_.GetNextTask(br)) {
    handed.push_back(br.HeldTask().bucketIndex);
    queue_.ReleaseTask(br);
  }
  ASSERT_EQ(handed.size(), 6u);
  EXPECT_EQ(handed[0], 2);
  EXPECT_EQ(handed[5], 5);
}

TEST_F(RenderTasks, EmptyQueueSignalsAndEndsThePass) {
  Start(1, 0, 0);
  nxRenderPassDriver driver(queue_, pool_);
  EXPECT_EQ(driver.Step(0), nxRenderPassStep::kMore);  // launch
  EXPECT_EQ(driver.Step(0), nxRenderPassStep::kPassEnded);
}

// The controlling thread's wait between polls ends on a worker's event, never only at its limit:
// a worker that waits for its pixels to be fetched would otherwise idle for the whole poll. The
// limits are far beyond the test's time-out, so a lost event fails the test instead of passing
// slowly.
TEST_F(RenderTasks, AWorkerEventEndsTheControllingThreadsWait) {
  using Clock = std::chrono::steady_clock;
  const auto waitedLessThanItsLimit = [this] {
    const Clock::time_point start = Clock::now();
    queue_.WaitForWorkerEvent(std::chrono::hours(1));
    return Clock::now() - start < std::chrono::minutes(1);
  };
  Start(1, 2, 0);
  // An event before the wait is not lost.
  queue_.WakeController();
  EXPECT_TRUE(waitedLessThanItsLimit());
  // A hand-out is an event.
  ASSERT_TRUE(queue_.GetNextTask(*takers_[0]));
  EXPECT_TRUE(waitedLessThanItsLimit());
  // So is a worker's wake from another thread while the controlling thread waits.
  std::thread worker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue_.WakeController();
  });
  EXPECT_TRUE(waitedLessThanItsLimit());
  worker.join();
  // With nothing pending, the wait lasts its limit.
  const Clock::time_point start = Clock::now();
  queue_.WaitForWorkerEvent(std::chrono::milliseconds(5));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5));
  queue_.ReleaseTask(*takers_[0]);
}

namespace {

// Queues buckets 0 to count - 1 in that order, whole.
void QueueInOrder(nxRenderTaskQueue& queue, int count) {
  for (int i = 0; i < count; ++i) {
    nxRenderTask t;
    t.bucketIndex = i;
    queue.QueueBucket(t);
  }
}

// count buckets of width x height, the last queued first, each 1000 pixels right of the one
// before it, so that their pixels never overlap.
void QueueSized(nxRenderTaskQueue& queue, int count, int width, int height, bool splittable) {
  for (int i = count - 1; i >= 0; --i) {
    nxRenderTask t;
    t.bucketIndex = i;
    t.x = 1000 * i;
    t.y = 7;
    t.width = width;
    t.height = height;
    t.splittable = splittable ? 1 : 0;
    queue.QueueBucket(t);
  }
}

}  // namespace

// Each worker starts on its own stretch of the order and, when it is done, takes the far half of
// the largest stretch left from its far end inwards, so that both workers stay in their own part
// of it; a stretch of one is taken whole, and a stretch taken backwards is stolen from its start.
TEST_F(RenderTasks, WorkersTakeTheirOwnStretchThenTheFarEndOfTheLargest) {
  struct Take {
    int taker, bucket;  // bucket -1: none left
  };
  struct Case {
    const char* what;
    int workers, buckets;
    std::vector<Take> takes;
  };
  const Case kCases[] = {
      {"the thief halves what is left of the other stretch again and again",
       2,
       12,
       {{0, 0},
        {1, 6},
        {0, 1},
        {0, 2},
        {0, 3},
        {0, 4},
        {0, 5},
        {0, 11},
        {0, 10},
        {0, 9},
        {0, 8},
        {0, 7},
        {1, -1},
        {0, -1}}},
      {"a stretch taken backwards is stolen from its start",
       2,
       16,
       {{0, 0},
        {0, 1},
        {0, 2},
        {0, 3},
        {0, 4},
        {0, 5},
        {0, 6},
        {0, 7},
        {0, 15},
        {1, 8},
        {1, 9},
        {1, 10},
        {1, 11},
        {1, 12},
        {0, 14},
        {0, 13},
        {1, -1},
        {0, -1}}},
      {"the largest of three, the first of equals",
       3,
       10,
       {{2, 6},
        {2, 7},
        {2, 8},
        {2, 9},
        {2, 2},
        {1, 3},
        {0, 0},
        {1, 4},
        {1, 5},
        {1, 1},
        {0, -1},
        {1, -1},
        {2, -1}}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    takers_.clear();
    Start(k.workers, 0, 0);
    QueueInOrder(queue_, k.buckets);
    for (size_t i = 0; i < k.takes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "take " << i << " by worker " << k.takes[i].taker);
      FakeBucketRenderer& br = *takers_[static_cast<size_t>(k.takes[i].taker)];
      if (br.HoldsTask()) queue_.ReleaseTask(br);
      const bool handed = queue_.GetNextTask(br);
      ASSERT_EQ(handed, k.takes[i].bucket >= 0);
      if (handed) {
        EXPECT_EQ(br.HeldTask().bucketIndex, k.takes[i].bucket);
      }
    }
    for (auto& t : takers_)
      if (t->HoldsTask()) queue_.ReleaseTask(*t);
    EXPECT_EQ(queue_.BucketsCompleted(), k.buckets);
    EXPECT_EQ(queue_.Outstanding(), 0);
  }
}

// Whatever order the workers come in, every bucket is handed out once, and buckets queued after
// the first hand-out join the stretches.
TEST_F(RenderTasks, EveryBucketOnceInAnyOrderOfTheWorkers) {
  for (int workers : {1, 2, 3, 8}) {
    for (int buckets : {1, 5, 40, 97}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << buckets << " buckets");
      takers_.clear();
      Start(workers, 0, 0);
      QueueInOrder(queue_, buckets);
      std::mt19937 pick(static_cast<unsigned>(workers * 1000 + buckets));
      std::vector<int> handed(static_cast<size_t>(buckets) + 3, 0);
      int late = 0;
      for (int idle = 0; idle < 64;) {
        FakeBucketRenderer& br = *takers_[pick() % static_cast<unsigned>(workers)];
        if (br.HoldsTask()) queue_.ReleaseTask(br);
        if (!queue_.GetNextTask(br)) {
          ++idle;
          continue;
        }
        ++handed[static_cast<size_t>(br.HeldTask().bucketIndex)];
        if (late < 3 && handed[0] > 0) {
          nxRenderTask t;
          t.bucketIndex = buckets + late++;
          queue_.QueueBucket(t);
        }
      }
      for (auto& t : takers_)
        if (t->HoldsTask()) queue_.ReleaseTask(*t);
      EXPECT_EQ(std::count(handed.begin(), handed.end(), 1), buckets + 3);
      EXPECT_EQ(queue_.Outstanding(), 0);
    }
  }
}

// Sorted by a direction of interest, the buckets are handed out in that order to all workers
// alike.
TEST_F(RenderTasks, ADirectionOfInterestIsOneOrderForAllWorkers) {
  Start(3, 0, 0);
  QueueInOrder(queue_, 9);
  queue_.SetSortKey([](const nxRenderTask& t, const nxVector& d) {
    return static_cast<float>((t.bucketIndex - d.x) * (t.bucketIndex - d.x));
  });
  queue_.SetDirectionOfInterest(nxVector(8.2, 0, 0));
  std::vector<int> handed;
  for (int turn = 0; turn < 12; ++turn) {
    FakeBucketRenderer& br = *takers_[static_cast<size_t>(turn % 3)];
    if (br.HoldsTask()) queue_.ReleaseTask(br);
    if (queue_.GetNextTask(br)) handed.push_back(br.HeldTask().bucketIndex);
  }
  EXPECT_EQ(handed, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

// Once fewer buckets are queued than there are workers, a bucket taken is cut into pieces for
// the workers that would otherwise idle: every pixel of every bucket is handed out exactly once,
// a bucket counts as completed when its last piece is, and what may not be cut stays whole.
TEST_F(RenderTasks, BucketsAtTheEndOfAPassAreCutIntoPiecesThatCoverThemOnce) {
  struct Case {
    int workers;
    int buckets;
    int width, height;
    bool splittable;
    int expectedTasks;  // -1: more than the buckets
  };
  const Case kCases[] = {
      // 3 buckets on 4 workers: cut from the first take on.
      {4, 3, 256, 200, true, -1},
      // One worker never waits for another: nothing is cut.
      {1, 3, 256, 200, true, 3},
      // Not splittable: whole.
      {4, 3, 256, 200, false, 3},
      // The last bucket, nothing queued behind it: no piece shorter than the last least side,
      // 31 x 20 stays whole and 32 x 20 gives two 16 x 20.
      {8, 1, 31, 20, true, 1},
      {8, 1, 32, 20, true, 2},
      // One queued behind: the wider least side, 63 x 40 whole, 64 x 40 two 32 x 40; the last
      // bucket then gives six pieces (31 x 20 and 16 x 20) or eight (16 x 20).
      {8, 2, 63, 40, true, 7},
      {8, 2, 64, 40, true, 10},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.workers << " workers, " << k.buckets << " buckets of "
                                    << k.width << " x " << k.height);
    takers_.clear();
    Start(k.workers, 0, 0);
    QueueSized(queue_, k.buckets, k.width, k.height, k.splittable);
    // The workers take a task in turn, each giving back the one it held, as they would finish.
    std::vector<std::vector<int>> covered(
        static_cast<size_t>(k.buckets), std::vector<int>(static_cast<size_t>(k.width * k.height)));
    std::vector<double> share(static_cast<size_t>(k.buckets), 0.0);
    int tasks = 0;
    bool more = true;
    for (int turn = 0; more || queue_.InProgress() > 0; ++turn) {
      FakeBucketRenderer& br = *takers_[static_cast<size_t>(turn % k.workers)];
      if (br.HoldsTask()) {
        share[static_cast<size_t>(br.HeldTask().bucketIndex)] += br.HeldTask().share;
        queue_.ReleaseTask(br);
        // A bucket counts once all of it is done.
        EXPECT_EQ(queue_.BucketsCompleted(), std::count(share.begin(), share.end(), 1.0));
      }
      if (!more || !queue_.GetNextTask(br)) {
        more = false;
        continue;
      }
      const nxRenderTask& t = br.HeldTask();
      ++tasks;
      ASSERT_GE(t.bucketIndex, 0);
      ASSERT_LT(t.bucketIndex, k.buckets);
      const int x0 = t.x - 1000 * t.bucketIndex, y0 = t.y - 7;
      ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + t.width <= k.width && y0 + t.height <= k.height);
      if (t.share < 1.0) {
        EXPECT_GE(std::max(t.width, t.height), kNxLeastLastPieceSide);
      }
      for (int y = y0; y < y0 + t.height; ++y)
        for (int x = x0; x < x0 + t.width; ++x)
          ++covered[static_cast<size_t>(t.bucketIndex)][static_cast<size_t>(y * k.width + x)];
    }
    if (k.expectedTasks < 0) {
      EXPECT_GT(tasks, k.buckets);
    } else {
      EXPECT_EQ(tasks, k.expectedTasks);
    }
    EXPECT_EQ(queue_.BucketsCompleted(), k.buckets);
    // The pieces are no custom tasks.
    EXPECT_EQ(queue_.CustomTasksInPass(), 0);
    EXPECT_EQ(queue_.CustomTasksCompleted(), 0);
    for (const std::vector<int>& bucket : covered)
      EXPECT_EQ(std::count(bucket.begin(), bucket.end(), 1), static_cast<long>(bucket.size()));
  }
}

// A pass of fewer than four buckets a worker is cut from twice as many queued as there are
// workers: the first piece is the task taken once fewer than that are queued behind it. A bucket
// shorter than 96 pixels is cut as in a pass of more buckets a worker, once fewer than the
// workers are queued and into pieces for the workers alone.
TEST_F(RenderTasks, APassOfFewBucketsAWorkerIsCutFromTwiceTheWorkersQueued) {
  struct Case {
    int workers;
    int buckets;
    int width, height;
    int firstPiece;  // the take, from 1, that hands out the first piece
    double share;    // the share of its bucket that piece is
  };
  const Case kCases[] = {
      // 3.75 a worker: cut once fewer than 8 are queued, from the 9th take.
      {4, 15, 256, 200, 9, 0.5},
      // 4 a worker: cut once fewer than 4 are queued, from the 14th.
      {4, 16, 256, 200, 14, 0.5},
      {2, 7, 256, 200, 5, 0.5},
      {2, 8, 256, 200, 8, 0.5},
      // 96 pixels long are cut early; 95, only once fewer than 4 are queued (the 13th), in two
      // for the 4 workers (for 8 places it would be four of about 48 x 34).
      {4, 15, 96, 68, 9, 0.5},
      {4, 15, 95, 68, 13, 0.5},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.workers << " workers, " << k.buckets << " buckets of "
                                    << k.width << " x " << k.height);
    takers_.clear();
    Start(k.workers, 0, 0);
    QueueSized(queue_, k.buckets, k.width, k.height, true);
    int firstPiece = 0;
    double share = 1.0;
    for (int take = 1; firstPiece == 0 && take <= k.buckets; ++take) {
      FakeBucketRenderer& br = *takers_[static_cast<size_t>(take % k.workers)];
      if (br.HoldsTask()) queue_.ReleaseTask(br);
      ASSERT_TRUE(queue_.GetNextTask(br));
      share = br.HeldTask().share;
      if (share < 1.0) firstPiece = take;
    }
    EXPECT_EQ(firstPiece, k.firstPiece);
    EXPECT_EQ(share, k.share);
    for (const auto& taker : takers_)
      if (taker->HoldsTask()) queue_.ReleaseTask(*taker);
  }
}

// A bucket renderer whose last bucket was not fetched is warned and still served: the warning
// names a caller's slip, not a reason to stop the render.
TEST_F(RenderTasks, DirtyPixelsOfThePreviousBucketWarnAndTheTaskIsHandedOut) {
  Start(1, 2, 0);
  FakeBucketRenderer& br = *takers_[0];
  br.dirty = true;
  bool handed = false;
  const auto out = Capture([&] { handed = queue_.GetNextTask(br); });
  EXPECT_TRUE(handed);
  EXPECT_EQ(Count(out.out + out.err,
                  "Warning: nxRender::GetNextTask() called when previous bucket has dirty "
                  "pixels!"),
            1);
  EXPECT_EQ(queue_.InProgress(), 1);
  queue_.ReleaseTask(br);
  br.dirty = false;
  const auto quiet = Capture([&] { EXPECT_TRUE(queue_.GetNextTask(br)); });
  EXPECT_EQ(Count(quiet.out + quiet.err, "dirty pixels"), 0);
}
