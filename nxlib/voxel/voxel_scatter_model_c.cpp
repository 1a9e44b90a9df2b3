// The random-walk scatter model over voxel lighting caches.
#include "nxlib/voxel/voxel_scatter_model_c.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_step_impl.h"

namespace {

// The single-precision 1e-6 and 0.01 widened, the thresholds the model was tuned with.
constexpr float kTiny = 1e-6f;
constexpr float kFaint = 0.01f;
constexpr int kPreviewContext = 2;

float RandFloat(nxRenderState& state) {
  return static_cast<float>(static_cast<uint32_t>(state.context->rand->genrand())) * 2.3283064e-10f;
}
double RandDouble(nxRenderState& state) {
  return static_cast<double>(static_cast<uint32_t>(state.context->rand->genrand())) / 4294967295.0;
}

nxVector Normalised(const nxVector& v) {
  return v * nxGuardedNormFactor(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

// A uniform direction: points of the unit ball by rejection, normalised.
nxVector IsotropicDirection(nxRenderState& state) {
  for (;;) {
    const double x = 2.0 * RandDouble(state) - 1.0;
    const double y = 2.0 * RandDouble(state) - 1.0;
    const double z = 2.0 * RandDouble(state) - 1.0;
    if (x * x + y * y + z * z <= 1.0) return Normalised(nxVector(x, y, z));
  }
}

float MaxChannel(const nxFCol& c) { return std::max(c.r, std::max(c.g, c.b)); }

nxFCol Exp(const nxFCol& c) { return {std::exp(c.r), std::exp(c.g), std::exp(c.b)}; }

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
  nxScatteredLight result;
  if (state.IsPausingOrAborting() || depth > kMaxPathDepth) return result;
  const float sf = PreviewStepFactor(state);
  const int level = std::max(lod, LevelOfDetail(state, lightingCache, position));
  const float a = m_propagation, k1 = m_extinctionScale, k2 = m_inverseExtinctionScale;
  const nxFCol ta = Exp(opticalDepth * -a);

  nxVector local;
  lightingCache.projector->MapWorldToLocal(position, local);
  const nxVector v(local.x * lightingCache.countsD[0], local.y * lightingCache.countsD[1],
                   local.z * lightingCache.countsD[2]);
  // NaN counts as outside, so a walk that lost its way ends.
  const bool inside = v.x >= 0.0 && v.x < lightingCache.countsD[0] && v.y >= 0.0 &&
                      v.y < lightingCache.countsD[1] && v.z >= 0.0 &&
                      v.z < lightingCache.countsD[2];
  if (!inside) {
    if (state.RayRecursionDepth > m_maxRayDepth || MaxChannel(ta) < kTiny || !background)
      return result;
    const nxFCol light = background(LatticeComponent(direction.x), LatticeComponent(direction.y),
                                    LatticeComponent(direction.z), from, level, state,
                                    backgroundData1, backgroundData2);
    result.background = light * ta;
    return result;
  }

  const nxFCol transmittance = Exp(opticalDepth * -1.0f);
  bool scatter = false;
  bool found = false;
  nxFCol e(1.0f, 1.0f, 1.0f);
  if (MaxChannel(transmittance) > kFaint) {
    bool valid = true;
    const nxFCol rho = density(valid, position, level, state, densityData1, densityData2);
    if (rho.r != 0.0f || rho.g != 0.0f || rho.b != 0.0f) {
      found = true;
      const nxFCol od = rho * stepLength * k1;
      e = Exp(od * -1.0f);
      const float scatterChance = 1.0f - std::exp(-k2 * MaxChannel(od));
      scatter = scatterChance > RandFloat(state);
      opticalDepth += od;
      nxFCol light;
      if (cacheless) {
        bool lightValid = true;
        light = lighting(lightValid, position, 0, lightingData1, lightingData2, lightingData3,
                         lightingData4);
      } else if (!lightingCache.CanUseFinalLookupLinearWithBleed(v, light, level)) {
        light = lightingCache.LookupLinearWithBleed(v, level, lighting, lightingData1,
                                                    lightingData2, lightingData3, lightingData4);
      }
      result.scattered =
          light * m_singleScatterWeight * transmittance * (nxFCol(1.0f, 1.0f, 1.0f) - e);
    }
  }
  if (MaxChannel(ta) <= kFaint) return result;

  const nxVector next = scatter ? IsotropicDirection(state) : direction;
  double radius = (depth / 10 > level || depth > 100) ? 2.0 * stepRadius : stepRadius;
  if (found) {
    const float meanAbsorbed = ((1.0f - e.r) + (1.0f - e.g) + (1.0f - e.b)) / 3.0f;
    const double q = 1.001 - meanAbsorbed;
    const float r = RandFloat(state) * 0.5f * sf;
    if (r > q) {
      double j = 1.0;
      while (j * q < r) j *= 2.0;
      radius *= j;
    }
  }
  const double t = RandDouble(state) * (radius - stepRadius) + stepRadius;
  nxFCol depthCopy = opticalDepth;
  const nxScatteredLight rest =
      LookupPath(cacheless, depthCopy, state, position + next * t, level, static_cast<float>(t),
                 radius, depth + 1, next, density, densityData1, densityData2, lightingCache,
                 lighting, lightingData1, lightingData2, lightingData3, lightingData4, background,
                 backgroundData1, backgroundData2, scatter ? position : from);
  result.scattered += rest.scattered;
  result.background = rest.background;
  return result;
}
