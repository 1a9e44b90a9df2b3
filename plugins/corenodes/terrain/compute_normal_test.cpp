// Tests of compute normal and compute terrain on flat and sloping inputs.
#include "plugins/corenodes/terrain/compute_normal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// Raises P by slope x Pt.x along +Y and tilts N, so samples and the centre differ.
class Slope : public nxSurfaceShader {
 public:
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
  int calls = 0;
};

struct Fixture {
  nxshadetest::Tree tree;
  Slope* input = tree.Add(new Slope, "Input");
  nxShadingState state;
  nxShadingInterface& Si(const nxVector& n = nxVector(0, 1, 0)) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = si.Pg() = si.Ptg() = nxVector(10, 0, 5);
    si.N() = si.Ng() = si.Nt() = n;
    return si;
  }
  template <class T>
  T* Node() {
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
  for (double size : {1.0, 0.0, -3.0, 20.0}) {
    SCOPED_TRACE(size);
    Fixture f;
    auto* node = f.Node<ComputeNormal>();
    node->SetParam("patch_size", size, nxWhoUser, false);
    nxShadingInterface& si = f.Si();
    EXPECT_TRUE(node->Displace(si));
    ExpectNear(si.N(), nxVector(0, 1, 0), 1e-12);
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
  ExpectNear(si.N(), nxVector(-0.5, 1, 0).Normalized(), 2e-3);
  EXPECT_EQ(si.P(), nxVector(10, 5, 5));
  EXPECT_EQ(si.Pt(), nxVector(10, 0, 5));
  EXPECT_EQ(si.Pg(), nxVector(10, 0, 5));
  EXPECT_EQ(si.Ng(), nxVector(0.5, 1, 0));
}

TEST(ComputeNormal, TheSmoothFormAveragesTheSamples) {
  Fixture f;
  f.input->slope = 0.5;
  auto* node = f.Node<ComputeNormal>();
  node->SetParam("smooth_surface", static_cast<unsigned char>(1), nxWhoUser, false);
  nxShadingInterface& si = f.Si();
  node->Displace(si);
  EXPECT_EQ(f.input->calls, 3);
  // The offsets sum to about zero, so the mean lies at the point (0.289 and 0.577 are rounded).
  ExpectNear(si.P(), nxVector(10, 5, 5), 2e-3);
  ExpectNear(si.Ng(), nxVector(0.5, 1, 0), 1e-12);
  EXPECT_EQ(si.Pg(), nxVector(10, 0, 5));
  ExpectNear(si.N(), nxVector(-0.5, 1, 0).Normalized(), 2e-3);
}

TEST(ComputeTerrain, PtFollowsTheDisplacedSamples) {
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
    if (smooth)
      EXPECT_EQ(si.Pt(), si.P());
    else
      EXPECT_EQ(si.P(), nxVector(10, 5, 5));
  }
}

TEST(ComputeNormal, ANormalAlongZKeepsTheInputNormal) {
  for (double z : {1.0, -1.0}) {
    SCOPED_TRACE(z);
    Fixture f;
    auto* node = f.Node<ComputeNormal>();
    nxShadingInterface& si = f.Si(nxVector(0, 0, z));
    node->Displace(si);
    EXPECT_EQ(si.N(), nxVector(0.25, 1, 0));
    EXPECT_EQ(si.Nt(), nxVector(0, 0, z));
  }
}

TEST(ComputeNormal, WithoutAnInputNothingChangesAndDisabledOnlyRunsTheInput) {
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
  auto* node = f.Node<ComputeTerrain>();
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  nxShadingInterface& d = f.Si();
  node->Displace(d);
  EXPECT_EQ(f.input->calls, 1);
  EXPECT_EQ(d.P(), nxVector(10, 10, 5));
  EXPECT_EQ(d.Pt(), nxVector(10, 0, 5));
}

}  // namespace
