// Small shaders, a node tree and a colour transform shared by the tests of the shading contract.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/base.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/function.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace nxshadetest {

// For the length of a test, a project shader-parameter transform that swaps red and blue and
// halves green, so colours converted to the render space are told apart from raw ones.
class SwappingTransform : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return nxFCol(c.b, 0.5f * c.g, c.r); }
};
struct ScopedShaderParamsTransform {
  ScopedShaderParamsTransform() {
    nxOcio::gProjectSettings.shaderParamsTransform = std::make_unique<SwappingTransform>();
  }
  ~ScopedShaderParamsTransform() { nxOcio::gProjectSettings.shaderParamsTransform.reset(); }
};

// Shades Cutil to a fixed colour and displaces P by a fixed offset; counts its calls and
// records the smoothing and tuning values it saw.
class ColourShader : public nxSurfaceShader {
 public:
  explicit ColourShader(nxFCol colour = nxFCol()) : colour(colour) {}
  bool Displace(nxShadingInterface& si) override {
    ++displaceCalls;
    Record(si);
    si.P() = si.P() + offset;
    si.Pt() = si.Pt() + offset;
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    ++shadeCalls;
    Record(si);
    si.Cutil() = colour;
    if (si.RenderState()->bsdf && si.doCo()) si.SetShadingToLambertAndEmissive(colour, emission);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  void Record(nxShadingInterface& si) {
    seenSmoothSize = si.SmoothSize();
    seenDev = {si.DEV_CloudFeatureScalar(), si.DEV_FractalTailBoost(),
               si.DEV_FractalUpperThreshold(), si.DEV_FractalLowerThreshold(),
               si.DEV_FractalMultiplier()};
  }

  nxFCol colour;
  nxFCol emission;
  nxVector offset{0, 1, 0};
  int shadeCalls = 0;
  int displaceCalls = 0;
  double seenSmoothSize = -1;
  std::vector<double> seenDev;
};

// Returns a fixed replacement from Spawn.
class SpawningShader : public ColourShader {
 public:
  nxShader* Spawn(nxShadingInterface&) override { return replacement; }
  nxShader* replacement = nullptr;
};

class FloatFunction : public nxFloatFunction {
 public:
  explicit FloatFunction(float value) : value(value) {}
  float FloatValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return nxShader::FloatValue(si);
    return value;
  }
  float value;
};

class ColourFunction : public nxFColFunction {
 public:
  explicit ColourFunction(nxFCol value) : value(value) {}
  nxFCol FColValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return nxShader::FColValue(si);
    return value;
  }
  nxFCol value;
};

class VectorFunction : public nxVectorFunction {
 public:
  explicit VectorFunction(nxVector value) : value(value) {}
  nxVector VectorValue(nxShadingInterface& si) override {
    if (!IsEnabled()) return nxShader::VectorValue(si);
    return value;
  }
  nxVector value;
};

// Adds one sample half way along the segment that lights it red and half covers it.
class HalfFog : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    ++generateCalls;
    integrator.AddSample(this, (state.Eye + state.P) * 0.5);
    return data;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.direct = nxFCol(1, 0, 0);
    sample.opacity = nxFCol(0.5f, 0.5f, 0.5f);
  }
  int generateCalls = 0;
};

// A root with named children; children are deleted with the root.
class Tree {
 public:
  Tree() : root_(std::make_unique<nxBase>()) {}
  template <class T>
  T* Add(T* node, const char* name, int classId = 0) {
    node->SetRegisteredClassId(classId);
    node->Init(root_.get(), 1);
    node->SetName(name);
    return node;
  }
  // Links node's main input to the node at path (empty: unlinked).
  static void LinkInput(nxBase* node, const char* path) {
    node->SetParam("input_node", nxString(path), nullptr);
  }
  nxBase* Root() { return root_.get(); }

 private:
  std::unique_ptr<nxBase> root_;
};

}  // namespace nxshadetest
