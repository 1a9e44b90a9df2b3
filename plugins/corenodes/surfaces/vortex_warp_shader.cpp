// The vortex warp's parameters, swirl and preview handle.
#include "plugins/corenodes/surfaces/vortex_warp_shader.h"

#include <cmath>
#include <vector>

#include "nxlib/nodes/gui_action.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

// Turns the texture-space point about an axis before the main input runs, by an angle that falls
// with distance from the centre. Displace and Shade both go through Run, which lets Swirl change
// Pt in place and restores it afterwards. Dragging the preview handle changes the same centre that
// Swirl reads.
VortexWarpShader::VortexWarpShader() {
  Param(centre, "centre", nxVector());
  Param(radius, "radius", 1000.0);
  Param(vorticity, "vorticity", 1.0);
  Param(reverseDirection, "reverse_direction", 0);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginBoolGroup);
  Param(xAxis, "x_axis", 0);
  Param(yAxis, "y_axis", 1);
  Param(zAxis, "z_axis", 0);
  Gui(kNxGuiEndBoolGroup);
  const std::vector<nxString> axes{"x_axis", "y_axis", "z_axis"};
  AddGuiAction(axes, axes, kNxGuiActionRadioGroup);
}

bool VortexWarpShader::HasDisplacement() {
  // Independent of the enable switch, because a disabled node still runs its input.
  nxShader* input = InputShader();
  return input ? input->HasDisplacement() : false;
}

bool VortexWarpShader::HasShade() {
  nxShader* input = InputShader();
  return input ? input->HasShade() : false;
}

void VortexWarpShader::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("centre", centre + delta, changer, true);
}

void VortexWarpShader::Swirl(nxVector& Pt) const {
  const double a = reverseDirection ? -vorticity : vorticity;
  // The turned pair (u, v): (y, z) about X, (z, x) about Y, (x, y) about Z.
  double nxVector::*u;
  double nxVector::*v;
  // x wins over y, and z is the fallback even when no axis is set.
  if (xAxis) {
    u = &nxVector::y;
    v = &nxVector::z;
  } else if (yAxis) {
    u = &nxVector::z;
    v = &nxVector::x;
  } else {
    u = &nxVector::x;
    v = &nxVector::y;
  }
  const double R = radius;
  double q = R;
  // Only the divisor is kept from zero. The offsets below are multiplied by the real R, so a zero
  // radius moves nothing.
  if (std::fabs(R) <= 1e-12) q = R < 0.0 ? -1e-12 : 1e-12;
  const double du = (Pt.*u - centre.*u) / q, dv = (Pt.*v - centre.*v) / q;
  const double r = std::sqrt(du * du + dv * dv);
  // At vorticity 1 the axis gets a full turn, r = 1 half a turn and r = 3 a quarter.
  const double theta = (1.0 / (r + 1.0)) * a * 3.14159265358979 * 2.0;
  const double c = std::cos(theta), s = std::sin(theta);
  // Adds the rotated offset minus the original one, so a point on the axis stays exactly in place.
  Pt.*u = Pt.*u + R * (du * c - dv * s - du);
  Pt.*v = Pt.*v + R * (du * s + dv * c - dv);
}

bool VortexWarpShader::Run(nxShadingInterface& si, bool displace) {
  nxShader* input = InputShader();
  if (!input) return true;
  if (IsEnabled()) {
    const nxVector Pt = si.Pt();
    Swirl(si.Pt());
    // The input's result is dropped; Run returns true regardless.
    displace ? input->Displace(si) : input->Shade(si);
    si.Pt() = Pt;
  } else {
    displace ? input->Displace(si) : input->Shade(si);
  }
  return true;
}

nxBase* VortexWarpShader_create() { return CreateNode<VortexWarpShader>(); }
void VortexWarpShader_destroy(nxBase* node) { DestroyNode(node); }
