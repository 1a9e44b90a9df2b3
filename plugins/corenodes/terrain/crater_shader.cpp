// The crater's parameters, profile and rim blend.
#include "plugins/corenodes/terrain/crater_shader.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// a / b with |b| <= 1e-12 replaced by 1e-12 of b's sign.
double GuardedDivide(double a, double b) { return a * nxGuardedReciprocal(b); }

// (1 - v)^p. With a tightness and skirt of at least 0 and a softness of at least -1, v never
// exceeds 1; typed values beyond those would take a fractional power of a negative number (NaN)
// or of 0 (infinite). The base stops at 0 and an infinite power counts as 0, the value it has
// on the rim edge for every softness in range.
double RimPower(double v, double p) {
  const double power = std::pow(std::max(1.0 - v, 0.0), p);
  return std::isfinite(power) ? power : 0.0;
}

}  // namespace

CraterShader::CraterShader() {
  hintA_.SetParam("min_value", 0.0, nxWhoSystem, true);
  hintA_.SetParam("max_value", 1000000.0, nxWhoSystem, true);
  hintA_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  hintT_.SetParam("min_value", 0.0, nxWhoSystem, true);
  hintT_.SetParam("max_value", 16.0, nxWhoSystem, true);
  hintT_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  rimShader.SetNodeType(kNxNodeTypeShader);

  Gui(kNxGuiBeginLabelGroup);
  Param(centre, "center", nxVector(0, 0, 0));
  Param(diameter, "diameter", 1000.0, &hintA_);
  Param(depth, "depth", 100.0, &hintA_);
  Param(rimHeight, "rim_height", 10.0, &hintA_);
  Param(rimSkirt, "rim_skirt", 1000.0, &hintA_);
  Param(rimSoftness, "rim_softness", 0.125);
  Param(rimTightness, "rim_tightness", 4.0, &hintT_);
  Param(rimShader, "rim_shader", nxString());
  Gui(kNxGuiEndLabelGroup);
}

CraterShader::~CraterShader() = default;

CraterProfile CraterShader::Profile(double d2) const {
  CraterProfile out;
  const double r0 = diameter / 2.0, s = rimSkirt, d = depth;
  const double t = rimTightness, p = rimSoftness + 1.0;
  if (!(d2 < (s + r0) * (s + r0))) return out;
  // The rim level: with no softness exactly the rim height.
  const double a = GuardedDivide(rimHeight + d, p) - d;
  const double r = std::sqrt(d2);
  if (d2 < diameter * diameter * 0.25) {
    const double u = GuardedDivide(r, r0);
    const double v = u * std::exp((u - 1.0) * t);
    out.height = a - RimPower(v, p) * (d + a);
    out.rimWeight = GuardedDivide(v, p);
  } else {
    const double u = GuardedDivide(r - r0, s);
    const double v = (1.0 - u) * std::exp(-u * t);
    out.height = (1.0 - RimPower(v, p)) * a;
    out.rimWeight = GuardedDivide(v * v, p);
  }
  return out;
}

bool CraterShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  const CraterProfile c = Profile((si.Pt() - centre).LengthSquared());
  si.P() += si.Ng() * c.height;
  const nxVector p1 = si.P(), n1 = si.N();
  if (auto* rim = dynamic_cast<nxShader*>(rimShader.LinkedNode(true))) rim->Displace(si);
  const nxVector p2 = si.P(), n2 = si.N();
  const double w = c.rimWeight;
  si.P() = p2 * w + p1 * (1.0 - w);
  si.N() = (n1 * (1.0 - w) + n2 * w).Normalized();
  return true;
}

bool CraterShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* CraterShader_create() { return CreateNode<CraterShader>(); }
void CraterShader_destroy(nxBase* node) { DestroyNode(node); }
