// SkyPaintSolve: the cloud layer's solver that turns painted sky into paint values in space. It
// calibrates, per viewpoint and per direction of a 64 x 64 grid on each cube face, the paint
// values at which cloud begins along the ray and at which the ray turns opaque.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/planet/sky_paint_face.h"

class CloudLayerV2;
class SkyPaint;
class SkyPaintBase;
class SkyPaintMerge;

class SkyPaintSolve : public nxColourShader {
 public:
  static constexpr int kImageSize = 64;
  static constexpr int kOnsetIterations = 48;
  static constexpr int kOpacityIterations = 16;

  struct ThreadSettings {
    int numThreads = 1;  // worker threads per cube face
  };

  class WeightProjectionState {
   public:
    WeightProjectionState() { InitImages(); }
    ~WeightProjectionState();
    WeightProjectionState(const WeightProjectionState&) = delete;
    WeightProjectionState& operator=(const WeightProjectionState&) = delete;
    // 64 x 64 float RGB per face; the search images start at (1, 1, 1).
    void InitImages();

    bool valid = false;
    bool needsSolve = true;
    int key = -1;  // of the last calibration run that visited this state
    nxVector position;
    // Channel 0: the optical depth met at the pixel in the last search iteration.
    std::array<std::unique_ptr<nxFImage>, kSkyPaintNumFaces> depth;
    // Per pixel (lo, hi, mid) of each search; mid is the solved value once solved.
    std::array<std::unique_ptr<nxFImage>, kSkyPaintNumFaces> onset;
    std::array<std::unique_ptr<nxFImage>, kSkyPaintNumFaces> opacity;
  };

  SkyPaintSolve() = default;
  ~SkyPaintSolve() override;

  // Binds the paint source: a merge node becomes the merge source, a plain sky paint node the
  // plain one; null clears both. Then brings the viewpoint states in line.
  void SetPtrToPaintOrPaintMerge(SkyPaintBase* source);
  // Makes the states follow the merge source's viewpoint list; nothing without one.
  void CheckForNewViewpoints();
  // Calibrates every viewpoint that `key` has not seen or that needs a solve, reporting each
  // one's progress without abort. Runs on the calling thread plus the settings' workers.
  // False, with an error reported, when a worker could not be started: the run stops there and
  // the viewpoint keeps needing a solve.
  bool SolveWeightsForAllViewpoints(CloudLayerV2* layer, int key, const ThreadSettings& settings);
  bool SolveWeightsForViewpoint(int index, CloudLayerV2* layer, const ThreadSettings& settings);
  bool SolveWeightsIteration(int index, CloudLayerV2* layer, const ThreadSettings& settings,
                             bool opacityPhase, int iteration, int iterationCount);

  // Starts one worker; throws what std::thread throws when the system refuses a thread.
  using WorkerStarter = std::function<std::thread(std::function<void()>)>;
  void SetWorkerStarter(WorkerStarter starter) { startWorker_ = std::move(starter); }

  // The onset and the opacity search values of viewpoint `index` towards P; (1, 1, 1) both
  // where no face is chosen.
  void LookupCloudTest(const nxShadingInterface& si, int index, nxFCol& onsetValue,
                       nxFCol& opacityValue) const;
  static void LookupImageWithoutBoundsCheck(const nxFImage& onsetImage,
                                            const nxFImage& opacityImage, float u, float v, int,
                                            nxFCol& onsetValue, nxFCol& opacityValue);
  // The paint value a at P as the constant colour (a, a, a), also in Cutil.
  bool Shade(nxShadingInterface& si) override;
  float PaintValue(const nxShadingInterface& si) const;

  // One step of a pixel's search: the bracket (lo, hi, mid) after a sample that met optical
  // depth t0 at the previous mid; iteration 0 starts the bracket.
  static void UpdateBracket(bool opacityPhase, int iteration, int iterationCount, float t0,
                            float& lo, float& hi, float& mid);

  SkyPaintMerge* PaintMerge() const { return paintMerge_; }
  SkyPaint* Paint() const { return paint_; }
  int NumStates() const { return static_cast<int>(states_.size()); }
  WeightProjectionState& State(int i) { return *states_[static_cast<size_t>(i)]; }
  const WeightProjectionState& State(int i) const { return *states_[static_cast<size_t>(i)]; }

 private:
  void SolveFacePixels(WeightProjectionState& s, int face, CloudLayerV2& layer, bool opacityPhase,
                       int iteration, int iterationCount, int worker, int numWorkers);

  SkyPaintMerge* paintMerge_ = nullptr;  // not owned
  SkyPaint* paint_ = nullptr;            // not owned; kept for a direct calibration
  std::vector<std::unique_ptr<WeightProjectionState>> states_;
  WorkerStarter startWorker_;  // empty: std::thread
};

nxBase* SkyPaintSolve_create();
void SkyPaintSolve_destroy(nxBase* node);
