// Tests of the surface layer's weight: coverage, the fuzzy-zone terms at and beyond the limits,
// slopes, the mask, the breakup, the shaping, the intersection and the restored geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/surfaces/surface_layer.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"

namespace {

using layertest::FastExp;
using layertest::Smooth;

struct Fixture {
  nxshadetest::Tree tree;
  SurfaceLayer* layer = tree.Add(new SurfaceLayer, "Layer");
  nxShadingState state;

  Fixture() { layer->fractalBreakup = 0; }
  template <class T>
  T* Link(T* node, const char* name, nxShaderLink& link) {
    tree.Add(node, name);
    int index = 0;
    for (int i = 0; i < layer->NumParams(); ++i)
      if (layer->ParamPtr(i) == &link) index = i;
    layer->SetParam(index, nxString(name), nxWhoSystem);
    return node;
  }
  // The weight as Shade asks for it (or as Displace does), with the smooth forms when asked.
  nxFCol Weight(nxShadingInterface& si, bool smooth = false, float softness = 1.0f,
                bool forDisplacement = false, bool* answer = nullptr) {
    nxFCol w(-1, -1, -1);
    nxVector pt, p, n;
    const bool ok = layer->ComputeWeight(si, w, layer->InputShader(), forDisplacement, pt, p, n,
                                         true, softness, smooth, smooth);
    if (answer) *answer = ok;
    return w;
  }
  float Grey(nxShadingInterface& si, bool smooth = false) { return Weight(si, smooth).r; }
};

TEST(SurfaceLayerWeight, CoverageZeroOrNegativeGivesZero) {
  for (double coverage : {0.0, -1.0}) {
    SCOPED_TRACE(coverage);
    Fixture f;
    f.layer->coverage = coverage;
    EXPECT_EQ(f.Weight(layertest::Point(f.state, 0)), nxFCol(0, 0, 0));
  }
}

TEST(SurfaceLayerWeight, AltitudeLimitsFollowTheFuzzyZoneTermInBothForms) {
  struct Case {
    const char* what;
    bool maximum;  // the maximum limit at 100, else the minimum at 100; zones of 10
    double height;
    bool smooth;
    double term;  // the fuzzy-zone term the point contributes
  };
  const Case kCases[] = {
      {"on the maximum, fast", true, 100, false, 0.9710078239440918},
      {"on the maximum, smooth", true, 100, true, 1.0},
      {"one zone below the maximum, fast", true, 90, false, 0.3748300075531006},
      {"one zone below the maximum, smooth", true, 90, true, std::exp(-1.0)},
      {"one zone above the minimum, fast", false, 110, false, 0.3748300075531006},
      {"one zone above the minimum, smooth", false, 110, true, std::exp(-1.0)},
      {"21 zones inside, fast", true, 100 - 210, false, 0.0},
      {"21 zones outside, fast", true, 100 + 210, false, 482087424.0},
      {"60 zones inside, smooth", true, 100 - 600, true, std::exp(-50.0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    LayerLimits& l = f.layer->limits;
    (c.maximum ? l.limitMaximumAltitude : l.limitMinimumAltitude) = 1;
    l.maximumAltitude = l.minimumAltitude = 100;
    l.maxAltFuzzyZone = l.minAltFuzzyZone = 10;
    const double before = 1.0 - c.term;
    const float want = before <= 0 ? 0.0f : Smooth(static_cast<float>(before));
    EXPECT_FLOAT_EQ(f.Grey(layertest::Point(f.state, c.height), c.smooth), want);
  }
  // The fast term on the limit leaves about 0.029 of the coverage before shaping.
  EXPECT_NEAR(1.0 - FastExp(0.0), 0.029, 0.0001);
}

TEST(SurfaceLayerWeight, AltitudeIsTheHeightAboveTheGeometryOrTheYCoordinate) {
  // P at y 50 over geometry at y 40: 10 above it, but Y is 50. The maximum of 30 with zones of
  // 10 is two zones above the point, or two zones below Y.
  for (unsigned char useY : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(useY));
    Fixture f;
    LayerLimits& l = f.layer->limits;
    l.limitMaximumAltitude = 1;
    l.maximumAltitude = 30;
    l.maxAltFuzzyZone = 10;
    l.useYForAltitude = useY;
    nxShadingInterface& si = layertest::Point(f.state, 10, nxVector(0, 1, 0), nxVector(0, 40, 0));
    const float want = useY ? 0.0f : Smooth(static_cast<float>(1.0 - FastExp(-2.0)));
    EXPECT_FLOAT_EQ(f.Grey(si), want);
  }
}

TEST(SurfaceLayerWeight, HorizontalSurfacesHaveSlopeZeroAndVerticalOnesNinetyDegrees) {
  struct Case {
    const char* what;
    nxVector normal;
    bool maximum;
    double angle;
  };
  // Each point lies exactly on its limit, so the fast term is its value at 0.
  const Case kCases[] = {
      {"horizontal, minimum 0", nxVector(0, 1, 0), false, 0},
      {"nearly horizontal, minimum 0", nxVector(0, 0.99995, 0.0099999), false, 0},
      {"vertical, maximum 90", nxVector(1, 0, 0), true, 90},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    LayerLimits& l = f.layer->limits;
    (c.maximum ? l.limitMaximumSlope : l.limitMinimumSlope) = 1;
    l.maximumSlopeAngle = l.minimumSlopeAngle = c.angle;
    l.maxSlopeFuzzyZone = l.minSlopeFuzzyZone = 10;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    si.N() = c.normal;
    EXPECT_NEAR(f.Grey(si), Smooth(1.0 - FastExp(0.0)), 1e-6);
  }
}

TEST(SurfaceLayerWeight, SlopeReadsTheNormalChosenByTheKeyOrItsY) {
  // The 60 degree maximum with its zones of 20: a normal tilted 30 degrees is 1.5 zones inside,
  // a flat one 3.
  const double tilt = 30 * M_PI / 180;
  const nxVector tilted(std::sin(tilt), std::cos(tilt), 0);
  struct Case {
    int key;
    unsigned char useY;
    bool tiltedN, tiltedNt;
    nxVector ng;
    double zonesInside;
  };
  const Case kCases[] = {
      {0, 0, true, false, nxVector(0, 1, 0), 1.5},  // final normal
      {1, 0, false, true, nxVector(0, 1, 0), 1.5},  // terrain normal
      {1, 0, true, false, nxVector(0, 1, 0), 3},    // terrain normal flat
      {2, 0, true, true, nxVector(0, 1, 0), 3},     // geometric normal flat
      {0, 1, true, false, nxVector(1, 0, 0), 1.5},  // Y of the normal, not the dot with Ng
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key * 10 + c.useY);
    Fixture f;
    f.layer->slopeKey = c.key;
    LayerLimits& l = f.layer->limits;
    l.limitMaximumSlope = 1;
    l.useYForSlope = c.useY;
    nxShadingInterface& si = layertest::Point(f.state, 0, c.ng);
    si.N() = c.tiltedN ? tilted : nxVector(0, 1, 0);
    si.Nt() = c.tiltedNt ? tilted : nxVector(0, 1, 0);
    EXPECT_NEAR(f.Grey(si, true), Smooth(1.0 - std::exp(-c.zonesInside)), 1e-5);
  }
}

TEST(SurfaceLayerWeight, BreakupActsOnlyWhereTheLayerIsNotFullyCovered) {
  struct Case {
    double coverage;
    bool brokenUp;
  };
  for (const Case& c : {Case{0.998, true}, Case{0.999, false}, Case{1.0, false}}) {
    SCOPED_TRACE(c.coverage);
    Fixture f;
    f.layer->fractalBreakup = 1;
    f.layer->coverage = c.coverage;
    auto* breakup = f.Link(new layertest::CountingColour(nxFCol(0, 0.5f, 1)), "Breakup",
                           f.layer->breakupShader);
    const nxFCol w = f.Weight(layertest::Point(f.state, 0));
    EXPECT_EQ(breakup->reads, c.brokenUp ? 1 : 0);
    const float w0 = static_cast<float>(c.coverage);
    // Noise -0.5, 0 and 0.5 in the three channels, contrast 0.5.
    for (int i = 0; i < 3; ++i) {
      const float n = -0.5f + 0.5f * static_cast<float>(i);
      const float before = c.brokenUp ? w0 + 0.5f * (w0 - 0.5f + n) : w0;
      EXPECT_FLOAT_EQ(w[i], Smooth(before));
    }
  }
}

TEST(SurfaceLayerWeight, InvertedBreakupUsesOneMinusTheValueClampedToHalfARange) {
  Fixture f;
  f.layer->fractalBreakup = 1;
  f.layer->invertBreakup = 1;
  f.layer->coverage = 0.5;
  f.layer->fractalContrast = 1.0;
  f.Link(new layertest::CountingColour(nxFCol(-2, 0.25f, 1)), "Breakup", f.layer->breakupShader);
  const nxFCol w = f.Weight(layertest::Point(f.state, 0));
  // 1 - v = 3, 0.75, 0: noise 0.5 (clamped), 0.25, -0.5.
  EXPECT_FLOAT_EQ(w.r, Smooth(1.0));
  EXPECT_FLOAT_EQ(w.g, Smooth(0.75));
  EXPECT_FLOAT_EQ(w.b, 0.0f);
}

TEST(SurfaceLayerWeight, SoftnessEntersSquared) {
  struct Case {
    double coverage;
    float softness;
    float want;
  };
  const Case kCases[] = {
      {0.5, 1.0f, 0.5f},   {1.0, 1.0f, 1.0f},          {3.0, 1.0f, 1.0f},  {1.0, 2.0f, 0.15625f},
      {0.001, 0.0f, 1.0f}, {0.001, -0.0000001f, 1.0f}, {0.25, 0.5f, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.coverage * 100 + c.softness);
    Fixture f;
    f.layer->coverage = c.coverage;
    EXPECT_FLOAT_EQ(f.Weight(layertest::Point(f.state, 0), false, c.softness).r, c.want);
  }
}

TEST(SurfaceLayerWeight, ShadeShapesWithTheLayerSoftnessAndDisplaceWithOne) {
  Fixture f;
  f.layer->fuzzyZoneSoftness = 2.0;
  f.layer->applyColour = 1;
  f.layer->diffuseColour = nxManRgb(1, 1, 1, 1);
  f.layer->displacementOffset = 1.0;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.layer->Shade(si));
  EXPECT_FLOAT_EQ(si.Cutil().r, 0.15625f);
  ASSERT_TRUE(f.layer->Displace(si));
  // Full weight, whose luminance is 1.0001.
  EXPECT_NEAR(si.P().y, layertest::Lum(nxFCol(1, 1, 1)), 1e-7);
}

TEST(SurfaceLayerWeight, TheMaskScalesBeforeOrAfterTheShaping) {
  for (unsigned char asCoverage : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(asCoverage));
    Fixture f;
    f.layer->blendByShader = 1;
    f.layer->blendAsCoverage = asCoverage;
    f.layer->coverage = 0.8;
    f.Link(new layertest::CountingColour(nxFCol(0.5f, 0.5f, 0.5f)), "Mask",
           f.layer->blendingShader);
    const float m = layertest::Lum(nxFCol(0.5f, 0.5f, 0.5f));
    const float want = asCoverage ? Smooth(0.8f * m) : Smooth(0.8f) * m;
    EXPECT_FLOAT_EQ(f.Grey(layertest::Point(f.state, 0)), want);
  }
  // An inverted mask of white leaves 1 - 1.0001, below zero: the shaping clamps it to 0.
  Fixture f;
  f.layer->blendByShader = 1;
  f.layer->invertBlendShader = 1;
  f.Link(new layertest::CountingColour(nxFCol(1, 1, 1)), "Mask", f.layer->blendingShader);
  EXPECT_EQ(f.Grey(layertest::Point(f.state, 0)), 0.0f);
}

TEST(SurfaceLayerWeight, AMissingMaskOrBreakupLeavesTheUnshapedWeightAndAnswersFalse) {
  for (bool mask : {true, false}) {
    SCOPED_TRACE(mask);
    Fixture f;
    f.layer->coverage = 0.3;
    (mask ? f.layer->blendByShader : f.layer->fractalBreakup) = 1;
    f.layer->SetParam(mask ? "blending_shader" : "breakup_shader", nxString("Nowhere"),
                      nxWhoSystem);
    bool answer = true;
    const nxFCol w = f.Weight(layertest::Point(f.state, 0), false, 1.0f, false, &answer);
    EXPECT_FALSE(answer);
    EXPECT_FLOAT_EQ(w.r, 0.3f);
    EXPECT_EQ(w.r, w.b);
  }
}

TEST(SurfaceLayerWeight, TheBreakupWaitsForTheBreakupFlagOfTheCaller) {
  Fixture f;
  f.layer->fractalBreakup = 1;
  f.layer->coverage = 0.5;
  auto* breakup =
      f.Link(new layertest::CountingColour(nxFCol(1, 1, 1)), "Breakup", f.layer->breakupShader);
  nxFCol w;
  nxVector pt, p, n;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  EXPECT_TRUE(f.layer->ComputeWeight(si, w, nullptr, true, pt, p, n, false, 1.0f, false, false));
  EXPECT_EQ(breakup->reads, 0);
  EXPECT_FLOAT_EQ(w.r, 0.5f);
}

// The intersection with an underlay lifting P by 1 along the normal, at full cover.
struct IntersectCase {
  int mode;
  bool forDisplacement;
  unsigned char smoothingEffect;
};

struct IntersectFixture : Fixture {
  layertest::Underlay* under = tree.Add(new layertest::Underlay, "Under");
  explicit IntersectFixture(const IntersectCase& c) {
    nxshadetest::Tree::LinkInput(layer, "Under");
    layer->intersectUnderlying = 1;
    layer->intersectionMode = c.mode;
    layer->smoothingEffect = c.smoothingEffect;
    layer->smoothingAmount = 0.5;
    layer->displacementOffset = 0.5;
    layer->intersectionZone = 4;
    layer->intersectionShift = 1;
    layer->minIntersectionShift = -1;
  }
};

TEST(SurfaceLayerWeight, IntersectionModesCompareTheUnderlyingDisplacementWithTheThreshold) {
  const IntersectCase kCases[] = {
      {0, false, 0}, {1, false, 0}, {2, false, 0}, {0, true, 1}, {1, true, 0}, {2, true, 0},
  };
  for (const IntersectCase& c : kCases) {
    SCOPED_TRACE(c.mode * 10 + c.forDisplacement);
    IntersectFixture f(c);
    nxShadingInterface& si = layertest::Point(f.state, 0);
    si.P() = nxVector(3, 3, 3);  // replaced by the undisplaced geometry first
    nxFCol w;
    nxVector uPt, uP, uN;
    ASSERT_TRUE(
        f.layer->ComputeWeight(si, w, f.under, c.forDisplacement, uPt, uP, uN, false, 1, 0, 0));
    EXPECT_EQ(uP, nxVector(0, 1, 0));
    EXPECT_EQ(uPt, nxVector(0, 0, 0));
    EXPECT_EQ(uN, nxVector(0, 1, 0));

    // Independently: the threshold h at full weight, the distance d, then the shaping.
    const double zone = 4, L = layertest::Lum(nxFCol(1, 1, 1));
    double h = (L - 0.5) * zone / L + (1 - L) * -1 + L * 1;
    const double ownLift = (c.mode == 2 || c.forDisplacement) ? 0.5 : 0.0;
    const double pt = c.mode == 2 ? 1 + ownLift : 0;  // the texture position stays at 0
    if (c.mode == 1) h -= 2 * (pt - 1);
    const double s = c.mode == 2 ? 1 : (c.smoothingEffect ? 0.5 : 0);
    const float d = static_cast<float>(pt + h - 1);
    const float before = std::min(1.0f, std::max(0.0f, 0.5f + static_cast<float>(1 / zone) * d));
    EXPECT_FLOAT_EQ(w.r, Smooth(before));

    if (c.forDisplacement) {
      const float l2 = layertest::Lum(nxFCol(before, before, before));
      const double fz = l2 > 1 ? 0 : 1 - l2 * l2 * (3 - 2 * l2);
      // With smoothing 0.5 the own displacement pulls P half way back to Pt first.
      const double own = c.smoothingEffect ? 0.5 * 1 + 0.5 * 0 + 0.5 : 1 + ownLift;
      EXPECT_NEAR(si.P().y, own + h * s + fz * 0.5 * zone * s, 1e-9);
    } else {
      EXPECT_EQ(si.P(), nxVector(3, 3, 3));  // shading leaves the point as it was
    }
  }
}

TEST(SurfaceLayerWeight, TheIntersectionScalesItsSlopeByThePartialWeight) {
  // Coverage 0.5 in shading: the threshold and the slope of the ramp follow the weight 0.5.
  IntersectFixture f({0, false, 0});
  f.layer->coverage = 0.5;
  nxFCol w;
  nxVector uPt, uP, uN;
  ASSERT_TRUE(f.layer->ComputeWeight(layertest::Point(f.state, 0), w, f.under, false, uPt, uP, uN,
                                     false, 1, 0, 0));
  const double zone = 4, L = layertest::Lum(nxFCol(0.5f, 0.5f, 0.5f));
  const double h = (L - 0.5) * zone / L + (1 - L) * -1 + L * 1;
  const float d = static_cast<float>(h - 1);  // pt 0 against the underlay at 1
  const float before = std::min(1.0f, std::max(0.0f, 0.5f + static_cast<float>(0.5 / zone) * d));
  EXPECT_NEAR(w.r, Smooth(before), 1e-6);
  EXPECT_NEAR(w.b, Smooth(before), 1e-6);
}

TEST(SurfaceLayerWeight, ANarrowIntersectionAtLowWeightEndsBeforeMovingThePoint) {
  // A zone of -5 acts as 0.0001: a weight of 1e-11 is below a millionth of it, 1e-9 is not.
  for (double coverage : {1e-11, 1e-9}) {
    SCOPED_TRACE(coverage);
    IntersectFixture f({2, true, 0});
    f.layer->coverage = coverage;
    f.layer->intersectionZone = -5;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    nxFCol w;
    nxVector uPt, uP, uN;
    f.layer->ComputeWeight(si, w, f.under, true, uPt, uP, uN, false, 1, false, false);
    EXPECT_LT(w.r, 1e-8f);
    // The own displacement lifted P to 1.5; only the full intersection moves it further.
    if (coverage < 1e-10) {
      EXPECT_EQ(si.P().y, 1.5);
    } else {
      EXPECT_LT(si.P().y, -1000.0);
    }
    EXPECT_EQ(f.layer->intersectionZone, -5);
  }
}

TEST(SurfaceLayerWeight, TheGeometryIsRestoredWhenTheInputThrows) {
  Fixture f;
  auto* thrower = f.tree.Add(new layertest::ThrowingShader, "Thrower");
  f.layer->intersectUnderlying = 1;
  nxShadingInterface& si = layertest::Point(f.state, 2, nxVector(0, 1, 0), nxVector(1, 0, 0));
  si.Nt() = nxVector(0, 0, 1);
  nxFCol w;
  nxVector pt, p, n;
  EXPECT_THROW(f.layer->ComputeWeight(si, w, thrower, false, pt, p, n, true, 1, false, false),
               std::runtime_error);
  EXPECT_EQ(si.P(), nxVector(1, 2, 0));
  EXPECT_EQ(si.Pt(), nxVector(1, 2, 0));
  EXPECT_EQ(si.Pg(), nxVector(1, 0, 0));
  EXPECT_EQ(si.N(), nxVector(0, 1, 0));
  EXPECT_EQ(si.Nt(), nxVector(0, 0, 1));
  EXPECT_EQ(si.Ng(), nxVector(0, 1, 0));
}

TEST(SurfaceLayerWeight, TheBackupRestoresOnlyWhenActive) {
  nxShadingState state;
  nxShadingInterface& si = layertest::Point(state, 1);
  {
    const SurfaceLayer::StateBackupPackage backup(si, false);
    si.P() = nxVector(9, 9, 9);
  }
  EXPECT_EQ(si.P(), nxVector(9, 9, 9));
  {
    const SurfaceLayer::StateBackupPackage backup(si, true);
    si.P() = si.Pg() = si.Ng() = nxVector(5, 5, 5);
  }
  EXPECT_EQ(si.P(), nxVector(9, 9, 9));
  EXPECT_EQ(si.Pg(), nxVector(0, 0, 0));
  EXPECT_EQ(si.Ng(), nxVector(0, 1, 0));
}

}  // namespace
