// Tests of compute normal and compute terrain on flat and sloping inputs.
#include "plugins/corenodes/terrain/compute_normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

// Raises P by slope x Pt.x along +Y and tilts N, so samples and the centre differ.
class Slope : public nxSurfaceShader {
 public:
  // The lift depends on Pt, not P, so the samples differ in height just when the node shifts Pt
  // along with P. The two normals are fixed and not of unit length, so a test can tell them from a
  // computed normal.
  bool Displace(nxShadingInterface& si) override {
    ++calls;
    si.P().y += slope * si.Pt().x;
    si.N() = nxVector(0.25, 1, 0);
    si.Ng() = nxVector(0.5, 1, 0);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  double slope = 0.0;
  // Tells the node's paths apart: four runs in the plain form, three in the smooth form, one when
  // disabled.
  int calls = 0;
};

struct Fixture {
  // Must stay declared before input, whose initialiser adds to the tree.
  nxshadetest::Tree tree;
  Slope* input = tree.Add(new Slope, "Input");
  nxShadingState state;
  // All four positions start at x = 10, so a slope of 0.5 lifts the centre by exactly 5. The
  // normals share n, which lets a test choose the plane of the triangle.
  nxShadingInterface& Si(const nxVector& n = nxVector(0, 1, 0)) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = si.Pg() = si.Ptg() = nxVector(10, 0, 5);
    si.N() = si.Ng() = si.Nt() = n;
    return si;
  }
  template <class T>
  T* Node() {
    // The link goes by name to the Slope that the fixture has already added, and the tree holds
    // both nodes.
    T* node = tree.Add(new T, "Node");
    nxshadetest::Tree::LinkInput(node, "Input");
    return node;
  }
};

void ExpectNear(const nxVector& a, const nxVector& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ComputeNormal, AFlatSurfaceGivesUpForEveryPatchSize) {
  // Zero and -3 are raised to 0.001 inside the node, so even the smallest triangle has to give a
  // usable plane.
  for (double size : {1.0, 0.0, -3.0, 20.0}) {
    SCOPED_TRACE(size);
    Fixture f;
    auto* node = f.Node<ComputeNormal>();
    node->SetParam("patch_size", size, nxWhoUser, false);
    nxShadingInterface& si = f.Si();
    EXPECT_TRUE(node->Displace(si));
    ExpectNear(si.N(), nxVector(0, 1, 0), 1e-12);
    // Exact, because the node copies N from Nt after computing it.
    EXPECT_EQ(si.Nt(), si.N());
    EXPECT_EQ(si.P(), nxVector(10, 0, 5));
    // Three samples and the centre.
    EXPECT_EQ(f.input->calls, 4);
  }
}

TEST(ComputeNormal, ASlopeTiltsTheNormalAndRestoresThePointAndItsNormals) {
  Fixture f;
  f.input->slope = 0.5;
  auto* node = f.Node<ComputeNormal>();
  nxShadingInterface& si = f.Si();
  node->Displace(si);
  // The displaced plane y = 0.5 x has the normal (-0.5, 1, 0), about (-0.447, 0.894, 0) at unit
  // length. The (0.25, 1, 0) that Slope leaves in N would fail here.
  ExpectNear(si.N(), nxVector(-0.5, 1, 0).Normalized(), 2e-3);
  // Exact, as the centre run starts from the saved point: 0 + 0.5 x 10 = 5.
  EXPECT_EQ(si.P(), nxVector(10, 5, 5));
  EXPECT_EQ(si.Pt(), nxVector(10, 0, 5));
  EXPECT_EQ(si.Pg(), nxVector(10, 0, 5));
  // This is the value from the input's centre run; the node replaces N and Nt but leaves Ng to the
  // input.
  EXPECT_EQ(si.Ng(), nxVector(0.5, 1, 0));
}

TEST(ComputeNormal, TheSmoothFormAveragesTheSamples) {
  Fixture f;
  f.input->slope = 0.5;
  auto* node = f.Node<ComputeNormal>();
  node->SetParam("smooth_surface", static_cast<unsigned char>(1), nxWhoUser, false);
  nxShadingInterface& si = f.Si();
  node->Displace(si);
  // The smooth form has no centre run; the mean of the three samples stands in for it.
  EXPECT_EQ(f.input->calls, 3);
  // The offsets sum to about zero, so the mean lies at the point (0.289 and 0.577 are rounded).
  ExpectNear(si.P(), nxVector(10, 5, 5), 2e-3);
  ExpectNear(si.Ng(), nxVector(0.5, 1, 0), 1e-12);
  // Pg is put back rather than averaged, so the sample offsets leave no trace in it.
  EXPECT_EQ(si.Pg(), nxVector(10, 0, 5));
  ExpectNear(si.N(), nxVector(-0.5, 1, 0).Normalized(), 2e-3);
}

TEST(ComputeTerrain, PtFollowsTheDisplacedSamples) {
  // Both forms move Pt, but by different routes: the plain form overwrites it after the centre
  // run, the smooth form copies the averaged P.
  for (unsigned char smooth : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(smooth));
    Fixture f;
    f.input->slope = 0.5;
    auto* node = f.Node<ComputeTerrain>();
    node->SetParam("smooth_surface", smooth, nxWhoUser, false);
    nxShadingInterface& si = f.Si();
    node->Displace(si);
    // The mean of the three displaced sample positions, which is also P in the smooth form.
    ExpectNear(si.Pt(), nxVector(10, 5, 5), 0.05);
    // Smooth copies P into Pt, so the two are identical. Otherwise P comes from the centre run and
    // is exact, while Pt is a mean that carries the rounding of the offsets.
    if (smooth)
      EXPECT_EQ(si.Pt(), si.P());
    else
      EXPECT_EQ(si.P(), nxVector(10, 5, 5));
  }
}

// With N.x and N.y both 0 the tangent has no length, all three offsets are zero and the node
// returns before it writes a normal.
TEST(ComputeNormal, ANormalAlongZKeepsTheInputNormal) {
  for (double z : {1.0, -1.0}) {
    SCOPED_TRACE(z);
    Fixture f;
    auto* node = f.Node<ComputeNormal>();
    nxShadingInterface& si = f.Si(nxVector(0, 0, z));
    node->Displace(si);
    // The value Slope wrote in the centre run.
    EXPECT_EQ(si.N(), nxVector(0.25, 1, 0));
    // Slope doesn't touch Nt, so the starting value has to come through unchanged.
    EXPECT_EQ(si.Nt(), nxVector(0, 0, z));
  }
}

TEST(ComputeNormal, WithoutAnInputNothingChangesAndDisabledOnlyRunsTheInput) {
  // Not in a tree and not linked, so InputShader finds nothing and Displace returns true at once.
  ComputeNormal alone;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1, 2, 3);
  si.N() = nxVector(0, 1, 0);
  EXPECT_TRUE(alone.Displace(si));
  EXPECT_EQ(si.P(), nxVector(1, 2, 3));
  EXPECT_EQ(si.N(), nxVector(0, 1, 0));
  Fixture f;
  f.input->slope = 1.0;
  // ComputeTerrain is the stricter choice for the disabled case, since its normal path would also
  // have moved Pt.
  auto* node = f.Node<ComputeTerrain>();
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  nxShadingInterface& d = f.Si();
  node->Displace(d);
  EXPECT_EQ(f.input->calls, 1);
  // One plain run of the input: 0 + 1.0 x 10 = 10.
  EXPECT_EQ(d.P(), nxVector(10, 10, 5));
  EXPECT_EQ(d.Pt(), nxVector(10, 0, 5));
}

// Records what each call sees, then raises P by half of Pt.x, moves Pt along z and turns the
// normals, so that every value the node puts back or averages shows.
class Recorder : public nxSurfaceShader {
 public:
  // The order of the fields is the order of the braces in Displace below; change both together.
  struct Seen {
    nxVector pg, ptg, p, pt, ng, n, nt;
  };
  bool Displace(nxShadingInterface& si) override {
    // Recorded before anything is changed, so each entry holds what the node passed in.
    seen.push_back({si.Pg(), si.Ptg(), si.P(), si.Pt(), si.Ng(), si.N(), si.Nt()});
    si.P().y += 0.5 * si.Pt().x;
    // If the node failed to reset Pt, this shift would add up over the runs: 3 on the second, 6 on
    // the third.
    si.Pt().z += 3.0;
    si.N() = nxVector(0.25, 1, 0);
    si.Ng() = nxVector(0.5, 1, 0);
    si.Nt() = nxVector(0, 0, 1);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  std::vector<Seen> seen;
};

// The three offsets: an equilateral triangle of side s across the normal n.
std::vector<nxVector> TriangleAround(const nxVector& n, double s) {
  // Worked out here from plain components, without the node's helpers, so that a mistake in the
  // node isn't repeated in the expected values. The normal needs an x or y part, or this divides
  // by zero.
  const nxVector a = nxVector(-n.y, n.x, 0) * (1.0 / std::sqrt(n.x * n.x + n.y * n.y));
  const nxVector b =
      nxVector(n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x) * s;
  return {a * (-0.5 * s) - b * 0.289, a * (0.5 * s) - b * 0.289, b * 0.577};
}

TEST(ComputeNormal, TheSamplesSitOnATriangleAcrossTheNormalWithEveryValueFromThePoint) {
  // A size below -100 is a marker for leaving the parameter alone, which checks the constructor's
  // default. A real negative size such as -3 is still set and has to come out as 0.001.
  struct Case {
    bool terrain;
    double size;  // < -100: left at its default
    double expect;
  };
  const Case kCases[] = {{false, -1000, 1.0},  {true, -1000, 20.0}, {false, 0.0, 0.001},
                         {false, -3.0, 0.001}, {true, 7.5, 7.5},    {false, 0.002, 0.002}};
  // Upright, tilted within the XY plane, and tilted out of it, so that each component of the cross
  // product takes part. All have unit length, which the expected offsets rely on.
  const nxVector normals[] = {nxVector(0, 1, 0), nxVector(0.6, 0.8, 0),
                              nxVector(0.3, 0.4, 0.866).Normalized()};
  // Four different points, so a position saved or restored in the wrong member shows up.
  const nxVector at(10, 2, 5), atT(-4, 1, 9), atG(11, 2, 6), atTg(-3, 1, 8);
  for (const Case& c : kCases) {
    for (const nxVector& n : normals) {
      SCOPED_TRACE(testing::Message() << (c.terrain ? "terrain" : "normal") << ", size " << c.size
                                      << ", normal " << n.x << " " << n.y << " " << n.z);
      nxshadetest::Tree tree;
      auto* input = tree.Add(new Recorder, "Input");
      nxShader* node = c.terrain ? static_cast<nxShader*>(tree.Add(new ComputeTerrain, "Node"))
                                 : static_cast<nxShader*>(tree.Add(new ComputeNormal, "Node"));
      nxshadetest::Tree::LinkInput(node, "Input");
      if (c.size > -100)
        node->SetParam(c.terrain ? "gradient_patch_size" : "patch_size", c.size, nxWhoUser, false);
      nxShadingState state;
      nxShadingInterface& si = state.ShadingInterface();
      si.P() = at, si.Pt() = atT, si.Pg() = atG, si.Ptg() = atTg;
      // The three normals differ as well, so restoring one from another would fail the checks
      // below.
      si.Ng() = nxVector(0, 1, 0), si.N() = n, si.Nt() = nxVector(1, 0, 0);
      ASSERT_TRUE(node->Displace(si));
      // An assertion that stops the test, because the entries are indexed up to 3 below.
      ASSERT_EQ(input->seen.size(), 4u);
      const std::vector<nxVector> o = TriangleAround(n, c.expect);
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Recorder::Seen& s = input->seen[static_cast<size_t>(i)];
        ExpectNear(s.p, at + o[i], 1e-12);
        ExpectNear(s.pt, atT + o[i], 1e-12);
        ExpectNear(s.pg, atG + o[i], 1e-12);
        ExpectNear(s.ptg, atTg + o[i], 1e-12);
        // The normals each sample starts from are the point's own.
        EXPECT_EQ(s.ng, nxVector(0, 1, 0));
        EXPECT_EQ(s.n, n);
        EXPECT_EQ(s.nt, nxVector(1, 0, 0));
      }
      // The centre is displaced last, from the point's own values.
      const Recorder::Seen& centre = input->seen[3];
      // Exact equality: the centre must get the saved values themselves, not offsets added and
      // taken away again.
      EXPECT_EQ(centre.p, at);
      EXPECT_EQ(centre.pt, atT);
      EXPECT_EQ(centre.n, n);
    }
  }
}

TEST(ComputeNormal, TheSmoothFormAveragesTextureAndGeometricValuesOfTheSamples) {
  for (bool terrain : {false, true}) {
    SCOPED_TRACE(terrain);
    nxshadetest::Tree tree;
    auto* input = tree.Add(new Recorder, "Input");
    nxShader* node = terrain ? static_cast<nxShader*>(tree.Add(new ComputeTerrain, "Node"))
                             : static_cast<nxShader*>(tree.Add(new ComputeNormal, "Node"));
    nxshadetest::Tree::LinkInput(node, "Input");
    node->SetParam("smooth_surface", static_cast<unsigned char>(1), nxWhoUser, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    const nxVector n = nxVector(0.6, 0.8, 0);
    si.P() = si.Pg() = nxVector(10, 2, 5);
    si.Pt() = si.Ptg() = nxVector(-4, 1, 9);
    si.Ng() = nxVector(0, 1, 0), si.N() = n, si.Nt() = nxVector(1, 0, 0);
    ASSERT_TRUE(node->Displace(si));
    // Three entries: the smooth form doesn't displace the centre.
    ASSERT_EQ(input->seen.size(), 3u);
    // The sizes are the defaults of the two nodes, since the test sets no size.
    const std::vector<nxVector> o = TriangleAround(n, terrain ? 20.0 : 1.0);
    // Not quite zero: the factors along the second axis sum to -0.289 - 0.289 + 0.577 = -0.001,
    // and the 1e-9 tolerance below would notice.
    const nxVector mean = (o[0] + o[1] + o[2]) / 3.0;
    // Each sample's P rose by half its Pt.x, and its Pt moved 3 along z.
    double rise = 0;
    // Adds a third of each sample's lift. With the offsets nearly cancelling, the rise is close to
    // 0.5 x -4 = -2.
    for (const nxVector& k : o) rise += 0.5 * (-4 + k.x) / 3.0;
    const nxVector p = nxVector(10, 2, 5) + mean + nxVector(0, rise, 0);
    ExpectNear(si.P(), p, 1e-9);
    // For terrain the averaged Pt is thrown away in favour of P. Otherwise it keeps the 3 that
    // each sample added along z, which also shows that Pt was reset between samples.
    ExpectNear(si.Pt(), terrain ? p : nxVector(-4, 1, 9) + mean + nxVector(0, 0, 3), 1e-9);
    ExpectNear(si.Ng(), nxVector(0.5, 1, 0), 1e-12);
    // Pg and Ptg go back to the point's own values exactly, in both nodes.
    EXPECT_EQ(si.Pg(), nxVector(10, 2, 5));
    EXPECT_EQ(si.Ptg(), nxVector(-4, 1, 9));
  }
}

TEST(ComputeTerrain, TheGradientPatchSizeHasItsHint) {
  ComputeTerrain t;
  EXPECT_EQ(corenodestest::HintSetting(t, "gradient_patch_size", "max_value"), "1000");
  EXPECT_EQ(corenodestest::HintSetting(t, "gradient_patch_size", "focus_power"), "2");
}

}  // namespace
