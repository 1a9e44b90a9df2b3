// Shared fixture of the erosion tests: the erosion classes under test-only class names, the
// core count set per test, and the draws the first droplet of a run takes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/heightfields/heightfield_erode_v2.h"
#include "plugins/corenodes/heightfields/heightfield_erode_v3.h"
#include "plugins/corenodes/heightfields/heightfield_erosion_experiment.h"
#include "plugins/corenodes/heightfields/heightfield_smooth_erode.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace erosiontest {

// A double parameter's hint: its range (min > max: no range to check) and focus power.
struct HintCase {
  const char* name;
  double min, max;
  double focus;
};

inline void ExpectDoubleHints(const nxBase& node, const std::vector<HintCase>& cases) {
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    int index = -1;
    ASSERT_TRUE(node.FindParam(index, c.name));
    const auto* hint = dynamic_cast<const nxDoubleHint*>(node.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    if (c.min <= c.max) {
      EXPECT_DOUBLE_EQ(hint->Settings().minValue, c.min);
      EXPECT_DOUBLE_EQ(hint->Settings().maxValue, c.max);
    }
    EXPECT_DOUBLE_EQ(hint->Settings().focusPower, c.focus);
  }
}

// Switches without a hint of their own (a double without one gets the shared default).
inline void ExpectNoHints(const nxBase& node, const std::vector<const char*>& names) {
  for (const char* name : names) {
    int index = -1;
    ASSERT_TRUE(node.FindParam(index, name));
    EXPECT_EQ(node.ParamHint(index), nullptr) << name;
  }
}

inline void RegisterClasses() {
  static const bool registered = [] {
    auto add = [](const char* name, nxCreateFunction create) {
      nxClasses.AddClass("hftest/", name, create, DestroyNode, name);
    };
    add("hftest_erode_v3", CreateNode<HeightfieldErodeV3>);
    add("hftest_erode_v2", CreateNode<HeightfieldErodeV2>);
    add("hftest_erode_experiment", CreateNode<HeightfieldErosionExperiment>);
    add("hftest_smooth_erode", CreateNode<HeightfieldSmoothErode>);
    return true;
  }();
  (void)registered;
}

// A rough terrain without symmetries: droplets have somewhere to run.
inline double Hills(int i, int j) {
  return 20.0 * std::sin(i * 0.37) * std::cos(j * 0.29) + 0.5 * ((i * 7 + j * 13) % 11) + 0.3 * i;
}

class Chain : public hftest::Chain {
 protected:
  void SetUp() override {
    hftest::Chain::SetUp();
    RegisterClasses();
    nxSetFinalOverrideNumCores(true, 1);
  }
  void TearDown() override {
    nxSetFinalOverrideNumCores(false, 0);
    hftest::Chain::TearDown();
  }
  // Presses the node's button with its output captured.
  static void Press(nxGuiPushButton& button) {
    nxtest::Capture([&] { button.OnClick(); });
  }
};

// The flow distance that gives the first droplet of a generator seeded 0 exactly `steps`
// steps (its third draw fixes the count).
inline double FlowForSteps(int steps) {
  nxMersenneTwister r;
  r.sgenrand(0);
  r.genrand();
  r.genrand();
  const double third = static_cast<double>(r.genrand()) / 4294967295.0;
  return (steps + 0.5) / std::exp((third - 0.75) * 10.0);
}

// The first droplet's start cell in a w x h map (single-precision sizes, as V3 forms them).
inline void FirstStart(int w, int h, int& x0, int& y0) {
  nxMersenneTwister r;
  r.sgenrand(0);
  const double a = static_cast<double>(r.genrand()) / 4294967295.0;
  const double b = static_cast<double>(r.genrand()) / 4294967295.0;
  x0 = static_cast<int>(std::fmin(a * static_cast<float>(w), static_cast<float>(w - 1)));
  y0 = static_cast<int>(std::fmin(b * static_cast<float>(h), static_cast<float>(h - 1)));
}

}  // namespace erosiontest
