// nxRender: Init, the passes, RenderMore, PreFinish and Cleanup, progress and the micro handler
// calls.
#include "nxlib/render/render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "nxlib/foundation/cores.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/displaced_vertex_store.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/dirty_pixels.h"
#include "nxlib/render/micro_handler.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_callback.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/shaded_micropolygon_store.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/gi_cache_file.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

void SetWindow(nxView& v, const nxRenderWindow& w) {
  v.windowX0 = w.x0, v.windowY0 = w.y0, v.windowX1 = w.x1, v.windowY1 = w.y1;
}

// Built on first use, so a caller running during static initialisation finds it ready, and not
// deleted, so no destruction order at exit can take it from a render that is still alive.
nxRender::BucketRenderFactory& DefaultFactory() {
  static nxRender::BucketRenderFactory* factory = new nxRender::BucketRenderFactory;
  return *factory;
}

// Shared by the renders of the process. FillStateSetup copies it into the setup, so a change
// reaches a render at its next Init or pass start.
nxRender::PausingOrAborting gPausingOrAborting = nullptr;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Keeps a divisor's sign but holds its size to at least 1e-12, so a reciprocal stays within
// +-1e12. Zero and NaN fail both comparisons and come back as +1e-12.
double GuardedDivisor(double v) {
  if (std::fabs(v) > 1e-12) return v;
  return v < 0.0 ? -1e-12 : 1e-12;
}

// The world size of a pixel's footprint per unit of distance from the camera, at a ray detail.
double FootprintScale(const nxView& v, double multiplier, double detail) {
  // With focal lengths of 1000 pixels, multiplier 1 and detail 0.5 this is 1 / 500 = 0.002:
  // halving the detail doubles the footprint. The absolute value keeps the root real when one
  // focal length is negative.
  return 1.0 / GuardedDivisor(multiplier * detail *
                              std::sqrt(std::fabs(v.focalPixelsX * v.focalPixelsY)));
}

}  // namespace

void nxRender::SetDefaultBucketRenderFactory(BucketRenderFactory factory,
                                             PausingOrAborting pausingOrAborting) {
  // Read in MakeBucketRenderers when a render has no factory_ of its own, so renders already
  // initialised keep the bucket renderers they have.
  DefaultFactory() = std::move(factory);
  gPausingOrAborting = pausingOrAborting;
}

nxRender::nxRender()
    : bucketSettings_(std::make_unique<nxBucketRenderSettings>()),
      jitterTable_(nxBuildRenderRandomTable()) {
  // The key comes from the target's pass view and grid, which ReStart makes before it queues
  // buckets. A task without a target or pass view gets key 0.
  queue_.SetSortKey([](const nxRenderTask& t, const nxVector& direction) {
    if (!t.target || !t.target->passView) return 0.0f;
    nxRenderBucketGrid grid = t.target->grid;
    // A piece cut at the end of a pass is sorted by its own centre.
    if (t.share < 1.0) {
      grid.width = t.width;
      grid.height = t.height;
    }
    return nxBucketSortKey(*t.target->passView, grid, t.x, t.y, direction);
  });
}

// Cleanup resets what it releases, so it can run again here after an explicit call; it stops
// running workers before the members go.
nxRender::~nxRender() { Cleanup(); }

// A clock_ that has been set replaces the system time; both start times and bucket settings use
// it, in whole seconds when the system clock answers.
int64_t nxRender::Now() const { return clock_ ? clock_() : SystemSeconds(); }

// The controlling thread is the one that last called Init. PreFinish joins the workers on an abort
// only when it runs there.
bool nxRender::OnControllingThread() const { return std::this_thread::get_id() == controller_; }

// ---- Init

void nxRender::CopySettings(const nxRenderBucketControls* bucketControls,
                            const nxRenderDeveloperControls* developerControls,
                            const nxRenderGISettings* giSettings, const nxRenderLayer* renderLayer,
                            const nxRenderPixelSampler* pixelSampler,
                            const nxRenderSubdivSettings* subdivSettings, int antiAliasing) {
  // The render works on its own copies. A null source still leaves an object with its defaults,
  // which Init relies on when it dereferences the settings without a test.
  bucketControls_ = std::make_unique<nxRenderBucketControls>();
  if (bucketControls) {
    bucketControls_->max_bucket_size = bucketControls->max_bucket_size;
    bucketControls_->allow_auto_reduction = bucketControls->allow_auto_reduction;
  }
  developerControls_ = std::make_unique<nxRenderDeveloperControls>();
  if (developerControls) developerControls_->CopyMembersFrom(*developerControls);
  giSettings_ = std::make_unique<nxRenderGISettings>();
  if (giSettings)
    giSettings_->CopySettingsFrom(*giSettings);
  else
    giSettings_->GI_cache_detail = 0.0;
  // A render that writes a GI cache file runs no micro handler.
  if (giSettings_->ShouldWriteToGICacheFile()) microHandler_ = nullptr;
  renderLayer_ = std::make_unique<nxRenderLayer>();
  if (renderLayer) renderLayer_->CopySettingsFrom(*renderLayer);
  pixelSampler_ = std::make_unique<nxRenderPixelSampler>();
  if (pixelSampler) {
    nxRenderPixelSampler& s = *pixelSampler_;
    const nxRenderPixelSampler& o = *pixelSampler;
    s.SetOrphanedContentFilePath(o.ContentFilePath());
    // Set by name in this order so the sampler's own rules run: an uncustomised sampler ends
    // with the automatic first level and noise threshold, whatever its file stored.
    s.SetParam("anti-aliasing", o.antiAliasing, nxWhoSystem);
    s.SetParam("customise_sampling", o.customise_sampling, nxWhoSystem);
    s.SetParam("first_sampling_level", o.first_sampling_level, nxWhoSystem);
    s.SetParam("pixel_noise_threshold", o.pixel_noise_threshold, nxWhoSystem);
    s.SetParam("legacy", o.legacy, nxWhoSystem);
    s.SetParam("new_curve", o.new_curve, nxWhoSystem);
    s.SetParam("robust", o.robust, nxWhoSystem);
  } else {
    // As the system sets it, so the sampler's automatic values follow.
    pixelSampler_->SetParam("anti-aliasing", std::max(1, antiAliasing), nxWhoSystem, true);
  }
  subdivSettings_ = std::make_unique<nxRenderSubdivSettings>();
  if (subdivSettings) {
    // Copied member by member: a setting added to nxRenderSubdivSettings reaches a render only
    // once it is listed here too.
    nxRenderSubdivSettings& s = *subdivSettings_;
    const nxRenderSubdivSettings& o = *subdivSettings;
    s.SetOrphanedContentFilePath(o.ContentFilePath());
    s.hasOwnDetailValues = o.hasOwnDetailValues;
    s.fully_adaptive = o.fully_adaptive;
    s.force_all_edges = o.force_all_edges;
    s.microvertex_jittering = o.microvertex_jittering;
    s.detail_jittering = o.detail_jittering;
    s.detail_blending = o.detail_blending;
    s.displacement_filter = o.displacement_filter;
    s.jitter_shading_points = o.jitter_shading_points;
    s.stabilise_ray_detail_in_motion = o.stabilise_ray_detail_in_motion;
    s.ray_detail_stabilisation = o.ray_detail_stabilisation;
    s.ray_detail_multiplier = o.ray_detail_multiplier;
    s.override_size_of_subdiv_cache = o.override_size_of_subdiv_cache;
    s.size_of_subdiv_cache_in_Mb = o.size_of_subdiv_cache_in_Mb;
    s.preallocate_subdiv_cache = o.preallocate_subdiv_cache;
  }
}

bool nxRender::Init(nxRenderContext::Context context, nxRenderState* state, nxScene& scene,
                    nxRenderTarget* targets, int numTargets, nxView* view,
                    nxRenderCallBack* callback, nxMicroHandler* microHandler,
                    const nxRenderBucketControls* bucketControls,
                    const nxRenderDeveloperControls* developerControls,
                    const nxRenderGISettings* giSettings, const nxRenderLayer* renderLayer,
                    const nxRenderPixelSampler* pixelSampler,
                    const nxRenderSubdivSettings* subdivSettings,
                    const DeferredShadingParams& deferred, const MotionBlurParams& motionBlur,
                    const DofParams& dof, const RayDetailRegionParams& rayDetail,
                    const ReconstructionFilterParams& filter, const ThreadingParams& threading,
                    const InitParams& params) {
  nxPhaseClock::Mark(kNxMarkRenderInit);
  // Stops the workers of a previous render and drops its targets, state and settings before new
  // ones are stored. Nothing below may run earlier, or this would erase it.
  Cleanup();
  controller_ = std::this_thread::get_id();
  failed_ = false;
  // Every ray of the frame would start where no ray query can take it.
  for (int i = -1; i < numTargets; ++i) {
    const nxView* placed = i < 0 ? view : targets[i].view;
    const std::string fault = placed ? placed->PlacementFault() : std::string();
    if (!fault.empty()) {
      nxError(nxString(kNxRenderCameraNotPlaced) + nxString(fault));
      // Cleanup has left finished_ set, so a RenderMore after this failure returns false at once.
      return false;
    }
  }
  context_ = context;
  callback_ = callback;
  // Stored before CopySettings, which clears it when a GI cache file is to be written; in the
  // other order the handler would come back.
  microHandler_ = microHandler;
  CopySettings(bucketControls, developerControls, giSettings, renderLayer, pixelSampler,
               subdivSettings, params.antiAliasing);

  clearImagesOnRestart_ = params.clearImagesOnRestart;
  visibilityFlag_ = params.visibilityFlag ? 1 : 0;
  antiAliasingX_ = antiAliasingY_ = std::max(1, params.antiAliasing);
  // The Init parameter wins over the sampler: 4 against a stored 2 warns and makes both 4. They
  // must agree, because FillBucketSettings takes the value from antiAliasingX_ and FillStateSetup
  // takes it from the sampler.
  if (std::max(1, pixelSampler_->antiAliasing) != antiAliasingX_) {
    nxWarning(kNxRenderAntiAliasingMismatch);
    pixelSampler_->SetParam("anti-aliasing", antiAliasingX_, nxWhoSystem, true);
  }

  // Method 0 blurs in 2D and method 1 in 3D; another value turns on neither, even with enabled
  // set.
  motionBlur2D_ = motionBlur.enabled && motionBlur.method == 0;
  motionBlur3D_ = motionBlur.enabled && motionBlur.method == 1;
  dofMethod0_ = dof3D_ = dofNoiseReduction_ = false;
  if (dof.enabled) {
    // Methods 1 and 2 both trace the depth of field, and 2 adds noise reduction. An unknown method
    // leaves the three flags off.
    dofMethod0_ = dof.method == 0;
    dof3D_ = dof.method == 1 || dof.method == 2;
    dofNoiseReduction_ = dof.method == 2;
  }
  pixelFilter_ = filter.pixelFilter;
  bloom_ = filter.bloom;
  microvertexJitter_ = subdivSettings_->microvertex_jittering ? 0.1 : 0.0;
  detailJitter_ = subdivSettings_->detail_jittering ? 1.0 : 0.0;
  subdiv_.displacementFilter = subdivSettings_->displacement_filter;
  subdiv_.stabiliseRayDetailInMotion = subdivSettings_->stabilise_ray_detail_in_motion != 0;
  subdiv_.splitFlags.fullyAdaptive = subdivSettings_->fully_adaptive != 0;
  subdiv_.splitFlags.forceAllEdges = subdivSettings_->force_all_edges != 0;
  // Only a starting value: StartPass overwrites it with the state's ray detail before a pre pass
  // and puts that back for the final pass.
  savedDetail_ = 1.0;

  const nxRenderGISettings& gi = *giSettings_;
  prePassDetail_ = nxRenderPrePassDetail(gi);
  giCacheDetail_ = nxRenderGICacheDetail(gi);
  // Nine samples are a 3 x 3 set: StartPass divides the block spacing by the square root of this
  // number, so it should stay a perfect square.
  prePassSamples_ = gi.supersample_prepass ? 9 : 1;
  // No padding for NaN: the padded window's corners are converted to ints.
  prePassPadding_ =
      std::isnan(gi.GI_prepass_padding) ? 0.0f : static_cast<float>(gi.GI_prepass_padding);
  // With 0.0 as the first argument std::max also gives 0 for NaN, since the comparison with NaN is
  // false.
  enviroLightSampleQuality_ = static_cast<float>(std::max(0.0, gi.GI_sample_quality));
  // NaN counts as below 1, and a radius past what an int holds as the largest one.
  const double blur = gi.GI_blur_radius;
  giBlurRadius_ = !(blur >= 1.0) ? 1 : blur < 2147483647.0 ? static_cast<int>(blur) : 2147483647;

  rayTracing_ = params.rayTracing;
  rayTraceObjects_ = params.rayTracing && params.rayTraceObjects;
  deferredAtmosphere_ = params.rayTracing && deferred.deferAtmosphere && !params.rayTraceEverything;
  deferredShading_ = params.rayTracing && deferred.deferAllShading;
  rayTraceEverything_ = params.rayTraceEverything;
  pathTracingOnSurfaces_ = params.pathTracingOnSurfaces;
  // StartPass sets these for its pass. They are cleared here because FillStateSetup below already
  // reads them.
  passRayTraceVisible_ = passRayTraceEverything_ = passDefer_ = false;
  // Must be set before ReStart at the end, which pads the pass windows while a pre pass is
  // pending.
  prePassPending_ = prePassDetail_ > 0.0f;

  // The render's own state, made below when none is passed, takes a slot too.
  const int freeSlots = nxFreeThreadSlots() - (state ? 0 : 1);
  workers_ = nxRenderWorkerCount(threading.minThreads, threading.maxThreads, nxNumCoresToUse(),
                                 nxDetectedNumCores(), freeSlots);
  // Even with 0 workers one slot remains, so one bucket renderer is asked for and the subdivision
  // cache has a count to be sized by.
  slots_ = std::max(1, workers_);
  subdivCacheMb_ = nxRenderSubdivCacheSizeMb(*subdivSettings_, slots_);
  preallocateSubdivCache_ =
      subdivSettings_->override_size_of_subdiv_cache && subdivSettings_->preallocate_subdiv_cache;

  MakeBucketRenderers();

  scene_ = &scene;
  // The first render to claim a scene keeps it; Cleanup detaches the scene only if it still points
  // to this render.
  if (!scene.PRender()) scene.SetRender(this);

  targets_.clear();
  // Each target is allocated separately, so its address holds while targets_ grows. Queued tasks
  // and bucket renderers refer to targets by plain pointer.
  for (int i = 0; i < numTargets; ++i) targets_.push_back(std::make_unique<nxRenderTarget>());
  for (int i = 0; i < numTargets; ++i) {
    const nxRenderTarget& from = targets[i];
    nxRenderTarget& to = *targets_[static_cast<size_t>(i)];
    if (from.view) to.ownView = *from.view;
    // Copied before the next lines strip the time views and the lens radius, so the second view
    // keeps both while the view rendered from loses what the chosen methods do not use.
    to.secondView = std::make_unique<nxView>(to.ownView);
    if (!motionBlur3D_) to.ownView.DeleteTimeViews();
    if (!dof3D_) to.ownView.dofRadius = 0.0;
    to.view = &to.ownView;
    to.images = from.images;
    to.byteImages = from.byteImages;
    to.frame = from.frame;
  }
  if (view)
    mainView_ = std::make_unique<nxView>(*view);
  else if (!targets_.empty()) {
    mainView_ = std::make_unique<nxView>(*targets_.back()->view);
    // Detail in the crop region: a tile's is the whole frame's.
    if (targets_.back()->HasFrame()) SetWindow(*mainView_, targets_.back()->frame);
  } else {
    mainView_ = std::make_unique<nxView>();
  }
  if (!dof3D_) mainView_->dofRadius = 0.0;
  nxApplyRayDetailRegion(*mainView_, rayDetail.region, rayDetail.padding, context_);

  filterTables_.Build(pixelFilter_, antiAliasingX_, antiAliasingY_, bloom_);

  // Comes after the main view is made and before the state, since the setup takes the view's
  // address and a new nxRenderState is handed the setup.
  FillStateSetup();
  // A state passed in stays the caller's; one made here is deleted by Cleanup. With neither a
  // state nor a target renderState_ stays null, which is why later code tests it.
  if (state) {
    renderState_ = state;
    ownsState_ = false;
  } else if (!targets_.empty()) {
    renderState_ = new nxRenderState(this, &RenderTarget(0), &setup_);
    ownsState_ = true;
  }
  if (renderState_ && !targets_.empty()) renderState_->Eye = RenderTarget(0).view->position;

  // Last, because it reads the targets, the settings and the bucket renderers made above. It
  // queues the first pass's buckets but starts no pass: the first RenderMore does that.
  ReStart();
  return true;
}

void nxRender::MakeBucketRenderers() {
  bucketRenders_.clear();
  const BucketRenderFactory& factory = factory_ ? factory_ : DefaultFactory();
  if (factory)
    for (int i = 0; i < slots_; ++i) {
      // A factory may return null for a slot, which then gets no renderer. If none is made at all,
      // RenderMore reports an error and ends the render as failed.
      std::unique_ptr<nxRenderTaskTaker> br = factory(*this, i);
      if (br) bucketRenders_.push_back(std::move(br));
    }
  std::vector<nxRenderTaskTaker*> takers;
  for (auto& br : bucketRenders_) takers.push_back(br.get());
  // The queue gets plain pointers, so it must be given a new list whenever bucketRenders_ changes;
  // Cleanup empties the list before it destroys the renderers.
  queue_.SetTakers(std::move(takers));
}

void nxRender::FillStateSetup() {
  nxRenderStateSetup& s = setup_;
  // Rebuilt from defaults at Init and again at each pass start, so no value of the last pass
  // lingers. The object itself stays in place: a state made by Init was given its address.
  s = nxRenderStateSetup();
  s.scene = scene_;
  s.view = mainView_.get();
  s.renderContext = context_;
  s.workerCount = slots_;
  if (const nxRenderDeveloperControls* d = developerControls_.get()) {
    s.optimiseAtmoDirectLighting = d->optimise_atmo_direct_lighting != 0;
    s.atmoDirectLightQuality = static_cast<float>(d->atmo_direct_light_quality);
    s.optimiseCloudDirectLighting = d->optimise_cloud_direct_lighting != 0;
    s.cloudDirectLightQuality = static_cast<float>(d->cloud_direct_light_quality);
    s.forceOldVoxelScatter = d->force_old_voxel_scatter != 0;
    s.directLightSampleMultiplier = static_cast<float>(d->direct_light_samp_mult);
    s.qualityPerPixel = d->quality_per_pixel != 0;
    s.enablePathTracing = d->enable_path_tracing != 0;
    // Pairs from primary to deeper rays, high resolution first: the index is 2 x depth, plus 1 for
    // low resolution, so secondary low-resolution rays are at 3. Keep this order, as the flags are
    // copied by position.
    const unsigned char bumps[8] = {
        d->bump_map_in_primary_hires_rays,   d->bump_map_in_primary_lowres_rays,
        d->bump_map_in_secondary_hires_rays, d->bump_map_in_secondary_lowres_rays,
        d->bump_map_in_tertiary_hires_rays,  d->bump_map_in_tertiary_lowres_rays,
        d->bump_map_in_deeper_hires_rays,    d->bump_map_in_deeper_lowres_rays};
    for (int i = 0; i < 8; ++i) s.bumpMap[i] = bumps[i] != 0;
  }
  if (const nxRenderGISettings* g = giSettings_.get()) {
    s.optimiseVoxelScattering = g->optimise_voxel_scattering != 0;
    s.voxelScatterQuality = static_cast<float>(g->voxel_scatter_quality);
    s.cloudGIQualityPreset = g->cloud_GI_quality_preset;
    s.cloudGIMaxRayDepth = g->cloud_GI_max_ray_depth;
  }
  if (const nxRenderPixelSampler* p = pixelSampler_.get()) {
    s.antiAliasing = std::max(1, p->antiAliasing);
    s.firstSamplingLevel = p->first_sampling_level;
  }
  s.subdivCacheMiB = subdivCacheMb_;
  s.subdivCachePreallocate = preallocateSubdivCache_;
  if (const nxRenderSubdivSettings* d = subdivSettings_.get()) {
    s.stabiliseRayDetailInMotion = d->stabilise_ray_detail_in_motion != 0;
    s.rayDetailStabilisation = d->ray_detail_stabilisation;
  }
  s.pathTracing = pathTracingOnSurfaces_;
  s.inPrePass = InPrePass();
  s.embree = embree_.HoldsToken() ? &embree_ : nullptr;
  s.tracesAllPrimaryRays = passRayTraceEverything_;
  // Excludes the flag above: once all primary rays are traced, tracing just the visible part no
  // longer applies.
  s.rayTracesNotForcedDisplacement = passRayTraceVisible_ && !passRayTraceEverything_;
  s.bucketPausingOrAborting = gPausingOrAborting;
  // context->bucketRender is only ever set by an nxBucketRender for itself.
  s.bucketWorkingOnBucket = nxBucketRenderWorkingOnBucket;
}

void nxRender::FillBucketSettings() {
  nxBucketRenderSettings& b = *bucketSettings_;
  // Refilled in place by ReStart and by StartPass. ReStart hands out this object's address before
  // StartPass has settled the pass flags, so the second fill is the one that carries the pass's
  // real values.
  b = nxBucketRenderSettings();
  b.antiAliasing = antiAliasingX_;
  b.pixelFilter = pixelFilter_;
  b.bloom = bloom_;
  b.kernels = &filterTables_;
  b.postBlurDof = dofMethod0_;
  b.tracedDof = dof3D_;
  b.timePerSubPixel = motionBlur3D_;
  b.cameraAtmosphereSuppression = deferredAtmosphere_;
  b.inPrePass = InPrePass();
  // A pre pass or a fully ray traced pass rasterises nothing. Otherwise the buckets rasterise
  // first and trace afterwards only if the pass defers work, so the two flags are not both set.
  b.rayTracedOnly = b.inPrePass || passRayTraceEverything_;
  b.rayTracedAfterRasterising = !b.rayTracedOnly && passDefer_;
  // Block sizes are in pixels. Outside a pre pass they fall back to 1, whatever spacing the last
  // pre pass left.
  b.prePassBlockWidth = b.inPrePass ? prePassSpacingX_ : 1.0;
  b.prePassBlockHeight = b.inPrePass ? prePassSpacingY_ : 1.0;
  b.jitterTable = jitterTable_.get();
  b.timeStarted = timeStarted_;
  b.callback = callback_;
  if (const nxRenderLayer* layer = renderLayer_.get()) {
    b.nearClip = layer->near_clipping_distance;
    b.farClip = layer->far_clipping_distance;
    b.atmosphereOnBackground = layer->atmosphere_on_background != 0;
  }
  if (const nxRenderPixelSampler* p = pixelSampler_.get()) {
    b.firstSamplingLevel = p->first_sampling_level;
    b.pixelNoiseThreshold = p->pixel_noise_threshold;
    b.newCurve = p->new_curve != 0;
    b.robust = p->robust != 0;
  }
  b.microTotals = microTris_;
  b.clock = clock_;
}

// ---- passes

void nxRender::AbortAndJoin() {
  {
    // Held only while the renderers are told to stop. It must be released before Join: a worker
    // that needs the lock to end its step would wait for this thread, and this thread for it.
    Guard guard(queue_.Lock());
    for (auto& br : bucketRenders_) br->Abort();
  }
  pool_.Join();
}

void nxRender::QueueBuckets() {
  for (auto& tp : targets_) {
    nxRenderTarget& t = *tp;
    const nxView& pass = *t.passView;
    // The origins come from the pass view, not the target's own view, so the buckets of a pre pass
    // also cover its padding.
    for (const nxBucketOrigin& o : nxBucketQueueOrder(t.grid, pass.windowX0, pass.windowY0)) {
      nxRenderTask task;
      task.kind = nxRenderTask::kBucket;
      task.target = &t;
      task.bucketIndex = o.index;
      task.ready = 1;
      task.x = o.x;
      task.y = o.y;
      // Buckets at the far edges are cut to the window: with a width of 64 and a window 0..100,
      // the one at 64 is min(64, 100 - 64) = 36 wide. windowX1 and windowY1 are exclusive.
      task.width = std::min(t.grid.width, pass.windowX1 - o.x);
      task.height = std::min(t.grid.height, pass.windowY1 - o.y);
      // A frame is the same in any bucket cut, and so are the caches a pre pass fills: its blocks
      // lie on one lattice from the frame's corner, each traced by the piece it starts in and
      // seeded by its pixel, and the caches sort what they are given.
      task.splittable = 1;
      queue_.QueueBucket(task);
    }
  }
  // The buckets keep the order of nxBucketQueueOrder unless the queue reports a changed direction;
  // then the key set in the constructor sorts them.
  if (queue_.DirectionChanged()) queue_.SortBuckets();
}

// Lays out a pass without starting it: pass views, bucket grids, idle renderers and a filled
// queue. Init calls it for the first pass, and StartPass calls it again when an earlier pass has
// been started.
void nxRender::ReStart() {
  timeStarted_ = Now();
  for (auto& tp : targets_) {
    nxRenderTarget& t = *tp;
    // A fresh copy for each pass: the padding below changes only the copy, so the final pass
    // starts again from the window the target was given.
    t.passView = std::make_unique<nxView>(*t.view);
    nxView& v = *t.passView;
    t.passFrame =
        t.HasFrame() ? t.frame : nxRenderWindow{v.windowX0, v.windowY0, v.windowX1, v.windowY1};
    if (prePassPending_) {
      // A tile's pre pass is the whole frame's: the caches it fills serve pixels on both sides
      // of the tile's edges.
      t.passFrame = nxPadPrePassWindow(t.passFrame, prePassPadding_);
      SetWindow(v, t.passFrame);
    }
  }
  for (auto& tp : targets_) {
    nxRenderTarget& t = *tp;
    const nxView& v = *t.passView;
    nxRenderBucketGridInput in;
    in.renderContext = context_;
    in.workers = workers_;
    in.antiAliasingX = antiAliasingX_;
    in.antiAliasingY = antiAliasingY_;
    in.imageWidth = v.width;
    in.imageHeight = v.height;
    in.windowWidth = v.windowX1 - v.windowX0;
    in.windowHeight = v.windowY1 - v.windowY0;
    in.hasFloatImages = t.images && t.images->NumImages() > 0;
    in.controls = bucketControls_.get();
    t.grid = nxComputeBucketGrid(in);
    nxPrintBucketGrid(t.grid, context_, workers_);
  }
  AbortAndJoin();
  // Filled after the join, when no worker can be reading the settings, and before Restart passes
  // them to the renderers.
  FillBucketSettings();
  for (auto& br : bucketRenders_) br->Restart(this, &queue_, bucketSettings_.get());
  // Runs at each restart, so a render with a pre pass clears its images again before the final
  // pass.
  if (clearImagesOnRestart_) {
    for (auto& tp : targets_) {
      nxRenderTarget& t = *tp;
      if (t.images)
        for (unsigned long i = 0; i < t.images->NumImages(); ++i)
          if (nxFImage* im = t.images->Image(i)) im->Fill(nxFCol(0.0f, 0.0f, 0.0f));
      if (t.byteImages)
        for (unsigned long i = 0; i < t.byteImages->NumImages(); ++i)
          if (nxBImage* im = t.byteImages->Image(i)) im->Fill(nxBCol(0, 0, 0));
    }
  }
  started_ = false;
  finished_ = false;
  driver_.Restart();
  // The queue is emptied after the workers have ended and before it is filled; tasks left from an
  // aborted pass would otherwise be rendered with the new ones.
  queue_.Reset();
  QueueBuckets();
  // The totals start over, so MicroTrisRendered counts the present pass only.
  std::fill(std::begin(microTris_), std::end(microTris_), 0);
  // Called at each restart: a render that goes on from a pre pass to the final pass calls
  // RenderStart twice, so a handler must accept a second call without a RenderFinish between.
  if (microHandler_ && renderState_) microHandler_->RenderStart(renderState_->RenderingInterface());
}

void nxRender::StartPass() {
  nxPhaseClock::Mark(prePassPending_ ? kNxMarkPrePass : kNxMarkFinalPass);
  // The workers' states read the path tracer without a lock: a render that path traces and was
  // given none makes its own here, before any worker starts.
  if (!pathTracer_ && (setup_.pathTracing || setup_.enablePathTracing))
    pathTracer_ = std::make_unique<nxPathTrace::Engine>();
  if (context_ == nxRenderContext::kFinalRender)
    nxOutMsg(prePassPending_ ? kNxRenderStartingPrePass : kNxRenderStartingFinalPass);
  nxRenderState* state = renderState_;
  // Runs at most twice. The first turn may find the pre pass unneeded; it then clears
  // prePassPending_ and the second turn sets up the final pass, which leaves by its own break.
  for (;;) {
    if (!prePassPending_) OnStartFinalPass();
    // On the first start the layout made by Init is still good. On a second turn, or when EndPass
    // moves on, the buckets were laid out for the padded pre pass and have to be made again.
    if (started_) ReStart();
    started_ = true;
    queue_.SetPassStarted(true);
    if (!prePassPending_) {
      // With nothing in the scene visible to the ray tracer, tracing is still needed if shading or
      // atmosphere is deferred to it. Without rayTracing_ both cases give false.
      passRayTraceVisible_ = (scene_ && scene_->IsVisibleOrHoldoutInRayTracer())
                                 ? rayTracing_
                                 : rayTracing_ && (deferredShading_ || deferredAtmosphere_);
      passRayTraceEverything_ = rayTraceEverything_;
      passDefer_ = passRayTraceVisible_ && !rayTraceEverything_;
      prePassSpacingX_ = prePassSpacingY_ = 1.0;
      if (state) {
        // prePassDetail_ stays above 0 after the pre pass, so this branch puts back the ray detail
        // saved on that turn. The lights were set up there too; without a pre pass they are set up
        // here.
        if (prePassDetail_ > 0.0f) {
          state->rayDetail = savedDetail_;
          if (state->giCaches) state->giCaches->identifier = nxRenderGICaches::NextIdentifier();
        } else {
          state->InitLightsForPass();
        }
        int depth = 6;
        // Only a pass that path traces takes the engine's depth; an engine made for the
        // developer controls alone leaves the limit at 6.
        if (pathTracer_ && (setup_.pathTracing || setup_.enablePathTracing)) {
          // A path tracer depth of 8 gives 10 here. The cap keeps the state within the supported
          // depth and warns that paths will be cut short.
          depth = pathTracer_->GetSettings().maxRayDepth + 2;
          if (depth > kMaxSupportedRayDepth) {
            nxWarning(kNxRenderPathTracerDepth);
            depth = kMaxSupportedRayDepth;
          }
        }
        state->maxRayDepth = depth;
      }
      break;
    }
    // A pre pass sends rays only, so there is no rasterised result to defer from.
    passRayTraceEverything_ = true;
    passDefer_ = false;
    const double detail = PrePassRayDetail();
    // The pre pass is worth running for a cache file or for environment lights that give GI to
    // surfaces or atmosphere. Without a state only the file counts.
    bool needed = giSettings_->ShouldWriteToGICacheFile();
    if (state) {
      state->InitLightsForPass();
      state->maxRayDepth = kPrePassMaxRayDepth;
      // Saved before the next line overwrites it; the final pass restores this value.
      savedDetail_ = state->rayDetail;
      state->rayDetail = detail;
      const nxRenderThreadContext* c = state->context;
      if (c && (c->numEnviroSurfaceLights > 0 || c->numEnviroAtmosphereLights > 0)) needed = true;
    }
    // Blocks are the inverse of the detail: 0.5 gives one every 2 pixels. With nine samples the
    // spacing is divided by 3, to 2/3 of a pixel, which makes nine blocks in the area of one.
    prePassSpacingX_ = prePassSpacingY_ = 1.0 / detail;
    if (prePassSamples_ > 1) {
      const double root = std::sqrt(static_cast<double>(prePassSamples_));
      prePassSpacingX_ /= root;
      prePassSpacingY_ /= root;
    }
    if (needed) break;
    // No environment light gives GI and no cache file is written: straight to the final pass.
    prePassPending_ = false;
    nxPhaseClock::Mark(kNxMarkFinalPass);
    if (context_ == nxRenderContext::kFinalRender) nxOutMsg(kNxRenderStartingFinalPass);
  }
  if (state && !targets_.empty()) {
    const nxView& v = *RenderTarget(0).view;
    // Detail and multiplier are clamped before the scale is worked out. If either is 0,
    // GuardedDivisor turns the division into a scale of 1e12 instead of infinity.
    state->rayDetail = std::max(0.0, state->rayDetail);
    state->projectionKind = v.projectionMode;
    state->rayDetailMultiplier = std::max(0.0, subdivSettings_->ray_detail_multiplier);
    const double s = FootprintScale(v, state->rayDetailMultiplier, state->rayDetail);
    state->footprintScale = s;
    state->footprintScaleSquared = s * s;
  }
  // Repeated now that the pass flags, the spacing and the path tracer are settled. Both must come
  // before SetRenderState below, and before the step that launches workers.
  FillStateSetup();
  FillBucketSettings();
  // A pass's workers split the same triangles for the same view: what one worked out, the
  // others replay. Each worker brings its share of the budget, above the least.
  splitPatterns_ = std::make_shared<nxSplitPatterns>(
      std::max(nxSplitPatterns::kLeastBudgetBytes,
               nxSplitPatterns::kBudgetBytes * std::max<int64_t>(1, setup_.workerCount)));
  // And the split vertices they displace: each would otherwise displace again those another
  // worker displaced (a lone worker's own edge cache is its store).
  displacedVertices_ =
      setup_.workerCount > 1 ? std::make_shared<nxDisplacedVertexStore>() : nullptr;
  // And the memory of their subdivision caches: a lone worker's cache has all of it anyway.
  subdivBudget_ = setup_.workerCount > 1 ? std::make_shared<nxSubdivCacheBudget>() : nullptr;
  // And what they shade near the edges of their buckets: the records and opacities of
  // micropolygons, the results of parents. A handler is shown every shading, so none is skipped
  // for it. A pre pass only traces rays: its tables would cost the pass their making and their
  // memory for nothing.
  shadedRecords_.reset();
  shadedParents_.reset();
  if (!microHandler_ && !prePassPending_) {
    int floats = 0;
    int64_t pixels = 0;
    for (const auto& target : targets_) {
      if (!target->images) continue;
      // Three floats for each image and three more: 5 images need 18. One store serves the whole
      // render, so the target with the most images sets the record size.
      floats = std::max(floats, 3 * static_cast<int>(target->images->NumImages()) + 3);
      const nxRenderWindow w = target->PassFrame();
      // A reversed window counts as empty, and the product is taken in 64 bits so a very large
      // frame cannot overflow an int.
      pixels += std::max(0, w.x1 - w.x0) * static_cast<int64_t>(std::max(0, w.y1 - w.y0));
    }
    // Stays 0 when no target has an image list; then there is nothing to record and no tables are
    // made.
    if (floats > 0) {
      const size_t slots = nxShadedMicropolygonStore::SlotsForPixels(pixels);
      shadedRecords_ = std::make_unique<nxShadedMicropolygonStore>(floats, slots);
      shadedParents_ =
          std::make_unique<nxShadedMicropolygonStore>(nxRenderTri::kShadingResults, slots);
    }
  }
  if (state)
    for (auto& br : bucketRenders_) br->SetRenderState(*state, true);
  if (scene_ && !scene_->IsSorted() && !targets_.empty())
    scene_->SortElements(RenderTarget(0).view->viewDirection, false);
  // The controller's next wait returns at once: the step after this one launches the workers,
  // and until then none of them could end the wait early.
  queue_.WakeController();
}

double nxRender::PrePassFootprintScale() const {
  if (!renderState_ || targets_.empty()) return 0.0;
  // Takes the pre pass's own detail, not state->rayDetail, so the result is the same during the
  // pre pass and after the final pass has restored its detail.
  return FootprintScale(*RenderTarget(0).view, renderState_->rayDetailMultiplier,
                        PrePassRayDetail());
}

bool nxRender::FinishStepAndHasWork() {
  // Without a signal the answer is true whatever the queue holds, so true means that stepping
  // should go on, not that tasks are known to be left.
  if (!queue_.TakeSignal()) return true;
  return queue_.Outstanding() != 0;
}

// The caller repeats this until it returns false. False means both a normal end and a failure;
// failed_ tells them apart. One call does one step, so the caller gets control back between steps.
bool nxRender::RenderMore() {
  if (finished_) return false;
  // Tested before a pass starts: with no renderer to take the queued buckets the pass could not
  // end.
  if (bucketRenders_.empty()) {
    nxError("nxRender::RenderMore(): the render has no bucket renderers");
    return EndFailed();
  }
  if (!started_) {
    StartPass();
    return true;
  }
  // Only an ended pass goes on to EndPass, which may start the next pass and return true again.
  switch (driver_.Step(workers_)) {
    case nxRenderPassStep::kMore:
      return true;
    case nxRenderPassStep::kFailed:
      return EndFailed();
    case nxRenderPassStep::kPassEnded:
      break;
  }
  return EndPass();
}

bool nxRender::EndPass() {
  if (prePassPending_) {
    // Runs while the pre pass's caches and settings are still in place, before StartPass can lay
    // out the next pass.
    OnFinishPrepass();
    if (context_ == nxRenderContext::kFinalRender) nxOutMsg(kNxRenderPrePassDone);
    // A render that writes a GI cache file ends with its pre pass, whether or not the write
    // succeeded. Otherwise the final pass starts within the same call and true tells the caller to
    // go on.
    if (!giSettings_->ShouldWriteToGICacheFile()) {
      prePassPending_ = false;
      StartPass();
      return true;
    }
    finished_ = true;
    return false;
  }
  if (context_ == nxRenderContext::kFinalRender) nxOutMsg(kNxRenderFinalPassDone);
  nxPhaseClock::Mark(kNxMarkFinalPassDone);
  finished_ = true;
  return false;
}

uint64_t nxRender::WarnOfNonFinitePixels() const {
  uint64_t count = 0;
  for (const std::unique_ptr<nxRenderTarget>& target : targets_) {
    unsigned long index = 0;
    // Only the lvRgb image is counted. Targets without images or without that type are passed
    // over, and one warning carries the sum over the targets.
    if (target->images && target->images->FindType(lvRgb, index))
      count += target->images->Image(index)->NonFinitePixels();
  }
  if (count > 0) nxWarning(nxString(std::to_string(count)) + kNxRenderNonFinitePixels);
  return count;
}

bool nxRender::EndFailed() {
  // The workers are joined before the queue is reset, so none of them can add to or take from it
  // afterwards.
  AbortAndJoin();
  {
    Guard guard(queue_.Lock());
    // The started flag is read before Reset and put back after it, and the failure is marked on
    // the emptied queue. One hold of the lock keeps other threads from seeing the steps between.
    const bool started = queue_.PassStarted();
    queue_.Reset();
    queue_.MarkFailed();
    queue_.SetPassStarted(started);
  }
  failed_ = true;
  finished_ = true;
  return false;
}

bool nxRender::PreFinish(bool abort) {
  if (abort) {
    // Asked for on whichever thread calls; the part below is for the controlling thread alone.
    queue_.AbortRender();
    // A worker (or a step under the render lock) must not wait for itself or for workers that
    // need the lock: the controlling thread joins them in RenderMore.
    if (OnControllingThread()) {
      pool_.Join();
      failed_ = true;
      finished_ = true;
    }
    return true;
  }
  // The post processes work on whole images, so the workers must have written their last pixels
  // before these start.
  pool_.Join();
  if (!targets_.empty()) {
    // The order matters: screen-space GI is added before the motion blur, and the post effects
    // work on the blurred result.
    ProcessScreenspaceGI(0);
    Process2dMotionBlur(0);
    Process2dPostEffects(0);
  }
  if (microHandler_ && renderState_)
    microHandler_->RenderFinish(renderState_->RenderingInterface());
  return true;
}

void nxRender::Cleanup() {
  // Asked first, because the targets that hold the update flags are dropped further down.
  if (IsUpdateNeededForAnyTargets()) nxWarning(kNxRenderCleanupDirty);
  // Joined before the lock is taken: a worker ending its step may still need it.
  if (pool_.HasThreads()) PreFinish(true);
  Guard guard(queue_.Lock());
  for (auto& br : bucketRenders_) br->Cleanup();
  // Emptied before the renderers are destroyed, since the queue holds plain pointers to them.
  queue_.SetTakers({});
  bucketRenders_.clear();
  queue_.Reset();
  embree_.Release();
  filterTables_ = nxRenderFilterTables();
  // The handler's last call needs the state's interface, so it comes before the state is deleted
  // and the handler is forgotten.
  if (microHandler_ && renderState_)
    microHandler_->RenderCleanup(renderState_->RenderingInterface());
  microHandler_ = nullptr;
  // Only a state made by Init is deleted; one that was passed in is merely let go.
  if (ownsState_) delete renderState_;
  renderState_ = nullptr;
  ownsState_ = false;
  bucketControls_.reset();
  developerControls_.reset();
  giSettings_.reset();
  renderLayer_.reset();
  pixelSampler_.reset();
  subdivSettings_.reset();
  targets_.clear();
  mainView_.reset();
  splitPatterns_.reset();
  displacedVertices_.reset();
  subdivBudget_.reset();
  // A scene outliving its render must not reach the render from its clean-up.
  if (scene_ && scene_->PRender() == this) scene_->SetRender(nullptr);
  scene_ = nullptr;
  started_ = false;
  // Makes RenderMore return false until another Init. The path tracer is left alone, so an engine
  // set before Init survives the Cleanup that Init runs.
  finished_ = true;
  setup_ = nxRenderStateSetup();
}

// ---- path tracer

nxPathTrace::Engine* nxRender::DEV_InitPathTracer(const nxPathTrace::Settings& settings) {
  // An engine already in place is kept and returned, and the new settings are not applied; the
  // error message is the only sign of it.
  if (pathTracer_) {
    nxError(kNxRenderPathTracerExists);
    return pathTracer_.get();
  }
  pathTracer_ = std::make_unique<nxPathTrace::Engine>(settings);
  return pathTracer_.get();
}

bool nxRender::DEV_SetPathTracer(std::unique_ptr<nxPathTrace::Engine> engine) {
  // On false the engine passed in is destroyed when the call returns, as the parameter owns it;
  // the caller cannot try again with it.
  if (pathTracer_) return false;
  pathTracer_ = std::move(engine);
  return true;
}

nxPathTrace::Engine* nxRender::DEV_GetPathTracer() {
  // Makes an engine with default settings when there is none, so asking is not neutral:
  // DEV_SetPathTracer and DEV_InitPathTracer are refused afterwards.
  if (!pathTracer_) pathTracer_ = std::make_unique<nxPathTrace::Engine>();
  return pathTracer_.get();
}

// ---- GI cache hand-off

void nxRender::OnFinishPrepass() {
  if (!giSettings_ || !giSettings_->ShouldWriteToGICacheFile() || !renderState_) return;
  // A render that was to write a cache file and could not has failed.
  nxString name;
  // The tests run left to right: the file name is worked out for the state's frame first, and if
  // that fails no write is tried.
  if (!nxGICacheFileNameForFrame(giSettings_->GI_cache_filename_to_write.FullPath(),
                                 renderState_->frame, name) ||
      !nxWriteGICacheFile(name, *renderState_, giSettings_->ShouldWriteSurfacePoints(),
                          giSettings_->ShouldWriteVolumePoints(),
                          giSettings_->ShouldWriteVoxels())) {
    nxError(kNxRenderGICacheWriteFailed);
    failed_ = true;
  }
}

void nxRender::OnStartFinalPass() {
  if (!giSettings_ || !giSettings_->ShouldReadFromGICacheFile() || !renderState_) return;
  nxGICacheReadCaches readCaches;
  // A failed read is reported but does not set failed_, unlike a failed write: the final pass goes
  // on without the caches from the file.
  if (!nxFindGICacheSequence(readCaches, *giSettings_, *renderState_,
                             static_cast<float>(renderState_->frame)))
    nxError(kNxRenderGICacheReadFailed);
}

// ---- pause protocol

void nxRender::RequestPauseThreads() {
  if (!pool_.HasThreads()) return;
  // The first of three steps: request, wait, resume. All renderers are asked before any is waited
  // for, so they come to rest side by side. Without worker threads the three calls do nothing.
  for (auto& br : bucketRenders_) br->RequestPause();
}

void nxRender::WaitForThreadsToBeIdle() {
  if (!pool_.HasThreads()) return;
  // Only waits; it asks for no pause itself, so RequestPauseThreads has to come first.
  for (auto& br : bucketRenders_) br->WaitUntilIdle();
}

void nxRender::ResumeThreads() {
  if (!pool_.HasThreads()) return;
  for (auto& br : bucketRenders_) br->Resume();
}

// ---- progress

int nxRender::NumBucketsInPass() const {
  int n = 0;
  // Counts the buckets of the grids. Pieces cut from a bucket and custom tasks are not in it, so
  // it can differ from NumTasksInPass.
  for (const auto& t : targets_) n += t->grid.NumBuckets();
  return n;
}

int nxRender::NumCustomTasksCompletedInPass() const { return queue_.CustomTasksCompleted(); }

int nxRender::NumTasksInPass() const {
  // Both numbers are read in one hold of the lock; otherwise a task finishing between the reads
  // could be missed or counted twice.
  Guard guard(queue_.Lock());
  return queue_.Completed() + queue_.Outstanding();
}

void nxRender::MicroTrisRendered(int* rendered, int* accepted, int* shaded, int* split) const {
  // The bucket renderers add to the totals under the lock while they run.
  Guard guard(queue_.Lock());
  // A null pointer skips that total, so a caller can ask for just the ones it wants.
  if (rendered) *rendered = microTris_[0];
  if (accepted) *accepted = microTris_[1];
  if (shaded) *shaded = microTris_[2];
  if (split) *split = microTris_[3];
}

// ---- dirty pixels

bool nxRender::GetDirtyPixels(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1) {
  return nxGetDirtyPixels(queue_, target, rand_, x0, y0, x1, y1);
}

bool nxRender::GetDirtyPixelsInBuckets(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1) {
  return nxGetDirtyPixelsInBuckets(queue_, target, x0, y0, x1, y1);
}

bool nxRender::GetDirtyProcessedPixels(nxRenderTarget& target, int* x0, int* y0, int* x1, int* y1) {
  return nxGetDirtyProcessedPixels(queue_, target, rand_, x0, y0, x1, y1);
}

void nxRender::GetDirtyPixelsForAllTargets() {
  for (auto& t : targets_) GetDirtyPixels(*t, nullptr, nullptr, nullptr, nullptr);
}

void nxRender::ResetDirtyPixels(nxRenderTarget& target) { nxResetDirtyPixels(queue_, target); }

bool nxRender::ArePixelsDirty(const nxRenderTarget& target) const {
  // Processed pixels belong to the target and are tested without the lock. After that only
  // renderers working on this target count, and their state is read under the lock.
  if (target.processedPixelsDirty) return true;
  Guard guard(queue_.Lock());
  for (const auto& br : bucketRenders_)
    if (br->CurrentTarget() == &target && br->HasDirtyPixels()) return true;
  return false;
}

bool nxRender::ArePixelsDirtyForAnyTargets() const {
  for (const auto& t : targets_)
    if (t->processedPixelsDirty) return true;
  Guard guard(queue_.Lock());
  // Unlike ArePixelsDirty, a renderer with dirty pixels counts here whatever target it is on.
  for (const auto& br : bucketRenders_)
    if (br->HasDirtyPixels()) return true;
  return false;
}

bool nxRender::IsUpdateNeeded(const nxRenderTarget& target) const {
  Guard guard(queue_.Lock());
  return target.updateNeeded != 0;
}

bool nxRender::IsUpdateNeededForAnyTargets() const {
  Guard guard(queue_.Lock());
  for (const auto& t : targets_)
    if (t->updateNeeded) return true;
  return false;
}

// ---- micro handler

void nxRender::CallMicroHandler(nxRenderState& state, nxRenderTri& tri, bool beforeCulling) {
  // The handler is fixed for the render: without one no worker needs the lock.
  if (!microHandler_) return;
  // Handler calls are made one at a time, as workers share this lock. It is recursive, so a
  // handler may call back into functions such as NumTasksInPass on the same thread.
  Guard guard(queue_.Lock());
  // The handler says whether it wants micropolygons before or after culling. The two public entry
  // points pass their own stage, and the one that does not match returns here.
  if (!microHandler_ || microHandler_->ShouldBeCalledBeforeCulling() != beforeCulling) return;
  microHandler_->Micro(state.ShadingInterface(), tri);
}

void nxRender::CallMicroHandlerBeforeCulling(nxRenderState& state, nxRenderTri& tri) {
  CallMicroHandler(state, tri, true);
}

void nxRender::CallMicroHandler(nxRenderState& state, nxRenderTri& tri) {
  CallMicroHandler(state, tri, false);
}
