// The rotate functions: the main input turned about one coordinate axis by a fixed angle in
// degrees.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// The angle's cosine and sine are kept from the last change of the angle parameter, so no
// trigonometry runs per shading point. They are written unlocked: nothing edits a node while it
// renders.
class RotateVectorFunction : public nxVectorFunction {
 public:
  // Degrees to radians, by 3.14159265358979 / 180 in double precision (just below pi / 180),
  // which rendered projects were made with.
  static constexpr double kRadiansPerDegree = 0.017453292519943278;

  void OnParamChanged(int index, nxBase* changer) override;
  double Cosine() const { return cosine_; }
  double Sine() const { return sine_; }

  double angle = 0.0;
  nxDoubleHint angleHint;

 protected:
  explicit RotateVectorFunction(const char* angleName);

 private:
  const char* angleName_;
  double cosine_ = 1.0;
  double sine_ = 0.0;
};

// Right-handed: a positive angle turns Y toward Z.
class RotateXVector : public RotateVectorFunction {
 public:
  RotateXVector() : RotateVectorFunction("angle_about_x") {}
  nxVector VectorValue(nxShadingInterface& si) override;
};

// Right-handed: a positive angle turns Z toward X.
class RotateYVector : public RotateVectorFunction {
 public:
  RotateYVector() : RotateVectorFunction("angle_about_y") {}
  nxVector VectorValue(nxShadingInterface& si) override;
};

// Right-handed: a positive angle turns X toward Y.
class RotateZVector : public RotateVectorFunction {
 public:
  RotateZVector() : RotateVectorFunction("angle_about_z") {}
  nxVector VectorValue(nxShadingInterface& si) override;
};

FUNCTIONNODES_DECLARE_FACTORY(RotateXVector);
FUNCTIONNODES_DECLARE_FACTORY(RotateYVector);
FUNCTIONNODES_DECLARE_FACTORY(RotateZVector);
