// Stand-ins for the plug-in shaders the light and object nodes create by class name, and a
// helper that makes nodes through the class pool, for the built-in node tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace lighttest {

// The parameters of "sphere_geometry_shader" that the makers set.
class StandInSphereGeometryShader : public nxGeometryShader {
 public:
  StandInSphereGeometryShader() {
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(radius, "radius", 1.0);
    Param(normalScale, "normal_scale", nxVector(1, 1, 1));
  }
  // Moves the point out from the centre onto the surface, as the sphere does.
  bool Displace(nxShadingInterface& si) override {
    const nxVector out = si.P() - centre;
    if (out.Length() > 0.0) {
      si.N() = si.Ng() = si.Nt() = out.Normalized();
      si.P() = centre + si.N() * radius;
    }
    return true;
  }
  bool HasDisplacement() override { return true; }

  nxVector centre;
  double radius = 1.0;
  nxVector normalScale;
};

// The "colour" of "constant_shader".
class StandInConstantShader : public nxColourShader {
 public:
  StandInConstantShader() { Param(colour, "colour", nxManRgb(1, 1, 1, 100)); }
  bool Shade(nxShadingInterface&) override { return true; }

  nxManRgb colour;
};

// Registers className for T unless a class of that name exists.
template <class T>
void RegisterClass(const char* className) {
  lvapptest::RegisterTestClass<T>(className, "test");
}

// The two shader classes the lights create when their plug-ins are loaded.
inline void RegisterStandInShaders() {
  RegisterClass<StandInSphereGeometryShader>("sphere_geometry_shader");
  RegisterClass<StandInConstantShader>("constant_shader");
}

// A fully created node (its OnCreate runs) of class T under parent, destroyed by parent.
template <class T>
T* MakeNode(const char* className, nxBase* parent) {
  RegisterClass<T>(className);
  return dynamic_cast<T*>(nxCreateObject(nxString(className), parent, 1));
}

inline void ExpectNear(const nxVector& v, const nxVector& expected, double eps = 1e-9) {
  EXPECT_NEAR(v.x, expected.x, eps);
  EXPECT_NEAR(v.y, expected.y, eps);
  EXPECT_NEAR(v.z, expected.z, eps);
}

// Each named parameter shows the given display name.
inline void ExpectDisplayNames(const nxBase& node,
                               const std::vector<std::pair<const char*, const char*>>& names) {
  for (const auto& [param, shown] : names) {
    SCOPED_TRACE(param);
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, param));
    EXPECT_EQ(std::string(node.ParamDisplayName(index).Str()), shown);
  }
}

}  // namespace lighttest
