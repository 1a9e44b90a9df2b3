// Tests of the conversion functions: each conversion's value and precision, the disabled nodes'
// own kind, normalising short vectors and the angle factors.
#include "plugins/functionnodes/conversion_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

const float kS = 0.75f;
const nxFCol kC(0.5f, 0.25f, 2.0f);
const nxVector kV(1.0000000001, -3.0, 4.0);

TEST(ConversionFunctions, EachReadsItsKindAndConverts) {
  struct Case {
    const char* name;
    char kind;
    float f;
    nxFCol c;
    nxVector v;
  };
  const float narrowX = static_cast<float>(kV.x);
  const float grey = (0.2125f * kC.r + 0.7152f * kC.g) + 0.0724f * kC.b;
  const Case kCases[] = {
      {"scalar_to_colour", 'c', 0, nxFCol(kS, kS, kS), nxVector()},
      {"vector_to_colour", 'c', 0, nxFCol(narrowX, -3.0f, 4.0f), nxVector()},
      {"red_to_scalar", 'f', kC.r, nxFCol(), nxVector()},
      {"green_to_scalar", 'f', kC.g, nxFCol(), nxVector()},
      {"blue_to_scalar", 'f', kC.b, nxFCol(), nxVector()},
      {"luminance_to_scalar", 'f', grey, nxFCol(), nxVector()},
      {"colour_to_greyscale_colour", 'c', 0, nxFCol(grey, grey, grey), nxVector()},
      {"x_to_scalar", 'f', narrowX, nxFCol(), nxVector()},
      {"y_to_scalar", 'f', -3.0f, nxFCol(), nxVector()},
      {"z_to_scalar", 'f', 4.0f, nxFCol(), nxVector()},
      {"length_to_scalar", 'f', static_cast<float>(std::sqrt((kV.x * kV.x + 9.0) + 16.0)), nxFCol(),
       nxVector()},
      {"colour_to_vector", 'v', 0, nxFCol(), nxVector(0.5, 0.25, 2.0)},
      {"scalar_to_vector", 'v', 0, nxFCol(), nxVector(0.75, 0.75, 0.75)},
      {"degrees_to_radians_scalar", 'f', kS * 0.017453292f, nxFCol(), nxVector()},
      {"radians_to_degrees_scalar", 'f', kS * 57.29578f, nxFCol(), nxVector()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    net.Link("input_node", 'm', kS, kC, kV);
    if (c.kind == 'f') {
      EXPECT_EQ(net.F(), c.f);
    } else if (c.kind == 'c') {
      EXPECT_EQ(net.C(), c.c);
    } else {
      EXPECT_EQ(net.V(), c.v);
    }
  }
}

TEST(ConversionFunctions, DisabledTheyAnswerTheMainInputsOwnKindNotItsConversion) {
  Network colour("scalar_to_colour");
  colour.Link("input_node", 'm', kS, kC, kV);
  colour.Enable(false);
  EXPECT_EQ(colour.C(), kC);

  // A vector function's FloatValue is its length, a colour function's its grey.
  Network length("length_to_scalar");
  auto* main = length.Link("input_node", 'm', kS, kC, kV);
  length.Enable(false);
  EXPECT_EQ(length.F(), kS);
  length.Unlink("input_node");
  EXPECT_EQ(length.F(), 0.0f);
  EXPECT_EQ(main->Calls(), 1);
}

TEST(ConversionFunctions, LuminanceWeightsSumToOnePointZeroZeroZeroOne) {
  Network net("luminance_to_scalar");
  auto* main = net.Link("input_node", 'm', 0, nxFCol(1, 1, 1));
  EXPECT_EQ(net.F(), 1.0001f);
  main->c = nxFCol(0, 0, 1);
  EXPECT_EQ(net.F(), 0.0724f);
}

TEST(ConversionFunctions, AngleFactorsAreTheNearestSinglePrecisionValues) {
  Network radians("degrees_to_radians_scalar");
  radians.Link("input_node", 'm', 90);
  EXPECT_EQ(radians.F(), 1.5707964f);
  Network degrees("radians_to_degrees_scalar");
  degrees.Link("input_node", 'm', static_cast<float>(M_PI));
  EXPECT_EQ(degrees.F(), 180.0f);
}

// (x^2 + y^2) + z^2 in double: with x = 1 + 2^-24 and y^2 = z^2 a little over half an ulp of
// x^2, each addition rounds up, and the length lands just above the single-precision midpoint
// 1 + 2^-24. Adding y^2 + z^2 first would round down to the midpoint and give 1.
TEST(ConversionFunctions, LengthsSumTheirSquaresInTheGivenOrder) {
  const double x = 1 + std::ldexp(1.0, -24);
  const double yz = 0.775 * std::ldexp(1.0, -26);
  const float above = std::nextafter(1.0f, 2.0f);
  Network length("length_to_scalar");
  length.Link("input_node", 'm', 0, nxFCol(), nxVector(x, yz, yz));
  EXPECT_EQ(length.F(), above);
  // A vector function's derived scalar is the same length.
  Network vector("constant_vector");
  vector.node->SetParam("vector", nxVector(x, yz, yz), nullptr, false);
  EXPECT_EQ(vector.F(), above);
}

TEST(ConversionFunctions, NormalisingKeepsZeroAndScalesShortVectorsByTheGuard) {
  Network net("normalise_vector");
  auto* main = net.Link("input_node", 'm', 0);
  EXPECT_EQ(net.V(), nxVector(0, 0, 0));
  main->v = nxVector(3, 0, 4);
  const nxVector unit = net.V();
  EXPECT_DOUBLE_EQ(unit.x, 0.6);
  EXPECT_EQ(unit.y, 0.0);
  EXPECT_DOUBLE_EQ(unit.z, 0.8);
  // Length 1e-13, at the guard: times 1e12, not to unit length.
  main->v = nxVector(0.6e-13, 0, 0.8e-13);
  const nxVector shortOne = net.V();
  EXPECT_EQ(shortOne, nxVector(0.6e-13 * 1e12, 0, 0.8e-13 * 1e12));
  EXPECT_NEAR(VectorLength(shortOne), 0.1, 1e-15);
  // Just above the guard it is unit length.
  main->v = nxVector(2e-12, 0, 0);
  EXPECT_DOUBLE_EQ(net.V().x, 1.0);
}

}  // namespace
