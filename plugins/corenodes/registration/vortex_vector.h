// The vortex vector: the offset by which a vortex about one axis moves a position.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/function.h"

class VortexVector : public nxVectorFunction {
 public:
  VortexVector();
  nxVector VectorValue(nxShadingInterface& si) override;

  // The offset of p for a vortex about each axis, with scale s and vorticity w in turns.
  static nxVector VortexX(const nxVector& p, const nxVector& s, double w);
  static nxVector VortexY(const nxVector& p, const nxVector& s, double w);
  static nxVector VortexZ(const nxVector& p, const nxVector& s, double w);

  nxShaderLink centre;
  nxShaderLink scale;
  nxShaderLink vorticity;
  unsigned char xAxis = 0;
  unsigned char yAxis = 1;
  unsigned char zAxis = 0;
};

nxBase* VortexVector_create();
void VortexVector_destroy(nxBase* node);
