// nxRenderState: surface lighting from the light states (direct diffuse, indirect from the
// environment lights, emission) and the quick illumination estimates of atmosphere shaders.
#include <algorithm>
#include <cmath>

#include "nxlib/raytrace/gi_cache_fill.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"

namespace {

constexpr double kSurfaceOffset = 9.99999997e-7;  // 1e-6 in single precision

bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// The first lobe of a kind, or null when absent or black.
const nxBsdfComponent* Lobe(const nxBsdf& bsdf, int kind) {
  // Only the first lobe of the kind is looked at. Callers read null as nothing to shade on that
  // side and skip its work.
  const nxBsdfComponent* lobe = bsdf.FirstLobeOfKind(kind);
  return lobe && !IsBlack(lobe->weightColour) ? lobe : nullptr;
}

// Light arriving from behind sees the surface turned over.
nxRenderSurfaceInfo Flipped(const nxRenderSurfaceInfo& s) {
  nxRenderSurfaceInfo f = s;
  f.facingN = -s.facingN;
  f.facingNi = -s.facingNi;
  // The flag has to turn together with both normals, otherwise the flipped copy would describe two
  // different sides at once.
  f.terminatorFix.backFace = s.terminatorFix.backFace ? 0 : 1;
  return f;
}

// The bump-corrected cosine: k less the bump angle a times a smooth step of h.
float BumpCosine(float k, float a, float h, float e) {
  // The factor f falls from 2 at h = -1 through 1 at h = 0 to 0 at h = 1, and e sets how sharp the
  // step is. With e = 2, h = 0.5 gives 1 - (1 - 0.25) = 0.25 and h = -0.5 gives 1.75. With e = 0
  // the factor is 1 for every h. The magnitude of h must not exceed 1, or pow gets a negative
  // base.
  const float s = h < 0.0f ? -1.0f : 1.0f;
  const float f = 1.0f - s * (1.0f - std::pow(1.0f - std::fabs(h), e));
  return std::max(0.0f, k - a * f);
}

// The shading extent: 0.7071 times the span of the triangle's corners on each axis.
nxVector ShadingExtent(const nxVector corners[3]) {
  nxVector e;
  for (int axis = 0; axis < 3; ++axis) {
    const double a = corners[0][axis], b = corners[1][axis], c = corners[2][axis];
    // Each axis is measured on its own, so corners at 1, 3 and 2 give 0.7071 * 2 = 1.4142, and a
    // triangle flat along an axis gives 0 there.
    e[axis] = 0.7071 * (std::max({a, b, c}) - std::min({a, b, c}));
  }
  return e;
}

// Detail radius of the GI pre-pass's surface details; 0 otherwise.
double DetailRadius(const nxRenderState& state, const nxVector& extent) {
  const nxRenderStateSetup& setup = state.Setup();
  if (!setup.inPrePass) return 0.0;
  const bool pt = state.context->pathTracing;
  const bool on = pt ? setup.ptGISurfaceDetails : setup.giSurfaceDetails;
  const int method = pt ? setup.ptGISurfaceDetailsMethod : setup.giSurfaceDetailsMethod;
  if (!on || (method != 0 && method != 1)) return 0.0;
  const int n = std::max(1, setup.giBlurRadius);
  // Half of the larger of the blurred spot size and twice the extent's length. With n = 4, a spot
  // of 0.1 and a length of 0.3 this is 0.5 * max(0.4, 0.6) = 0.3. A blur radius below 1 counts as
  // 1.
  return 0.5 * std::max(n * state.MicropolySpotSize(state.surface.position), 2.0 * extent.Length());
}

}  // namespace

// Sums the lights that are not environment lights; those are left to IndirectLighting. A light
// adds to the reflecting lobe or the transmitting lobe, never to both, depending on the side of
// facingN it lies on.
nxFCol nxRenderState::DirectDiffuseLighting(const nxBsdf& bsdf_) {
  if (lightingDisabled || !doCo) return nxFCol();
  const nxBsdfComponent* R = Lobe(bsdf_, kNxLobeDiffuseRefl);
  const nxBsdfComponent* T = Lobe(bsdf_, kNxLobeDiffuseTrans);
  if (!R && !T) return nxFCol();
  const nxVector extent = ShadingExtent(triCorners[0]);
  const double r = DetailRadius(*this, extent);
  // The point is shifted slightly to the side the light arrives from: the front for reflection,
  // the back for transmission.
  const nxVector offsetFront = surface.position + surface.facingN * kSurfaceOffset;
  const nxVector offsetBack = surface.position - surface.facingN * kSurfaceOffset;
  const nxVector V = (Eye - surface.position).Normalized();
  const bool bumped = surface.shadowBumps && surface.bumpAngle > 1e-4f;
  const float a = surface.bumpAngle;
  nxRenderSurfaceInfo flipped;
  // Filled only for a transmitting lobe; the loop reads it only under the same condition.
  if (T) flipped = Flipped(surface);
  nxFCol sum;
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (light.IsEnviroLight() || !light.Light()) continue;
    const nxVector L = T ? light.Dir(surface.position) : light.Dir();
    const float k = static_cast<float>(surface.facingN.Dot(L));
    float cR = k, cT = -k;
    if (bumped) {
      // The exponent runs from 6 pi, about 18.85, when the light lies in the direction of the eye,
      // down to 0 when it lies opposite. The clamp keeps acos from returning NaN when rounding
      // pushes the dot product past 1.
      const float e =
          (3.1415927f - std::acos(std::max(-1.0f, std::min(1.0f, static_cast<float>(V.Dot(L)))))) *
          6.0f;
      const float g = static_cast<float>(surface.facingNi.Dot(L));
      // The remapped cosine stays within -0.9 to 1 for unit vectors, which BumpCosine relies on.
      // Transmission uses the same mapping with g negated, since its light comes from the other
      // side.
      cR = BumpCosine(k, a, 0.95f * g + 0.05f, e);
      cT = BumpCosine(-k, a, 0.05f - 0.95f * g, e);
    }
    // The side is chosen by the uncorrected k, while the corrected cosine only scales the result.
    // The correction can darken a light but never bring in one from behind the surface.
    if (R && k > 0.0f)
      sum += R->weightColour * cR * light.Intensity(offsetFront, extent, &surface, r);
    // With both lobes present, k = 0 falls to transmission so that the two tests cover every k
    // once. The weight is 0 there, so this decides only which lobe evaluates the light.
    if (T && (R ? k <= 0.0f : k < 0.0f))
      sum += T->weightColour * cT * light.Intensity(offsetBack, extent, &flipped, r);
  }
  return sum;
}

// Returns null when no path tracer has been created yet and never creates one itself.
nxPathTrace::Engine* nxRenderState::PathTracer() const {
  return context && context->render ? context->render->PathTracerIfCreated() : nullptr;
}

// Adds to the accumulator without clearing it, so the caller must start it at black or at a value
// to build on. Pre-passes use the environment light loop below even when path tracing is on.
void nxRenderState::IndirectLighting(const nxPathTrace::Accumulator& accumulator,
                                     const nxBsdf& bsdf_, bool reflection, bool transmission) {
  // The loop below writes to colours[0], so an accumulator without an entry has to be turned away
  // here.
  if (!doCo || !accumulator.colours || accumulator.length < 1) return;
  const nxBsdfComponent* R = reflection ? Lobe(bsdf_, kNxLobeDiffuseRefl) : nullptr;
  const nxBsdfComponent* T = transmission ? Lobe(bsdf_, kNxLobeDiffuseTrans) : nullptr;
  if (!R && !T) return;
  // Path-traced final passes get their indirect light from the render's path tracer; a render
  // without one adds nothing here (creating it lazily would race between workers).
  if (!Setup().inPrePass && context->pathTracing) {
    nxPathTrace::Engine* engine =
        context->render ? context->render->PathTracerIfCreated() : nullptr;
    if (!engine) return;
    // Seen from the lighting position, as everywhere else in the lighting.
    const nxVector V = (Eye - surface.position).Normalized();
    // The engine also receives this state, so it is given copies of the surface and lobe; a change
    // to the surface member during the first call does not reach the second.
    const nxRenderSurfaceInfo shading = surface;
    if (R) {
      const nxBsdfComponent lobe = *R;
      engine->ShadeRay(accumulator, *this, shading, V, lobe, false, RayRecursionDepth);
    }
    if (T) {
      const nxBsdfComponent lobe = *T;
      engine->ShadeRay(accumulator, *this, shading, V, lobe, false, RayRecursionDepth);
    }
    return;
  }
  const nxVector extent = ShadingExtent(triCorners[0]);
  const double r = DetailRadius(*this, extent);
  nxRenderSurfaceInfo flipped;
  if (T) flipped = Flipped(surface);
  nxFCol& sum = accumulator.colours[0];
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (!light.IsEnviroLight()) continue;
    const nxVector D = light.Dir();
    const float k = static_cast<float>(surface.facingN.Dot(D));
    // Unlike the direct lighting, this uses the plain cosine without bump correction and the
    // surface position without an offset.
    if (R && k > 0.0f)
      sum += R->weightColour * k * light.Intensity(surface.position, extent, &surface, r);
    if (T && (R ? k <= 0.0f : k < 0.0f))
      sum += T->weightColour * (-k) * light.Intensity(surface.position, extent, &flipped, r);
  }
}

nxFCol nxRenderState::IndirectDiffReflLighting(const nxBsdf& bsdf_) {
  // Under path tracing this returns black in every pass, so the engine branch of IndirectLighting
  // is never entered from here; path-traced indirect light needs a direct call with the caller's
  // accumulator.
  if (lightingDisabled || context->pathTracing) return nxFCol();
  nxFCol sum;
  IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf_, true, false);
  return sum;
}

nxFCol nxRenderState::IndirectDiffTransLighting(const nxBsdf& bsdf_) {
  if (lightingDisabled || context->pathTracing) return nxFCol();
  nxFCol sum;
  IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf_, false, true);
  return sum;
}

void nxRenderState::OutputSurfaceEmissionAndStandardLighting(const nxBsdf& bsdf_) {
  // Emission is written even when colour is not asked for; the three lighting outputs then keep
  // their earlier values.
  Cemit_surf = bsdf_.emission;
  if (!doCo) return;
  directDiff = indirectDiffRefl = indirectDiffTrans = nxFCol();
  directDiff = DirectDiffuseLighting(bsdf_);
  indirectDiffRefl = IndirectDiffReflLighting(bsdf_);
  indirectDiffTrans = IndirectDiffTransLighting(bsdf_);
  // This must follow the assignment of indirectDiffRefl, which would overwrite it. Added light
  // therefore counts even when the indirect term itself is black, as under path tracing or with
  // lighting disabled.
  for (const nxBsdfComponent& lobe : bsdf_.lobes)
    if (lobe.kind == kNxLobeAddedLight) indirectDiffRefl += lobe.weightColour;
}

// The path tracer shades BSDF lobes only inside a render that owns one; every ray deeper than 7
// takes the entry of depth 7. The lobes of one kind are traced only when colour is asked for.
void nxRenderState::PathTraceSurfaceBsdf(const nxPathTrace::Accumulator& accumulator,
                                         const nxBsdf& bsdf_) {
  // Negative depths take the entry of depth 0.
  PathTraceBsdfLobes(std::min(std::max(RayRecursionDepth, 0), 7), accumulator, bsdf_);
}
void nxRenderState::PathTraceLobesKind4(const nxPathTrace::Accumulator& accumulator,
                                        const nxBsdf& bsdf_) {
  if (doCo) PathTraceBsdfLobesOfKind(accumulator, bsdf_, 4);
}
void nxRenderState::PathTraceLobesKind5(const nxPathTrace::Accumulator& accumulator,
                                        const nxBsdf& bsdf_) {
  if (doCo) PathTraceBsdfLobesOfKind(accumulator, bsdf_, 5);
}

// No cosine or lobe weight enters here: the intensities at P are summed and scaled, so two lights
// of 1 and 3 give 1. The lightingDisabled flag is not consulted.
nxFCol nxRenderState::DirectIsotropicIllumination() {
  if (!doCo) return nxFCol();
  const nxVector extent = ShadingExtent(triCorners[0]);
  nxFCol sum;
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (light.IsEnviroLight() || !light.Light()) continue;
    sum += light.Intensity(P, extent, &surface, 0.0);
  }
  return sum * 0.25f;
}

nxFCol nxRenderState::DirectIsotropicIlluminationWithoutShadows() {
  if (!doCo) return nxFCol();
  nxFCol sum;
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (light.IsEnviroLight() || !light.Light()) continue;
    double d = 0.0;
    // TracePos also fills d, so it has to run before the intensity call that takes both the
    // direction and d.
    const nxVector L = light.TracePos(P, d);
    sum += light.DirectIntensityWithoutShadows(P, &surface, L, d);
  }
  return sum * 0.25f;
}

// The final pass reads both colours from the caches; the pre-pass computes them from the
// environment lights and stores them for it.
void nxRenderState::EnviroIlluminationInAtmosphereAniso(nxFCol& towardsEye, nxFCol& awayFromEye,
                                                        const nxVector& position,
                                                        const nxVector& extent) {
  // Cleared first, so that the early returns without caches or atmosphere lights leave black in
  // both outputs.
  towardsEye = awayFromEye = nxFCol();
  const nxRenderStateSetup& setup = Setup();
  if (!giCaches) return;
  if (!setup.inPrePass) {
    float w = 0.0f;
    towardsEye = giCaches->AforCache(*this)->Lookup(position, position, nullptr, false, w);
    awayFromEye = giCaches->AremCache(*this)->Lookup(position, position, nullptr, false, w);
    return;
  }
  if (context->numEnviroAtmosphereLights < 1) return;
  const nxVector D = (position - RootEye).Normalized();
  // The light sample radius is shared state of this object, widened only for the loop below. Any
  // new exit from the loop must restore it, or later light evaluations would use this radius.
  const float savedRadius = lightSampleRadius;
  const int n = std::max(1, setup.giBlurRadius);
  lightSampleRadius =
      static_cast<float>(std::max(n * MicropolySpotSize(position), 2.0 * extent.Length()));
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (!light.IsEnviroLight()) continue;
    const nxFCol I = light.Intensity(position, extent, nullptr, 0.0);
    // Splits each light by its direction against the line from the eye to the point. A light
    // straight ahead beyond the point gives w = 1, all towards the eye; one at a right angle gives
    // 0.5 to each. The two shares always add up to I.
    const float w = static_cast<float>(0.5 * D.Dot(light.Dir(position)) + 0.5);
    towardsEye += I * w;
    awayFromEye += I * (1.0f - w);
  }
  lightSampleRadius = savedRadius;
  // The outputs are returned either way; this condition decides only whether they also become
  // cache samples.
  if (nxTracingBucketPixels(*this) && LightDepth < 3) {
    const nxVector zero(0, 0, 0);
    const double minRadius = 2.0 * extent.Length();
    giCaches->AforCache(*this)->AddSample(position, position, zero, towardsEye, minRadius,
                                          setup.giBlurRadius);
    giCaches->AremCache(*this)->AddSample(position, position, zero, awayFromEye, minRadius,
                                          setup.giBlurRadius);
  }
}

// Estimates the environment light seen along the ray from position to target, without tracing that
// ray.
nxFCol nxRenderState::QuickTraceColor(const nxVector& position, const nxVector& target,
                                      const nxVector& normal) {
  if (context->numEnviroSurfaceLights == 0) return nxFCol();
  const nxVector R = (target - position).Normalized();
  nxRenderSurfaceInfo info;
  info.facingN = normal;
  const nxVector zero(0, 0, 0);
  nxFCol sum;
  for (int j = 0; j < context->numLights; ++j) {
    nxLightState& light = context->lightStates[j];
    if (!light.IsEnviroLight() || IsBlack(light.Light()->surfaceColour)) continue;
    const nxVector D = light.Dir();
    const double a = normal.Dot(D), b = R.Dot(D);
    // Lights must lie in front of both the surface and the ray direction. Written as a negated
    // test, it also skips NaN cosines.
    if (!(a > 0 && b > 0)) continue;
    const nxFCol I = light.Intensity(position, zero, &info, 0.0);
    // With a = 0.5, b = 0.8 and R.Dot(normal) = 0.5 the weight is 2 * min(0.8, 1.0) = 1.6. The
    // floor of 1e-12 prevents division by zero or a negative weight when the ray grazes or enters
    // the surface; b then normally decides.
    const double w = 2.0 * std::min(b, a / std::max(1e-12, R.Dot(normal)));
    sum += I * static_cast<float>(w);
  }
  return sum;
}
