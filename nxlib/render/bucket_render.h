// nxBucketRender: the per-worker renderer of a frame. Takes buckets and pre-pass tasks from the
// render's queue, renders a bucket in small steps (rasterised, ray-traced and post-blur passes),
// pushes its pixels into the target images, and pauses or waits for fetches between steps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/image.h"
#include "nxlib/raytrace/render_tri_store.h"
#include "nxlib/render/dirty_rows.h"
#include "nxlib/render/render_tasks.h"
#include "nxlib/scene/busy_flag.h"

class nxBucketRender;
class nxGeomGroup;
class nxRender;
class nxRenderCallBack;
class nxScene;
struct nxTri;
class nxRenderState;
class nxRenderTarget;
class nxRenderTri;
class nxSamplePattern;
class nxView;
struct nxRenderFilterTables;
struct nxRenderRayElements;

// What a bucket renderer reads of its render. The render fills it before each pass and leaves it
// unchanged while the pass runs, so workers read it without the lock.
struct nxBucketRenderSettings {
  int antiAliasing = 1;  // sub-pixels per pixel along each axis, at least 1
  int pixelFilter = 4;   // "pixel_filter"
  bool bloom = false;    // "anti-aliasing_bloom"
  // T0 single weight, T1 main, T2 narrow and T3 wide highlight kernels, bloomTable 7 x 7; null:
  // every update uses a single weight of 1.
  const nxRenderFilterTables* kernels = nullptr;
  bool postBlurDof = false;
  bool tracedDof = false;
  bool timePerSubPixel = false;              // motion blur samples its shutter per sub-pixel
  bool cameraAtmosphereSuppression = false;  // camera atmosphere left to the ray-traced pass
  bool triangleIdMode = false;
  bool rayTracedOnly = true;  // no rasterised pass (always so in the pre pass)
  bool rayTracedAfterRasterising = false;
  bool inPrePass = false;
  double prePassBlockWidth = 1.0;  // pixels
  double prePassBlockHeight = 1.0;
  const float* jitterTable = nullptr;  // the render's 16384 uniform numbers
  int64_t timeStarted = 0;             // whole wall-clock seconds
  nxRenderCallBack* callback = nullptr;
  double nearClip = 0.0;  // the render layer's clip distances
  double farClip = 1e16;
  bool atmosphereOnBackground = true;  // "atmosphere_on_background"
  // Pixel sampler.
  int firstSamplingLevel = 1;
  double pixelNoiseThreshold = 0.075;
  bool newCurve = false;
  bool robust = false;
  // The render's micropolygon totals (rasterised, accepted, shaded, split), under the render lock.
  int* microTotals = nullptr;
  // Whole wall-clock seconds; null reads the system clock.
  int64_t (*clock)() = nullptr;
};

// Entry of the sub-region and post-blur stacks: a square of sub-pixels.
struct nxSubregion {
  int x = 0, y = 0;
  int size = 1;  // a power of two
  unsigned char level = 0;
  unsigned char flag = 1;
};

// A fixed-capacity stack made once per render; a push onto a full stack is refused.
template <class T>
class nxBucketStack {
 public:
  static constexpr int kCapacity = 128;
  void Make() { entries_.assign(kCapacity, T()), top_ = 0; }
  void Free() { std::vector<T>().swap(entries_), top_ = 0; }
  bool Push(const T& v) {
    if (top_ >= static_cast<int>(entries_.size())) return false;
    entries_[static_cast<size_t>(top_++)] = v;
    return true;
  }
  bool Empty() const { return top_ == 0; }
  int Count() const { return top_; }
  bool HasRoom() const { return top_ < static_cast<int>(entries_.size()); }
  T& Top() { return entries_[static_cast<size_t>(top_ - 1)]; }
  void Pop() {
    if (top_ > 0) --top_;
  }
  void Clear() { top_ = 0; }

 private:
  std::vector<T> entries_;
  int top_ = 0;
};

// The rasterised pass's call into micropolygon shading, installed by that code. Without it
// queued triangles are dropped.
struct nxBucketMicroHooks {
  // Renders one micropolygon into the bucket; false on failure.
  bool (*renderMicropolygon)(nxBucketRender& bucket, nxRenderState& state,
                             nxRenderTri& tri) = nullptr;
};
extern nxBucketMicroHooks nxBucketMicroHooksInstalled;

// Message texts of the bucket renderer.
inline constexpr char kNxBucketRenderFromStackFailed[] =
    "nxRenderBucket::RenderMore(): RenderFromStack failed!";
inline constexpr char kNxBucketTracePixelFailed[] =
    "nxBucketRender::RenderMore(): TracePixel failed!";
inline constexpr char kNxBucketSubregionFailed[] =
    "nxBucketRender::RenderMore(): RenderSubregionFromStack failed!";
inline constexpr char kNxBucketPostBlurFailed[] =
    "nxBucketRender::RenderMore(): PostBlurSubPixelFromStack failed!";
inline constexpr char kNxBucketRasterisedPassError[] =
    "An unknown error occurred in nxBucketRender::RenderMore() rasterised pass";
inline constexpr char kNxBucketRayTracedPassError[] =
    "An unknown error occurred in nxBucketRender::RenderMore() ray-traced pass";
inline constexpr char kNxBucketPostBlurPassError[] =
    "An unknown error occurred in nxBucketRender::RenderMore() post blur pass";
inline constexpr char kNxBucketRenderMoreError[] =
    "An unknown error occurred in nxBucketRender::RenderMore()";
inline constexpr char kNxBucketThreadBucketError[] =
    "An unknown error occurred while a render thread was rendering a bucket";
inline constexpr char kNxBucketPrePassTaskError[] =
    "There was an exception while performing a pre-pass task";
inline constexpr char kNxBucketThreadError[] = "An unknown error occurred in a render thread";
inline constexpr char kNxBucketInitBufferFailed[] =
    "InitBucket(): unable to initialize render buffer";
inline constexpr char kNxBucketInitDepthMapFailed[] =
    "nxRender InitBucket(): unable to initialize depth map";
inline constexpr char kNxBucketCopyImageToBufferFormat[] =
    "nxBucketRender::CopyImageToBuffer() using an incorrectly formatted image or buffer";
inline constexpr char kNxBucketPendingZero[] =
    "TraceCurrentPixel(): num pending pixels/scalines is zero!";

// Lock order: the render lock (the queue's recursive mutex) before the pixel mutex; a worker
// never takes the render lock while it holds its pixel mutex. The render lock guards the task
// fields, hasTask, aborting, pauseRequested, paused, waitingForFetch and running; both
// conditions are waited on with it held once.
class nxBucketRender : public nxRenderTaskTaker {
 public:
  nxBucketRender();
  ~nxBucketRender() override;
  nxBucketRender(const nxBucketRender&) = delete;
  nxBucketRender& operator=(const nxBucketRender&) = delete;

  // --- Life cycle (the render's thread)
  // Release when initialised; empties the task, clears the flags and makes the stacks. The
  // render, queue and settings must outlive the bucket renderer's use of them.
  bool Restart(nxRender* render, nxRenderTaskQueue* queue,
               const nxBucketRenderSettings* settings) override;
  // A copy of state, forked to a thread slot of its own when fork is set, that reaches this
  // bucket renderer through its thread context.
  void SetRenderState(const nxRenderState& state, bool fork) override;
  void Cleanup() override;
  void Release();

  // --- Work
  // 1 ready, 0 failure (reported). Runs inside the queue's GetNextTask, under the render lock.
  int SetUpBucket();
  // One step: 1 more work, 0 the bucket is finished or failed.
  int RenderMore();
  void FinishBucket();
  // One unit of work on the caller's thread (renders without workers): 1 busy or paused, 0
  // nothing more.
  int RenderStep(double unused);
  // The worker thread's body.
  void WorkerBody();

  // Stops the work at the next check and releases the task; ends both waits.
  void Abort() override;
  bool IsAborting() const { return aborting_.load(std::memory_order_relaxed); }

  // --- Pause, resume and idle waits
  void RequestPause() override;
  void Resume() override;
  void WaitUntilIdle() override;
  void WaitWhilePaused();
  bool IsPauseRequested() const;
  void WaitForFetch();
  void ReleaseFetchWait();
  bool IsRunning() const;
  bool IsPaused() const;
  bool IsWaitingForFetch() const;

  // --- Samples (final pass and pre pass)
  // 1 traced, clipped away, or right of or below the window; 0 left of or above it.
  int TraceSample(nxRenderState& state, int sx, int sy);
  // vector: n + 2 triples (n images, then the two opacity triples).
  void AddSample(int sx, int sy, const float* vector, double depth, bool force);
  int TraceCurrentPixel(nxRenderState& state, double blockWidth, double blockHeight);

  // --- Standard sub-region sampling
  int RenderSubregionFromStack();
  int RenderSubregionStandard(nxRenderState& state);
  int RefineBlock(nxRenderState& state, int x, int y, int size, bool interpolateOnly, bool recurse);
  // The robust adaptive sampler: squares of at most eight first-sample spacings in 4 x 4 cells,
  // sampled where their neighbourhood is noisy, steering the path tracer per cell. The stack holds
  // the never-sampled squares; the refined ones wait in refinedSquares, one size after the other.
  int RenderAdaptive(nxRenderState& state);
  // Whether the ray-traced pass has squares left on the stack or among the refined ones.
  bool HasSubregions() const { return !subregions_.Empty() || !refinedSquares_.empty(); }

  // --- Depth-of-field post blur: one entry of the post-blur stack per step (1 done or
  // skipped, 0 failure), and the gather of one sub-pixel into the post-blur buffer.
  int PostBlurSubPixelFromStack();
  void PostBlurSubPixel(int sx, int sy);

  // --- Surface details inside the bucket (the inner ring of the radius), before its finish.
  void ApplySurfaceDetails();
  // image := the slot's RGB triples of buffer (re-initialised to the buffer's rectangle when it
  // differs).
  static void CopyBufferToImage(nxFImage& image, const nxImage& buffer, int slot);
  // The slot's triples of buffer := image; a rectangle mismatch is reported and copies nothing.
  static bool CopyImageToBuffer(const nxFImage& image, nxImage& buffer, int slot);

  // --- Progressive update and dirty pixels
  void MarkDirty(int x0, int y0, int x1, int y1);
  void MarkAllDirty(const nxView* view);
  void ResetDirtyRows(bool fast) { dirtyRows_.Reset(fast); }
  void UpdateTargetImages(bool fast);
  bool HasDirtyPixels() const override;
  void ResetDirtyRect();
  bool GetDirtyPixels(int* x0, int* y0, int* x1, int* y1) override;
  void ResetDirtyPixels() override { ResetDirtyRect(); }

  // --- The micropolygon stack: false when full.
  bool PushRenderTri(nxRenderTri* tri);
  // Shades one triangle as a single micropolygon, hands it to the micropolygon handler and
  // writes it into the bucket (no dice decision); the caller keeps the triangle.
  void RenderMicropolygon(nxRenderState& state, nxRenderTri& tri);

  // --- The task-queue side
  bool HoldsTask() const override { return hasTask_; }
  const nxRenderTask& HeldTask() const override { return task_; }
  void HoldTask(const nxRenderTask& task) override;
  void DropTask() override;
  bool InitBucket() override { return SetUpBucket() == 1; }
  void RunWorker() override { WorkerBody(); }
  void Step() override { RenderStep(0.0); }
  nxRenderTarget* CurrentTarget() const override { return currentTarget_; }

  // --- What the passes and tests read
  nxRender* Render() const { return render_; }
  nxRenderState* State() const { return state_.get(); }
  const nxBucketRenderSettings& Settings() const { return *settings_; }
  bool Initialised() const { return initialised_; }
  int Margin() const { return margin_; }
  // The owned pixels, x0 <= x < x1 and y0 <= y < y1.
  int OwnedX0() const { return ownX0_; }
  int OwnedY0() const { return ownY0_; }
  int OwnedX1() const { return ownX1_; }
  int OwnedY1() const { return ownY1_; }
  // The owned pixels whose samples no other bucket's window holds; empty for a small bucket.
  int PrivateX0() const { return privateX0_; }
  int PrivateY0() const { return privateY0_; }
  int PrivateX1() const { return privateX1_; }
  int PrivateY1() const { return privateY1_; }
  const nxView* BucketView() const { return bucketView_.get(); }
  // StillShutter of the bucket view, asked once when the bucket is set up: nothing changes the
  // view until the next one, and the micropolygons asked it for every triangle.
  bool BucketViewStill() const { return bucketViewStill_; }
  nxImage& SampleBuffer() { return sampleBuffer_; }
  nxImage& SampleRecordBuffer() { return sampleRecordBuffer_; }
  nxImage& PostBlurBuffer() { return postBlurBuffer_; }
  nxImage& PixelBuffer() { return pixelBuffer_; }
  nxFloatMap* DepthMap() const { return depthMap_.get(); }
  nxSamplePattern* SamplePattern() const { return samplePattern_.get(); }
  nxRenderTriStore* RenderTriStore() const { return renderTriStore_.get(); }
  nxBucketStack<nxSubregion>& SubregionStack() { return subregions_; }
  std::deque<nxSubregion>& RefinedSquares() { return refinedSquares_; }
  nxBucketStack<nxSubregion>& PostBlurStack() { return postBlurStack_; }
  nxBucketStack<nxRenderTri*>& MicropolygonStack() { return micropolygons_; }
  // The flag that one thread at a time may claim, made cleared with this bucket renderer and
  // deleted with it.
  nxBusyFlag& BusyFlag() const { return *busyFlag_; }
  nxBucketDirtyRows& DirtyRows() { return dirtyRows_; }
  int ElementsLeft() const { return elementsLeft_; }
  double PendingX() const { return pendingX_; }
  double PendingY() const { return pendingY_; }
  int* MicroCounters() { return microCounters_; }
  // Sub-pixels per pixel; the settings' level, at least 1.
  int AA() const;

  // Test seam: the step after every check, the callable of a custom task, or a buffer size
  // that fails; never set in a render.
  std::function<void()> testBeforeStep;
  bool testFailBufferAllocation = false;

 private:
  void ResetTask();
  void FreeBuffers();
  int64_t Now() const;
  // A failing step: its message, the whole render aborted.
  int FailStep(const char* message);
  bool RasterisedStep(int& result);
  bool RayTracedStep(int& result);
  int RenderFromStack();
  void ClearIdleState();
  bool TargetHasImages() const;
  // After an exception on the worker: the task released, running cleared, idle waiters woken and
  // the render aborted; the controlling thread joins.
  void EndWorkerAfterFailure(const char* message);
  void SetRunning(bool running);
  // The render's wavelength triple of the state's slot, set before every traced sample.
  void SetWavelengths(nxRenderState& state);
  // The element vector of one sample from the traced colour and ray elements.
  void BuildElementVector(std::vector<float>& vector, const nxFCol& colour,
                          const nxRenderRayElements& elements) const;

  // Task (copied from the queue's record).
  nxRenderTask task_;
  bool hasTask_ = false;
  nxBucketDirtyRows dirtyRows_;
  bool initialised_ = false;
  nxRender* render_ = nullptr;                        // not owned
  nxRenderTaskQueue* queue_ = nullptr;                // not owned
  const nxBucketRenderSettings* settings_ = nullptr;  // not owned
  nxBucketRenderSettings defaultSettings_;
  nxRenderTarget* currentTarget_ = nullptr;  // not owned
  std::unique_ptr<nxRenderState> state_;
  std::condition_variable_any resumeCondition_;
  std::condition_variable_any idleCondition_;
  mutable std::mutex pixelMutex_;
  // Written under the render lock; workers read aborting and pause requested as hints.
  bool running_ = false;
  std::atomic<bool> aborting_{false};
  std::atomic<bool> pauseRequested_{false};
  bool paused_ = false;
  bool waitingForFetch_ = false;
  std::unique_ptr<nxView> bucketView_;
  bool bucketViewStill_ = false;
  nxImage sampleBuffer_;
  std::unique_ptr<nxFloatMap> depthMap_;
  nxImage postBlurBuffer_;
  nxImage pixelBuffer_;
  nxImage sampleRecordBuffer_;
  std::unique_ptr<nxSamplePattern> samplePattern_;
  nxBucketStack<nxRenderTri*> micropolygons_;
  nxBucketStack<nxSubregion> subregions_;
  // The robust sampler's refined squares, first in first out: every square of a size is sampled
  // before any of the next, so a cell's neighbourhood is complete whatever the order of squares.
  std::deque<nxSubregion> refinedSquares_;
  // The robust sampler's lattice corner in sub-pixels (its squares lie on one lattice over the
  // frame) and the sub-pixels whose samples the bucket keeps (its own pixels and margin); squares
  // over the pads are sampled only as far as decisions over those sub-pixels read them.
  int robustX0_ = 0, robustY0_ = 0;
  int keptX0_ = 0, keptY0_ = 0, keptX1_ = 0, keptY1_ = 0;
  nxBucketStack<nxSubregion> postBlurStack_;
  std::unique_ptr<nxRenderTriStore> renderTriStore_;
  const std::unique_ptr<nxBusyFlag> busyFlag_;
  int margin_ = 0;
  static constexpr int kParticleWindowPad = 3;  // pixels
  std::unique_ptr<nxView> particleView_;
  // The pixels the bucket owns: it writes these into the target, and the buffers hold them, their
  // margin and the sampling pads beyond it.
  int ownX0_ = 0, ownY0_ = 0, ownX1_ = 0, ownY1_ = 0;
  int privateX0_ = 0, privateY0_ = 0, privateX1_ = 0, privateY1_ = 0;
  bool dirty_ = false;
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = -1, dirtyY1_ = -1;
  int elementsLeft_ = 0;
  double pendingX_ = 0.0;
  double pendingY_ = 0.0;
  // The pre pass's blocks lie on one lattice over the frame: block (i, j) starts at
  // (anchor x - i * block width, anchor y - j * block height). The bucket traces the blocks that
  // start in the pixels it owns, columns [first, end) of rows [row, row end), so each block is
  // traced once, the same, in any bucket cut.
  double prePassAnchorX_ = 0.0, prePassAnchorY_ = 0.0;
  int prePassColumnFirst_ = 1, prePassColumnEnd_ = 1, prePassColumn_ = 1;
  int prePassRow_ = 1, prePassRowEnd_ = 1;
  double prePassOriginX_ = 0.0, prePassOriginY_ = 0.0;  // of the block being traced
  int particleStep_ = 0;
  int microCounters_[4] = {0, 0, 0, 0};
  std::vector<float> sampleScratch_;  // one element vector, reused by every traced sample
  // The quiet blocks' corner and averaged records, a stack over the nested blocks.
  std::vector<float> refineScratch_;
  size_t refineScratchTop_ = 0;
  // The post blur's candidates of one sub-pixel and its accumulator, kept between sub-pixels.
  struct PostBlurGather {
    int x, y;
    float depth;
    float weight;
  };
  std::vector<PostBlurGather> postBlurGather_;
  std::vector<float> postBlurSum_;
};

// For nxRenderStateSetup::bucketPausingOrAborting: whether long-running shaders should stop.
bool nxBucketRenderPausingOrAborting(const nxBucketRender* bucket);
// For nxRenderStateSetup::bucketWorkingOnBucket: whether the bucket renderer holds a bucket task
// (pixels of a target) rather than a custom pre-pass task.
bool nxBucketRenderWorkingOnBucket(const nxBucketRender* bucket);
