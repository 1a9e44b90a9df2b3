// The constant functions: parameters, the colour's mirrored channels and the values.
#include "plugins/functionnodes/constant_functions.h"

#include "nxlib/nodes/same_param_value.h"

// Builds nodes that answer a stored value while enabled and pass the main input through otherwise.
// The scalar, vector and pi need no more than that, while the colour also shows its channels as
// numbers. A change on either side sets the other through SetParam, which leads back into
// OnParamChanged, and the comparisons there end the exchange.
ConstantColour::ConstantColour() {
  Gui(kNxGuiBeginLabelGroup);
  // Declared before the channels, because they take their starting values from it.
  Param(colour, "colour", nxManRgb(1, 1, 1, 1));
  Gui(kNxGuiIndent);
  // The channels as numbers for the editor; the colour is what a project stores.
  Param(r, "r", static_cast<double>(colour.r));
  SetParamShouldBeSaved("r", false);
  Param(g, "g", static_cast<double>(colour.g));
  SetParamShouldBeSaved("g", false);
  Param(b, "b", static_cast<double>(colour.b));
  SetParamShouldBeSaved("b", false);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndLabelGroup);
}

void ConstantColour::OnParamChanged(int index, nxBase* changer) {
  nxFColFunction::OnParamChanged(index, changer);
  const void* member = ParamPtr(index);
  if (member == &colour) {
    const char* const names[3] = {"r", "g", "b"};
    const double* const held[3] = {&r, &g, &b};
    const float channels[3] = {colour.r, colour.g, colour.b};
    // Only channels that differ are set, so the colour change caused by an edit of r sets none of
    // the three again.
    for (int i = 0; i < 3; ++i)
      if (!nxSameParamValue(*held[i], channels[i]))
        SetParam(names[i], static_cast<double>(channels[i]), this, false);
    return;
  }
  double* channels[3] = {&r, &g, &b};
  for (int i = 0; i < 3; ++i) {
    // A parameter that is none of the three, such as the enable switch, falls through with no
    // further effect.
    if (member != channels[i]) continue;
    // Narrowed before the colour is set, so the colour's echo back into r, g and b finds
    // equal values and stops.
    const float narrowed = static_cast<float>(*channels[i]);
    *channels[i] = narrowed;
    // Tag 0 keeps the tag the colour already has, so editing a channel of a colour stored with tag
    // 100 leaves it at 100.
    nxManRgb changed(colour.r, colour.g, colour.b, 0);
    float& channel = i == 0 ? changed.r : (i == 1 ? changed.g : changed.b);
    if (nxSameParamValue(channel, narrowed)) return;
    channel = narrowed;
    SetParam("colour", changed, this, false);
    return;
  }
}

nxFCol ConstantColour::FColValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFColValue(si);
  return colour.ToRender();
}

ConstantScalar::ConstantScalar() {
  Gui(kNxGuiBeginLabelGroup);
  Param(scalar, "scalar", 0.0);
  Gui(kNxGuiEndLabelGroup);
}

float ConstantScalar::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFloatValue(si);
  return static_cast<float>(scalar);
}

ConstantVector::ConstantVector() {
  Gui(kNxGuiBeginLabelGroup);
  Param(vector, "vector", nxVector(0, 0, 0));
  Gui(kNxGuiEndLabelGroup);
}

nxVector ConstantVector::VectorValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputVectorValue(si);
  return vector;
}

float PIScalar::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) return InputFloatValue(si);
  return 3.14159265358979323846f;
}

FUNCTIONNODES_DEFINE_FACTORY(ConstantColour)
FUNCTIONNODES_DEFINE_FACTORY(ConstantScalar)
FUNCTIONNODES_DEFINE_FACTORY(ConstantVector)
FUNCTIONNODES_DEFINE_FACTORY(PIScalar)
