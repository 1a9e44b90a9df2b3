// Tests of the twist and shear lean.
#include "plugins/corenodes/surfaces/twist_and_shear_shader.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugins/corenodes/surfaces/probe_shader_test_util.h"

namespace {

using surfacestest::Shading;

TEST(TwistAndShearShader, LeansByTheScaledHeightAboveTheBase) {
  struct Case {
    const char* what;
    double factor;
    nxVector direction;
    double base;
    nxVector want;
  };
  // The point stands 5 above its undisplaced position.
  const Case kCases[] = {
      {"defaults", 1.0, nxVector(1, 0, 0), 0.0, nxVector(5, 5, 0)},
      {"no lean", 0.0, nxVector(1, 0, 0), 0.0, nxVector(0, 5, 0)},
      {"at the base", 2.0, nxVector(1, 0, 0), 5.0, nxVector(0, 5, 0)},
      {"long direction", 2.0, nxVector(0, 0, 3), 1.0, nxVector(0, 5, 8)},
      {"below the base", 1.0, nxVector(1, 0, 0), 7.0, nxVector(-2, 5, 0)},
      {"no direction", 1.0, nxVector(0, 0, 0), 0.0, nxVector(0, 5, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TwistAndShearShader> node(
        static_cast<TwistAndShearShader*>(TwistAndShearShader_create()));
    node->leanFactor = c.factor;
    node->leanDirection = c.direction;
    node->baseAltitude = c.base;
    Shading s(nxVector(0, 0, 0));
    s.rs.P = nxVector(0, 5, 0);
    node->Displace(s.si);
    EXPECT_EQ(s.rs.P, c.want);
  }
}

}  // namespace
