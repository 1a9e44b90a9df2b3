// The vortex vector's parameters and its rotation about the chosen axis.
#include "plugins/corenodes/registration/vortex_vector.h"

#include <cmath>
#include <vector>

#include "nxlib/nodes/gui_action.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_helpers.h"

namespace {

// Turns a position around one axis and returns the displacement, not the new position. VectorValue
// gathers the position, centre, vorticity and scale, then hands them to the function of the chosen
// axis, which passes the two components across that axis to Rotate. Rotate divides by the scale
// through Safe, which replaces a divisor too near zero with a tiny one of the same sign.
double Safe(double c) {
  if (std::fabs(c) > nxGuardEpsilon) return c;
  return c >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon;
}

// The components a and b (in the axis's cyclic order) rotated by the angle, minus themselves.
void Rotate(double a, double b, double sa, double sb, double w, double& oa, double& ob) {
  const double u = a / Safe(sa), v = b / Safe(sb);
  const double r = std::sqrt(u * u + v * v);
  // The turn weakens with the scaled distance r: w = 1 gives a full turn at the centre and a half
  // turn at r = 1. There, with unit scale, (1, 0) goes to (-1, 0), an offset of (-2, 0).
  const double angle = w * 3.14159265358979 * 2.0 / (r + 1.0);
  oa = (u * std::cos(angle) - v * std::sin(angle) - u) * sa;
  ob = (u * std::sin(angle) + v * std::cos(angle) - v) * sb;
}

}  // namespace

VortexVector::VortexVector() {
  centre.SetNodeType(kNxNodeTypeShader);
  scale.SetNodeType(kNxNodeTypeShader);
  vorticity.SetNodeType(kNxNodeTypeShader);
  Gui(kNxGuiBeginLabelGroup);
  Param(centre, "centre", nxString());
  Param(scale, "scale", nxString());
  Param(vorticity, "vorticity", nxString());
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginBoolGroup);
  Param(xAxis, "x_axis", 0);
  Param(yAxis, "y_axis", 1);
  Param(zAxis, "z_axis", 0);
  Gui(kNxGuiEndBoolGroup);
  const std::vector<nxString> axes = {"x_axis", "y_axis", "z_axis"};
  AddGuiAction(axes, axes, kNxGuiActionRadioGroup);
}

nxVector VortexVector::VortexX(const nxVector& p, const nxVector& s, double w) {
  nxVector out;
  Rotate(p.y, p.z, s.y, s.z, w, out.y, out.z);
  return out;
}

nxVector VortexVector::VortexY(const nxVector& p, const nxVector& s, double w) {
  nxVector out;
  // z comes before x to keep the cyclic order; swapping them would reverse the sense of rotation.
  Rotate(p.z, p.x, s.z, s.x, w, out.z, out.x);
  return out;
}

nxVector VortexVector::VortexZ(const nxVector& p, const nxVector& s, double w) {
  nxVector out;
  Rotate(p.x, p.y, s.x, s.y, w, out.x, out.y);
  return out;
}

nxVector VortexVector::VectorValue(nxShadingInterface& si) {
  nxShader* input = InputShader();
  if (!IsEnabled()) return input ? input->VectorValue(si) : nxVector();
  // Without an input an enabled node falls back to the shading point, unlike a disabled one.
  nxVector p = input ? input->VectorValue(si) : si.Pt();
  double w = 1.0;
  if (nxShader* v = Linked(vorticity)) w = v->FloatValue(si);
  if (nxShader* c = Linked(centre)) p -= c->VectorValue(si);
  nxVector s(1, 1, 1);
  if (nxShader* sc = Linked(scale)) {
    s = sc->VectorValue(si);
    // Only x and z are tested; a zero y reaches the divisions as 1e-12.
    const double floor = static_cast<double>(1e-6f);
    // The negated comparisons also catch a scale that is not a number.
    if (!(std::fabs(s.x) > floor) || !(std::fabs(s.z) > floor)) return nxVector();
  }
  // x wins over z, and y serves whenever neither is set.
  if (xAxis) return VortexX(p, s, w);
  if (zAxis) return VortexZ(p, s, w);
  return VortexY(p, s, w);
}

nxBase* VortexVector_create() { return CreateNode<VortexVector>(); }
void VortexVector_destroy(nxBase* node) { DestroyNode(node); }
