// The random-walk scatter model over voxel lighting caches.
#include "nxlib/voxel/voxel_scatter_model_c.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_step_impl.h"

namespace {

// The single-precision 1e-6 and 0.01 widened, the thresholds the model was tuned with.
constexpr float kTiny = 1e-6f;
constexpr float kFaint = 0.01f;
constexpr int kPreviewContext = 2;

float RandFloat(nxMersenneTwister& rand) {
  return static_cast<float>(static_cast<uint32_t>(rand.genrand())) * 2.3283064e-10f;
}
double RandDouble(nxMersenneTwister& rand) {
  return static_cast<double>(static_cast<uint32_t>(rand.genrand())) / 4294967295.0;
}
float RandFloat(nxRenderState& state) { return RandFloat(*state.context->rand); }
double RandDouble(nxRenderState& state) { return RandDouble(*state.context->rand); }

nxVector Normalised(const nxVector& v) {
  return v * nxGuardedNormFactor(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

// A uniform direction: points of the unit ball by rejection, normalised.
nxVector IsotropicDirection(nxRenderState& state) {
  nxMersenneTwister& rand = *state.context->rand;
  for (;;) {
    const double x = 2.0 * RandDouble(rand) - 1.0;
    const double y = 2.0 * RandDouble(rand) - 1.0;
    const double z = 2.0 * RandDouble(rand) - 1.0;
    if (x * x + y * y + z * z <= 1.0) return Normalised(nxVector(x, y, z));
  }
}

float MaxChannel(const nxFCol& c) { return std::max(c.r, std::max(c.g, c.b)); }

// e^x, with e^0 (of either sign) the exact 1 it is without the call: a walk's depth starts at 0.
float ExpOf(float x) { return x == 0.0f ? 1.0f : std::exp(x); }
// Per channel; a grey medium's equal channels share one call, the same argument giving the same
// value.
nxFCol Exp(const nxFCol& c) {
  const float r = ExpOf(c.r);
  const float g = c.g == c.r ? r : ExpOf(c.g);
  const float b = c.b == c.g ? g : ExpOf(c.b);
  return {r, g, b};
}

int LatticeComponent(double c) {
  const double q = std::floor(c + 0.5);
  return q < -1.0 ? -1 : (q > 1.0 ? 1 : static_cast<int>(q));
}

// Restores the thread's guard byte on every way out: a nested estimate must not clear the
// mark of the estimate it runs inside.
class GuardScope {
 public:
  explicit GuardScope(unsigned char* byte) : byte_(byte), saved_(byte ? *byte : 0) {}
  ~GuardScope() {
    if (byte_) *byte_ = saved_;
  }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;
  unsigned char Saved() const { return saved_; }
  void Mark() {
    if (byte_) *byte_ = 1;
  }

 private:
  unsigned char* byte_;
  unsigned char saved_;
};

// The light of a walk's steps in order, the first kInPlace without allocating; walks longer
// than that (a hundred steps at the coarsest preview level) spill over.
class StepLights {
 public:
  void Add(const nxFCol& c) {
    if (count_ < kInPlace) {
      r_[count_] = c.r, g_[count_] = c.g, b_[count_] = c.b;
    } else {
      spill_.push_back(c);
    }
    ++count_;
  }
  size_t Count() const { return count_; }
  // S1 + (S2 + (... + Sn)): the order in which a recursive walk returns its steps' light.
  nxFCol SumFromTheLast() const {
    size_t n = count_;
    if (n == 0) return nxFCol();
    nxFCol sum = At(--n);
    while (n > 0) sum = At(--n) + sum;
    return sum;
  }

 private:
  static constexpr size_t kInPlace = 64;
  nxFCol At(size_t i) const {
    return i < kInPlace ? nxFCol(r_[i], g_[i], b_[i]) : spill_[i - kInPlace];
  }
  // Left unset: only the first count_ are read.
  float r_[kInPlace], g_[kInPlace], b_[kInPlace];
  std::vector<nxFCol> spill_;
  size_t count_ = 0;
};

}  // namespace

void nxVoxelScatterModelC::OnInit() {
  nxVoxelScatterModelB::OnInit();
  const float k1 = m_extinctionScale;
  m_inverseExtinctionScale = std::fabs(k1) > kTiny ? 1.0f / k1 : (k1 >= 0.0f ? 1e6f : -1e6f);
  const float x = 2.0f - std::exp(-m_scattering);
  m_singleScatterWeight = std::fabs(x) > kTiny ? 2.0f / x : (x >= 0.0f ? 2e6f : -2e6f);
}

float nxVoxelScatterModelC::PreviewStepFactor(const nxRenderState& state) {
  if (state.context->renderContext != kPreviewContext) return 1.0f;
  return std::max(
      2.0f, 16.0f * nxVoxelStepImpl::PerThreadStepFactorForPreview(state.context->threadSlot));
}

double nxVoxelScatterModelC::SmallestVoxelEdge(const nxVoxelCache<nxFCol>& cache,
                                               const nxVector& at) {
  const nxVector s = cache.projector->EstimatedScaling_WrongIfRotated(at);
  return std::min(s.x / cache.countsD[0], std::min(s.y / cache.countsD[1], s.z / cache.countsD[2]));
}

int nxVoxelScatterModelC::LevelOfDetail(const nxRenderState& state,
                                        const nxVoxelCache<nxFCol>& cache, const nxVector& at) {
  if (state.context->renderContext != kPreviewContext) return 1;
  const double d = SmallestVoxelEdge(cache, at);
  const nxVector e = at - state.RootEye;
  const double distance = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
  const float g = std::log2(static_cast<float>((0.1 / d) * distance));
  // NaN counts as near.
  if (!(g >= 1.0f)) return 1;
  if (g >= 3.0f) return 8;
  return g >= 2.0f ? 4 : 2;
}

nxScatteredLight nxVoxelScatterModelC::EstimateScatteredLightFromVoxels(
    bool cacheless, nxRenderState& state, float marchStep, const nxVector& position,
    const nxFCol& extinction, float pathCount, nxScatterDensityFunction density, void* densityData1,
    void* densityData2, nxVoxelCache<nxFCol>& lightingCache, nxVoxelValueFunction<nxFCol> lighting,
    void* lightingData1, void* lightingData2, void* lightingData3, void* lightingData4,
    nxScatterBackgroundFunction background, void* backgroundData1, void* backgroundData2) {
  nxScatteredLight sum;
  GuardScope guard(DuringLookupByte(state.context->threadSlot));
  // Without a background a nested estimate would only recurse into the same cache.
  if (!background && guard.Saved()) return sum;
  if (state.IsPausingOrAborting() || !lightingCache.projector) return sum;
  guard.Mark();

  const float sf = PreviewStepFactor(state);
  const double d = SmallestVoxelEdge(lightingCache, position);
  const int m = LevelOfDetail(state, lightingCache, position);
  const double radius = std::max(d * m, static_cast<double>(sf * marchStep));
  const float k1 = m_extinctionScale, k2 = m_inverseExtinctionScale;
  double survive = 1.0;
  if (extinction.r != 0.0f || extinction.g != 0.0f || extinction.b != 0.0f) {
    double tau = extinction.r * radius * k1;
    tau = std::max(tau, extinction.g * radius * k1);
    tau = std::max(tau, extinction.b * radius * k1);
    survive = std::exp(-k2 * tau);
  }
  const nxVector eye = Normalised(position - state.Eye);

  int walks = 1;
  float weight = 1.0f;
  if (!cacheless) {
    double n = 0.0;
    if (state.context->optimiseVoxelScattering) {
      if (!(pathCount > kTiny)) return sum;
      n = std::floor(RandFloat(state) + pathCount);
      weight = 1.0f / pathCount;
    } else {
      n = std::ceil(pathCount / 2.0f);
      weight = 1.0f / static_cast<float>(n);
    }
    if (!(n > 0.0)) return sum;
    walks = n < static_cast<double>(INT_MAX) ? static_cast<int>(n) : INT_MAX;
  }

  for (int walk = 0; walk < walks; ++walk) {
    nxVector direction;
    const float r = RandFloat(state);
    if (1.0 - survive > r) {
      direction = IsotropicDirection(state);
    } else {
      const double jx = RandDouble(state) - 0.5;
      const double jy = RandDouble(state) - 0.5;
      const double jz = RandDouble(state) - 0.5;
      direction = Normalised(eye + nxVector(jx, jy, jz));
    }
    const double t = RandDouble(state) * radius;
    nxFCol opticalDepth;
    const nxScatteredLight light =
        LookupPath(cacheless, opticalDepth, state, position + direction * t, m,
                   static_cast<float>(t), radius, 1, direction, density, densityData1, densityData2,
                   lightingCache, lighting, lightingData1, lightingData2, lightingData3,
                   lightingData4, background, backgroundData1, backgroundData2, position);
    sum.scattered += light.scattered;
    sum.background += light.background;
  }
  sum.scattered *= weight;
  sum.background *= weight;
  return sum;
}

nxScatteredLight nxVoxelScatterModelC::LookupPath(
    bool cacheless, nxFCol& opticalDepth, nxRenderState& state, const nxVector& position, int lod,
    float stepLength, double stepRadius, int depth, const nxVector& direction,
    nxScatterDensityFunction density, void* densityData1, void* densityData2,
    nxVoxelCache<nxFCol>& lightingCache, nxVoxelValueFunction<nxFCol> lighting, void* lightingData1,
    void* lightingData2, void* lightingData3, void* lightingData4,
    nxScatterBackgroundFunction background, void* backgroundData1, void* backgroundData2,
    const nxVector& from) {
  // The walk in a loop: each step's light is kept, and the sum is formed from the last step
  // back to the first, as S1 + (S2 + (S3 + ...)), the order in which a recursive walk returns.
  // The model, the cache's layout and the preview factor do not change during a walk.
  const float sf = PreviewStepFactor(state);
  const float a = m_propagation, k1 = m_extinctionScale, k2 = m_inverseExtinctionScale;
  const float weight = m_singleScatterWeight;
  const int maxRayDepth = m_maxRayDepth;
  const nxVoxelProjector* const projector = lightingCache.projector;
  const double nx = lightingCache.countsD[0], ny = lightingCache.countsD[1],
               nz = lightingCache.countsD[2];
  const nxFCol one(1.0f, 1.0f, 1.0f);
  // Outside the preview every level of detail is 1.
  const bool preview = state.context->renderContext == kPreviewContext;

  StepLights kept;
  nxScatteredLight result;
  nxFCol depthSoFar = opticalDepth;
  nxVector p = position, dir = direction, last = from;
  float t = stepLength;
  double radius = stepRadius;
  int level = lod;
  for (;; ++depth) {
    if (state.IsPausingOrAborting() || depth > kMaxPathDepth) {
      kept.Add(nxFCol());
      break;
    }
    level = std::max(level, preview ? LevelOfDetail(state, lightingCache, p) : 1);
    const nxFCol ta = Exp(depthSoFar * -a);

    nxVector local;
    projector->MapWorldToLocal(p, local);
    const nxVector v(local.x * nx, local.y * ny, local.z * nz);
    // NaN counts as outside, so a walk that lost its way ends.
    const bool inside = v.x >= 0.0 && v.x < nx && v.y >= 0.0 && v.y < ny && v.z >= 0.0 && v.z < nz;
    if (!inside) {
      kept.Add(nxFCol());
      if (state.RayRecursionDepth > maxRayDepth || MaxChannel(ta) < kTiny || !background) break;
      const nxFCol light =
          background(LatticeComponent(dir.x), LatticeComponent(dir.y), LatticeComponent(dir.z),
                     last, level, state, backgroundData1, backgroundData2);
      result.background = light * ta;
      break;
    }

    const nxFCol transmittance = Exp(depthSoFar * -1.0f);
    nxFCol collected;
    bool scatter = false;
    bool found = false;
    nxFCol e = one;
    if (MaxChannel(transmittance) > kFaint) {
      bool valid = true;
      const nxFCol rho = density(valid, p, level, state, densityData1, densityData2);
      if (rho.r != 0.0f || rho.g != 0.0f || rho.b != 0.0f) {
        found = true;
        const nxFCol od = rho * t * k1;
        e = Exp(od * -1.0f);
        const float scatterChance = 1.0f - std::exp(-k2 * MaxChannel(od));
        scatter = scatterChance > RandFloat(state);
        depthSoFar += od;
        // Only the first step's depth reaches the caller; the steps after add to copies.
        if (kept.Count() == 0) opticalDepth = depthSoFar;
        nxFCol light;
        if (cacheless) {
          bool lightValid = true;
          light = lighting(lightValid, p, 0, lightingData1, lightingData2, lightingData3,
                           lightingData4);
        } else if (!lightingCache.CanUseFinalLookupLinearWithBleed(v, light, level)) {
          light = lightingCache.LookupLinearWithBleed(v, level, lighting, lightingData1,
                                                      lightingData2, lightingData3, lightingData4);
        }
        collected = light * weight * transmittance * (one - e);
      }
    }
    kept.Add(collected);
    if (MaxChannel(ta) <= kFaint) break;

    const nxVector next = scatter ? IsotropicDirection(state) : dir;
    double nextRadius = (depth / 10 > level || depth > 100) ? 2.0 * radius : radius;
    if (found) {
      const float meanAbsorbed = ((1.0f - e.r) + (1.0f - e.g) + (1.0f - e.b)) / 3.0f;
      const double q = 1.001 - meanAbsorbed;
      const float r = RandFloat(state) * 0.5f * sf;
      if (r > q) {
        double j = 1.0;
        while (j * q < r) j *= 2.0;
        nextRadius *= j;
      }
    }
    const double step = RandDouble(state) * (nextRadius - radius) + radius;
    if (scatter) last = p;
    p = p + next * step;
    dir = next;
    t = static_cast<float>(step);
    radius = nextRadius;
  }
  result.scattered = kept.SumFromTheLast();
  return result;
}
