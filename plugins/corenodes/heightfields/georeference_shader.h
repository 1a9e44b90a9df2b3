// Shaders that shade another shader as if a chosen latitude and longitude lay under the
// planet's apex. The plug-in registers neither class.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

class nxShadingInterface;

// Shades target with P and Pt moved sideways by the offset between point (latitude, longitude
// in degrees) and the apex of the planet node finds; false, with nothing shaded, when there is
// no planet. P and Pt are restored exactly.
bool GeoreferenceShadeAt(const nxBase* node, nxShader& target, const nx2Vector& point,
                         nxShadingInterface& si);

// Shade runs on every render thread at once and only reads the parameters and the planet.
class GeoreferenceShader : public nxSurfaceShader {
 public:
  GeoreferenceShader();
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  unsigned char georeference = 1;
  nx2Vector georefPoint;
};

// The main input unchanged, then the shader of "shader" shifted.
class GeoreferenceMergeShader : public nxSurfaceShader {
 public:
  GeoreferenceMergeShader();
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  unsigned char georeference = 1;
  nxShaderLink shader;
  nx2Vector georefPoint;
};
