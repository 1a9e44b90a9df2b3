// FunctionToDisplacementShader: parameters, the directions and the displacement.
#include "plugins/functionnodes/function_to_displacement_shader.h"

#include <cmath>

#include "nxlib/scene/shading_interface.h"

// Moves the shading point along a direction made from the shading and geometric normals, by a
// linked function's value times a multiplier. Displace runs the main input first, so the function
// and both normals are read as that input left them, and DirectionVector then turns the menu value
// into a vector without using any node state. The constructor fills the menu from this table, so
// its values must agree with the switch in DirectionVector.
const FunctionToDisplacementShader::Direction FunctionToDisplacementShader::kDirections[5] = {
    {0, "Along vertical"},
    {1, "Along normal"},
    {2, "Vertical only (requires computed normal)"},
    {3, "Lateral only (requires computed normal)"},
    {4, "Lateral normalized (requires computed normal)"},
};

FunctionToDisplacementShader::FunctionToDisplacementShader() {
  multiplierHint.SetParam("max_value", 1000000.0, this, true);
  multiplierHint.SetParam("focus_power", 4.0, this, true);
  for (int i = 0; i < 5; ++i)
    directionHint.SetMenuItemTextAndValue(i, nxString(kDirections[i].text), kDirections[i].value);
  Gui(kNxGuiBeginLabelGroup);
  Param(function, "function", nxString());
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Param(displacement_direction, "displacement_direction", 1, &directionHint);
  Param(displacement_multiplier, "displacement_multiplier", 1.0, &multiplierHint);
  Gui(kNxGuiEndLabelGroup);
}

nxVector FunctionToDisplacementShader::DirectionVector(int direction, const nxVector& N,
                                                       const nxVector& Ng) {
  // For unit normals this is the cosine between them. N = (0.8, 0.6, 0) and Ng = (0, 1, 0) give
  // 0.6, so case 2 answers (0, 0.6, 0) and case 3 (0.8, 0, 0); the two parts add up to N.
  const double c = N.Dot(Ng);
  switch (direction) {
    case 0:
      return Ng;
    case 2:
      return Ng * c;
    case 3:
      return N - Ng * c;
    case 4: {
      // A lateral part too short to normalise is scaled up instead of divided by ~0.
      const nxVector lateral = N - Ng * c;
      const double length = std::sqrt(lateral.Dot(lateral));
      return lateral * (length > 1e-12 ? 1.0 / length : 1e12);
    }
    // Value 1 has no case of its own and lands here together with values outside the menu.
    default:
      return N;
  }
}

bool FunctionToDisplacementShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  // The input has already moved P by now, so disabling the node drops only its own displacement.
  if (!IsEnabled()) return true;
  nxShader* linked = LinkedShader(function);
  if (!linked) return true;
  const double v = static_cast<double>(linked->FloatValue(si)) * displacement_multiplier;
  si.P() += DirectionVector(displacement_direction, si.N(), si.Ng()) * v;
  return true;
}

bool FunctionToDisplacementShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

FUNCTIONNODES_DEFINE_FACTORY(FunctionToDisplacementShader)
