// Preview hit shading: the hit's BSDF and its summary, BSDF evaluation, shadow transmittance with
// roulette, fast and full direct light, the atmosphere over a hit, and the transparency chain of
// a preview ray.
#pragma once

#include <cmath>
#include <cstdint>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/render_surface_info.h"
#include "nxlib/scene/bsdf.h"

class nxRenderState;
class nxScene;

struct nxRayportBsdfSummary {
  bool hasReflection = false;    // a lobe of kind 2 or 4
  bool hasTransmission = false;  // a lobe of kind 3
  nxFCol reflectionColour;
  nxFCol reflectionPeak;
  nxFCol transmissionColour;
  nxFCol importance;  // reflectionPeak + transmissionColour
};

// Shades the hit triangle's material into a copy of the state's BSDF; an empty BSDF (black
// emission) without material or surface shader.
nxBsdf RayportHitBsdf(nxScene& scene, uint32_t triIndex, nxRenderState& state,
                      const nxIntersection& hit, bool displace, bool fillSurfaceInfo);
nxRayportBsdfSummary RayportBsdfSummary(const nxBsdf& bsdf);
// Lobes with a weight: kind 2 weight x reflected, kind 3 weight x transmitted, kind 4 the
// lobe's reflectance model x reflected.
nxFCol RayportEvaluateBsdf(const nxBsdf& bsdf, const nxFCol& reflectedLight,
                           const nxFCol& transmittedLight, const nxVector& N, const nxVector& L,
                           const nxVector& V);
void RayportShadowTransmittance(nxFCol& transmittance, int maxHits, const nxVector& target,
                                nxRenderState& state, const nxVector& start, float importanceScale,
                                const nxRenderTerminatorFix& fix, const nxFCol& importanceColour,
                                int depth);
// All lights but the environment lights; V the unit vector from the hit towards the camera.
nxFCol RayportDirectLightingFast(nxRenderState& state, const nxRenderSurfaceInfo& info,
                                 const nxVector& V, const nxBsdf& bsdf,
                                 const nxRayportBsdfSummary& summary, int depth);
nxFCol RayportDirectLighting(nxRenderState& state, const nxRenderSurfaceInfo& info,
                             const nxVector& V, const nxBsdf& bsdf, int depth);
void RayportApplyAtmosphere(nxFCol& colour, const nxFCol& weight, nxRenderState& state,
                            const nxRay& ray, const nxVector& endPoint, bool asSecondary);
// ShadeHit once the hit's BSDF and surface info are known: the five lighting modes, then the
// atmosphere. time and counter are handed along unchanged.
nxFCol RayportShadeLit(nxRenderState& state, const nxRay& ray, const nxIntersection& hit,
                       const nxBsdf& bsdf, const nxRenderSurfaceInfo& info, int depth, int mode,
                       bool atmosphere, bool refine, const nxFCol& tint);

// ---- the small steps (hot: inline, no allocation)

// The fast direct light's cap: at most 4 in the largest channel.
inline nxFCol nxRayportCapIntensity(const nxFCol& I) {
  float m = std::fmax(I.r, std::fmax(I.g, I.b));
  if (std::fabs(m) <= 1e-6f) m = m < 0.0f ? -1e-6f : 1e-6f;
  const float k = std::fmin(1.0f, 4.0f / m);
  return I * k;
}

// Reflection and transmission cosines of a light at w = N.L; with a bump angle above 1e-4 the
// shadow-bump terms (wg = Ni.L).
inline void nxRayportCosineFactors(float w, float wg, bool bump, float bumpAngle, float LdotV,
                                   float& cR, float& cT) {
  if (!bump || bumpAngle <= 1e-4f) {
    cR = cT = std::fabs(w);
    return;
  }
  const float e = 6.0f * (3.1415927f - std::acos(std::fmax(-1.0f, std::fmin(1.0f, LdotV))));
  auto S = [e](float x) {
    if (e == 0.0f) return 1.0f;
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    return 1.0f - sign * (1.0f - std::pow(1.0f - std::fabs(x), e));
  };
  cT = std::fmax(0.0f, -w - bumpAngle * S(0.05f - 0.95f * wg));
  cR = std::fmax(0.0f, w - bumpAngle * S(0.05f + 0.95f * wg));
}

// Area samples of a soft shadow for an importance-weighted intensity m.
inline int nxRayportSoftShadowSamples(float m) {
  const double n = std::ceil(30.0 * static_cast<double>(m));
  return n >= 100.0 ? 100 : (n < 0.0 ? 0 : static_cast<int>(n));
}

// Roulette of a shadow ray of importance H with the uniform u: false when it dies; else the
// factor that keeps the estimate unbiased.
inline bool nxRayportShadowRoulette(float H, float u, float& factor) {
  if (H < 1e-6f) {
    if (u > 0.001f) return false;
    factor = 1000.0f;
    return true;
  }
  const float q = std::sqrt(H);
  if (u > q) return false;
  factor = q > 1.0f ? 1.0f : 1.0f / q;
  return true;
}

// Whether a preview ray goes on through a surface of transmittance t at this depth, and the
// weight of what it brings back.
inline bool nxRayportTransparencySurvives(const nxFCol& t, int depth, float u, float& weight) {
  const float L = (0.2125f * t.r + 0.7152f * t.g + 0.0724f * t.b) *
                  std::fmax(1.0f, 20.0f / static_cast<float>(depth));
  const float p = L < 1e-6f ? 0.001f : std::sqrt(L);
  weight = p > 1.0f ? 1.0f : 1.0f / p;
  return p > 1.0f || u < p;
}

namespace nx_rayport_detail {

inline bool Opaque(const nxFCol& t) {
  return std::fmax(std::fabs(t.r), std::fmax(std::fabs(t.g), std::fabs(t.b))) <= 1e-6f;
}

// The transparency chain of one preview ray. Ops gives: Begin() at every level (wavelengths),
// Uniform() in [0, 1), Query(ray, hit), Shade(ray, hit), Escaped(ray) and Finish(colour).
template <class Ops>
nxFCol TraceChain(Ops& ops, const nxRay& ray, nxIntersection& hit, int depth, const nxFCol& tint) {
  ops.Begin();
  nxFCol c;
  if (!ops.Query(ray, hit)) {
    c = tint * ops.Escaped(ray);
  } else {
    c = ops.Shade(ray, hit);
    const nxFCol t = hit.transmittance;
    if (!Opaque(t)) {
      c = c * nxFCol(1.0f - t.r, 1.0f - t.g, 1.0f - t.b);
      float w = 1.0f;
      if (nxRayportTransparencySurvives(t, depth, ops.Uniform(), w)) {
        // Aimed at the same far point, just past the surface.
        const nxVector far = ray.origin + ray.segment;
        const nxVector start = hit.pos + (hit.pos - ray.origin) * 3e-7;
        const nxRay next(start, far, 0);
        nxIntersection fresh;
        const nxFCol behind =
            depth > 63 ? tint * ops.Escaped(ray) : TraceChain(ops, next, fresh, depth + 1, tint);
        c = c + t * behind * w;
      }
    }
  }
  return ops.Finish(c);
}

// The shadow chain through semi-transparent surfaces. Ops gives Query(ray, hit) and Uniform().
template <class Ops>
void ShadowChain(Ops& ops, nxFCol& t, int maxHits, const nxVector& target, nxVector start,
                 float importanceScale, const nxFCol& importanceColour) {
  for (int k = 0;;) {
    const nxRay ray(start, target, 0);
    nxIntersection hit;
    if (!ops.Query(ray, hit)) return;
    t = t * hit.transmittance;
    if (++k >= maxHits) return;
    const nxFCol& c = importanceColour;
    const float H =
        (t.r * c.r * 0.2125f + t.g * c.g * 0.7152f + t.b * c.b * 0.0724f) * importanceScale;
    float factor = 1.0f;
    if (!nxRayportShadowRoulette(H, ops.Uniform(), factor)) {
      t = nxFCol();
      return;
    }
    t = t * factor;
    start = hit.pos + (hit.pos - start) * 3e-7;
  }
}

}  // namespace nx_rayport_detail
