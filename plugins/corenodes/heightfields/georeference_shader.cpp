// The georeference shaders: another shader shaded as if a chosen point lay under the apex.
#include "plugins/corenodes/heightfields/georeference_shader.h"

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/planet/planet_lookup.h"

namespace {
// Shades a target at a shifted position, so that what it holds at a chosen latitude and longitude
// appears at the planet's apex. Both Shade methods pass their own node to GeoreferenceShadeAt,
// which finds the planet, moves P and Pt, runs the target and puts both positions back.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }
}  // namespace

bool GeoreferenceShadeAt(const nxBase* node, nxShader& target, const nx2Vector& point,
                         nxShadingInterface& si) {
  const PlanetPlacement planet = FindPlanet(node);
  if (!planet.found) return false;
  double px = 0.0, pz = 0.0, ax = 0.0, az = 0.0;
  PlanetLatLongToWorldXZ(planet, point.x, point.y, px, pz);
  PlanetLatLongToWorldXZ(planet, planet.latLongAtApex.x, planet.latLongAtApex.y, ax, az);
  const double dx = px - ax, dz = pz - az;
  // Copies are kept because subtracting the offset and adding it again could leave a rounding
  // error.
  const nxVector p = si.P(), pt = si.Pt();
  si.P().x -= dx;
  si.P().z -= dz;
  si.Pt().x -= dx;
  si.Pt().z -= dz;
  target.Shade(si);
  si.P() = p;
  si.Pt() = pt;
  return true;
}

GeoreferenceShader::GeoreferenceShader() {
  Param(georeference, "georeference", 1);
  Gui(G(27));
  Param(georefPoint, "georef_point", nx2Vector(0, 0));
  // NumParams() - 1 is the parameter declared just above, so this call must stay directly after
  // it.
  SetParamDisplayName(NumParams() - 1, "Position lat long");
  Gui(G(28));
}

bool GeoreferenceShader::Shade(nxShadingInterface& si) {
  nxShader* input = InputShader();
  if (!input) return true;
  if (!IsEnabled() || !georeference) {
    input->Shade(si);
    return true;
  }
  // The result is dropped: without a planet the input is not shaded, yet Shade still returns true.
  GeoreferenceShadeAt(this, *input, georefPoint, si);
  return true;
}

GeoreferenceMergeShader::GeoreferenceMergeShader() {
  shader.SetNodeType(kNxNodeTypeShader);
  Param(georeference, "georeference", 1);
  Param(shader, "shader", nxString());
  Gui(G(27));
  Param(georefPoint, "georef_point", nx2Vector(0, 0));
  SetParamDisplayName(NumParams() - 1, "Position lat long");
  Gui(G(28));
}

bool GeoreferenceMergeShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // Null when nothing is linked or the linked node is not a shader; the main input has been shaded
  // by then.
  auto* target = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  if (!target) return true;
  if (!georeference) {
    target->Shade(si);
    return true;
  }
  GeoreferenceShadeAt(this, *target, georefPoint, si);
  return true;
}
