// Tests of the mix functions: the default weight, extrapolation and per-channel controllers.
#include "plugins/functionnodes/mix_functions.h"

#include <gtest/gtest.h>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

TEST(MixFunctions, ScalarMixWeighsHalfWithoutAControllerAndExtrapolates) {
  Network net("mix_scalar");
  net.Link("input_node", 'm', 2);
  net.Link("input_2", 'b', 4);
  EXPECT_EQ(net.F(), 3.0f);
  auto* controller = net.Link("mix_controller", 'c', 2);
  EXPECT_EQ(net.F(), 6.0f);  // 2b - m
  controller->f = 0.25f;
  EXPECT_EQ(net.F(), 2.5f);
  // Without input_2 the main value, and the controller is not read.
  net.Unlink("input_2");
  net.log.clear();
  EXPECT_EQ(net.F(), 2.0f);
  EXPECT_EQ(net.log, "mf");
}

// The scalar and colour mixes have different single-precision forms, m (1 - w) + b w and
// m + (b - m) w, which round apart at m = 0.3, b = 0.9, w = 0.7.
TEST(MixFunctions, ScalarAndColourMixesKeepTheirOwnSinglePrecisionForms) {
  Network scalar("mix_scalar");
  scalar.Link("input_node", 'm', 0.3f);
  scalar.Link("input_2", 'b', 0.9f);
  scalar.Link("mix_controller", 'c', 0.7f);
  EXPECT_EQ(scalar.F(), 0.720000029f);
  Network colour("mix_colour");
  colour.Link("input_node", 'm', 0, nxFCol(0.3f, 0.3f, 0.3f));
  colour.Link("input_2", 'b', 0, nxFCol(0.9f, 0.9f, 0.9f));
  colour.Link("mix_controller", 'c', 0, nxFCol(0.7f, 0.7f, 0.7f));
  EXPECT_EQ(colour.C(), nxFCol(0.719999969f, 0.719999969f, 0.719999969f));
}

TEST(MixFunctions, ColourAndComponentControllersWeighEachChannel) {
  Network colour("mix_colour");
  colour.Link("input_node", 'm', 0, nxFCol(0.2f, 0.4f, 0.6f));
  colour.Link("input_2", 'b', 0, nxFCol(1, 1, 1));
  EXPECT_EQ(colour.C(),
            nxFCol(0.2f + (1 - 0.2f) * 0.5f, 0.4f + (1 - 0.4f) * 0.5f, 0.6f + (1 - 0.6f) * 0.5f));
  colour.Link("mix_controller", 'c', 0, nxFCol(1, 0, 0.5f));
  EXPECT_EQ(colour.C(), nxFCol(1, 0.4f, 0.8f));

  Network component("component_mix_vector");
  component.Link("input_node", 'm', 0, nxFCol(), nxVector(8, 8, 8));
  component.Link("input_2", 'b', 0, nxFCol(), nxVector(4, 4, 4));
  EXPECT_EQ(component.V(), nxVector(6, 6, 6));
  component.Link("mix_controller", 'c', 0, nxFCol(), nxVector(0, 1, 0.25));
  EXPECT_EQ(component.V(), nxVector(8, 4, 7));

  // The vector mix takes one scalar weight for all components.
  Network vector("mix_vector");
  vector.Link("input_node", 'm', 0, nxFCol(), nxVector(8, 0, -4));
  vector.Link("input_2", 'b', 0, nxFCol(), nxVector(4, 4, 4));
  EXPECT_EQ(vector.V(), nxVector(6, 2, 0));  // halfway without a controller
  vector.Link("mix_controller", 'c', 0.25f, nxFCol(9, 9, 9), nxVector(9, 9, 9));
  EXPECT_EQ(vector.V(), nxVector(7, 1, -2));
}

}  // namespace
