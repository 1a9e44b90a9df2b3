// The step functions: hard steps at a threshold and linear or smooth ramps between two.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// The older step, with the main input as the edge: 1 when input_2 >= m, else 0; m itself when
// input_2 is empty.
FUNCTIONNODES_BINARY_CLASS(StepScalar, nxFloatFunction, float, FloatValue, input_2);

// 1 when m >= the step value, else 0; an empty step_value counts as 0.
class HardStepScalar : public nxFloatFunction {
 public:
  HardStepScalar();
  float FloatValue(nxShadingInterface& si) override;
  nxShaderLink step_value;
};

// (m - start) / (end - start), the width guarded, limited to 0 and 1; an empty step_start
// counts as 0 and an empty step_end as 1.
class RampStepFunction : public nxFloatFunction {
 public:
  // The ramp's parameter t of m, before the limits, in single precision.
  float RampParameter(nxShadingInterface& si, nxShader& main);

  nxShaderLink step_start;
  nxShaderLink step_end;

 protected:
  RampStepFunction();
};

class LinearStepScalar : public RampStepFunction {
 public:
  float FloatValue(nxShadingInterface& si) override;
};

// The cubic 3t^2 - 2t^3, evaluated as (3 - (t + t)) x (t x t).
class SmoothStepScalar : public RampStepFunction {
 public:
  float FloatValue(nxShadingInterface& si) override;
};

FUNCTIONNODES_DECLARE_FACTORY_AS(StepScalar, StepScalar_Create, StepScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(HardStepScalar, HardStepScalar_Create, HardStepScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(LinearStepScalar, LinearStepScalar_Create,
                                 LinearStepScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(SmoothStepScalar, SmoothStepScalar_Create,
                                 SmoothStepScalar_Destroy);
