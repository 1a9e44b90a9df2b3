// The bucket renderer's pause, resume, idle and fetch waits. Every flag changes under the render
// lock, and both conditions are waited on with it held exactly once.
#include "nxlib/render/bucket_render.h"

#include "nxlib/render/render_target.h"

namespace {
using RenderLock = std::unique_lock<std::recursive_mutex>;
}  // namespace

void nxBucketRender::RequestPause() {
  if (!queue_) return;
  RenderLock lock(queue_->Lock());
  pauseRequested_ = true;
}

void nxBucketRender::Resume() {
  if (!queue_) return;
  RenderLock lock(queue_->Lock());
  if (!pauseRequested_) return;
  pauseRequested_ = false;
  paused_ = false;
  // A renderer that also waits for a fetch isn't woken here; ReleaseFetchWait does that once the
  // fetch is done.
  if (!waitingForFetch_) resumeCondition_.notify_all();
}

void nxBucketRender::WaitUntilIdle() {
  if (!queue_) return;
  RenderLock lock(queue_->Lock());
  // A paused or waiting renderer counts as idle, since it may need this very caller to let it go
  // on.
  idleCondition_.wait(lock, [this] { return !running_ || paused_ || waitingForFetch_; });
}

bool nxBucketRender::IsPauseRequested() const {
  // A look without the lock keeps the usual case, no pause, cheap. A set flag is read again under
  // the lock, as Resume may have cleared it meanwhile.
  if (!pauseRequested_.load(std::memory_order_relaxed)) return false;
  if (!queue_) return pauseRequested_;
  RenderLock lock(queue_->Lock());
  return pauseRequested_;
}

void nxBucketRender::WaitWhilePaused() {
  if (!pauseRequested_.load(std::memory_order_relaxed) || !queue_) return;
  RenderLock lock(queue_->Lock());
  if (!pauseRequested_) return;
  paused_ = true;
  idleCondition_.notify_all();
  resumeCondition_.wait(lock, [this] { return !pauseRequested_ && !waitingForFetch_; });
  // Paused stays set; only Resume clears it.
}

void nxBucketRender::WaitForFetch() {
  if (!queue_) return;
  RenderLock lock(queue_->Lock());
  // No wait starts during an abort, when a fetch may no longer come.
  if (aborting_) return;
  if (currentTarget_) currentTarget_->updateNeeded = 1;
  waitingForFetch_ = true;
  // Waiting changes the answer of WaitUntilIdle, so its callers are woken to test again.
  idleCondition_.notify_all();
  queue_->WakeController();
  resumeCondition_.wait(lock, [this] { return !waitingForFetch_ && !paused_; });
}

void nxBucketRender::ReleaseFetchWait() {
  if (!queue_) return;
  RenderLock lock(queue_->Lock());
  if (!waitingForFetch_) return;
  waitingForFetch_ = false;
  // The counterpart of Resume: whichever clears the last of the two reasons to wait sends the
  // wake-up.
  if (!paused_) resumeCondition_.notify_all();
}

bool nxBucketRender::IsRunning() const {
  if (!queue_) return running_;
  RenderLock lock(queue_->Lock());
  return running_;
}

bool nxBucketRender::IsPaused() const {
  if (!queue_) return paused_;
  RenderLock lock(queue_->Lock());
  return paused_;
}

bool nxBucketRender::IsWaitingForFetch() const {
  if (!queue_) return waitingForFetch_;
  RenderLock lock(queue_->Lock());
  return waitingForFetch_;
}
