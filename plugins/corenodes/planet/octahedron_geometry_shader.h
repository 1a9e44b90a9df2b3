// OctahedronGeometryShader: the exact body of the octahedron object, with rounded edges.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"

class OctahedronGeometryShader : public nxGeometryShader {
 public:
  OctahedronGeometryShader();

  // Moves the point onto the regular octahedron around "centre" with vertices on the axes,
  // whose edges are rounded by a sphere of radius "roundness" x 2/7 (roundness clamped to 0..1).
  bool Displace(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }

  nxVector centre;
  double roundness = 0.1;
};

nxBase* OctahedronGeometryShader_create();
void OctahedronGeometryShader_destroy(nxBase* node);
