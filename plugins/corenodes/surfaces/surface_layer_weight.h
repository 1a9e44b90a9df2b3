// The arithmetic shared by the surface layer's and the distribution shaders' weights: the
// fuzzy-zone term, guarded division, the altitude and slope constraint sum and the final smooth
// step.
#pragma once

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

// Degrees to radians, as every angle parameter of the layers is converted.
constexpr double kLayerDegToRad = 0.017453292519943278;

// a / z, with |z| <= 1e-12 replaced by 1e-12 of z's sign (zero counts as positive).
inline double LayerGuardedDivide(double a, double z) {
  if (std::fabs(z) > 1e-12) return a / z;
  return a / (z < 0.0 ? -1e-12 : 1e-12);
}

// The contribution of one soft limit at x fuzzy zones inside it (0 on the limit). The smooth
// form is the exact exponential; the fast form keeps the bit-level approximation, whose value at
// 0 is 0.971 and not 1, because stored projects were tuned against it.
inline double LayerFuzzyTerm(double x, bool smooth) {
  if (smooth) return std::exp(-std::clamp(x, -50.0, 50.0));
  nxFastExp scratch;
  return PF_FastExp(-x, scratch);
}

// The smooth step of y clamped to 0 ... 1.
inline float LayerSmoothStep(double y) {
  if (y < 0.0) return 0.0f;
  if (y > 1.0) return 1.0f;
  return static_cast<float>(y * y * (3.0 - 2.0 * y));
}

inline bool LayerWeightIsZero(const nxFCol& w) { return w.r == 0.0f && w.g == 0.0f && w.b == 0.0f; }
inline bool LayerWeightIsOne(const nxFCol& w) { return w.r == 1.0f && w.g == 1.0f && w.b == 1.0f; }
inline float LayerWeightMax(const nxFCol& w) { return std::max(w.r, std::max(w.g, w.b)); }
inline float LayerWeightMin(const nxFCol& w) { return std::min(w.r, std::min(w.g, w.b)); }

// The altitude and slope limits as every layering node declares them (in its own order).
struct LayerLimits {
  unsigned char limitMaximumAltitude = 0;
  double maximumAltitude = 1000.0;
  double maxAltFuzzyZone = 200.0;
  unsigned char limitMinimumAltitude = 0;
  double minimumAltitude = 200.0;
  double minAltFuzzyZone = 200.0;
  unsigned char useYForAltitude = 0;
  unsigned char limitMaximumSlope = 0;
  double maximumSlopeAngle = 60.0;
  double maxSlopeFuzzyZone = 20.0;
  unsigned char limitMinimumSlope = 0;
  double minimumSlopeAngle = 30.0;
  double minSlopeFuzzyZone = 10.0;
  unsigned char useYForSlope = 0;

  // The sum of the terms (0 or negative) of the slope limits at normal n, then of the altitude
  // limits at point p; pg and ng are the geometric point and normal. shift is added to every
  // term's argument (the oldest form moves its edges half a zone outward).
  double Sum(const nxVector& p, const nxVector& n, const nxVector& pg, const nxVector& ng,
             bool altitudeSmooth, bool slopeSmooth, double shift = 0.0) const {
    double s = 0.0;
    if (limitMaximumSlope || limitMinimumSlope) {
      const double c = useYForSlope ? n.y : n.Dot(ng);
      // Clamped below: a normal slightly longer than 1 would otherwise give NaN.
      const double theta = c < 0.9999 ? M_PI / 2.0 - std::asin(std::max(c, -1.0)) : 0.0;
      if (limitMaximumSlope) {
        const double x = LayerGuardedDivide(kLayerDegToRad * maximumSlopeAngle - theta,
                                            kLayerDegToRad * maxSlopeFuzzyZone);
        s -= LayerFuzzyTerm(x + shift, slopeSmooth);
      }
      if (limitMinimumSlope) {
        const double x = LayerGuardedDivide(theta - kLayerDegToRad * minimumSlopeAngle,
                                            kLayerDegToRad * minSlopeFuzzyZone);
        s -= LayerFuzzyTerm(x + shift, slopeSmooth);
      }
    }
    if (limitMaximumAltitude || limitMinimumAltitude) {
      double a = p.y;
      if (!useYForAltitude) {
        const nxVector v = p - pg;
        a = v.Normalized().Dot(ng.Normalized()) * v.Length();
      }
      if (limitMaximumAltitude) {
        const double x = LayerGuardedDivide(maximumAltitude - a, maxAltFuzzyZone);
        s -= LayerFuzzyTerm(x + shift, altitudeSmooth);
      }
      if (limitMinimumAltitude) {
        const double x = LayerGuardedDivide(a - minimumAltitude, minAltFuzzyZone);
        s -= LayerFuzzyTerm(x + shift, altitudeSmooth);
      }
    }
    return s;
  }
};

// The breakup noise of one channel: the fractal's value less 0.5, clamped to -0.5 ... 0.5.
inline float LayerBreakupNoise(float v) { return std::clamp(v - 0.5f, -0.5f, 0.5f); }

// The breakup fractal's colour, inverted per channel when asked.
inline nxFCol LayerBreakupValue(nxShader& breakup, nxShadingInterface& si, bool invert) {
  nxFCol v = breakup.FColValue(si);
  if (invert) v = nxFCol(1.0f - v.r, 1.0f - v.g, 1.0f - v.b);
  return v;
}

// What is left of a layer's weight once its coverage, limits and mask are applied.
enum class LayerCover {
  kNone,          // the weight is 0
  kSome,          // shape it further
  kNoMaskShader,  // the mask is on but its link resolves to no shader
};

// The weight of a layering node's coverage and limits at the point, the point and normal keyed as
// its altitude and slope keys say (0 final, 1 texture, 2 geometric), then its mask's: applied to
// the weight now when the mask acts as coverage, else left in mask for the caller to apply last.
// The weight is 0 for kNone and as computed so far for kNoMaskShader.
template <class Node>
LayerCover LayerCoverageWeight(Node& node, nxShadingInterface& si, bool smoothAltitude,
                               bool smoothSlope, nxFCol& weight, float& mask) {
  const nxFCol zero;
  mask = 1.0f;
  nxVector p = si.P();
  if (node.altitudeKey == 1) p = si.Pt();
  if (node.altitudeKey == 2) p = si.Pg();
  nxVector n = si.N();
  if (node.slopeKey == 1) n = si.Nt();
  if (node.slopeKey == 2) n = si.Ng();
  if (node.coverage <= 0.0) {
    weight = zero;
    return LayerCover::kNone;
  }
  const double s = node.limits.Sum(p, n, si.Pg(), si.Ng(), smoothAltitude, smoothSlope);
  if (s <= -1.0) {
    weight = zero;
    return LayerCover::kNone;
  }
  const float w0 = static_cast<float>((1.0 + s) * node.coverage);
  weight = nxFCol(w0, w0, w0);
  if (node.blendByShader) {
    if (!nxBlendShaderMask(si, node.blendingShader, nullptr, node.invertBlendShader, mask))
      return LayerCover::kNoMaskShader;
    if (mask == 0.0f) {
      weight = zero;
      return LayerCover::kNone;
    }
    if (node.blendAsCoverage) weight = weight * mask;
  }
  return LayerCover::kSome;
}
