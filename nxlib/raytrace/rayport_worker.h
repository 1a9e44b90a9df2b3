// The preview ray engine's workers: their status records, pass records and the thread body that
// runs the progressive passes over a worker's share of the tiles.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "nxlib/foundation/vector.h"

class nxFImage;
class nxFColFilter;
class nxRender;
class nxRenderState;
class nxRayportEngine;
class nxView;
struct nxRayportPrefs;

enum nxRayportThreadState : int {
  kNxRayportBusy = 0,
  kNxRayportPassDone = 1,
  kNxRayportIdle = 2,
  kNxRayportHeld = 3,
  kNxRayportFinished = 4,
};

// Lock order: a status mutex is a leaf; it is never held while sleeping or rendering.
struct nxRayportThreadStatus {
  std::mutex mutex;  // guards the six pass fields
  std::atomic<int> state{kNxRayportBusy};
  int outerSamples = -1, boostedSamples = -1;
  int outerPass = -1, boostedPass = -1;
  int outerPassDone = -1, boostedPassDone = -1;
  int cursor = 0;  // the worker's own; where its next pass starts in its share
  // Set by the worker when its passes ended by an exception; the pass it was in stays undone.
  std::atomic<bool> failed{false};
};

// Reported when a worker's passes end by an exception, followed by what was thrown.
inline constexpr char kNxRayportWorkerFailed[] = "Preview ray tracing failed: ";

struct nxRayportPass {
  int index = 0;
  int samples = 0;
  int blockWidth = 1, blockHeight = 1;
  int shadingMode = 1;
  bool shadeSurfaces = false, atmosphere = false, refine = true;
  int subsamplesPerSide = 1;
  bool jitter = false;
  float blend = 1.0f;
};

// What a worker's pass list depends on.
struct nxRayportPassListInput {
  int tileSize = 8;
  int shadingMode = 1;
  bool viewChanged = false;
  bool shadeSurfaces = false;
  bool atmosphere = false;
};

// The body of one worker thread, filled by the engine when a render starts and copied into the
// thread. Every tile belongs to one worker, so its pixels and its tileNextPass entry are written
// by that worker only.
struct nxRayportRenderThreadFunction {
  std::atomic<bool>* abortRequested = nullptr;
  std::atomic<bool>* hold = nullptr;
  nxRayportThreadStatus* status = nullptr;
  nxRenderState* state = nullptr;
  nxRayportEngine* engine = nullptr;
  nxRender* render = nullptr;
  const nxView* views = nullptr;  // six faces
  const std::vector<int>* tileOrder = nullptr;
  std::vector<int>* tileNextPass = nullptr;
  int tilesAcross = 1, tileSize = 8, worker = 0, workers = 1;
  nxFImage* displayImage = nullptr;
  nxFImage* accumImage = nullptr;
  nxFCol backgroundTint{1.0f, 1.0f, 1.0f};
  bool shadeSurfaces = false, atmosphere = false, fullLighting = false, globalIllumination = false,
       viewChanged = false;
  const nxFColFilter* colourFilter = nullptr;

  void operator()();
  // 1 Direct without full lighting, 2 Lit, 3 LitGIPlain without surface shaders, 4 LitGI.
  static int ShadingModeFor(bool fullLighting, bool globalIllumination, bool shadeSurfaces);
  static std::vector<nxRayportPass> BuildPassList(const nxRayportPrefs& prefs,
                                                  const nxRayportPassListInput& input);
  void RunPasses(const std::vector<nxRayportPass>& passes);
  void RunPass(const std::vector<nxRayportPass>& passes, int p, int lastPass);
  // False when a hold or an abort cut the tile short.
  bool RenderTile(int x0, int y0, int width, int height, bool boosted, const nxRayportPass& pass,
                  unsigned long& counter);

 private:
  // Reports what ended the passes and marks the worker failed.
  void Fail(const char* what);
  bool Stopping() const { return abortRequested->load() || hold->load(); }
  int ShareSize() const;
  // The boosted step of RunPass; lastPass the last pass index.
  void RunBoosted(const std::vector<nxRayportPass>& passes, int lastPass);
  // Smallest tileNextPass of the boosted tiles of the share, or -1 without one.
  int ScanBoosted(int lastPass);
  nxFCol Sample(double sx, double sy, int x, int y, const nxView& view, const nxRayportPass& pass,
                unsigned long& counter);

  unsigned long counter_ = 0;
};
