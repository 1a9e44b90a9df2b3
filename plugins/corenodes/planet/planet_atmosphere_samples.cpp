// The planet atmosphere's ray set-up: derived values, gating, shell clipping, the quadratic
// steps, glow tables and the voxel estimate of background light.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "plugins/corenodes/planet/glow.h"
#include "plugins/corenodes/planet/planet_atmosphere.h"

namespace {

constexpr int kMaxSteps = 8096;
// Chosen with kMaxSteps: 8094 + 1.00001 truncates to L = 8095, and steps 0 to L make exactly 8096.
constexpr double kMaxDitheredCount = 8094.0;

double SafeRcp(double x) {
  // A scale height of zero gives 1e12 rather than an infinity.
  if (std::fabs(x) > 1e-12) return 1.0 / x;
  return x >= 0.0 ? 1e12 : -1e12;
}

// One output of the thread's twister in [0, 1].
double Draw(nxRenderState& state) {
  // The generator is seeded on first use in each thread context, so it has to be checked before
  // every draw.
  if (!state.context->rand) state.context->SeedRandom();
  return static_cast<double>(state.context->rand->genrand()) / 4294967295.0;
}

// The roots of |e + tD - q|^2 = r^2; false when the line misses or only touches the sphere.
bool SphereRoots(const nxVector& e, const nxVector& d, const nxVector& q, double r2, double& t0,
                 double& t1) {
  // Roots are in units of d, so 0 is e and 1 is e + d, with t0 below t1. From 10 units away, with
  // d 20 long through the centre of a sphere of radius 5, they are 0.25 and 0.75.
  const nxVector eq = e - q;
  const double b = 2.0 * eq.Dot(d);
  const double a = d.Dot(d);
  const double c = eq.Dot(eq) - r2;
  const double disc = b * b - 4.0 * a * c;
  // Written as a negation so that a discriminant that is not a number also counts as a miss. A
  // zero-length d gives 0 and returns here, before the division by a.
  if (!(disc > 0.0)) return false;
  const double s = std::sqrt(disc);
  t0 = (-b - s) / (2.0 * a);
  t1 = (-b + s) / (2.0 * a);
  return true;
}

}  // namespace

float PlanetAtmosphere::OlderGlow(float theta, float a, float p, bool glowing) {
  // The lower limit keeps the divisions by t and its power finite when looking straight at the
  // light.
  const float t = std::max(0.0043633231f, theta);
  // The factor's limit for a vanishing amount: 0.5 for a glowing light; a cancels otherwise.
  if (!glowing) return 1.5f - std::exp(-1.0f / (256.0f * std::pow(t, p)));
  if (a == 0.0f) return 0.5f;
  // Levels off at 0.5 + 256a close to the light. With a = 1 and p = 1 it is about 1.5 at one
  // radian and about 152 at the smallest angle.
  return 0.5f + 256.0f * a * (1.0f - std::exp(-std::pow(a / t, p) / (256.0f * a)));
}

float PlanetAtmosphere::ImprovedGlow(float theta, float rho, float a, float p, bool glowing) {
  // Angles are measured from the edge of the light's disc, so the glow is constant inside it. A
  // light that does not glow is treated as one radian wide, whatever its real size.
  const float r = glowing ? rho : 1.0f;
  return ImprovedGlowOf(std::max(1e-6f, theta - r), r, a, p);
}

void PlanetAtmosphere::UpdateDerivedValues() {
  // The larger altitude bounds the shell even if floor and ceiling are swapped. A negative sum
  // becomes 0, since squaring it would produce a real sphere.
  const double outer = radius + std::max(floorAltitude, ceiling);
  outerRadiusSquared_ = outer < 0.0 ? 0.0 : outer * outer;
  invHazeHeight_ = SafeRcp(hazeExpHeight);
  invBlueHeight_ = SafeRcp(blueskyExpHeight);
  invSampleCount_ = 1.0 / std::max(1, numberOfSamples);
  blueGlowNorm_ = hazeGlowNorm_ = 0.0f;
  // Without anisotropic light both norms stay 0. Otherwise each is what the glow straight behind
  // lacks from 1; in the older model an amount of 0 gives 0.5, which also avoids dividing by it.
  if (anisotropicEnviroLight) {
    // The glow of a glowing light straight behind the viewer.
    auto behind = [this](double amount, double power) {
      const float a = static_cast<float>(amount), p = GlowPower(power);
      if (improvedGlowModel) return ImprovedGlowOf(3.1415918f, 1e-6f, a, p);
      if (a == 0.0f) return 0.5f;
      return 0.5f + 256.0f * a * (1.0f - std::exp(-std::pow(a / 3.1415927f, p) / (256.0f * a)));
    };
    blueGlowNorm_ = 1.0f - behind(blueskyGlowAmount, blueskyGlowPower);
    hazeGlowNorm_ = 1.0f - behind(hazeGlowAmount, hazeGlowPower);
  }
  // The link is resolved once per change, not per ray. A missing node, or one that is not a
  // shader, leaves null in the slot.
  nxBase* node = shadowFunction.LinkedNode(true);
  functions_[0] = node && node->IsTrue("is_shader") ? dynamic_cast<nxShader*>(node) : nullptr;
}

void* PlanetAtmosphere::GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator,
                                        void* data) {
  const nxPhaseClock::Scope phase(kNxPhaseAtmosphere);
  if (dirty_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested again under the lock, because another thread may have finished the update while this
    // one waited. The flag is cleared last, with release order, so a thread that sees it clear
    // also sees the finished values.
    if (dirty_.load(std::memory_order_relaxed)) {
      UpdateDerivedValues();
      dirty_.store(false, std::memory_order_release);
    }
  }

  if (state.LightDepth == 1) {
    // Returning data unchanged leaves the integrator its record for later rays.
    if (!enablePrimary) return data;
  } else {
    if (!enableSecondary) return data;
    if (!state.doCo) {
      // A shadow ray through the planet below the floor is blocked whole.
      const double r = std::max(0.0, radius + floorAltitude);
      double t0 = 0.0, t1 = 0.0;
      if (SphereRoots(state.Eye, state.P - state.Eye, centre, r * r, t0, t1) && t0 <= 1.0 &&
          t1 >= 0.0) {
        if (nxAtmosSample* s = integrator.AddSample(this, state.Eye)) {
          // Index -1 marks this sample as no step of the path, since steps count from 0. The data
          // pointer may still be null here.
          s->shaderWord1 = reinterpret_cast<uintptr_t>(data);
          s->shaderIndex = -1;
        }
        return data;
      }
    }
  }

  const unsigned char shadows = state.shadowsEnabled;
  const unsigned char surfaceShadows = state.surfaceShadowsEnabled;
  // Cleared only while the samples are made; both flags are put back afterwards so that this
  // node's setting does not leak into other shading.
  if (!enableRayTracedShadows) state.surfaceShadowsEnabled = 0;
  AtmosState* record = TraceAtmos(state, integrator, data);
  state.shadowsEnabled = shadows;
  state.surfaceShadowsEnabled = surfaceShadows;
  return record;
}

PlanetAtmosphere::AtmosState* PlanetAtmosphere::TraceAtmos(nxRenderState& state,
                                                           nxAtomicIntegrator& integrator,
                                                           void* data) {
  AtmosState* record = static_cast<AtmosState*>(data);
  // Allocated on an integrator's first ray and returned even when the ray misses the shell, so
  // that it is kept, reused and finally released by FreeIntegrationData.
  if (!record) record = new AtmosState();

  const nxVector E = state.Eye;
  const nxVector D = state.P - E;
  double t0 = 0.0, t1 = 0.0;
  if (!SphereRoots(E, D, centre, outerRadiusSquared_, t0, t1) || t0 > 1.0 || t1 < 0.0)
    return record;
  const nxVector A = E + D * t0;
  const nxVector B = E + D * t1;
  // The path is cut to the part of the segment inside the shell: it ends at P if P comes before
  // the far side, and starts at the eye if the near side lies behind it.
  const nxVector end = (B - E).Length() > D.Length() ? state.P : B;
  const nxVector start = (A - E).Dot(end - E) < 0.0 ? E : A;
  const double H = (start - end).Length();
  if (H < 1e-12) return record;
  // Points from the far end back towards the eye, which is why the steps below subtract it.
  const nxVector u = (start - end) * (1.0 / H);

  double n = numberOfSamples;
  // Longer paths get more samples by a square root: 288000 m through a 72000 m layer doubles 16 to
  // 32. Equal floor and ceiling give an infinite count, which is limited below.
  if (adjustToDistance) n *= std::sqrt(H / std::fabs(ceiling - floorAltitude));
  // A negative count (a project file may hold one) means no samples; the root below would
  // make it not a number, which counts as the most. A count that is not a number stays one.
  if (n < 0.0) n = 0.0;
  const int depth = state.LightDepth;
  if (depth > 1) {
    // Deeper and less important rays take a root of the count. At depth 2 with importance 1, k is
    // 0.5 and 16 samples become about 6.3; at depth 3 with importance 0.2, k is 1.8 and they
    // become about 2.7.
    const double i = state.rayImportance;
    const double k =
        state.doCo && (depth == 2 || i >= 0.5) ? 1.0 - 0.5 * i : (1.0 - 0.5 * i) * (depth - 1);
    n = std::pow(n, 1.0 / (k + 1.0));
  }
  // A count that is not finite, or too large, takes the most steps a ray may have; L and the
  // step length come from the clamped count so that the steps always cover the path.
  double N = std::floor(Draw(state) + n);
  if (!(N <= kMaxDitheredCount)) N = kMaxDitheredCount;
  if (N < 0.0) N = 0.0;
  // L is at least 1 even for no samples, which keeps the division by L valid.
  const int L = std::min(kMaxSteps - 1, static_cast<int>(N + 1.00001));
  const double delta = H / (N + 1.00001);

  record->densityColour = blueskyDensityColour.ToRender();
  if (state.doCo) {
    record->blueHorizon = blueskyHorizonColour.ToRender();
    record->hazeHorizon = hazeHorizonColour.ToRender();
    const nxManRgb& tint = enviroLightTint;
    const nxManRgb& hh = hazeHorizonColour;
    const nxManRgb& bh = blueskyHorizonColour;
    record->enviroWanted = depth <= 2 || !state.Setup().inPrePass;
    // Environment light would be black with any of these at zero, so its lookups are skipped.
    if (enviroLight == 0.0 || (tint.r == 0.0f && tint.g == 0.0f && tint.b == 0.0f) ||
        (hh.r == 0.0f && hh.g == 0.0f && hh.b == 0.0f && bh.r == 0.0f && bh.g == 0.0f &&
         bh.b == 0.0f))
      record->enviroWanted = false;
    record->blueEnviro = record->hazeEnviro = nxFCol();
    record->enviroCached = 0;
    record->enviroPhase16 = static_cast<int>(Draw(state) * 16.0);
    record->enviroPhase256 = static_cast<int>(Draw(state) * 256.0);

    nxRenderThreadContext& ctx = *state.context;
    // The extra element keeps the arrays from being empty without lights. Lights are packed
    // without the environment ones, so the glow tables use this packed index, not the one in the
    // thread context.
    record->lights.assign(static_cast<size_t>(ctx.numLights) + 1, nullptr);
    record->lightCount = 0;
    for (int i = 0; i < ctx.numLights; ++i) {
      nxLightState* light = &ctx.lightStates[static_cast<size_t>(i)];
      if (!light->IsEnviroLight())
        record->lights[static_cast<size_t>(record->lightCount++)] = light;
    }
    record->hazeGlow.assign(static_cast<size_t>(record->lightCount) + 1, 0.0);
    record->blueGlow.assign(static_cast<size_t>(record->lightCount) + 1, 0.0);
    const bool sameGlow = blueskyGlowAmount == hazeGlowAmount && blueskyGlowPower == hazeGlowPower;
    for (int i = 0; i < record->lightCount; ++i) {
      nxLightState* light = record->lights[static_cast<size_t>(i)];
      const nxVector l = light->Dir(E);
      const double ul = u.Dot(l);
      // Zero when the light's direction matches the viewing direction, -u. The clamp matters
      // because rounding just past 1 would make acos return not a number.
      const float theta = std::acos(std::clamp(static_cast<float>(-ul), -1.0f, 1.0f));
      const float rho =
          static_cast<float>(std::max(0.7 * state.rayConeAngle, light->AngularRadiusInRadians(E)));
      const bool glowing = light->DoGlowInAtmosphere();
      const float ha = static_cast<float>(hazeGlowAmount), hp = GlowPower(hazeGlowPower);
      const float ba = static_cast<float>(blueskyGlowAmount), bp = GlowPower(blueskyGlowPower);
      double& hazeGlow = record->hazeGlow[static_cast<size_t>(i)];
      hazeGlow = improvedGlowModel ? ImprovedGlow(theta, rho, ha, hp, glowing)
                                   : OlderGlow(theta, ha, hp, glowing);
      double& blueGlow = record->blueGlow[static_cast<size_t>(i)];
      if (rayleighPhaseFunction)
        blueGlow = 0.75 * (1.0 + ul * ul);
      else if (!improvedGlowModel)
        blueGlow = 1.0;
      else
        blueGlow = sameGlow ? hazeGlow : ImprovedGlow(theta, rho, ba, bp, glowing);
    }
  }

  // The array only grows, so it may hold leftover steps from a longer ray; stepCount tells how
  // many are current.
  if (record->steps.size() < static_cast<size_t>(L) + 1)
    record->steps.resize(static_cast<size_t>(L) + 1);
  record->stepCount = L + 1;
  const double u0 = Draw(state);
  const double firstJitter = Draw(state);
  const double lastJitter = Draw(state);
  const double invL = 1.0 / L;
  // A ray without colour shades opacities only: the middle, the footprints and the light of a
  // step are left for the next ray with colour, which writes them afresh.
  const bool colour = state.doCo != 0;
  for (int i = 0; i <= L; ++i) {
    AtmosStep& step = record->steps[static_cast<size_t>(i)];
    // One shared offset moves all inner boundaries, so each step starts where the previous one
    // ended. With L = 4 and u0 = 0.5 they lie at 0, 0.5, 1.5, 2.5, 3.5 and 4.
    const double tLo = i == 0 ? 0.0 : i - 1 + u0;
    const double tHi = i == L ? static_cast<double>(L) : i + u0;
    // Inner steps are already shifted by u0 and sample their middle; the first and last have one
    // fixed end and need a jitter of their own.
    const double j = i == 0 ? firstJitter : (i == L ? lastJitter : 0.5);
    // Squaring makes steps short near the viewer and long far away: the boundaries above land at
    // 0, 0.06, 0.56, 1.56, 3.06 and 4 times delta.
    step.lo = start - u * (delta * tLo * tLo * invL);
    step.hi = start - u * (delta * tHi * tHi * invL);
    step.samplePoint = step.lo + (step.hi - step.lo) * j;
    step.length = (step.hi - step.lo).Length();
    // Must be cleared because the record is reused; otherwise an altitude from the previous ray
    // would pass as known.
    step.loBoundary = Boundary();
    if (colour) {
      const double s = ((1.0 - j) * tLo + j * tHi) * invL;
      step.mid = (step.lo + step.hi) * 0.5;
      // The spacing of the squared positions grows as 2 * delta * s; the added invL keeps the
      // radius above zero at the start of the path.
      const double f = 2.0 * delta * (s + invL), f16 = 2.0 * delta * (s + 16.0 * invL);
      step.footprint = nxVector(f, f, f);
      step.footprint16 = nxVector(f16, f16, f16);
      step.blueDirect = step.hazeDirect = step.blueAmbient = step.hazeAmbient = nxFCol();
    }
    if (nxAtmosSample* sample = integrator.AddSample(this, step.samplePoint)) {
      sample->shaderWord1 = reinterpret_cast<uintptr_t>(record);
      sample->shaderIndex = i;
    }
  }
  return record;
}

nxFCol PlanetAtmosphere::EstimateBackgroundLightFromVoxels(nxVoxelCache<nxFCol>& cache,
                                                           nxRenderState& state,
                                                           const nxVector& p) {
  nxVoxelLightingSystem* system = state.VoxelLightingSystem();
  if (!system || state.RayRecursionDepth > system->maxRayDepth) return nxFCol();
  unsigned char* flag = nxVoxelLightingSystem::DuringLookupByte(state.context->threadSlot);
  // The previous value is restored at the end, so an inner call does not clear the flag while the
  // outer lookup is still running.
  const unsigned char was = flag ? *flag : 0;
  if (flag) *flag = 1;
  nxFCol result;
  if (was) {
    if (!state.context->rand) state.context->SeedRandom();
    nxMersenneTwister& mt = *state.context->rand;
    // Picks -1, 0 or 1. The unsigned cast comes before the remainder, which could otherwise be
    // negative.
    const int i = static_cast<int>(static_cast<uint32_t>(mt.genrand()) % 3u) - 1;
    const int j = static_cast<int>(static_cast<uint32_t>(mt.genrand()) % 3u) - 1;
    const int k = static_cast<int>(static_cast<uint32_t>(mt.genrand()) % 3u) - 1;
    result = nxVoxelLightingSystem::OneCachelessBackgroundSample(state, i, j, k, p);
  } else {
    result = nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(cache, state, p, 1);
  }
  if (flag) *flag = was;
  return result;
}
