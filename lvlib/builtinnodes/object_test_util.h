// Test helpers of the object nodes: a project root with frames, nodes made through the class
// pool, a displacement shader and a stand-in "default_shader" class.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace objtest {

// The project root's frame parameters.
class FrameRoot : public nxBase {
 public:
  FrameRoot() {
    Param(currentFrame, "current_frame", 0.0);
    Param(startFrame, "start_frame", 0.0);
    Param(endFrame, "end_frame", 100.0);
  }
  void SetFrame(double frame) { SetParam("current_frame", frame, nullptr, false); }
  double currentFrame = 0.0;
  double startFrame = 0.0;
  double endFrame = 100.0;
};

using lvapptest::CreateNode;
using lvapptest::DestroyNode;

inline void Register(const char* className, nxBase* (*create)(), void (*destroy)(nxBase*)) {
  lvapptest::RegisterClassOnce("", className, create, destroy);
}

// A node of class T made through the class pool under parent; first creation is run.
template <class T>
T* MakeNode(const char* className, nxBase* parent, bool firstCreate = false) {
  Register(className, CreateNode<T>, DestroyNode);
  nxBase* node = firstCreate ? nxClasses.CreateObject(nxString(className), parent, 1)
                             : nxClasses.CreateObjectLean(nxString(className), parent, 1);
  return static_cast<T*>(node);
}

// Displaces P by a function of the shading point; counts its calls.
class FuncShader : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    ++calls;
    if (move) si.P() = move(si.P(), si.N());
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  std::function<nxVector(const nxVector& p, const nxVector& n)> move;
  int calls = 0;
};

// Stands in for the shader class that objects create on first creation.
class DefaultShader : public nxShader {
 public:
  DefaultShader() {
    Param(colour, "diffuse_colour", nxManRgb(1, 1, 1, 100));
    Param(image, "colour_image", nxString());
    Param(reflectivity, "reflectivity", nxManRgb(0, 0, 0, 100));
    Param(ior, "index_of_refraction", 1.33);
    Param(opacityImage, "opacity_image", nxString());
    Param(useAlpha, "use_alpha_channel", 0);
    Param(displacementImage, "displacement_image", nxString());
    Param(translucency, "translucency", nxManRgb(0, 0, 0, 100));
    Param(roughness, "specular_roughness", 0.1);
  }
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxManRgb colour;
  nxString image;
  nxManRgb reflectivity;
  double ior = 1.33;
  nxString opacityImage;
  unsigned char useAlpha = 0;
  nxString displacementImage;
  nxManRgb translucency;
  double roughness = 0.1;
};

inline void RegisterDefaultShader() {
  Register("default_shader", CreateNode<DefaultShader>, DestroyNode);
}

// The node's parameter list as a layout a declaration table reads: each parameter and GUI tab
// by name, each numbered GUI layout entry as "[n]", from `before` entries ahead of the one named
// first (or the list's start when first is empty) to the end.
inline std::vector<std::string> ParamLayout(const nxBase& node, const char* first = "",
                                            size_t before = 0) {
  std::vector<std::string> out;
  for (int i = 0; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    out.push_back(type >= kNxParamGuiLayout ? "[" + std::to_string(type - kNxParamGuiLayout) + "]"
                                            : std::string(node.ParamName(i).Str()));
  }
  if (*first) {
    size_t start = 0;
    while (start < out.size() && out[start] != first) ++start;
    start = start >= before ? start - before : 0;
    out.erase(out.begin(), out.begin() + static_cast<long>(start));
  }
  return out;
}

}  // namespace objtest
