// The rotate functions: the angle parameter, its cached cosine and sine, and the rotations.
#include "plugins/functionnodes/rotate_functions.h"

#include <cmath>
#include <cstring>

// Only the pointer is kept, so the name must outlive the node; the derived classes pass string
// literals.
RotateVectorFunction::RotateVectorFunction(const char* angleName) : angleName_(angleName) {
  // The range guides the editor only; the angle is not clamped.
  angleHint.SetParam("min_value", 0.0, this, true);
  angleHint.SetParam("max_value", 360.0, this, true);
  Gui(kNxGuiBeginLabelGroup);
  Param(angle, angleName, 0.0, &angleHint);
  Gui(kNxGuiEndLabelGroup);
}

void RotateVectorFunction::OnParamChanged(int index, nxBase* changer) {
  nxVectorFunction::OnParamChanged(index, changer);
  // Changes to other parameters leave the cached pair alone. Before the first change the pair is 1
  // and 0, which matches the starting angle of 0.
  if (std::strcmp(ParamName(index).Str(), angleName_) != 0) return;
  const double radians = angle * kRadiansPerDegree;
  cosine_ = std::cos(radians);
  sine_ = std::sin(radians);
}

nxVector RotateXVector::VectorValue(nxShadingInterface& si) {
  const double c = Cosine(), s = Sine();
  // Each component is computed from the unrotated m, so no turned value feeds into the next. At 90
  // degrees (0, 1, 0) becomes about (0, 0, 1).
  return UnaryValue<nxVector>(*this, si, [c, s](const nxVector& m) {
    return nxVector(m.x, m.y * c - m.z * s, m.y * s + m.z * c);
  });
}

nxVector RotateYVector::VectorValue(nxShadingInterface& si) {
  const double c = Cosine(), s = Sine();
  return UnaryValue<nxVector>(*this, si, [c, s](const nxVector& m) {
    // The sine signs are swapped compared with the X and Z rotations, because the right-handed
    // turn here runs from Z to X: at 90 degrees (0, 0, 1) gives x = 1.
    return nxVector(m.x * c + m.z * s, m.y, m.z * c - m.x * s);
  });
}

nxVector RotateZVector::VectorValue(nxShadingInterface& si) {
  const double c = Cosine(), s = Sine();
  return UnaryValue<nxVector>(*this, si, [c, s](const nxVector& m) {
    return nxVector(m.x * c - m.y * s, m.x * s + m.y * c, m.z);
  });
}

FUNCTIONNODES_DEFINE_FACTORY(RotateXVector)
FUNCTIONNODES_DEFINE_FACTORY(RotateYVector)
FUNCTIONNODES_DEFINE_FACTORY(RotateZVector)
