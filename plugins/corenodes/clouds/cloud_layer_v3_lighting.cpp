// The v3 layer's march entry and lighting: each light split into a part through softened shadows
// and a part through full-density shadows, the render's direct-lighting and voxel-scattering
// optimisations, one voxel multiple-scattering estimate per sample, and the ambient term.
#include <algorithm>
#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_scatter_model.h"
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

namespace {

float MaxAbsOf3(const nxFCol& c) {
  return std::max(std::fabs(c.r), std::max(std::fabs(c.g), std::fabs(c.b)));
}

// Runs a clean-up when the scope ends, also by exception.
template <class F>
class AtExit {
 public:
  // The callables used here capture locals by reference, so those locals must be declared before
  // the guard: they are then still alive when it runs.
  explicit AtExit(F f) : f_(f) {}
  ~AtExit() { f_(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  F f_;
};

}  // namespace

// For g >= 0 the result stays at or below g and never passes 2, so the rest, g minus the result,
// is not negative. A g of 1 gives 0.787 and leaves 0.213; a g of 4 gives 1.729 and leaves 2.271.
float CloudLayerV3::GlowSplit(float g) { return 2.0f * (1.0f - std::exp(-g / 2.0f)); }

void* CloudLayerV3::GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator,
                                    void* data) {
  // With no state passed in, a CloudStateV3 is made, the type that ShadeSample later casts the ray
  // to for lighting.
  auto* cs = static_cast<CloudState*>(data);
  return MarchRay(state, integrator, cs ? cs : new CloudStateV3, true);
}

void CloudLayerV3::ShadeSample(nxRenderState& state, nxAtmosSample& sample) {
  const nxPhaseClock::Scope phase(kNxPhaseCloudLight);
  sample.kind = 1;
  const nxVector p = sample.position;
  // A negative index marks a sample with no march step: its opacity comes from the shadow map and
  // no light is computed.
  if (sample.shaderIndex < 0) {
    sample.opacity = sample.alpha = Lookup2dShadowMap(state, p);
    return;
  }
  // shaderWord1 carries the address of the ray's state and shaderIndex the step in it. Without a
  // state, or with an index past the steps, the sample is left with only its kind set.
  auto* ray = reinterpret_cast<CloudState*>(sample.shaderWord1);
  if (!ray || static_cast<size_t>(sample.shaderIndex) >= ray->steps.size()) return;
  const CloudStep& step = ray->steps[static_cast<size_t>(sample.shaderIndex)];
  const nxFCol alpha = nxFCol(1.0f, 1.0f, 1.0f) - step.step_transmittance;
  const unsigned char shadows = state.shadowsEnabled, surfaceShadows = state.surfaceShadowsEnabled;
  // Puts both shadow flags back even when lighting throws; otherwise the surface shadows switched
  // off below would stay off for later work on this state.
  AtExit restore([&] {
    state.shadowsEnabled = shadows;
    state.surfaceShadowsEnabled = surfaceShadows;
  });
  if (!enableRayTracedShadows) state.surfaceShadowsEnabled = 0;
  const int slot = state.ShadingInterface().Thread();
  // When these checks fail, or the thread is generating voxels, lighting is skipped but the
  // opacity at the end is still written.
  if (state.doCo && slot >= 0 && slot < NumThreads()) {
    auto& th = static_cast<CloudLayerV3_Thread&>(*mThreads[static_cast<size_t>(slot)]);
    if (!th.generating_voxels) {
      nxFCol direct, indirect;
      if (MaxAbsOf3(th.thread_colour) > 1e-6f)
        LightThisSample(direct, indirect, state, static_cast<CloudStateV3&>(*ray), th, step,
                        sample.shaderIndex, p, sample, alpha);
      sample.direct = direct * th.thread_colour * alpha;
      sample.indirect = indirect * th.thread_colour * alpha;
    }
  }
  sample.opacity = sample.alpha = alpha;
}

LightModulators CloudLayerV3::CallLightModulators(nxRenderState& state, const CloudStateV3& ray,
                                                  const nxVector& position) {
  const nxVector T = moveTexturesWithCloud ? position - localSphereCentre : position;
  return CallLightModulatorsAt(state, ray, position, T);
}

void CloudLayerV3::LightThisSample(nxFCol& direct, nxFCol& indirect, nxRenderState& state,
                                   CloudStateV3& ray, CloudLayerV3_Thread& thread,
                                   const CloudStep& step, int index, const nxVector& position,
                                   const nxAtmosSample& sample, const nxFCol& opacity) {
  // 1-2.
  const float w0 = state.rayImportance;
  const LightModulators M = CallLightModulators(state, ray, position);
  // True when this sample is being lit from inside another sample's estimate on the same thread;
  // the outer call then stays the one that clears the mark.
  const bool wasEstimating = thread.estimating_scatter != 0;
  AtExit restore([&] {
    thread.lighting_sample = 0;
    thread.force_volumetric = 0;
    thread.density_scale = 1.0f;
    thread.secondary_density_scale = 1.0f;
    if (!wasEstimating) thread.estimating_scatter = 0;
    state.rayImportance = w0;
  });
  thread.lighting_sample = 1;
  if (renderingMethod == 0) thread.force_volumetric = 1;

  // 3. Shadow quality falls with the sample's opacity and what lies in front of it.
  const nxFCol& T = sample.transmittance;
  float most = 0.0f;
  for (int c = 0; c < 3; ++c) most = std::max(most, opacity[c] * T[c]);
  const float v = most * w0;
  // The floor meets the root at v = 1e-6, where both give 0.001. Opacity 0.5 behind transmittance
  // 0.5 at importance 1 gives v = 0.25 and q = 0.5.
  const float q = v < 1e-6f ? 0.001f : std::sqrt(v);
  // 4. View direction.
  nxVector V = state.P - state.Eye;
  const double vl = V.Length();
  V = V * (vl > 1e-12 ? 1.0 / vl : 1e12);
  // 5. Scattering the ray's footprint cannot resolve is darkened towards the eye.
  float b = 1.0f;
  if (darkerUnresolvedScattering) {
    float f = state.lightSampleRadius;
    // Keeps the divisor away from zero without changing its sign. With a radius of 100, a sample
    // 20 from the eye gets b = 0.2, and from a distance of 100 on it gets 1.
    if (std::fabs(f) <= 1e-6f) f = f < 0.0f ? -1e-6f : 1e-6f;
    b = static_cast<float>(std::min(1.0, (position - state.Eye).Length() / f));
  }
  // 6. Scatter colour.
  const nxRenderThreadContext* ctx = state.context;
  const bool optimiseScatter = ctx && ctx->optimiseVoxelScattering;
  const bool optimiseDirect = ctx && ctx->optimiseCloudDirectLighting;
  const float directQuality = ctx ? ctx->cloudDirectLightQuality : 1.0f;
  const float scatterQuality = ctx ? ctx->voxelScatterQuality : 1.0f;
  nxFCol U;
  for (int c = 0; c < 3; ++c) {
    const float d = step.scatter_density[c];
    U[c] = (optimiseScatter ? std::min(d * static_cast<float>(edgeSharpness), 1.0f) : d) *
           mDensityColour[c];
  }
  // 7. Target colour and scattering weight.
  const float j = state.shadingWeight * b;
  nxFCol Q;
  float W = 0.0f;
  for (int c = 0; c < 3; ++c) {
    if (optimiseDirect) {
      // The 0.001 keeps t above zero behind opaque cloud: with the other factors at 1, T = 0 gives
      // a t squared of 1e-6.
      const float t = (T[c] + 0.001f) * directQuality * j;
      Q[c] = t * t * opacity[c] * 4.0f * thread.thread_colour[c];
    }
    // The floor inside the root keeps a negative colour from giving NaN. On the other branch T =
    // 0.5, j = 1, U = 0.01 and quality 0.25 give 1.875. W keeps the largest of the three channels.
    const float w = optimiseScatter ? T[c] * j * scatterQuality * opacity[c] *
                                          std::sqrt(std::max(1e-6f, 4.0f * thread.thread_colour[c]))
                                    : T[c] * j * 1500.0f * U[c] * static_cast<float>(quality);
    W = std::max(W, std::fabs(w));
  }
  // 8. Direct light.
  bool flag = false;
  const nxFCol DL = DirectLightLoop(state, ray, thread, flag, q, Q, optimiseDirect, M.shadow_factor,
                                    step, index, position, sample);
  direct += M.direct_modulation * DL * b;
  // 9. Multiple scattering, once per thread at a time: a sample lit inside an estimate gets none.
  // Where the lighting caches cannot stand for the region (one spread round the planet), the
  // light is gathered along the sample's own walks, as the pre-pass does.
  if (!wasEstimating) {
    thread.estimating_scatter = 1;
    const nxScatteredLight A =
        EstimateScatteredLightFromVoxels(!mLightingCachesHoldRegion, state, ray, position, V, U, W);
    direct += A.scattered * (4.0f * b);
    indirect += A.background * (4.0f * b);
    thread.estimating_scatter = 0;
  }
  // 10-12.
  thread.lighting_sample = 0;
  thread.force_volumetric = 0;
  thread.density_scale = 1.0f;
  thread.secondary_density_scale = 1.0f;
  // Added outside the estimate and without b, so samples lit inside an estimate get ambient light
  // too, and nearness to the eye does not darken it.
  indirect += ambient.Rgb() * M.ambient_modulation;
  state.rayImportance = w0;
}

// Divides each light's glow g in two: h is lit at the softened density scale, the rest at a scale
// of 1. It overwrites state.rayImportance, which LightThisSample saves and restores.
nxFCol CloudLayerV3::DirectLightLoop(nxRenderState& state, CloudStateV3& ray,
                                     CloudLayerV3_Thread& thread, bool&, float quality,
                                     const nxFCol& target, bool optimise,
                                     const nxFCol& shadowFactor, const CloudStep& step, int index,
                                     const nxVector& position, const nxAtmosSample&) {
  nxFCol sum;
  const float softened = std::sqrt(mLightPropagationFactor);
  const CloudStep& own = ray.steps[static_cast<size_t>(index)];
  for (int i = 0; i < ray.light_count; ++i) {
    nxLightState* light = ray.lights[static_cast<size_t>(i)];
    if (!light) continue;
    const float g = ray.light_glow[static_cast<size_t>(i)];
    state.rayImportance = quality;
    thread.density_scale = softened;
    const float h = GlowSplit(g);
    nxFCol L;
    if (optimise) {
      const nxVector E = ray.ray_direction * own.step_length;
      const nxFCol I1 = light->DEV_IntensityOptimised(position, E, step.footprint, nullptr, true,
                                                      target * h, 0.0);
      // Drops the light's held result, so the second query at the same position is not answered
      // with the softened one.
      light->heldValid = false;
      thread.density_scale = 1.0f;
      const nxFCol I2 = light->DEV_IntensityOptimised(position, E, step.footprint, nullptr, true,
                                                      target * (g - h), 0.0);
      L = I1 * h + I2 * (g - h);
    } else {
      L = light->Intensity(position, step.footprint, nullptr, 0.0) * h;
      light->heldValid = false;
      thread.density_scale = 1.0f;
      // Russian roulette on the full-density part: taken with probability (g - h)/g.
      nxMersenneTwister* rand = state.ShadingInterface().Rand();
      const double r = rand ? static_cast<double>(rand->genrand()) : 0.0;
      // The sampled part is weighted by g to make up for the draws that skip it: for g = 1 it is
      // taken about 21.3% of the time at weight 1, averaging the 0.213 that the optimised branch
      // applies directly. Multiplying r by g instead of dividing by g also covers g = 0, where
      // nothing is added.
      if (g - h > r * (1.0 / 4294967296.0) * g)
        L += light->Intensity(position, step.footprint, nullptr, 0.0) * g;
    }
    thread.density_scale = 1.0f;
    L = L * FakeDarkFactor(position, light->Dir(position));
    if (ray.light_shadowed[static_cast<size_t>(i)]) L = L * shadowFactor;
    sum += L;
  }
  return sum;
}
