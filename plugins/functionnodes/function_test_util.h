// What the module's tests share: a counting stand-in for a linked node, a tree to link nodes in
// and a shading point lit by chosen lights.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/function.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/functionnodes/class_table.h"

namespace fntest {

using nxshadetest::Tree;

using nxshadetest::ScopedShaderParamsTransform;

// A function answering set values of each kind; counts every call and records their order
// through a shared log, so tests see which input was read first.
class CountingInput : public nxFunction {
 public:
  CountingInput() = default;
  CountingInput(float f, nxFCol c, nxVector v) : f(f), c(c), v(v) {}
  float FloatValue(nxShadingInterface&) override {
    ++floatCalls;
    Log('f');
    return f;
  }
  nxFCol FColValue(nxShadingInterface&) override {
    ++colourCalls;
    Log('c');
    return c;
  }
  nxVector VectorValue(nxShadingInterface&) override {
    ++vectorCalls;
    Log('v');
    return v;
  }
  bool Shade(nxShadingInterface& si) override {
    ++shadeCalls;
    si.Cutil() = c;
    return false;  // an answer nobody may look at
  }
  bool Displace(nxShadingInterface& si) override {
    ++displaceCalls;
    si.P() += v;
    return false;
  }
  int Calls() const { return floatCalls + colourCalls + vectorCalls; }
  void Log(char kind) {
    if (log) *log += std::string(1, tag) + kind;
  }

  float f = 0.0f;
  nxFCol c;
  nxVector v;
  int floatCalls = 0, colourCalls = 0, vectorCalls = 0, shadeCalls = 0, displaceCalls = 0;
  std::string* log = nullptr;
  char tag = '?';
};

// A shading point at the origin facing up, seen from above, lit by the given lights, with
// colour output requested.
struct LitPoint {
  explicit LitPoint(std::initializer_list<nxLight> lights) {
    scene.Init();
    for (const nxLight& l : lights) scene.AddLight(l);
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->InitLightsForPass();
    nxRenderState& s = *state;
    s.doCo = 1;
    s.Eye = s.RootEye = nxVector(0, 10, 0);
    s.surface.position = nxVector(0, 0, 0);
    s.surface.facingN = s.surface.facingNi = s.surface.normal = nxVector(0, 1, 0);
  }
  nxShadingInterface& si() { return state->ShadingInterface(); }

  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
};

// A light from straight above; the isotropic sums take a quarter of its strength.
inline nxLight Overhead(float strength) {
  nxLight l;
  l.isDirectional = true;
  l.direction = nxVector(0, 1, 0);
  l.surfaceColour = nxFCol(strength, strength, strength);
  return l;
}

// A node of the class table by its registered name, or null.
inline nxBase* CreateByName(const char* className) {
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i)
    if (std::strcmp(kFunctionNodesClasses[i].className, className) == 0)
      return kFunctionNodesClasses[i].create();
  return nullptr;
}

// One node of the class table with counting inputs linked by parameter name; the inputs log
// their calls into one text ("mf": the input tagged m asked for FloatValue).
struct Network {
  explicit Network(const char* className) {
    nxBase* created = CreateByName(className);
    node = dynamic_cast<nxShader*>(created);
    if (!node) {
      delete created;
      ADD_FAILURE() << "no shader class " << className;
      node = new CountingInput;
    }
    tree.Add(node, "Node");
  }
  // Links the node's parameter to a new input answering these values; "input_node" is the main
  // input.
  CountingInput* Link(const char* param, char tag, float f, nxFCol c = nxFCol(),
                      nxVector v = nxVector()) {
    const std::string name = std::string("Input_") + tag;
    auto* input = tree.Add(new CountingInput(f, c, v), name.c_str());
    input->tag = tag;
    input->log = &log;
    node->SetParam(param, nxString(("/" + name).c_str()), nullptr);
    return input;
  }
  void Unlink(const char* param) { node->SetParam(param, nxString(), nullptr); }
  void Enable(bool on) {
    node->SetParam("enable", static_cast<unsigned char>(on ? 1 : 0), nullptr, false);
  }
  float F() { return node->FloatValue(si); }
  nxFCol C() { return node->FColValue(si); }
  nxVector V() { return node->VectorValue(si); }

  Tree tree;
  std::string log;
  nxShader* node = nullptr;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
};

}  // namespace fntest
