// The mix functions: the main input blended toward input_2 by the weight of mix_controller.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Without a controller every weight is 0.5; weights are not clamped, so they extrapolate. With
// input_2 empty the main input's value passes, whatever the controller.
#define FUNCTIONNODES_MIX_CLASS(Class, Base, Kind, Value) \
  class Class : public Base {                             \
   public:                                                \
    Class();                                              \
    Kind Value(nxShadingInterface& si) override;          \
    nxShaderLink input_2;                                 \
    nxShaderLink mix_controller;                          \
  };                                                      \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

// One weight, the controller's FloatValue.
FUNCTIONNODES_MIX_CLASS(MixScalar, nxFloatFunction, float, FloatValue);
// One weight per channel, the controller's FColValue.
FUNCTIONNODES_MIX_CLASS(MixColour, nxFColFunction, nxFCol, FColValue);
// One weight for all components, the controller's FloatValue.
FUNCTIONNODES_MIX_CLASS(MixVector, nxVectorFunction, nxVector, VectorValue);
// One weight per component, the controller's VectorValue.
FUNCTIONNODES_MIX_CLASS(ComponentMixVector, nxVectorFunction, nxVector, VectorValue);

#undef FUNCTIONNODES_MIX_CLASS
