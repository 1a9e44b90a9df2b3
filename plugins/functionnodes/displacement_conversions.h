// The displacement conversions: what a displacement shader linked as main input does to the
// shading point, as a vector or as a scalar along the displaced normal.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each asks the main input to displace the current point, reads the move and puts the point back:
// the six position and normal vectors it saves are restored; whatever else the shader changed is
// left as the shader left it. A main input that does not move the point gives zero.
class DisplacementShaderToScalar : public nxFloatFunction {
 public:
  // (P' - P) . N', N' the normal after displacement, summed x, y, z in double precision.
  float FloatValue(nxShadingInterface& si) override;
};

class DisplacementShaderToVector : public nxVectorFunction {
 public:
  // P' - P.
  nxVector VectorValue(nxShadingInterface& si) override;
};

FUNCTIONNODES_DECLARE_FACTORY(DisplacementShaderToScalar);
FUNCTIONNODES_DECLARE_FACTORY(DisplacementShaderToVector);
