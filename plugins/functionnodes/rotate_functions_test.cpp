// Tests of the rotate functions: the cached cosine and sine, the degree factor and the axes.
#include "plugins/functionnodes/rotate_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

void ExpectNear(const nxVector& got, const nxVector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

TEST(RotateFunctions, StartUnrotatedAndTakeTheAngleWhenItChanges) {
  RotateZVector fresh;
  EXPECT_EQ(fresh.Cosine(), 1.0);
  EXPECT_EQ(fresh.Sine(), 0.0);
  int index = -1;
  ASSERT_TRUE(fresh.FindParam(index, "angle_about_z"));
  EXPECT_EQ(fresh.ParamHint(index), &fresh.angleHint);
  EXPECT_EQ(fresh.angleHint.Settings().minValue, 0.0);
  EXPECT_EQ(fresh.angleHint.Settings().maxValue, 360.0);

  Network net("rotate_z_vector");
  net.Link("input_node", 'm', 0, nxFCol(), nxVector(1, 0, 0));
  EXPECT_EQ(net.V(), nxVector(1, 0, 0));
  // As a project file sets it.
  ASSERT_TRUE(net.node->SetParamFromString("angle_about_z", nxString("90"), nxWhoSystem));
  const nxVector turned = net.V();
  // The factor is just below pi / 180, so the cosine is not exactly 0.
  EXPECT_EQ(turned.x, std::cos(90 * 0.017453292519943278));
  EXPECT_GT(turned.x, 1e-15);
  EXPECT_LT(turned.x, 2e-15);
  EXPECT_EQ(turned.y, std::sin(90 * 0.017453292519943278));
  EXPECT_EQ(turned.z, 0.0);
  // Disabled: the vector unrotated.
  net.Enable(false);
  EXPECT_EQ(net.V(), nxVector(1, 0, 0));
}

TEST(RotateFunctions, EachAxisTurnsRightHandedAndAnglesAreNotLimitedToTheHintRange) {
  struct Case {
    const char* name;
    const char* angle;
    double degrees;
    nxVector from, to;
  };
  const Case kCases[] = {
      {"rotate_x_vector", "angle_about_x", 90, nxVector(0, 1, 0), nxVector(0, 0, 1)},
      {"rotate_y_vector", "angle_about_y", 90, nxVector(0, 0, 1), nxVector(1, 0, 0)},
      {"rotate_z_vector", "angle_about_z", 90, nxVector(1, 0, 0), nxVector(0, 1, 0)},
      {"rotate_z_vector", "angle_about_z", -90, nxVector(1, 0, 0), nxVector(0, -1, 0)},
      {"rotate_z_vector", "angle_about_z", 450, nxVector(1, 0, 0), nxVector(0, 1, 0)},
      {"rotate_x_vector", "angle_about_x", 180, nxVector(1, 2, 3), nxVector(1, -2, -3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.degrees));
    Network net(c.name);
    net.Link("input_node", 'm', 0, nxFCol(), c.from);
    net.node->SetParam(c.angle, c.degrees, nullptr, false);
    ExpectNear(net.V(), c.to);
  }
}

}  // namespace
