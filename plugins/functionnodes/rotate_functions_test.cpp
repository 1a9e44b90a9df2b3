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

// A rotate function's node turning `from` by `degrees` about its axis gives `to`.
struct RotationCase {
  const char* name;
  const char* angle;
  double degrees;
  nxVector from, to;
};

template <size_t kCount>
void ExpectRotations(const RotationCase (&cases)[kCount]) {
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.degrees));
    Network net(c.name);
    net.Link("input_node", 'm', 0, nxFCol(), c.from);
    net.node->SetParam(c.angle, c.degrees, nullptr, false);
    ExpectNear(net.V(), c.to);
  }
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
  const RotationCase kCases[] = {
      {"rotate_x_vector", "angle_about_x", 90, nxVector(0, 1, 0), nxVector(0, 0, 1)},
      {"rotate_y_vector", "angle_about_y", 90, nxVector(0, 0, 1), nxVector(1, 0, 0)},
      {"rotate_z_vector", "angle_about_z", 90, nxVector(1, 0, 0), nxVector(0, 1, 0)},
      {"rotate_z_vector", "angle_about_z", -90, nxVector(1, 0, 0), nxVector(0, -1, 0)},
      {"rotate_z_vector", "angle_about_z", 450, nxVector(1, 0, 0), nxVector(0, 1, 0)},
      {"rotate_x_vector", "angle_about_x", 180, nxVector(1, 2, 3), nxVector(1, -2, -3)},
  };
  ExpectRotations(kCases);
}

TEST(RotateFunctions, EveryTermOfEachRotationOnAVectorOffTheAxes) {
  // Expected values from Rodrigues' formula, v cos t + (k x v) sin t + k (k . v)(1 - cos t) for
  // the unit axis k, in a short script apart from this code, with t in the node's own radians.
  const RotationCase kCases[] = {
      {"rotate_x_vector",
       "angle_about_x",
       30,
       {1, 2, 3},
       {1.0, 0.2320508075688792, 3.598076211353316}},
      {"rotate_y_vector",
       "angle_about_y",
       30,
       {1, 2, 3},
       {2.3660254037844375, 2.0, 2.0980762113533173}},
      {"rotate_z_vector",
       "angle_about_z",
       30,
       {1, 2, 3},
       {-0.13397459621556018, 2.2320508075688776, 3.0}},
      {"rotate_x_vector",
       "angle_about_x",
       -50,
       {-2, 0.5, 4},
       {-2.0, 3.3855715773191797, 2.188128217186671}},
      {"rotate_y_vector",
       "angle_about_y",
       -50,
       {-2, 0.5, 4},
       {-4.34975299184899, 0.5, 1.0390615525082052}},
      {"rotate_z_vector",
       "angle_about_z",
       -50,
       {-2, 0.5, 4},
       {-0.9025529978135913, 1.853482691081225, 4.0}},
  };
  ExpectRotations(kCases);
}

}  // namespace
