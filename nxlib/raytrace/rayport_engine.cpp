// The preview ray engine: tile grid, starts and restarts of the progressive render, progress.
#include "nxlib/raytrace/rayport_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <system_error>

#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"

// Runs the preview's progressive render on worker threads and reports how far it has come. Resize
// lays out the images and the tile grid; ContinueRender compares a call's settings with the
// running render's and either leaves the workers alone or joins them and starts new ones from pass
// 0. StartWorkers gives the workers pointers into the engine's data record, so threads are joined
// before the images, tile order or views change. Progress comes back through one status record per
// worker, from which the progress methods compute their numbers and texts.
nxRayportPrefs nxgRayportPrefs;

namespace {

// Exact comparison in which a NaN counts as different.
bool Same(float a, float b) { return a == b; }

// Progress records use -1 for "nothing yet"; the texts show that as 0.
int ClampBelow(int v) { return v < 0 ? 0 : v; }

// Appended to kNxRayportWorkerFailed when workers were asked for and none could run.
constexpr char kNoWorkerStarted[] = "no worker thread could be started";

}  // namespace

nxVector nxRayportPrefs::TileActivationFilter::ApproxWorldRayDirectionAtTile(
    int tile, const nxRayportEngine& engine) {
  return engine.ApproxWorldRayDirectionAtTile(tile);
}

// The record is created once and lives as long as the engine, so pointers into it stay valid
// across restarts.
nxRayportEngine::nxRayportEngine() : data_(std::make_unique<nxRayportEngineData>()) {
  data_->engine = this;
}

// The workers hold pointers into data_, so they must end before it is freed; destroying a
// std::thread that is still joinable would also terminate the process.
nxRayportEngine::~nxRayportEngine() { AbortAndJoin(); }

// The workers write both images and read the tile order, so they are joined before either changes.
// No new render starts here: the next ContinueRender finds no threads and starts one.
void nxRayportEngine::Resize(int x, int y, int width, int height) {
  nxRayportEngineData& d = *data_;
  const int prefTile = nxgRayportPrefs.tileSize;
  if (d.displayImage.OriginX() == x && d.displayImage.OriginY() == y &&
      d.displayImage.Width() == width && d.displayImage.Height() == height &&
      d.tileSize == prefTile)
    return;
  AbortAndJoin();
  for (nxFImage* image : {&d.displayImage, &d.accumImage}) {
    image->Init(x, y, width, height);
    image->Clear();
  }
  // The tile arithmetic divides by the tile size.
  d.tileSize = std::max(1, prefTile);
  const int w = std::max(0, width), h = std::max(0, height);
  // Rounds up so that a partial tile at the right or lower edge is counted: 100 x 60 pixels with
  // tiles of 8 give 107 / 8 = 13 across and 67 / 8 = 8 down, 104 tiles. A negative size counts as
  // 0 and gives no tiles.
  d.tilesAcross = (w + d.tileSize - 1) / d.tileSize;
  const int down = (h + d.tileSize - 1) / d.tileSize;
  const size_t n = static_cast<size_t>(d.tilesAcross) * static_cast<size_t>(down);
  // Keeps the entries of tiles that remain and gives new ones 0; ContinueRender sets them all to 0
  // before workers start.
  d.tileNextPass.resize(n, 0);
  d.tileOrder.resize(n);
  std::iota(d.tileOrder.begin(), d.tileOrder.end(), 0);
  std::random_device device;
  std::mt19937 rng(device());
  // A Fisher-Yates shuffle: entry i swaps with one of 0 to i, itself included, which makes every
  // order equally likely. With no tiles or one the loop does not run.
  for (size_t i = 1; i < n; ++i) {
    std::uniform_int_distribution<size_t> pick(0, i);
    std::swap(d.tileOrder[i], d.tileOrder[pick(rng)]);
  }
  // Tells the next ContinueRender that a differing view may come from the new size, so it is not
  // reported to the workers as a camera change.
  d.resized = true;
}

// Blocks until the threads have returned, so a caller that wants them to stop early requests the
// abort first. Does nothing to threads when none were started.
void nxRayportEngine::JoinThreads() {
  nxRayportEngineData& d = *data_;
  if (d.threads)
    for (std::thread& t : *d.threads)
      if (t.joinable()) t.join();
  // A null vector is how ContinueRender knows that a render has to be started; finished threads
  // that were not joined still count as the current render.
  d.threads.reset();
  // Cleared after the joins: earlier, a worker could miss the request; left set, it would reach
  // the next workers too.
  d.abortRequested = false;
}

// Ends a pause. While suspended the workers stay held and no restart is requested; otherwise the
// hold is lifted and the next ContinueRender starts over, even with unchanged arguments.
void nxRayportEngine::AllowResumeThreads() {
  data_->paused = false;
  if (data_->suspended) {
    data_->hold = true;
  } else {
    data_->hold = false;
    RequestRestartRender();
  }
}

// Called repeatedly with the current settings. Any difference that matters joins the workers,
// which leaves d.threads null; the second half then starts a new render. A render state is
// required: without one the call returns before it changes anything.
void nxRayportEngine::ContinueRender(int numThreads, nxRender& render,
                                     const nxRayportCubeView& views, const nxFCol& backgroundTint,
                                     float frame, bool shadeSurfaces, bool atmosphere,
                                     bool fullLighting, bool globalIllumination, bool forceRestart,
                                     nxFColFilter* colourFilter) {
  nxRayportEngineData& d = *data_;
  nxRenderState* renderState = render.RenderState();
  if (!renderState) return;
  const int n = std::max(0, numThreads);
  d.okToContinue = true;
  bool viewChanged = false;
  // A forced restart counts as a camera change even right after Resize, unlike the view comparison
  // below.
  if (forceRestart) {
    AbortAndJoin();
    viewChanged = true;
  }
  // Compares the count asked for, not the count that started. If 3 were asked for and 2 could
  // start, asking for 3 again must not restart the render on every call.
  if (d.threads && d.startedFor != n) AbortAndJoin();
  // Face 0 alone decides whether the camera moved. The settings need no comparison in that case,
  // since the workers are being joined anyway.
  if (views.views[0] != d.views.views[0]) {
    if (!d.resized) viewChanged = true;
    AbortAndJoin();
  } else if (!Same(backgroundTint.r, d.backgroundTint.r) ||
             !Same(backgroundTint.g, d.backgroundTint.g) ||
             !Same(backgroundTint.b, d.backgroundTint.b) || !Same(frame, d.frame) ||
             shadeSurfaces != d.shadeSurfaces || atmosphere != d.atmosphere ||
             fullLighting != d.fullLighting || globalIllumination != d.globalIllumination ||
             d.restartRequested) {
    AbortAndJoin();
  }
  // Both flags have done their work for this call; a restart request left set would restart the
  // render on each later call.
  d.resized = false;
  d.restartRequested = false;
  // Running workers read the views: they are stored only when none runs.
  if (!d.threads)
    for (int f = 0; f < 6; ++f) d.views.views[f] = views.views[f];
  d.backgroundTint = backgroundTint;
  d.frame = frame;
  d.shadeSurfaces = shadeSurfaces;
  d.atmosphere = atmosphere;
  d.fullLighting = fullLighting;
  d.globalIllumination = globalIllumination;
  d.colourFilter = colourFilter;
  // Threads still present here mean that nothing asked for a restart. That includes a finished
  // render, whose vector remains until it is joined, so it is not rendered again.
  if (d.threads) return;

  d.lastViewChanged = viewChanged;
  // Eye, frame and sky setting go in before the workers' states are copied from this one below.
  renderState->RootEye = d.views.views[0].position;
  renderState->frame = frame;
  render.DEV_GetPathTracer()->SetSkyForEscapedRays(fullLighting);
  // Resize may have kept old passes, and a stopped render leaves its own; a new render begins each
  // tile at pass 0.
  std::fill(d.tileNextPass.begin(), d.tileNextPass.end(), 0);
  d.startTime = nxRayportEngineData::Clock::now();
  d.timerRunning = true;
  d.startedFor = n;
  // A forked state without a thread slot of its own may not run: the tiles are shared among the
  // workers whose states have one.
  d.renderStates.clear();
  for (int i = 0; i < n; ++i) {
    auto state = std::make_unique<nxRenderState>(*renderState);
    state->ForkForThread();
    // A state that got no slot is destroyed at the end of this iteration, so renderStates holds
    // usable states without gaps and its size is the number of workers to try.
    if (state->HasOwnThreadSlot()) d.renderStates.push_back(std::move(state));
  }
  int workers = static_cast<int>(d.renderStates.size());
  // Ends because each further round has fewer workers than the last: if the third of 3 threads is
  // refused, the round returns 2, and the next tries 2. With 0 workers StartWorkers returns 0 and
  // the loop ends at once.
  for (;;) {
    // Created even for 0 workers, so that the same call again finds a vector and leaves things as
    // they are.
    d.threads = std::make_unique<std::vector<std::thread>>();
    const int started = StartWorkers(workers, render, viewChanged);
    if (started == workers) break;
    // A thread that could not be created leaves its share unrendered: the others start over
    // with the share of each of them.
    AbortAndJoin();
    d.okToContinue = true;
    // The stopped workers may have finished some passes already; the new split of the tiles starts
    // from pass 0.
    std::fill(d.tileNextPass.begin(), d.tileNextPass.end(), 0);
    workers = started;
  }
  // States beyond the started workers belong to no thread and are freed.
  d.renderStates.resize(static_cast<size_t>(workers));
  // Asking for 0 workers is valid and reports nothing; an error needs n > 0 and not one running
  // thread.
  if (workers == 0 && n > 0) nxError(nxString(kNxRayportWorkerFailed) + kNoWorkerStarted);
}

// Needs an empty thread vector and at least `workers` states. A result below `workers` means a
// thread was refused; the ones before it are running and the caller has to join them.
int nxRayportEngine::StartWorkers(int workers, nxRender& render, bool viewChanged) {
  nxRayportEngineData& d = *data_;
  d.threadStatus.resize(static_cast<size_t>(workers));
  for (auto& status : d.threadStatus) {
    if (!status) status = std::make_unique<nxRayportThreadStatus>();
    // Set before the thread exists, so a poll right after the start cannot take the worker for a
    // finished one.
    status->state = kNxRayportBusy;
    // -1 means that no sample or pass has been reached yet; the averages count it as 0.
    status->outerSamples = status->boostedSamples = -1;
    status->outerPass = status->boostedPass = -1;
    status->outerPassDone = status->boostedPassDone = -1;
  }
  for (int i = 0; i < workers; ++i) {
    nxRayportRenderThreadFunction f;
    f.abortRequested = &d.abortRequested;
    f.hold = &d.hold;
    f.status = d.threadStatus[static_cast<size_t>(i)].get();
    f.state = d.renderStates[static_cast<size_t>(i)].get();
    f.engine = this;
    f.render = &render;
    f.views = d.views.views;
    f.tileOrder = &d.tileOrder;
    f.tileNextPass = &d.tileNextPass;
    f.tilesAcross = d.tilesAcross;
    f.tileSize = d.tileSize;
    // Index and count together tell a worker its share of the tiles, which is why a changed count
    // needs a restart of all of them.
    f.worker = i;
    f.workers = workers;
    f.displayImage = &d.displayImage;
    f.accumImage = &d.accumImage;
    f.backgroundTint = d.backgroundTint;
    f.shadeSurfaces = d.shadeSurfaces;
    f.atmosphere = d.atmosphere;
    f.fullLighting = d.fullLighting;
    f.globalIllumination = d.globalIllumination;
    f.viewChanged = viewChanged;
    f.colourFilter = d.colourFilter;
    try {
      d.threads->push_back(d.startThread ? d.startThread(f) : std::thread(f));
    } catch (const std::system_error&) {
      // The refused worker and those after it have no thread to finish them; left busy, they would
      // keep AreThreadsStillRunning true.
      for (int j = i; j < workers; ++j)
        d.threadStatus[static_cast<size_t>(j)]->state = kNxRayportFinished;
      return i;
    }
  }
  return workers;
}

// Finds the tile's place in the stacked image, the face that its first row falls in, and the world
// ray through the tile's centre on that face. With faces 16 x 8 and tiles of 8, tile 2 is row 1,
// column 0: y = 8, face 1, and the centre is (4, 4) within the face.
nxVector nxRayportEngine::ApproxWorldRayDirectionAtTile(int tile) const {
  const nxRayportEngineData& d = *data_;
  const int across = std::max(1, d.tilesAcross);
  const int ts = std::max(1, d.tileSize);
  const int row = tile / across, column = tile % across;
  const int y = row * ts;
  const int faceHeight = std::max(1, d.views.views[0].height);
  // Rows below the sixth face are treated as part of it, which keeps the index inside the array.
  const int face = std::min(5, std::max(0, y / faceHeight));
  const double sx = column * ts + ts / 2;
  const double sy = y - face * faceHeight + ts / 2;
  const nxView& view = d.views.views[face];
  nxVector origin, target;
  view.ViewRayFromScreenPos(origin, target, sx, sy, 1e16);
  origin = view.WorldSpaceFromViewSpace(origin);
  target = view.WorldSpaceFromViewSpace(target);
  const nxVector dir = target - origin;
  const double length = dir.Length();
  // Avoids a division by zero when both points coincide; the result then need not have unit
  // length.
  return dir * (length > 1e-12 ? 1.0 / length : 1e12);
}

// Also stops the clock: the first call that finds every worker finished fixes the elapsed time, so
// that time runs until this poll. Later calls leave it alone.
bool nxRayportEngine::AreThreadsStillRunning() {
  nxRayportEngineData& d = *data_;
  for (const auto& s : d.threadStatus)
    if (s && s->state != kNxRayportFinished) return true;
  if (d.timerRunning) {
    d.endTime = nxRayportEngineData::Clock::now();
    d.elapsed = d.endTime - d.startTime;
    d.timerRunning = false;
  }
  return false;
}

// Held and idle workers do not count here, while AreThreadsStillRunning counts them as running.
bool nxRayportEngine::AreThreadsActivelyRendering() const {
  for (const auto& s : data_->threadStatus)
    if (s && (s->state == kNxRayportBusy || s->state == kNxRayportPassDone)) return true;
  return false;
}

// ---- progress

int nxRayportEngine::TotalIterations(const nxRayportPrefs& prefs) {
  // With the default preferences 2 * 2 subsamples + 16 accumulation passes = 20; without
  // supersampling 1 + 16 = 17.
  const int pc = std::max(1, prefs.pixelSubsamples);
  return (prefs.supersampleLevels >= 1 ? pc * pc : 1) + prefs.accumulationPasses;
}

// Counts the halvings from the tile size down to one pixel, plus one: 8, 4, 2, 1 gives 4. Sizes of
// 1 or less, where the logarithm would not serve, count as one level.
int nxRayportEngine::ProgressLevels(int tileSize) {
  if (tileSize <= 1) return 1;
  return static_cast<int>(std::floor(std::log2(static_cast<double>(tileSize)))) + 1;
}

void nxRayportEngine::GetProgressInfo(int& elapsedMs, int& threadsRunning, int& totalIterations,
                                      int& minPass, int& maxPass, int& meanPass) const {
  const nxRayportEngineData& d = *data_;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           nxRayportEngineData::Clock::now() - d.startTime)
                           .count();
  // Before the first render the start time is the clock's epoch.
  elapsedMs = static_cast<int>(std::min<long long>(std::max<long long>(ms, 0), INT_MAX));
  totalIterations = TotalIterations(nxgRayportPrefs);
  threadsRunning = 0;
  // The minimum starts at the top and the maximum at -1, so without workers the text reads
  // "iteration 20-0 / 20" by default.
  minPass = totalIterations;
  maxPass = -1;
  int sum = 0, count = 0;
  for (const auto& s : d.threadStatus) {
    if (!s) continue;
    ++count;
    if (s->state != kNxRayportFinished) ++threadsRunning;
    std::lock_guard<std::mutex> lock(s->mutex);
    minPass = std::min(minPass, s->outerPass);
    maxPass = std::max(maxPass, s->outerPass);
    sum += s->outerPass;
  }
  meanPass = sum > 0 && count > 0 ? sum / count : sum;
}

void nxRayportEngine::GetProgressInfoForBoostedTiles(int& active, bool& onStandby,
                                                     int& totalIterations, int& minSamples,
                                                     int& maxSamples, float& meanSamples) const {
  const nxRayportEngineData& d = *data_;
  totalIterations = TotalIterations(nxgRayportPrefs);
  active = 0;
  int rendering = 0, count = 0;
  minSamples = totalIterations;
  maxSamples = -1;
  float sum = 0.0f;
  for (const auto& s : d.threadStatus) {
    if (!s) continue;
    ++count;
    const int state = s->state;
    // A state outside the known range counts as busy and as rendering.
    const bool busy = state == kNxRayportPassDone || state == kNxRayportBusy || state < 0 ||
                      state > kNxRayportFinished;
    if (busy) {
      ++active;
      if (state != kNxRayportPassDone) ++rendering;
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    const int v = s->boostedSamples;
    minSamples = std::min(minSamples, v);
    maxSamples = std::max(maxSamples, v);
    // A worker without samples adds 0 to the mean but still pulls the minimum down to -1.
    sum += static_cast<float>(std::max(v, 0));
  }
  meanSamples = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  // Standby needs at least one active worker, and all active ones waiting after a finished pass.
  onStandby = rendering == 0 && active >= 1;
}

void nxRayportEngine::GetProgressInfoForOuterTiles(int& boostedActive, int& outerActive,
                                                   int& totalIterations, int& minSamples,
                                                   int& maxSamples, float& meanSamples) const {
  const nxRayportEngineData& d = *data_;
  totalIterations = TotalIterations(nxgRayportPrefs);
  boostedActive = outerActive = 0;
  minSamples = totalIterations;
  maxSamples = -1;
  float sum = 0.0f;
  int count = 0;
  for (const auto& s : d.threadStatus) {
    if (!s) continue;
    ++count;
    const int state = s->state;
    std::lock_guard<std::mutex> lock(s->mutex);
    const int v = s->outerSamples;
    if (state != kNxRayportIdle && state != kNxRayportHeld && state != kNxRayportFinished) {
      if (s->boostedSamples >= 0) ++boostedActive;
      if (std::max(maxSamples, v) >= 0) ++outerActive;
    }
    minSamples = std::min(minSamples, v);
    maxSamples = std::max(maxSamples, v);
    sum += static_cast<float>(std::max(v, 0));
  }
  meanSamples = count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void nxRayportEngine::GetProgressFloats(float& outerFraction, float& boostedFraction) const {
  const nxRayportEngineData& d = *data_;
  outerFraction = boostedFraction = 0.0f;
  // The full scale for one worker: tiles of 8 give 4 levels + 16 accumulation passes = 20. Each
  // worker adds its finished passes over D, and the sum is divided by the number of workers.
  const int D = ProgressLevels(d.tileSize) + nxgRayportPrefs.accumulationPasses;
  if (D < 1) return;
  float outer = 0.0f, boosted = 0.0f;
  int count = 0;
  for (const auto& s : d.threadStatus) {
    if (!s) continue;
    ++count;
    std::lock_guard<std::mutex> lock(s->mutex);
    outer += static_cast<float>(std::max(s->outerPassDone + 1, 0)) / static_cast<float>(D);
    boosted += static_cast<float>(std::max(s->boostedPassDone + 1, 0)) / static_cast<float>(D);
  }
  if (count == 0) return;
  // The pass list can hold one pass more than D counts, so a finished render would pass 1.
  outerFraction = std::min(1.0f, outer / static_cast<float>(count));
  boostedFraction = std::min(1.0f, boosted / static_cast<float>(count));
}

// Gives the time fixed by AreThreadsStillRunning: 0 before any render has been seen to finish, and
// the previous render's time while a new one runs.
void nxRayportEngine::GetCompletedRenderInfo(int& elapsedMs) const {
  elapsedMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(data_->elapsed).count());
}

// Cuts to tenths without rounding: 12345 ms gives 12 and 345 / 100 = 3, "12.3s".
nxString nxRayportEngine::ElapsedText(int elapsedMs) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%ds", elapsedMs / 1000, (elapsedMs % 1000) / 100);
  return nxString(text);
}

nxString nxRayportEngine::ProgressText(int elapsedMs, int threadsRunning, int totalIterations,
                                       int minPass, int maxPass) {
  char text[128];
  std::snprintf(text, sizeof text, "iteration %d-%d / %d", ClampBelow(minPass), ClampBelow(maxPass),
                totalIterations);
  nxString out(text);
  // Thread count and time appear from 5 seconds on; callers that pass 0 for the time get the short
  // text.
  if (elapsedMs > 4999) {
    std::snprintf(text, sizeof text, "     Threads running: %d     Elapsed: ", threadsRunning);
    out = out + text + ElapsedText(elapsedMs);
  }
  return out;
}

nxString nxRayportEngine::GetProgressInfo() const {
  int elapsedMs, threadsRunning, total, minPass, maxPass, meanPass;
  GetProgressInfo(elapsedMs, threadsRunning, total, minPass, maxPass, meanPass);
  return ProgressText(elapsedMs, threadsRunning, total, minPass, maxPass);
}

nxString nxRayportEngine::GetProgressInfoForBoostedTiles() const {
  int active, total, minSamples, maxSamples;
  bool onStandby;
  float mean;
  GetProgressInfoForBoostedTiles(active, onStandby, total, minSamples, maxSamples, mean);
  if (active == 0) return nxString("");
  if (onStandby) return nxString("on standby");
  return ProgressText(0, 0, total, minSamples, maxSamples);
}

nxString nxRayportEngine::GetProgressInfoForOuterTiles() const {
  int boostedActive, outerActive, total, minSamples, maxSamples;
  float mean;
  GetProgressInfoForOuterTiles(boostedActive, outerActive, total, minSamples, maxSamples, mean);
  // Outer work in progress takes precedence; "up next" appears when boosted tiles are being worked
  // on and an installed filter lets the outer ones follow.
  if (outerActive != 0) return ProgressText(0, 0, total, minSamples, maxSamples);
  nxRayportPrefs::TileActivationFilter* filter = nxgRayportPrefs.tileActivationFilter;
  if (boostedActive > 0 && filter && filter->OuterTilesMayProceed()) return nxString("up next");
  return nxString("");
}

nxString nxRayportEngine::GetCompletedRenderTimeElapsedString() const {
  int elapsedMs;
  GetCompletedRenderInfo(elapsedMs);
  return ElapsedText(elapsedMs);
}
