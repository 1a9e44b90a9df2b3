// The cloud layer's density voxel buffer and the probes that sample the layer's own opacity.
// Every probe reseeds the thread's generator with a per-item number and puts it back, so a voxel
// or probe value does not depend on the thread that computes it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "nxlib/foundation/mix64.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "nxlib/voxel/voxel_planet_limb_projector.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

// -ln(1e-6): the optical depth of an opacity that reaches 1 - 1e-6.
constexpr float kSaturatedTau = 13.815511f;

float TauOf(float o) {
  if (o < 1e-6f) return o;
  if (1.0f - o > 1e-6f) return -std::log(1.0f - o);
  return kSaturatedTau;
}

// Puts a thread-record value back when the scope ends, also when the shader throws: the voxel
// server's threads fill voxels without a record scope of their own.
template <class T>
class RestoreOnExit {
 public:
  explicit RestoreOnExit(T& value) : value_(value), saved_(value) {}
  ~RestoreOnExit() { value_ = saved_; }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  T& value_;
  T saved_;
};

// Runs the layer's own shader one recursion level deeper with the thread's generator reseeded,
// restoring the generator afterwards, also when the shader throws.
class ReseededProbe {
 public:
  ReseededProbe(nxRenderState& state, unsigned long seed) : state_(state) {
    if (state.context && state.context->rand) {
      saved_ = *state.context->rand;
      state.context->rand->sgenrand(seed);
    }
    ++state.RayRecursionDepth;
  }
  ~ReseededProbe() {
    --state_.RayRecursionDepth;
    if (state_.context && state_.context->rand) *state_.context->rand = saved_;
  }
  ReseededProbe(const ReseededProbe&) = delete;
  ReseededProbe& operator=(const ReseededProbe&) = delete;

 private:
  nxRenderState& state_;
  nxMersenneTwister saved_;
};

// A probe's seed from the point it measures, so that its value does not depend on the thread.
unsigned long SeedOfPoint(const nxVector& p) {
  uint64_t seed = 0;
  for (int a = 0; a < 3; ++a) {
    uint64_t bits;
    const double v = p[a];
    std::memcpy(&bits, &v, sizeof bits);
    seed = nxMix64(seed ^ bits);
  }
  return static_cast<unsigned long>(seed);
}

}  // namespace

nxVoxelCache<nxF4Col>* CloudLayerV2::InitVoxelBuffer(bool allocate) {
  int counts[3];
  for (int a = 0; a < 3; ++a) {
    const double c = std::floor(voxelBufferResolution[a]);
    counts[a] = c >= 1.0 ? static_cast<int>(std::min(c, 2147483647.0)) : 1;
  }
  const nxBoundingBox box = LocalRegionBox();
  mLimbProjector->Init(box, localSphereCentre, centre, radius, radius + cloudBaseAltitude);
  mDensityVoxelsHoldRegion = LimbGridHoldsRegion(box, counts) ? 1 : 0;
  if (allocate) {
    mDensityVoxelCache->InitVoxelBuffer(mLimbProjector.get(), counts[0], counts[1], counts[2], 1,
                                        Name() + ".voxelBuffer");
  } else {
    // Images made for other counts would be read past their ends: the next render makes new ones.
    nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
    if (cache.HasStorage() && (cache.counts[0] != counts[0] || cache.counts[1] != counts[1] ||
                               cache.counts[2] != counts[2]))
      cache.Cleanup();
    cache.SetLayout(mLimbProjector.get(), counts[0], counts[1], counts[2]);
  }
  return mDensityVoxelCache.get();
}

nxF4Col DensityFunctionForVoxelGeneration(bool& valid, const nxVector& p, unsigned long voxelIndex,
                                          void* layer, void* state, void*, void*) {
  auto& s = *static_cast<nxRenderState*>(state);
  auto& l = *static_cast<CloudLayerV2*>(layer);
  valid = !s.IsPausingOrAborting();
  return l.GenerateSampleForVoxelBuffer(s, *l.mDensityVoxelCache, p, voxelIndex);
}

nxF4Col CloudLayerV2::LookupVoxelBuffer(nxRenderState& state, const nxVector& p, int level,
                                        bool smooth) {
  nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
  if (cache.counts[0] <= 0 || cache.counts[1] <= 0 || cache.counts[2] <= 0 || !cache.projector)
    return nxF4Col();
  nxVector g;
  cache.projector->MapWorldToLocal(p, g);
  for (int a = 0; a < 3; ++a) {
    g[a] *= cache.countsD[a];
    if (!(g[a] >= 0.0 && g[a] < cache.countsD[a])) return nxF4Col();
  }
  nxF4Col result;
  if (smooth ? cache.CanUseFinalLookupSmooth(g, result)
             : cache.CanUseFinalLookupLinear(g, result, level))
    return result;

  nxRenderState probe(state);
  CloudFillRecordScope record(*Thread(probe.ShadingInterface().Thread()), -1);
  BeforeGenerateSampleForVoxelBuffer(probe);
  result = smooth ? cache.LookupSmooth(g, DensityFunctionForVoxelGeneration, this, &probe, nullptr,
                                       nullptr)
                  : cache.LookupLinear(g, level, DensityFunctionForVoxelGeneration, this, &probe,
                                       nullptr, nullptr);
  AfterGenerateSampleForVoxelBuffer(probe);
  return result;
}

nxF4Col CloudLayerV2::ScatterDensityAt(nxRenderState& state, const nxVector& p, int level) {
  if (mDensityVoxelsHoldRegion) return LookupVoxelBuffer(state, p, level, false);
  // Over a region the voxels cannot hold, a point outside the grid is as empty as the cache has
  // it, and one inside measures what its voxel would hold were it centred there.
  nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
  if (cache.counts[0] <= 0 || cache.counts[1] <= 0 || cache.counts[2] <= 0 || !cache.projector)
    return nxF4Col();
  nxVector g;
  cache.projector->MapWorldToLocal(p, g);
  for (int a = 0; a < 3; ++a) {
    if (!(g[a] >= 0.0 && g[a] < 1.0)) return nxF4Col();
  }
  nxRenderState probe(state);
  CloudFillRecordScope record(*Thread(probe.ShadingInterface().Thread()), -1);
  BeforeGenerateSampleForVoxelBuffer(probe);
  const nxF4Col result = GenerateSampleForVoxelBuffer(probe, cache, p, SeedOfPoint(p));
  AfterGenerateSampleForVoxelBuffer(probe);
  return result;
}

nxF4Col CloudLayerV2::GenerateSampleForVoxelBuffer(nxRenderState& state,
                                                   const nxVoxelBuffer& buffer, const nxVector& p,
                                                   unsigned long voxelIndex) {
  const double h = buffer.projector->EstimatedScaling_WrongIfRotated(p).y * buffer.inverseCounts[1];
  state.Eye = nxVector(p.x, p.y - h / 2, p.z);
  state.P = nxVector(p.x, p.y + h / 2, p.z);
  const float M = std::max(mDensityColour.r, std::max(mDensityColour.g, mDensityColour.b));
  CloudLayerV2_Thread& th = *Thread(state.ShadingInterface().Thread());
  {
    RestoreOnExit<float> scale(th.density_scale);
    const double mh = M * h;
    th.density_scale =
        static_cast<float>(std::fabs(mh) <= 1e-12 ? (mh >= 0 ? 1e12 : -1e12) : 1.0 / mh);
    // Every voxel is marched as a fresh ray, whatever the shading before it left behind.
    state.rayImportance = 1.0f;
    state.ResetShadeAttributesCOA();
    ReseededProbe probe(state, voxelIndex);
    nxAtmosShader::Shade(state.ShadingInterface());
  }
  const nxFCol o = state.Oo_atmo;
  nxF4Col v;
  float most = 0.0f;
  float t[3];
  for (int c = 0; c < 3; ++c) {
    t[c] = TauOf(o[c]) * M;
    if (mDensityColour[c] != 0.0f) t[c] /= mDensityColour[c];
    most = std::max(most, std::fabs(t[c]));
  }
  return nxF4Col(t[0], t[1], t[2], most > 1e-6f ? 1.0f : 0.0f);
}

void CloudLayerV2::BeforeGenerateSampleForVoxelBuffer(nxRenderState& state) {
  state.doCo = 0;
  state.doAo = 0;
  state.doOo = 1;
  state.LightDepth = 2;
  // The step count follows the ray importance and the shaders' detail the ray's cone: a voxel
  // filled on demand takes those of a fresh ray, not those of the ray that happened to need it
  // first on this worker.
  const nxRenderStateFields fresh;
  state.rayImportance = fresh.rayImportance;
  state.rayConeAngle = fresh.rayConeAngle;
  state.rayDetail = fresh.rayDetail;
  Thread(state.ShadingInterface().Thread())->generating_voxels = 1;
}

void CloudLayerV2::AfterGenerateSampleForVoxelBuffer(nxRenderState& state) {
  Thread(state.ShadingInterface().Thread())->generating_voxels = 0;
}

bool CloudLayerV2::GenerateVoxelBufferBlock(nxRenderState& state, bool withIndirect, long x0,
                                            long y0, long z0) {
  nxVoxelCache<nxF4Col>& cache = *mDensityVoxelCache;
  if (!cache.HasStorage()) return true;
  const long nx = cache.counts[0], ny = cache.counts[1], nz = cache.counts[2];
  const long x1 = std::min(nx, x0 + kVoxelBlock), y1 = std::min(ny, y0 + kVoxelBlock),
             z1 = std::min(nz, z0 + kVoxelBlock);
  nxRenderState probe(state);
  CloudLayerV2_Thread& th = *Thread(probe.ShadingInterface().Thread());
  CloudFillRecordScope record(th, -1);
  BeforeGenerateSampleForVoxelBuffer(probe);
  for (long z = std::max(0L, z0); z < z1; ++z) {
    for (long y = std::max(0L, y0); y < y1; ++y) {
      for (long x = std::max(0L, x0); x < x1; ++x) {
        const uint64_t index =
            static_cast<uint64_t>(x) +
            static_cast<uint64_t>(nx) * (static_cast<uint64_t>(y) + static_cast<uint64_t>(ny) * z);
        unsigned char* flag = cache.flags.Voxels() + index * 2;
        if (nx_voxel_detail::LoadCount(flag, __ATOMIC_ACQUIRE) != 0) continue;
        nxVector w;
        cache.projector->MapLocalToWorld(nxVector((x + 0.5) / nx, (y + 0.5) / ny, (z + 0.5) / nz),
                                         w);
        const nxF4Col v =
            GenerateSampleForVoxelBuffer(probe, cache, w, static_cast<unsigned long>(index));
        // The value before the count: readers without a lock trust a voxel once its count is set.
        unsigned char* value = cache.values.Voxels() + index * nxVoxelCache<nxF4Col>::kValueBytes;
        nx_voxel_detail::StoreChannel(value, v.r);
        nx_voxel_detail::StoreChannel(value + 4, v.g);
        nx_voxel_detail::StoreChannel(value + 8, v.b);
        nx_voxel_detail::StoreChannel(value + 12, v.a);
        nx_voxel_detail::StoreCount(flag, 1, __ATOMIC_RELEASE);
      }
    }
  }
  AfterGenerateSampleForVoxelBuffer(probe);
  probe = state;
  if (!withIndirect || !mIndirectLightingCache) return true;

  // Fill the indirect lighting around every occupied voxel now, so the render reads it ready;
  // the layer's own samples are skipped inside the background rays, traced one level below the
  // fixed depth a voxel is filled at. On the worker's own state, not a copy: the lights trace
  // their shadows with the state they belong to, as they do for a voxel filled on demand, and the
  // fill puts back what it changes.
  th.skip_recursion_depth = static_cast<int16_t>(nxVoxelLightingSystem::kFillRecursionDepth + 1);
  nxAnisoVoxelCache<nxFCol>& indirect = *mIndirectLightingCache;
  const nxVoxelCache<nxFCol>& layout = indirect.dirs[0];
  if (!layout.projector || !layout.HasStorage()) return true;
  for (long z = std::max(0L, z0); z < z1; ++z) {
    for (long y = std::max(0L, y0); y < y1; ++y) {
      for (long x = std::max(0L, x0); x < x1; ++x) {
        const nxF4Col v = cache.GetValueWithLockOnMutex(static_cast<int>(x), static_cast<int>(y),
                                                        static_cast<int>(z));
        if (v.r == 0.0f && v.g == 0.0f && v.b == 0.0f && v.a == 0.0f) continue;
        nxVector w, g;
        cache.projector->MapLocalToWorld(nxVector((x + 0.5) / nx, (y + 0.5) / ny, (z + 0.5) / nz),
                                         w);
        layout.projector->MapWorldToLocal(w, g);
        for (int a = 0; a < 3; ++a) g[a] *= layout.countsD[a];
        for (int dz = -1; dz <= 1; ++dz) {
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              if (dx == 0 && dy == 0 && dz == 0) continue;
              int direction[3] = {dx + 1, dy + 1, dz + 1};
              nxVoxelCache<nxFCol>& target = indirect.GetVoxelCache(dx, dy, dz);
              target.LookupLinear(g, 1, nxVoxelLightingSystem::BackgroundFunction, &state, &target,
                                  nullptr, direction);
            }
          }
        }
      }
    }
  }
  return true;
}

float CloudLayerV2::SampleRayOpacityForPaintSolve(nxRenderState& state, const nxVector& from,
                                                  const nxVector& to, float paintValue,
                                                  unsigned long seed) {
  state.Eye = from;
  state.P = to;
  CloudLayerV2_Thread& th = *Thread(state.ShadingInterface().Thread());
  th.given_paint_value = paintValue;
  {
    RestoreOnExit<unsigned char> given(th.paint_given);
    th.paint_given = 1;
    state.rayImportance = 1.0f;
    state.ResetShadeAttributesCOA();
    ReseededProbe probe(state, seed);
    nxAtmosShader::Shade(state.ShadingInterface());
  }
  const nxFCol o = state.Oo_atmo;
  return std::max(o.r, std::max(o.g, o.b));
}

float CloudLayerV2::SampleRayTauForPaintSolve(nxRenderState& state, const nxVector& from,
                                              const nxVector& to, float paintValue,
                                              unsigned long seed) {
  return TauOf(SampleRayOpacityForPaintSolve(state, from, to, paintValue, seed));
}
