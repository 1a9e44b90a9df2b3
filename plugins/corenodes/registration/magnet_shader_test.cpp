// Tests of the magnet and the smoothing filter: the pull inside and beyond the radius, and the
// smoothing sizes added in quadrature and restored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/magnet_shader.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/registration/smoothing_filter_shader.h"

namespace {

nxVector Pull(MagnetShader& m, const nxVector& p) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = p;
  m.Displace(si);
  return si.P();
}

TEST(MagnetShader, PullsFullyInsideTheRadiusAndByTheInverseSquareBeyond) {
  MagnetShader m;
  m.SetParam("position", nxVector(10, 20, 30), nxWhoUser, false);
  struct Case {
    nxVector from, to;
  };
  const Case kCases[] = {{{510, 20, 30}, {10, 20, 30}},
                         {{2010, 20, 30}, {1510, 20, 30}},
                         {{10, 20, 30}, {10, 20, 30}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.from.x);
    const nxVector got = Pull(m, c.from);
    EXPECT_NEAR(got.x, c.to.x, 1e-9);
    EXPECT_EQ(got.y, c.to.y);
    EXPECT_EQ(got.z, c.to.z);
  }
  EXPECT_TRUE(m.HasDisplacement());
  EXPECT_FALSE(m.HasShade());
}

TEST(MagnetShader, DisabledStillRunsTheInputAndPullsAfterIt) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  input->offset = nxVector(5000, 0, 0);
  auto* m = tree.Add(new MagnetShader, "Magnet");
  nxshadetest::Tree::LinkInput(m, "Input");
  // The input moves the point 5000 from the position, twice the radius: a quarter of the way
  // back.
  m->SetParam("radius_of_influence", 2500.0, nxWhoUser, false);
  EXPECT_NEAR(Pull(*m, nxVector(0, 0, 0)).x, 5000.0 * 0.75, 1e-9);
  m->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(Pull(*m, nxVector(0, 0, 0)), nxVector(5000, 0, 0));
  EXPECT_EQ(input->displaceCalls, 2);
}

struct FilterFixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  SmoothingFilterShader* filter = tree.Add(new SmoothingFilterShader, "Filter");
  nxShadingState state;
  FilterFixture() { nxshadetest::Tree::LinkInput(filter, "Input"); }
  // The smoothing size the input saw, for both operations; the size after each is checked.
  double Seen(double size) {
    nxShadingInterface& si = state.ShadingInterface();
    si.SmoothSize() = size;
    filter->Displace(si);
    EXPECT_EQ(si.SmoothSize(), size);
    const double displaced = input->seenSmoothSize;
    filter->Shade(si);
    EXPECT_EQ(si.SmoothSize(), size);
    EXPECT_EQ(input->seenSmoothSize, displaced);
    return displaced;
  }
};

TEST(SmoothingFilterShader, SizesAddInQuadratureAndNegativeScalesActAsZero) {
  struct Case {
    double scale, size, seen;
  };
  const Case kCases[] = {{100, 10, std::sqrt(10100.0)},
                         {-5, 3, 3},
                         {-5, 0, static_cast<double>(1e-6f)},
                         {0, 0, static_cast<double>(1e-6f)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale);
    FilterFixture f;
    f.filter->SetParam("smoothing_scale", c.scale, nxWhoUser, false);
    EXPECT_DOUBLE_EQ(f.Seen(c.size), c.seen);
  }
}

TEST(SmoothingFilterShader, TheModulatorScalesTheFilterAndNegativeTurnsItOff) {
  struct Case {
    float modulator;
    double seen;
  };
  const Case kCases[] = {{-1.0f, 10.0}, {2.0f, std::sqrt(100.0 + 40000.0)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.modulator);
    FilterFixture f;
    f.tree.Add(new nxshadetest::FloatFunction(c.modulator), "Mod");
    f.filter->SetParam("scale_modulator", nxString("Mod"), nxWhoUser);
    EXPECT_DOUBLE_EQ(f.Seen(10.0), c.seen);
  }
}

TEST(SmoothingFilterShader, AnswersForItsInputAndPassesThroughWhenDisabled) {
  SmoothingFilterShader alone;
  EXPECT_FALSE(alone.HasDisplacement());
  EXPECT_FALSE(alone.HasShade());
  FilterFixture f;
  EXPECT_TRUE(f.filter->HasDisplacement());
  EXPECT_TRUE(f.filter->HasShade());
  f.filter->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(f.Seen(7.0), 7.0);
}

TEST(MagnetShader, TheDistanceFloorIsTheSinglePrecisionMillionth) {
  // A radius of 1e-4 and a point 1e-4 away: d² = 1e-8 is raised to the floor, so the pull is
  // 1e-8 / 1e-6, about a hundredth of the way, not all of it.
  MagnetShader m;
  m.SetParam("radius_of_influence", 1e-4, nxWhoUser, false);
  const double k = 1e-8 / static_cast<double>(1e-6f);
  EXPECT_NEAR(Pull(m, nxVector(1e-4, 0, 0)).x, 1e-4 * (1.0 - k), 1e-15);
}

TEST(MagnetShader, DeclaresItsPositionAndRadius) {
  MagnetShader m;
  const std::vector<std::string> expected = {"position=0 0 0", "radius_of_influence=1000"};
  EXPECT_EQ(corenodestest::ParamTable(m, "position"), expected);
}

TEST(SmoothingFilterShader, ASumOfSquaresAtOrBelowTheTrillionthGivesTheMillionth) {
  struct Case {
    double scale, size, seen;
  };
  const Case kCases[] = {{0, 3e-7, static_cast<double>(1e-6f)},
                         {-1, 5e-7, static_cast<double>(1e-6f)},
                         {0, 2e-6, 2e-6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    FilterFixture f;
    f.filter->SetParam("smoothing_scale", c.scale, nxWhoUser, false);
    EXPECT_DOUBLE_EQ(f.Seen(c.size), c.seen);
  }
}

TEST(SmoothingFilterShader, DeclaresItsScaleAndModulator) {
  SmoothingFilterShader s;
  const std::vector<std::string> expected = {"[27]", "smoothing_scale=100", "[28]",
                                             "[27]", "scale_modulator=",    "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(s, "smoothing_scale", 1), expected);
  EXPECT_EQ(corenodestest::HintSetting(s, "smoothing_scale", "max_value"), "1000");
  EXPECT_EQ(corenodestest::HintSetting(s, "smoothing_scale", "focus_power"), "2");
  EXPECT_EQ(s.scaleModulator.NodeType(), kNxNodeTypeShader);
}

}  // namespace
