// Tests of the redirect shader: each axis's shader runs with its normal, and N comes back.
#include "plugins/corenodes/surfaces/redirect_shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/corenodes/surfaces/probe_shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using surfacestest::Shading;

// Displaces P by 2 along the normal it is given.
class AlongNormal : public surfacestest::Probe {
 public:
  // The false result is deliberate input for the test: the redirect shader ignores what its links
  // return, so the later axes must still run. With a unit axis as N the move is exactly 2.
  bool Displace(nxShadingInterface& si) override {
    See(si);
    si.P() = si.P() + si.N() * 2.0;
    return false;
  }
};

TEST(RedirectShader, EachLinkedShaderDisplacesAlongItsAxis) {
  struct Case {
    const char* what;
    const char *x, *y, *z;
    nxVector want;
  };
  const Case kCases[] = {
      {"only Z", "", "", "Along", nxVector(0, 0, 2)},
      {"all three", "Along", "Along", "Along", nxVector(2, 2, 2)},
      {"none", "", "", "", nxVector(0, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxshadetest::Tree tree;
    // One shader serves all three links, so only the normal it is handed can tell the moves apart.
    // A missing or repeated axis would show in P.
    tree.Add(new AlongNormal, "Along");
    auto* node = tree.Add(static_cast<RedirectShader*>(RedirectShader_create()), "Redirect");
    node->SetParam("X_shader", nxString(c.x), nullptr);
    node->SetParam("Y_shader", nxString(c.y), nullptr);
    node->SetParam("Z_shader", nxString(c.z), nullptr);
    Shading s(nxVector(0, 0, 0));
    // This normal lies along no axis. If a linked shader saw it, P would move by (1.2, 1.6, 0),
    // and a normal left on an axis afterwards would fail the last check.
    s.rs.N = nxVector(0.6, 0.8, 0);
    EXPECT_TRUE(node->Displace(s.si));
    EXPECT_EQ(s.rs.P, c.want);
    EXPECT_EQ(s.rs.N, nxVector(0.6, 0.8, 0));
  }
}

// The input moves Y by 5 and the X link moves X by 2, so the sum shows which of them ran. Once
// disabled, only the 5 is left.
TEST(RedirectShader, RunsTheInputFirstAndNothingElseWhenDisabled) {
  nxshadetest::Tree tree;
  tree.Add(new surfacestest::Probe(nxFCol(1, 0, 0), nxVector(0, 5, 0)), "Input");
  tree.Add(new AlongNormal, "Along");
  auto* node = tree.Add(static_cast<RedirectShader*>(RedirectShader_create()), "Redirect");
  nxshadetest::Tree::LinkInput(node, "Input");
  node->SetParam("X_shader", nxString("Along"), nullptr);
  Shading s(nxVector(0, 0, 0));
  node->Displace(s.si);
  EXPECT_EQ(s.rs.P, nxVector(2, 5, 0));
  node->Shade(s.si);
  EXPECT_EQ(s.rs.Cutil, nxFCol(1, 0, 0));
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  // A fresh state, because the first one already holds the earlier displacement.
  Shading t(nxVector(0, 0, 0));
  node->Displace(t.si);
  EXPECT_EQ(t.rs.P, nxVector(0, 5, 0));
}

TEST(RedirectShader, DeclaresItsThreeLinks) {
  nxshadetest::Tree tree;
  auto* node = tree.Add(static_cast<RedirectShader*>(RedirectShader_create()), "Redirect");
  int first = 0;
  ASSERT_TRUE(node->FindParam(first, "X_shader"));
  const std::vector<std::string> expected = {"[27]", "X_shader", "Y_shader", "Z_shader", "[28]"};
  // Starts one entry before X_shader, so that the opening group marker is compared too.
  EXPECT_EQ(corenodestest::DescribeParams(*node, first - 1), expected);
  EXPECT_TRUE(node->HasDisplacement());
  EXPECT_FALSE(node->HasShade());
}

}  // namespace
