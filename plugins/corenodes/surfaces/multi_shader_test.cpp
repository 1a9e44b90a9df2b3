// Tests of the multi shader: the shader chosen by the current material's index.
#include "plugins/corenodes/surfaces/multi_shader.h"

#include <gtest/gtest.h>

#include <string>

#include "nxlib/scene/material.h"
#include "plugins/corenodes/surfaces/probe_shader_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

// The three probes move the point up by 1, 2 and 4, so the height reached tells which of them ran:
// 3 is input plus first, 5 is input plus last.
struct Fixture {
  // Stays the first member: members are initialised in order, and the initialisers below add their
  // nodes to it.
  nxshadetest::Tree tree;
  Probe* input = tree.Add(new Probe(nxFCol(0.1f, 0.1f, 0.1f), nxVector(0, 1, 0)), "Input");
  Probe* first = tree.Add(new Probe(nxFCol(1, 0, 0), nxVector(0, 2, 0)), "First");
  Probe* last = tree.Add(new Probe(nxFCol(0, 0, 1), nxVector(0, 4, 0)), "Last");
  MultiShader* multi = tree.Add(static_cast<MultiShader*>(MultiShader_create()), "Multi");
  nxMaterial material;
  Fixture() {
    nxshadetest::Tree::LinkInput(multi, "Input");
    multi->SetParam("shader_1", nxString("First"), nullptr);
    multi->SetParam("shader_16", nxString("Last"), nullptr);
  }
  // Shades and displaces with the material of this index current; answers the height reached.
  double Run(Shading& s, int index, bool withMaterial = true) {
    // An index of -1 is stored as 4294967295, which the shader casts back to -1 before its range
    // check.
    material.id = static_cast<uint32_t>(index);
    s.rs.currentMaterial = withMaterial ? &material : nullptr;
    multi->Shade(s.si);
    multi->Displace(s.si);
    return s.rs.P.y;
  }
};

TEST(MultiShader, DeclaresSixteenLinks) {
  Fixture f;
  int index = 0;
  for (int i = 1; i <= 16; ++i)
    EXPECT_TRUE(f.multi->FindParam(index, ("shader_" + std::to_string(i)).c_str()));
  // The constructor names its links from i + 1, so the highest name is shader_16.
  EXPECT_FALSE(f.multi->FindParam(index, "shader_17"));
}

TEST(MultiShader, TheMaterialIndexPicksTheShader) {
  struct Case {
    int index;
    nxFCol colour;
    double y;
  };
  // Index 1 reads slot 0 and 16 reads slot 15; 0 and 17 give slots -1 and 16, both outside the
  // range, so only the input's height of 1 remains.
  const Case kCases[] = {
      {1, nxFCol(1, 0, 0), 3.0},           {16, nxFCol(0, 0, 1), 5.0},
      {0, nxFCol(0.1f, 0.1f, 0.1f), 1.0},  {17, nxFCol(0.1f, 0.1f, 0.1f), 1.0},
      {-1, nxFCol(0.1f, 0.1f, 0.1f), 1.0}, {5, nxFCol(0.1f, 0.1f, 0.1f), 1.0},  // an empty link
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // A new fixture for each case starts the probes' call counts from zero.
    Fixture f;
    Shading s(nxVector(0, 0, 0));
    EXPECT_EQ(f.Run(s, c.index), c.y);
    EXPECT_EQ(s.rs.Cutil, c.colour);
    // One call from Shade and one from Displace.
    EXPECT_EQ(f.input->Calls(), 2);
  }
}

// A link chained to the node's own input ("{input_node}") is followed: that material's shader is
// the input shader, run a second time.
TEST(MultiShader, AChainedLinkIsFollowedToTheShaderItForwardsTo) {
  Fixture f;
  ASSERT_TRUE(f.multi->SetParam("shader_2", nxString("{input_node}"), nullptr));
  Shading s(nxVector(0, 0, 0));
  // The input displaces once as the main input and once through the link, 1 + 1; with shading that
  // makes four calls.
  EXPECT_EQ(f.Run(s, 2), 2.0);
  EXPECT_EQ(s.rs.Cutil, nxFCol(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(f.input->Calls(), 4);
}

TEST(MultiShader, WithoutAMaterialOrDisabledOnlyTheInputRuns) {
  Fixture f;
  Shading s(nxVector(0, 0, 0));
  EXPECT_EQ(f.Run(s, 1, false), 1.0);
  // Run calls the input before it tests IsEnabled, so a disabled node still passes its input
  // through.
  f.multi->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading t(nxVector(0, 0, 0));
  EXPECT_EQ(f.Run(t, 1), 1.0);
  EXPECT_EQ(t.rs.Cutil, f.input->colour);
  // Covers both halves: neither the missing material nor the disabled node let the linked shader
  // run.
  EXPECT_EQ(f.first->Calls(), 0);
}

// A shader that does its work and then reports failure.
class Refusing : public Probe {
 public:
  bool Displace(nxShadingInterface& si) override {
    Probe::Displace(si);
    return false;
  }
  bool Shade(nxShadingInterface& si) override {
    Probe::Shade(si);
    return false;
  }
};

TEST(MultiShader, AnswersWhatTheChosenShaderAnswers) {
  Fixture f;
  f.tree.Add(new Refusing, "Refusing");
  f.multi->SetParam("shader_2", nxString("Refusing"), nullptr);
  f.material.id = 2;
  Shading s;
  s.rs.currentMaterial = &f.material;
  // The false comes from the linked shader; Run drops the answer of the main input.
  EXPECT_FALSE(f.multi->Shade(s.si));
  EXPECT_FALSE(f.multi->Displace(s.si));
  f.material.id = 1;
  EXPECT_TRUE(f.multi->Shade(s.si));
  EXPECT_TRUE(f.multi->Displace(s.si));
}

}  // namespace
