// Micro-triangle batch jobs: the shared queue and the jobs that drain it.
#include "nxlib/render/micro_tri_batch_job.h"

#include <algorithm>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"

void nxMicroTriQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.clear();
}

void nxMicroTriQueue::Rewind() {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = 0;
}

nxRenderTri** nxMicroTriQueue::TakeOne() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cursor_ >= items_.size()) return nullptr;
  return &items_[cursor_++];
}

void nxMicroTriQueue::Append(nxRenderTri* tri) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(tri);
}

int nxMicroTriQueue::TakeUpTo(std::vector<nxRenderTri*>& out, int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (n <= 0 || cursor_ >= items_.size()) return 0;
  if (out.size() < static_cast<size_t>(n)) out.resize(static_cast<size_t>(n));
  const size_t count = std::min(static_cast<size_t>(n), items_.size() - cursor_);
  std::copy_n(items_.begin() + cursor_, count, out.begin());
  cursor_ += static_cast<uint32_t>(count);
  return static_cast<int>(count);
}

nxMicroTriBatchJob::nxMicroTriBatchJob() = default;
nxMicroTriBatchJob::~nxMicroTriBatchJob() = default;

void nxMicroTriBatchJob::ForkRenderStateForThread(std::unique_ptr<nxRenderState>& slot,
                                                  const nxRenderState& source, bool fork) {
  slot.reset();
  slot = std::make_unique<nxRenderState>(source);
  if (fork) slot->ForkForThread();
}

int nxMicroTriBatchJob::RunOneBatch() {
  if (!queue_) return 0;
  // A state forked for another thread has no bucket renderer until one adopts it; such a job
  // could shade nothing, so it leaves the items to a job that can.
  nxBucketRender* bucket = state_ && state_->context ? state_->context->bucketRender : nullptr;
  if (!bucket) return 0;
  const int taken = queue_->TakeUpTo(batch_, kBatchSize);
  for (int i = 0; i < taken; ++i) {
    nxRenderTri* tri = batch_[static_cast<size_t>(i)];
    if (!tri) continue;
    bucket->RenderMicropolygon(*state_, *tri);
    ++shaded_;
  }
  return taken > 0 ? 1 : 0;
}

void nxMicroTriBatchJob::RunToTheEnd() {
  if (!queue_) return;
  while (RunOneBatch()) {
  }
}

void nxMicroTriBatchJob::RunToTheEnd(nxMicroTriBatchJob** job) {
  if (job && *job) (*job)->RunToTheEnd();
}
