// Tests of the live value display's strings and the timed trigger's clock.
#include "plugins/corenodes/registration/live_value_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/registration/timed_trigger.h"

namespace {

struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::FloatFunction* trigger = tree.Add(new nxshadetest::FloatFunction(1.0f), "Trig");
  nxshadetest::ColourFunction* colour =
      tree.Add(new nxshadetest::ColourFunction(nxFCol(0.25f, 0.5f, 1.0f)), "Colour");
  nxshadetest::FloatFunction* scalar = tree.Add(new nxshadetest::FloatFunction(1234567.0f), "S");
  nxshadetest::VectorFunction* vector =
      tree.Add(new nxshadetest::VectorFunction(nxVector(0.1, -2, 3e-7)), "V");
  LiveValueDisplay* display = tree.Add(new LiveValueDisplay, "Display");
  nxShadingState state;
  Fixture() {
    display->SetParam("only_display_during_full_renders", static_cast<unsigned char>(0), nxWhoUser,
                      false);
    display->SetParam("trigger_input", nxString("Trig"), nxWhoUser);
    display->SetParam("colour_input", nxString("Colour"), nxWhoUser);
    display->SetParam("scalar_input", nxString("S"), nxWhoUser);
    display->SetParam("vector_input", nxString("V"), nxWhoUser);
  }
  float Evaluate() { return display->FloatValue(state.ShadingInterface()); }
};

std::string S(const nxString& s) { return std::string(s.Str(), s.Length()); }

TEST(LiveValueDisplay, ShowsTheInputsInSixSignificantDigits) {
  Fixture f;
  EXPECT_EQ(f.Evaluate(), 0.0f);
  EXPECT_EQ(S(f.display->colourStatic), "r = 0.25, g = 0.5, b = 1");
  EXPECT_EQ(S(f.display->scalarStatic), "1.23457e+06");
  EXPECT_EQ(S(f.display->vectorStatic), "x = 0.1, y = -2, z = 3e-07");
  EXPECT_TRUE(f.display->HasActed());
}

TEST(LiveValueDisplay, AZeroTriggerOrAMissingInputLeavesTheStrings) {
  Fixture f;
  f.Evaluate();
  f.trigger->value = 0.0f;
  f.scalar->value = 5.0f;
  f.Evaluate();
  EXPECT_EQ(S(f.display->scalarStatic), "1.23457e+06");
  f.trigger->value = 2.0f;
  f.display->SetParam("colour_input", nxString(), nxWhoUser);
  f.colour->value = nxFCol(0, 0, 0);
  f.Evaluate();
  EXPECT_EQ(S(f.display->colourStatic), "r = 0.25, g = 0.5, b = 1");
  EXPECT_EQ(S(f.display->scalarStatic), "5");
}

TEST(LiveValueDisplay, OnceOnlyWaitsForResetAndPreviewsAreSkipped) {
  Fixture f;
  f.display->SetParam("only_display_once", static_cast<unsigned char>(1), nxWhoUser, false);
  f.Evaluate();
  f.scalar->value = 7.0f;
  f.Evaluate();
  EXPECT_EQ(S(f.display->scalarStatic), "1.23457e+06");
  f.display->ClearActed();
  f.Evaluate();
  EXPECT_EQ(S(f.display->scalarStatic), "7");
  f.display->ClearActed();
  f.display->SetParam("only_display_during_full_renders", static_cast<unsigned char>(1), nxWhoUser,
                      false);
  f.scalar->value = 8.0f;
  f.Evaluate();
  EXPECT_EQ(S(f.display->scalarStatic), "7");
  f.state.ShadingInterface().RenderState()->context->renderContext = 1;
  f.Evaluate();
  EXPECT_EQ(S(f.display->scalarStatic), "8");
}

// A clock the tests set by hand.
int64_t gNow = 0;
int64_t TestClock() { return gNow; }

TEST(TimedTrigger, FiresAtMostOncePerDelayOfTheClock) {
  struct Case {
    double delay;
    std::vector<int64_t> times;
    std::vector<float> outputs;
  };
  const Case kCases[] = {
      {0.0, {0, 0, 1, 1}, {3, 3, 3, 3}},
      {0.0004, {5, 5, 5}, {3, 3, 3}},
      // 2 s: the clock starts past the delay, then fires again once two seconds have passed.
      {2.0, {10000, 10500, 11999, 12000, 12001, 13999, 14000}, {3, 0, 0, 3, 0, 0, 3}},
      // 1.9999 s truncates to 1999 ms.
      {1.9999, {5000, 6998, 6999}, {3, 0, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.delay);
    TimedTrigger t;
    t.SetClock(&TestClock);
    t.SetParam("delay", c.delay, nxWhoUser, false);
    t.SetParam("output_value", 3.0, nxWhoUser, false);
    nxShadingState state;
    for (size_t i = 0; i < c.times.size(); ++i) {
      SCOPED_TRACE(c.times[i]);
      gNow = c.times[i];
      EXPECT_EQ(t.FloatValue(state.ShadingInterface()), c.outputs[i]);
    }
  }
}

TEST(TimedTrigger, DisabledPassesItsInputThroughAndColoursRepeatTheValue) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::FloatFunction(0.75f), "In");
  auto* t = tree.Add(new TimedTrigger, "Timer");
  t->SetClock(&TestClock);
  gNow = 1000000;
  t->SetParam("delay", 0.0, nxWhoUser, false);
  nxShadingState state;
  EXPECT_EQ(t->FColValue(state.ShadingInterface()), nxFCol(1, 1, 1));
  t->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(t->FloatValue(state.ShadingInterface()), 0.0f);
  nxshadetest::Tree::LinkInput(t, "In");
  EXPECT_EQ(t->FloatValue(state.ShadingInterface()), 0.75f);
  // A delay out of range never fires.
  TimedTrigger never;
  never.SetClock(&TestClock);
  never.SetParam("delay", 1e300, nxWhoUser, false);
  EXPECT_EQ(never.FloatValue(state.ShadingInterface()), 0.0f);
}

TEST(LiveValueDisplay, DeclaresItsParametersWithTheirDefaults) {
  LiveValueDisplay d;
  const std::vector<std::string> expected = {"only_display_during_full_renders=1",
                                             "only_display_once=0",
                                             "[5]",
                                             "button reset_button",
                                             "inputs_separator=Inputs",
                                             "[27]",
                                             "trigger_input=",
                                             "colour_input=",
                                             "scalar_input=",
                                             "vector_input=",
                                             "[28]",
                                             "output_separator=Output",
                                             "[27]",
                                             "beep=0",
                                             "[26]",
                                             "colour_static=",
                                             "[26]",
                                             "scalar_static=",
                                             "[26]",
                                             "vector_static=",
                                             "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(d, "only_display_during_full_renders"), expected);
  const std::pair<const char*, const char*> kLabels[] = {
      {"colour_static", "Colour :"}, {"scalar_static", "Scalar :"}, {"vector_static", "Vector :"}};
  for (const auto& label : kLabels) {
    SCOPED_TRACE(label.first);
    int index = 0;
    ASSERT_TRUE(d.FindParam(index, label.first));
    EXPECT_EQ(std::string(d.ParamDisplayName(index).Str()), label.second);
    EXPECT_TRUE(d.IsParamStaticText(index));
  }
}

// Records who set each parameter, as the parameter view hears of it.
class RecordingDisplay : public LiveValueDisplay {
 public:
  void OnParamChanged(int index, nxBase* changer) override {
    changes.push_back(std::string(ParamName(index).Str()) +
                      (changer == nxWhoSystem ? " by the system" : " by another"));
    LiveValueDisplay::OnParamChanged(index, changer);
  }
  std::vector<std::string> changes;
};

TEST(LiveValueDisplay, TheSystemSetsTheStringsAndABeepFollowsEachDisplay) {
  nxshadetest::Tree tree;
  auto* trigger = tree.Add(new nxshadetest::FloatFunction(1.0f), "Trig");
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.25f, 0.5f, 1.0f)), "Colour");
  tree.Add(new nxshadetest::FloatFunction(2.0f), "S");
  tree.Add(new nxshadetest::VectorFunction(nxVector(1, 2, 3)), "V");
  auto* display = tree.Add(new RecordingDisplay, "Display");
  display->SetParam("only_display_during_full_renders", static_cast<unsigned char>(0), nxWhoUser,
                    false);
  display->SetParam("beep", static_cast<unsigned char>(1), nxWhoUser, false);
  display->SetParam("trigger_input", nxString("Trig"), nxWhoUser);
  display->SetParam("colour_input", nxString("Colour"), nxWhoUser);
  display->SetParam("scalar_input", nxString("S"), nxWhoUser);
  display->SetParam("vector_input", nxString("V"), nxWhoUser);
  display->changes.clear();
  static int beeps = 0;
  void (*const saved)() = nxCallBackBeep;
  nxCallBackBeep = [] { ++beeps; };
  beeps = 0;
  nxShadingState state;
  display->VectorValue(state.ShadingInterface());
  EXPECT_EQ(beeps, 1);
  trigger->value = 0.0f;
  display->VectorValue(state.ShadingInterface());
  nxCallBackBeep = saved;
  EXPECT_EQ(beeps, 1);
  const std::vector<std::string> expected = {
      "colour_static by the system", "scalar_static by the system", "vector_static by the system"};
  EXPECT_EQ(display->changes, expected);
  EXPECT_EQ(S(display->vectorStatic), "x = 1, y = 2, z = 3");
}

TEST(TimedTrigger, DeclaresItsDelayAndOutputValue) {
  TimedTrigger t;
  const std::vector<std::string> expected = {"[27]", "delay=0.1", "output_value=1", "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(t, "delay", 1), expected);
  int index = 0;
  ASSERT_TRUE(t.FindParam(index, "delay"));
  EXPECT_EQ(std::string(t.ParamDisplayName(index).Str()), "Delay (seconds)");
  EXPECT_EQ(corenodestest::HintSetting(t, "delay", "max_value"), "10");
  nxParamHint* const delayHint = t.ParamHint(index);
  // The output value has no hint of its own.
  ASSERT_TRUE(t.FindParam(index, "output_value"));
  EXPECT_NE(t.ParamHint(index), delayHint);
}

TEST(TimedTrigger, ADelayFarBelowZeroFiresOnEveryEvaluation) {
  // Truncated towards zero, such a delay is never greater than the time elapsed.
  for (double delay : {-1.0, -1e16, -1e300}) {
    SCOPED_TRACE(delay);
    TimedTrigger t;
    t.SetClock(&TestClock);
    t.SetParam("delay", delay, nxWhoUser, false);
    nxShadingState state;
    for (int64_t now : {int64_t{0}, int64_t{0}, int64_t{1}}) {
      gNow = now;
      EXPECT_EQ(t.FloatValue(state.ShadingInterface()), 1.0f);
    }
  }
  // One that is not a number never fires.
  TimedTrigger never;
  never.SetClock(&TestClock);
  never.SetParam("delay", std::nan(""), nxWhoUser, false);
  gNow = 1000000;
  nxShadingState state;
  EXPECT_EQ(never.FloatValue(state.ShadingInterface()), 0.0f);
}

}  // namespace
