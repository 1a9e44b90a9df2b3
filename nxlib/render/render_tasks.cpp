// The render's task queues, worker threads and the controlling thread's step.
#include "nxlib/render/render_tasks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/nodes/report.h"

using Guard = std::lock_guard<std::recursive_mutex>;

// The position in this list is the taker's identity: stretch i and worker thread i both belong to
// taker i.
void nxRenderTaskQueue::SetTakers(std::vector<nxRenderTaskTaker*> takers) {
  Guard guard(lock_);
  takers_ = std::move(takers);
}

// The takers, the sort key and the direction with its changed flag survive, so a direction set
// between passes still sorts the next pass's buckets.
void nxRenderTaskQueue::Reset() {
  Guard guard(lock_);
  buckets_.clear();
  stretches_.clear();
  pieces_.clear();
  covered_ = 0;
  laidOut_ = sorted_ = false;
  custom_.clear();
  inProgress_ = customInProgress_ = completed_ = customQueued_ = customCompleted_ = signals_ = 0;
  bucketShareCompleted_ = 0.0;
  passStarted_ = false;
  failed_ = false;
}

void nxRenderTaskQueue::SetPassStarted(bool started) {
  Guard guard(lock_);
  passStarted_ = started;
}

bool nxRenderTaskQueue::PassStarted() const {
  Guard guard(lock_);
  return passStarted_;
}

void nxRenderTaskQueue::QueueBucket(const nxRenderTask& bucket) {
  Guard guard(lock_);
  buckets_.push_back(bucket);
  // The new bucket lies beyond covered_, so Queued already counts it; the next hand-out lays the
  // stretches out again to include it.
  laidOut_ = false;
}

void nxRenderTaskQueue::QueueCustomTask(std::function<bool(nxRenderState&)> function) {
  Guard guard(lock_);
  nxRenderTask task;
  task.kind = nxRenderTask::kCustom;
  task.function = std::move(function);
  custom_.push_back(std::move(task));
  ++customQueued_;
}

// Only marks the change; the next bucket hand-out sorts, so several changes in between cost one
// sort.
void nxRenderTaskQueue::SetDirectionOfInterest(const nxVector& direction) {
  Guard guard(lock_);
  direction_ = direction;
  directionChanged_ = true;
}

void nxRenderTaskQueue::SortBuckets() {
  Guard guard(lock_);
  if (!sortKey_) return;
  // Takes in the cut pieces too, which are then sorted like whole buckets.
  std::vector<nxRenderTask> all = TakeQueued();
  for (nxRenderTask& t : all) t.sortKey = sortKey_(t, direction_);
  std::sort(all.begin(), all.end(),
            [](const nxRenderTask& a, const nxRenderTask& b) { return a.sortKey < b.sortKey; });
  buckets_ = std::move(all);
  // The direction's order is the hand-out order: the workers share one stretch of it.
  sorted_ = true;
  LayOutStretches();
}

std::vector<nxRenderTask> nxRenderTaskQueue::TakeQueued() {
  std::vector<nxRenderTask> all(pieces_.begin(), pieces_.end());
  std::vector<Stretch> runs = stretches_;
  // Stealing leaves the stretches in taker order rather than bucket order; sorting by begin
  // restores the latter.
  std::sort(runs.begin(), runs.end(),
            [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
  for (const Stretch& r : runs)
    all.insert(all.end(), buckets_.begin() + r.begin, buckets_.begin() + r.end);
  all.insert(all.end(), buckets_.begin() + static_cast<std::ptrdiff_t>(covered_), buckets_.end());
  buckets_.clear();
  stretches_.clear();
  pieces_.clear();
  covered_ = 0;
  laidOut_ = false;
  return all;
}

void nxRenderTaskQueue::LayOutStretches() {
  // Part of an earlier layout may have been handed out, so the buckets are first compacted to
  // those still queued.
  if (covered_ > 0) buckets_ = TakeQueued();
  const int n = static_cast<int>(buckets_.size());
  const int w = sorted_ ? 1 : std::max<int>(1, static_cast<int>(takers_.size()));
  stretches_.assign(static_cast<size_t>(w), Stretch());
  for (int i = 0; i < w; ++i) {
    // Multiplied in 64 bits so that n * i cannot overflow. 10 buckets for 4 takers are cut at 0,
    // 2, 5, 7 and 10; with fewer buckets than takers some stretches are empty and their takers
    // steal at once.
    stretches_[static_cast<size_t>(i)].begin = static_cast<int>(static_cast<int64_t>(n) * i / w);
    stretches_[static_cast<size_t>(i)].end =
        static_cast<int>(static_cast<int64_t>(n) * (i + 1) / w);
  }
  covered_ = buckets_.size();
  laidOut_ = true;
}

size_t nxRenderTaskQueue::Queued() const {
  size_t n = pieces_.size() + (buckets_.size() - covered_);
  for (const Stretch& r : stretches_) n += static_cast<size_t>(r.Size());
  return n;
}

int nxRenderTaskQueue::StretchOf(const nxRenderTaskTaker& br) const {
  if (sorted_) return 0;
  for (size_t i = 0; i < takers_.size() && i < stretches_.size(); ++i)
    if (takers_[i] == &br) return static_cast<int>(i);
  return -1;
}

// Needs at least one queued bucket and a finished layout, which GetNextTask ensures under the
// lock.
nxRenderTask nxRenderTaskQueue::TakeBucket(const nxRenderTaskTaker& br) {
  const auto takeFrom = [this](Stretch& r) {
    return r.forward ? buckets_[static_cast<size_t>(r.begin++)]
                     : buckets_[static_cast<size_t>(--r.end)];
  };
  // The pieces of a bucket cut for the tail first, before any other bucket, as they were cut
  // for the workers that would otherwise idle.
  if (!pieces_.empty()) {
    nxRenderTask piece = pieces_.front();
    pieces_.pop_front();
    return piece;
  }
  const int own = StretchOf(br);
  if (own >= 0 && stretches_[static_cast<size_t>(own)].Size() > 0)
    return takeFrom(stretches_[static_cast<size_t>(own)]);
  // The largest stretch left (the first of equals); its owner goes on from its working end.
  size_t largest = 0;
  for (size_t i = 1; i < stretches_.size(); ++i)
    if (stretches_[i].Size() > stretches_[largest].Size()) largest = i;
  Stretch& victim = stretches_[largest];
  // A taker without a stretch, or one finding a single bucket left, takes just one bucket from the
  // end opposite the owner's. Only the bounds are written back, so the owner keeps its direction.
  if (own < 0 || victim.Size() == 1) {
    Stretch farEnd = victim;
    farEnd.forward = !victim.forward;
    nxRenderTask task = takeFrom(farEnd);
    victim.begin = farEnd.begin;
    victim.end = farEnd.end;
    return task;
  }
  // br takes the far half, from the far end inwards: both workers stay in their own part of it.
  Stretch mine;
  // The owner keeps the larger half. From a forward [10, 15) it keeps [10, 13), and br gets [13,
  // 15) backwards, starting with bucket 14.
  const int kept = (victim.Size() + 1) / 2;
  if (victim.forward) {
    mine = {victim.begin + kept, victim.end, false};
    victim.end = mine.begin;
  } else {
    mine = {victim.begin, victim.end - kept, true};
    victim.begin = mine.end;
  }
  stretches_[static_cast<size_t>(own)] = mine;
  return takeFrom(stretches_[static_cast<size_t>(own)]);
}

bool nxRenderTaskQueue::DirectionChanged() const {
  Guard guard(lock_);
  return directionChanged_;
}

// The caller holds the lock, as the counters are plain ints. TakeSignal consumes signals_ one at a
// time, while a wait clears wakes_ as a whole. Workers and the controlling thread share the
// condition, hence notify_all.
void nxRenderTaskQueue::Signal() {
  ++signals_;
  ++wakes_;
  condition_.notify_all();
}

void nxRenderTaskQueue::WakeController() {
  Guard guard(lock_);
  ++wakes_;
  condition_.notify_all();
}

void nxRenderTaskQueue::WaitForWorkerEvent(std::chrono::microseconds limit) {
  std::unique_lock<std::recursive_mutex> lock(lock_);
  // An event counted before the wait starts ends it at once, so no wake is lost between two steps.
  condition_.wait_for(lock, limit, [this] { return wakes_ > 0 || failed_.load(); });
  wakes_ = 0;
}

bool nxRenderTaskQueue::GetNextTask(nxRenderTaskTaker& br) {
  std::unique_lock<std::recursive_mutex> guard(lock_);
  if (!passStarted_) {
    nxError(kNxGetNextTaskNotStarted);
    return false;
  }
  if (br.HoldsTask()) {
    nxError(kNxGetNextTaskNotReleased);
    return false;
  }
  if (br.HasDirtyPixels()) nxWarning(kNxGetNextTaskDirtyPixels);
  // Only workers wait here: a render without them runs its custom tasks to the end before it
  // asks again. The wait lets go of the lock, so the caller must not hold it.
  condition_.wait(guard, [this] {
    return failed_ || !custom_.empty() || Queued() == 0 || customInProgress_ == 0;
  });
  // ReleaseTask sends no signal, so this one, from a worker that finds nothing left, lets the
  // controlling thread notice the end of the pass.
  if (failed_ || (custom_.empty() && Queued() == 0)) {
    Signal();
    return false;
  }
  if (!custom_.empty()) {
    br.HoldTask(custom_.front());
    custom_.pop_front();
    ++customInProgress_;
  } else {
    if (directionChanged_) {
      directionChanged_ = false;
      SortBuckets();
    }
    // Still needed after the sort above, which does nothing without a sort key.
    if (!laidOut_) LayOutStretches();
    nxRenderTask task = TakeBucket(br);
    CutForTheTail(task);
    br.HoldTask(task);
    if (!br.InitBucket()) {
      // Dropped rather than released: the bucket is not yet in inProgress_, so a release would
      // unbalance the counters.
      br.DropTask();
      AbortRender();
      return false;
    }
  }
  ++inProgress_;
  Signal();
  return true;
}

void nxRenderTaskQueue::CutForTheTail(nxRenderTask& task) {
  const auto longest = [](const nxRenderTask& t) { return std::max(t.width, t.height); };
  const size_t workers = takers_.size();
  const size_t queued = Queued();
  // buckets_ still holds the handed-out buckets of the current layout, so its size stands for the
  // pass and not for what is left.
  const bool few = workers > 1 &&
                   buckets_.size() < static_cast<size_t>(kNxFewBucketsPerWorker) * workers &&
                   longest(task) >= kNxLeastFewBucketSide;
  const size_t places = few ? 2 * workers : workers;
  // The task in hand is no longer in queued, hence the + 1. With 8 workers and 5 queued, 6 < 8 and
  // the bucket is cut into up to 3 pieces.
  if (!task.splittable || task.width <= 0 || task.height <= 0 || queued + 1 >= places) return;
  const int least = queued == 0 ? kNxLeastLastPieceSide : kNxLeastPieceSide;
  std::vector<nxRenderTask> pieces{task};
  while (pieces.size() + queued < places) {
    const auto largest = std::max_element(
        pieces.begin(), pieces.end(),
        [&](const nxRenderTask& a, const nxRenderTask& b) { return longest(a) < longest(b); });
    // Halving a side of at least 2 * least leaves both halves at least that long on the cut side.
    if (longest(*largest) < 2 * least) break;
    nxRenderTask second = *largest;
    nxRenderTask& first = *largest;
    if (first.width >= first.height) {
      // The first piece is shrunk before the second is moved and reduced by its new size, so an
      // odd side loses no pixel: 107 becomes 53 and 54.
      first.width /= 2;
      second.x += first.width;
      second.width -= first.width;
    } else {
      first.height /= 2;
      second.y += first.height;
      second.height -= first.height;
    }
    first.share *= 0.5;
    second.share = first.share;
    // Comes last, as growing the vector may invalidate the reference first. The copy stays
    // splittable, so a piece can be cut again when it is taken.
    pieces.push_back(second);
  }
  task = pieces.front();
  // Pushed from last to first, so that pieces[1] is handed out next; an uncut bucket pushes
  // nothing.
  for (size_t i = pieces.size(); i-- > 1;) pieces_.push_front(pieces[i]);
}

void nxRenderTaskQueue::ReleaseTask(nxRenderTaskTaker& br) {
  Guard guard(lock_);
  if (!br.HoldsTask()) return;
  if (br.HeldTask().kind == nxRenderTask::kBucket) {
    // A bucket cut into shares 0.25, 0.5 and 0.25 reaches 1.0 only with its last piece.
    bucketShareCompleted_ += br.HeldTask().share;
  } else {
    ++customCompleted_;
    // Workers waiting to start a bucket.
    if (--customInProgress_ == 0) condition_.notify_all();
  }
  --inProgress_;
  ++completed_;
  br.DropTask();
}

void nxRenderTaskQueue::AbortRender() {
  Guard guard(lock_);
  failed_ = true;
  // Abort may call ReleaseTask on this queue while the lock is held, which works because the mutex
  // is recursive.
  for (nxRenderTaskTaker* t : takers_) t->Abort();
  Signal();
}

// Unlike AbortRender this leaves the takers alone; the pass driver uses it when no worker is
// running.
void nxRenderTaskQueue::MarkFailed() {
  Guard guard(lock_);
  failed_ = true;
  Signal();
}

bool nxRenderTaskQueue::TakeSignal() {
  Guard guard(lock_);
  if (signals_ == 0) return false;
  --signals_;
  return true;
}

int nxRenderTaskQueue::Outstanding() const {
  Guard guard(lock_);
  return static_cast<int>(Queued() + custom_.size()) + inProgress_;
}

int nxRenderTaskQueue::InProgress() const {
  Guard guard(lock_);
  return inProgress_;
}

int nxRenderTaskQueue::Completed() const {
  Guard guard(lock_);
  return completed_;
}

int nxRenderTaskQueue::BucketsCompleted() const {
  Guard guard(lock_);
  // The shares are halves of halves: their sum is exact, and a bucket counts once its last piece
  // is done.
  return static_cast<int>(bucketShareCompleted_);
}

int nxRenderTaskQueue::CustomTasksInPass() const {
  Guard guard(lock_);
  return customQueued_;
}

int nxRenderTaskQueue::CustomTasksCompleted() const {
  Guard guard(lock_);
  return customCompleted_;
}

int nxRenderTaskQueue::QueuedBuckets() const {
  Guard guard(lock_);
  return static_cast<int>(Queued());
}

// ---- workers

void nxRenderTaskQueue::FailTask(nxRenderTaskTaker& br) {
  Guard guard(lock_);
  // Failed before the release, so that no one sees the pass run out of tasks in between.
  AbortRender();
  // Does nothing if the abort has already released the task.
  ReleaseTask(br);
}

void nxRenderWorkerPool::Body(int index) {
  nxRenderTaskTaker* taker = queue_.Takers()[static_cast<size_t>(index)];
  // An exception leaving a thread's function would terminate the process, so everything is caught
  // here.
  try {
    taker->RunWorker();
  } catch (const std::exception& e) {
    nxError(nxString(kNxRenderThreadUnknownError) + ": " + e.what());
    queue_.FailTask(*taker);
  } catch (...) {
    nxError(kNxRenderThreadUnknownError);
    queue_.FailTask(*taker);
  }
}

namespace {

// One starter shared by all pools and read without a lock, so it must not be replaced during a
// Launch.
nxRenderWorkerPool::ThreadStarter& Starter() {
  static nxRenderWorkerPool::ThreadStarter starter;
  return starter;
}

}  // namespace

void nxRenderWorkerPool::SetThreadStarter(ThreadStarter starter) { Starter() = std::move(starter); }

int nxRenderWorkerPool::Launch(int workers) {
  const int n = std::min(workers, static_cast<int>(queue_.Takers().size()));
  const ThreadStarter& start = Starter();
  try {
    // Reserved before any thread starts: if growing the vector threw later, a running thread could
    // be destroyed unjoined, which terminates the process. The max keeps a negative count from
    // becoming a huge size.
    threads_.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      if (start)
        threads_.push_back(start([this, i] { Body(i); }));
      else
        threads_.emplace_back(&nxRenderWorkerPool::Body, this, i);
    }
  } catch (const std::exception& e) {
    // A system or container limit on threads: the threads started take every task between them.
    const int started = static_cast<int>(threads_.size());
    if (started == 0) {
      nxError(nxString(kNxRenderThreadsRefused) + e.what());
    } else if (started != shortfallWarned_) {
      nxWarning(nxString(std::string("Only ") + std::to_string(started) + " of " +
                         std::to_string(n) + " render threads could be started (" + e.what() +
                         "); rendering on " + std::to_string(started)));
    }
    shortfallWarned_ = started;
    return started;
  }
  // A full launch forgets the last shortfall, so the next one warns again even with the same
  // count.
  shortfallWarned_ = -1;
  return n;
}

// Must not be called with the render lock held, as the workers need it to finish.
void nxRenderWorkerPool::Join() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

// ---- the controlling thread

nxRenderPassStep nxRenderPassDriver::Step(int workers) {
  if (!launched_) {
    // Set before the attempt, so threads are launched at most once per Restart.
    launched_ = true;
    // Without a thread no one would take the pass's tasks: it fails as a worker's exception does.
    if (workers <= 0 || pool_.Launch(workers) > 0) return nxRenderPassStep::kMore;
    queue_.MarkFailed();
  }
  if (!pool_.HasThreads() && !queue_.Takers().empty() && !queue_.Failed()) {
    nxRenderTaskTaker& taker = *queue_.Takers().front();
    try {
      taker.Step();
    } catch (...) {
      // As on a worker's top: reported, the task released and the render failed.
      nxError(kNxRenderThreadUnknownError);
      queue_.FailTask(taker);
    }
  }
  bool ended = false;
  {
    // One look under the lock: a failure and the last release are seen together.
    Guard guard(queue_.Lock());
    if (!queue_.Failed()) {
      // Uses up at most one signal per step. A signal with tasks outstanding is progress only; the
      // pass ends on one that finds none.
      if (!queue_.TakeSignal() || queue_.Outstanding() != 0) return nxRenderPassStep::kMore;
      ended = true;
    }
  }
  if (!ended) {
    // Joined before the Reset, since a worker still running could release its task into counters
    // already set to 0.
    pool_.Join();
    {
      Guard guard(queue_.Lock());
      const bool started = queue_.PassStarted();
      queue_.Reset();
      // Reset clears the failure and the started flag, so both are put back under the same lock
      // and no other thread sees the render as not failed.
      queue_.MarkFailed();
      queue_.SetPassStarted(started);
    }
    return nxRenderPassStep::kFailed;
  }
  pool_.Join();
  return nxRenderPassStep::kPassEnded;
}
