// The bucket renderer's life cycle, bucket set-up, step loop, bucket finish and worker body.
#include "nxlib/render/bucket_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>

#include "nxlib/image/image_list.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_callback.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/robust_sampling.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/subregion_sampling.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"

nxBucketMicroHooks nxBucketMicroHooksInstalled;

namespace {
// Every render makes its bucket renderers through this factory unless it is given its own.
const bool kFactoryInstalled = [] {
  nxRender::SetDefaultBucketRenderFactory(
      [](nxRender&, int) -> std::unique_ptr<nxRenderTaskTaker> {
        return std::make_unique<nxBucketRender>();
      },
      &nxBucketRenderPausingOrAborting);
  return true;
}();
}  // namespace

namespace {

// Where block i of a pre-pass lattice row or column starts, counted back from the anchor; every
// bucket computes it so, and so finds it at the same place.
double PrePassBlockOrigin(double anchor, double step, int i) {
  return anchor - static_cast<double>(i) * step;
}

// The blocks of the lattice that start in [low, high): indices [first, end), from 1.
void PrePassBlockRange(double anchor, double step, int low, int high, int& first, int& end) {
  first = end = 1;
  if (!(step > 0.0) || low >= high) return;
  auto origin = [anchor, step](int i) { return PrePassBlockOrigin(anchor, step, i); };
  auto guess = [anchor, step](double at) {
    return static_cast<int>(std::max(1.0, std::min(1e9, std::floor((anchor - at) / step))));
  };
  int i = guess(high);
  while (i > 1 && origin(i - 1) < high) --i;
  while (origin(i) >= high) ++i;
  first = i;
  int j = std::max(first, guess(low));
  while (j > first && origin(j - 1) < low) --j;
  while (origin(j) >= low) ++j;
  end = j;
}

using RenderLock = std::unique_lock<std::recursive_mutex>;

// Reconstruction radius in pixels of the pixel filter shapes 0 to 5; any other shape gives 2.
double FilterRadius(int shape) {
  static constexpr double kRadius[6] = {0.5, 1.0, 1.0, 2.0, 2.0, 2.0};
  return shape >= 0 && shape < 6 ? kRadius[shape] : 2.0;
}

// Extra room of the robust sampler's first blocks by first sampling level.
int RobustExtra(int level) {
  static constexpr int kSpacing[6] = {32, 16, 8, 4, 2, 1};
  return level >= -2 && level <= 3 ? 8 * kSpacing[level + 2] - 8 : 504;
}

int SmallestPowerOfTwoAtLeast(int u) {
  int size = 1;
  while (size < u && size < (1 << 29)) size *= 2;
  return size;
}

}  // namespace

bool nxBucketRenderPausingOrAborting(const nxBucketRender* bucket) {
  return bucket && (bucket->IsAborting() || bucket->IsPauseRequested());
}

bool nxBucketRenderWorkingOnBucket(const nxBucketRender* bucket) {
  return bucket && bucket->HoldsTask() && bucket->HeldTask().kind == nxRenderTask::kBucket;
}

nxBucketRender::nxBucketRender()
    : settings_(&defaultSettings_), busyFlag_(std::make_unique<nxBusyFlag>()) {
  dirtyRows_.Reset(false);
  ResetDirtyRect();
}

nxBucketRender::~nxBucketRender() {
  if (initialised_) Release();
}

int nxBucketRender::AA() const { return std::max(1, settings_->antiAliasing); }

int64_t nxBucketRender::Now() const {
  if (settings_->clock) return settings_->clock();
  return static_cast<int64_t>(std::time(nullptr));
}

void nxBucketRender::ResetTask() {
  task_ = nxRenderTask();
  task_.kind = 0;
  task_.target = nullptr;
  task_.bucketIndex = -1;
  task_.ready = 0;
  task_.x = task_.y = 0;
  task_.width = task_.height = 0;
  task_.share = 1.0;
  task_.splittable = 0;
  task_.sortKey = 0.0f;
  task_.function = nullptr;
}

bool nxBucketRender::Restart(nxRender* render, nxRenderTaskQueue* queue,
                             const nxBucketRenderSettings* settings) {
  if (initialised_) Release();
  ResetTask();
  render_ = render;
  queue_ = queue;
  settings_ = settings ? settings : &defaultSettings_;
  initialised_ = true;
  currentTarget_ = nullptr;
  bucketView_.reset();
  particleView_.reset();
  bucketViewStill_ = false;
  depthMap_.reset();
  running_ = false;
  aborting_ = false;
  pauseRequested_ = false;
  paused_ = false;
  waitingForFetch_ = false;
  micropolygons_.Make();
  subregions_.Make();
  postBlurStack_.Make();
  return true;
}

void nxBucketRender::SetRenderState(const nxRenderState& state, bool fork) {
  state_.reset();
  state_ = std::make_unique<nxRenderState>(state);
  if (fork)
    state_->ForkForThread(render_ ? render_->WorkerSplitPatterns() : nullptr,
                          render_ ? render_->WorkerDisplacedVertices() : nullptr,
                          render_ ? render_->WorkerSubdivBudget() : nullptr);
  state_->context->bucketRender = this;
}

void nxBucketRender::Cleanup() {
  if (initialised_) Release();
}

void nxBucketRender::FreeBuffers() {
  sampleBuffer_.Cleanup();
  postBlurBuffer_.Cleanup();
  pixelBuffer_.Cleanup();
  sampleRecordBuffer_.Cleanup();
  depthMap_.reset();
}

void nxBucketRender::Release() {
  initialised_ = false;
  Abort();
  state_.reset();
  bucketView_.reset();
  particleView_.reset();
  bucketViewStill_ = false;
  samplePattern_.reset();
  while (!micropolygons_.Empty()) {
    delete micropolygons_.Top();  // owned by the stack until rendered
    micropolygons_.Pop();
  }
  micropolygons_.Free();
  subregions_.Free();
  postBlurStack_.Free();
  nxDeleteRenderTriStore(renderTriStore_);
  FreeBuffers();
}

void nxBucketRender::HoldTask(const nxRenderTask& task) {
  task_ = task;
  hasTask_ = true;
}

void nxBucketRender::DropTask() { hasTask_ = false; }

bool nxBucketRender::TargetHasImages() const {
  return currentTarget_ && currentTarget_->images && currentTarget_->images->NumImages() > 0;
}

bool nxBucketRender::PushRenderTri(nxRenderTri* tri) { return micropolygons_.Push(tri); }

// ---- bucket set-up

int nxBucketRender::SetUpBucket() {
  if (task_.bucketIndex < 0) return 1;
  nxRenderTarget* target = task_.target;
  if (!target) return 1;
  currentTarget_ = target;
  const nxView* working = target->passView ? target->passView.get() : target->view;
  if (!working) return 1;
  bucketView_ = std::make_unique<nxView>(*working);
  const nxBucketRenderSettings& s = *settings_;
  const bool hasBloomKernel = s.kernels && s.kernels->bloomTable;

  // Margin: room for the reconstruction kernel, the bloom spread and the post blur.
  const double r = FilterRadius(s.pixelFilter);
  int margin = static_cast<int>(std::ceil(r - 0.5));
  if (s.bloom && r <= 2.5) margin = 2;
  if (hasBloomKernel) margin += 3;
  if (!s.inPrePass && bucketView_->dofRadius > 1e-6 && s.postBlurDof) margin = std::max(margin, 10);
  margin_ = margin;

  const int bx = task_.x, by = task_.y;
  ownX0_ = bx, ownY0_ = by;
  ownX1_ = std::min(working->windowX1, bx + (task_.width > 0 ? task_.width : target->grid.width));
  ownY1_ =
      std::min(working->windowY1, by + (task_.height > 0 ? task_.height : target->grid.height));
  const int aa = AA();
  // Sampling pads around the margin for the ray-traced pass's first-sampling blocks: their grid
  // is one lattice over the frame, starting at the frame's first sub-pixel with the margin, and
  // the blocks over the margin's last sub-pixels find their far corners, and the next block
  // whole, in the pad. Then whether a sub-pixel is traced or interpolated, and from which
  // corners, depends neither on where the buckets are cut nor on the tile they are rendered in.
  const nxRenderWindow frame = target->PassFrame();
  int padX0 = 0, padY0 = 0, pad1 = 0;
  // How far past its margin another bucket's pads may reach into this one.
  int padReach = 0;
  const bool rayTraced = s.rayTracedOnly || s.rayTracedAfterRasterising;
  const int spacing = nxFirstSampleSpacing(s.firstSamplingLevel);
  const bool robust = !s.inPrePass && s.robust && rayTraced && spacing > 1;
  if (!s.inPrePass && !s.robust && rayTraced && spacing > 1) {
    auto pad = [aa, spacing](int start, int frameStart) {
      int p = 0;
      while (((aa * (start - p - frameStart)) % spacing + spacing) % spacing != 0) ++p;
      return p;
    };
    // The frame's own edges are the same for every cut and need no pads.
    if (bx > frame.x0) padX0 = pad(bx - margin, frame.x0 - margin);
    if (by > frame.y0) padY0 = pad(by - margin, frame.y0 - margin);
    pad1 = (2 * spacing + aa - 1) / aa;
    padReach = std::max(pad1, spacing);
  } else if (robust) {
    // The robust sampler's decisions over the margin's last sub-pixels read samples as far out as
    // the reach of its largest squares; pads that deep let them read what they would in any cut.
    const int p = (nxRobustReach(8 * spacing) + aa - 1) / aa;
    if (bx > frame.x0) padX0 = p;
    if (by > frame.y0) padY0 = p;
    pad1 = p;
    padReach = p;
  }
  // The pixels whose samples no other bucket renders (see nxShadedMicropolygonStore).
  const int reach = margin + padReach + 1;
  privateX0_ = ownX0_ + reach, privateY0_ = ownY0_ + reach;
  privateX1_ = ownX1_ - reach, privateY1_ = ownY1_ - reach;
  const int x0 = bx - margin - padX0, y0 = by - margin - padY0;
  const int x1 = ownX1_ + margin + (ownX1_ < frame.x1 ? pad1 : 0);
  const int y1 = ownY1_ + margin + (ownY1_ < frame.y1 ? pad1 : 0);
  bucketView_->windowX0 = x0;
  bucketView_->windowY0 = y0;
  bucketView_->windowX1 = x1;
  bucketView_->windowY1 = y1;
  bucketViewStill_ = bucketView_->StillShutter();
  // Particles are inflated for a window a few pixels wider: their render boxes hold what the
  // level of detail enlarges but not what their materials displace, and a bucket that passed
  // over an instance whose box ends just outside would miss the samples it covers in it.
  particleView_ = std::make_unique<nxView>(*bucketView_);
  particleView_->windowX0 -= kParticleWindowPad, particleView_->windowY0 -= kParticleWindowPad;
  particleView_->windowX1 += kParticleWindowPad, particleView_->windowY1 += kParticleWindowPad;

  const int n = target->images ? static_cast<int>(target->images->NumImages()) : 0;
  if (target->images && n > 0) {
    const int sw = aa * (x1 - x0), sh = aa * (y1 - y0);
    bool ok = !testFailBufferAllocation && sampleBuffer_.Init(aa * x0, aa * y0, sw, sh, 3 * n, 4);
    if (ok && !s.inPrePass && s.postBlurDof)
      ok = postBlurBuffer_.Init(aa * x0, aa * y0, sw, sh, 3 * n, 4);
    if (ok) ok = sampleRecordBuffer_.Init(aa * x0, aa * y0, sw, sh, 3 * n + 9, 4);
    if (ok && hasBloomKernel) ok = pixelBuffer_.Init(x0, y0, x1 - x0, y1 - y0, 3 * n, 4);
    // The queue drops the task and aborts the render; releasing it here would count it twice.
    if (!ok) {
      nxError(kNxBucketInitBufferFailed);
      FreeBuffers();
      return 0;
    }
    if (!depthMap_) depthMap_ = std::make_unique<nxFloatMap>();
    if (!depthMap_->Init(aa * x0, aa * y0, sw, sh, 1, 4)) {
      nxError(kNxBucketInitDepthMapFailed);
      FreeBuffers();
      return 0;
    }
    if (state_ && state_->micropolygonShading) {
      samplePattern_ = std::make_unique<nxSamplePattern>(
          sampleBuffer_.Pixels(), 12 * n, reinterpret_cast<float*>(depthMap_->Pixels()), aa * x0,
          aa * y0, sw, sh, aa, aa, static_cast<float>(bucketView_->focalPixelsX * aa),
          static_cast<float>(bucketView_->focalPixelsY * aa),
          static_cast<float>(bucketView_->focusDistance),
          static_cast<float>(bucketView_->dofRadius));
      nxDeleteRenderTriStore(renderTriStore_);
      nxNewRenderTriStore(renderTriStore_);
    }
    sampleBuffer_.Clear();
    if (postBlurBuffer_.HasPixels()) postBlurBuffer_.Clear();
    if (pixelBuffer_.HasPixels()) pixelBuffer_.Clear();
    sampleRecordBuffer_.Clear();
    depthMap_->Fill(0.0f);
  } else {
    FreeBuffers();
  }

  for (int& c : microCounters_) c = 0;
  particleStep_ = 0;
  pendingX_ = 0.0;
  micropolygons_.Clear();
  subregions_.Clear();
  refinedSquares_.clear();
  postBlurStack_.Clear();
  nxScene* scene = state_ ? state_->Scene() : nullptr;
  elementsLeft_ = scene ? static_cast<int>(scene->NumSortedElements()) : 0;
  pendingY_ = static_cast<double>(y1 - y0);
  if (s.inPrePass) {
    // The lattice starts at the frame's far corner with the margin, where one bucket over the
    // whole frame starts its blocks; a bucket at an edge of the frame owns the margin beyond it.
    const double bw = s.prePassBlockWidth, bh = s.prePassBlockHeight;
    prePassAnchorX_ = frame.x1 + margin;
    prePassAnchorY_ = frame.y1 + margin;
    const int lowX = bx <= frame.x0 ? frame.x0 - margin : bx;
    const int lowY = by <= frame.y0 ? frame.y0 - margin : by;
    const int highX = ownX1_ >= frame.x1 ? frame.x1 + margin : ownX1_;
    const int highY = ownY1_ >= frame.y1 ? frame.y1 + margin : ownY1_;
    PrePassBlockRange(prePassAnchorX_, bw, lowX, highX, prePassColumnFirst_, prePassColumnEnd_);
    PrePassBlockRange(prePassAnchorY_, bh, lowY, highY, prePassRow_, prePassRowEnd_);
    prePassColumn_ = prePassColumnFirst_;
  }

  int u = std::max(aa * (x1 - x0), aa * (y1 - y0));
  if (s.robust) u += RobustExtra(s.firstSamplingLevel);
  nxSubregion whole;
  whole.x = aa * x0;
  whole.y = aa * y0;
  whole.size = u <= 1 ? 1 : SmallestPowerOfTwoAtLeast(u);
  whole.level = 0;
  whole.flag = 1;
  if (!s.inPrePass && s.postBlurDof) postBlurStack_.Push(whole);
  // The robust sampler's squares of each size lie on one lattice over the frame, counted from its
  // first sub-pixel with the margin: the first square starts at the lattice corner at or before
  // the window's and is larger than the largest sampled squares, which are then the same squares
  // in every bucket.
  robustX0_ = whole.x, robustY0_ = whole.y;
  keptX0_ = aa * (ownX0_ - margin), keptY0_ = aa * (ownY0_ - margin);
  keptX1_ = aa * (ownX1_ + margin), keptY1_ = aa * (ownY1_ + margin);
  if (robust) {
    const int step = 8 * spacing;
    auto corner = [step](int start, int frameStart) {
      return start - (((start - frameStart) % step) + step) % step;
    };
    robustX0_ = corner(aa * x0, aa * (frame.x0 - margin));
    robustY0_ = corner(aa * y0, aa * (frame.y0 - margin));
    const int r =
        std::max(aa * x1 - robustX0_, aa * y1 - robustY0_) + RobustExtra(s.firstSamplingLevel);
    whole.x = robustX0_, whole.y = robustY0_;
    whole.size = SmallestPowerOfTwoAtLeast(std::max(r, step + 1));
  }
  subregions_.Push(whole);

  if (bucketView_->IsDegenerate()) elementsLeft_ = 0;
  return 1;
}

// ---- steps

int nxBucketRender::FailStep(const char* message) {
  nxError(message);
  // The render's abort without a join: the controlling thread joins the workers.
  if (queue_) queue_->AbortRender();
  return 0;
}

int nxBucketRender::RenderFromStack() {
  nxRenderTri* tri = micropolygons_.Top();
  micropolygons_.Pop();
  bool ok = true;
  if (nxBucketMicroHooksInstalled.renderMicropolygon && tri && state_)
    ok = nxBucketMicroHooksInstalled.renderMicropolygon(*this, *state_, *tri);
  delete tri;  // the stack owned it
  return ok ? 1 : 0;
}

bool nxBucketRender::RasterisedStep(int& result) {
  nxRenderState& state = *state_;
  state.offsetMode = 1;
  if (!micropolygons_.Empty()) {
    result = RenderFromStack() ? 1 : FailStep(kNxBucketRenderFromStackFailed);
    return true;
  }
  nxThreadShadingSlot& slot = state.ThreadSlot();
  slot.currentHit = nxIntersection();
  if (elementsLeft_ <= 0) return false;
  nxScene* scene = state.Scene();
  if (!scene) {
    elementsLeft_ = 0;
    return false;
  }
  const nxTriSortElmt element = scene->GetSortedElementInfoReversed(elementsLeft_);
  result = 1;
  if (element.tri && element.scene) {
    state.PushSceneTri(*element.tri, *element.scene, element.group);
    --elementsLeft_;
    return true;
  }
  nxParticleInflator* inflator = element.scene ? element.scene->GetParticleInflator() : nullptr;
  if (element.particle && inflator) {
    const nxBoundingBox box = inflator->ParticleRenderBoundingBox(state, *element.particle);
    if ((particleView_ ? *particleView_ : *bucketView_).BoxVisibility(box) != 0) {
      state.geomGroup = element.group;
      slot.currentHit.particle = element.particle;
      slot.currentHit.instanceGroup = element.group;
      slot.currentHit.particleIndex = -1;
      if (inflator->InflateMore(state, *element.particle, particleStep_)) return true;
      particleStep_ = 0;
    }
    --elementsLeft_;
    return true;
  }
  // Neither kind: passed over so the pass cannot stall.
  --elementsLeft_;
  return true;
}

bool nxBucketRender::RayTracedStep(int& result) {
  nxRenderState& state = *state_;
  state.offsetMode = 0;
  const nxBucketRenderSettings& s = *settings_;
  if (s.inPrePass) {
    // From the bottom row of blocks upward, right to left within a row.
    const double bw = s.prePassBlockWidth, bh = s.prePassBlockHeight;
    if (prePassColumn_ < prePassColumnEnd_ && prePassRow_ < prePassRowEnd_) {
      prePassOriginX_ = PrePassBlockOrigin(prePassAnchorX_, bw, prePassColumn_);
      prePassOriginY_ = PrePassBlockOrigin(prePassAnchorY_, bh, prePassRow_);
      ++prePassColumn_;
      pendingX_ = prePassOriginX_ - bucketView_->windowX0;
      pendingY_ = prePassOriginY_ - bucketView_->windowY0;
      result = TraceCurrentPixel(state, bw, bh) ? 1 : FailStep(kNxBucketTracePixelFailed);
    } else if (prePassRow_ + 1 < prePassRowEnd_) {
      ++prePassRow_;
      prePassColumn_ = prePassColumnFirst_;
      result = 1;
    } else {
      result = 0;
    }
    return true;
  }
  if (!HasSubregions()) return false;
  result = RenderSubregionFromStack() ? 1 : FailStep(kNxBucketSubregionFailed);
  return true;
}

int nxBucketRender::RenderMore() {
  if (!state_ || !bucketView_) return 0;
  const nxBucketRenderSettings& s = *settings_;
  bool postBlur = false, rasterised = false, rayTraced = false;
  try {
    postBlur = !s.inPrePass && s.postBlurDof;
    const bool rayTracedOnly = s.rayTracedOnly || s.inPrePass;
    rasterised = !rayTracedOnly;
    rayTraced = rayTracedOnly || s.rayTracedAfterRasterising;

    const int64_t now = Now();
    if (now - dirtyRows_.lastUpdate > 4) {
      const int64_t c = std::min<int64_t>((now - s.timeStarted) / 2, 30);
      UpdateTargetImages(now - dirtyRows_.lastFullUpdate < c);
    }
    if (testBeforeStep) testBeforeStep();
  } catch (...) {
    return FailStep(kNxBucketRenderMoreError);
  }

  int result = 0;
  if (rasterised) {
    try {
      if (RasterisedStep(result)) return result;
    } catch (...) {
      return FailStep(kNxBucketRasterisedPassError);
    }
  }
  if (rayTraced) {
    try {
      if (RayTracedStep(result)) return result;
    } catch (...) {
      return FailStep(kNxBucketRayTracedPassError);
    }
  }
  if (postBlur && !postBlurStack_.Empty()) {
    try {
      return PostBlurSubPixelFromStack() ? 1 : FailStep(kNxBucketPostBlurFailed);
    } catch (...) {
      return FailStep(kNxBucketPostBlurPassError);
    }
  }
  return 0;
}

void nxBucketRender::FinishBucket() {
  if (currentTarget_ && currentTarget_->images && currentTarget_->images->NumImages() > 0) {
    if (!settings_->inPrePass) ApplySurfaceDetails();
    UpdateTargetImages(false);
  }
  std::unique_ptr<RenderLock> lock;
  if (queue_) lock = std::make_unique<RenderLock>(queue_->Lock());
  if (settings_->microTotals)
    for (int i = 0; i < 4; ++i) settings_->microTotals[i] += microCounters_[i];
  for (int& c : microCounters_) c = 0;
  if (settings_->callback && render_ && !settings_->inPrePass) {
    const int buckets = currentTarget_ ? currentTarget_->grid.NumBuckets() : 0;
    settings_->callback->OnFinishedBucket(*render_, *this, task_.bucketIndex, buckets);
  }
}

int nxBucketRender::RenderStep(double) {
  if (IsAborting() || !queue_) return 0;
  if (IsPauseRequested()) return 1;
  if (!hasTask_) return queue_->GetNextTask(*this) ? 1 : 0;
  if (task_.kind == nxRenderTask::kBucket) {
    if (RenderMore() == 1) return 1;
    if (IsAborting()) return 0;
    FinishBucket();
    if (settings_->callback && render_) settings_->callback->PleaseGetDirtyPixels(*render_);
    queue_->ReleaseTask(*this);
    return 1;
  }
  // A custom pre-pass task runs here as on a worker, so a render without workers gets the same
  // pre pass.
  try {
    if (!task_.function || !state_) throw std::bad_function_call();
    task_.function(*state_);
  } catch (...) {
    nxError(kNxBucketPrePassTaskError);
    queue_->ReleaseTask(*this);
    queue_->AbortRender();
    return 0;
  }
  queue_->ReleaseTask(*this);
  return 1;
}

// ---- the worker thread

void nxBucketRender::SetRunning(bool running) {
  RenderLock lock(queue_->Lock());
  running_ = running;
  if (!running) idleCondition_.notify_all();
}

void nxBucketRender::EndWorkerAfterFailure(const char* message) {
  nxError(message);
  try {
    queue_->ReleaseTask(*this);
    SetRunning(false);
    queue_->AbortRender();
  } catch (...) {
    // Nothing more can be done on this thread; the controlling thread still sees the abort flag.
    aborting_ = true;
  }
}

void nxBucketRender::WorkerBody() {
  if (!queue_) return;
  // The final pass's schedule, for `make bench`.
  const bool timed = nxPhaseClock::Enabled() && !settings_->inPrePass;
  try {
    SetRunning(true);
    while (!IsAborting()) {
      WaitWhilePaused();
      if (!queue_->GetNextTask(*this)) {
        if (timed) nxPhaseClock::RecordWorkerDone(nxPhaseClock::NowNs());
        // Freed here, beside the workers still busy, not after the join on one thread.
        if (state_ && state_->context) state_->context->ReleaseSubdivisionMemory();
        break;
      }
      if (task_.kind == nxRenderTask::kBucket) {
        try {
          const int64_t taken = timed ? nxPhaseClock::NowNs() : 0;
          const int64_t cpu = timed ? nxPhaseClock::ThreadCpuNs() : 0;
          while (!IsAborting()) {
            WaitWhilePaused();
            const int more = RenderMore();
            if (IsAborting()) break;
            if (more == 1) continue;
            FinishBucket();
            const int64_t rendered = timed ? nxPhaseClock::NowNs() : 0;
            const int64_t used = timed ? nxPhaseClock::ThreadCpuNs() - cpu : 0;
            if (TargetHasImages()) WaitForFetch();
            if (timed)
              nxPhaseClock::RecordBucket(task_.bucketIndex, taken, rendered, nxPhaseClock::NowNs(),
                                         used);
            break;
          }
        } catch (...) {
          EndWorkerAfterFailure(kNxBucketThreadBucketError);
          return;
        }
      } else {
        try {
          // Run at once, also when a pause came since the task was taken: buckets wait in the
          // queue for every custom task handed out, and a worker paused on one would keep them
          // from their own pause, so the pause would wait for ever. It pauses after the task.
          if (!IsAborting()) {
            if (!task_.function || !state_) throw std::bad_function_call();
            task_.function(*state_);
          }
        } catch (...) {
          EndWorkerAfterFailure(kNxBucketPrePassTaskError);
          return;
        }
      }
      queue_->ReleaseTask(*this);
    }
    // No task left, or aborted: either way the worker is idle from now on.
    SetRunning(false);
  } catch (...) {
    EndWorkerAfterFailure(kNxBucketThreadError);
  }
}

void nxBucketRender::Abort() {
  if (!queue_) return;
  {
    RenderLock lock(queue_->Lock());
    aborting_ = true;
    queue_->ReleaseTask(*this);
  }
  {
    RenderLock lock(queue_->Lock());
    pauseRequested_ = false;
    paused_ = false;
    waitingForFetch_ = false;
    resumeCondition_.notify_all();
  }
}
