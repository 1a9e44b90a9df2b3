// The condition functions: the comparison menu and the values.
#include "plugins/functionnodes/condition_functions.h"

// Turns scalar inputs into truth values or picks between two inputs by a comparison. A stored
// condition number is an index into this menu, which supplies both the label shown and the
// comparator run, so moving an entry changes what existing numbers mean. The evaluators share a
// pattern: no main input gives 0, and a disabled node passes its input through.
const VexCondScalar::Entry VexCondScalar::kMenu[8] = {
    {"Greater than", Greater}, {"Greater than or equal to", GreaterEqual},
    {"Equal to", Equal},       {"Not equal to", NotEqual},
    {"Less than", Less},       {"Less than or equal to", LessEqual},
    {"Boolean AND", CompAND},  {"Boolean OR", CompOR},
};

// Out-of-range numbers fall back to Greater: 2 gives Equal, while -1 and 8 give Greater.
VexCondScalar::Comparator VexCondScalar::ForCondition(int condition) {
  if (condition < 0 || condition >= 8) return Greater;
  return kMenu[condition].compare;
}

void VexCondScalar::FillMenu(nxIntHint& hint) {
  for (int i = 0; i < 8; ++i) hint.SetMenuItemTextAndValue(i, nxString(kMenu[i].text), i);
}

namespace {

float Truth(bool holds) { return holds ? 1.0f : 0.0f; }
// 0 stays 0; anything else, not-a-number included, is 1.
float TruthValue(float v) { return v == 0.0f ? 0.0f : 1.0f; }

}  // namespace

float BooleanNOTScalar::FloatValue(nxShadingInterface& si) {
  return UnaryValue<float>(*this, si, [](float m) { return Truth(m == 0.0f); });
}

ScalarToBooleanScalar::ScalarToBooleanScalar() {
  Param(use_threshold_value, "use_threshold_value", 0);
  Gui(kNxGuiIndent);
  DeclareOwnLinks(*this, {{&threshold_value, "threshold_value"}});
  Gui(kNxGuiUnindent);
}

float ScalarToBooleanScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  const float x = main->FloatValue(si);
  if (!IsEnabled()) return x;
  nxShader* threshold = LinkedShader(threshold_value);
  // Written as "not greater", so a value equal to the threshold counts as true: with threshold
  // 0.5, 0.5 gives 1 and 0.4 gives 0. Not-a-number also gives 1.
  if (use_threshold_value && threshold) return Truth(!(threshold->FloatValue(si) > x));
  return TruthValue(x);
}

ConditionalBooleanScalar::ConditionalBooleanScalar() {
  // The menu is filled before the hint's address goes to Param.
  VexCondScalar::FillMenu(conditionHint);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoAnimButton);
  Param(condition, "condition", 0, &conditionHint);
  Param(comparison_value, "comparison_value", nxString());
  Gui(kNxGuiEndLabelGroup);
}

float ConditionalBooleanScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* comparison = LinkedShader(comparison_value);
  // Without a comparison the raw value passes through, not reduced to 0 or 1.
  if (!comparison) return main->FloatValue(si);
  // Both sides become 0 or 1 before comparing, so 0.3 and 5 count as equal.
  const float a = TruthValue(main->FloatValue(si));
  const float b = TruthValue(comparison->FloatValue(si));
  return Truth(VexCondScalar::ForCondition(condition)(a, b));
}

ConditionalScalar::ConditionalScalar() {
  VexCondScalar::FillMenu(conditionHint);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoAnimButton);
  Param(condition, "condition", 0, &conditionHint);
  Param(comparison_value, "comparison_value", nxString());
  Param(if_result, "if_result", nxString());
  Param(else_result, "else_result", nxString());
  Gui(kNxGuiEndLabelGroup);
}

float ConditionalScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* comparison = LinkedShader(comparison_value);
  nxShader* ifResult = LinkedShader(if_result);
  nxShader* elseResult = LinkedShader(else_result);
  // The else input is optional; the other two are not.
  if (!comparison || !ifResult) return main->FloatValue(si);
  const float a = main->FloatValue(si);
  const float b = comparison->FloatValue(si);
  // Only the chosen branch is evaluated.
  if (VexCondScalar::ForCondition(condition)(a, b)) return ifResult->FloatValue(si);
  // With no else input the main value is returned: 0.2 "Greater than" 0.5 fails and gives 0.2.
  return elseResult ? elseResult->FloatValue(si) : a;
}

FUNCTIONNODES_DEFINE_FACTORY_AS(BooleanNOTScalar, BooleanNOTScalar_Create, BooleanNOTScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(ScalarToBooleanScalar, ScalarToBooleanScalar_Create,
                                ScalarToBooleanScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(ConditionalBooleanScalar, ConditionalBooleanScalar_Create,
                                ConditionalBooleanScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(ConditionalScalar, ConditionalScalar_Create,
                                ConditionalScalar_Destroy)
