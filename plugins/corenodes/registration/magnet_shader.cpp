// The magnet's pull: full inside the radius, by the inverse square of the distance beyond.
#include "plugins/corenodes/registration/magnet_shader.h"

#include <algorithm>

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

MagnetShader::MagnetShader() {
  Param(position, "position", nxVector(0, 0, 0));
  Param(radiusOfInfluence, "radius_of_influence", 1000.0);
}

bool MagnetShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  const nxVector toward = position - si.P();
  const double distance = toward.Length();
  // The floor, one millionth in single precision, keeps a point at the position finite.
  const double d2 = distance * distance;
  const double k = std::min(
      1.0, radiusOfInfluence * radiusOfInfluence / std::max(d2, static_cast<double>(1e-6f)));
  si.P() += toward * k;
  return true;
}

bool MagnetShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* MagnetShader_create() { return CreateNode<MagnetShader>(); }
void MagnetShader_destroy(nxBase* node) { DestroyNode(node); }
