// Tests of nxRender's control: Init, passes, workers and the caller's-thread steps, failures,
// progress and the pixel fetch, with bucket renderers that count what they render.
#include "nxlib/render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/micro_handler.h"
#include "nxlib/render/micropolygon_shading.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_callback.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/scene.h"
#include "tests/support/test_paths.h"

using nxrendertest::Capture;
using nxrendertest::Count;

namespace {

// What the fake bucket renderers of one render saw.
struct Record {
  // Guards the log, the counts and the bucket order, which several worker threads write at once.
  // failInitAt and throwAt are read without it, so a test sets them before the workers start.
  std::mutex mutex;
  std::vector<std::string> order;
  std::map<int, int> rendered;   // bucket index -> times rendered
  std::vector<int> bucketOrder;  // bucket indices in the order rendered
  // -2 is no bucket's index, so a renderer with the default fails nowhere. The same holds for
  // throwAt, and a test that sets one of the two leaves the other at -2.
  int failInitAt = -2;           // bucket index whose set-up fails
  int throwAt = -2;              // bucket index whose rendering throws
  int restarts = 0;
  int stateSets = 0;
  // Atomic because the pause methods count without taking the mutex.
  std::atomic<int> pauseCalls{0};  // RequestPause, Resume and WaitUntilIdle together
  // Appends one event to the log. A negative bucket, as custom tasks pass, goes into the order
  // list alone and leaves the bucket counts untouched.
  void Add(const std::string& what, int bucket) {
    std::lock_guard<std::mutex> guard(mutex);
    order.push_back(what);
    // The comma joins both updates into the one statement the if controls. Split into two
    // statements without braces, the push_back would run for custom tasks too and put -1 into
    // bucketOrder.
    if (bucket >= 0) ++rendered[bucket], bucketOrder.push_back(bucket);
  }
  // Sums how often buckets were rendered, so a bucket rendered twice adds two here but only one to
  // rendered.size(). It locks because tests call it while workers are still adding.
  int Rendered() {
    std::lock_guard<std::mutex> guard(mutex);
    int n = 0;
    for (auto& e : rendered) n += e.second;
    return n;
  }
};

// A bucket renderer with the render's protocol: takes tasks from the queue, renders a bucket
// in one step, marks one pixel of it dirty and, as a worker, waits for the fetch when asked.
class FakeBucket : public nxRenderTaskTaker {
 public:
  // Keeps a reference to the record, which must outlive the renderer. In the fixture it does,
  // since record_ is declared before render_ and is destroyed after it.
  explicit FakeBucket(Record& record) : record_(record) {}

  // Binds the renderer to its render and queue, neither of which it owns, and clears what an
  // earlier run left in the abort and task flags. Until this has run queue_ is null, which Abort
  // checks for.
  bool Restart(nxRender* render, nxRenderTaskQueue* queue, const nxBucketRenderSettings*) override {
    render_ = render;
    queue_ = queue;
    aborted_ = false;
    holds_ = false;
    std::lock_guard<std::mutex> guard(record_.mutex);
    ++record_.restarts;
    return true;
  }
  void SetRenderState(const nxRenderState&, bool fork) override {
    std::lock_guard<std::mutex> guard(record_.mutex);
    ++record_.stateSets;
  }
  // These four methods are the renderer's single task slot. GetNextTask refuses a renderer whose
  // slot is still taken, as GetNextTaskMisuse shows, so RunWorker and Step release each task
  // before they ask for another.
  bool HoldsTask() const override { return holds_; }
  const nxRenderTask& HeldTask() const override { return task_; }
  void HoldTask(const nxRenderTask& task) override {
    task_ = task;
    holds_ = true;
  }
  // Clears only the flag. task_ keeps its values, and GetDirtyPixels still reads the pixel
  // position from it when the fetch comes after the task was released.
  void DropTask() override { holds_ = false; }
  // Answers false for the bucket chosen by failInitAt, before target_ changes, so CurrentTarget
  // still names the target of the last bucket that was set up. With failInitAt 5, bucket 5 is
  // refused and the render is expected to end as failed.
  bool InitBucket() override {
    if (task_.bucketIndex == record_.failInitAt) return false;
    target_ = task_.target;
    return true;
  }
  bool HasDirtyPixels() const override { return dirty_; }
  // Called from outside the worker's thread to end its loop. The flag is set under the queue's
  // lock, the same lock RunWorker holds when it tests the flag before waiting, so an abort cannot
  // slip in between that test and the wait and leave the worker asleep.
  void Abort() override {
    if (!queue_) return;  // not restarted yet
    std::lock_guard<std::recursive_mutex> guard(queue_->Lock());
    aborted_ = true;
    queue_->ReleaseTask(*this);
    // The wait's predicate looks at waiting_ alone. Waking the worker without clearing it first
    // would send it straight back to sleep.
    waiting_ = false;
    wake_.notify_all();
  }
  // The worker thread's loop: take a task, do it, release it, until the queue has none left or
  // Abort was called. Exceptions from a bucket or a custom task are not caught here, so they leave
  // the loop with the task still held.
  void RunWorker() override {
    while (!aborted_ && queue_->GetNextTask(*this)) {
      if (task_.kind == nxRenderTask::kCustom) {
        record_.Add("custom", -1);
        task_.function(*render_->RenderState());
      } else {
        // Pixels are marked dirty only when the target has images to fetch them into. Without
        // images the worker neither marks nor waits, which lets the plain fixture target render
        // all its buckets without a single fetch.
        RenderBucket(task_.target->images != nullptr);
        if (task_.target->images) {
          // The wait gives up the mutex by one level only, so it must be held exactly once here.
          // Were the recursive mutex held deeper, the sleeping worker would keep it and Abort
          // could not get in to wake it.
          std::unique_lock<std::recursive_mutex> lock(queue_->Lock());
          if (!aborted_) {
            // Tells the caller that a fetch is due. This is what IsUpdateNeededForAnyTargets
            // answers from and what makes RunToEnd call GetDirtyPixels, so the wait below depends
            // on it.
            task_.target->updateNeeded = 1;
            waiting_ = true;
            wake_.wait(lock, [&] { return !waiting_; });
          }
        }
      }
      // Reached only after the fetch or an abort when the target has images. The task thus stays
      // held during the wait, and the worker cannot go on to a second bucket.
      queue_->ReleaseTask(*this);
    }
  }
  // Does a small piece of work on the caller's thread and returns, so that the caller stays in
  // control. One call takes a task and the next renders and releases it, hence two calls for each
  // bucket: with 8 buckets, 16 steps.
  void Step() override {
    if (aborted_) return;
    if (!holds_) {
      queue_->GetNextTask(*this);
      return;
    }
    if (task_.kind == nxRenderTask::kBucket) {
      RenderBucket(true);
      // There is no waiting on this thread, so the fetch is asked for directly while the task is
      // still held. Several tests pass no callback; the pixels then stay dirty until somebody
      // fetches them.
      if (render_->Callback()) render_->Callback()->PleaseGetDirtyPixels(*render_);
    }
    queue_->ReleaseTask(*this);
  }
  nxRenderTarget* CurrentTarget() const override { return target_; }
  // Reports the one dirty pixel as a rectangle whose corners coincide. The outputs are written
  // only when something was dirty, and then without a null check; otherwise they keep what they
  // held and the answer is false.
  bool GetDirtyPixels(int* x0, int* y0, int* x1, int* y1) override {
    const bool was = dirty_;
    if (was) {
      *x0 = *x1 = task_.x;
      *y0 = *y1 = task_.y;
    }
    dirty_ = false;
    // Done even when nothing was dirty, so that any fetch ends the worker's wait. Clearing it only
    // for dirty pixels could leave a worker asleep.
    waiting_ = false;
    wake_.notify_all();
    return was;
  }
  void ResetDirtyPixels() override { dirty_ = false; }
  // The fake only counts the pause calls and goes on working, so a test can request a pause and
  // still run the render to its end.
  void RequestPause() override { ++record_.pauseCalls; }
  void Resume() override { ++record_.pauseCalls; }
  void WaitUntilIdle() override { ++record_.pauseCalls; }

 private:
  // Logs the bucket before it may throw, so a bucket that fails by exception still counts as
  // rendered. dirty_ is then left as it was, because the assignment comes after the throw.
  void RenderBucket(bool marksDirty) {
    record_.Add("bucket", task_.bucketIndex);
    if (task_.bucketIndex == record_.throwAt) throw std::runtime_error("bucket failed");
    dirty_ = marksDirty;
  }

  Record& record_;
  nxRender* render_ = nullptr;
  nxRenderTaskQueue* queue_ = nullptr;
  nxRenderTask task_;
  nxRenderTarget* target_ = nullptr;
  bool holds_ = false;
  // Atomic because the loop condition in RunWorker and the check in Step read it without the
  // queue's lock, while Abort may set it from another thread.
  std::atomic<bool> aborted_{false};
  // Atomic because the worker sets it while the caller asks for it through HasDirtyPixels.
  std::atomic<bool> dirty_{false};
  bool waiting_ = false;
  // The _any variant is needed because the queue's lock is a recursive_mutex.
  // std::condition_variable accepts only a unique_lock over a plain std::mutex.
  std::condition_variable_any wake_;
};

// Answers a request for a fetch by fetching target 0 at once, from within the render's own step,
// and counts the requests. The null pointers say that the dirty rectangle is not wanted.
struct Callback : nxRenderCallBack {
  void PleaseGetDirtyPixels(nxRender& render) override {
    ++fetchRequests;
    render.GetDirtyPixels(render.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
  }
  void OnFinishedBucket(nxRender&, nxBucketRender&, int, int) override {}
  // A plain int is enough with the fake renderers, because they ask for a fetch only in Step, on
  // the caller's thread.
  int fetchRequests = 0;
};

// A render over one target of w x h pixels, its bucket renderers fakes.
class RenderFixture : public testing::Test {
 protected:
  // Sets up what nearly all the tests rely on: a 64 x 32 view and a target without images, so
  // workers do not wait for fetches. The factory must be in place before Init, which makes the
  // bucket renderers.
  void SetUp() override {
    scene_.Init();
    view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 64, 32, 1.0, 1.0, false,
               kProjectionPerspective);
    target_.view = &view_;
    render_.SetBucketRenderFactory(
        [this](nxRender&, int) { return std::make_unique<FakeBucket>(record_); });
    // 64 / 16 by 32 / 16 gives a grid of 4 x 2, the 8 buckets the tests count. Automatic reduction
    // is turned off because it could cut the grid finer and change that number.
    bucketControls_.max_bucket_size = nx2Vector(16, 16);
    bucketControls_.allow_auto_reduction = 0;
  }
  // Runs after the test's body, also when an ASSERT left it early. A test's locals are gone by
  // then, so tests that hand the render pointers to locals clean up themselves or take the
  // pointers back first.
  void TearDown() override { render_.Cleanup(); }

  // What varies between tests. The defaults give a final render on the caller's thread with no GI
  // settings, one anti-aliasing level and no path tracing.
  struct Options {
    int threads = 0;
    nxRenderContext::Context context = nxRenderContext::kFinalRender;
    const nxRenderGISettings* gi = nullptr;
    const nxRenderSubdivSettings* subdiv = nullptr;
    const nxRenderPixelSampler* sampler = nullptr;
    int antiAliasing = 1;
    bool pathTracing = false;
  };
  // Init can be called again on the same render without a Cleanup in between, and the tests that
  // loop over thread counts do so. Equal least and greatest thread counts ask for exactly that
  // number of workers.
  void Init(const Options& o) {
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = o.threads;
    nxRender::InitParams params;
    params.antiAliasing = o.antiAliasing;
    params.pathTracingOnSurfaces = o.pathTracing;
    // Given the same anti-aliasing as the parameters, so that the mismatch warning appears only in
    // a test that passes a sampler of its own. It lives for this call only, yet tests read
    // PixelSampler() afterwards, so the render must not depend on this object.
    nxRenderPixelSampler sampler;
    sampler.antiAliasing = o.antiAliasing;
    render_.Init(o.context, nullptr, scene_, &target_, 1, nullptr, &callback_, nullptr,
                 &bucketControls_, nullptr, o.gi, nullptr, o.sampler ? o.sampler : &sampler,
                 o.subdiv, {}, {}, {}, {}, {}, threads, params);
  }
  // RenderMore until it answers false; the number of calls, or -1 after too many.
  int RunToEnd(bool fetch = true) {
    // The bound turns a render that would hang into an answer of -1, which the callers catch with
    // EXPECT_GT(RunToEnd(), 0).
    for (int calls = 1; calls < 100000; ++calls) {
      if (!render_.RenderMore()) return calls;
      // When the target has images, each worker sleeps after a bucket until this fetch. Leaving it
      // out with such a target would use up all the calls and give -1.
      if (fetch && render_.IsUpdateNeededForAnyTargets())
        render_.GetDirtyPixels(render_.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
      // Gives the workers processor time; a tight loop of RenderMore could spend its calls before
      // they have finished.
      if (render_.HasWorkerThreads()) std::this_thread::yield();
    }
    return -1;
  }

  // The order of these members matters. They are destroyed in reverse, so render_, the last, goes
  // first, while the scene, view, target, controls, record and callback it was given still exist.
  nxScene scene_;
  nxView view_;
  nxRenderTarget target_;
  nxRenderBucketControls bucketControls_;
  Record record_;
  Callback callback_;
  nxRender render_;
};

// A render that never saw Init must answer its queries instead of touching anything that Init
// would have set, and it already reports one slot.
TEST(Render, ConstructedRenderHasNothingToDo) {
  nxRender render;
  EXPECT_FALSE(render.RenderMore());
  EXPECT_EQ(render.RenderContext(), nxRenderContext::kNone);
  EXPECT_EQ(render.SlotCount(), 1);
}

TEST_F(RenderFixture, EveryBucketOnceWithZeroOneAndFourWorkers) {
  for (int threads : {0, 1, 4}) {
    SCOPED_TRACE(threads);
    // The fixture, its record and its render live through all three rounds, so the counts of the
    // previous round must go or the second would find each bucket rendered twice.
    record_.rendered.clear();
    callback_.fetchRequests = 0;
    Options o;
    o.threads = threads;
    Capture([&] { Init(o); });
    EXPECT_EQ(render_.WorkerCount(), threads);
    // With no workers there is still one bucket renderer, the one the caller's thread steps.
    EXPECT_EQ(render_.NumBucketRenderers(), std::max(1, threads));
    EXPECT_EQ(render_.NumBucketsInPass(), 4 * 2);
    std::string out = Capture([&] { EXPECT_GT(RunToEnd(), 0); }).out;
    EXPECT_FALSE(render_.Failed());
    // Together with the next check this proves the hand-out: 8 different buckets were seen and
    // each of them once, so none was lost and none given to two workers.
    EXPECT_EQ(record_.rendered.size(), 8u);
    for (auto& e : record_.rendered) EXPECT_EQ(e.second, 1) << "bucket " << e.first;
    EXPECT_EQ(render_.NumBucketsCompletedInPass(), 8);
    EXPECT_EQ(render_.NumTasksRemainingInPass(), 0);
    // Only a render without workers asks for the fetch after each bucket.
    EXPECT_EQ(callback_.fetchRequests, threads == 0 ? 8 : 0);
    EXPECT_EQ(Count(out, "Starting final pass"), 1);
    EXPECT_EQ(Count(out, "Rendered 100% of final pass"), 1);
    // A finished render keeps answering false and does not start another pass.
    EXPECT_FALSE(render_.RenderMore());
  }
}

// Follows the render call by call. The first RenderMore starts the pass, the second launches, the
// third lets the fake take a bucket and the fourth renders it, so the count of rendered buckets
// goes from 0 to 1 only at the fourth.
TEST_F(RenderFixture, ZeroWorkersStepOnTheCallersThread) {
  Options o;
  Capture([&] { Init(o); });
  Capture([&] {
    EXPECT_TRUE(render_.RenderMore()) << "pass start";
    EXPECT_TRUE(render_.RenderMore()) << "launch";
    EXPECT_FALSE(render_.HasWorkerThreads());
    EXPECT_TRUE(render_.RenderMore()) << "takes the first bucket";
    EXPECT_EQ(record_.Rendered(), 0);
    EXPECT_TRUE(render_.RenderMore()) << "renders it";
    EXPECT_EQ(record_.Rendered(), 1);
  });
  // Handed out along the grid's curve, from its first bucket.
  EXPECT_EQ(record_.rendered.begin()->first, 0);
}

// The controller's wait after a pass starts returns at once: only the next step launches the
// workers, so none of them could end it, and the command line lost a whole poll every pass.
TEST_F(RenderFixture, TheWaitAfterAPassStartsDoesNotRunToItsLimit) {
  Options o;
  o.threads = 2;
  Capture([&] { Init(o); });
  Capture([&] { EXPECT_TRUE(render_.RenderMore()) << "pass start"; });
  EXPECT_FALSE(render_.HasWorkerThreads());
  const auto start = std::chrono::steady_clock::now();
  // The limit of 60 seconds is twice the 30 the check allows, so a wait that runs to its limit
  // fails clearly while a slow machine still passes. steady_clock keeps changes of the system time
  // out of the measurement.
  render_.WaitForWorkers(std::chrono::seconds(60));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  Capture([&] { EXPECT_GT(RunToEnd(), 0); });
  EXPECT_FALSE(render_.Failed());
}

TEST_F(RenderFixture, CustomTasksRunFirstInTheFinalPassWithoutPrePass) {
  Options o;
  o.threads = 2;
  Capture([&] { Init(o); });
  int ran = 0;
  render_.AddTaskToPrepass([&](nxRenderState&) {
    ++ran;
    return true;
  });
  // The second task is queued through the state's rendering interface. It must land in the same
  // queue as the one added to the render directly, which the two counts of 2 below confirm.
  render_.RenderState()->RenderingInterface().AddTaskToPrepass([&](nxRenderState&) {
    ++ran;
    return true;
  });
  Capture([&] { EXPECT_GT(RunToEnd(), 0); });
  EXPECT_EQ(ran, 2);
  ASSERT_GE(record_.order.size(), 2u);
  // Both workers may take a custom task before any bucket; neither takes a bucket first.
  EXPECT_EQ(record_.order[0], "custom");
  EXPECT_EQ(render_.NumCustomTasksCompletedInPass(), 2);
  EXPECT_EQ(render_.NumCustomTasksInPass(), 2);
  // The 8 buckets and the 2 custom tasks count as tasks alike.
  EXPECT_EQ(render_.NumTasksInPass(), 10);
}

TEST_F(RenderFixture, PrePassWithoutGIIsSkipped) {
  nxRenderGISettings gi;
  // A cache detail above zero makes the pre pass pending at Init. Whether it has anything to do is
  // settled only at the pass start, where a scene without lights makes the render pass over it.
  gi.GI_cache_detail = 20;
  Options o;
  o.gi = &gi;
  Capture([&] { Init(o); });
  EXPECT_TRUE(render_.PrePassPending());
  int ran = 0;
  render_.AddTaskToPrepass([&](nxRenderState&) {
    ++ran;
    return true;
  });
  const std::string out = Capture([&] { EXPECT_GT(RunToEnd(), 0); }).out;
  // Position 0 requires the two start lines to be the first output and to follow each other
  // directly, with nothing rendered in between. The count after it allows no progress line for the
  // pre pass either.
  EXPECT_EQ(out.find("Starting pre pass\nStarting final pass\n"), 0u) << out;
  EXPECT_EQ(Count(out, "pre pass"), 1) << "no pre pass rendered";
  EXPECT_EQ(ran, 0) << "the restart for the final pass discards the custom tasks";
  EXPECT_EQ(record_.rendered.size(), 8u);
}

TEST_F(RenderFixture, CacheWritingRenderEndsAfterThePrePass) {
  // mkdtemp writes the name it chose into the buffer it is given, so the pattern needs memory that
  // can be changed. dirText owns that memory and must outlive dir.
  std::string dirText = lvtest::TemporaryPattern("render_test_");
  char* dir = dirText.data();
  ASSERT_NE(mkdtemp(dir), nullptr);
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  // Writing a cache makes the pre pass run even here, where no light gives GI; compare the test
  // above, which differs in this setting and ends in the final pass.
  gi.write_to_GI_cache_file = 1;
  // The frame number fills the %04d. The state's frame is 0 here, so the file to look for is
  // cache_0000.gic.
  gi.GI_cache_filename_to_write.SetFileString(nxString(dir) + "/cache_%04d.gic");
  Options o;
  o.gi = &gi;
  Capture([&] { Init(o); });
  const std::string out = Capture([&] { EXPECT_GT(RunToEnd(), 0); }).out;
  EXPECT_EQ(Count(out, "Starting pre pass"), 1);
  EXPECT_EQ(Count(out, "Rendered 100% of pre pass"), 1);
  EXPECT_EQ(Count(out, "final pass"), 0) << out;
  EXPECT_FALSE(render_.Failed());
  FILE* f = fopen((std::string(dir) + "/cache_0000.gic").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // One byte more than the 24 that are read, and zeroed, so the text has a terminator for the
  // comparison.
  char magic[25] = {};
  EXPECT_EQ(fread(magic, 1, 24, f), 24u);
  fclose(f);
  EXPECT_STREQ(magic, "LUMIVALE GI CACHE V0003 ");
  // The file has to go first, because rmdir removes only an empty directory.
  remove((std::string(dir) + "/cache_0000.gic").c_str());
  rmdir(dir);
}

// The footprint that fills of voxels computed as in the pre pass take is the pre pass's: the one
// its states trace with, and the same in a render that reads the file instead of a pre pass.
TEST_F(RenderFixture, VoxelsFilledAsInThePrePassTakeThePrePassFootprintAlsoWhenReading) {
  nxRenderGISettings write;
  write.GI_cache_detail = 20;
  // Setting the write flag is the way to get a pre pass without lights. No file name is needed,
  // since only the pass start is run and nothing gets written.
  write.write_to_GI_cache_file = 1;
  Options o;
  o.gi = &write;
  Capture([&] { Init(o); });
  ASSERT_TRUE(render_.PrePassPending());
  Capture([&] { render_.RenderMore(); });
  ASSERT_TRUE(render_.InPrePass());
  // Copied out as a number because the Cleanup below ends this render, and the second render's
  // value is compared with it.
  const double prePass = render_.RenderState()->footprintScale;
  EXPECT_GT(prePass, 0.0);
  EXPECT_EQ(render_.PrePassFootprintScale(), prePass);
  // 20 / 40, the cache detail over the 40 that stands for full detail.
  EXPECT_EQ(render_.PrePassRayDetail(), 0.5);
  Capture([&] { render_.Cleanup(); });

  nxRenderGISettings read;
  read.GI_cache_detail = 20;
  read.read_from_GI_cache_file = 1;
  // The folder does not exist, so no cache is read. The pre pass footprint must therefore come
  // from the settings alone and not from anything in a file.
  read.GI_cache_filename_to_read.SetFileString("/nonexistent/folder/cache_%04d.gic");
  o.gi = &read;
  Capture([&] { Init(o); });
  EXPECT_FALSE(render_.PrePassPending());
  Capture([&] { render_.RenderMore(); });
  EXPECT_EQ(render_.PrePassFootprintScale(), prePass);
  EXPECT_NE(render_.RenderState()->footprintScale, prePass) << "the final pass traces finer";
}

// Only a pass that rasterises keeps what its workers shade near their buckets' edges.
TEST_F(RenderFixture, OnlyTheFinalPassMakesTheShadedMicropolygonTables) {
  nxFImage rgb;
  rgb.Init(0, 0, 64, 32);
  nxFImageList images(&rgb, 1.0, true, false);
  target_.images = &images;
  nxRenderGISettings write;
  write.GI_cache_detail = 20;
  write.write_to_GI_cache_file = 1;
  // The first settings start the render in its pre pass, the null ones directly in the final pass.
  // One RenderMore is enough in both rounds, since the tables are made, or not, when the pass
  // starts.
  const nxRenderGISettings* const kPasses[] = {&write, nullptr};
  for (const nxRenderGISettings* gi : kPasses) {
    SCOPED_TRACE(gi ? "pre pass" : "final pass");
    Options o;
    o.gi = gi;
    Capture([&] { Init(o); });
    Capture([&] { render_.RenderMore(); });
    ASSERT_EQ(render_.InPrePass(), gi != nullptr);
    EXPECT_EQ(render_.ShadedRecords() != nullptr, gi == nullptr);
    EXPECT_EQ(render_.ShadedParents() != nullptr, gi == nullptr);
    Capture([&] { render_.Cleanup(); });
  }
  // The images are locals of this test, but target_ belongs to the fixture and is still there when
  // TearDown cleans up, so the pointer must not be left behind.
  target_.images = nullptr;
}

TEST_F(RenderFixture, FailuresEndTheRenderFailedWithoutHanging) {
  struct Case {
    const char* what;
    int threads;
    int failInitAt;
    int throwAt;
  };
  // Both kinds of failure are tried with zero, one and four workers, because each takes another
  // way out: the caller's own step, a lone thread, or one thread while others still work. Bucket 5
  // fails in its set-up, or bucket 3 throws while rendering.
  const Case kCases[] = {
      {"set-up, caller's thread", 0, 5, -2}, {"set-up, one worker", 1, 5, -2},
      {"set-up, four workers", 4, 5, -2},    {"exception, caller's thread", 0, -2, 3},
      {"exception, one worker", 1, -2, 3},   {"exception, four workers", 4, -2, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    record_.failInitAt = c.failInitAt;
    record_.throwAt = c.throwAt;
    Options o;
    o.threads = c.threads;
    Capture([&] { Init(o); });
    const auto out = Capture([&] { EXPECT_GT(RunToEnd(), 0); });
    EXPECT_TRUE(render_.Failed());
    EXPECT_FALSE(render_.HasWorkerThreads());
    // A failed render also drops the buckets nobody had taken, so nothing remains although the
    // pass was not completed.
    EXPECT_EQ(render_.NumTasksRemainingInPass(), 0);
    EXPECT_EQ(Count(out.out, "Rendered 100%"), 0);
    // Only an exception is reported with this text, so the set-up cases are not checked for it.
    if (c.throwAt >= 0) {
      EXPECT_NE(out.err.find("An unknown error occurred in a render thread"), std::string::npos);
    }
  }
}

// A render asked for more threads than the system gives renders on those it gets; with none it
// fails, and the caller ends the frame with its error rather than the process.
TEST_F(RenderFixture, ARenderGoesOnWithTheThreadsTheSystemGives) {
  for (int room : {2, 0}) {
    SCOPED_TRACE(room);
    record_.rendered.clear();
    // The limit must exist before RunToEnd, where RenderMore launches the threads; Init starts
    // none. It is made inside the loop so that each round has its own.
    nxrendertest::ThreadLimit limit(room);
    Options o;
    o.threads = 4;
    Capture([&] { Init(o); });
    const auto out = Capture([&] { EXPECT_GT(RunToEnd(), 0); });
    EXPECT_FALSE(render_.HasWorkerThreads());
    if (room > 0) {
      EXPECT_FALSE(render_.Failed());
      EXPECT_EQ(record_.rendered.size(), 8u);
      // The two threads that did start must share the work of all four, with each of the 8 buckets
      // still rendered once.
      for (auto& e : record_.rendered) EXPECT_EQ(e.second, 1) << "bucket " << e.first;
      EXPECT_EQ(Count(out.out, "Only 2 of 4 render threads could be started"), 1);
      EXPECT_EQ(Count(out.out, "Rendered 100% of final pass"), 1);
      // Getting fewer threads is reported on standard output and is not an error; only getting
      // none writes to the error stream and fails the render.
      EXPECT_EQ(out.err, "");
    } else {
      EXPECT_TRUE(render_.Failed());
      EXPECT_TRUE(record_.rendered.empty());
      EXPECT_EQ(Count(out.err, "ERROR: No render thread could be started"), 1);
      EXPECT_EQ(Count(out.out, "Rendered 100%"), 0);
    }
  }
}

// Embree's build pool is sized by the render's workers, not by the processors.
TEST_F(RenderFixture, TheEmbreeDeviceBuildsOnTheRendersWorkerCount) {
  for (int threads : {0, 3}) {
    SCOPED_TRACE(threads);
    Options o;
    o.threads = threads;
    Capture([&] { Init(o); });
    // The scene builds its ray tracing data only after Init has bound it to the render, so the
    // device can take its thread count from there. With 0 workers it gets 1 thread, with 3 it gets
    // 3.
    scene_.PrepForRender();
    ASSERT_TRUE(render_.EmbreeData().HoldsToken());
    EXPECT_EQ(nxEmbreeUsers::DeviceThreads(), std::max(1, threads));
    render_.Cleanup();
    // The clean-up comes first, while the scene is still what the render knows. The fresh scene
    // then makes the next round build again for its own worker count.
    scene_.Init();
  }
}

TEST_F(RenderFixture, AbortFromTheCallerEndsTheRender) {
  Options o;
  o.threads = 2;
  Capture([&] { Init(o); });
  // The first call starts the pass and the second launches the workers, so the abort below meets
  // running threads.
  Capture([&] {
    render_.RenderMore();
    render_.RenderMore();
  });
  // The argument true aborts. When it returns, the workers have ended and the render counts as
  // failed, and RenderMore has nothing more to do.
  EXPECT_TRUE(render_.PreFinish(true));
  EXPECT_FALSE(render_.HasWorkerThreads());
  EXPECT_TRUE(render_.Failed());
  EXPECT_FALSE(render_.RenderMore());
}

TEST_F(RenderFixture, WorkersStallUntilTheCallerFetches) {
  nxFImage rgb;
  rgb.Init(0, 0, 64, 32);
  nxFImageList images(&rgb, 1.0, true, false);
  // With images the fakes wait after each bucket, which is the behaviour under test here.
  target_.images = &images;
  Options o;
  o.threads = 2;
  Capture([&] { Init(o); });
  Capture([&] {
    // Until both workers have a bucket done, then a while longer: nobody takes a second one.
    for (int i = 0; i < 5000 && record_.Rendered() < 2; ++i) {
      render_.RenderMore();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 50; ++i) {
      render_.RenderMore();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Each worker finished one bucket and waits for its pixels to be fetched.
  EXPECT_EQ(record_.Rendered(), 2);
  EXPECT_TRUE(render_.IsUpdateNeededForAnyTargets());
  EXPECT_TRUE(render_.ArePixelsDirtyForAnyTargets());
  int x0, y0, x1, y1;
  // The fetch releases both workers (each may at once ask for the next fetch).
  EXPECT_TRUE(render_.GetDirtyPixels(render_.RenderTarget(0), &x0, &y0, &x1, &y1));
  int calls = 0;
  // Now with fetching, so the remaining 6 of the 8 buckets follow. The call count is checked
  // outside the capture.
  Capture([&] { calls = RunToEnd(); });
  EXPECT_GT(calls, 0);
  EXPECT_EQ(record_.Rendered(), 8);
  EXPECT_FALSE(render_.Failed());
  target_.images = nullptr;
}

TEST_F(RenderFixture, GetNextTaskMisuse) {
  Options o;
  Capture([&] { Init(o); });
  FakeBucket stray(record_);
  // The stray renderer is not one the render made, so nobody else gives it its queue.
  stray.Restart(&render_, &render_.TaskQueue(), nullptr);
  auto err = Capture([&] { EXPECT_FALSE(render_.GetNextTask(&stray)); }).err;
  EXPECT_NE(err.find("nxRender::GetNextTask() called when render has not been initialised "
                     "properly!"),
            std::string::npos);
  // Starts the pass, which fills the queue. Before this the queue has nothing to give and the call
  // above is answered with an error.
  Capture([&] { render_.RenderMore(); });
  EXPECT_TRUE(render_.GetNextTask(&stray));
  err = Capture([&] { EXPECT_FALSE(render_.GetNextTask(&stray)); }).err;
  EXPECT_NE(err.find("previous task has not been released!"), std::string::npos);
  // Releasing is what counts a task as completed. The bucket was never rendered, yet the pass now
  // shows one completed task.
  render_.ReleaseTask(&stray);
  EXPECT_EQ(render_.NumTasksCompletedInPass(), 1);
}

TEST_F(RenderFixture, InitWarningsAndValues) {
  nxRenderPixelSampler sampler;
  // Deliberately different from the 3 in the options. The render warns and uses its own value, as
  // the check on PixelSampler() shows.
  sampler.antiAliasing = 4;
  nxRenderSubdivSettings subdiv;
  subdiv.override_size_of_subdiv_cache = 1;
  // The 100 Mb are too few for four threads, so the render raises them to 200 and tells how much
  // each thread gets: 200 / 4 = 50 Mb.
  subdiv.size_of_subdiv_cache_in_Mb = 100;
  subdiv.ray_detail_multiplier = 0.25;
  subdiv.microvertex_jittering = 1;
  Options o;
  o.threads = 4;
  o.antiAliasing = 3;
  o.sampler = &sampler;
  o.subdiv = &subdiv;
  const auto out = Capture([&] { Init(o); });
  // Warnings go to standard output.
  EXPECT_NE(out.out.find("Pixel sampler anti-aliasing levels do not match the render "
                         "anti-aliasing parameters."),
            std::string::npos);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 3);
  EXPECT_EQ(render_.SubdivCacheSizeMb(), 200);
  EXPECT_NE(out.out.find("automatically increased to 200 Mb"), std::string::npos);
  EXPECT_NE(out.out.find("only 50 Mb (200/4)"), std::string::npos);
  EXPECT_EQ(render_.AntiAliasingX(), 3);
  EXPECT_EQ(render_.MicrovertexJitter(), 0.1);  // split vertices move by a tenth at most
}

TEST_F(RenderFixture, RayDetailRegionPadsTheMainView) {
  // The window is 40 wide and 20 high. A padding of 0.25 adds 10 on the left and right and 5 above
  // and below, so 10..50 becomes 0..60 and 4..24 becomes -1..29. The -1 shows that the padded
  // window is not cut off at the image's edge.
  view_.windowX0 = 10, view_.windowY0 = 4, view_.windowX1 = 50, view_.windowY1 = 24;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxRender::RayDetailRegionParams region;
  region.region = kNxRayDetailCropRegion;
  region.padding = 0.25f;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, region,
                 {}, threads, {});
  });
  const nxView& v = *render_.MainView();
  EXPECT_EQ(v.windowX0, 0);
  EXPECT_EQ(v.windowY0, -1);
  EXPECT_EQ(v.windowX1, 60);
  EXPECT_EQ(v.windowY1, 29);
  // The target keeps its crop window; its state reads the target's own view.
  EXPECT_EQ(render_.RenderTarget(0).view->windowX0, 10);
  EXPECT_EQ(render_.RenderState()->ShadingInterface().PMainView(), render_.RenderTarget(0).view);
  EXPECT_EQ(render_.RenderState()->RenderingInterface().PMainView(), render_.RenderTarget(0).view);
  // The interface counts the caller's thread when there are no workers, so the answer is 1 and not
  // 0.
  EXPECT_EQ(render_.RenderState()->RenderingInterface().NumThreads(), 1);
}

TEST_F(RenderFixture, PathTracerIsMadeOnceAndCapsTheRayDepth) {
  Options o;
  o.pathTracing = true;
  Capture([&] { Init(o); });
  nxPathTrace::Settings deep;
  // Two bounces more than the tracer's depth would be 22, which is over the renderer's limit. The
  // pass start therefore warns and sets 15.
  deep.maxRayDepth = 20;
  nxPathTrace::Engine* engine = render_.DEV_InitPathTracer(deep);
  ASSERT_NE(engine, nullptr);
  nxPathTrace::Settings other;
  // A second call with other settings returns the engine that exists and reports an error; the new
  // settings are not taken over.
  const auto err = Capture([&] { EXPECT_EQ(render_.DEV_InitPathTracer(other), engine); }).err;
  EXPECT_NE(err.find("nxRender::InitPathTracer() cannot accept settings because path tracer was "
                     "already created"),
            std::string::npos);
  EXPECT_EQ(render_.DEV_GetPathTracer(), engine);
  const auto out = Capture([&] { render_.RenderMore(); });
  EXPECT_NE(out.out.find("Path tracer's max ray depth is set higher than the renderer currently "
                         "supports."),
            std::string::npos);
  EXPECT_EQ(render_.RenderState()->maxRayDepth, 15);
}

TEST_F(RenderFixture, CleanupWarnsWhenPixelsWereNotFetched) {
  Options o;
  Capture([&] { Init(o); });
  // Set by hand, as a worker would after a bucket, so that Cleanup finds a fetch still
  // outstanding. The warning goes to standard output.
  render_.RenderTarget(0).updateNeeded = 1;
  const auto err = Capture([&] { render_.Cleanup(); }).out;
  EXPECT_NE(err.find("nxRender Cleanup(): GetDirtyPixels was not called"), std::string::npos);
  EXPECT_EQ(render_.NumRenderTargets(), 0);
  EXPECT_EQ(scene_.PRender(), nullptr);
}

// Records the life cycle of a micro handler.
class CountingMicroHandler : public nxMicroHandler {
 public:
  void Micro(nxShadingInterface&, const nxRenderTri&) override { ++micro; }
  // Tells the render on which side of culling the handler wants to be called. The test changes it
  // between calls, so the render must ask each time.
  bool ShouldBeCalledBeforeCulling() override { return before; }
  // The comma expression counts the call and then answers false. With that answer the render runs
  // on to its end, as the life cycle test shows.
  bool RenderStart(nxRenderingInterface&) override { return ++starts, false; }
  bool RenderFinish(nxRenderingInterface&) override { return ++finishes, false; }
  bool RenderCleanup(nxRenderingInterface&) override { return ++cleanups, false; }
  bool before = false;
  int micro = 0, starts = 0, finishes = 0, cleanups = 0;
};

TEST_F(RenderFixture, MicroHandlerLifeCycle) {
  CountingMicroHandler handler;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                 &handler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                 threads, {});
    // RenderStart is called by Init itself, before the first RenderMore. RenderFinish follows in
    // PreFinish and RenderCleanup in Cleanup, once each.
    EXPECT_EQ(handler.starts, 1);
    EXPECT_GT(RunToEnd(), 0);
    render_.PreFinish(false);
  });
  EXPECT_EQ(handler.finishes, 1);
  // Each call alone, so that a handler hearing the other side of culling shows; the bucket
  // renderer's hook reaches the handler through the same two calls.
  struct Case {
    bool handlerWantsBefore, callBeforeCulling, throughBucketHook;
    int heard;
  };
  // All eight combinations. The handler hears a call exactly when the side it wants is the side
  // the call is made on, so false with false and true with true give 1 and mixed pairs give 0; the
  // way through the bucket hook changes nothing.
  const Case kCases[] = {
      {false, false, false, 1}, {false, true, false, 0}, {true, false, false, 0},
      {true, true, false, 1},   {false, false, true, 1}, {false, true, true, 0},
      {true, false, true, 0},   {true, true, true, 1},
  };
  nxBucketRender bucket;
  // The hook needs only the render. No queue or settings are given because this renderer takes no
  // tasks.
  bucket.Restart(&render_, nullptr, nullptr);
  const nxMicropolygonContext hook = nxMicropolygonContextOf(bucket);
  ASSERT_NE(hook.handler, nullptr);
  // The handler never reads the triangle.
  alignas(16) unsigned char storage[64] = {};
  nxRenderTri& tri = *reinterpret_cast<nxRenderTri*>(storage);
  nxRenderState& state = *render_.RenderState();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "handler before culling " << c.handlerWantsBefore << ", call before culling "
                 << c.callBeforeCulling << ", through the bucket hook " << c.throughBucketHook);
    handler.before = c.handlerWantsBefore;
    handler.micro = 0;
    if (c.throughBucketHook) {
      hook.handler(hook.handlerOwner, state, tri, c.callBeforeCulling);
    } else if (c.callBeforeCulling) {
      render_.CallMicroHandlerBeforeCulling(state, tri);
    } else {
      render_.CallMicroHandler(state, tri);
    }
    EXPECT_EQ(handler.micro, c.heard);
  }
  render_.Cleanup();
  EXPECT_EQ(handler.cleanups, 1);
}

}  // namespace

namespace {

// The bucket renderers the render makes by default, over an empty scene: every pass ends.
TEST(RenderWithBucketRenderers, AnEmptySceneRendersToTheEnd) {
  // Runs the render's own bucket renderers, both on the caller's thread and on two workers. An 8 x
  // 8 view with 4 x 4 buckets gives 4 of them.
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    nxScene scene;
    scene.Init();
    nxView view;
    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
              kProjectionPerspective);
    nxFImage rgb;
    rgb.Init(0, 0, 8, 8);
    nxFImageList images(&rgb, 1.0, true, false);
    nxBImage bytes;
    bytes.Init(0, 0, 8, 8);
    nxBImageList byteImages(&bytes);
    nxRenderTarget target;
    target.view = &view;
    target.images = &images;
    target.byteImages = &byteImages;
    nxRenderBucketControls controls;
    controls.max_bucket_size = nx2Vector(4, 4);
    controls.allow_auto_reduction = 0;
    nxRender::ThreadingParams t;
    t.minThreads = t.maxThreads = threads;
    nxRender::InitParams params;
    params.rayTraceEverything = true;
    Callback callback;
    nxRender render;
    Capture([&] {
      render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, &callback,
                  nullptr, &controls, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {},
                  {}, t, params);
    });
    ASSERT_EQ(render.NumBucketRenderers(), std::max(1, threads));
    int calls = 0;
    // Has to be read between the first and the second RenderMore. The budget exists once the pass
    // has started, and the workers give their share back when they run out of work, after which it
    // is 0.
    int64_t reservedAtStart = 0;
    const auto out = Capture([&] {
      // The first call starts the pass; its workers start with the next.
      if (render.RenderMore() && render.WorkerSubdivBudget())
        reservedAtStart = render.WorkerSubdivBudget()->Reserved();
      // The bound keeps a render that stalls from hanging the test. The fetch inside matters
      // because the target has images, as in RunToEnd.
      while (render.RenderMore() && ++calls < 200000) {
        if (render.IsUpdateNeededForAnyTargets())
          render.GetDirtyPixels(render.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
        if (render.HasWorkerThreads()) std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      render.PreFinish(false);
    });
    EXPECT_LT(calls, 200000) << out.out << out.err;
    EXPECT_FALSE(render.Failed()) << out.out << out.err;
    EXPECT_EQ(render.NumBucketsCompletedInPass(), 4);
    EXPECT_NE(out.out.find("Rendered 100% of final pass"), std::string::npos) << out.out;
    // The workers' subdivision caches replay from one store of split patterns, the pass's.
    ASSERT_NE(render.WorkerSplitPatterns(), nullptr);
    int64_t held = 0;
    for (int i = 0; i < render.NumBucketRenderers(); ++i) {
      // The render hands out its renderers by their base type. The cast doubles as a check that
      // the default factory made the real ones.
      auto* bucket = dynamic_cast<nxBucketRender*>(&render.BucketRenderer(i));
      ASSERT_NE(bucket, nullptr);
      nxSubdivCache* cache = bucket->State()->context->subdivCache.get();
      ASSERT_NE(cache, nullptr);
      EXPECT_EQ(cache->SharedPatterns(), render.WorkerSplitPatterns());
      held += cache->HeldBytes();
      // And their edge caches look up the vertices the others displaced, when there are others.
      EXPECT_EQ(bucket->State()->context->edgeVertexCache->passVertices,
                render.WorkerDisplacedVertices());
    }
    // A lone renderer has nobody to share displaced vertices with, so the table exists only from
    // two renderers up, and with one the edge cache's pointer is expected to be null as well.
    EXPECT_EQ(render.WorkerDisplacedVertices() != nullptr, render.NumBucketRenderers() > 1);
    // Their subdivision caches count what they hold in one budget, when there are others, and
    // the worker threads leave it as their pass runs out of work.
    ASSERT_EQ(render.WorkerSubdivBudget() != nullptr, render.NumBucketRenderers() > 1);
    if (render.WorkerSubdivBudget()) {
      EXPECT_GT(reservedAtStart, 0);
      EXPECT_EQ(render.WorkerSubdivBudget()->Reserved(), 0);
      EXPECT_EQ(render.WorkerSubdivBudget()->Held(), 0);
      EXPECT_EQ(held, 0);
    }
    // The budget for split patterns grows with the number of renderers but does not fall below the
    // least amount.
    EXPECT_EQ(render.WorkerSplitPatterns()->Budget(),
              std::max(nxSplitPatterns::kLeastBudgetBytes,
                       nxSplitPatterns::kBudgetBytes * render.NumBucketRenderers()));
    // What the workers share belongs to the pass, so the clean-up drops it, and the getters answer
    // null from then on.
    render.Cleanup();
    EXPECT_EQ(render.WorkerSplitPatterns(), nullptr);
    EXPECT_EQ(render.WorkerDisplacedVertices(), nullptr);
    EXPECT_EQ(render.WorkerSubdivBudget(), nullptr);
  }
}

}  // namespace

namespace {

// 1920 / 256 is 7.5 and rounds up to 8 columns, 1080 / 256 is about 4.2 and rounds up to 5 rows.
// The buckets are then 1920 / 8 = 240 by 1080 / 5 = 216, and 8 x 5 gives the 40. A preview prints
// none of this.
TEST_F(RenderFixture, BucketGridLinesOnlyInTheFinalRender) {
  view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 1920, 1080, 1.0, 1.0, false,
             kProjectionPerspective);
  bucketControls_.max_bucket_size = nx2Vector(256, 256);
  Options o;
  o.threads = 8;
  const std::string out = Capture([&] { Init(o); }).out;
  EXPECT_NE(out.find("Number of buckets:   8 x 5 between 8 threads\nLargest bucket size: 240 x "
                     "216\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(render_.NumBucketsInPass(), 40);
  o.context = nxRenderContext::kPreview;
  EXPECT_EQ(Capture([&] { Init(o); }).out.find("Number of buckets"), std::string::npos);
}

// A final render cuts its grid for the workers it has, and says so: one worker keeps the largest
// buckets the controls allow.
TEST_F(RenderFixture, AFinalRenderCutsItsGridForItsOwnWorkers) {
  view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 800, 450, 1.0, 1.0, false,
             kProjectionPerspective);
  bucketControls_.max_bucket_size = nx2Vector(256, 256);
  bucketControls_.allow_auto_reduction = 1;
  Options o;
  // With one worker the grid is as coarse as the limit of 256 allows: 800 / 256 rounds up to 4 and
  // 450 / 256 to 2, so the buckets are 200 x 225 and there are 8. Eight workers must get more than
  // that to share.
  o.threads = 1;
  std::string out = Capture([&] { Init(o); }).out;
  EXPECT_NE(out.find("Number of buckets:   4 x 2 between 1 threads\nLargest bucket size: 200 x "
                     "225\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(render_.NumBucketsInPass(), 8);
  o.threads = 8;
  out = Capture([&] { Init(o); }).out;
  EXPECT_NE(out.find(" between 8 threads\n"), std::string::npos) << out;
  EXPECT_GT(render_.NumBucketsInPass(), 8);
}

TEST_F(RenderFixture, GICacheFilesThatCannotBeReadOrNamed) {
  nxRenderGISettings gi;
  gi.read_from_GI_cache_file = 1;
  gi.GI_cache_filename_to_read.SetFileString("/nonexistent/folder/cache_%04d.gic");
  Options o;
  o.gi = &gi;
  Capture([&] { Init(o); });
  EXPECT_FALSE(render_.PrePassPending()) << "a read cache means no pre pass";
  // The cache is read at the pass start, so one call is enough. The missing file is reported on
  // the error stream, while the count of files found goes to standard output.
  const auto out = Capture([&] { render_.RenderMore(); });
  EXPECT_NE(out.err.find("ERROR: Unable to read GI cache file(s)"), std::string::npos) << out.err;
  EXPECT_NE(out.out.find("Discovered no GI cache files\n"), std::string::npos) << out.out;
  EXPECT_FALSE(render_.Failed()) << "the render goes on without the cache";

  // A '%s' in the name is a literal, and a name too long to be a path is refused.
  nxRenderGISettings write;
  write.GI_cache_detail = 20;
  write.write_to_GI_cache_file = 1;
  write.GI_cache_filename_to_write.SetFileString(
      "/tmp/" + nxString(std::string(5000, 'a').c_str()) + "%s.gic");
  o.gi = &write;
  Capture([&] { Init(o); });
  // The whole pre pass has to run, since the file is written only at its end. That is also where
  // the render fails, in contrast to a cache that could not be read.
  const auto end = Capture([&] { EXPECT_GT(RunToEnd(), 0); });
  EXPECT_NE(end.err.find("ERROR: Unable to write GI cache file"), std::string::npos) << end.err;
  EXPECT_TRUE(render_.Failed()) << "a cache that could not be written fails the render";
}

TEST(RenderingInterface, AStandAloneStateHasNoRender) {
  // With two null arguments the state belongs to no render, so its interface must answer by
  // itself: the thread count comes from the processor cores and there is no main view.
  nxRenderState state(nullptr, nullptr);
  nxRenderingInterface& ri = state.RenderingInterface();
  EXPECT_EQ(ri.NumThreads(), nxNumCoresToUse());
  EXPECT_EQ(ri.PMainView(), nullptr);
  bool ran = false;
  ri.AddTaskToPrepass([&](nxRenderState&) { return ran = true; });
  // Without a render there is no queue to put the task in, and it is not run on the spot either.
  EXPECT_FALSE(ran);
  const float f = ri.RandFloat();
  EXPECT_GE(f, 0.0f);
  EXPECT_LT(f, 1.0f);
}

}  // namespace

namespace {

TEST(RenderThreadSlots, AStateHoldsOneSlotAndWorkersStayWithinTheFreeOnes) {
  const int free = nxFreeThreadSlots();
  {
    // The inner block ends the state's life before the next check, which shows that its destructor
    // gives the slot back.
    nxRenderState state(nullptr, nullptr);
    EXPECT_EQ(nxFreeThreadSlots(), free - 1);
  }
  EXPECT_EQ(nxFreeThreadSlots(), free);
  // The last argument caps the count. Asked for 500 threads, the answer is 37, or free - 1 if
  // fewer slots than that are left.
  EXPECT_EQ(nxRenderWorkerCount(500, 500, 8, 16, free - 1), std::min(37, free - 1));
}

// The pause protocol reaches the bucket renderers only while worker threads run: without them
// the caller's own steps are the render, and a pause request would stop them for good.
TEST_F(RenderFixture, PauseProtocolOnlyWhileWorkerThreadsRun) {
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    // The counter lives on through both rounds, and the expected number is that of one round.
    record_.pauseCalls = 0;
    Options o;
    o.threads = threads;
    Capture([&] { Init(o); });
    // Worker threads exist only after the second call, so both are needed before the pause
    // protocol can be tried.
    Capture([&] {
      EXPECT_TRUE(render_.RenderMore()) << "pass start";
      EXPECT_TRUE(render_.RenderMore()) << "launch";
    });
    EXPECT_EQ(render_.HasWorkerThreads(), threads > 0);
    render_.RequestPauseThreads();
    render_.WaitForThreadsToBeIdle();
    render_.ResumeThreads();
    // Three requests reach each worker's renderer once: 0 without workers, 6 with two.
    EXPECT_EQ(record_.pauseCalls.load(), 3 * threads);
    Capture([&] { EXPECT_GT(RunToEnd(), 0); });
    EXPECT_FALSE(render_.Failed());
  }
}

}  // namespace

namespace {

// What Init makes of its records: the flags the bucket renderers and states read.
TEST_F(RenderFixture, InitTakesItsRecordsAsTheirFlags) {
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  // Calls Init with only the records under test filled in. The rest are null or default, so a flag
  // that changes can be traced to the record that was given.
  auto init = [&](const nxRender::DeferredShadingParams& deferred,
                  const nxRender::MotionBlurParams& motion, const nxRender::DofParams& dof,
                  const nxRender::InitParams& params, const nxRenderGISettings* gi,
                  const nxRenderSubdivSettings* subdiv) {
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, gi, nullptr, nullptr, subdiv, deferred, motion, dof,
                   {}, {}, threads, params);
    });
  };

  // Method 0 is blur in 2D and method 1 in 3D; method 2 sets neither flag. Disabled blur sets none
  // either, whatever its method.
  struct Blur {
    bool enabled;
    int method;
    bool blur2d, blur3d;
  };
  for (const Blur& c : {Blur{false, 0, false, false}, Blur{true, 0, true, false},
                        Blur{true, 1, false, true}, Blur{true, 2, false, false}}) {
    SCOPED_TRACE("motion blur method " + std::to_string(c.method));
    init({}, {c.enabled, c.method}, {}, {}, nullptr, nullptr);
    EXPECT_EQ(render_.MotionBlur2D(), c.blur2d);
    EXPECT_EQ(render_.MotionBlur3D(), c.blur3d);
  }

  // Methods 1 and 2 are both traced, and method 2 adds noise reduction. The first row has method 2
  // but is disabled, which shows that the method counts only when depth of field is on.
  struct Dof {
    bool enabled;
    int method;
    bool method0, traced, noiseReduction;
  };
  for (const Dof& c : {Dof{false, 2, false, false, false}, Dof{true, 0, true, false, false},
                       Dof{true, 1, false, true, false}, Dof{true, 2, false, true, true}}) {
    SCOPED_TRACE("DoF method " + std::to_string(c.method));
    init({}, {}, {c.enabled, c.method}, {}, nullptr, nullptr);
    EXPECT_EQ(render_.DofMethod0(), c.method0);
    EXPECT_EQ(render_.Dof3D(), c.traced);
    EXPECT_EQ(render_.DofNoiseReduction(), c.noiseReduction);
  }

  // The rules behind the rows: objects are traced singly only with ray tracing on, and not in the
  // row that traces everything. Deferring all shading covers the atmosphere, so with both asked
  // for only the shading flag is set. Without ray tracing, as in the first row, nothing is
  // deferred.
  struct Tracing {
    bool rayTracing, objects, everything, deferAtmosphere, deferAll;
    bool tracesObjects, defersAtmosphere, defersShading;
  };
  const Tracing kTracing[] = {
      {false, true, false, true, true, false, false, false},
      {true, true, false, true, false, true, true, false},
      {true, false, true, true, true, false, false, true},
      {true, true, false, false, true, true, false, true},
  };
  for (const Tracing& c : kTracing) {
    SCOPED_TRACE(std::to_string(c.rayTracing) + std::to_string(c.objects) +
                 std::to_string(c.everything) + std::to_string(c.deferAtmosphere) +
                 std::to_string(c.deferAll));
    nxRender::InitParams params;
    params.rayTracing = c.rayTracing;
    params.rayTraceObjects = c.objects;
    params.rayTraceEverything = c.everything;
    params.pathTracingOnSurfaces = c.deferAll;
    init({c.deferAtmosphere, c.deferAll}, {}, {}, params, nullptr, nullptr);
    EXPECT_EQ(render_.RayTracing(), c.rayTracing);
    EXPECT_EQ(render_.RayTraceObjects(), c.tracesObjects);
    EXPECT_EQ(render_.RayTraceEverything(), c.everything);
    EXPECT_EQ(render_.DeferredAtmosphere(), c.defersAtmosphere);
    EXPECT_EQ(render_.DeferredShading(), c.defersShading);
    EXPECT_EQ(render_.PathTracingOnSurfaces(), c.deferAll);
  }

  // How odd settings come out: a quality of -2 becomes 0, a radius of 0.5 becomes the least, 1,
  // and 3.7 loses its fraction to give 3, while a padding of -0.2 is kept. Supersampling takes 9
  // samples instead of 1.
  struct Gi {
    bool supersample;
    double quality, blurRadius, padding;
    int samples;
    float qualityOut;
    int blurRadiusOut;
    float paddingOut;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN quality, radius or padding (a project's text) gives the least (no padding); a radius
  // past an int the largest.
  for (const Gi& c :
       {Gi{true, -2.0, 0.5, 0.3, 9, 0.0f, 1, 0.3f}, Gi{false, 0.7, 3.7, -0.2, 1, 0.7f, 3, -0.2f},
        Gi{false, nan, nan, nan, 1, 0.0f, 1, 0.0f},
        Gi{false, 1.0, 1e300, 0.0, 1, 1.0f, 2147483647, 0.0f}}) {
    SCOPED_TRACE(c.blurRadius);
    nxRenderGISettings gi;
    gi.supersample_prepass = c.supersample;
    gi.GI_sample_quality = c.quality;
    gi.GI_blur_radius = c.blurRadius;
    gi.GI_prepass_padding = c.padding;
    nxRenderSubdivSettings subdiv;
    // The same switch serves a second setting, so the two rounds of it also check that jittering
    // becomes 1.0 or 0.0.
    subdiv.detail_jittering = c.supersample;
    init({}, {}, {}, {}, &gi, &subdiv);
    EXPECT_EQ(render_.PrePassSamples(), c.samples);
    EXPECT_EQ(render_.EnviroLightSampleQualityFloat(), c.qualityOut);
    EXPECT_EQ(render_.GIBlurRadius(), c.blurRadiusOut);
    EXPECT_EQ(render_.PrePassPadding(), c.paddingOut);
    EXPECT_EQ(render_.DetailJitter(), c.supersample ? 1.0 : 0.0);
  }
}

// The target's view loses its shutter views without 3D motion blur and its lens without 3D DoF;
// its second view and the caller's view keep both; a missing main view is the last target's.
TEST_F(RenderFixture, TargetViewsAreCopiesAdjustedToTheRender) {
  // Copied before the shutter views and the lens are set, so these two have none of their own.
  // second is copied afterwards and therefore has both, and its window edge of 40 tells it apart
  // from the first view.
  nxView t0 = view_, t1 = view_;
  t1.position = nxVector(1, 0, 0);
  view_.SetT0(t0);
  view_.SetT1(t1);
  view_.SetDOFRadius(0.5);
  nxView second = view_;
  second.windowX1 = 40;
  nxRenderTarget targets[2];
  targets[0].view = &view_;
  targets[1].view = &second;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxRender::RayDetailRegionParams region;
  region.region = kNxRayDetailCropRegion;
  // Method 1 is the 3D kind for motion blur and for depth of field alike, so the one switch turns
  // both on or off.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "3D motion blur and DoF" : "neither");
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, targets, 2, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {on, 1},
                   {on, 1}, region, {}, threads, {});
    });
    const nxRenderTarget& t = render_.RenderTarget(0);
    EXPECT_NE(t.view, &view_);
    EXPECT_EQ(t.view->T0() != nullptr, on);
    EXPECT_EQ(t.view->dofRadius, on ? 0.5 : 0.0);
    // The test gives no second view. The render makes one, and it still has the shutter views and
    // the lens in the round where the target's own view has lost them.
    ASSERT_NE(t.secondView, nullptr);
    EXPECT_NE(t.secondView->T0(), nullptr);
    EXPECT_EQ(t.secondView->dofRadius, 0.5);
    EXPECT_EQ(render_.MainView()->windowX1, 40) << "the last target's view";
    EXPECT_EQ(render_.MainView()->dofRadius, on ? 0.5 : 0.0);
    EXPECT_NE(view_.T0(), nullptr);
    EXPECT_EQ(view_.dofRadius, 0.5);
  }
  // targets and second are locals, so the render lets go of them here and not in TearDown, when
  // they no longer exist.
  render_.Cleanup();
}

// The copies of the layer and the developer controls are the caller's; a render that writes a
// GI cache file drops its micro handler.
TEST_F(RenderFixture, SettingsCopiesAndNoMicroHandlerWhileWritingACache) {
  nxRenderLayer layer;
  layer.near_clipping_distance = 12.5;
  nxRenderDeveloperControls developer;
  developer.direct_light_samp_mult = 3.0;
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  gi.write_to_GI_cache_file = 1;
  CountingMicroHandler handler;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  // The render that keeps its handler comes first. The second Init gets the same handler but drops
  // it, so the handler's start count stays at 1.
  const nxRenderGISettings* const kSettings[] = {nullptr, &gi};
  for (const nxRenderGISettings* g : kSettings) {
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   &handler, nullptr, &developer, g, &layer, nullptr, nullptr, {}, {}, {}, {}, {},
                   threads, {});
    });
    EXPECT_EQ(render_.RenderLayer()->near_clipping_distance, 12.5);
    EXPECT_EQ(render_.DeveloperControls()->direct_light_samp_mult, 3.0);
    EXPECT_EQ(render_.MicroHandler(), g ? nullptr : &handler);
  }
  EXPECT_EQ(handler.starts, 1) << "only the render that keeps its handler starts it";
  render_.Cleanup();
}

}  // namespace

namespace {

// The render sets its sampler's anti-aliasing as the system would, so the sampler's own rules
// follow: an uncustomised sampler's noise threshold and first level are those of the render's
// anti-aliasing; a customised one keeps its own.
TEST_F(RenderFixture, SamplerAntiAliasingIsSetWithTheSamplersRules) {
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxRender::InitParams params;
  params.antiAliasing = 3;
  // Takes params by reference, so the change of anti-aliasing near the end of the test applies to
  // the call after it.
  auto init = [&](const nxRenderPixelSampler* sampler) {
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, sampler, nullptr, {}, {}, {}, {},
                   {}, threads, params);
    });
  };
  nxRenderPixelSampler automatic;
  automatic.SetParam("robust", static_cast<unsigned char>(1), nxWhoSystem, true);
  automatic.SetParam("anti-aliasing", 4, nxWhoSystem, true);
  // An automatic threshold is 0.3 over the anti-aliasing: 0.075 for this sampler's 4. The render's
  // 3 must turn it into 0.1.
  ASSERT_DOUBLE_EQ(automatic.pixel_noise_threshold, 0.3 / 4);
  nxRenderPixelSampler customised;
  customised.SetParam("anti-aliasing", 4, nxWhoSystem, true);
  customised.SetParam("customise_sampling", static_cast<unsigned char>(1), nxWhoSystem, true);
  customised.SetParam("first_sampling_level", -1, nxWhoSystem, true);
  customised.SetParam("pixel_noise_threshold", 0.2, nxWhoSystem, true);

  init(&automatic);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 3);
  EXPECT_DOUBLE_EQ(render_.PixelSampler()->pixel_noise_threshold, 0.1);
  EXPECT_EQ(render_.PixelSampler()->first_sampling_level,
            nxRenderPixelSampler::AutomaticFirstSamplingLevel(true, 3));
  init(&customised);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 3);
  EXPECT_DOUBLE_EQ(render_.PixelSampler()->pixel_noise_threshold, 0.2);
  EXPECT_EQ(render_.PixelSampler()->first_sampling_level, -1);
  // An uncustomised sampler whose stored values are not the automatic ones (an edited file)
  // renders with the automatic ones of its anti-aliasing.
  nxRenderPixelSampler stale;
  // This sampler already has the render's anti-aliasing of 3. The render must work out the
  // automatic values even though that number does not change; updating them only on a change would
  // keep the stale level 3 and threshold 0.2.
  stale.SetParam("anti-aliasing", 3, nxWhoSystem, true);
  stale.SetParam("robust", static_cast<unsigned char>(1), nxWhoSystem, true);
  stale.SetParam("first_sampling_level", 3, nxWhoSystem, true);
  stale.SetParam("pixel_noise_threshold", 0.2, nxWhoSystem, true);
  ASSERT_EQ(stale.customise_sampling, 0);
  ASSERT_EQ(stale.first_sampling_level, 3);
  init(&stale);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 3);
  EXPECT_EQ(render_.PixelSampler()->robust, 1);
  EXPECT_EQ(render_.PixelSampler()->customise_sampling, 0);
  EXPECT_EQ(render_.PixelSampler()->first_sampling_level,
            nxRenderPixelSampler::AutomaticFirstSamplingLevel(true, 3));
  EXPECT_EQ(render_.PixelSampler()->first_sampling_level, 1);
  EXPECT_DOUBLE_EQ(render_.PixelSampler()->pixel_noise_threshold, 0.1);
  init(nullptr);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 3);
  EXPECT_DOUBLE_EQ(render_.PixelSampler()->pixel_noise_threshold, 0.1);
  // Zero is raised to 1, both in the sampler and in the render's own level.
  params.antiAliasing = 0;
  init(nullptr);
  EXPECT_EQ(render_.PixelSampler()->antiAliasing, 1);
  EXPECT_EQ(render_.AntiAliasingX(), 1);
  render_.Cleanup();
}

}  // namespace

namespace {

// A given main view is copied (its lens dropped without 3D DoF); the scene is bound to the
// render unless it has one; bloom builds the glow table.
TEST_F(RenderFixture, GivenMainViewSceneBindingAndBloomTable) {
  nxView main = view_;
  // Only the copy inside the render loses the lens: MainView() reads 0.0 while main still has 0.5.
  main.SetDOFRadius(0.5);
  main.windowX1 = 20;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxRender::RayDetailRegionParams region;
  region.region = kNxRayDetailCropRegion;
  nxRender::ReconstructionFilterParams filter;
  filter.bloom = true;
  nxRender other;
  for (bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "scene bound to another render" : "free scene");
    // The binding is made before Init, which must then leave it alone. The free scene has to come
    // first, because this binding lasts until the end of the test.
    if (taken) scene_.SetRender(&other);
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, &main, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {},
                   region, filter, threads, {});
    });
    EXPECT_NE(render_.MainView(), &main);
    EXPECT_EQ(render_.MainView()->windowX1, 20);
    EXPECT_EQ(render_.MainView()->dofRadius, 0.0);
    EXPECT_EQ(main.dofRadius, 0.5);
    EXPECT_EQ(scene_.PRender(), taken ? &other : &render_);
    EXPECT_TRUE(render_.AntiAliasingBloom());
    EXPECT_NE(render_.FilterTables().bloomTable, nullptr);
    render_.Cleanup();
  }
  EXPECT_EQ(scene_.PRender(), &other) << "the clean-up leaves another render's binding";
  // other is a local and the scene outlives it, so the scene must not keep its address.
  scene_.SetRender(nullptr);
}

}  // namespace

namespace {

// A caller's render state is used, not owned, and takes target 0's eye.
TEST_F(RenderFixture, ACallersStateTakesTheTargetsEye) {
  // Three different values, one of them negative, so that a mixed-up axis or a lost sign would
  // show.
  view_.position = nxVector(3, -4, 5);
  nxRenderState state(nullptr, nullptr);
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, &state, scene_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                 threads, {});
  });
  EXPECT_EQ(render_.RenderState(), &state);
  EXPECT_EQ(state.Eye.x, 3.0);
  EXPECT_EQ(state.Eye.y, -4.0);
  EXPECT_EQ(state.Eye.z, 5.0);
  // Makes the render let go of the caller's state while that still exists. The pointer is null
  // afterwards, and the state itself is left to its owner.
  render_.Cleanup();
  EXPECT_EQ(render_.RenderState(), nullptr);
}

}  // namespace

namespace {

// ReStart stamps the pass's start, pads the pass views while the pre pass is pending and sorts
// the buckets toward a direction of interest set before it.
TEST_F(RenderFixture, ReStartStampsPadsAndSortsThePass) {
  // A fixed clock makes the start time predictable. It must be set before Init, because Init
  // already restarts the pass and stamps it.
  render_.SetClock([] { return static_cast<int64_t>(1234); });
  nxVector origin, towards;
  // Pixel (8, 8) is the middle of the top-left 16 x 16 bucket. Subtracting the two world points
  // takes the view's position out and leaves a direction, which is scaled to length 1 before it is
  // handed over.
  view_.ViewRayFromScreenPos(origin, towards, 8.0, 8.0, 1e6);
  nxVector d = view_.WorldSpaceFromViewSpace(towards) - view_.WorldSpaceFromViewSpace(origin);
  render_.SetDirectionOfInterest(d * (1.0 / d.Length()));
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  gi.GI_prepass_padding = 0.25;
  Options o;
  o.gi = &gi;
  Capture([&] { Init(o); });
  EXPECT_EQ(render_.TimeStarted(), 1234);
  // Read before the first RenderMore, while the pre pass is pending. The padding of 0.25 adds 64 /
  // 4 = 16 at each side and 32 / 4 = 8 above and below, so 0..64 by 0..32 becomes -16..80 by
  // -8..40.
  const nxView& pre = *render_.RenderTarget(0).passView;
  EXPECT_EQ((nxRenderWindow{pre.windowX0, pre.windowY0, pre.windowX1, pre.windowY1}),
            (nxRenderWindow{-16, -8, 80, 40}));
  Capture([&] { EXPECT_GT(RunToEnd(), 0); });  // no GI light: the pre pass is skipped
  // Fetched anew after the run, since the final pass works on the window without padding.
  const nxView& final = *render_.RenderTarget(0).passView;
  EXPECT_EQ((nxRenderWindow{final.windowX0, final.windowY0, final.windowX1, final.windowY1}),
            (nxRenderWindow{0, 0, 64, 32}));
  ASSERT_FALSE(record_.bucketOrder.empty());
  EXPECT_EQ(record_.bucketOrder.front(), 0) << "the top-left bucket, nearest the direction";
}

}  // namespace

namespace {

// ReStart clears the target's float and byte images when asked to and zeroes the micro-triangle
// counters; without the flag the images keep what they hold.
TEST_F(RenderFixture, ReStartClearsImagesAndCounters) {
  nxFImage rgb;
  rgb.Init(0, 0, 64, 32);
  nxFImageList images(&rgb, 1.0, true, false);
  nxBImage bytes;
  bytes.Init(0, 0, 64, 32);
  nxBImageList byteImages(&bytes);
  target_.images = &images;
  target_.byteImages = &byteImages;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "cleared" : "kept");
    // Filled again in each round, because the first one clears the images. The blue of 2.0 and the
    // byte red of 9 are the values the checks look for.
    rgb.Fill(nxFCol(0.5f, 0.25f, 2.0f));
    bytes.Fill(nxBCol(9, 8, 7));
    nxRender::InitParams params;
    params.clearImagesOnRestart = clear;
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {},
                   {}, threads, params);
    });
    EXPECT_EQ(rgb.Pixel(5, 6).b, clear ? 0.0f : 2.0f);
    EXPECT_EQ(bytes.Pixel(63, 31).r, clear ? 0 : 9);
    // Entries 0 and 3 are the counts that come back as the first and the fourth argument of
    // MicroTrisRendered. They are made non-zero here so that ReStart has something to clear.
    render_.MicroTriTotals()[0] = 5;
    render_.MicroTriTotals()[3] = 2;
    render_.ReStart();
    int rendered = -1, split = -1;
    // Null is accepted for counts that are not wanted. The two that are start at -1, so a 0 can
    // only have been written by the call.
    render_.MicroTrisRendered(&rendered, nullptr, nullptr, &split);
    EXPECT_EQ(rendered, 0);
    EXPECT_EQ(split, 0);
    render_.Cleanup();
  }
}

}  // namespace

namespace {

// What a pass start leaves in the render and its state: the pre pass traces everything at
// detail "GI_cache_detail" / 40 with one pixel per 1 / detail (over 3 with supersampling) and
// depth 6; the final pass restores the detail and sets its ray-trace flags from the render's.
TEST_F(RenderFixture, PassStartSetsDetailSpacingDepthAndPassFlags) {
  std::string dirText = lvtest::TemporaryPattern("render_test_");
  char* dir = dirText.data();
  ASSERT_NE(mkdtemp(dir), nullptr);
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  gi.supersample_prepass = 1;
  // Without lights only this flag keeps the pre pass from being skipped.
  gi.write_to_GI_cache_file = 1;
  gi.GI_cache_filename_to_write.SetFileString(nxString(dir) + "/cache_%04d.gic");
  nxRenderSubdivSettings subdiv;
  subdiv.ray_detail_multiplier = 0.5;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxRender::InitParams params;
  params.rayTracing = true;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &gi, nullptr, nullptr, &subdiv, {true, false}, {}, {},
                 {}, {}, threads, params);
    render_.RenderMore();
  });
  ASSERT_TRUE(render_.InPrePass());
  const nxRenderState& state = *render_.RenderState();
  EXPECT_DOUBLE_EQ(state.rayDetail, 0.5);
  EXPECT_EQ(state.maxRayDepth, 6);
  // One pixel per 1 / 0.5 = 2, divided by 3 for the supersampling.
  EXPECT_DOUBLE_EQ(render_.PrePassSpacingX(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(render_.PrePassSpacingY(), 2.0 / 3.0);
  // The pre pass traces everything although the parameters do not ask for it, and it defers
  // nothing although deferred atmosphere was asked for.
  EXPECT_TRUE(render_.PassRayTraceEverything());
  EXPECT_FALSE(render_.PassDefer());
  // 1 / (multiplier x detail x focal pixels), the view 64 pixels wide at focal length 1.
  EXPECT_DOUBLE_EQ(state.footprintScale, 1.0 / 16.0);
  EXPECT_DOUBLE_EQ(state.footprintScaleSquared, 1.0 / 256.0);
  render_.Cleanup();
  remove((std::string(dir) + "/cache_0000.gic").c_str());
  rmdir(dir);

  // A scene the ray tracer does not see is still ray traced where shading or the atmosphere is
  // deferred.
  struct Case {
    bool sceneSeen, rayTracing, everything, deferAtmosphere, deferAll;
    bool visible, passEverything, defer;
  };
  // The scene is visible when ray tracing is on and either the scene is seen or something is
  // deferred; PassDefer comes out the same in each row. In the row with everything traced and only
  // the atmosphere deferred, that deferral does not count, so an unseen scene stays invisible.
  const Case kCases[] = {
      {true, true, false, false, false, true, false, true},
      {true, false, false, true, true, false, false, false},
      {false, true, false, true, false, true, false, true},
      {false, true, false, false, true, true, false, true},
      {false, true, false, false, false, false, false, false},
      {false, false, false, true, true, false, false, false},
      {false, true, true, true, false, false, true, false},
      {false, true, true, false, true, true, true, false},
  };
  gi.write_to_GI_cache_file = 0;  // the pre pass is skipped: no light gives GI
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.sceneSeen) + std::to_string(c.rayTracing) +
                 std::to_string(c.everything) + std::to_string(c.deferAtmosphere) +
                 std::to_string(c.deferAll));
    scene_.SetVisibilityModeInRayTracer(c.sceneSeen ? kNxSceneVisible : kNxSceneInvisible);
    params.rayTracing = c.rayTracing;
    params.rayTraceEverything = c.everything;
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, &gi, nullptr, nullptr, &subdiv,
                   {c.deferAtmosphere, c.deferAll}, {}, {}, {}, {}, threads, params);
      render_.RenderMore();
    });
    ASSERT_FALSE(render_.PrePassPending());
    EXPECT_EQ(render_.PassRayTraceVisible(), c.visible);
    EXPECT_EQ(render_.PassRayTraceEverything(), c.passEverything);
    EXPECT_EQ(render_.PassDefer(), c.defer);
    EXPECT_EQ(render_.PrePassSpacingX(), 1.0);
    EXPECT_EQ(render_.RenderState()->rayDetail, 1.0) << "restored after the skipped pre pass";
    EXPECT_EQ(render_.RenderState()->maxRayDepth, 6);
    // 1 / (0.5 x 1 x 64), half the pre pass's footprint because the detail is back at 1.
    EXPECT_DOUBLE_EQ(render_.RenderState()->footprintScale, 1.0 / 32.0);
    render_.Cleanup();
  }

  // A caller's state: its depth is replaced, a negative detail becomes 0 and it takes the
  // target's projection.
  view_.projectionMode = kProjectionOrthographic;
  // The caller's state gets values that the pass start must overrule: a depth of 9, which becomes
  // 6, and a detail below zero.
  nxRenderState own(nullptr, nullptr);
  own.maxRayDepth = 9;
  own.rayDetail = -1.0;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, &own, scene_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &subdiv, {}, {}, {}, {}, {},
                 threads, params);
    render_.RenderMore();
  });
  EXPECT_EQ(own.maxRayDepth, 6);
  EXPECT_EQ(own.rayDetail, 0.0);
  EXPECT_EQ(own.projectionKind, static_cast<int>(kProjectionOrthographic));
  render_.Cleanup();
  gi.write_to_GI_cache_file = 1;
  own.maxRayDepth = 9;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, &own, scene_, &target_, 1, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &gi, nullptr, nullptr, &subdiv, {}, {}, {}, {}, {},
                 threads, params);
    render_.RenderMore();
  });
  ASSERT_TRUE(render_.InPrePass());
  EXPECT_EQ(own.maxRayDepth, 6);
  render_.Cleanup();
}

// Workers reach the render's path tracer through their states while others do the same: the
// engine is made before any of them starts, never by a worker.
TEST_F(RenderFixture, WorkersFindThePathTracerMadeBeforeTheyStarted) {
  struct Case {
    const char* name;
    bool pathTraces, callersEngine;
    bool hasEngine;
    int depth;
  };
  // The depth is the tracer's plus two when the pass path traces, so the caller's engine with
  // depth 3 gives 5. An engine that exists but is not used leaves the depth at 6.
  for (const Case& c : {Case{"path traced", true, false, true, 7},
                        Case{"path traced, the caller's engine", true, true, true, 5},
                        Case{"not path traced", false, false, false, 6},
                        Case{"not path traced, the caller's engine", false, true, true, 6}}) {
    SCOPED_TRACE(c.name);
    nxRender render;
    render.SetBucketRenderFactory(
        [this](nxRender&, int) { return std::make_unique<FakeBucket>(record_); });
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 4;
    nxRender::InitParams params;
    params.pathTracingOnSurfaces = c.pathTraces;
    Capture([&] {
      render.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                  threads, params);
    });
    nxPathTrace::Engine* given = nullptr;
    if (c.callersEngine) {
      nxPathTrace::Settings shallow;
      shallow.maxRayDepth = 3;
      given = render.DEV_InitPathTracer(shallow);
    }
    // Before the pass starts there is an engine only if the caller made one; otherwise both sides
    // are null.
    EXPECT_EQ(render.RenderState()->PathTracer(), given);
    constexpr int kTasks = 32;
    // Sized in advance so that the vector does not grow while workers write. The atomic counter
    // gives each task its own element, which is why no lock is needed.
    std::vector<nxPathTrace::Engine*> seen(kTasks, nullptr);
    std::atomic<int> next{0};
    for (int i = 0; i < kTasks; ++i) {
      render.AddTaskToPrepass([&](nxRenderState& state) {
        seen[static_cast<size_t>(next++)] = state.PathTracer();
        return true;
      });
    }
    for (int calls = 0; calls < 100000 && render.RenderMore(); ++calls) {
      if (render.IsUpdateNeededForAnyTargets())
        render.GetDirtyPixels(render.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
      if (render.HasWorkerThreads()) std::this_thread::yield();
    }
    ASSERT_EQ(next.load(), kTasks);
    nxPathTrace::Engine* engine = render.PathTracerIfCreated();
    EXPECT_EQ(engine != nullptr, c.hasEngine);
    if (c.callersEngine) {
      EXPECT_EQ(engine, given);
    }
    for (nxPathTrace::Engine* e : seen) EXPECT_EQ(e, engine);
    EXPECT_EQ(render.RenderState()->maxRayDepth, c.depth);
    render.Cleanup();
  }
  nxRenderState alone(nullptr, nullptr);
  EXPECT_EQ(alone.PathTracer(), nullptr);
}

// A pass that path traces goes to the path tracer's depth and two more, as far as the renderer
// supports; one that does not stays at 6 though an engine exists.
TEST_F(RenderFixture, PathTracerDepthPlusTwoUpToTheCap) {
  struct Case {
    int depth;
    bool pathTraces, developersSwitch;
    int stateDepth;
    bool warns;
  };
  // The cap is 15: a depth of 13 just reaches it without a warning, 14 would need 16 and is cut
  // with one. Either switch turns path tracing on by itself, and without both the depth of 14
  // neither counts nor warns.
  for (const Case& c : {Case{5, true, false, 7, false}, Case{13, true, false, 15, false},
                        Case{14, true, false, 15, true}, Case{5, false, true, 7, false},
                        Case{5, false, false, 6, false}, Case{14, false, false, 6, false}}) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.pathTraces) +
                 std::to_string(c.developersSwitch));
    // The path tracer lives as long as its render.
    nxRender render;
    render.SetBucketRenderFactory(
        [this](nxRender&, int) { return std::make_unique<FakeBucket>(record_); });
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    nxRender::InitParams params;
    params.pathTracingOnSurfaces = c.pathTraces;
    nxRenderDeveloperControls developer;
    developer.enable_path_tracing = c.developersSwitch;
    Capture([&] {
      render.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                  nullptr, nullptr, &developer, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {},
                  {}, threads, params);
    });
    nxPathTrace::Settings settings;
    settings.maxRayDepth = c.depth;
    render.DEV_InitPathTracer(settings);
    const auto out = Capture([&] { render.RenderMore(); }).out;
    EXPECT_EQ(render.RenderState()->maxRayDepth, c.stateDepth);
    EXPECT_EQ(Count(out, "Path tracer's max ray depth is set higher"), c.warns ? 1 : 0);
  }
}

}  // namespace

namespace {

// The pre pass runs for an environment light that gives light to surfaces or to the atmosphere;
// a black one, or a light that is not an environment light, leaves it skipped.
TEST_F(RenderFixture, PrePassRunsForAnEnvironmentLightThatGivesGI) {
  struct Case {
    bool enviro;
    nxFCol surface, atmosphere;
    bool prePass;
  };
  const nxFCol black(0, 0, 0), grey(0.5f, 0.5f, 0.5f);
  const Case kCases[] = {
      {true, grey, black, true},
      {true, black, grey, true},
      {true, black, black, false},
      {false, grey, grey, false},
  };
  nxRenderGISettings gi;
  gi.GI_cache_detail = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.enviro) + " " + std::to_string(c.surface.r) + " " +
                 std::to_string(c.atmosphere.r));
    // A scene of its own for each case, so the lights do not add up. The Cleanup at the end of the
    // round frees the render from it before it is destroyed.
    nxScene scene;
    scene.Init();
    nxLight light;
    light.isEnviroLight = c.enviro;
    light.isDirectional = true;
    light.direction = nxVector(0, 1, 0);
    light.surfaceColour = c.surface;
    light.atmosphereColour = c.atmosphere;
    scene.AddLight(light);
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    const std::string out =
        Capture([&] {
          render_.Init(nxRenderContext::kFinalRender, nullptr, scene, &target_, 1, nullptr, nullptr,
                       nullptr, nullptr, nullptr, &gi, nullptr, nullptr, nullptr, {}, {}, {}, {},
                       {}, threads, {});
          // One call is enough even for the skipped pre pass: the same call goes on to start the
          // final pass, so its start line is already there.
          render_.RenderMore();
        }).out;
    EXPECT_EQ(render_.InPrePass(), c.prePass);
    EXPECT_EQ(Count(out, "Starting final pass"), c.prePass ? 0 : 1) << out;
    render_.Cleanup();
  }
}

}  // namespace

namespace {

// Progress and dirty state over two targets: buckets of both counted, the four micro-triangle
// counters in their order, dirty pixels asked per target, every target fetched at once.
TEST_F(RenderFixture, ProgressAndDirtyStateOverTwoTargets) {
  // Both targets look through the same view, so each brings the 4 x 2 grid and the pass has 16
  // buckets.
  nxRenderTarget targets[2];
  targets[0].view = targets[1].view = &view_;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  Capture([&] {
    render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, targets, 2, nullptr, nullptr,
                 nullptr, &bucketControls_, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {},
                 {}, {}, threads, {});
  });
  EXPECT_EQ(render_.NumBucketsInPass(), 16);
  EXPECT_EQ(render_.NumTasksInPass(), 16);
  int* totals = render_.MicroTriTotals();
  // Four different values, so that two counters in the wrong order would show.
  for (int i = 0; i < 4; ++i) totals[i] = 10 + i;
  int counts[4] = {};
  render_.MicroTrisRendered(&counts[0], &counts[1], &counts[2], &counts[3]);
  EXPECT_EQ(counts[0], 10);
  EXPECT_EQ(counts[1], 11);
  EXPECT_EQ(counts[2], 12);
  EXPECT_EQ(counts[3], 13);

  nxRenderTarget& first = render_.RenderTarget(0);
  nxRenderTarget& second = render_.RenderTarget(1);
  EXPECT_FALSE(render_.ArePixelsDirtyForAnyTargets());
  // Processed pixels make a target dirty by themselves, without any bucket renderer holding dirty
  // pixels.
  second.processedPixelsDirty = true;
  EXPECT_TRUE(render_.ArePixelsDirty(second));
  EXPECT_FALSE(render_.ArePixelsDirty(first));
  EXPECT_TRUE(render_.ArePixelsDirtyForAnyTargets());
  second.processedPixelsDirty = false;
  // One bucket of the first target rendered on this thread, its pixels not fetched.
  Capture([&] {
    // Four calls should do: start, launch, take and render. Since no callback was given, nothing
    // fetches the pixels, and the first target stays dirty for the checks.
    for (int i = 0; i < 10 && record_.Rendered() == 0; ++i) render_.RenderMore();
  });
  ASSERT_EQ(record_.Rendered(), 1);
  EXPECT_TRUE(render_.ArePixelsDirty(first));
  EXPECT_FALSE(render_.ArePixelsDirty(second));
  EXPECT_TRUE(render_.ArePixelsDirtyForAnyTargets());
  first.updateNeeded = second.updateNeeded = 1;
  // One call serves both targets: it clears the update flags and also the dirty pixel the bucket
  // renderer still holds.
  render_.GetDirtyPixelsForAllTargets();
  EXPECT_FALSE(render_.IsUpdateNeededForAnyTargets());
  EXPECT_FALSE(render_.ArePixelsDirtyForAnyTargets());
  render_.Cleanup();
}

}  // namespace

namespace {

// The rendering interface of a render's state answers from its render: frame, slot count,
// context, the render's twister and GI settings, and queues custom tasks on the render.
TEST_F(RenderFixture, RenderingInterfaceAnswersFromItsRender) {
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 3;
  Capture([&] {
    render_.Init(nxRenderContext::kPreview, nullptr, scene_, &target_, 1, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {}, threads,
                 {});
  });
  nxRenderState& state = *render_.RenderState();
  state.frame = 12.75;
  nxRenderingInterface& ri = state.RenderingInterface();
  EXPECT_EQ(ri.Frame(), 12.75f);
  EXPECT_EQ(ri.NumThreads(), 3);
  EXPECT_EQ(ri.RenderContext(), 2);
  EXPECT_EQ(&ri.Rand(), &render_.Rand());
  EXPECT_EQ(ri.GISettings(), render_.GISettings());
  // Seeds the render's twister and a twin alike. Each of the three calls must take exactly one
  // number, in this order, or the twin falls out of step and the later comparisons fail.
  render_.Rand().sgenrand(7);
  nxMersenneTwister expected;
  expected.sgenrand(7);
  EXPECT_EQ(ri.RandInt(), static_cast<uint32_t>(expected.genrand()));
  EXPECT_EQ(ri.RandFloat(), static_cast<float>(expected.genrand() * (1.0 / 4294967296.0)));
  EXPECT_EQ(ri.RandDouble(), expected.genrand() / 4294967295.0);
  EXPECT_FALSE(scene_.IsSorted());
  Capture([&] { render_.RenderMore(); });
  EXPECT_TRUE(scene_.IsSorted()) << "the pass start sorts an unsorted scene";
  // Added after the pass has started, the task still joins this pass. The workers are not launched
  // until the next RenderMore, so no bucket can be gone yet and the remaining count is exact.
  ri.AddTaskToPrepass([](nxRenderState&) { return true; });
  EXPECT_EQ(render_.NumCustomTasksInPass(), 1);
  EXPECT_EQ(render_.NumTasksRemainingInPass(), 1 + render_.NumBucketsInPass());
  render_.Cleanup();
}

}  // namespace
