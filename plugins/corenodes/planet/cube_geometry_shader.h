// CubeGeometryShader: the exact body of the cube object, a box with rounded edges and corners.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"

class CubeGeometryShader : public nxGeometryShader {
 public:
  CubeGeometryShader();

  // Moves the point onto the box of extent "size" around "centre", whose edges and corners are
  // rounded by ellipsoids of semi-axes "round_radius" (at most half the size per axis).
  bool Displace(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }

  nxVector centre;
  nxVector size;
  nxVector roundRadius;
};

nxBase* CubeGeometryShader_create();
void CubeGeometryShader_destroy(nxBase* node);
