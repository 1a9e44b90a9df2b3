// HeightfieldAdjustVertical: its parameters and the per-sample linear map.
#include "plugins/corenodes/heightfields/heightfield_adjust_vertical.h"

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Maps each sample with out = in * scale + offset, folding the optional range mapping, multiplier
// and addition into that one pair of numbers. HfOperateImp hands AdjustVertical to the standard
// evaluation. Heights are given in metres and samples are raw units, so metre values are divided
// by the Z scale first.
void SetRange(nxDoubleHint& hint, double lo, double hi) {
  hint.SetParam("min_value", lo, nxWhoSystem, true);
  hint.SetParam("max_value", hi, nxWhoSystem, true);
}

}  // namespace

HeightfieldAdjustVertical::HeightfieldAdjustVertical() {
  // One hint serves highest, lowest and the added height, so a change to its range reaches all
  // three.
  SetRange(metresHint_, -1000.0, 1000.0);
  SetRange(multiplierHint_, -2.0, 2.0);
  Param(setHeightRange, "set_height_range", 0);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(highest, "highest", 100.0, &metresHint_);
  Param(lowest, "lowest", 0.0, &metresHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(multiplyHeightBy, "multiply_height_by", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(heightMultiplier, "height_multiplier", 1.0, &multiplierHint_);
  Gui(kNxGuiUnindent);
  Param(addHeight, "add_height", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(addHeightValue, "add_height_value", 0.0, &metresHint_);
  Gui(kNxGuiUnindent);
}

HeightfieldAdjustVertical::~HeightfieldAdjustVertical() = default;

void HeightfieldAdjustVertical::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldAdjustVertical::HfOperateImp() {
  return HfStandardEvaluate(*this, [this] { return AdjustVertical(); });
}

bool HeightfieldAdjustVertical::AdjustVertical() {
  HfDropSamples(*this);
  // The coefficients are worked out once in double precision; each sample then takes one
  // single-precision multiply-add.
  const double z = HfZScale();
  // 1 and 0 leave the samples as they are when the range mapping is off.
  double d = 1.0;
  double c = 0.0;
  if (setHeightRange) {
    const double minZ = HfMinZ();
    const double maxZ = HfMaxZ();
    // For raw 2 to 12 at 5 m per unit mapped to -50..250 m, d = 300 / 50 = 6 and c = -10 - 2 * 6 =
    // -22, so raw 2 becomes -10, which is -50 m.
    d = (highest - lowest) / HfGuardedDivisor((maxZ - minZ) * z);
    c = lowest / HfGuardedDivisor(z) - minZ * d;
  }
  const double m = multiplyHeightBy ? heightMultiplier : 1.0;
  const double a = addHeight ? addHeightValue / HfGuardedDivisor(z) : 0.0;
  const float scale = static_cast<float>(d * m);
  // The multiplier scales c as well as d, while a is added afterwards and stays unscaled.
  const float offset = static_cast<float>(c * m + a);
  return HfMapRows(*this, [scale, offset](const float* in, float* out, int w) {
    for (int i = 0; i < w; ++i) out[i] = in[i] * scale + offset;
  });
}

nxBase* HeightfieldAdjustVertical_create() { return CreateNode<HeightfieldAdjustVertical>(); }
void HeightfieldAdjustVertical_destroy(nxBase* node) { DestroyNode(node); }
