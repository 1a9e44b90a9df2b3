// The condition functions: NOT, scalar to truth value, comparison of truth values, and the
// conditional. Truth values are scalars, 1 true and 0 false; any value other than 0 (also one
// that is not a number) reads as true.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// The comparators of the comparing nodes, with IEEE rules: order comparisons and Equal are
// false for an operand that is not a number, NotEqual true.
class VexCondScalar {
 public:
  static bool Greater(const float& a, const float& b) { return a > b; }
  static bool GreaterEqual(const float& a, const float& b) { return a >= b; }
  static bool Equal(const float& a, const float& b) { return a == b; }
  static bool NotEqual(const float& a, const float& b) { return a != b; }
  static bool Less(const float& a, const float& b) { return a < b; }
  static bool LessEqual(const float& a, const float& b) { return a <= b; }
  static bool CompAND(const float& a, const float& b) { return a != 0.0f && b != 0.0f; }
  static bool CompOR(const float& a, const float& b) { return a != 0.0f || b != 0.0f; }

  using Comparator = bool (*)(const float&, const float&);
  struct Entry {
    const char* text;
    Comparator compare;
  };
  // The comparison menu: item i has value i.
  static const Entry kMenu[8];
  // The comparator of a stored condition; values outside the menu act as "Greater than".
  static Comparator ForCondition(int condition);
  static void FillMenu(nxIntHint& hint);
};

// 1 for a main value of 0 (either sign), else 0.
class BooleanNOTScalar : public nxFloatFunction {
 public:
  float FloatValue(nxShadingInterface& si) override;
};

// With use_threshold_value on and threshold_value linked: 1 when m >= the threshold (also for
// an operand that is not a number); otherwise 1 for any m other than 0.
class ScalarToBooleanScalar : public nxFloatFunction {
 public:
  ScalarToBooleanScalar();
  float FloatValue(nxShadingInterface& si) override;
  unsigned char use_threshold_value = 0;
  nxShaderLink threshold_value;
};

// The condition applied to the truth values of the main input and comparison_value.
class ConditionalBooleanScalar : public nxFloatFunction {
 public:
  ConditionalBooleanScalar();
  float FloatValue(nxShadingInterface& si) override;
  nxIntHint conditionHint;
  nxShaderLink comparison_value;
  int condition = 0;
};

// if_result when the condition holds between the main input and comparison_value, else
// else_result (or the main value without one); only the chosen result is evaluated.
class ConditionalScalar : public nxFloatFunction {
 public:
  ConditionalScalar();
  float FloatValue(nxShadingInterface& si) override;
  nxIntHint conditionHint;
  nxShaderLink comparison_value;
  nxShaderLink if_result;
  nxShaderLink else_result;
  int condition = 0;
};

FUNCTIONNODES_DECLARE_FACTORY_AS(BooleanNOTScalar, BooleanNOTScalar_Create,
                                 BooleanNOTScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(ScalarToBooleanScalar, ScalarToBooleanScalar_Create,
                                 ScalarToBooleanScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(ConditionalBooleanScalar, ConditionalBooleanScalar_Create,
                                 ConditionalBooleanScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(ConditionalScalar, ConditionalScalar_Create,
                                 ConditionalScalar_Destroy);
