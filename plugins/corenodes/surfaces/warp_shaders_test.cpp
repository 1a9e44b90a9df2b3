// Tests of the warp shaders: the warp protocol, what comes back afterwards and missing links.
#include "plugins/corenodes/surfaces/warp_shaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/corenodes/surfaces/probe_shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

// Moves P by a fixed offset and turns N, as a warper may; records what it saw.
class Warper : public Probe {
 public:
  bool Displace(nxShadingInterface& si) override {
    See(si);
    ++displaceCalls;
    si.P() = si.P() + nxVector(100, 0, 0);
    si.N() = nxVector(0, 0, 1);
    return false;  // ignored
  }
};

struct Fixture {
  nxshadetest::Tree tree;
  Probe* input = tree.Add(new Probe(nxFCol(0.1f, 0.1f, 0.1f), nxVector(0, 1, 0)), "Input");
  Probe* target = tree.Add(new Probe(nxFCol(1, 0, 0), nxVector(0, 2, 0)), "Target");
  Warper* warper = tree.Add(new Warper, "Warper");
  WarpShader* warp = tree.Add(static_cast<WarpShader*>(WarpShader_create()), "Warp");
  WarpInputShader* warpInput =
      tree.Add(static_cast<WarpInputShader*>(WarpInputShader_create()), "WarpInput");
  Fixture() {
    nxshadetest::Tree::LinkInput(warp, "Input");
    warp->SetParam("warper", nxString("Warper"), nullptr);
    warp->SetParam("shader", nxString("Target"), nullptr);
    nxshadetest::Tree::LinkInput(warpInput, "Target");
    warpInput->SetParam("warper", nxString("Warper"), nullptr);
  }
};

TEST(WarpShaders, TheWarperDisplacesFromPtAndTheShaderSeesTheWarpedPt) {
  Fixture f;
  f.input->offset = nxVector();  // the input's own move of Pt is not the subject here
  for (bool displace : {false, true}) {
    SCOPED_TRACE(displace);
    for (nxShader* node : {static_cast<nxShader*>(f.warp), static_cast<nxShader*>(f.warpInput)}) {
      Shading s(nxVector(1, 2, 3));
      s.rs.Pt = nxVector(7, 8, 9);
      const int warps = f.warper->displaceCalls;
      displace ? node->Displace(s.si) : node->Shade(s.si);
      // The warper works at P = Pt with the unchanged normal, by Displace also for shading.
      EXPECT_EQ(f.warper->displaceCalls, warps + 1);
      EXPECT_EQ(f.warper->seenP, nxVector(7, 8, 9));
      EXPECT_EQ(f.warper->seenN, nxVector(0, 1, 0));
      // The shader sees the warped Pt with the saved P and N.
      EXPECT_EQ(f.target->seenPt, nxVector(107, 8, 9));
      EXPECT_EQ(f.target->seenN, nxVector(0, 1, 0));
      // Afterwards Pt is back; P is what the shader's own displacement made of it.
      EXPECT_EQ(s.rs.Pt, nxVector(7, 8, 9));
      EXPECT_EQ(s.rs.N, nxVector(0, 1, 0));
    }
  }
  f.input->offset = nxVector(0, 1, 0);
  Shading s(nxVector(1, 2, 3));
  f.warp->Displace(s.si);
  EXPECT_EQ(f.target->seenP, nxVector(1, 3, 3));  // after the input's displacement
  EXPECT_EQ(s.rs.P, nxVector(1, 5, 3));
}

TEST(WarpShaders, WithoutAWarperTheShaderSeesTheUnwarpedPtAndWithNeitherOnlyTheInputRuns) {
  Fixture f;
  f.warp->SetParam("warper", nxString(), nullptr);
  Shading s(nxVector(1, 2, 3));
  f.warp->Shade(s.si);
  EXPECT_EQ(f.target->seenPt, nxVector(1, 2, 3));
  EXPECT_EQ(s.rs.Cutil, f.target->colour);
  EXPECT_TRUE(f.warp->HasShade());
  f.warp->SetParam("shader", nxString(), nullptr);
  EXPECT_FALSE(f.warp->HasShade());
  Shading t;
  f.warp->Shade(t.si);
  EXPECT_EQ(t.rs.Cutil, f.input->colour);
}

TEST(WarpShaders, DisabledOrWithoutInput) {
  Fixture f;
  f.warpInput->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading s(nxVector(1, 2, 3));
  f.warpInput->Shade(s.si);
  EXPECT_EQ(f.target->seenPt, nxVector(1, 2, 3));
  EXPECT_EQ(f.warper->displaceCalls, 0);
  nxshadetest::Tree::LinkInput(f.warpInput, "");
  f.warpInput->SetParam("enable", static_cast<unsigned char>(1), nxWhoSystem, true);
  EXPECT_FALSE(f.warpInput->HasDisplacement());
  Shading t;
  EXPECT_TRUE(f.warpInput->Shade(t.si));
  EXPECT_EQ(f.warper->displaceCalls, 0);
}

TEST(WarpShaders, ADisabledWarpRunsItsInputAndNothingElse) {
  Fixture f;
  f.warp->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading s(nxVector(1, 2, 3));
  EXPECT_TRUE(f.warp->Shade(s.si));
  EXPECT_EQ(s.rs.Cutil, f.input->colour);
  EXPECT_TRUE(f.warp->Displace(s.si));
  EXPECT_EQ(s.rs.P, nxVector(1, 3, 3));  // the input's move alone
  EXPECT_EQ(f.input->Calls(), 2);
  EXPECT_EQ(f.target->Calls(), 0);
  EXPECT_EQ(f.warper->displaceCalls, 0);
}

TEST(WarpShaders, DeclareTheirLinks) {
  Fixture f;
  int first = 0;
  ASSERT_TRUE(f.warp->FindParam(first, "warper"));
  EXPECT_EQ(corenodestest::DescribeParams(*f.warp, first),
            (std::vector<std::string>{"warper", "shader"}));
  ASSERT_TRUE(f.warpInput->FindParam(first, "warper"));
  EXPECT_EQ(corenodestest::DescribeParams(*f.warpInput, first),
            (std::vector<std::string>{"warper"}));
}

}  // namespace
