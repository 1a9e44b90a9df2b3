// The constant functions: a colour, a scalar, a vector and pi.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each answers its own value while enabled; disabled, the main input's value of its kind, or zero
// without one.

class ConstantColour : public nxFColFunction {
 public:
  ConstantColour();
  // Keeps colour and its unsaved mirrors r, g and b in step.
  void OnParamChanged(int index, nxBase* changer) override;
  nxFCol FColValue(nxShadingInterface& si) override;

  nxManRgb colour;
  double r = 1.0;
  double g = 1.0;
  double b = 1.0;
};

class ConstantScalar : public nxFloatFunction {
 public:
  ConstantScalar();
  float FloatValue(nxShadingInterface& si) override;

  double scalar = 0.0;
};

class ConstantVector : public nxVectorFunction {
 public:
  ConstantVector();
  nxVector VectorValue(nxShadingInterface& si) override;

  nxVector vector;
};

class PIScalar : public nxFloatFunction {
 public:
  float FloatValue(nxShadingInterface& si) override;
};

FUNCTIONNODES_DECLARE_FACTORY(ConstantColour);
FUNCTIONNODES_DECLARE_FACTORY(ConstantScalar);
FUNCTIONNODES_DECLARE_FACTORY(ConstantVector);
FUNCTIONNODES_DECLARE_FACTORY(PIScalar);
