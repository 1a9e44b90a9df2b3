// nxRender: one render of one scene: its settings copies, targets, bucket renderers and worker
// threads, the GI pre pass and the final pass, progress and dirty pixels, the post effects and
// the micro handler calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state_setup.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/render_tasks.h"
#include "nxlib/render/view.h"

class nxRenderState;
class nxScene;
class nxRenderCallBack;
class nxMicroHandler;
class nxRenderTri;
class nxShadedMicropolygonStore;
class nxBucketRender;
class nxRenderBucketControls;
class nxRenderDeveloperControls;
class nxRenderGISettings;
class nxRenderLayer;
class nxRenderPixelSampler;
class nxRenderSubdivSettings;
class nxSplitPatterns;
class nxDisplacedVertexStore;
class nxSubdivCacheBudget;
struct nxBucketRenderSettings;
namespace nxPathTrace {
struct Settings;
class Engine;
}  // namespace nxPathTrace

namespace nxRenderContext {
enum Context : int32_t {
  kNone = 0,         // before Init
  kFinalRender = 1,  // the render node's final render: prints its pass progress lines
  kPreview = 2,      // the interactive preview: buckets split per worker, no bucket lines
};
}  // namespace nxRenderContext

// Message texts of the render.
inline constexpr char kNxRenderStartingPrePass[] = "Starting pre pass";
inline constexpr char kNxRenderStartingFinalPass[] = "Starting final pass";
inline constexpr char kNxRenderPrePassDone[] = "Rendered 100% of pre pass";
inline constexpr char kNxRenderFinalPassDone[] = "Rendered 100% of final pass";
inline constexpr char kNxRenderAntiAliasingMismatch[] =
    "Pixel sampler anti-aliasing levels do not match the render anti-aliasing parameters.";
inline constexpr char kNxRenderPathTracerDepth[] =
    "Path tracer's max ray depth is set higher than the renderer currently supports.";
inline constexpr char kNxRenderCleanupDirty[] =
    "nxRender Cleanup(): GetDirtyPixels was not called for targets for which IsUpdateNeeded() "
    "returns true";
inline constexpr char kNxRenderGICacheWriteFailed[] = "Unable to write GI cache file";
inline constexpr char kNxRenderGICacheReadFailed[] = "Unable to read GI cache file(s)";
inline constexpr char kNxRenderCameraNotPlaced[] =
    "The camera cannot be placed, so the frame is not rendered: ";
inline constexpr char kNxRenderNonFinitePixels[] =
    " pixels of the frame are infinite or not a number.";
inline constexpr char kNxRenderPathTracerExists[] =
    "nxRender::InitPathTracer() cannot accept settings because path tracer was already created";

class nxRender {
 public:
  static constexpr int kJitterTableSize = kNxRenderRandomTableSize;
  static_assert(kJitterTableSize == nxView::kJitterTableSize, "one jitter table size");
  // Ray depth the renderer supports at most.
  static constexpr int kMaxSupportedRayDepth = 15;

  // --- The records Init takes, in the render node's terms.
  struct DeferredShadingParams {
    bool deferAtmosphere = false;
    bool deferAllShading = false;
  };
  struct MotionBlurParams {
    bool enabled = false;
    int method = 0;  // 0 "2D motion blur", 1 "3D motion blur", 2 "Vectors only, for post"
  };
  struct DofParams {
    bool enabled = false;
    int method = 1;  // 1 "3D DoF", 2 "3D DoF with noise reduction"
  };
  struct RayDetailRegionParams {
    int region = kNxRayDetailCropRegion;
    float padding = 0.0f;
  };
  struct ReconstructionFilterParams {
    int pixelFilter = 4;  // 0 box .. 5 Catmull-Rom
    bool bloom = false;
  };
  struct ThreadingParams {
    int minThreads = 1;
    int maxThreads = 65536;
  };
  struct InitParams {
    int antiAliasing = 1;
    bool rayTraceEverything = false;
    bool rayTracing = true;
    bool rayTraceObjects = false;
    bool pathTracingOnSurfaces = false;
    bool visibilityFlag = true;  // handed to the view's triangle visibility test
    bool clearImagesOnRestart = true;
  };

  // Makes the bucket renderer of one slot. The bucket renderer's source installs the default
  // at library load, with the check its render states ask whether to stop long shading; a
  // render may be given its own factory (tests, other front ends).
  using BucketRenderFactory = std::function<std::unique_ptr<nxRenderTaskTaker>(nxRender&, int)>;
  using PausingOrAborting = bool (*)(const nxBucketRender*);
  static void SetDefaultBucketRenderFactory(BucketRenderFactory factory,
                                            PausingOrAborting pausingOrAborting);
  void SetBucketRenderFactory(BucketRenderFactory factory) { factory_ = std::move(factory); }

  // Whole wall-clock seconds; replaceable for tests.
  using Clock = int64_t (*)();
  void SetClock(Clock clock) { clock_ = clock; }

  // An empty render: finished, so RenderMore answers false until Init.
  nxRender();
  // Cleanup, then frees the path tracer.
  ~nxRender();
  nxRender(const nxRender&) = delete;
  nxRender& operator=(const nxRender&) = delete;

  // --- Control, all on one controlling thread.
  // Cleans up what a previous Init left, copies the settings (null ones become fresh nodes),
  // works out workers, cache, filter tables and views, makes the render state when state is
  // null (owned) and restarts. A null view takes the last target's. Needs at least one target.
  // Always true.
  bool Init(nxRenderContext::Context context, nxRenderState* state, nxScene& scene,
            nxRenderTarget* targets, int numTargets, nxView* view, nxRenderCallBack* callback,
            nxMicroHandler* microHandler, const nxRenderBucketControls* bucketControls,
            const nxRenderDeveloperControls* developerControls,
            const nxRenderGISettings* giSettings, const nxRenderLayer* renderLayer,
            const nxRenderPixelSampler* pixelSampler, const nxRenderSubdivSettings* subdivSettings,
            const DeferredShadingParams& deferred, const MotionBlurParams& motionBlur,
            const DofParams& dof, const RayDetailRegionParams& rayDetail,
            const ReconstructionFilterParams& filter, const ThreadingParams& threading,
            const InitParams& params);
  // One step: the pass start, the workers' launch, then progress checks (workers) or one unit
  // of work on this thread (no workers). True while the render goes on; false once finished.
  // A failed render (a bucket that could not be set up, a worker exception, an abort) ends
  // with Failed() true.
  bool RenderMore();
  // The controlling thread's pause between steps while workers render: up to limit, cut short
  // by a worker that took or ran out of tasks or waits for its pixels to be fetched.
  void WaitForWorkers(std::chrono::microseconds limit) { queue_.WaitForWorkerEvent(limit); }
  // Starts the pending pass (the pre pass, skipped when not needed, or the final pass).
  void StartPass();
  // A new pass over the same targets: pass views, bucket grids, workers aborted and joined,
  // bucket renderers restarted, images cleared, queues refilled, micro handler's RenderStart.
  void ReStart();
  // abort: every bucket renderer aborted, the workers joined (only from the controlling thread;
  // from a worker or the caller's own task the join is left to the controlling thread) and the
  // render marked failed. Otherwise the workers are joined, the post effects run on target 0
  // and the micro handler's RenderFinish is called. True.
  bool PreFinish(bool abort);
  // Back to an empty render; the path tracer and the random table stay.
  void Cleanup();
  // The render ended without every task done (it is finished or aborted).
  bool Failed() const { return failed_ || queue_.Failed(); }
  // Says in a warning how many pixels of the finished frame's colour are infinite or no number;
  // silent when there are none. Returns the count.
  uint64_t WarnOfNonFinitePixels() const;
  bool Finished() const { return finished_; }

  // The check after each step without workers: whether the pass still has work. Consumes one
  // signal of GetNextTask; without a pending signal the pass goes on.
  bool FinishStepAndHasWork();

  // GI cache hand-off between the passes.
  void OnFinishPrepass();
  void OnStartFinalPass();

  // --- Path tracer: created on first use, kept until destruction.
  nxPathTrace::Engine* DEV_InitPathTracer(const nxPathTrace::Settings& settings);
  nxPathTrace::Engine* DEV_GetPathTracer();
  // Null until one of the two above ran, or the first pass of a render that path traces
  // started.
  nxPathTrace::Engine* PathTracerIfCreated() const { return pathTracer_.get(); }
  // Installs an engine of the caller's (a front end's own, or a test's) when none exists yet;
  // false, keeping the existing one, otherwise.
  bool DEV_SetPathTracer(std::unique_ptr<nxPathTrace::Engine> engine);

  // --- Tasks and workers (render lock inside).
  // Hands the next task to br (custom tasks first); false when there is none, on misuse, or
  // after a bucket set-up failure (the render is then aborted).
  bool GetNextTask(nxRenderTaskTaker* br) { return queue_.GetNextTask(*br); }
  // A bucket renderer that failed aborts the render (PreFinish(true)) before it releases its
  // task, holding the render lock across both, so the pass is never seen to end in between.
  void ReleaseTask(nxRenderTaskTaker* br) { queue_.ReleaseTask(*br); }
  void SetDirectionOfInterest(const nxVector& direction) {
    queue_.SetDirectionOfInterest(direction);
  }
  // Nothing without worker threads.
  void RequestPauseThreads();
  void WaitForThreadsToBeIdle();
  void ResumeThreads();
  // The render lock: guards the queues, counters, dirty state and micro handler calls. Lock
  // order: the render lock before any bucket renderer's pixel mutex.
  std::recursive_mutex& Lock() { return queue_.Lock(); }
  nxRenderTaskQueue& TaskQueue() { return queue_; }
  // A custom pre-pass task (nxRenderingInterface::AddTaskToPrepass).
  void AddTaskToPrepass(std::function<bool(nxRenderState&)> task) {
    queue_.QueueCustomTask(std::move(task));
  }
  int NumBucketRenderers() const { return static_cast<int>(bucketRenders_.size()); }
  nxRenderTaskTaker& BucketRenderer(int i) { return *bucketRenders_[static_cast<size_t>(i)]; }
  bool HasWorkerThreads() const { return pool_.HasThreads(); }

  // --- Progress
  int NumBucketsInPass() const;
  int NumBucketsCompletedInPass() const { return queue_.BucketsCompleted(); }
  int NumCustomTasksCompletedInPass() const;
  int NumTasksCompletedInPass() const { return queue_.Completed(); }
  int NumTasksInProgress() const { return queue_.InProgress(); }
  int NumTasksRemainingInPass() const { return queue_.Outstanding(); }
  int NumTasksInPass() const;
  int NumCustomTasksInPass() const { return queue_.CustomTasksInPass(); }
  // Each pointer may be null: micro triangles rendered, accepted, shaded, split.
  void MicroTrisRendered(int* rendered, int* accepted, int* shaded, int* split) const;
  // The totals the bucket renderers add to when they finish a bucket (under the render lock).
  int* MicroTriTotals() { return microTris_; }

  // --- Dirty pixels. Rectangles are inclusive, (0, 0, -1, -1) when nothing is dirty; each
  // out-parameter may be null.
  bool GetDirtyPixels(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1);
  bool GetDirtyPixelsInBuckets(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1);
  bool GetDirtyProcessedPixels(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1);
  void GetDirtyPixelsForAllTargets();
  void ResetDirtyPixels(nxRenderTarget& target);
  bool ArePixelsDirty(const nxRenderTarget& target) const;
  bool ArePixelsDirtyForAnyTargets() const;
  bool IsUpdateNeeded(const nxRenderTarget& target) const;
  bool IsUpdateNeededForAnyTargets() const;

  // --- Post effects on target n after the final pass (PreFinish).
  void ProcessScreenspaceGI(int n);
  void Process2dMotionBlur(int n);
  void Process2dPostEffects(int n);

  // --- Micro handler calls, under the render lock.
  void CallMicroHandlerBeforeCulling(nxRenderState& state, nxRenderTri& tri);
  void CallMicroHandler(nxRenderState& state, nxRenderTri& tri);
  nxMicroHandler* MicroHandler() const { return microHandler_; }

  // --- What the bucket renderers, render states and shaders read (fixed during a pass).
  nxRenderContext::Context RenderContext() const { return context_; }
  void SetRenderContext(nxRenderContext::Context context) { context_ = context; }
  // Whole seconds at the last ReStart.
  int64_t TimeStarted() const { return timeStarted_; }
  float EnviroLightSampleQualityFloat() const { return enviroLightSampleQuality_; }
  bool IsAProgressiveRenderer() const { return progressive_; }
  void SetIsAProgressiveRenderer(bool on) { progressive_ = on; }
  bool MayMicrosBeSurfaceShaded() const { return microsSurfaceShaded_; }
  bool MayMicrosBeAtmosphereShaded() const { return microsAtmosphereShaded_; }
  void SetMayMicrosBeSurfaceShaded(bool on) { microsSurfaceShaded_ = on; }
  void SetMayMicrosBeAtmosphereShaded(bool on) { microsAtmosphereShaded_ = on; }
  nxRenderCallBack* Callback() const { return callback_; }

  // The scene the render renders; not owned.
  nxScene* Scene() const { return scene_; }
  void SetScene(nxScene* scene) { scene_ = scene; }

  // Render target n, no range check: 0 <= n < NumRenderTargets().
  nxRenderTarget& RenderTarget(int n) { return *targets_[static_cast<size_t>(n)]; }
  const nxRenderTarget& RenderTarget(int n) const { return *targets_[static_cast<size_t>(n)]; }
  int NumRenderTargets() const { return static_cast<int>(targets_.size()); }
  // The view of the whole render, with the ray-detail region applied; null before Init.
  const nxView* MainView() const { return mainView_.get(); }

  // The state used for pass set-up; owned when Init made it.
  nxRenderState* RenderState() const { return renderState_; }
  void SetRenderState(nxRenderState* state) { renderState_ = state; }
  // What the render's states read; kept up to date between passes.
  const nxRenderStateSetup& StateSetup() const { return setup_; }
  // The split patterns the bucket renderers' workers share in this pass, made at its start.
  const std::shared_ptr<nxSplitPatterns>& WorkerSplitPatterns() const { return splitPatterns_; }
  // The displaced split vertices they share, made with the patterns.
  const std::shared_ptr<nxDisplacedVertexStore>& WorkerDisplacedVertices() const {
    return displacedVertices_;
  }
  // And the budget their subdivision caches share.
  const std::shared_ptr<nxSubdivCacheBudget>& WorkerSubdivBudget() const { return subdivBudget_; }
  // What the pass's buckets shaded near their edges, for their neighbours: micropolygons'
  // records and parents' results. Null where a micropolygon handler watches each shading.
  nxShadedMicropolygonStore* ShadedRecords() const { return shadedRecords_.get(); }
  nxShadedMicropolygonStore* ShadedParents() const { return shadedParents_.get(); }
  // What the bucket renderers read; refilled at every pass start.
  const nxBucketRenderSettings& BucketSettings() const { return *bucketSettings_; }

  // The private settings copies; null before Init.
  const nxRenderBucketControls* BucketControls() const { return bucketControls_.get(); }
  const nxRenderDeveloperControls* DeveloperControls() const { return developerControls_.get(); }
  const nxRenderGISettings* GISettings() const { return giSettings_.get(); }
  const nxRenderLayer* RenderLayer() const { return renderLayer_.get(); }
  const nxRenderPixelSampler* PixelSampler() const { return pixelSampler_.get(); }
  const nxRenderSubdivSettings* SubdivSettings() const { return subdivSettings_.get(); }

  // The render's twister, shared by its rendering interfaces and the dithered conversion.
  nxMersenneTwister& Rand() { return rand_; }

  int WorkerCount() const { return workers_; }
  // max(1, workers): bucket renderers, and threads of the image operators.
  int SlotCount() const { return slots_; }
  int SubdivCacheSizeMb() const { return subdivCacheMb_; }
  bool PreallocateSubdivCache() const { return preallocateSubdivCache_; }
  int AntiAliasingX() const { return antiAliasingX_; }
  int AntiAliasingY() const { return antiAliasingY_; }
  int PixelFilter() const { return pixelFilter_; }
  bool AntiAliasingBloom() const { return bloom_; }
  const nxRenderFilterTables& FilterTables() const { return filterTables_; }
  bool ClearImagesOnRestart() const { return clearImagesOnRestart_; }
  int VisibilityFlag() const { return visibilityFlag_; }
  bool MotionBlur2D() const { return motionBlur2D_; }
  bool DofMethod0() const { return dofMethod0_; }
  bool Dof3D() const { return dof3D_; }
  bool DofNoiseReduction() const { return dofNoiseReduction_; }
  float PrePassDetail() const { return prePassDetail_; }
  // The deepest light depth and the ray detail the pre pass traces with, and the footprint scale
  // that detail gives its render states (0 before Init): voxels that hold what the pre pass
  // computes are filled with them in either pass, also in a render that reads its GI from the
  // file a pre pass wrote.
  static constexpr int kPrePassMaxRayDepth = 6;
  double PrePassRayDetail() const { return std::max(0.001, giCacheDetail_ / 40.0); }
  double PrePassFootprintScale() const;
  int PrePassSamples() const { return prePassSamples_; }
  float PrePassPadding() const { return prePassPadding_; }
  int GIBlurRadius() const { return giBlurRadius_; }
  // True while the GI pre pass is (still) to run.
  bool PrePassPending() const { return prePassPending_; }
  bool InPrePass() const { return started_ && prePassPending_; }
  double PrePassSpacingX() const { return prePassSpacingX_; }
  double PrePassSpacingY() const { return prePassSpacingY_; }
  bool RayTracing() const { return rayTracing_; }
  bool RayTraceObjects() const { return rayTraceObjects_; }
  bool DeferredShading() const { return deferredShading_; }
  bool DeferredAtmosphere() const { return deferredAtmosphere_; }
  bool PathTracingOnSurfaces() const { return pathTracingOnSurfaces_; }
  bool PassRayTraceVisible() const { return passRayTraceVisible_; }
  bool PassRayTraceEverything() const { return passRayTraceEverything_; }
  bool PassDefer() const { return passDefer_; }

  // With everything ray traced, the rasteriser leaves default-method objects alone.
  bool RayTraceEverything() const { return rayTraceEverything_; }
  void SetRayTraceEverything(bool on) { rayTraceEverything_ = on; }
  // Whether SortElements gives the rasteriser the objects of the default render method.
  bool SortsDefaultMethodObjects() const {
    return context_ != nxRenderContext::kPreview && !rayTraceEverything_;
  }

  // --- What render triangles read while they are split
  // Uniform numbers in [0, 1]: a Mersenne Twister seeded with 0, each output / 4294967295.
  const float* JitterTable() const { return jitterTable_.get(); }
  // 0.1 with "microvertex_jittering" on, else 0.
  double MicrovertexJitter() const { return microvertexJitter_; }
  void SetMicrovertexJitter(double jitter) { microvertexJitter_ = jitter; }
  // 1.0 with "detail_jittering" on, else 0.
  double DetailJitter() const { return detailJitter_; }
  void SetDetailJitter(double jitter) { detailJitter_ = jitter; }
  // The subdivision settings the split vertices and the view's triangle test read.
  struct SubdivValues {
    double displacementFilter = 0.0;          // "displacement_filter"
    bool stabiliseRayDetailInMotion = false;  // "stabilise_ray_detail_in_motion"
    nxTriSplitFlags splitFlags;               // "fully_adaptive", "force_all_edges"
  };
  const SubdivValues& Subdiv() const { return subdiv_; }
  void SetSubdiv(const SubdivValues& values) { subdiv_ = values; }
  // Motion blur in its 3D mode: render triangles are projected at shutter open and close.
  bool MotionBlur3D() const { return motionBlur3D_; }
  void SetMotionBlur3D(bool on) { motionBlur3D_ = on; }

  // --- The embree scene of the render's scene, rebuilt by its preparation and released by its
  // clean-up and by the render's own.
  // Deletes the embree scene, empties the instance ranges and gives back the use token.
  void ReleaseEmbreeScene() { embree_.Release(); }
  // Releases what is held, takes a new use token and builds the embree scene of scene.
  void BuildEmbreeScene(nxScene& scene) { embree_.Rebuild(scene, workers_); }
  // Read by every embree query of the render's threads.
  const nxEmbreeRenderData& EmbreeData() const { return embree_; }

 private:
  int64_t Now() const;
  void CopySettings(const nxRenderBucketControls* bucketControls,
                    const nxRenderDeveloperControls* developerControls,
                    const nxRenderGISettings* giSettings, const nxRenderLayer* renderLayer,
                    const nxRenderPixelSampler* pixelSampler,
                    const nxRenderSubdivSettings* subdivSettings, int antiAliasing);
  void MakeBucketRenderers();
  void FillStateSetup();
  void FillBucketSettings();
  void QueueBuckets();
  // Aborts every bucket renderer and joins the workers (controlling thread only).
  void AbortAndJoin();
  // The pass that just ran out of tasks has ended: the final pass starts, or the render ends.
  bool EndPass();
  // The render ends now, marked failed.
  bool EndFailed();
  bool OnControllingThread() const;
  void CallMicroHandler(nxRenderState& state, nxRenderTri& tri, bool beforeCulling);

  // Lock order: queue_'s render lock, then any bucket renderer's own pixel mutex.
  nxRenderTaskQueue queue_;
  nxRenderWorkerPool pool_{queue_};
  nxRenderPassDriver driver_{queue_, pool_};
  std::vector<std::unique_ptr<nxRenderTaskTaker>> bucketRenders_;
  BucketRenderFactory factory_;
  Clock clock_ = nullptr;
  std::thread::id controller_;

  nxRenderContext::Context context_ = nxRenderContext::kNone;
  nxScene* scene_ = nullptr;  // not owned
  std::vector<std::unique_ptr<nxRenderTarget>> targets_;
  std::unique_ptr<nxView> mainView_;
  nxRenderState* renderState_ = nullptr;  // owned when ownsState_
  bool ownsState_ = false;
  nxRenderCallBack* callback_ = nullptr;    // not owned
  nxMicroHandler* microHandler_ = nullptr;  // not owned
  nxRenderStateSetup setup_;
  std::shared_ptr<nxSplitPatterns> splitPatterns_;
  std::shared_ptr<nxDisplacedVertexStore> displacedVertices_;
  std::shared_ptr<nxSubdivCacheBudget> subdivBudget_;
  std::unique_ptr<nxShadedMicropolygonStore> shadedRecords_;
  std::unique_ptr<nxShadedMicropolygonStore> shadedParents_;
  std::unique_ptr<nxBucketRenderSettings> bucketSettings_;

  std::unique_ptr<nxRenderBucketControls> bucketControls_;
  std::unique_ptr<nxRenderDeveloperControls> developerControls_;
  std::unique_ptr<nxRenderGISettings> giSettings_;
  std::unique_ptr<nxRenderLayer> renderLayer_;
  std::unique_ptr<nxRenderPixelSampler> pixelSampler_;
  std::unique_ptr<nxRenderSubdivSettings> subdivSettings_;
  std::unique_ptr<nxPathTrace::Engine> pathTracer_;

  nxRenderFilterTables filterTables_;
  nxMersenneTwister rand_;
  bool started_ = false;
  bool finished_ = true;
  bool failed_ = false;
  int microTris_[4] = {0, 0, 0, 0};
  int64_t timeStarted_ = 0;
  bool clearImagesOnRestart_ = false;
  int visibilityFlag_ = 0;
  int antiAliasingX_ = 1, antiAliasingY_ = 1;
  bool motionBlur2D_ = false;
  bool motionBlur3D_ = false;
  bool dofMethod0_ = false, dof3D_ = false, dofNoiseReduction_ = false;
  int pixelFilter_ = 0;
  bool bloom_ = false;
  double microvertexJitter_ = 0.0;
  double detailJitter_ = 0.0;
  double savedDetail_ = 1.0;
  float prePassDetail_ = 0.0f;
  float giCacheDetail_ = 0.0f;  // the pre pass's detail, also without a pre pass
  int prePassSamples_ = 1;
  float prePassPadding_ = 0.0f;
  float enviroLightSampleQuality_ = 0.0f;
  int giBlurRadius_ = 1;
  bool rayTracing_ = false, rayTraceObjects_ = false, deferredShading_ = false;
  bool deferredAtmosphere_ = false, rayTraceEverything_ = false, pathTracingOnSurfaces_ = false;
  bool passRayTraceVisible_ = false, passRayTraceEverything_ = false, passDefer_ = false;
  int workers_ = 0;
  int slots_ = 1;
  int subdivCacheMb_ = 0;
  bool preallocateSubdivCache_ = false;
  bool progressive_ = false;
  bool microsSurfaceShaded_ = true;
  bool microsAtmosphereShaded_ = true;
  double prePassSpacingX_ = 1.0, prePassSpacingY_ = 1.0;
  bool prePassPending_ = false;
  SubdivValues subdiv_;
  std::unique_ptr<float[]> jitterTable_;
  nxEmbreeRenderData embree_;
};
