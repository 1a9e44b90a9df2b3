// Tests of the component builders and the saturation adjustment: starting components, the
// replacing inputs in order, the HSV sectors and ties, and the saturation factors.
#include "plugins/functionnodes/builder_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Equal up to the rounding of the single-precision steps.
void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-6);
  EXPECT_NEAR(got.g, want.g, 1e-6);
  EXPECT_NEAR(got.b, want.b, 1e-6);
}

TEST(BuilderFunctions, ComponentsStartFromTheMainInputOrZeroAndLinksReplaceThemInOrder) {
  Network colour("build_colour");
  colour.Link("green_input", 'g', 0.5f);
  EXPECT_EQ(colour.C(), nxFCol(0, 0.5f, 0));
  colour.Link("input_node", 'm', 9, nxFCol(0.1f, 0.2f, 0.3f));
  colour.Unlink("green_input");
  colour.Link("blue_input", 'b', 1);
  EXPECT_EQ(colour.C(), nxFCol(0.1f, 0.2f, 1));
  colour.Link("red_input", 'r', 0.25f);
  colour.Link("green_input", 'g', 0.5f);
  colour.log.clear();
  EXPECT_EQ(colour.C(), nxFCol(0.25f, 0.5f, 1));
  EXPECT_EQ(colour.log, "mcrfgfbf");

  Network vector("build_vector");
  vector.Link("y_input", 'y', 0.1f);
  EXPECT_EQ(vector.V(), nxVector(0, static_cast<double>(0.1f), 0));
  vector.Link("input_node", 'm', 0, nxFCol(), nxVector(1, 2, 3));
  vector.Link("z_input", 'z', -4);
  vector.Link("x_input", 'x', 5);
  vector.log.clear();
  EXPECT_EQ(vector.V(), nxVector(5, static_cast<double>(0.1f), -4));
  EXPECT_EQ(vector.log, "mvxfyfzf");
}

TEST(BuilderFunctions, DisabledBuildersAnswerTheMainInputOrZeroAndReadNoComponent) {
  struct Case {
    const char* name;
    const char* component;
    bool vector;
  };
  const Case kCases[] = {{"build_colour", "red_input", false},
                         {"build_vector", "x_input", true},
                         {"build_HSV_colour", "hue_input", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    net.Enable(false);
    net.Link(c.component, 'b', 0.5f);
    EXPECT_EQ(net.C(), nxFCol());
    EXPECT_EQ(net.V(), nxVector());
    net.Link("input_node", 'm', 0, nxFCol(-1, 2, 3), nxVector(-1, 2, 3));
    net.log.clear();
    if (c.vector) {
      EXPECT_EQ(net.V(), nxVector(-1, 2, 3));
      EXPECT_EQ(net.log, "mv");
    } else {
      EXPECT_EQ(net.C(), nxFCol(-1, 2, 3));
      EXPECT_EQ(net.log, "mc");
    }
  }
}

TEST(BuildHSVColour, StartingValuesFromTheMainColourOrPureRed) {
  Network net("build_HSV_colour");
  EXPECT_EQ(net.C(), nxFCol(1, 0, 0));
  auto* value = net.Link("value_input", 'v', 0.5f);
  EXPECT_EQ(net.C(), nxFCol(0.5f, 0, 0));
  // Without a component input the main colour, negative and not-a-number channels at 0.
  net.Unlink("value_input");
  auto* main = net.Link("input_node", 'm', 0, nxFCol(-0.5f, 2, 0.3f));
  EXPECT_EQ(net.C(), nxFCol(0, 2, 0.3f));
  main->c = nxFCol(std::numeric_limits<float>::quiet_NaN(), -0.0f, 1);
  EXPECT_EQ(net.C(), nxFCol(0, 0, 1));
  // Red and blue tie below green: the hue is green's.
  main->c = nxFCol(0.2f, 0.8f, 0.2f);
  value->f = 0.8f;
  net.node->SetParam("value_input", nxString("/Input_v"), nullptr);
  ExpectColour(net.C(), nxFCol(0.2f, 0.8f, 0.2f));
  // Each sector keeps its colour when only the value is given again.
  const nxFCol kColours[] = {nxFCol(0.9f, 0.6f, 0.1f), nxFCol(0.1f, 0.9f, 0.6f),
                             nxFCol(0.6f, 0.1f, 0.9f), nxFCol(0.9f, 0.1f, 0.6f),
                             nxFCol(0.3f, 0.3f, 0.3f)};
  for (const nxFCol& c : kColours) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    main->c = c;
    value->f = std::max(std::max(c.r, c.g), c.b);
    ExpectColour(net.C(), c);
  }
  // Below 1e-6 both the value and the spread are guarded: (5e-7, 0, 0) starts at S = 0.5 and
  // H = 5.5, not at pure red.
  main->c = nxFCol(5e-7f, 0, 0);
  value->f = 1;
  ExpectColour(net.C(), nxFCol(1, 0.5f, 0.75f));
  // A black main colour starts at hue 0, saturation 0.
  main->c = nxFCol(0, 0, 0);
  value->f = 0.5f;
  EXPECT_EQ(net.C(), nxFCol(0.5f, 0.5f, 0.5f));
}

TEST(BuildHSVColour, OnlyTheFractionOfTheHueCountsAndNothingIsClamped) {
  struct Case {
    float hue;
    nxFCol want;  // at full saturation and value
  };
  const Case kCases[] = {
      {0, nxFCol(1, 0, 0)},         {1, nxFCol(1, 0, 0)},        {2, nxFCol(1, 0, 0)},
      {1.0f / 3, nxFCol(0, 1, 0)},  {2.0f / 3, nxFCol(0, 0, 1)}, {1.0f / 6, nxFCol(1, 1, 0)},
      {-0.25f, nxFCol(0.5f, 0, 1)},
  };
  Network net("build_HSV_colour");
  auto* hue = net.Link("hue_input", 'h', 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hue);
    hue->f = c.hue;
    ExpectColour(net.C(), c.want);
  }
  // Saturation 0 is the grey of the value; values beyond 1 and below 0 stay.
  hue->f = 1.0f / 3;
  auto* saturation = net.Link("saturation_input", 's', 0);
  auto* value = net.Link("value_input", 'v', 2);
  EXPECT_EQ(net.C(), nxFCol(2, 2, 2));
  saturation->f = 0.5f;
  ExpectColour(net.C(), nxFCol(1, 2, 1));
  saturation->f = 2;
  value->f = -1;
  ExpectColour(net.C(), nxFCol(1, -1, 1));
  net.log.clear();
  net.C();
  EXPECT_EQ(net.log, "hfsfvf");
}

TEST(BuildHSVColour, TieRulesAndTheChannelFormInSinglePrecision) {
  // Red and blue tie below green by less than the 1e-6 guard: red counts as the smallest, so the
  // hue lies past green (about 2.51), not before it (about 1.49).
  Network tie("build_HSV_colour");
  tie.Link("input_node", 'm', 0, nxFCol(0.2f, 0.2000005f, 0.2f));
  tie.Link("saturation_input", 's', 1);
  const nxFCol past = tie.C();
  EXPECT_EQ(past.r, 0.0f);
  EXPECT_NEAR(past.g, 0.2000005f, 1e-7f);
  EXPECT_NEAR(past.b, 0.1016526f, 1e-6f);
  // Each channel is ((1 - w)(1 - S) + w) V as written; 1 - (1 - w) S would round green to
  // 0.717999935f.
  Network form("build_HSV_colour");
  form.Link("hue_input", 'h', 0.01f);
  form.Link("saturation_input", 's', 0.3f);
  EXPECT_EQ(form.C(), nxFCol(1, 0.717999995f, 0.699999988f));
}

TEST(AdjustSaturationColour, FactorsPerChannelAboutTheGrey) {
  Network net("adjust_saturation_colour");
  const nxFCol c(0.2f, 0.6f, 1.0f);
  net.Link("input_node", 'm', 0, c);
  auto* factor = net.Link("saturation", 's', 0, nxFCol(0, 0, 0));
  const float y = (0.2125f * c.r + 0.7152f * c.g) + 0.0724f * c.b;
  EXPECT_EQ(net.C(), nxFCol(y, y, y));
  factor->c = nxFCol(1, 1, 1);
  ExpectColour(net.C(), c);
  factor->c = nxFCol(2, 0, -1);
  EXPECT_EQ(net.C(), nxFCol((c.r - y) * 2 + y, y, (c.b - y) * -1 + y));
  // A scalar factor acts on all three channels through its colour.
  net.tree.Add(new nxshadetest::FloatFunction(0), "Scalar");
  net.node->SetParam("saturation", nxString("/Scalar"), nullptr);
  EXPECT_EQ(net.C(), nxFCol(y, y, y));
}

}  // namespace
