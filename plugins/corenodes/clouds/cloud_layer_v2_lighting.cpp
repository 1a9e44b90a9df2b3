// The lighting of the cloud layer's samples: direct light from each light with the layer's own
// shadows, glow and fake darkening, environment light refreshed every few march indices, the
// ambient term and the light modulators; the lighting voxel caches and the bridge to the scatter
// model.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/fresh_subdivision_scope.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_fill_scope.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "nxlib/voxel/voxel_planet_limb_projector.h"
#include "nxlib/voxel/voxel_scatter_model_c.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/clouds/cloud_shading_state_guard.h"
#include "plugins/corenodes/planet/planet_atmosphere.h"

namespace {

constexpr char kPreviewIndirectCacheSuffix[] = ".indirectLightingVoxelCacheClv2RTP";
constexpr char kDirectCacheSuffix[] = ".lightingVoxelCache";
constexpr char kIndirectCacheSuffix[] = ".indirectLightingVoxelCache";
constexpr int kPreviewCacheCount = 20;
constexpr int kPreviewCacheSamples = 16;
// The ceiling keeps a huge resolution setting within int range when CacheCount converts it.
constexpr int kMaxCacheCount = 32768;
// Voxels asked for are divided by this before the indirect grid is sized: 8 million requested
// gives 8e6 / 4096, about 1953 voxels.
constexpr double kIndirectVoxelDivisor = 4096.0;
// "light_propagation" beyond this would make shadow rays see no cloud at all.
constexpr float kMaxPropagationScale = 0.99f;
// ShadowRayDensityScale returns this floor in place of 1 - propagation, which would reach zero at
// a propagation of 1.
constexpr float kLeastPropagationScale = 0.00999999f;

float MaxAbsOf3(const nxFCol& c) {
  return std::max(std::fabs(c.r), std::max(std::fabs(c.g), std::fabs(c.b)));
}
bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// 1 / (1 + e^-x) with e^-x by the fast exponential that writes the high word of a double.
float FastLogistic(float x) {
  // The two early returns also bound the integer arithmetic below: at x = -20 the high word is
  // about 1.10e9, but at x = -1000 it would be about 2.59e9 and no longer fit an int32_t.
  if (x < -20.0f) return 1.0f / (482087424.0f + 1.0f);
  if (x > 20.0f) return 1.0f;
  // 1512775.395 is 2^20 / ln 2, so each unit of x moves the exponent field by one factor of e. The
  // offset lies 60801 below the high word of 1.0, which spreads the error of the linear mantissa.
  // At x = 0 this gives e = 0.971 and a result of about 0.507, not exactly 0.5.
  const int32_t high = static_cast<int32_t>(-1512775.3951951822 * x + 1072632447.0);
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
  double e = 0.0;
  std::memcpy(&e, &bits, sizeof e);
  return static_cast<float>(1.0 / (1.0 + e));
}

// Puts a value back when the scope ends, also by exception.
template <class T>
class Restore {
 public:
  // Holds a reference, so the guarded variable must outlive this object. Several guards in one
  // scope undo their work in reverse order of declaration.
  explicit Restore(T& v) : v_(v), saved_(v) {}
  ~Restore() { v_ = saved_; }
  // A copy would write the saved value back a second time, possibly over a later change.
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& v_;
  T saved_;
};

// Turns a resolution setting into a voxel count for one axis: 20.7 gives 20, 0.4 gives 1 and 50000
// gives 32768. The negated test also sends NaN to 1, and clamping before the cast keeps the
// conversion in range.
int CacheCount(double v) {
  const double f = std::floor(v);
  if (!(f >= 1.0)) return 1;
  return static_cast<int>(std::min(f, static_cast<double>(kMaxCacheCount)));
}

}  // namespace

// Sets the sample's opacity and, when colour is wanted, its light. The march has already stored
// the step; this method finds it again, has LightThisSample gather unweighted light, then weights
// that by the thread colour and the step's alpha.
void CloudLayerV2::ShadeSample(nxRenderState& state, nxAtmosSample& sample) {
  const nxPhaseClock::Scope phase(kNxPhaseCloudLight);
  sample.kind = 1;
  const nxVector p = sample.position;
  // A negative index means the sample has no march step behind it. Its opacity comes from the 2D
  // shadow map and no light is computed.
  if (sample.shaderIndex < 0) {
    sample.opacity = sample.alpha = Lookup2dShadowMap(state, p);
    return;
  }
  // The march state travels inside the sample as an integer, so it must still be alive here. With
  // a null pointer or an index past the stored steps the sample keeps the opacity it came with.
  auto* ray = reinterpret_cast<CloudState*>(sample.shaderWord1);
  if (!ray || static_cast<size_t>(sample.shaderIndex) >= ray->steps.size()) return;
  const CloudStep& step = ray->steps[static_cast<size_t>(sample.shaderIndex)];
  // Opacity is per channel: a step that lets through 0.7 of the red light has a red alpha of 0.3.
  const nxFCol alpha = nxFCol(1.0f, 1.0f, 1.0f) - step.step_transmittance;
  // Both switches are put back on every exit below, including an exception from a light or shader.
  Restore<unsigned char> shadows(state.shadowsEnabled);
  Restore<unsigned char> surfaceShadows(state.surfaceShadowsEnabled);
  if (!enableRayTracedShadows) state.surfaceShadowsEnabled = 0;
  const int slot = state.ShadingInterface().Thread();
  if (state.doCo && slot >= 0 && slot < NumThreads()) {
    CloudLayerV2_Thread& th = *mThreads[static_cast<size_t>(slot)];
    // While this thread is generating voxels only the opacity is set, so the light gathering is
    // not entered again from within it.
    if (!th.generating_voxels) {
      nxFCol direct, indirect;
      // The result is multiplied by the thread colour, so a practically black one makes the costly
      // lighting pointless. The absolute value keeps negative colours from being taken for black.
      if (MaxAbsOf3(th.thread_colour) > 1e-6f)
        LightThisSample(direct, indirect, state, *ray, th, step, sample.shaderIndex, p, sample);
      sample.direct = direct * th.thread_colour * alpha;
      sample.indirect = indirect * th.thread_colour * alpha;
    }
  }
  sample.opacity = sample.alpha = alpha;
}

// Adds to direct and indirect instead of overwriting them, so the caller must pass in cleared
// colours. It changes fields of the thread and the ray importance while it works, and each way
// out, thrown or normal, has to put those back.
void CloudLayerV2::LightThisSample(nxFCol& direct, nxFCol& indirect, nxRenderState& state,
                                   CloudState& ray, CloudLayerV2_Thread& thread,
                                   const CloudStep& step, int index, const nxVector& position,
                                   const nxAtmosSample& sample) {
  // 1-2. Anisotropic environment weights and the extra glow.
  const float h = mAnisoEnviroGlowOffset;
  // A weights the first environment term and B the second. Each path below keeps A + B = 2, so the
  // offset shifts light between the terms without changing the total weight.
  float A = 1.0f + h, B = 1.0f - h;
  float extraGlow = viewFromSpaceShadingModel ? 4.0f : 0.0f;
  if (improvedLightingModel && fakeInternalScattering != 0.0) {
    const float o = step.depth_modulation * mOpticalDepthScale * Grey(step.scatter_density) *
                    0.03f * mSqrtEdgeSharpness;
    // The view-from-space model keeps its fixed 4. Otherwise the glow grows with density: o = 2
    // with an exponent of 1 gives 3 - 1 = 2, and the result is held between -1 and 4.
    if (!viewFromSpaceShadingModel)
      extraGlow =
          std::min(4.0f, std::max(-1.0f, std::pow(1.0f + o, mFakeInternalScattering) - 1.0f));
    if (h != 0.0f) {
      // The bracket runs from 1 in thin cloud towards -1 in dense cloud when the exponent is
      // positive, so A slides from 1 + h to 1 - h. With h = 0.5, o = 2 and an exponent of 1 it is
      // 2 / 2 - 1 = 0, and both weights become 1.
      A = (2.0f * std::pow(1.0f + o / 2.0f, -mFakeInternalScattering) - 1.0f) * h + 1.0f;
      if (A > 2.0f) {
        // Reached only with offsets beyond 1 in size: h = 1.5 at o = 0 gives A = 2.5, which
        // becomes 2 with B = 0, so neither weight goes negative.
        A = 2.0f;
        B = 0.0f;
      } else if (A < 0.0f) {
        A = 0.0f;
        B = 2.0f;
      } else {
        B = 2.0f - A;
      }
    }
  }
  // 3-4. Environment tint and modulators.
  const nxFCol E = enviroLightTint.Rgb() * static_cast<float>(enviroLight);
  // Evaluated before the thread is switched to lighting mode, so the modulator shaders run with
  // the thread's settings as the caller left them.
  const LightModulators M = CallLightModulators(state, ray, position);

  // 5. This layer's shadow rays from here see the propagation density.
  thread.lighting_sample = 1;
  if (renderingMethod == 0) thread.force_volumetric = 1;
  // The improved model leaves the scale alone here, because DirectLightLoop chooses one for each
  // shadowed light.
  if (!improvedLightingModel) thread.density_scale = ShadowRayDensityScale();
  // 6. Shadow importance falls with the sample's opacity and what lies in front of it.
  const float w = state.rayImportance;
  float most = 0.0f;
  for (int c = 0; c < 3; ++c)
    most = std::max(most, (1.0f - step.step_transmittance[c]) * sample.transmittance[c]);
  const float v = w * most;
  // With w = 1, a step transmittance of 0.75 and 0.36 left in front, v is 0.25 * 0.36 = 0.09 and
  // the importance 0.3. The floor of 0.001 is the root of 1e-6, so the two cases meet without a
  // jump, and importance never reaches zero.
  const float importance = v < 1e-6f ? 0.001f : std::sqrt(v);
  // 7. Scattering closer to the eye than the ray's footprint distance is not resolved: darken it.
  float F = 1.0f;
  if (darkerUnresolvedScattering) {
    double f = state.lightSampleRadius;
    // Keeps the division below away from zero. With a radius of 10, a sample 4 units from the eye
    // gets F = 0.4, and one beyond 10 units stays at 1.
    if (std::fabs(f) <= 1e-6) f = f < 0.0 ? -1e-6 : 1e-6;
    F = static_cast<float>(std::min(1.0, (position - state.Eye).Length() / f));
  }
  // 8-9. Direct light.
  try {
    const nxFCol D = DirectLightLoop(state, ray, thread, importance, M.shadow_factor, extraGlow,
                                     step, index, position, sample);
    // F darkens direct light only; the environment and ambient terms below do not use it.
    direct += M.direct_modulation * D * F;
  } catch (...) {
    // The thread object outlives this sample. Left set, these fields would make later rays on the
    // same thread treat the layer as if a sample were still being lit.
    thread.lighting_sample = 0;
    thread.force_volumetric = 0;
    thread.density_scale = 1.0f;
    state.rayImportance = w;
    throw;
  }
  thread.lighting_sample = 0;
  thread.force_volumetric = 0;
  thread.density_scale = 1.0f;

  // 10-11. Environment light.
  nxRenderThreadContext* ctx = state.context;
  // A black environment tint also takes the ordinary branch, so the preview voxels are not
  // consulted for light that would be multiplied by zero.
  const bool progressivePreview = !IsBlack(E) && ctx && ctx->renderContext == 2 && ctx->render &&
                                  ctx->render->IsAProgressiveRenderer();
  if (!progressivePreview) {
    if (ray.enviro_wanted) {
      // With a phase of 5 the lookup runs at indices 11, 27, 43 and so on. The gap test covers
      // indices that were never lit: if 27 was skipped, index 30 refreshes because 30 - 11 exceeds
      // 15. Samples in between reuse the stored terms.
      if (index - ray.enviro_last_index > 15 || (index + ray.enviro_phase16) % 16 == 0) {
        ray.enviro_last_index = index;
        nxFCol a, b;
        const nxFCol savedColour = thread.thread_colour;
        // The environment rays must run under the render's scattering colour, not this ray's own.
        // The ray's colour has to return afterwards, since ShadeSample multiplies the result by
        // it.
        thread.thread_colour = mRenderScatteringColour;
        try {
          state.EnviroIlluminationInAtmosphereAniso(a, b, position, step.footprint16 * 16.0);
        } catch (...) {
          thread.thread_colour = savedColour;
          state.rayImportance = w;
          throw;
        }
        thread.thread_colour = savedColour;
        ray.enviro_term_a = a * E;
        ray.enviro_term_b = b * E;
      }
      // Only the two terms are reused between refreshes; the modulator and the weights A and B
      // belong to this sample.
      indirect +=
          ray.enviro_term_a * M.enviro_modulation * A + ray.enviro_term_b * M.enviro_modulation * B;
    }
  } else {
    // The same refresh rule as above, with a period of 256 and written as the negation of the case
    // for reuse.
    if (!(index - ray.enviro_last_index < 256 && (index + ray.enviro_phase256) % 256 != 0)) {
      ray.enviro_last_index = index;
      const nxFCol V = PlanetAtmosphere::EstimateBackgroundLightFromVoxels(*mPreviewIndirectCache,
                                                                           state, position);
      // The voxel estimate has no split into two terms, so both get the same value. Since A + B =
      // 2, the anisotropy offset has no effect in this branch.
      ray.enviro_term_a = ray.enviro_term_b = V * E * 2.0f;
    }
    indirect +=
        ray.enviro_term_a * M.enviro_modulation * A + ray.enviro_term_b * M.enviro_modulation * B;
  }
  // 12. Ambient.
  indirect += ambient.Rgb() * M.ambient_modulation;
  state.rayImportance = w;
}

// A propagation of 0.4 leaves 0.6 of the density for shadow rays. The improved model gets 1 here
// because its propagation is applied per light.
float CloudLayerV2::ShadowRayDensityScale() const {
  if (improvedLightingModel) return 1.0f;
  const float lp = static_cast<float>(lightPropagation);
  return lp > kMaxPropagationScale ? kLeastPropagationScale : 1.0f - lp;
}

LightModulators CloudLayerV2::CallLightModulators(nxRenderState& state, const CloudState& ray,
                                                  const nxVector& position) {
  return CallLightModulatorsAt(state, ray, position, position);
}

LightModulators CloudLayerV2::CallLightModulatorsAt(nxRenderState& state, const CloudState& ray,
                                                    const nxVector& position, const nxVector& T) {
  LightModulators m;
  // Without a full slot table the default modulators are returned, before any slot is indexed.
  if (mFunctionShaders.size() < static_cast<size_t>(kNumFunctionSlots)) return m;
  // Slots 3 and 4 only affect light from the ray's lights, so their shaders are not run when there
  // are none. The environment slot is tied to enviro_wanted in the same way.
  nxShader* const shadow = ray.light_count > 0 ? mFunctionShaders[3] : nullptr;
  nxShader* const direct = ray.light_count > 0 ? mFunctionShaders[4] : nullptr;
  nxShader* const enviro = ray.enviro_wanted ? mFunctionShaders[5] : nullptr;
  nxShader* const ambient = mFunctionShaders[6];
  // Most layers have no modulator: then the render state is not saved and put back per sample.
  if (!shadow && !direct && !enviro && !ambient) return m;
  // A modulator may set the cloud feature scalar for the samples after it: that stays.
  CloudShadingStateGuard guard(state, false);
  if (shadow) {
    // The shader gives an amount of shadow, so its grey value is inverted: 0.3 leaves 0.7 of the
    // light, and 1.5 is clamped to leave none. The other modulators are plain colour multipliers
    // without a clamp.
    const float a =
        std::min(1.0f, std::max(0.0f, 1.0f - Grey(CloudShaderCallAt(state, position, T, shadow))));
    m.shadow_factor = nxFCol(a, a, a);
  }
  if (direct) m.direct_modulation = CloudShaderCallAt(state, position, T, direct);
  if (enviro) m.enviro_modulation = CloudShaderCallAt(state, position, T, enviro);
  if (ambient) m.ambient_modulation = CloudShaderCallAt(state, position, T, ambient);
  return m;
}

float CloudLayerV2::FakeDarkFactor(const nxVector& p, const nxVector& lightDir) const {
  // A power of zero or less switches the whole effect off, including the sharpness term.
  if (!(fakeDarkPower > 0.0)) return 1.0f;
  nxVector u = p - centre;
  const double len = u.Length();
  // At the exact centre the direction has no length; the finite factor leaves it a zero vector
  // instead of producing NaN.
  u = u * (len > 1e-12 ? 1.0 / len : 1e12);
  const double c = u.Dot(lightDir);
  // The power term falls from 1 facing the light to 0 on the far side, and the logistic sharpens
  // the change around c = 0. With a power of 2, a point at c = 0 gets 0.25 * 0.507, about 0.127.
  return static_cast<float>(std::pow(0.5 * c + 0.5, fakeDarkPower)) *
         FastLogistic(static_cast<float>(c * fakeDarkSharpness));
}

// Sums the lights with their glow, fake darkening and shadow modulator. The direct modulator and
// distance darkening are left to LightThisSample. The lights, shadow flags, glows and reciprocals
// in the ray are parallel arrays, so one index must address the same light in each.
nxFCol CloudLayerV2::DirectLightLoop(nxRenderState& state, CloudState& ray,
                                     CloudLayerV2_Thread& thread, float importance,
                                     const nxFCol& shadowFactor, float extraGlow,
                                     const CloudStep& step, int, const nxVector& position,
                                     const nxAtmosSample&) {
  nxFCol sum;
  // The scale chosen by LightThisSample is the baseline, restored after each light so that one
  // light's setting does not reach the next.
  const float setScale = thread.density_scale;
  for (int i = 0; i < ray.light_count; ++i) {
    nxLightState* light = ray.lights[static_cast<size_t>(i)];
    if (!light) continue;
    state.rayImportance = importance;
    const bool shadowed = ray.light_shadowed[static_cast<size_t>(i)];
    const float glow = ray.light_glow[static_cast<size_t>(i)];
    nxFCol L;
    if (!shadowed || !improvedLightingModel) {
      thread.density_scale = setScale;
      L = light->Intensity(position, step.footprint, nullptr, 0.0) * glow;
    } else if (viewFromSpaceShadingModel) {
      // This model evaluates the light twice: once with the density scaled by the reciprocal of
      // the propagation factor and weighted by the light's glow, then at full density weighted by
      // extraGlow, which is 4 here.
      thread.density_scale = static_cast<float>(nxGuardedReciprocal(mLightPropagationFactor));
      const nxFCol L1 = light->Intensity(position, step.footprint, nullptr, 0.0) * glow;
      // Both calls pass the same arguments and differ only in the thread's density scale. The
      // result held from the first must be dropped, or the second could not reflect the new scale.
      light->heldValid = false;
      thread.density_scale = 1.0f;
      const nxFCol L2 = light->Intensity(position, step.footprint, nullptr, 0.0);
      L = L1 + L2 * extraGlow;
    } else {
      // The light's glow decides how far its shadows thin out: a reciprocal of 4 and a propagation
      // of 0.5 give exp(-2 * 0.5), about 0.37 of the density.
      thread.density_scale =
          std::exp(-std::sqrt(ray.light_glow_reciprocal[static_cast<size_t>(i)]) *
                   static_cast<float>(lightPropagation));
      L = light->Intensity(position, step.footprint, nullptr, 0.0) * (extraGlow + glow);
    }
    thread.density_scale = setScale;
    L = L * FakeDarkFactor(position, light->Dir(position));
    // The shadow modulator leaves lights that cast no shadow untouched.
    if (shadowed) L = L * shadowFactor;
    sum += L;
  }
  return sum;
}

// Light for the voxel caches and the scatter model: no glow, modulators or distance darkening,
// because the value serves a point and not one viewing ray. Everything it sets on the state and
// thread is restored on return.
nxFCol CloudLayerV2::SampleDirectIsotropicIllumination(nxRenderState& state, CloudState& ray,
                                                       const nxVector& position, bool propagate,
                                                       bool unshadowed, int lightDepth) const {
  const int slot = state.ShadingInterface().Thread();
  if (slot < 0 || slot >= static_cast<int>(mThreads.size())) return nxFCol();
  CloudLayerV2_Thread& th = *mThreads[static_cast<size_t>(slot)];
  Restore<float> importance(state.rayImportance);
  Restore<int> depth(state.LightDepth);
  Restore<float> scale(th.density_scale);
  Restore<float> secondary(th.secondary_density_scale);
  // The unshadowed request wins over propagation: a scale of 0 removes the layer's density from
  // the shadow rays altogether.
  const float shadowScale = unshadowed ? 0.0f : (propagate ? mLightPropagationFactor : 1.0f);
  nxFCol sum;
  for (int i = 0; i < ray.light_count; ++i) {
    nxLightState* light = ray.lights[static_cast<size_t>(i)];
    if (!light) continue;
    // These four are set anew for each light, so what one light's evaluation leaves behind does
    // not carry over to the next.
    state.rayImportance = 1.0f;
    state.LightDepth = lightDepth;
    th.density_scale = shadowScale;
    th.secondary_density_scale = 1.0f;
    nxFCol L = light->Intensity(position, nxVector(0, 0, 0), nullptr, 0.0);
    sum += L * FakeDarkFactor(position, light->Dir(position));
  }
  return sum;
}

// Used when the value goes into the shared cache. The light depth is fixed at 1 so that the stored
// value does not depend on how deep the requesting ray happened to be.
nxFCol LightingFunctionForLightingVoxelCache_WithResetLightDepth(bool& valid, const nxVector& p,
                                                                 unsigned long voxelIndex,
                                                                 void* layer, void* state,
                                                                 void* ray, void*) {
  auto& l = *static_cast<CloudLayerV2*>(layer);
  auto& s = *static_cast<nxRenderState*>(state);
  nxFCol result;
  {
    // The shadow rays stay deeper than the sample being lit, whose integrator is in use.
    const nxVoxelFillScope fill(s, voxelIndex, nxVoxelFillScope::kKeepDepth);
    result =
        l.SampleDirectIsotropicIllumination(s, *static_cast<CloudState*>(ray), p, true, false, 1);
  }
  // A pause or abort can cut the light evaluation short, so the value is then reported as not
  // valid.
  valid = !s.IsPausingOrAborting();
  return result;
}

// Used for cacheless estimates. The value serves only the current estimate, so it keeps the
// caller's light depth and opens no voxel fill scope.
nxFCol LightingFunctionForLightingVoxelCache_NoResetLightDepth(bool& valid, const nxVector& p,
                                                               unsigned long, void* layer,
                                                               void* state, void* ray, void*) {
  auto& l = *static_cast<CloudLayerV2*>(layer);
  auto& s = *static_cast<nxRenderState*>(state);
  const nxFCol result = l.SampleDirectIsotropicIllumination(s, *static_cast<CloudState*>(ray), p,
                                                            true, false, s.LightDepth);
  valid = !s.IsPausingOrAborting();
  return result;
}

nxFCol DensityLookupFunctionForScatterModel(bool& valid, const nxVector& p, int lod,
                                            nxRenderState& state, void* layer, void*) {
  auto& l = *static_cast<CloudLayerV2*>(layer);
  const nxF4Col v = l.ScatterDensityAt(state, p, lod);
  valid = !state.IsPausingOrAborting();
  // Only the three colour channels of the lookup are used; the fourth is dropped.
  return nxFCol(v.r, v.g, v.b) * l.mDensityColour;
}

// The untyped pointers must be the indirect cache and the calling thread's object, as
// EstimateScatteredLightFromVoxels passes them. A wrong order there would compile and fail only at
// run time.
nxFCol BackgroundLookupFunctionForScatterModel(int dx, int dy, int dz, const nxVector& from,
                                               int lod, nxRenderState& state, void* cache,
                                               void* thread) {
  // A missing voxel is filled at a fixed depth, whatever this ray's: its rays skip the layer.
  CloudFillRecordScope record(*static_cast<CloudLayerV2_Thread*>(thread),
                              static_cast<int16_t>(nxVoxelLightingSystem::kFillRecursionDepth + 1));
  return nxVoxelLightingSystem::LookupBackground(*static_cast<nxAnisoVoxelCache<nxFCol>*>(cache),
                                                 state, dx, dy, dz, from, lod);
}

nxFCol OneCachelessBackgroundSampleForScatterModel(int dx, int dy, int dz, const nxVector& from,
                                                   int, nxRenderState& state, void*, void* thread) {
  auto& th = *static_cast<CloudLayerV2_Thread*>(thread);
  Restore<int16_t> skip(th.skip_recursion_depth);
  // The background ray is traced one level deeper than the current one, so a sample at depth 2
  // sets 3. The old value returns even if the trace throws.
  th.skip_recursion_depth = static_cast<int16_t>(state.RayRecursionDepth + 1);
  return nxVoxelLightingSystem::OneCachelessBackgroundSample(state, dx, dy, dz, from);
}

// Prepares the scatter model's walk: it decides between cached and cacheless lookups, picks the
// matching callbacks and passes each the context it casts back. An invalid thread slot yields an
// empty result.
nxScatteredLight CloudLayerV2::EstimateScatteredLightFromVoxels(
    bool forceCacheless, nxRenderState& state, CloudState& ray, const nxVector& position,
    const nxVector&, const nxFCol& extinction, float pathCount) {
  const int slot = state.ShadingInterface().Thread();
  unsigned char* during = nxVoxelLightingSystem::DuringLookupByte(slot);
  if (!during || slot < 0 || slot >= NumThreads()) return nxScatteredLight();
  // Restoring the previous value, and not zero, keeps the flag set for an outer lookup when a
  // nested one returns.
  Restore<unsigned char> flag(*during);
  const bool nested = *during != 0;
  *during = 1;
  // A lookup made while this thread is already inside another goes cacheless, as do the prepass
  // and forced estimates, so a voxel being filled does not start further fills.
  const bool cacheless = state.Setup().inPrePass || nested || forceCacheless;
  // A forced estimate traces its walks' rays from the sample as a cache fill does from a voxel:
  // searching displaced surfaces afresh, so that what they meet does not follow the rays the
  // worker traced before.
  std::optional<nxFreshSubdivisionScope> fresh;
  if (forceCacheless) fresh.emplace(state);
  // The background and lighting callbacks must be chosen by the same flag: the cached pair fixes
  // its depths for stored values, the cacheless pair follows the current ray.
  const nxScatterBackgroundFunction background = cacheless
                                                     ? OneCachelessBackgroundSampleForScatterModel
                                                     : BackgroundLookupFunctionForScatterModel;
  const nxVoxelValueFunction<nxFCol> lighting =
      cacheless ? LightingFunctionForLightingVoxelCache_NoResetLightDepth
                : LightingFunctionForLightingVoxelCache_WithResetLightDepth;
  return mScatterModel->EstimateScatteredLightFromVoxels(
      cacheless, state, mStepLength, position, extinction, pathCount,
      DensityLookupFunctionForScatterModel, this, nullptr, *mDirectLightingCache, lighting, this,
      &state, &ray, nullptr, background, mIndirectLightingCache.get(),
      mThreads[static_cast<size_t>(slot)].get());
}

void CloudLayerV2::InitLightingVoxelCacheV2RTP() {
  // Half the side of a cube around the planet that reaches the layer's top: a radius of 100, base
  // of 5 and depth of 3 give 108. The absolute value keeps the box's minimum below its maximum.
  const double d = std::fabs(radius + cloudBaseAltitude + cloudDepth);
  const nxVector half(d, d, d);
  mBoxProjector->Init(nxBoundingBox(centre - half, centre + half));
  mPreviewIndirectCache->InitVoxelBuffer(
      mBoxProjector.get(), kPreviewCacheCount, kPreviewCacheCount, kPreviewCacheCount,
      kPreviewCacheSamples, Name() + kPreviewIndirectCacheSuffix);
}

// Converts the grid counts into a voxel size for the test below; each count must be at least 1 to
// avoid dividing by zero.
bool CloudLayerV2::LimbGridHoldsRegion(const nxBoundingBox& box, const int counts[3]) const {
  const nxVector size = box.max - box.min;
  return LimbVoxelsHoldRegion(box, localSphereCentre, localSphereRadius, centre,
                              radius + cloudBaseAltitude,
                              nxVector(size.x / counts[0], size.y / counts[1], size.z / counts[2]));
}

bool CloudLayerV2::LimbVoxelsHoldRegion(const nxBoundingBox& box, const nxVector& regionCentre,
                                        double regionRadius, const nxVector& planetCentre,
                                        double baseRadius, const nxVector& voxelSize) {
  // Below the planet's centre a point would read the voxel of its mirror image above it, where
  // the sun may stand high while it is night below.
  if (!(regionCentre.y - regionRadius > planetCentre.y)) return false;
  // The column farthest from the planet's axis is a corner of the grid; a column the shell does
  // not reach holds no layer, and its voxel lies out in space.
  const double dx =
      std::max(std::fabs(box.min.x - planetCentre.x), std::fabs(box.max.x - planetCentre.x));
  const double dz =
      std::max(std::fabs(box.min.z - planetCentre.z), std::fabs(box.max.z - planetCentre.z));
  const double far = std::sqrt(dx * dx + dz * dz);
  const double shell = std::fabs(baseRadius);
  // Also guards the square root of shell * shell - far * far below, which needs far to be inside
  // the shell. Written as a negation, it rejects NaN as well.
  if (!(far < shell)) return false;
  // The shell falls fastest across the outermost voxel; past its height the voxel's rays start
  // above or below the layer, high enough to see the sun from the night side.
  const double across = std::sqrt(voxelSize.x * voxelSize.x + voxelSize.z * voxelSize.z);
  // When one voxel's diagonal is wider than the whole reach, the inner edge stops at the axis.
  const double inner = std::max(0.0, far - across);
  const double drop =
      std::sqrt(shell * shell - inner * inner) - std::sqrt(shell * shell - far * far);
  // With a shell of 100, far at 60 and a diagonal of 10, the shell drops from 86.6 to 80. A voxel
  // 8 high holds that drop of 6.6; one 5 high does not.
  return drop <= std::fabs(voxelSize.y);
}

// The projector must be set up first, because both caches and the scatter model are given it.
// Without the V3 lighting model nothing here is touched, including the flag that says whether the
// grid holds the region.
void CloudLayerV2::InitLightingVoxelCachesV3(int maxRayDepth) {
  if (!mV3LightingModel) return;
  const nxBoundingBox box = LocalRegionBox();
  mLimbProjector->Init(box, localSphereCentre, centre, radius, radius + cloudBaseAltitude);
  mDirectLightingCache->InitVoxelBuffer(mLimbProjector.get(), CacheCount(voxelBufferResolution.x),
                                        CacheCount(voxelBufferResolution.y),
                                        CacheCount(voxelBufferResolution.z), 1,
                                        Name() + kDirectCacheSuffix);
  int counts[3] = {1, 1, 1};
  // The direct cache takes its resolution straight from the settings; the indirect grid gets a
  // total budget instead, which is spread over the axes to suit the box's shape.
  const double budget =
      std::min(millionsOfVoxels, kMaxMillionsOfVoxels) * 1e6 / kIndirectVoxelDivisor;
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(counts, box, budget);
  mIndirectLightingCache->InitVoxelBuffer(mLimbProjector.get(), counts[0], counts[1], counts[2], 1,
                                          Name() + kIndirectCacheSuffix);
  // The region test uses the indirect grid's counts, so it says nothing about the resolution of
  // the direct cache.
  mLightingCachesHoldRegion = LimbGridHoldsRegion(box, counts) ? 1 : 0;
  mScatterModel->Init(mLimbProjector.get(), maxRayDepth, mLightPropagationFactor,
                      static_cast<float>(lightPropagationMix), mFakeInternalScattering);
}
