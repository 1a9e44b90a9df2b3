// Tests of the transform shaders: parameters, the transform of Pt and the smoothing size, what
// is restored, the start spaces and their exclusive switches, and missing links.
#include "plugins/corenodes/surfaces/transform_shaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/surfaces/probe_shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

// Changes everything a caller might have to restore.
class Scrambler : public Probe {
 public:
  // The probe records what it was given before the values are spoiled. Pt and the smoothing size
  // must be put back by the caller, while the change to P must survive.
  bool Shade(nxShadingInterface& si) override {
    Probe::Shade(si);
    si.Pt() = nxVector(-7, -7, -7);
    si.SmoothSize() = 99.0;
    si.P() = nxVector(5, 5, 5);
    return true;
  }
};

// Both transform nodes with their probes, linked by name in one tree. The tree has to stay the
// first member, because the initialisers below it add nodes to it in declaration order.
struct Fixture {
  nxshadetest::Tree tree;
  // Grey here and red below, so the final colour tells which probe ran. The zero vectors keep the
  // probes from moving the point in displacement.
  Probe* input = tree.Add(new Probe(nxFCol(0.1f, 0.1f, 0.1f), nxVector(0, 0, 0)), "Input");
  Probe* linked = tree.Add(new Probe(nxFCol(1, 0, 0), nxVector(0, 0, 0)), "Linked");
  TransformShader* transform =
      tree.Add(static_cast<TransformShader*>(TransformShader_create()), "Transform");
  TransformInputShader* transformInput =
      tree.Add(static_cast<TransformInputShader*>(TransformInputShader_create()), "TransformInput");
  Fixture() {
    nxshadetest::Tree::LinkInput(transform, "Input");
    // The linked probe also serves as main input of the second node, so tests of either class read
    // what the transformed shader saw from f.linked.
    nxshadetest::Tree::LinkInput(transformInput, "Linked");
    transform->SetParam("shader", nxString("Linked"), nullptr);
  }
};

// The lists are compared entry by entry, including the bracketed GUI entries, so a reordered or
// dropped declaration fails here.
TEST(TransformShaders, DeclareTheirParametersWithTheSwitchNamesOfEachClass) {
  Fixture f;
  // FindParam writes the index it finds into this variable.
  int first = 0;
  ASSERT_TRUE(f.transform->FindParam(first, "shader"));
  const std::vector<std::string> merged = {"[6]",
                                           "shader",
                                           "use_world_space",
                                           "use_undisplaced_space",
                                           "use_sticky_world_space",
                                           "translate_shader",
                                           "[4]",
                                           "[13]",
                                           "translate_by",
                                           "rotate_shader",
                                           "[4]",
                                           "[13]",
                                           "rotate_by",
                                           "scale_shader",
                                           "[4]",
                                           "[13]",
                                           "scale_by"};
  // Starting one before the found parameter takes in the separator declared ahead of it.
  EXPECT_EQ(corenodestest::DescribeParams(*f.transform, first - 1), merged);
  ASSERT_TRUE(f.transformInput->FindParam(first, "use_world_space"));
  const std::vector<std::string> input = {"[6]",
                                          "use_world_space",
                                          "use_undisplaced_space",
                                          "use_sticky_world_space",
                                          "translate",
                                          "[4]",
                                          "[13]",
                                          "translate_by",
                                          "rotate",
                                          "[4]",
                                          "[13]",
                                          "rotate_by",
                                          "scale",
                                          "[4]",
                                          "[13]",
                                          "scale_by"};
  EXPECT_EQ(corenodestest::DescribeParams(*f.transformInput, first - 1), input);
  EXPECT_EQ(f.transform->scaleBy, nxVector(1, 1, 1));
  // The index comes from the other node, where use_world_space stands in the place that shader has
  // here. Counting 7 on from shader passes three space switches, translate_shader and two GUI
  // entries and lands on translate_by, which is locked while its switch is off.
  EXPECT_FALSE(f.transform->IsParamGuiEnabled(first + 7));
}

// The table of one class is built from that of the other, so the two cannot drift apart in
// anything but the switch names and the added link.
TEST(TransformShaders, DefaultsDisplayNamesAndTheVectorsFollowingTheirSwitches) {
  Fixture f;
  const std::vector<std::string> input = {"[6]",
                                          "use_world_space=0",
                                          "use_undisplaced_space=0",
                                          "use_sticky_world_space=0",
                                          "translate=0",
                                          "[4]",
                                          "[13]",
                                          "translate_by=0 0 0",
                                          "rotate=0",
                                          "[4]",
                                          "[13]",
                                          "rotate_by=0 0 0",
                                          "scale=0",
                                          "[4]",
                                          "[13]",
                                          "scale_by=1 1 1"};
  EXPECT_EQ(corenodestest::ParamTable(*f.transformInput, "use_world_space", 1), input);
  // The fixture's node already has its link filled in, so a new one is needed to see the empty
  // default.
  TransformShader fresh;
  std::vector<std::string> merged = {"[6]", "shader="};
  // Starts at 1 because the separator is already in the list, ahead of the shader row.
  for (size_t i = 1; i < input.size(); ++i) {
    std::string row = input[i];
    for (const char* name : {"translate=", "rotate=", "scale="}) {
      // The suffix goes in before the last two characters, "=0": translate=0 becomes
      // translate_shader=0. Rows such as translate_by do not match, as the whole row is compared.
      if (row == name + std::string("0")) row.insert(row.size() - 2, "_shader");
    }
    merged.push_back(row);
  }
  EXPECT_EQ(corenodestest::ParamTable(fresh, "shader", 1), merged);
  struct Label {
    const char* name;
    const char* text;
  };
  for (nxBase* node : {static_cast<nxBase*>(f.transform), static_cast<nxBase*>(f.transformInput)}) {
    for (const Label& l :
         {Label{"use_world_space", "Use world space (final position)"},
          Label{"use_undisplaced_space", "Use undisplaced space (position in geometry)"},
          Label{"use_sticky_world_space", "Use sticky world space"}}) {
      int index = 0;
      ASSERT_TRUE(node->FindParam(index, l.name));
      EXPECT_EQ(node->ParamDisplayName(index), nxString(l.text)) << l.name;
    }
  }
  // Each vector is editable exactly while its switch is on.
  TransformInputShader& t = *f.transformInput;
  for (const char* sw : {"translate", "rotate", "scale"}) {
    SCOPED_TRACE(sw);
    int vector = 0;
    ASSERT_TRUE(t.FindParam(vector, (std::string(sw) + "_by").c_str()));
    EXPECT_FALSE(t.IsParamGuiEnabled(vector));
    // The change has to go through SetParam; writing the field directly would not bring the GUI
    // state along.
    t.SetParam(sw, static_cast<unsigned char>(1), nxWhoUser, true);
    EXPECT_TRUE(t.IsParamGuiEnabled(vector));
    t.SetParam(sw, static_cast<unsigned char>(0), nxWhoUser, true);
    EXPECT_FALSE(t.IsParamGuiEnabled(vector));
  }
}

// The points and angles are picked so that a different order of steps gives a different result.
TEST(TransformShaders, TranslateThenRotateYXZThenScale) {
  struct Case {
    const char* what;
    nxVector translate, rotate, scale, want;
  };
  // Translation gives (1, 0, 0) - (1, 2, 3) = (0, -2, -3). In the last case the turn about Y gives
  // (0, 0, 1) and the scale then halves z to 0.5; scaling first would have left 1.
  const Case kCases[] = {
      {"translate", nxVector(1, 2, 3), nxVector(), nxVector(1, 1, 1), nxVector(0, -2, -3)},
      {"Y then X", nxVector(), nxVector(90, 90, 0), nxVector(1, 1, 1), nxVector(0, -1, 0)},
      {"Y, X then Z", nxVector(), nxVector(90, 90, 90), nxVector(1, 1, 1), nxVector(1, 0, 0)},
      {"scale after rotation", nxVector(), nxVector(0, 90, 0), nxVector(1, 1, 2),
       nxVector(0, 0, 0.5)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // All three steps are on in every case; zero vectors and a scale of 1 make the unused ones do
    // nothing.
    for (const char* on : {"translate_shader", "rotate_shader", "scale_shader"})
      f.transform->SetParam(on, static_cast<unsigned char>(1), nxWhoSystem, true);
    f.transform->translateBy = c.translate;
    f.transform->rotateBy = c.rotate;
    f.transform->scaleBy = c.scale;
    Shading s(nxVector(1, 0, 0));
    f.transform->Shade(s.si);
    // The probe holds Pt as it was during the call, since the node has restored the live value by
    // now. A tolerance is needed because the cosine of 90 degrees does not come out as exactly 0.
    EXPECT_NEAR(f.linked->seenPt.x, c.want.x, 1e-12);
    EXPECT_NEAR(f.linked->seenPt.y, c.want.y, 1e-12);
    EXPECT_NEAR(f.linked->seenPt.z, c.want.z, 1e-12);
  }
}

// Three unequal angles and a point without zeros bring every term of the rotation into play; right
// angles alone would hide a wrong sign or a swapped term that is multiplied by zero.
TEST(TransformShaders, RotationTurnsEveryComponentAboutYThenXThenZ) {
  Fixture f;
  f.transform->SetParam("rotate_shader", static_cast<unsigned char>(1), nxWhoSystem, true);
  f.transform->rotateBy = nxVector(20, 35, -50);
  // By hand, the turn about Y gives about (-0.3852, -0.7, 1.0731), the turn about X then gives y =
  // -1.0248 and z = 0.7690, and the turn about Z changes only x and y.
  Shading s(nxVector(0.3, -0.7, 1.1));
  f.transform->Shade(s.si);
  // Rz(-50) Rx(20) Ry(35) applied to the point, worked out apart from the code.
  EXPECT_NEAR(f.linked->seenPt.x, -1.032652340729747, 1e-12);
  EXPECT_NEAR(f.linked->seenPt.y, -0.363670366044496, 1e-12);
  EXPECT_NEAR(f.linked->seenPt.z, 0.769007807532822, 1e-12);
}

TEST(TransformShaders, AScaleOfZeroIsGuardedAndTheSmoothingSizeFollowsAboveItsStartValue) {
  struct Case {
    double smoothing;
    nxVector scale;
    double wantSmoothing, wantPtX;
  };
  // Built with the same cast as in the shader, so it equals the threshold bit for bit.
  const double start = static_cast<double>(1e-6f);
  // In the third case the smallest size is 0.5, so the smoothing goes from 1 to 2 while Pt.x is 1
  // / -2. Both zeros divide by +1e-12. The last case equals the threshold, and as the comparison
  // is strict it stays unscaled.
  const Case kCases[] = {
      {1.0, nxVector(0, 1, 1), 1e12, 1e12},
      {1.0, nxVector(-0.0, 1, 1), 1e12, 1e12},
      {1.0, nxVector(-2, 4, 0.5), 2.0, -0.5},
      {1e-6, nxVector(1, 0.5, 1), 2e-6, 1.0},  // 1e-6 lies just above the start value
      {start, nxVector(1, 0.5, 1), start, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.smoothing);
    Fixture f;
    f.transformInput->SetParam("scale", static_cast<unsigned char>(1), nxWhoSystem, true);
    f.transformInput->scaleBy = c.scale;
    Shading s(nxVector(1, 1, 1));
    s.rs.SmoothSize = c.smoothing;
    // Displacement takes the same path through the transform as shading, so the cases cover it
    // here and the single check below uses Shade.
    f.transformInput->Displace(s.si);
    EXPECT_DOUBLE_EQ(f.linked->seenSmoothSize, c.wantSmoothing);
    EXPECT_DOUBLE_EQ(f.linked->seenPt.x, c.wantPtX);
    // The caller gets its own smoothing size back even where the input saw 1e12.
    EXPECT_EQ(s.rs.SmoothSize, c.smoothing);
  }
  // A negative tiny component divides by -1e-12.
  Fixture f;
  f.transformInput->SetParam("scale", static_cast<unsigned char>(1), nxWhoSystem, true);
  // Smaller in size than the guard, so the divisor is replaced but its sign kept: 1 / -1e-12 =
  // -1e12.
  f.transformInput->scaleBy = nxVector(-1e-13, 1, 1);
  Shading s(nxVector(1, 1, 1));
  f.transformInput->Shade(s.si);
  EXPECT_DOUBLE_EQ(f.linked->seenPt.x, -1e12);
}

// Exact comparison is the point: the saved copies are put back. Undoing the transform by
// multiplying by 0.3 or 0.7 could be off in the last bits.
TEST(TransformShaders, PtAndTheSmoothingSizeComeBackExactlyTheRestStays) {
  nxshadetest::Tree tree;
  auto* scrambler = tree.Add(new Scrambler, "Scrambler");
  auto* transform = tree.Add(static_cast<TransformShader*>(TransformShader_create()), "T");
  // This node has no main input, so the scrambler alone accounts for what changes.
  transform->SetParam("shader", nxString("Scrambler"), nullptr);
  transform->SetParam("scale_shader", static_cast<unsigned char>(1), nxWhoSystem, true);
  transform->scaleBy = nxVector(0.3, 0.7, 0.9);
  Shading s(nxVector(0.1, 0.2, 0.3));
  s.rs.SmoothSize = 0.123;
  transform->Shade(s.si);
  EXPECT_EQ(s.rs.Pt, nxVector(0.1, 0.2, 0.3));
  EXPECT_EQ(s.rs.SmoothSize, 0.123);
  // Results of the linked shader pass through to the caller, here the position and on the next
  // line the colour.
  EXPECT_EQ(s.rs.P, nxVector(5, 5, 5));
  EXPECT_EQ(s.rs.Cutil, scrambler->colour);
}

// Each space holds a different x from 1 to 4, so the x seen by the probe names the space that was
// used.
TEST(TransformShaders, TheStartSpaceIsStickyThenUndisplacedThenWorld) {
  struct Case {
    bool world, undisplaced, sticky;
    nxVector want;
  };
  // The last two cases keep sticky on with world on and then off, showing that it needs no help
  // from the world switch to win.
  const Case kCases[] = {
      {false, false, false, nxVector(1, 0, 0)}, {true, false, false, nxVector(2, 0, 0)},
      {true, true, false, nxVector(3, 0, 0)},   {true, true, true, nxVector(4, 0, 0)},
      {false, true, true, nxVector(4, 0, 0)},
  };
  for (const Case& c : kCases) {
    Fixture f;
    // Set by hand, as a hand-edited file might leave several on.
    f.transform->useWorldSpace = c.world;
    // Direct writes bypass OnParamChanged, which would otherwise clear the switches set before.
    f.transform->useUndisplacedSpace = c.undisplaced;
    f.transform->useStickyWorldSpace = c.sticky;
    Shading s;
    s.rs.Pt = nxVector(1, 0, 0);
    s.rs.P = nxVector(2, 0, 0);
    s.rs.Pg = nxVector(3, 0, 0);
    s.rs.Ph = nxVector(4, 0, 0);
    // Translate, rotate and scale are all off, so the probe sees the start position itself.
    f.transform->Displace(s.si);
    EXPECT_EQ(f.linked->seenPt, c.want);
  }
}

// Run through the base class for both nodes, as the exclusive switching is written once there.
TEST(TransformShaders, SwitchingASpaceOnSwitchesTheOthersOff) {
  Fixture f;
  for (TransformShaderBase* node : {static_cast<TransformShaderBase*>(f.transform),
                                    static_cast<TransformShaderBase*>(f.transformInput)}) {
    // Goes through SetParam so that OnParamChanged runs; setting the fields would leave several
    // switches on.
    const auto on = [&](const char* name) {
      node->SetParam(name, static_cast<unsigned char>(1), nxWhoUser, true);
    };
    on("use_world_space");
    on("use_undisplaced_space");
    EXPECT_FALSE(node->useWorldSpace);
    EXPECT_TRUE(node->useUndisplacedSpace);
    on("use_sticky_world_space");
    EXPECT_FALSE(node->useUndisplacedSpace);
    EXPECT_TRUE(node->useStickyWorldSpace);
    on("use_world_space");
    EXPECT_TRUE(node->useWorldSpace);
    EXPECT_FALSE(node->useStickyWorldSpace);
    // Switching the last one off must not turn another on: no space selected is a valid state that
    // keeps Pt.
    node->SetParam("use_world_space", static_cast<unsigned char>(0), nxWhoUser, true);
    EXPECT_FALSE(node->useWorldSpace || node->useUndisplacedSpace || node->useStickyWorldSpace);
  }
}

TEST(TransformShaders, MissingInputsAndLinks) {
  Fixture f;
  // The transform shader without a linked shader still runs its input.
  f.transform->SetParam("shader", nxString(), nullptr);
  // False although the main input can shade: the answer comes from the linked shader alone, while
  // Shade below still runs the input.
  EXPECT_FALSE(f.transform->HasShade());
  Shading s;
  f.transform->Shade(s.si);
  EXPECT_EQ(s.rs.Cutil, f.input->colour);
  // The input transform without an input does nothing, enabled or not.
  nxshadetest::Tree::LinkInput(f.transformInput, "");
  EXPECT_FALSE(f.transformInput->HasDisplacement());
  // The missing input is found before the enable switch is looked at, so both passes leave the
  // colour at its start value. Zero comes last on purpose for the part below, which needs the node
  // still disabled.
  for (unsigned char enabled : {1, 0}) {
    f.transformInput->SetParam("enable", enabled, nxWhoSystem, true);
    Shading t;
    EXPECT_TRUE(f.transformInput->Shade(t.si));
    EXPECT_EQ(t.rs.Cutil, nxFCol());
  }
  // Disabled, the input transform runs its input unchanged.
  nxshadetest::Tree::LinkInput(f.transformInput, "Linked");
  f.transformInput->SetParam("translate", static_cast<unsigned char>(1), nxWhoSystem, true);
  f.transformInput->translateBy = nxVector(1, 1, 1);
  // Had the translation been applied, the probe would have seen (2, 2, 2).
  Shading u(nxVector(3, 3, 3));
  f.transformInput->Displace(u.si);
  EXPECT_EQ(f.linked->seenPt, nxVector(3, 3, 3));
  // The answer is passed on from the input and does not depend on the enable switch.
  EXPECT_TRUE(f.transformInput->HasDisplacement());
}

}  // namespace
