// VectorDisplacementShader ("vector_displacement_shader"): moves the shading point in world
// space by a linked vector function and a fixed offset.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/functionnodes/function_node.h"

class VectorDisplacementShader : public nxSurfaceShader {
 public:
  VectorDisplacementShader();

  // The main input displaces first; then P moves by (function part + offset) x
  // final_multiplier, component by component.
  bool Displace(nxShadingInterface& si) override;
  // Shading is the main input's.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  nxDoubleHint multiplierHint;
  nxString vector_separator;
  nxStringHint vectorSeparatorHint;
  nxShaderLink vector_function;
  double x_function_multiplier = 1.0;
  double y_function_multiplier = 1.0;
  double z_function_multiplier = 1.0;
  unsigned char reverse_function = 0;
  nxString offset_separator;
  nxStringHint offsetSeparatorHint;
  double x_offset = 0.0;
  double y_offset = 0.0;
  double z_offset = 0.0;
  unsigned char reverse_offset = 0;
  double final_multiplier = 1.0;
};

FUNCTIONNODES_DECLARE_FACTORY(VectorDisplacementShader);
