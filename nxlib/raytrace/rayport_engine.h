// nxRayportEngine: the progressive ray tracer of the 3D preview, with its preferences, tile
// grid, restarts and progress texts. Runs headless, driven through its own API.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/image.h"
#include "nxlib/raytrace/rayport_worker.h"
#include "nxlib/render/view.h"

class nxRender;
class nxRenderState;
class nxFColFilter;
struct nxRay;
struct nxIntersection;

// Six faces stacked vertically in the image; the preview uses face 0 only.
struct nxRayportCubeView {
  nxView views[6];
};

struct nxRayportPrefs {
  // Marks boosted tiles; the system installs none.
  class TileActivationFilter {
   public:
    virtual ~TileActivationFilter() = default;
    virtual bool OuterTilesMayProceed() = 0;
    // The highest pass the tile should reach now; boosted while at least its tileNextPass.
    virtual int TargetPassForTile(int lastPass, int tile, const nxRayportEngine& engine) = 0;
    static nxVector ApproxWorldRayDirectionAtTile(int tile, const nxRayportEngine& engine);
  };

  int tileSize = 8;
  int supersampleLevels = 1;
  int coarseSubsamples = 2;
  int midSubsamples = 2;
  int pixelSubsamples = 2;
  int accumulationPasses = 16;
  nxFCol plainSurfaceColour{0.18f, 0.18f, 0.18f};
  nxFCol instanceColourScale{0.5f, 0.5f, 0.5f};
  bool traceOutsideWindow = true;
  TileActivationFilter* tileActivationFilter = nullptr;
  bool keepThreadsAlive = false;
};

// Set at load; nothing changes it afterwards (tests restore what they change).
extern nxRayportPrefs nxgRayportPrefs;

class nxRayportEngine;

struct nxRayportEngineData {
  using Clock = std::chrono::system_clock;

  nxRayportEngine* engine = nullptr;
  nxFImage displayImage;
  nxFImage accumImage;
  std::vector<int> tileOrder;
  std::vector<int> tileNextPass;
  int tilesAcross = 1;
  int tileSize = 0;
  std::unique_ptr<std::vector<std::thread>> threads;
  std::atomic<bool> restartRequested{false}, abortRequested{false}, paused{false}, suspended{false},
      hold{false}, timerRunning{false}, okToContinue{false};
  std::vector<std::unique_ptr<nxRenderState>> renderStates;
  std::vector<std::unique_ptr<nxRayportThreadStatus>> threadStatus;
  Clock::time_point startTime, endTime;
  Clock::duration elapsed{0};
  nxRayportCubeView views;
  nxFCol backgroundTint{1.0f, 1.0f, 1.0f};
  float frame = 0.0f;
  bool shadeSurfaces = false, atmosphere = false, fullLighting = false, globalIllumination = false;
  bool resized = false;
  nxFColFilter* colourFilter = nullptr;
  bool lastViewChanged = false;  // the camera-change flag the last started workers got
  int startedFor = -1;           // the worker count asked for when the running workers started
  // Creates one worker's thread; null for std::thread (tests stand in one that refuses).
  std::function<std::thread(const nxRayportRenderThreadFunction&)> startThread;
};

class nxRayportEngine {
 public:
  nxRayportEngine();
  ~nxRayportEngine();
  nxRayportEngine(const nxRayportEngine&) = delete;
  nxRayportEngine& operator=(const nxRayportEngine&) = delete;

  // A no-op for the current rectangle and tile size; else stops the workers, clears both images
  // and makes a new shuffled tile order.
  void Resize(int x, int y, int width, int height);
  // Keeps the running render when nothing changed, else restarts it with numThreads workers.
  // colourFilter must not be null while workers run.
  void ContinueRender(int numThreads, nxRender& render, const nxRayportCubeView& views,
                      const nxFCol& backgroundTint, float frame, bool shadeSurfaces,
                      bool atmosphere, bool fullLighting, bool globalIllumination,
                      bool forceRestart, nxFColFilter* colourFilter);
  nxImage* GetImageToDisplay() { return &data_->displayImage; }
  nxVector ApproxWorldRayDirectionAtTile(int tile) const;

  bool AreThreadsStillRunning();
  bool AreThreadsActivelyRendering() const;
  void RequestRestartRender() { data_->restartRequested = true; }
  void RequestAbortThreads() {
    data_->abortRequested = true;
    data_->okToContinue = false;
  }
  void JoinThreads();
  void RequestPauseThreads() {
    data_->paused = true;
    data_->hold = true;
  }
  void RequestUnpauseThreads() {
    data_->paused = false;
    data_->hold = data_->suspended.load();
  }
  void AllowResumeThreads();
  void SetSuspendFlag(bool on) { data_->suspended = on; }
  bool IsSuspended() const { return data_->suspended; }
  bool IsPaused() const { return data_->paused; }
  void SetOkToContinueFlag(bool on) { data_->okToContinue = on; }
  bool OkToContinueFlag() const { return data_->okToContinue; }

  // --- Progress
  void GetProgressInfo(int& elapsedMs, int& threadsRunning, int& totalIterations, int& minPass,
                       int& maxPass, int& meanPass) const;
  void GetProgressInfoForBoostedTiles(int& active, bool& onStandby, int& totalIterations,
                                      int& minSamples, int& maxSamples, float& meanSamples) const;
  void GetProgressInfoForOuterTiles(int& boostedActive, int& outerActive, int& totalIterations,
                                    int& minSamples, int& maxSamples, float& meanSamples) const;
  // Both at most 1.
  void GetProgressFloats(float& outerFraction, float& boostedFraction) const;
  void GetCompletedRenderInfo(int& elapsedMs) const;
  nxString GetProgressInfo() const;
  nxString GetProgressInfoForBoostedTiles() const;
  nxString GetProgressInfoForOuterTiles() const;
  nxString GetCompletedRenderTimeElapsedString() const;

  // The texts from their numbers.
  static nxString ProgressText(int elapsedMs, int threadsRunning, int totalIterations, int minPass,
                               int maxPass);
  static nxString ElapsedText(int elapsedMs);
  static int TotalIterations(const nxRayportPrefs& prefs);
  static int ProgressLevels(int tileSize);

  // --- Tracing of one preview ray (depth 1 from the tiles)
  static nxFCol TracePixel(nxRenderState& state, const double& time, const nxRay& ray,
                           nxIntersection& hit, int depth, unsigned long& counter, int mode,
                           bool shadeSurfaces, bool atmosphere, bool refine,
                           const nxFCol& backgroundTint);
  static nxFCol ShadeHit(nxRenderState& state, const double& time, const nxRay& ray,
                         nxIntersection& hit, int depth, unsigned long& counter, int mode,
                         bool shadeSurfaces, bool atmosphere, bool refine,
                         const nxFCol& backgroundTint);

  // The engine's record, for its workers and tests.
  nxRayportEngineData& Data() { return *data_; }
  const nxRayportEngineData& Data() const { return *data_; }

 private:
  // Starts the workers of the forked states and returns how many threads were created.
  int StartWorkers(int workers, nxRender& render, bool viewChanged);
  void AbortAndJoin() {
    RequestAbortThreads();
    JoinThreads();
  }

  std::unique_ptr<nxRayportEngineData> data_;
};
