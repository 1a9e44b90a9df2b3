// nxFunction, the base of function nodes, and the typed bases nxFloatFunction, nxFColFunction
// and nxVectorFunction, each supplying two value queries from the one the node implements.
#pragma once

#include <cmath>

#include "nxlib/scene/shader.h"

class nxFunction : public nxShader {
 public:
  nxFunction();

  bool Displace(nxShadingInterface&) override { return true; }
  // Cutil = FColValue, and a Lambert BSDF of it when Co is requested.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  bool IsFunction() const override { return true; }

 protected:
  // The main input's value of each kind, or zero when nothing is linked: what a disabled node
  // answers.
  float InputFloatValue(nxShadingInterface& si) const {
    nxShader* input = InputShader();
    return input ? input->FloatValue(si) : 0.0f;
  }
  nxFCol InputFColValue(nxShadingInterface& si) const {
    nxShader* input = InputShader();
    return input ? input->FColValue(si) : nxFCol();
  }
  nxVector InputVectorValue(nxShadingInterface& si) const {
    nxShader* input = InputShader();
    return input ? input->VectorValue(si) : nxVector();
  }
};

class nxFloatFunction : public nxFunction {
 public:
  nxFCol FColValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputFColValue(si);
    const float f = FloatValue(si);
    return nxFCol(f, f, f);
  }
  nxVector VectorValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputVectorValue(si);
    const double f = FloatValue(si);
    return nxVector(f, f, f);
  }
};

class nxFColFunction : public nxFunction {
 public:
  float FloatValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputFloatValue(si);
    return Grey(FColValue(si));
  }
  nxVector VectorValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputVectorValue(si);
    const nxFCol c = FColValue(si);
    return nxVector(c.r, c.g, c.b);
  }
};

class nxVectorFunction : public nxFunction {
 public:
  float FloatValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputFloatValue(si);
    const nxVector v = VectorValue(si);
    double squared = v.x * v.x + v.y * v.y;
    squared += v.z * v.z;
    return static_cast<float>(std::sqrt(squared));
  }
  nxFCol FColValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return InputFColValue(si);
    const nxVector v = VectorValue(si);
    return nxFCol(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
  }
};
