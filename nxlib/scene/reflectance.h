// Specular reflectance, transmission and Fresnel kernels evaluated per light for every lobe.
#pragma once

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/vector.h"

// Directions and the normal are unit vectors: n the surface normal, l towards the light, v towards
// the viewer. c0 is the reflectance where the Fresnel term is 0, c1 where it is 1; eta is the
// per-channel refractive index. Every kernel is pure and safe on any thread. The mix of double and
// single precision below is deliberate: rendered highlights depend on which steps round to float
// (the q terms near the peak cancel), so a single-precision step must stay single.

// User-interface names of the two Beckmann models.
inline constexpr char nxBeckmannLV2Name[] = "Beckmann LV 2";
inline constexpr char nxBeckmannLV45Name[] = "Beckmann LV 4.5";

namespace nx_reflectance {

// (l + v) normalised; a vanishing sum is scaled up instead of divided by zero.
inline nxVector HalfVector(const nxVector& l, const nxVector& v) {
  const nxVector s = l + v;
  const double len = s.Length();
  return len > 1e-12 ? s / len : s * 1e12;
}

// Dielectric Fresnel term for cosine c. eps is 1e-6 in the guarded kernels and 0 in the others; a
// division by exactly 0 keeps its numerator. A negative radicand (total internal reflection) gives
// NaN, and it is passed on: the callers decide what to do with it.
inline float Fresnel(float c, float eta, float eps) {
  const float g = std::sqrt(eta * eta + c * c - 1.0f);
  float a = (g - c) * (g - c);
  const float da = (g + c) * (g + c) + eps;
  if (da != 0.0f) a /= da;
  const float bn = c * (g + c) - 1.0f;
  const float bd = c * (g - c) + 1.0f;
  float b = bn * bn;
  const float db = bd * bd + eps;
  if (db != 0.0f) b /= db;
  return 0.5f * a * (1.0f + b);
}

// Trowbridge-Reitz distribution alpha^2 / (4 q^2). Below |alpha| = 1e-6 the factor 0.25/alpha^2
// becomes the fixed 2.5e11 so that alpha = 0 gives 0, not inf or NaN.
inline float TrowbridgeReitz(float nhf, float alpha) {
  const float t = nhf * nhf;
  const float a2 = alpha * alpha;
  const float q = t * (a2 - 1.0f) + 1.0f;
  const float r = q != 0.0f ? a2 / q : a2;
  const float k = std::fabs(alpha) > 1e-6f ? 0.25f / a2 : 2.5e11f;
  return r * r * k;
}

// Beckmann-type distribution exp(-(tan/m)^e) / (4 m^2 nh^4); tau = float(tan(acos(nh))) and
// nh4f = float(nh^4) are shared by the channels.
inline float Beckmann(float tau, float nh4f, float m, float e) {
  const float x = m != 0.0f ? tau / m : tau;
  const float num = std::exp(-std::pow(x, e));
  const float den = 4.0f * m * m * nh4f;
  return den != 0.0f ? num / den : num;
}

// Rational approximation of the Smith shadowing term for Beckmann roughness.
inline float SmithG1(float x) {
  if (!(x < 1.6f)) return 1.0f;
  return (3.535f * x + 2.181f * x * x) / (1.0f + 2.276f * x + 2.577f * x * x);
}

// Torrance-Sparrow shadowing min(1, a, b); a NaN ratio is skipped, as a comparison would.
inline double ShadowingTS(double a, double b) {
  double g = 1.0;
  if (a < g) g = a;
  if (b < g) g = b;
  return g;
}

inline float Lerp(float c0, float c1, float f) { return c0 + f * (c1 - c0); }

inline float Tint(float c0, float c1, float w) {
  return std::clamp(c0 + (c1 - c0) * w, 0.0f, 1.0f);
}

// Dot products shared by the specular kernels.
struct Geometry {
  double nl, nh, vh, hl;
};

inline Geometry MakeGeometry(const nxVector& n, const nxVector& l, const nxVector& v) {
  const nxVector h = HalfVector(l, v);
  return {n.Dot(l), n.Dot(h), v.Dot(h), h.Dot(l)};
}

inline double DPlus(double nl, double nv) { return std::max(1e-12, nl * nv); }

inline double Pow4(double x) { return (x * x) * (x * x); }

// Shared body of nxBlinn (Torrance-Sparrow shadowing, guarded Fresnel of v.h) and nxBlinnModified
// (exponential shadowing, unguarded Fresnel of h.l).
template <bool Modified>
inline nxFCol BlinnFamily(const nxFCol& c0, const nxFCol& c1, const nxFCol& eta, const nxVector& n,
                          const nxVector& l, const nxVector& v, const nxFCol& alpha) {
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  const double a = 2.0 * g.nh * nv / g.vh;
  const double b = 2.0 * g.nh * g.nl / g.vh;
  double shadow;
  if (Modified) {
    if (a <= 0.0 || b <= 0.0) return {};
    shadow = (1.0 - std::exp(-a)) * (1.0 - std::exp(-b));
  } else {
    shadow = ShadowingTS(a, b);
    if (shadow <= 0.0) return {};
  }
  const float nhf = static_cast<float>(g.nh);
  const float fc = static_cast<float>(Modified ? g.hl : g.vh);
  const float eps = Modified ? 0.0f : 1e-6f;
  const double dplus = DPlus(g.nl, nv);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float t = TrowbridgeReitz(nhf, alpha[i]);
    const float lerp = Lerp(c0[i], c1[i], Fresnel(fc, eta[i], eps));
    out[i] = static_cast<float>(static_cast<double>(t * lerp) * shadow / dplus);
  }
  return out;
}

}  // namespace nx_reflectance

// Blinn-style microfacet reflection: Trowbridge-Reitz distribution with per-channel roughness
// alpha, Torrance-Sparrow shadowing and the guarded Fresnel term of v.h.
inline nxFCol nxBlinn(const nxFCol& c0, nxFCol c1, const nxFCol& eta, const nxVector& n,
                      const nxVector& l, const nxVector& v, const nxFCol& alpha) {
  return nx_reflectance::BlinnFamily<false>(c0, c1, eta, n, l, v, alpha);
}

// As nxBlinn with exponential shadowing and the unguarded Fresnel term of h.l.
inline nxFCol nxBlinnModified(const nxFCol& c0, nxFCol c1, const nxFCol& eta, const nxVector& n,
                              const nxVector& l, const nxVector& v, const nxFCol& alpha) {
  return nx_reflectance::BlinnFamily<true>(c0, c1, eta, n, l, v, alpha);
}

// Beckmann-type distribution with per-channel roughness m and exponent e, exponential shadowing
// and the guarded Fresnel term of v.h.
inline nxFCol nxSpecularBeckmannLV2(const nxFCol& c0, nxFCol c1, const nxFCol& eta,
                                    const nxVector& n, const nxVector& l, const nxVector& v,
                                    const nxFCol& m, const nxFCol& e) {
  using namespace nx_reflectance;
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  const double a = 2.0 * g.nh * nv / g.vh;
  const double b = 2.0 * g.nh * g.nl / g.vh;
  if (a <= 0.0 || b <= 0.0) return {};
  const double shadow = (1.0 - std::exp(-a)) * (1.0 - std::exp(-b));
  const float tau = static_cast<float>(std::tan(std::acos(g.nh)));
  const float nh4f = static_cast<float>(Pow4(g.nh));
  const float vhf = static_cast<float>(g.vh);
  const double dplus = DPlus(g.nl, nv);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float lerp = Lerp(c0[i], c1[i], Fresnel(vhf, eta[i], 1e-6f));
    const float d = Beckmann(tau, nh4f, m[i], e[i]);
    out[i] = static_cast<float>(static_cast<double>(lerp * d) * shadow / dplus);
  }
  return out;
}

// Beckmann model with Smith shadowing and a broad part: roughness r, exponent e, broad weight s and
// tint mix w (the share of c1 in the broad part's tint).
inline nxFCol nxSpecularBeckmannLV45(const nxFCol& c0, nxFCol c1, const nxFCol& eta,
                                     const nxVector& n, const nxVector& l, const nxVector& v,
                                     float r, float e, float s, float w) {
  using namespace nx_reflectance;
  const double nv = n.Dot(v);
  if (nv <= 0.0) return {};
  const double nl = n.Dot(l);
  if (nl <= 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  const float nvf = static_cast<float>(nv);
  const float nlf = static_cast<float>(nl);
  const float g1v = SmithG1(nvf / (std::sqrt(1.0f - nvf * nvf) * 2.0f * r));
  const float g1l = SmithG1(nlf / (std::sqrt(1.0f - nlf * nlf) * 2.0f * r));

  const double rr = static_cast<double>(r) + 1e-12;
  const double nh4 = Pow4(g.nh);
  const float dist = static_cast<float>(
      std::exp(-std::pow(std::tan(std::acos(g.nh)) / rr, static_cast<double>(e))) /
      (rr * rr * nh4 + 1e-12));

  float gs = 0.0f;
  if (g1v > 1e-6f && g1l > 1e-6f)
    gs = 1.0f / ((1.0f - g1v) / (g1v + 1e-6f) + 1.0f + (1.0f - g1l) / (g1l + 1e-6f));
  const float spec = static_cast<float>(g.nh) * dist * gs;

  const float uv = 0.5f * static_cast<float>(2.0 * nv) + 0.5f * g1v;
  const float ul = 0.5f * static_cast<float>(2.0 * nl) + 0.5f * g1l;
  float gb = 0.0f;
  if (uv > 1e-6f && ul > 1e-6f)
    gb = 1.0f / ((1.0f - ul) / (ul + 1e-6f) + (1.0f - uv) / (uv + 1e-6f) + 1.0f);
  const float broad = r / (r + 0.5f) * 2.0f * (gb * dist * static_cast<float>(nh4)) * s;

  // 1e-6 is the single-precision constant widened to double, as the reference results use.
  const float d = static_cast<float>(4.0 * nv * nl + 9.999999974752427e-07);
  const float vhf = static_cast<float>(g.vh);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float lerp = Lerp(c0[i], c1[i], Fresnel(vhf, eta[i], 1e-6f));
    const float num = lerp * (spec + Tint(c0[i], c1[i], w) * broad);
    out[i] = d != 0.0f ? num / d : num;
  }
  return out;
}

// GGX (Trowbridge-Reitz) model with height-correlated shadowing and a tinted sheen of weight s:
// roughness r, broad weight s, tint mix w. The eighth argument is part of the common lobe call
// and is not read.
inline nxFCol nxSpecularGGX(const nxFCol& c0, nxFCol c1, const nxFCol& eta, const nxVector& n,
                            const nxVector& l, const nxVector& v, float r, float /*unused*/,
                            float s, float w) {
  using namespace nx_reflectance;
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  const double nl = g.nl;
  const float nvf = static_cast<float>(nv);
  const float nlf = static_cast<float>(nl);
  const float a2 = r * r;
  const float gv = std::sqrt(nvf * nvf * (1.0f - a2) + a2) + nvf;
  const float gl = std::sqrt(nlf * nlf * (1.0f - a2) + a2) + nlf;
  const float gs = 4.0f * nvf * nlf / (gl * gv);
  if (gs < 0.0f) return {};

  const double rho = static_cast<double>(r) + 9.999999974752427e-07;  // widened 1e-6f
  const double rho2 = rho * rho;
  const float nhf = static_cast<float>(g.nh);
  const float q = nhf * nhf * static_cast<float>(rho2 - 1.0) + 1.0f;
  const double qd = q;
  const double dist = rho2 / (qd * qd + 1e-12);
  const float sheen = s * std::sqrt(nvf * nlf) * 2.6f;
  const double o = dist * gs / (1e-6 + 4.0 * nv * nl);
  const float vhf = static_cast<float>(g.vh);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float lerp = Lerp(c0[i], c1[i], Fresnel(vhf, eta[i], 1e-6f));
    const float tint = 1.0f + Tint(c0[i], c1[i], w) * sheen;
    out[i] = static_cast<float>(static_cast<double>(tint * lerp) * o);
  }
  return out;
}

// Evaluates a specular lobe by its model index: 0 nxBlinn, 1 nxSpecularBeckmannLV2, 3
// nxSpecularGGX, any other value (2, negative, above 3) nxSpecularBeckmannLV45. The lobe's
// refractive index, roughness and exponent go to all three channels where a model takes colours.
// The result is still to be multiplied by the light's colour.
inline nxFCol nxSpecularByModel(int model, const nxFCol& c0, const nxFCol& c1, float eta,
                                const nxVector& n, const nxVector& l, const nxVector& v,
                                float roughness, float exponent, float broad, float tintMix) {
  const nxFCol eta3(eta, eta, eta);
  const nxFCol r3(roughness, roughness, roughness);
  switch (model) {
    case 0:
      return nxBlinn(c0, c1, eta3, n, l, v, r3);
    case 1:
      return nxSpecularBeckmannLV2(c0, c1, eta3, n, l, v, r3, nxFCol(exponent, exponent, exponent));
    case 3:
      return nxSpecularGGX(c0, c1, eta3, n, l, v, roughness, exponent, broad, tintMix);
    default:
      return nxSpecularBeckmannLV45(c0, c1, eta3, n, l, v, roughness, exponent, broad, tintMix);
  }
}

// Per-channel unguarded Fresnel term of the cosine float(a.b).
inline nxFCol nxFresnelLegacy(const nxVector& a, const nxVector& b, const nxFCol& eta) {
  const float c = static_cast<float>(a.Dot(b));
  return {nx_reflectance::Fresnel(c, eta.r, 0.0f), nx_reflectance::Fresnel(c, eta.g, 0.0f),
          nx_reflectance::Fresnel(c, eta.b, 0.0f)};
}

// Unpolarised Fresnel reflectance from relative index k and the cosines of incidence ci and
// transmission ct. A denominator at or below 1e-12 in magnitude keeps its sign (zero counts as
// positive) but is held at 1e-12, so ci = ct = 0 gives 0 rather than NaN.
inline double nxFresnel(const double& k, const double& ci, const double& ct) {
  double ds = ci + k * ct;
  if (std::fabs(ds) <= 1e-12) ds = ds >= 0.0 ? 1e-12 : -1e-12;
  double dp = ct + k * ci;
  if (std::fabs(dp) <= 1e-12) dp = dp >= 0.0 ? 1e-12 : -1e-12;
  const double rs = (ci - k * ct) / ds;
  const double rp = (ct - k * ci) / dp;
  return 0.5 * (rs * rs + rp * rp);
}

// Single-precision form for the path tracer, guarded at 1e-6.
inline float nxFresnel(float k, float ci, float ct) {
  float ds = ci + k * ct;
  if (std::fabs(ds) <= 1e-6f) ds = ds >= 0.0f ? 1e-6f : -1e-6f;
  float dp = ct + k * ci;
  if (std::fabs(dp) <= 1e-6f) dp = dp >= 0.0f ? 1e-6f : -1e-6f;
  const float rs = (ci - k * ct) / ds;
  const float rp = (ct - k * ci) / dp;
  return 0.5f * (rs * rs + rp * rp);
}

// Cook-Torrance reflection: Beckmann-type distribution (per-channel roughness m, exponent e),
// Torrance-Sparrow shadowing, unguarded Fresnel term of h.l.
nxFCol nxCookTorrance(const nxFCol& c0, nxFCol c1, const nxFCol& eta, const nxVector& n,
                      const nxVector& l, const nxVector& v, const nxFCol& m, const nxFCol& e);

// Fresnel-weighted Trowbridge-Reitz distribution with exponential shadowing of the product of the
// two ratios; no colour mix. The flag is not read.
nxFCol nxSpecular(const nxVector& n, const nxVector& l, const nxVector& v, const nxFCol& alpha,
                  const nxFCol& eta, bool unused);

// Microfacet reflection with a distribution from the mean roughness of the three channels. The
// last argument is not read.
nxFCol nxMFSpecular(const nxVector& n, const nxVector& l, const nxVector& v,
                    const nxFCol& roughness, const nxFCol& eta, float unused);

// Rough dielectric transmission between directions A and B through normal N, for roughness r,
// relative index eta and exponent e. 0 unless the two directions lie on opposite sides.
float nxTransmissionFloat_CookTorranceModified(nxFVector N, nxFVector A, nxFVector B, float r,
                                               float eta, float e);

// Per-channel form of the transmission above; the vectors are narrowed to single precision.
nxFCol nxTransmission_CookTorranceModified(const nxVector& N, const nxVector& A, const nxVector& B,
                                           const nxFCol& r, const nxFCol& eta, const nxFCol& e);
