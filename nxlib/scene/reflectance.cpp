// Out-of-line reflectance kernels: Cook-Torrance, the Fresnel-weighted distributions and the rough
// dielectric transmission.
#include "nxlib/scene/reflectance.h"

using namespace nx_reflectance;

// The reflection kernels reject a viewer below the surface, take their shared cosines from
// MakeGeometry, then multiply distribution, Fresnel and shadowing terms and divide by the floored
// product of n.l and n.v. The transmission kernel builds its own geometry across the surface.
// Callers must pass unit vectors, as the inputs are not normalised here.
nxFCol nxCookTorrance(const nxFCol& c0, nxFCol c1, const nxFCol& eta, const nxVector& n,
                      const nxVector& l, const nxVector& v, const nxFCol& m, const nxFCol& e) {
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  const float tau = static_cast<float>(std::tan(std::acos(g.nh)));
  const float nh4f = static_cast<float>(Pow4(g.nh));
  const nxFCol dist(Beckmann(tau, nh4f, m.r, e.r), Beckmann(tau, nh4f, m.g, e.g),
                    Beckmann(tau, nh4f, m.b, e.b));
  // Head-on, with n = l = v, both ratios are 2 and the shadowing is capped at 1. Light below the
  // surface makes a ratio negative, so the result is black.
  const double shadow = ShadowingTS(2.0 * g.nh * nv / g.vh, 2.0 * g.nh * g.nl / g.vh);
  if (shadow <= 0.0) return {};
  const float hlf = static_cast<float>(g.hl);
  const double dplus = DPlus(g.nl, nv);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float lerp = Lerp(c0[i], c1[i], Fresnel(hlf, eta[i], 0.0f));
    out[i] = static_cast<float>(static_cast<double>(lerp * dist[i]) * shadow / dplus);
  }
  return out;
}

nxFCol nxSpecular(const nxVector& n, const nxVector& l, const nxVector& v, const nxFCol& alpha,
                  const nxFCol& eta, bool /*unused*/) {
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  // Head-on p is 4, so the shadow is 1 - exp(-4), about 0.98, nearing 1 smoothly instead of being
  // capped.
  const double p = (2.0 * g.nh * g.nl / g.vh) * (2.0 * g.nh * nv / g.vh);
  if (p <= 0.0) return {};
  const double shadow = 1.0 - std::exp(-p);
  const float nhf = static_cast<float>(g.nh);
  const float hlf = static_cast<float>(g.hl);
  const double dplus = DPlus(g.nl, nv);
  nxFCol out;
  for (int i = 0; i < 3; ++i) {
    const float t = TrowbridgeReitz(nhf, alpha[i]);
    const float f = Fresnel(hlf, eta[i], 0.0f);
    out[i] = static_cast<float>(static_cast<double>(t * f) * shadow / dplus);
  }
  return out;
}

nxFCol nxMFSpecular(const nxVector& n, const nxVector& l, const nxVector& v,
                    const nxFCol& roughness, const nxFCol& eta, float /*unused*/) {
  const double nv = n.Dot(v);
  if (nv < 0.0) return {};
  const Geometry g = MakeGeometry(n, l, v);
  // 0.33333334 is 1/3 rounded to single precision; the channels are summed g, r, b.
  const float m = (roughness.g + roughness.r + roughness.b) * 0.33333334f;
  const float b = nxGuardedReciprocal(m);
  const float nhf = static_cast<float>(g.nh);
  const float y = b * 0.6f * (std::acos(nhf) - 1e-6f);
  // At the peak y drops to zero or below, so the exponent is pinned near its value for y = 1e-6:
  // exp gives 0, x is 0.75 and dist about 0.316 b^2.
  const float ex = y < 1e-6f ? -1333333.25f : -1.0f / (0.75f * y);
  const float x = 0.75f * (1.0f - std::exp(ex));
  const float dist = x * x * x * x * (b * b);

  const float nlf = static_cast<float>(g.nl);
  const float nvf = static_cast<float>(nv);
  const float vhf = static_cast<float>(g.vh);
  const float p = (2.0f * nhf * nlf / vhf) * (2.0f * nhf * nvf / vhf);
  if (p <= 0.0f) return {};
  const float shadow = (1.0f - std::exp(-p)) / std::max(1e-12f, nvf * nlf);
  const float hlf = static_cast<float>(g.hl);
  nxFCol out;
  for (int i = 0; i < 3; ++i) out[i] = Fresnel(hlf, eta[i], 0.0f) * dist * shadow;
  return out;
}

float nxTransmissionFloat_CookTorranceModified(nxFVector N, nxFVector A, nxFVector B, float r,
                                               float eta, float e) {
  // Orient the pair so that X lies on the side of N and Y on the other, with eta >= 1.
  nxFVector x = B, y = A;
  // An eta of 0.5 becomes 2 with the normal flipped and the directions swapped. The square root
  // for g below relies on eta being at least 1.
  if (eta < 1.0f) {
    N = -N;
    eta = 1.0f / eta;
    x = A;
    y = B;
  }
  const float nx = N.Dot(x);
  const float ny = N.Dot(y);
  // In either orientation this passes only when A lies below the caller's N and B above it.
  if (ny >= -1e-6f || nx <= 1e-6f) return 0.0f;

  // Half vector of refraction: for x = N, y = -N and eta 1.5 it is 0.5 N, normalised to N.
  nxFVector t = -(x + y * eta);
  const float len = std::sqrt(t.Dot(t));
  t = t * (len > 1e-6f ? 1.0f / len : 1e6f);
  float ct = N.Dot(t);
  if (ct < 1e-6f) return 0.0f;
  const float c = t.Dot(x);
  if (c <= 1e-6f) return 0.0f;

  const float w = -nx * ny;
  // Since 1 - exp(-2wc) is at most 2wc, the final division by w stays below 2c at grazing angles.
  const float hh = std::exp(-2.0f * w * c);
  ct = std::min(ct, 0.999999f);  // keeps tan(acos) finite at normal incidence
  const float dist = std::exp(-std::pow(std::tan(std::acos(ct)) / (1e-6f + r), e));

  // Same Fresnel formula as Fresnel(), but with floored denominators. Head-on at eta 1.5, f is
  // 0.04, so 0.96 is transmitted.
  const float g = std::sqrt(c * c + eta * eta - 1.0f);
  float dm = (g + c) * (g + c);
  if (dm <= 1e-6f) dm = 1e-6f;
  const float fm = (g - c) * (g - c) / dm;
  const float nn = c * (g + c) - 1.0f;
  const float nd = c * (g - c) + 1.0f;
  float dn = nd * nd;
  if (dn <= 1e-6f) dn = 1e-6f;
  const float fn = nn * nn / dn;
  const float f = 0.5f * fm * (fn + 1.0f);

  const float ct2 = ct * ct;
  return dist / (ct2 * ct2 * 4.0f * r * r + 1e-6f) * (1.0f - f) * (1.0f - hh) / (1e-6f + w);
}

// The scalar kernel takes its vectors by value, so a flip for one channel's eta does not reach the
// next.
nxFCol nxTransmission_CookTorranceModified(const nxVector& N, const nxVector& A, const nxVector& B,
                                           const nxFCol& r, const nxFCol& eta, const nxFCol& e) {
  const nxFVector n(N), a(A), b(B);
  nxFCol out;
  for (int i = 0; i < 3; ++i)
    out[i] = nxTransmissionFloat_CookTorranceModified(n, a, b, r[i], eta[i], e[i]);
  return out;
}
