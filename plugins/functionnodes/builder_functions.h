// The component builders and the saturation adjustment: colours and vectors assembled from
// scalar inputs, in RGB or HSV, and a colour's saturation scaled per channel.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// The builders take their main input only as the source of the starting components: disabled
// they answer the main input's value (zero without one); enabled the main input's value, or zero,
// is the start, and each linked component input replaces its component, read in declaration
// order through FloatValue.
class BuildColour : public nxFColFunction {
 public:
  BuildColour();
  nxFCol FColValue(nxShadingInterface& si) override;

  nxShaderLink red_input;
  nxShaderLink green_input;
  nxShaderLink blue_input;
};

class BuildVector : public nxVectorFunction {
 public:
  BuildVector();
  nxVector VectorValue(nxShadingInterface& si) override;

  nxShaderLink x_input;
  nxShaderLink y_input;
  nxShaderLink z_input;
};

// Hue in sixths of the circle (0 red, 2 green, 4 blue), starting from the main colour's hue,
// saturation and value (negative and not-a-number channels taken as 0), or pure red without a
// main input. Only the fraction of a hue input counts; saturation and value are not clamped.
// With no component input the main colour is answered with its negative channels raised to 0.
class BuildHSVColour : public nxFColFunction {
 public:
  BuildHSVColour();
  nxFCol FColValue(nxShadingInterface& si) override;

  nxShaderLink hue_input;
  nxShaderLink saturation_input;
  nxShaderLink value_input;
};

// Each channel moved away from the main colour's grey by the factor colour's channel; the factor
// is read first, and its absence passes the main colour. Nothing is clamped.
class AdjustSaturationColour : public nxFColFunction {
 public:
  AdjustSaturationColour();
  nxFCol FColValue(nxShadingInterface& si) override;

  nxShaderLink saturation;
};

FUNCTIONNODES_DECLARE_FACTORY(BuildColour);
FUNCTIONNODES_DECLARE_FACTORY(BuildVector);
FUNCTIONNODES_DECLARE_FACTORY(BuildHSVColour);
FUNCTIONNODES_DECLARE_FACTORY(AdjustSaturationColour);
