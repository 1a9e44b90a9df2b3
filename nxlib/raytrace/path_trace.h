// nxPathTrace::Settings and nxPathTrace::Engine: the render's path tracer, which follows the
// lobes of a shading point's BSDF further with split budgets, roulette and direction bins.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/path_trace_accumulator.h"
#include "nxlib/raytrace/render_state.h"

namespace nxPathTrace {

inline constexpr char kShadeRayDepthError[] =
    "nxPathTrace::Engine::ShadeRay: rayDepth must be >= 1";

// Held in a thread's budget marker while a first-bounce ShadeRay of that thread runs, so deeper
// bounces know the budget beside it is the current path's.
inline constexpr uint32_t kBudgetMarker = 0xDD40E153u;
inline constexpr int kDirectionBins = 27;
// Accumulators of at least this many slots also receive the binned contributions.
inline constexpr int kBinnedAccumulatorLength = 1 + kDirectionBins;
// Interior reflections of a glossy transmission lobe before it must leave.
inline constexpr int kMaxRefractionPasses = 5;

// Copied into the engine when it is created. Callers fill the derived fields from the root
// quality q as the defaults show (q = 5).
struct Settings {
  int rootMasterQuality = 5;
  int maxRayDepth = 5;              // deepest ray depth at which a lobe still shoots sample rays
  float clampLimitShallow = 30.0f;  // contribution clamp at ray depths 0 and 1
  float clampLimitDepth2 = 100.0f;
  bool skyForEscapedRays = true;
  float firstBounceBudget = 25.0f;      // q^2
  float qualityScalePerBudget = 0.04f;  // 1 / q^2, or 1 when q^2 < 1
  int firstBounceSamples = 25;          // q^2
  // Set to q by the callers; nothing in the engine reads them.
  int gridSize0 = 5;
  int gridSize1 = 5;
  int gridSize2 = 5;
  int gridSize3 = 5;
};

// Per-direction-bin acceptance weights that adaptive pixel sampling sets around one pixel.
struct BinWeights {
  float weights[kDirectionBins];
  float sum = 27.0f;
  float uniformProbability = 1.0f;
  BinWeights() {
    for (float& w : weights) w = 1.0f;
  }
};

// One per thread slot; only the owning thread touches it.
struct ThreadData {
  uint32_t budgetMarker = 0;
  float budget = 0.0f;
  // 0: extra first-bounce samples of non-glossy lobes; 1: kind 2; 2: kinds 0, 1, 3; 3: kind 4;
  // 4: kind 5.
  float sampleScale[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  BinWeights binWeights;
};

class Engine;

struct EngineData {
  explicit EngineData(Engine* owner, const Settings& settings);
  Engine* engine;                   // the owner
  std::vector<ThreadData> threads;  // nxMaxThreads() entries, indexed by thread slot
  float clampLimits[16];            // by min(ray depth, 15)
};

// One per render, created by nxRender on first use and deleted with it.
class Engine {
 public:
  Engine();
  explicit Engine(const Settings& settings);
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const Settings& GetSettings() const { return settings_; }
  // The preview switches this between its renders, while none of its workers runs.
  void SetSkyForEscapedRays(bool on) { settings_.skyForEscapedRays = on; }

  // --- Per-thread overrides of adaptive pixel sampling (saved, set and restored by the sampler
  // on the slot's own thread; the engine only reads them).
  float& ThreadSampleScale0(int slot) { return Thread(slot).sampleScale[0]; }
  float& ThreadSampleScale1(int slot) { return Thread(slot).sampleScale[1]; }
  float& ThreadSampleScale2(int slot) { return Thread(slot).sampleScale[2]; }
  float& ThreadSampleScale3(int slot) { return Thread(slot).sampleScale[3]; }
  float& ThreadSampleScale4(int slot) { return Thread(slot).sampleScale[4]; }
  BinWeights& ThreadSampleWeights(int slot) { return Thread(slot).binWeights; }
  ThreadData& Thread(int slot) { return data_->threads[static_cast<size_t>(slot)]; }
  const EngineData& Data() const { return *data_; }

  // The BSDF's emission into slot 0, then ShadeRay for every lobe with a non-black weight.
  void ShadeBsdf(const Accumulator& accumulator, nxRenderState& state,
                 const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                 const nxBsdf& bsdf, bool skyOnly, int rayDepth);

  // Path-traces one lobe from the shading point and adds its light into the accumulator. V:
  // unit vector from P towards the origin of the ray that hit P. rayDepth 1 is the first
  // bounce; below 1 is refused with an error. skyOnly: sample rays only look for a hit and
  // bring back the sky when they escape.
  virtual void ShadeRay(const Accumulator& accumulator, nxRenderState& state,
                        const nxRenderStateFields::SurfaceInfo& surface, const nxVector& V,
                        const nxBsdfComponent& lobe, bool skyOnly, int rayDepth);

 protected:
  // Whether a lobe at this depth still shoots sample rays.
  bool ShootsAt(const nxRenderState& state, int rayDepth) const;

 private:
  nxFCol TraceSampleRay(nxRenderState& state, const nxVector& origin, const nxVector& direction,
                        const nxRenderTerminatorFix& fix, nxIntersection& hit, float roughness,
                        bool skyOnly, int childDepth, const nxBsdfMedium& lobeMedium);

  Settings settings_;
  std::unique_ptr<EngineData> data_;
};

// --- The engine's sampling steps, exposed for their tests. rand is the calling thread's
// generator; the draw order is part of the behaviour.

// 0..26: the cell of a 3 x 3 x 3 grid of rounded components of d jittered by up to J / 2 across
// it. Always draws three single-precision uniforms.
int DirectionBin(const nxVector& d, float jitter, nxMersenneTwister& rand);
int DirectionBin(const nxFVector& d, float jitter, nxMersenneTwister& rand);
// Scales v down so that its largest channel is at most limit.
void ClampMaxComponent(nxFCol& v, float limit);
// The tangent frame about a unit normal from random draws.
void RandomFrame(const nxVector& N, nxMersenneTwister& rand, nxVector& T, nxVector& B);
// A direction drawn for the lobe kind about the working normal N; V towards the viewer.
nxVector SampleLobeDirection(const nxBsdfComponent& lobe, const nxVector& N, const nxVector& V,
                             nxMersenneTwister& rand);
// Refraction of V through microfacet normal h of a glossy transmission lobe whose working
// normal is N; with the lobe's interior-reflection flag, reflections inside follow until the
// path leaves (at most five passes). passes, when given, receives the number of passes.
nxVector RefractThroughMicrofacet(const nxVector& N, const nxVector& h, const nxVector& V,
                                  const nxBsdfComponent& lobe, nxMersenneTwister& rand,
                                  int* passes = nullptr);

}  // namespace nxPathTrace
