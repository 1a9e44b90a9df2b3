// Tests of the reflectance kernels against independently computed goldens and their early exits.
#include "nxlib/scene/reflectance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// One record layout serves the eight kernel golden tables, and each lambda in the tests picks the
// fields its kernel takes. nxSpecular and nxMFSpecular, for instance, are called without c0 and
// c1.
struct KernelCase {
  nxFCol c0, c1, eta;
  nxVector n, l, v;
  nxFCol p0, p1;  // per-channel roughness and exponent of the colour-parameter kernels
  // Scalar parameters, passed in this order to the Beckmann LV 4.5 and GGX kernels in place of p0
  // and p1.
  float r, e, s, w;
  nxFCol expected;
};

// The parameters are held per channel, so one record checks both the colour function and, channel
// by channel, its single-precision scalar counterpart.
struct TransmissionCase {
  nxVector N, A, B;
  nxFCol r, eta, e;
  nxFCol expected;
};

// The inputs are kept in double and narrowed for the float overload. That overload has a golden of
// its own, because its rounding differs from the double result by far more than the 1e-12 allowed
// there.
struct FresnelCase {
  double k, ci, ct, expected;
  float expectedFloat;
};

struct FresnelLegacyCase {
  nxVector a, b;
  nxFCol eta;
  nxFCol expected;
};

#include "nxlib/scene/testdata/reflectance_goldens.inc"

using Kernel = std::function<nxFCol(const KernelCase&)>;

// Single-precision tolerance: the goldens round every single-precision step as the kernels do, so
// only the last bits of the transcendental functions may differ.
void ExpectColourNear(const nxFCol& got, const nxFCol& expected) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "channel " << i);
    // The tolerance is relative: an expected 0.04 allows 4e-7. The 1e-30 term leaves a tiny margin
    // where the golden is 0. A NaN on either side fails, since its difference compares false with
    // any bound.
    EXPECT_NEAR(got[i], expected[i], 1e-5 * std::fabs(expected[i]) + 1e-30);
  }
}

// The table is taken by reference to an array so that N is deduced from it; rows added to the
// goldens are run without a count to update.
template <size_t N>
void CheckGoldens(const KernelCase (&cases)[N], const Kernel& kernel) {
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    ExpectColourNear(kernel(cases[i]), cases[i].expected);
  }
}

// A NaN channel compares unequal to 0, so a result spoiled by NaN does not pass as black. Negative
// zero does pass.
bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// The comparison is by value, not by representation: two NaNs match whatever their payload, and +0
// matches -0. Other values must be exactly equal, with no tolerance.
bool SameBits(const nxFCol& a, const nxFCol& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::isnan(a[i]) != std::isnan(b[i])) return false;
    if (!std::isnan(a[i]) && a[i] != b[i]) return false;
  }
  return true;
}

// Lets the tests write rough components and still pass unit vectors: (0.5, 0, -0.2) comes out near
// (0.93, 0, -0.37).
nxVector Unit(double x, double y, double z) { return nxVector(x, y, z).Normalized(); }

const nxFCol kC0(0.04f, 0.05f, 0.06f);
const nxFCol kC1(1.0f, 0.8f, 0.6f);
const nxFCol kEta(1.5f, 1.33f, 2.0f);
const nxFCol kRough(0.2f, 0.5f, 0.8f);
const nxFCol kExp(2.0f, 1.5f, 2.5f);

// Every specular kernel with a common set of parameters.
struct NamedKernel {
  const char* name;
  // Only eta and the three directions stay open; each lambda fixes the remaining parameters. Eta
  // has to stay open because the total internal reflection test needs a red index below 1.
  std::function<nxFCol(const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v)>
      eval;
};

// A kernel added here is also run by the early-exit, lit-side and NaN tests, so it has to satisfy
// all three.
const NamedKernel kSpecularKernels[] = {
    {"nxBlinn", [](const nxFCol& eta, const nxVector& n, const nxVector& l,
                   const nxVector& v) { return nxBlinn(kC0, kC1, eta, n, l, v, kRough); }},
    {"nxBlinnModified",
     [](const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v) {
       return nxBlinnModified(kC0, kC1, eta, n, l, v, kRough);
     }},
    {"nxCookTorrance",
     [](const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v) {
       return nxCookTorrance(kC0, kC1, eta, n, l, v, kRough, kExp);
     }},
    {"nxSpecularBeckmannLV2",
     [](const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v) {
       return nxSpecularBeckmannLV2(kC0, kC1, eta, n, l, v, kRough, kExp);
     }},
    {"nxSpecularBeckmannLV45",
     [](const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v) {
       return nxSpecularBeckmannLV45(kC0, kC1, eta, n, l, v, 0.3f, 2.0f, 0.5f, 0.3f);
     }},
    {"nxSpecularGGX",
     [](const nxFCol& eta, const nxVector& n, const nxVector& l, const nxVector& v) {
       return nxSpecularGGX(kC0, kC1, eta, n, l, v, 0.3f, 2.0f, 0.5f, 0.3f);
     }},
    {"nxSpecular", [](const nxFCol& eta, const nxVector& n, const nxVector& l,
                      const nxVector& v) { return nxSpecular(n, l, v, kRough, eta, false); }},
    {"nxMFSpecular", [](const nxFCol& eta, const nxVector& n, const nxVector& l,
                        const nxVector& v) { return nxMFSpecular(n, l, v, kRough, eta, 0.0f); }},
};

}  // namespace

TEST(Reflectance, BlinnMatchesGoldens) {
  CheckGoldens(kBlinnGoldens,
               [](const KernelCase& c) { return nxBlinn(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.p0); });
}

TEST(Reflectance, BlinnModifiedMatchesGoldens) {
  CheckGoldens(kBlinnModifiedGoldens, [](const KernelCase& c) {
    return nxBlinnModified(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.p0);
  });
}

TEST(Reflectance, CookTorranceMatchesGoldens) {
  CheckGoldens(kCookTorranceGoldens, [](const KernelCase& c) {
    return nxCookTorrance(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.p0, c.p1);
  });
}

TEST(Reflectance, BeckmannLV2MatchesGoldens) {
  // The colour-parameter kernels take roughness from p0 and, where they have an exponent, from p1.
  CheckGoldens(kBeckmannLV2Goldens, [](const KernelCase& c) {
    return nxSpecularBeckmannLV2(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.p0, c.p1);
  });
}

TEST(Reflectance, BeckmannLV45MatchesGoldens) {
  CheckGoldens(kBeckmannLV45Goldens, [](const KernelCase& c) {
    return nxSpecularBeckmannLV45(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.r, c.e, c.s, c.w);
  });
}

TEST(Reflectance, GGXMatchesGoldens) {
  CheckGoldens(kGGXGoldens, [](const KernelCase& c) {
    return nxSpecularGGX(c.c0, c.c1, c.eta, c.n, c.l, c.v, c.r, c.e, c.s, c.w);
  });
}

TEST(Reflectance, SpecularMatchesGoldens) {
  // The last argument is true here and false in kSpecularKernels, so the tests run nxSpecular with
  // both settings.
  CheckGoldens(kSpecularGoldens,
               [](const KernelCase& c) { return nxSpecular(c.n, c.l, c.v, c.p0, c.eta, true); });
}

TEST(Reflectance, MFSpecularMatchesGoldens) {
  CheckGoldens(kMFSpecularGoldens,
               [](const KernelCase& c) { return nxMFSpecular(c.n, c.l, c.v, c.p0, c.eta, 0.0f); });
}

TEST(Reflectance, TransmissionMatchesGoldensInBothPrecisions) {
  for (size_t i = 0; i < std::size(kTransmissionGoldens); ++i) {
    const TransmissionCase& c = kTransmissionGoldens[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    ExpectColourNear(nxTransmission_CookTorranceModified(c.N, c.A, c.B, c.r, c.eta, c.e),
                     c.expected);
    for (int ch = 0; ch < 3; ++ch) {
      // The scalar form gets the vectors narrowed to nxFVector and one channel of each parameter.
      // It is held to the same golden and tolerance as the colour form above.
      const float got = nxTransmissionFloat_CookTorranceModified(
          nxFVector(c.N), nxFVector(c.A), nxFVector(c.B), c.r[ch], c.eta[ch], c.e[ch]);
      EXPECT_NEAR(got, c.expected[ch], 1e-5 * std::fabs(c.expected[ch]) + 1e-30);
    }
  }
}

TEST(Reflectance, FresnelMatchesGoldensInBothPrecisions) {
  for (const FresnelCase& c : kFresnelGoldens) {
    SCOPED_TRACE(testing::Message() << "k=" << c.k << " ci=" << c.ci << " ct=" << c.ct);
    // There is no absolute term here, so a golden of exactly 0 has to be met exactly.
    EXPECT_NEAR(nxFresnel(c.k, c.ci, c.ct), c.expected, 1e-12 * std::fabs(c.expected));
    // The casts select the float overload; without them the double one would be tested twice.
    const float got =
        nxFresnel(static_cast<float>(c.k), static_cast<float>(c.ci), static_cast<float>(c.ct));
    EXPECT_NEAR(got, c.expectedFloat, 1e-5 * std::fabs(c.expectedFloat));
  }
}

TEST(Reflectance, FresnelLegacyMatchesGoldens) {
  for (const FresnelLegacyCase& c : kFresnelLegacyGoldens)
    ExpectColourNear(nxFresnelLegacy(c.a, c.b, c.eta), c.expected);
}

TEST(Reflectance, EarlyExitsReturnBlack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // With the normal on +z, the sign of a direction's z component tells its side of the surface.
  const nxVector n(0.0, 0.0, 1.0);
  const nxVector above = Unit(0.3, 0.2, 0.9);
  const nxVector behind = Unit(-0.25, -0.1, -0.95);
  // Paired with the viewer `above`, this gives nl of about -0.37, while l + v still has z of about
  // +0.56. The half vector therefore stays on the lit side and nl is the cosine that turns
  // negative.
  const nxVector below = Unit(0.5, 0.0, -0.2);
  struct Case {
    const char* what;
    nxVector l, v;
  };
  // A NaN light direction shows that the viewer test comes before anything else is read.
  const Case kViewerBehind[] = {{"viewer behind", above, behind},
                                {"viewer behind, NaN light", nxVector(nan, nan, nan), behind}};
  for (const NamedKernel& k : kSpecularKernels) {
    SCOPED_TRACE(k.name);
    for (const Case& c : kViewerBehind) {
      SCOPED_TRACE(c.what);
      EXPECT_TRUE(IsBlack(k.eval(kEta, n, c.l, c.v)));
    }
    // Light below the surface: one shadowing ratio is negative (for the Beckmann LV 4.5 model
    // nl <= 0 itself, for GGX a negative shadowing term).
    SCOPED_TRACE("light below, viewer above");
    EXPECT_TRUE(IsBlack(k.eval(kEta, n, below, above)));
  }
  // The Beckmann LV 4.5 model also leaves when nl is exactly 0 or nv is exactly 0.
  const nxVector grazing(1.0, 0.0, 0.0);
  // The components of grazing and n are exact zeros and ones, so their dot product is exactly 0
  // and not a rounded near miss. The first check uses grazing as the light, the second as the
  // viewer.
  EXPECT_TRUE(
      IsBlack(nxSpecularBeckmannLV45(kC0, kC1, kEta, n, grazing, above, 0.3f, 2.0f, 0.5f, 0.3f)));
  EXPECT_TRUE(
      IsBlack(nxSpecularBeckmannLV45(kC0, kC1, kEta, n, above, grazing, 0.3f, 2.0f, 0.5f, 0.3f)));
}

TEST(Reflectance, ViewerAboveAndLightAboveGiveLight) {
  // Counterpart of the early-exit table: the same directions swapped to the lit side are not
  // black, so the table above does not pass by accident.
  const nxVector n(0.0, 0.0, 1.0);
  for (const NamedKernel& k : kSpecularKernels) {
    SCOPED_TRACE(k.name);
    const nxFCol c = k.eval(kEta, n, Unit(0.3, 0.2, 0.9), Unit(-0.25, -0.1, 0.95));
    EXPECT_GT(c.r, 0.0f);
    // The comparison above already rejects a NaN in red but would let infinity through, hence the
    // test of all three channels.
    EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));
  }
}

TEST(Reflectance, GGXIgnoresItsEighthArgument) {
  const nxVector n = Unit(0.1, -0.2, 0.97);
  const nxVector l = Unit(0.5, 0.1, 0.6);
  const nxVector v = Unit(-0.4, 0.3, 0.7);
  const nxFCol ref = nxSpecularGGX(kC0, kC1, kEta, n, l, v, 0.3f, 0.0f, 0.5f, 0.3f);
  // A black reference would let the loop pass on black results without showing anything about the
  // argument.
  EXPECT_GT(ref.r, 0.0f);
  // Infinity and NaN would spread through almost any arithmetic that used the argument, and
  // SameBits would then see a difference from the finite red of ref.
  for (float unused : {1.0f, -7.5f, 1e30f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(unused);
    EXPECT_TRUE(SameBits(nxSpecularGGX(kC0, kC1, kEta, n, l, v, 0.3f, unused, 0.5f, 0.3f), ref));
  }
}

TEST(Reflectance, BlinnWithZeroRoughnessStaysFinite) {
  // alpha = 0 would divide by zero in 0.25 / alpha^2; the fixed factor gives 0 instead.
  const nxFCol alpha(0.0f, 1e-7f, 0.3f);
  struct Case {
    const char* what;
    nxVector n, l, v;
  };
  // In the mirror case l + v is (0, 0, 1.6), so the half vector is the normal and n.h is 1. With
  // alpha 0 the denominator q, as written further down, would be 1 * (0 - 1) + 1 = 0 there, the
  // hardest spot for a finite result.
  const Case kCases[] = {
      {"exact mirror", {0.0, 0.0, 1.0}, {0.6, 0.0, 0.8}, {-0.6, 0.0, 0.8}},
      {"off mirror", Unit(0.1, -0.2, 0.97), Unit(0.5, 0.1, 0.6), Unit(-0.4, 0.3, 0.7)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const nxFCol got = nxBlinn(kC0, kC1, kEta, c.n, c.l, c.v, alpha);
    EXPECT_EQ(got.r, 0.0f);
    // Green has alpha 1e-7, below the 1e-6 limit, so its value may be vanishingly small and is not
    // required to exceed 0. Blue, at 0.3, is an ordinary roughness and must give light.
    EXPECT_TRUE(std::isfinite(got.g) && got.g >= 0.0f);
    EXPECT_GT(got.b, 0.0f);
  }
  // The distribution itself: 2.5e11 stands in for 0.25/alpha^2 at and below 1e-6.
  EXPECT_EQ(nx_reflectance::TrowbridgeReitz(0.9f, 0.0f), 0.0f);
  // At the limit the two forms meet: 0.25 / (1e-6)^2 is 2.5e11. Below it the factor stays put
  // while a2 keeps shrinking. Here a2 is 1e-14, t is 0.81 and q about 0.19, so the result is about
  // 6.9e-16.
  const float a2 = 1e-7f * 1e-7f;
  const float t = 0.9f * 0.9f;
  const float q = t * (a2 - 1.0f) + 1.0f;
  // The comparison is exact, so the float steps and their grouping have to stay the same as in
  // TrowbridgeReitz.
  EXPECT_EQ(nx_reflectance::TrowbridgeReitz(0.9f, 1e-7f), (a2 / q) * (a2 / q) * 2.5e11f);
}

TEST(Reflectance, FresnelOfMatchedIndexIsZeroAndZeroCosinesAreGuarded) {
  for (double c : {0.0, 0.1, 0.5, 0.999, 1.0, -0.3}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(nxFresnel(1, c, c), 0.0);
    EXPECT_EQ(nxFresnel(1.0f, static_cast<float>(c), static_cast<float>(c)), 0.0f);
  }
  for (double k : {0.5, 1.0, 1.5, -2.0}) {
    SCOPED_TRACE(k);
    // With both cosines 0 the Fresnel numerators and denominators vanish together; an unguarded
    // quotient would be 0 / 0, a NaN, whatever k is.
    EXPECT_EQ(nxFresnel(k, 0.0, 0.0), 0.0);
    EXPECT_EQ(nxFresnel(static_cast<float>(k), 0.0f, 0.0f), 0.0f);
  }
  // Vanishing denominators with non-zero numerators: held at 1e-12 (1e-6), finite.
  EXPECT_DOUBLE_EQ(nxFresnel(-1.0, 0.5, 0.5), 1e24);
  EXPECT_FLOAT_EQ(nxFresnel(-1.0f, 0.5f, 0.5f), 1e12f);
}

TEST(Reflectance, TransmissionIsZeroForDirectionsOnOneSide) {
  const nxVector n(0.0, 0.0, 1.0);
  const nxFCol r(0.3f, 0.5f, 0.8f), e(2.0f, 1.5f, 3.0f);
  struct Case {
    const char* what;
    nxVector a, b;
    nxFCol eta;
  };
  const nxVector up1 = Unit(0.3, 0.1, 0.9), up2 = Unit(-0.2, 0.1, 0.95);
  // These are the two upper directions with z negated, so swapping an up for a down changes the
  // side and nothing else.
  const nxVector down1 = Unit(0.3, 0.1, -0.9), down2 = Unit(-0.2, 0.1, -0.95);
  const Case kCases[] = {
      {"both above, eta > 1", up1, up2, {1.5f, 1.33f, 2.0f}},
      {"both below, eta > 1", down1, down2, {1.5f, 1.33f, 2.0f}},
      {"both above, eta < 1", up1, up2, {0.7f, 0.75f, 0.67f}},
      {"both below, eta < 1", down1, down2, {0.7f, 0.75f, 0.67f}},
      // Opposite sides but the wrong way round for the index: X must be on the side of N.
      {"A above, B below, eta > 1", up1, down2, {1.5f, 1.33f, 2.0f}},
      {"A above, B below, eta < 1", up1, down2, {0.7f, 0.75f, 0.67f}},
      {"in the surface", nxVector(1, 0, 0), down2, {1.5f, 1.33f, 2.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(IsBlack(nxTransmission_CookTorranceModified(n, c.a, c.b, r, c.eta, e)));
  }
  // And the right way round is not zero.
  const nxFCol lit = nxTransmission_CookTorranceModified(n, down1, up2, r, {1.5f, 1.33f, 2.0f}, e);
  // The pair is the mirror image of the black case with A above, B below and eta > 1, so the side
  // that A lies on is what makes the difference.
  EXPECT_GT(lit.r, 0.0f);
}

TEST(Reflectance, TotalInternalReflectionNaNIsPassedThrough) {
  // eta 0.5 in the red channel at v.h = 0.6: 0.25 + 0.36 - 1 < 0 under the Fresnel root.
  const nxFCol eta(0.5f, 1.5f, 1.33f);
  // Both directions are already unit length (0.64 + 0.36 = 1), and their half vector is n, which
  // makes v.h equal to 0.6. Green gives 2.25 + 0.36 - 1 = 1.61 under the root and blue about 1.13,
  // so those channels stay finite.
  const nxVector n(0.0, 0.0, 1.0), l(0.8, 0.0, 0.6), v(-0.8, 0.0, 0.6);
  for (const NamedKernel& k : kSpecularKernels) {
    SCOPED_TRACE(k.name);
    const nxFCol c = k.eval(eta, n, l, v);
    // The NaN is expected behaviour that callers can meet: a kernel that clamped the root would
    // fail here. It must also stay in its own channel.
    EXPECT_TRUE(std::isnan(c.r));
    EXPECT_TRUE(std::isfinite(c.g));
    EXPECT_TRUE(std::isfinite(c.b));
  }
  // The cosine between l and n is again 0.6, so the red root is negative here too.
  const nxFCol legacy = nxFresnelLegacy(l, n, eta);
  EXPECT_TRUE(std::isnan(legacy.r));
  EXPECT_TRUE(std::isfinite(legacy.g));
}

TEST(Reflectance, ModelIndexChoosesTheKernel) {
  const nxVector n = Unit(0.1, -0.2, 0.97);
  const nxVector l = Unit(0.5, 0.1, 0.6);
  const nxVector v = Unit(-0.4, 0.3, 0.7);
  const float eta = 1.5f, r = 0.3f, e = 2.0f, s = 0.5f, w = 0.3f;
  // nxSpecularByModel takes scalars, so the colour-parameter kernels are given the same value in
  // each channel to make exact comparison possible.
  const nxFCol eta3(eta, eta, eta), r3(r, r, r), e3(e, e, e);
  const nxFCol blinn = nxBlinn(kC0, kC1, eta3, n, l, v, r3);
  const nxFCol lv2 = nxSpecularBeckmannLV2(kC0, kC1, eta3, n, l, v, r3, e3);
  const nxFCol ggx = nxSpecularGGX(kC0, kC1, eta3, n, l, v, r, e, s, w);
  const nxFCol lv45 = nxSpecularBeckmannLV45(kC0, kC1, eta3, n, l, v, r, e, s, w);
  // The four models differ here, so a wrong choice cannot pass.
  ASSERT_FALSE(SameBits(blinn, lv2) || SameBits(blinn, ggx) || SameBits(blinn, lv45) ||
               SameBits(lv2, ggx) || SameBits(lv2, lv45) || SameBits(ggx, lv45));
  struct Case {
    int model;
    // A reference to one of the four results above, which outlive the table.
    const nxFCol& expected;
  };
  // Indices 0, 1 and 3 choose Blinn, Beckmann LV2 and GGX. Index 2 chooses Beckmann LV 4.5, which
  // is also the fallback for values outside 0 to 3, negative ones included.
  const Case kCases[] = {{0, blinn}, {1, lv2},   {2, lv45}, {3, ggx},
                         {4, lv45},  {-1, lv45}, {99, lv45}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.model);
    EXPECT_TRUE(
        SameBits(nxSpecularByModel(c.model, kC0, kC1, eta, n, l, v, r, e, s, w), c.expected));
  }
}
