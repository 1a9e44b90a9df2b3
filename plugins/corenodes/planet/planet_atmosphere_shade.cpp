// The planet atmosphere's sample shading: densities, ozone, transmittance, direct light with
// glow, fake dark and the shadow function, environment and ambient light.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/corenodes/planet/planet_atmosphere.h"
#include "plugins/corenodes/terrain/fast_exp.h"

namespace {

inline double FastExp(double x) {
  nxFastExp scratch;
  return PF_FastExp(x, scratch);
}

// A divisor within 1e-12 of zero is replaced by 1e-12 with its sign kept, and zero itself counts
// as positive, so ordinary values of a give a finite quotient: 16 / 0 becomes 1.6e13.
double SafeDiv(double a, double b) {
  if (std::fabs(b) > 1e-12) return a / b;
  return b >= 0.0 ? a / 1e-12 : a / -1e-12;
}

double Altitude(const nxVector& x, const nxVector& q, double r) { return (x - q).Length() - r; }

using Boundary = PlanetAtmosphere::Boundary;

// e^(-a/H) at a step boundary, worked out once for the steps on either side.
double BoundaryExp(const Boundary& b, double invH, double& value, bool& known) {
  if (!known) {
    value = PlanetAtmosphere::SafeExp(-b.altitude * invH);
    known = true;
  }
  return value;
}

// The mean of e^(-a/H) over the step's altitudes, or its value at the sample point when the
// step hardly changes altitude.
__attribute__((always_inline)) inline double DensityFactor(Boundary& lo, Boundary& hi, double aS,
                                                           double H, double invH, double m,
                                                           bool blue) {
  // With H = 1200 and m = 1/16 the threshold is 7.5. On a descending step da and eLo - eHi are
  // both negative, so the mean stays positive. Nearly level steps use the sample point, since both
  // differences shrink towards 0 there and their quotient would lose its digits.
  const double da = hi.altitude - lo.altitude;
  if (std::fabs(da) > 0.1 * H * m) {
    const double eLo = blue ? BoundaryExp(lo, invH, lo.blueExp, lo.blueExpKnown)
                            : BoundaryExp(lo, invH, lo.hazeExp, lo.hazeExpKnown);
    const double eHi = blue ? BoundaryExp(hi, invH, hi.blueExp, hi.blueExpKnown)
                            : BoundaryExp(hi, invH, hi.hazeExp, hi.hazeExpKnown);
    const double rho = (eLo - eHi) * SafeDiv(H, da);
    return rho <= static_cast<double>(1e-6f) ? 0.0 : rho;
  }
  return FastExp(-aS * invH);
}

double Sigmoid(double y) {
  if (y > 20.0) return 1.0;
  if (y < -20.0) return 2.0743125585571955e-9;
  return 1.0 / (1.0 + FastExp(-y));
}

// Inlined so that the three channels of a sample overlap.
__attribute__((always_inline)) inline float TransmittanceOf(float tau) {
  if (tau <= 0.0f) return 1.0f;
  const float e = static_cast<float>(FastExp(-static_cast<double>(tau)));
  // The weight w^2 is 1 at tau = 0 and 0 at tau = 1, so a vanishing depth tends to 1 whatever the
  // error of the fast exponential, and the curve meets e without a jump. At tau = 0.5 it gives
  // 0.75 e + 0.125, about 0.58.
  if (tau < 1.0f) {
    const float w = 1.0f - tau;
    return e + (w - e) * w * w;
  }
  return e;
}

float Channel(const nxFCol& c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }
float& Channel(nxFCol& c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }

}  // namespace

double PlanetAtmosphere::SafeExp(double x) {
  if (x < -13.815510749816895) return 0.0;
  if (x > 13.815510749816895) return 1000000.0025247573;
  return std::exp(x);
}

// Takes the smaller of a sine bump and a cubic rise. The bump alone would start at about 0.63 at
// 12000, so the rise, which is 0 there, removes the jump; the bump itself falls to about 0 at
// 63411. At 13000 the rise wins with 8 x 0.125^3 = 0.0156.
double PlanetAtmosphere::OzonePpm(double h) {
  if (h <= 12000.0 || h >= 63411.0) return 0.0;
  const double wave = 8.0 * (0.5 * std::sin((h - 21000.0) / 9000.0) + 0.5);
  const double rise = 0.000125 * (h - 12000.0);
  return std::min(wave, 8.0 * rise * rise * rise);
}

float PlanetAtmosphere::Transmittance(float tau) { return TransmittanceOf(tau); }

// Overwrites the state's positions, normals and shading results, so the caller has to keep a copy
// and put it back.
nxFCol PlanetAtmosphere::QuickCallShaderCd(nxRenderState& state, nxShader* shader,
                                           const nxVector& ground, const nxVector& point,
                                           const nxVector& normal) {
  state.Pg = ground;
  state.P = state.Pt = point;
  state.N = state.Ng = state.Nt = normal;
  shader->Shade(state.ShadingInterface());
  return state.Cutil;
}

// Turns one step of the ray record into a sample: depths first, then opacity, then light when
// colour is wanted. Light is added to the step's direct and ambient sums with +=, so these must be
// zero when a colour ray comes to the step.
void PlanetAtmosphere::ShadeSample(nxRenderState& state, nxAtmosSample& sample) {
  const nxPhaseClock::Scope phase(kNxPhaseAtmosphere);
  // A negative index marks an opaque black sample with no step behind it; shaderWord1 is not read,
  // so it need not hold a record.
  if (sample.shaderIndex < 0) {
    sample.direct = sample.indirect = nxFCol();
    sample.opacity = sample.alpha = nxFCol(1.0f, 1.0f, 1.0f);
    return;
  }
  AtmosState& ray = *reinterpret_cast<AtmosState*>(static_cast<uintptr_t>(sample.shaderWord1));
  const size_t index = static_cast<size_t>(sample.shaderIndex);
  AtmosStep& step = ray.steps[index];

  const unsigned char shadows = state.shadowsEnabled;
  const unsigned char surfaceShadows = state.surfaceShadowsEnabled;
  if (!enableRayTracedShadows) state.surfaceShadowsEnabled = 0;

  Boundary& lo = step.loBoundary;
  if (!lo.known) {
    lo.altitude = std::max(floorAltitude, Altitude(step.lo, centre, radius));
    lo.known = true;
  }
  // The next step of the ray starts where this one ends: it takes over what is worked out here.
  Boundary own;
  // Sharing needs the two ends to be exactly equal. The last step uses the local boundary, as
  // entries past stepCount do not belong to this ray.
  const bool shared =
      index + 1 < static_cast<size_t>(ray.stepCount) && ray.steps[index + 1].lo == step.hi;
  Boundary& hi = shared ? ray.steps[index + 1].loBoundary : own;
  if (!hi.known) {
    hi.altitude = std::max(floorAltitude, Altitude(step.hi, centre, radius));
    hi.known = true;
  }
  // The sample point's distance from the centre gives both its altitude and the up direction.
  const nxVector toSample = step.samplePoint - centre;
  const double upLength = toSample.Length();
  const double aS = std::max(floorAltitude, upLength - radius);
  const double m = invSampleCount_;
  const double rhoB = DensityFactor(lo, hi, aS, blueskyExpHeight, invBlueHeight_, m, true);
  const double rhoH = DensityFactor(lo, hi, aS, hazeExpHeight, invHazeHeight_, m, false);

  const double blueScale = blueskyDensity * rhoB * 1e-5;
  const nxFCol sigmaB = ray.densityColour * static_cast<float>(blueScale);
  const float sigmaH = static_cast<float>(hazeDensity * rhoH * 1e-5);
  nxFCol sigmaO;
  if (ozoneFactor != 0.0) {
    // The altitude is rescaled so that the ozone profile keeps its place in the air: with a scale
    // height of 4000, altitude 15000 looks up 30000.
    const double c = OzonePpm(aS * invBlueHeight_ * 8000.0);
    if (c != 0.0) {
      const float k = static_cast<float>(rhoB * c * 0.5 * ozoneFactor * blueskyDensity * 1e-5);
      const nxManRgb& d = redskyDecayColour;
      const float M = (d.r + d.g) * 0.5f;
      sigmaO = nxFCol(M + (d.r - M) * 0.5f, M + (d.g - M) * 0.5f, d.b) * k;
    }
  }
  const float len = static_cast<float>(step.length);
  step.blueDepth = sigmaB * len;
  step.hazeDepth = nxFCol(sigmaH, sigmaH, sigmaH) * len;
  const nxFCol tau = step.blueDepth + step.hazeDepth + sigmaO * len;
  const nxFCol T(TransmittanceOf(tau.r), TransmittanceOf(tau.g), TransmittanceOf(tau.b));
  const nxFCol o(1.0f - T.r, 1.0f - T.g, 1.0f - T.b);

  // Rays without colour stop here and leave direct, indirect and the step's light sums untouched.
  // The two shadow flags have to be put back on this path too.
  if (!state.doCo) {
    sample.opacity = sample.alpha = o;
    state.shadowsEnabled = shadows;
    state.surfaceShadowsEnabled = surfaceShadows;
    return;
  }

  const nxFCol K = enviroLightTint.Rgb() * static_cast<float>(enviroLight);
  const nxVector up = toSample * (upLength > 1e-12 ? 1.0 / upLength : 1e12);

  float S = 1.0f;
  nxShader* function = functions_[0];
  if (function && ray.lightCount > 0) {
    const nxVector ground = centre + up * radius;
    const nxRenderState backup(state);
    nxFCol c;
    // Without a bsdf the function is not called, c stays black and S comes out as 1.
    if (backup.bsdf) {
      state.ResetShadeAttributesCOA();
      state.doCd = 1;
      state.doCe = state.doCs = state.doCo = state.doOo = state.doAo = 0;
      state.Ao_surf = nxFCol(1.0f, 1.0f, 1.0f);
      state.Oo_surf = nxFCol(0.0f, 0.0f, 0.0f);
      c = QuickCallShaderCd(state, function, ground, step.samplePoint, up);
      state = backup;
    }
    // The weights add up to 1.0001, so white would give -0.0001 without the clamp. Pure red gives
    // 0.7875.
    S = std::clamp(1.0f - (0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b), 0.0f, 1.0f);
  }

  const float importance = state.rayImportance;
  const float x = std::max(sample.transmittance.r * o.r,
                           std::max(sample.transmittance.g * o.g, sample.transmittance.b * o.b));
  // Samples that add little are lit at a lower importance: a share of 0.25 halves it. The floor of
  // 0.001 is sqrt(1e-6), so there is no jump at the threshold.
  state.rayImportance = (x >= 1e-6f ? std::sqrt(x) : 0.001f) * importance;

  nxRenderThreadContext& ctx = *state.context;
  for (int i = 0; i < ray.lightCount; ++i) {
    nxLightState* light = ray.lights[static_cast<size_t>(i)];
    const double hazeGlow = ray.hazeGlow[static_cast<size_t>(i)];
    const double blueGlow = ray.blueGlow[static_cast<size_t>(i)];
    float F = 1.0f;
    if (fakeDarkPower > 0.0) {
      // d runs from 1 with the light overhead to -1 with it below. At sharpness 10 and power 1
      // these give F close to 1 and F = 0; at d = 0 the result is 0.5 x 0.5 = 0.25.
      const double d = up.Dot(light->Dir(step.samplePoint));
      F = static_cast<float>(std::pow((d + 1.0) * 0.5, fakeDarkPower) *
                             Sigmoid(d * fakeDarkSharpness));
    }
    if (light->DoShadowsFromSurfaces() || light->DoShadowsFromAtmosphere()) F *= S;
    nxFCol I;
    if (ctx.optimiseAtmoDirectLighting) {
      const float q = state.rayQualityScale * ctx.atmoDirectLightQuality;
      nxFCol w;
      // A channel's weight follows what this step could add to the picture; the 0.001 keeps the
      // transmittance factor above zero behind an opaque path.
      for (int c = 0; c < 3; ++c) {
        const float qc = (Channel(sample.transmittance, c) + 0.001f) * q;
        Channel(w, c) = static_cast<float>(
            (Channel(step.hazeDepth, c) * Channel(ray.hazeHorizon, c) * hazeGlow +
             Channel(step.blueDepth, c) * Channel(ray.blueHorizon, c) * blueGlow) *
            4.0 * qc * qc * F);
      }
      nxVector v = step.mid - state.Eye;
      const double vl = v.Length();
      v = v * ((vl > 1e-12 ? 1.0 / vl : 1e12) * step.length);
      I = light->DEV_IntensityOptimised(step.mid, v, step.footprint, nullptr, false, w, 0.0) * F;
    } else {
      I = light->Intensity(step.samplePoint, step.footprint, nullptr, 0.0) * F;
    }
    step.blueDirect += I * static_cast<float>(blueGlow);
    step.hazeDirect += I * static_cast<float>(hazeGlow);
  }

  if (K.r != 0.0f || K.g != 0.0f || K.b != 0.0f) {
    const bool preview =
        ctx.renderContext == 2 && ctx.render && ctx.render->IsAProgressiveRenderer();
    if (preview) {
      // One estimate serves up to 256 steps; a step shaded with nothing cached makes one at once,
      // whatever the phase.
      if (ray.enviroCached == 0 || (sample.shaderIndex + ray.enviroPhase256) % 256 == 0) {
        ray.enviroCached = 1;
        const nxFCol V = EstimateBackgroundLightFromVoxels(voxelCache_, state, step.samplePoint);
        // (1 + g) 2KV + (1 - g) 2KV for either component.
        ray.blueEnviro = ray.hazeEnviro = K * V * 4.0f;
      }
      step.blueAmbient += ray.blueEnviro;
      step.hazeAmbient += ray.hazeEnviro;
    } else if (ray.enviroWanted) {
      if (ray.enviroCached == 0 || (sample.shaderIndex + ray.enviroPhase16) % 16 == 0) {
        ray.enviroCached = 1;
        nxVector r;
        if (betterCacheRadius) {
          const double z = state.MicropolySpotSize(step.samplePoint);
          // The power of 0.667 pulls a wide footprint towards the spot size: with z = 1 and a
          // 16-fold footprint of 1000, the radius is about 100.
          const double e = z * std::pow(SafeDiv(16.0 * step.footprint16.x, z), 0.667);
          r = nxVector(e, e, e);
        } else {
          r = step.footprint16 * 16.0;
        }
        nxFCol A, B;
        state.EnviroIlluminationInAtmosphereAniso(A, B, step.samplePoint, r);
        const float gb = blueGlowNorm_, gh = hazeGlowNorm_;
        ray.blueEnviro = K * (A * (1.0f + gb) + B * (1.0f - gb));
        ray.hazeEnviro = K * (A * (1.0f + gh) + B * (1.0f - gh));
      }
      step.blueAmbient += ray.blueEnviro;
      step.hazeAmbient += ray.hazeEnviro;
    }
  }
  // Ambient is added after the cached pair, so the cache holds environment light alone.
  step.blueAmbient += ambient.Rgb();
  step.hazeAmbient += ambient.Rgb();

  for (int c = 0; c < 3; ++c) {
    const float t = Channel(tau, c);
    // beta and eta are the shares of blue sky and haze in the full depth. Ozone is part of t but
    // of neither share, so it adds opacity without scattering light of its own. The test for t = 0
    // avoids dividing 0 by 0 in empty air.
    const float beta = t == 0.0f ? Channel(step.blueDepth, c) : Channel(step.blueDepth, c) / t;
    const float eta = t == 0.0f ? Channel(step.hazeDepth, c) : Channel(step.hazeDepth, c) / t;
    const float oc = Channel(o, c);
    const float bh = Channel(ray.blueHorizon, c), hh = Channel(ray.hazeHorizon, c);
    Channel(sample.direct, c) =
        (bh * beta * Channel(step.blueDirect, c) + hh * eta * Channel(step.hazeDirect, c)) * oc;
    Channel(sample.indirect, c) =
        (bh * beta * Channel(step.blueAmbient, c) + hh * eta * Channel(step.hazeAmbient, c)) * oc;
    Channel(sample.opacity, c) = Channel(sample.alpha, c) = oc;
  }

  state.rayImportance = importance;
  state.shadowsEnabled = shadows;
  state.surfaceShadowsEnabled = surfaceShadows;
}
