// The work distribution of a render: tasks (buckets and custom pre-pass tasks), their two queues
// and counters under the render lock, the worker threads and the controlling thread's step.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "nxlib/foundation/vector.h"

class nxRender;
class nxRenderState;
class nxRenderTarget;
class nxRenderTaskQueue;
struct nxBucketRenderSettings;

struct nxRenderTask {
  enum Kind : int { kBucket = 1, kCustom = 2 };
  int kind = kBucket;
  nxRenderTarget* target = nullptr;  // null for a custom task
  int bucketIndex = -1;
  unsigned char ready = 0;
  int x = 0, y = 0;
  // The bucket's own pixels from (x, y); 0: the target's bucket size.
  int width = 0, height = 0;
  // What of one bucket of the target's grid the task is: a piece cut at the end of a pass
  // (below) counts for its part of the bucket it was cut from.
  double share = 1.0;
  // Whether the queue may cut the bucket into pieces once fewer buckets are queued than there
  // are workers. Only a bucket whose pixels and filled caches are the same in any cut is marked.
  unsigned char splittable = 0;
  float sortKey = 0.0f;
  std::function<bool(nxRenderState&)> function;  // empty for a bucket
};

// The least side, in pixels, of a piece the queue cuts from a bucket at the end of a pass: a
// smaller bucket spends more of its time on the margins and the triangles it shares with its
// neighbours than it gives back to the idle workers.
constexpr int kNxLeastPieceSide = 32;
// The least side of a piece cut from the pass's last bucket (none queued behind it): no other
// bucket is left to fill the idle workers, so finer pieces shorten the tail by more than their
// margins cost. On the example at 960 x 540 on 8 workers the idle tail fell from 7-10 to 2.7
// worker seconds and the frame took 2.5 % less time; halving every tail bucket's least side
// instead diced 14 % more at 480 x 270.
constexpr int kNxLeastLastPieceSide = 16;
// A pass of fewer buckets than this a worker cuts those at least kNxLeastFewBucketSide long from
// twice as many queued as there are workers: with a few costly buckets a worker (water beside
// open sky), one taken late from its stretch ends long after the others. On the example at
// 960 x 540 on 15 workers (54 buckets of 107 x 90) the idle tail fell from 28-50 to 4-21 worker
// seconds and the frame took 8 % less time; with more buckets a worker the tail is short
// already, and the pieces' margins cost more than they give back (on 8 workers cutting from
// twice the workers took 5 % more time).
constexpr int kNxFewBucketsPerWorker = 4;
// Smaller buckets of such a pass are cut as in any other: at 480 x 270 on 8 workers (24 buckets
// of 80 x 68) cutting them early too took 2 % more CPU and 1 % more time for a shorter tail
// (medians of five).
constexpr int kNxLeastFewBucketSide = 96;

// What the distribution needs of a bucket renderer. The queue calls these under the render
// lock, so implementations take no other lock that the queue's callers could hold first.
class nxRenderTaskTaker {
 public:
  virtual ~nxRenderTaskTaker() = default;
  virtual bool HoldsTask() const = 0;
  virtual const nxRenderTask& HeldTask() const = 0;
  // Copies the task and holds it.
  virtual void HoldTask(const nxRenderTask& task) = 0;
  virtual void DropTask() = 0;
  // Sets up the held bucket; false (after its own message) when that fails.
  virtual bool InitBucket() = 0;
  virtual bool HasDirtyPixels() const = 0;
  // Stops its work at the next step; calls ReleaseTask of the queue it works for.
  virtual void Abort() = 0;
  // A worker thread's body: takes and renders tasks until there are none or it is aborted.
  // May throw; the pool catches at the thread's top.
  virtual void RunWorker() = 0;
  // One unit of work on the controlling thread (a render without workers).
  virtual void Step() = 0;
  // The dirty-pixel side (a bucket renderer without images has none).
  virtual nxRenderTarget* CurrentTarget() const { return nullptr; }
  // Converts its dirty rectangle into the target's byte images, reports it (inclusive; null
  // pointers skipped), clears its dirty state and wakes its worker; whether it was dirty.
  virtual bool GetDirtyPixels(int* x0, int* y0, int* x1, int* y1) { return false; }
  virtual void ResetDirtyPixels() {}

  // The render's pass protocol (its controlling thread). Restart before each pass's queue is
  // filled (the render, its queue and settings outlive the bucket renderer's use of them);
  // SetRenderState at every pass start with a copy of the render's state, forked to a thread
  // slot of its own when fork is set; Cleanup before the bucket renderer is destroyed.
  virtual bool Restart(nxRender* render, nxRenderTaskQueue* queue,
                       const nxBucketRenderSettings* settings) {
    return true;
  }
  virtual void SetRenderState(const nxRenderState& state, bool fork) {}
  virtual void Cleanup() {}
  // The pause protocol (only while worker threads run).
  virtual void RequestPause() {}
  virtual void Resume() {}
  // Blocks until the worker is not running, has acknowledged a pause or waits for a fetch.
  virtual void WaitUntilIdle() {}
};

// Lock order: the render lock (this queue's recursive mutex) before any bucket renderer's own
// pixel mutex. Everything below is guarded by the render lock.
class nxRenderTaskQueue {
 public:
  using SortKey = std::function<float(const nxRenderTask& bucket, const nxVector& direction)>;

  nxRenderTaskQueue() = default;
  nxRenderTaskQueue(const nxRenderTaskQueue&) = delete;
  nxRenderTaskQueue& operator=(const nxRenderTaskQueue&) = delete;

  std::recursive_mutex& Lock() const { return lock_; }
  std::condition_variable_any& Condition() { return condition_; }

  // The bucket renderers, aborted together when a bucket cannot be set up.
  void SetTakers(std::vector<nxRenderTaskTaker*> takers);
  const std::vector<nxRenderTaskTaker*>& Takers() const { return takers_; }
  void SetSortKey(SortKey key) { sortKey_ = std::move(key); }

  // A new pass: queues emptied, counters and signals 0, not started, not failed.
  void Reset();
  void SetPassStarted(bool started);
  bool PassStarted() const;
  void QueueBucket(const nxRenderTask& bucket);
  void QueueCustomTask(std::function<bool(nxRenderState&)> function);
  void SetDirectionOfInterest(const nxVector& direction);
  // Sorts the queued buckets by the direction of interest; the changed flag stays.
  void SortBuckets();
  bool DirectionChanged() const;

  // Hands the next task to br (custom tasks first); false when there is none or on misuse. Each
  // taker starts on its own stretch of the buckets' order and, once that is done, takes from the
  // far end of the largest stretch left (the frame is the same in any hand-out). A
  // bucket waits until every custom task handed out has been released: custom tasks fill what
  // the buckets read (the clouds' voxel buffers), also in a pass without a GI pre pass.
  bool GetNextTask(nxRenderTaskTaker& br);
  void ReleaseTask(nxRenderTaskTaker& br);
  // Every taker aborted, the render marked failed and the controlling thread woken.
  void AbortRender();
  // A task that ended in an exception: the render aborted, then the task released.
  void FailTask(nxRenderTaskTaker& br);

  // Consumes one pending signal; never blocks.
  bool TakeSignal();
  // The controlling thread's wait between its steps: returns once a worker has taken or run out
  // of tasks, waits for its pixels to be fetched or the render failed since the last wait, or
  // after limit. A worker waiting for a fetch wakes it, so no worker idles for a whole poll.
  void WaitForWorkerEvent(std::chrono::microseconds limit);
  // What a worker calls (under the render lock or not) when the controlling thread has work.
  void WakeController();
  // Queued tasks of both kinds plus those handed out.
  int Outstanding() const;
  int InProgress() const;
  int Completed() const;
  // Whole buckets of the targets' grids completed: pieces count for their share.
  int BucketsCompleted() const;
  // Counted apart: a bucket cut into pieces makes more tasks than it counts as buckets.
  int CustomTasksInPass() const;
  int CustomTasksCompleted() const;
  int QueuedBuckets() const;

  // A failed bucket set-up or a worker exception: the pass ends and the render is marked failed.
  void MarkFailed();
  bool Failed() const { return failed_.load(); }

 private:
  void Signal();
  // A bucket taken while fewer are queued than there are workers (twice the workers in a pass of
  // few buckets a worker, see kNxFewBucketsPerWorker) is cut, the largest piece halved across
  // its longer side first, until the pieces and the queue together give every one of those
  // places one or no piece is 2 x kNxLeastPieceSide long (kNxLeastLastPieceSide when none is
  // queued behind it); task keeps the first piece and the others wait for idle workers.
  void CutForTheTail(nxRenderTask& task);
  // Buckets still queued, pieces included.
  size_t Queued() const;
  // Cuts what is queued, in its order, into one stretch per taker (one in all once sorted by a
  // direction).
  void LayOutStretches();
  // What is queued, in order (pieces first, then the stretches' and the unlaid buckets), taken
  // out of the queue.
  std::vector<nxRenderTask> TakeQueued();
  // The stretch br works on, or -1 for a taker the queue does not know.
  int StretchOf(const nxRenderTaskTaker& br) const;
  // Takes br's next bucket: a piece cut for the tail, else from its own stretch, else from the
  // far end of the largest stretch left, whose far half becomes br's stretch.
  nxRenderTask TakeBucket(const nxRenderTaskTaker& br);

  mutable std::recursive_mutex lock_;
  std::condition_variable_any condition_;
  std::vector<nxRenderTaskTaker*> takers_;  // not owned
  SortKey sortKey_;
  // The queued buckets in their order; stretches of it are handed out, and what was handed out
  // stays until the next Reset.
  std::vector<nxRenderTask> buckets_;
  // A run of buckets_, [begin, end), a taker works on from one end: a worker that takes its
  // buckets from one compact patch of the frame meets in its own subdivision cache the surfaces
  // its last buckets subdivided. Forward stretches are taken from begin, the others from end.
  struct Stretch {
    int begin = 0, end = 0;
    bool forward = true;
    int Size() const { return end - begin; }
  };
  std::vector<Stretch> stretches_;   // one per taker, in the takers' order
  size_t covered_ = 0;               // buckets_ laid out into stretches_
  bool laidOut_ = false;             // stretches_ cover what was queued
  bool sorted_ = false;              // one stretch for all, in the direction's order
  std::deque<nxRenderTask> pieces_;  // cut for the tail, taken before any stretch
  std::deque<nxRenderTask> custom_;
  int inProgress_ = 0;
  int customInProgress_ = 0;  // of inProgress_
  int completed_ = 0;
  int customQueued_ = 0;               // since the pass's Reset
  int customCompleted_ = 0;            // of completed_
  double bucketShareCompleted_ = 0.0;  // of the grids' buckets: pieces count for their share
  int signals_ = 0;
  int wakes_ = 0;  // events since the controlling thread's last wait
  bool passStarted_ = false;
  nxVector direction_;
  bool directionChanged_ = false;
  std::atomic<bool> failed_{false};
};

// The worker threads of a pass. Threads are started and joined only by the controlling thread.
class nxRenderWorkerPool {
 public:
  explicit nxRenderWorkerPool(nxRenderTaskQueue& queue) : queue_(queue) {}
  ~nxRenderWorkerPool() { Join(); }
  nxRenderWorkerPool(const nxRenderWorkerPool&) = delete;
  nxRenderWorkerPool& operator=(const nxRenderWorkerPool&) = delete;

  // Thread i runs taker i's worker body; an exception escaping it is reported, its task is
  // released and the render is marked failed. Starts up to `workers` threads (one per taker) and
  // answers how many started: when the system refuses one, those started render the pass (the
  // frame does not depend on the count), with a warning saying how many unless the last pass
  // that fell short started as many; none started is an error. Every pass asks for all again,
  // as a limit shared with other processes may have room by then.
  int Launch(int workers);
  void Join();
  bool HasThreads() const { return !threads_.empty(); }

  // Starts one thread running body; throws what std::thread throws when the system refuses a
  // thread. Empty: std::thread. Tests replace it to refuse threads.
  using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
  static void SetThreadStarter(ThreadStarter starter);

 private:
  void Body(int index);

  nxRenderTaskQueue& queue_;
  std::vector<std::thread> threads_;
  int shortfallWarned_ = -1;  // threads started in the last pass that fell short
};

// The controlling thread's part of nxRender::RenderMore once a pass has started.
enum class nxRenderPassStep { kMore, kPassEnded, kFailed };

class nxRenderPassDriver {
 public:
  nxRenderPassDriver(nxRenderTaskQueue& queue, nxRenderWorkerPool& pool)
      : queue_(queue), pool_(pool) {}
  // A new pass: the workers are launched on the next step.
  void Restart() { launched_ = false; }
  // Launches the workers (first call), then checks progress without blocking; without workers
  // the first taker does one unit of work. A failed render joins its workers and drops both
  // queues.
  nxRenderPassStep Step(int workers);

 private:
  nxRenderTaskQueue& queue_;
  nxRenderWorkerPool& pool_;
  bool launched_ = false;
};

// Messages of the distribution.
inline constexpr char kNxGetNextTaskNotStarted[] =
    "nxRender::GetNextTask() called when render has not been initialised properly!";
inline constexpr char kNxGetNextTaskNotReleased[] =
    "nxRender::GetNextTask() called when previous task has not been released!";
inline constexpr char kNxGetNextTaskDirtyPixels[] =
    "nxRender::GetNextTask() called when previous bucket has dirty pixels!";
inline constexpr char kNxRenderThreadUnknownError[] =
    "An unknown error occurred in a render thread";
// Followed by the system's reason.
inline constexpr char kNxRenderThreadsRefused[] = "No render thread could be started: ";
