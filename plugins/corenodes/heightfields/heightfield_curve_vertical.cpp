// HeightfieldCurveVertical: its parameters, the band and the per-sample curve.
#include "plugins/corenodes/heightfields/heightfield_curve_vertical.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Reshapes the heights inside a band with two power curves and copies heights outside it
// unchanged. The constructor sets the ranges of two hints and declares the parameters with them.
// Operating the node runs CurveVertical through HfStandardEvaluate. That method works out the band
// and the exponents once, then maps the samples row by row.
void SetRange(nxDoubleHint& hint, double lo, double hi) {
  hint.SetParam("min_value", lo, nxWhoSystem, true);
  hint.SetParam("max_value", hi, nxWhoSystem, true);
}

}  // namespace

HeightfieldCurveVertical::HeightfieldCurveVertical() {
  SetRange(shapeHint_, -2.0, 2.0);
  SetRange(metresHint_, -1000.0, 1000.0);
  Gui(kNxGuiBeginLabelGroup);
  Param(glaciation, "glaciation", 0.0, &shapeHint_);
  Gui(kNxGuiIndent);
  Param(alternativeCurve, "alternative_curve", 0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(stretch, "stretch", 0.0, &shapeHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Param(topOfCurve, "top_of_curve", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(topOfCurveAlt, "top_of_curve_alt", 1000.0, &metresHint_);
  Param(bottomOfCurve, "bottom_of_curve", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(bottomOfCurveAlt, "bottom_of_curve_alt", 0.0, &metresHint_);
}

HeightfieldCurveVertical::~HeightfieldCurveVertical() = default;

void HeightfieldCurveVertical::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldCurveVertical::HfOperateImp() {
  return HfStandardEvaluate(*this, [this] { return CurveVertical(); });
}

bool HeightfieldCurveVertical::CurveVertical() {
  // The node's earlier samples go before the range is read, so the band is not taken from its own
  // last result.
  HfDropSamples(*this);
  const double z = HfZScale();
  float low = HfMinZ();
  float high = HfMaxZ();
  // The limits are altitudes, so dividing by the vertical scale gives raw sample values: 5.246 at
  // a scale of 2 becomes 2.623. The max and min let a limit narrow the input's range but never
  // widen it.
  if (bottomOfCurve)
    low = std::max(low, static_cast<float>(bottomOfCurveAlt / HfGuardedDivisor(z)));
  if (topOfCurve) high = std::min(high, static_cast<float>(topOfCurveAlt / HfGuardedDivisor(z)));
  // The exponential keeps the exponents positive and turns a setting of 0 into exponent 1, which
  // changes nothing.
  const float p1 = static_cast<float>(std::exp(glaciation));
  const float p2 = static_cast<float>(std::exp(-glaciation));
  const float p3 = static_cast<float>(std::exp(stretch));
  const float span = high - low;
  // The reciprocal is capped at 1e6 so that a flat input does not divide by zero. If the bottom
  // lies above the top, span is negative and no sample passes the band test below.
  float k = 0.0f;
  if (std::fabs(span) > 1e-6f)
    k = 1.0f / span;
  else
    k = span >= 0.0f ? 1e6f : -1e6f;
  const bool alternative = alternativeCurve != 0;
  return HfMapRows(*this, [=](const float* in, float* out, int w) {
    for (int i = 0; i < w; ++i) {
      const float v = in[i];
      // Outside the closed band, and NaN, stay as they are.
      if (!(v >= low && v <= high)) {
        out[i] = v;
        continue;
      }
      // (v - low) * k can round just past 1 at the top of the band; a power of a negative
      // base would then give NaN.
      const float s = std::min(1.0f, (v - low) * k);
      // With glaciation 0.5 and s = 0.5 the normal curve gives 0.319 and the alternative one
      // 0.343.
      const float t = alternative ? 1.0f - std::pow(1.0f - s, p2) : std::pow(s, p1);
      // u is the signed distance from the middle of the band, -1 at the bottom and 1 at the top,
      // so stretch acts alike on both halves. With p3 = 2, t = 0.25 gives u = -0.5 and an output
      // 0.125 of the way up.
      const float u = 2.0f * t - 1.0f;
      const float sign = u < 0.0f ? -1.0f : 1.0f;
      const float a = std::min(1.0f, std::fabs(u));
      out[i] = low + span * (1.0f + sign * (1.0f - std::pow(1.0f - a, p3))) / 2.0f;
    }
  });
}

nxBase* HeightfieldCurveVertical_create() { return CreateNode<HeightfieldCurveVertical>(); }
void HeightfieldCurveVertical_destroy(nxBase* node) { DestroyNode(node); }
