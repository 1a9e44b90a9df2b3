// The lean: P moved along the lean direction by the scaled height above the base altitude.
#include "plugins/corenodes/surfaces/twist_and_shear_shader.h"

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

TwistAndShearShader::TwistAndShearShader() {
  Gui(kNxGuiBeginLabelGroup);
  Param(leanFactor, "lean_factor", 1.0);
  Param(leanDirection, "lean_direction", nxVector(1, 0, 0));
  Param(baseAltitude, "base_altitude", 0.0);
  Gui(kNxGuiEndLabelGroup);
}

bool TwistAndShearShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  // Taken as a difference at P, as files made with it were rendered.
  const nxVector v = (si.P() + leanDirection) - si.P();
  const double d = ((si.P() - si.Pg()).Dot(si.Ng()) - baseAltitude) * leanFactor;
  double L = v.Length();
  if (L <= 1e-12) L = 1e-12;
  si.P() = si.P() + nxVector(v.x * d / L, v.y * d / L, v.z * d / L);
  return true;
}

bool TwistAndShearShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* TwistAndShearShader_create() { return CreateNode<TwistAndShearShader>(); }
void TwistAndShearShader_destroy(nxBase* node) { DestroyNode(node); }
