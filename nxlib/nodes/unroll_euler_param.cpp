// Unrolling animated Euler angles.
#include "nxlib/nodes/unroll_euler_param.h"

#include <cmath>

#include "nxlib/nodes/base.h"

namespace {

// v moved by whole turns to within 180 degrees of prev. The turns are counted rather than
// stepped one by one, so a key far away (or at 1e300 from a file) cannot stall the loop.
double Unroll(double v, double prev) {
  if (!std::isfinite(v) || !std::isfinite(prev)) return v;
  if (v - prev > 180.0) {
    v -= 360.0 * std::ceil((v - prev - 180.0) / 360.0);
    for (int i = 0; i < 4 && v - prev > 180.0; ++i) v -= 360.0;
  } else if (prev - v > 180.0) {
    v += 360.0 * std::ceil((prev - v - 180.0) / 360.0);
    for (int i = 0; i < 4 && prev - v > 180.0; ++i) v += 360.0;
  }
  return v;
}

}  // namespace

void nxUnrollEulerParam(nxBase* node, int index) {
  if (!node || !node->IsParamAnimated(index)) return;
  nxAnimate* anim = node->ParamAnim(index);
  for (int c = 0; c < 3; ++c) {
    nxAnimKey* key = anim->FirstKey(c);
    if (!key) continue;
    double prev = key->Value();
    for (key = key->Next(); key; key = key->Next()) {
      const double v =
          std::fabs(key->Value() - prev) > 180.0 ? Unroll(key->Value(), prev) : key->Value();
      key->SetValue(v);
      prev = v;
    }
  }
}
