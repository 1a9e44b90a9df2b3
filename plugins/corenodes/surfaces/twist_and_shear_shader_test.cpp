// Tests of the twist and shear lean.
#include "plugins/corenodes/surfaces/twist_and_shear_shader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/corenodes/surfaces/probe_shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using surfacestest::Shading;

// With the long direction the lean is (5 - 1) * 2 = 8 along z, since the direction's length of 3
// is divided out. Below the base the height is 5 - 7 = -2, so the point leans backwards. A zero
// direction leaves the point in place, because the guarded length avoids dividing zero by zero.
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
    // Only P is raised; the undisplaced position stays at the origin, which makes the height 5.
    s.rs.P = nxVector(0, 5, 0);
    node->Displace(s.si);
    // The inputs are small whole numbers, so exact comparison holds.
    EXPECT_EQ(s.rs.P, c.want);
  }
}

TEST(TwistAndShearShader, DeclaresItsParameters) {
  std::unique_ptr<TwistAndShearShader> node(
      static_cast<TwistAndShearShader*>(TwistAndShearShader_create()));
  int first = 0;
  ASSERT_TRUE(node->FindParam(first, "lean_factor"));
  const std::vector<std::string> expected = {"[27]", "lean_factor", "lean_direction",
                                             "base_altitude", "[28]"};
  // Starts one entry early to include the opening of the label group, which must enclose all three
  // parameters.
  EXPECT_EQ(corenodestest::DescribeParams(*node, first - 1), expected);
  EXPECT_EQ(node->leanDirection, nxVector(1, 0, 0));
}

}  // namespace
