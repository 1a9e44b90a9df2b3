// The step functions' values.
#include "plugins/functionnodes/step_functions.h"

// Turns a main input into a step or ramp by comparing it with values read through optional links.
// The constructors tie each link member to its parameter name. The ramps differ only in their last
// line: both take t from RampParameter, which samples the main input, then the start, then the
// end.
StepScalar::StepScalar() { DeclareOwnLinks(*this, {{&input_2, "input_2"}}); }

float StepScalar::FloatValue(nxShadingInterface& si) {
  return BinaryValue<float>(*this, input_2, ReadFirst::kMain, si,
                            [](float m, float b) { return b >= m ? 1.0f : 0.0f; });
}

HardStepScalar::HardStepScalar() { DeclareOwnLinks(*this, {{&step_value, "step_value"}}); }

float HardStepScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  const float m = main->FloatValue(si);
  // Disabled, the main value passes through and the threshold's shader is not evaluated.
  if (!IsEnabled()) return m;
  nxShader* threshold = LinkedShader(step_value);
  const float t = threshold ? threshold->FloatValue(si) : 0.0f;
  // A NaN on either side makes the comparison false, so the result is 0.
  return m >= t ? 1.0f : 0.0f;
}

RampStepFunction::RampStepFunction() {
  DeclareOwnLinks(*this, {{&step_start, "step_start"}, {&step_end, "step_end"}});
}

float RampStepFunction::RampParameter(nxShadingInterface& si, nxShader& main) {
  const float m = main.FloatValue(si);
  nxShader* start = LinkedShader(step_start);
  const float s = start ? start->FloatValue(si) : 0.0f;
  nxShader* end = LinkedShader(step_end);
  const float e = end ? end->FloatValue(si) : 1.0f;
  // Swapped ends give a falling ramp: start 1, end 0 and m 0.25 make -0.75 / -1 = 0.75. With equal
  // ends, m at the start gives a zero numerator and so t = 0.
  return (m - s) / GuardedDivisor(e - s);
}

float LinearStepScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  const float t = RampParameter(si, *main);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t;  // also a t that is not a number
}

float SmoothStepScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  const float t = RampParameter(si, *main);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // For t = 0.25 this is (3 - 0.5) x 0.0625 = 0.15625. A NaN t fails both limits above and carries
  // through the product.
  return (3.0f - (t + t)) * (t * t);
}

FUNCTIONNODES_DEFINE_FACTORY_AS(StepScalar, StepScalar_Create, StepScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(HardStepScalar, HardStepScalar_Create, HardStepScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(LinearStepScalar, LinearStepScalar_Create, LinearStepScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(SmoothStepScalar, SmoothStepScalar_Create, SmoothStepScalar_Destroy)
