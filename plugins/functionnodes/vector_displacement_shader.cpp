// VectorDisplacementShader: parameters and the displacement.
#include "plugins/functionnodes/vector_displacement_shader.h"

#include "nxlib/scene/shading_interface.h"

// Declares the shader's parameters with their interface layout, then moves the shading point by
// them. Displace lets the main input move P first and adds its own displacement on top, while
// Shade just forwards. The hints are members passed by address, so they live as long as the shader
// that refers to them.
VectorDisplacementShader::VectorDisplacementShader() {
  multiplierHint.SetParam("max_value", 1000000.0, this, true);
  multiplierHint.SetParam("focus_power", 4.0, this, true);
  // Separators are headings, never saved.
  vectorSeparatorHint.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  offsetSeparatorHint.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  Param(vector_separator, "vector_separator", nxString("Function Vector"), &vectorSeparatorHint);
  Gui(kNxGuiOwnLabelGroup);
  Param(vector_function, "vector_function", nxString());
  Gui(kNxGuiBeginLabelGroup);
  Param(x_function_multiplier, "x_function_multiplier", 1.0);
  Param(y_function_multiplier, "y_function_multiplier", 1.0);
  Param(z_function_multiplier, "z_function_multiplier", 1.0);
  Param(reverse_function, "reverse_function", 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(offset_separator, "offset_separator", nxString("Offset Vector"), &offsetSeparatorHint);
  Gui(kNxGuiBeginLabelGroup);
  Param(x_offset, "x_offset", 0.0);
  Param(y_offset, "y_offset", 0.0);
  Param(z_offset, "z_offset", 0.0);
  Param(reverse_offset, "reverse_offset", 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiOwnLabelGroup);
  // Kept as the last parameter; the tests check its index against the parameter count.
  Param(final_multiplier, "final_multiplier", 1.0, &multiplierHint);
}

bool VectorDisplacementShader::Displace(nxShadingInterface& si) {
  // Runs before the enable check, so a disabled shader still passes on its input's displacement.
  // The input's return value is not used.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  // Without a link this stays at its default and the offset alone moves the point.
  nxVector function;
  if (nxShader* linked = LinkedShader(vector_function)) {
    const nxVector v = linked->VectorValue(si);
    // Each reverse switch flips only its own part, before the two are added.
    const double s = reverse_function ? -1.0 : 1.0;
    function = nxVector(x_function_multiplier * v.x * s, y_function_multiplier * v.y * s,
                        z_function_multiplier * v.z * s);
  }
  const double o = reverse_offset ? -1.0 : 1.0;
  const nxVector offset(x_offset * o, y_offset * o, z_offset * o);
  // In x, a function value of 1 with multiplier 10, a reversed offset of 1 and a final multiplier
  // of 2 add (10 - 1) x 2 = 18.
  si.P() += (function + offset) * final_multiplier;
  return true;
}

bool VectorDisplacementShader::Shade(nxShadingInterface& si) {
  // The enable switch plays no part in shading.
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

FUNCTIONNODES_DEFINE_FACTORY(VectorDisplacementShader)
