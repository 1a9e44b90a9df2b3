// The surface layer's weight: coverage, constraints, mask, intersection, breakup and shaping.
#include <algorithm>

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/surfaces/surface_layer.h"

// Answers false only when the mask or the breakup is on but its link gives no shader; weight then
// stays unshaped, as computed so far. A weight of zero is a valid result and answers true.
bool SurfaceLayer::ComputeWeight(nxShadingInterface& si, nxFCol& weight, nxShader* input,
                                 bool forDisplacement, nxVector& underPt, nxVector& underP,
                                 nxVector& underN, bool withBreakup, float softness,
                                 bool smoothAltitude, bool smoothSlope) {
  // Shading calls must leave the point as they found it; displacement calls keep the moves.
  const StateBackupPackage backup(si, intersectUnderlying && !forDisplacement);
  const nxFCol zero;

  if (intersectUnderlying) {
    // The input displaces from the bare geometry, so a lift already in P or Pt is not added twice.
    // The limits below then see the displaced point and normal.
    si.Pt() = si.P() = si.Pg();
    si.Nt() = si.N() = si.Ng();
    if (input) input->Displace(si);
    underPt = si.Pt();
    underP = si.P();
    underN = si.N();
  }

  float mask = 1.0f;
  switch (LayerCoverageWeight(*this, si, smoothAltitude, smoothSlope, weight, mask)) {
    case LayerCover::kNone:
      return true;
    case LayerCover::kNoMaskShader:
      return false;
    case LayerCover::kSome:
      break;
  }

  if (intersectUnderlying) {
    if (!Intersect(si, weight, forDisplacement, underP, underN)) {
      weight = zero;
      return true;
    }
    // In shading, the breakup is read at the original point again.
    backup.Restore();
  }

  nxShader* breakup = nullptr;
  if (withBreakup && fractalBreakup) {
    breakup = dynamic_cast<nxShader*>(breakupShader.LinkedNode(true));
    if (!breakup) return false;
  }
  if (breakup && LayerWeightMax(weight) > 0.0f && LayerWeightMin(weight) < 0.999f) {
    const nxFCol v = LayerBreakupValue(*breakup, si, invertBreakup != 0);
    const float t = static_cast<float>(fractalContrast);
    // Contrast pushes the weight away from 0.5 as well as adding noise: at contrast 0.5, a weight
    // of 0.8 with noise 0 becomes 0.95.
    for (int i = 0; i < 3; ++i) weight[i] += t * (weight[i] - 0.5f + LayerBreakupNoise(v[i]));
  }
  if (LayerWeightMax(weight) <= 0.0f) {
    weight = zero;
    return true;
  }

  // The square of the softness's reciprocal: stored projects rely on it.
  float o = 1.0f / softness;
  // The negated test also catches NaN. Softness 2 turns a weight of 1 into 0.25, which the smooth
  // step makes 0.15625.
  if (!(std::fabs(softness) > 1e-6f)) o = softness >= 0.0f ? 1000000.0f : -1000000.0f;
  for (int i = 0; i < 3; ++i) weight[i] = LayerSmoothStep(weight[i] * o * o);
  if (!blendAsCoverage) weight = weight * mask;
  return true;
}

bool SurfaceLayer::Intersect(nxShadingInterface& si, nxFCol& weight, bool forDisplacement,
                             const nxVector& underP, const nxVector& underN) {
  // The texture position below enters through the current Pt, which displacement leaves.
  const nxFCol c = weight;
  nxVector pt = si.Pt();
  if (intersectionMode == 2 || forDisplacement) {
    ApplyOwnDisplacement(si);
    if (intersectionMode == 2) pt = si.P();
  }
  const double zone = std::max(0.0001, intersectionZone);
  const double L = nxShader::Grey(c);
  // Also keeps the division by L below away from zero. P keeps the layer's own displacement if
  // that was applied above.
  if (L / zone <= 9.999999974752427e-7) return false;
  // With zero shifts and pt level with the underlay, the first term makes the ramp return about
  // the incoming weight: L 0.75 and zone 4 give h 1.33, and 0.5 + 0.75 / 4 * 1.33 = 0.75.
  double h = (L - 0.5) * zone / L + (1.0 - L) * minIntersectionShift + L * intersectionShift;
  // For a unit normal this flips the sign with which pt's height over the underlay enters d.
  if (intersectionMode == 1) h -= 2.0 * (pt - underP).Dot(underN);
  double s = 0.0;
  if (intersectionMode == 2) {
    s = 1.0;
  } else if (smoothingEffect) {
    s = smoothingAmount;
  }
  const nxVector q = pt + underN * h;
  si.P() += underN * (h * s);
  const float d = static_cast<float>((q - underP).Dot(underN));
  for (int i = 0; i < 3; ++i) {
    const float ci = static_cast<float>(c[i] / zone);
    weight[i] = std::clamp(0.5f + ci * d, 0.0f, 1.0f);
  }
  if (forDisplacement) {
    // The lower the weight, the larger the extra lift, up to half a zone: l2 0.5, zone 4 and s 1
    // add 1.
    const float l2 = nxShader::Grey(weight);
    float f = 1.0f - l2 * l2 * (3.0f - 2.0f * l2);
    if (l2 > 1.0f) f = 0.0f;
    if (l2 < 0.0f) f = 1.0f;
    si.P() += underN * (static_cast<double>(f) * 0.5 * zone * s);
  }
  return true;
}
