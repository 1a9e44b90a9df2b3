// FunctionToDisplacementShader ("displacement_shader", "function_to_displacement_shader"): moves
// the shading point by a linked scalar function along a direction made from the two normals.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/functionnodes/function_node.h"

class FunctionToDisplacementShader : public nxSurfaceShader {
 public:
  // The values of displacement_direction with their menu texts.
  struct Direction {
    int value;
    const char* text;
  };
  static const Direction kDirections[5];

  FunctionToDisplacementShader();

  // The main input displaces first; then P moves by the function's value times the multiplier
  // along the chosen direction.
  bool Displace(nxShadingInterface& si) override;
  // Shading is the main input's.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  // The unit of displacement for a direction value, from the shading normal N and the
  // geometric normal Ng; values outside the menu act as "Along normal".
  static nxVector DirectionVector(int direction, const nxVector& N, const nxVector& Ng);

  nxDoubleHint multiplierHint;
  nxShaderLink function;
  nxIntHint directionHint;
  int displacement_direction = 1;
  double displacement_multiplier = 1.0;
};

FUNCTIONNODES_DECLARE_FACTORY(FunctionToDisplacementShader);
