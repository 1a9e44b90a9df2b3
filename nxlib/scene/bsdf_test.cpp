// Tests of the BSDF arithmetic: blends, sums and weighted copies.
#include "nxlib/scene/bsdf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

nxBsdf Make(nxFCol emission, std::vector<nxBsdfComponent> lobes) {
  nxBsdf bsdf(emission);
  bsdf.lobes = std::move(lobes);
  return bsdf;
}

nxBsdfComponent Lobe(int kind, nxFCol colour) { return nxBsdfComponent(kind, colour); }

// A specular lobe whose colours differ, with fields a merge would not keep.
nxBsdfComponent Specular(nxFCol colour) {
  // colour1 and weightColour keep the full colour while colour2 is halved, so a row can tell
  // whether the three were scaled separately or overwritten with one value.
  nxBsdfComponent lobe(kNxLobeSpecularRefl, colour);
  lobe.colour2 = colour * 0.5f;
  lobe.roughness = 0.25f;
  lobe.modelIndex = 3;
  return lobe;
}

// What a row checks of one result lobe. modelIndex shows where the lobe came from: 3 means a
// copied Specular lobe, -1 a lobe built from the defaults.
struct Expected {
  int kind;
  nxFCol colour1, colour2, weight;
  int modelIndex;
};

// Runs a table of blends through the three entry points and compares emission and lobes with
// values worked out by hand. Colours and weights are sums of powers of two, so the products and
// sums are exact in float and can be compared for equality.
TEST(Bsdf, BlendMergesTheFirstLobeOfKindsZeroToThreeAndAppendsTheRest) {
  const nxFCol half(0.5f, 0.5f, 0.5f), one(1, 1, 1), quarter(0.25f, 0.25f, 0.25f);
  enum Op { kBlend, kAdd, kWeightedCopy };
  struct Case {
    const char* what;
    // Selects the call under test. kAdd passes no weights, so its row lists unit weights only to
    // match what operator+= uses.
    Op op;
    nxBsdf target;
    nxBsdf other;
    // wTarget scales target and wOther scales other whichever operation runs; the loop below puts
    // them in the argument order each call expects.
    nxFCol wTarget, wOther;
    nxFCol emission;
    std::vector<Expected> lobes;
  };
  // Expected lobes stand in result order: the target's own, then newly added kinds 0 to 3
  // ascending, then the rest of other in its own order. In the kAdd row, kinds 3, 1, 5 added to
  // 1000 therefore come out as 1000, 1, 3, 5.
  const Case kCases[] = {
      {"lambert blended into lambert merges",
       kBlend,
       Make({}, {Lobe(2, one)}),
       Make({}, {Lobe(2, nxFCol(0, 1, 0))}),
       half,
       half,
       nxFCol(),
       {{2, nxFCol(0.5f, 1, 0.5f), nxFCol(0.5f, 1, 0.5f), nxFCol(0.5f, 1, 0.5f), -1}}},
      {"no lobes mixes the emissions only",
       kBlend,
       Make(nxFCol(1, 0, 0), {}),
       Make(nxFCol(0, 1, 0), {}),
       half,
       quarter,
       nxFCol(0.5f, 0.25f, 0),
       {}},
      {"two lambert lobes into an empty one",
       kBlend,
       Make({}, {}),
       Make({}, {Lobe(2, one), Lobe(2, half)}),
       one,
       one,
       nxFCol(),
       {{2, one, one, one, -1}, {2, half, half, half, -1}}},
      {"merging takes only the first colour of the other lobe",
       kBlend,
       Make({}, {Lobe(3, quarter)}),
       Make({}, {[] {
              // Only the first colour is white. The target's 0.25 * 1 plus 1 * 0.5 gives 0.75 in
              // all three colours; adding colour by colour would leave the other two at 0.25.
              nxBsdfComponent l(3, nxFCol(1, 1, 1));
              l.colour2 = nxFCol(0, 0, 0);
              l.weightColour = nxFCol(0, 0, 0);
              return l;
            }()}),
       one,
       half,
       nxFCol(),
       {{3, nxFCol(0.75f, 0.75f, 0.75f), nxFCol(0.75f, 0.75f, 0.75f), nxFCol(0.75f, 0.75f, 0.75f),
         -1}}},
      {"a new merged kind is a default lobe of the first colour",
       kBlend,
       Make({}, {}),
       Make({}, {[] {
              // The target has no lobe of kind 0, so this takes the branch that builds a new one:
              // the black colour2 is replaced by the first colour and modelIndex 7 falls back to
              // -1.
              nxBsdfComponent l(0, nxFCol(1, 0, 1));
              l.colour2 = nxFCol(0, 0, 0);
              l.modelIndex = 7;
              return l;
            }()}),
       one,
       one,
       nxFCol(),
       {{0, nxFCol(1, 0, 1), nxFCol(1, 0, 1), nxFCol(1, 0, 1), -1}}},
      {"specular lobes are always appended, each scaled",
       kBlend,
       Make({}, {Specular(one), Lobe(2, one)}),
       Make({}, {Specular(one), Lobe(2, one)}),
       half,
       quarter,
       nxFCol(),
       {{4, half, quarter, half, 3},
        {2, nxFCol(0.75f, 0.75f, 0.75f), nxFCol(0.75f, 0.75f, 0.75f), nxFCol(0.75f, 0.75f, 0.75f),
         -1},
        {4, quarter, nxFCol(0.125f, 0.125f, 0.125f), quarter, 3}}},
      {"kinds are merged in the order 0, 1, 2, 3 after this one's lobes",
       kAdd,
       Make(nxFCol(1, 0, 0), {Lobe(1000, one)}),
       Make(nxFCol(0, 1, 0), {Lobe(3, half), Lobe(1, quarter), Lobe(5, one)}),
       one,
       one,
       nxFCol(1, 1, 0),
       {{1000, one, one, one, -1},
        {1, quarter, quarter, quarter, -1},
        {3, half, half, half, -1},
        {5, one, one, one, -1}}},
      {"other without lobes only scales this one's lobes and mixes the emissions",
       kBlend,
       Make(nxFCol(1, 1, 1), {Lobe(2, one), Specular(one)}),
       Make(nxFCol(0, 1, 0), {}),
       half,
       one,
       nxFCol(0.5f, 1.5f, 0.5f),
       {{2, half, half, half, -1}, {4, half, quarter, half, 3}}},
      {"a zero other weight still appends black lobes",
       kBlend,
       Make({}, {Lobe(2, one)}),
       Make(nxFCol(1, 1, 1), {Specular(one), Lobe(3, half)}),
       one,
       nxFCol(),
       nxFCol(),
       {{2, one, one, one, -1},
        {3, nxFCol(), nxFCol(), nxFCol(), -1},
        {4, nxFCol(), nxFCol(), nxFCol(), 3}}},
      {"of two lambert lobes in other the first merges and the second is appended",
       kBlend,
       Make({}, {Lobe(2, quarter)}),
       Make({}, {Lobe(2, half), Lobe(2, one)}),
       one,
       half,
       nxFCol(),
       {{2, half, half, half, -1}, {2, half, half, half, -1}}},
      {"weights act per channel",
       kBlend,
       Make(nxFCol(1, 1, 1), {Lobe(2, half)}),
       Make(nxFCol(1, 1, 1), {Lobe(2, one)}),
       nxFCol(1, 0, 0),
       nxFCol(),
       nxFCol(1, 0, 0),
       {{2, nxFCol(0.5f, 0, 0), nxFCol(0.5f, 0, 0), nxFCol(0.5f, 0, 0), -1}}},
      {"a specular lobe before the lambert ones keeps its place after the merge",
       kBlend,
       Make({}, {Lobe(2, nxFCol(1, 0, 0))}),
       Make({}, {Specular(one), Lobe(2, nxFCol(0, 1, 0)), Lobe(2, nxFCol(0, 0, 1))}),
       half,
       quarter,
       nxFCol(),
       {{2, nxFCol(0.5f, 0.25f, 0), nxFCol(0.5f, 0.25f, 0), nxFCol(0.5f, 0.25f, 0), -1},
        {4, quarter, nxFCol(0.125f, 0.125f, 0.125f), quarter, 3},
        {2, nxFCol(0, 0, 0.25f), nxFCol(0, 0, 0.25f), nxFCol(0, 0, 0.25f), -1}}},
      {"unit weights blend as the sum does",
       kBlend,
       Make(nxFCol(1, 0, 0), {Lobe(1000, one)}),
       Make(nxFCol(0, 1, 0), {Lobe(3, half), Lobe(1, quarter), Lobe(5, one)}),
       one,
       one,
       nxFCol(1, 1, 0),
       {{1000, one, one, one, -1},
        {1, quarter, quarter, quarter, -1},
        {3, half, half, half, -1},
        {5, one, one, one, -1}}},
      {"weighted copy blends this into the target",
       kWeightedCopy,
       Make(nxFCol(1, 1, 1), {Lobe(2, one)}),
       Make(nxFCol(0, 0, 1), {Lobe(2, nxFCol(1, 0, 0))}),
       quarter,
       half,
       nxFCol(0.25f, 0.25f, 0.75f),
       {{2, nxFCol(0.75f, 0.25f, 0.25f), nxFCol(0.75f, 0.25f, 0.25f), nxFCol(0.75f, 0.25f, 0.25f),
         -1}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The rows are const and each operation changes its target, so it works on a copy.
    nxBsdf result = c.target;
    if (c.op == kBlend) {
      result.Blend(c.wTarget, c.wOther, c.other);
    } else if (c.op == kAdd) {
      // operator+= returns a copy of the BSDF rather than a reference, so the returned value is
      // checked apart from result, by lobe count only.
      const nxBsdf returned = (result += c.other);
      EXPECT_EQ(returned.lobes.size(), result.lobes.size());
    } else {
      // Here other is the source and result the target, so the weight of other goes first. In the
      // row using this, emission is (0, 0, 1) * 0.5 + (1, 1, 1) * 0.25 = (0.25, 0.25, 0.75).
      c.other.WeightedCopyTo(result, c.wOther, c.wTarget);
    }
    EXPECT_EQ(result.emission, c.emission);
    // Must be an ASSERT: the loop below indexes both lists by the expected size. A mismatch leaves
    // the whole test, so later rows do not run.
    ASSERT_EQ(result.lobes.size(), c.lobes.size());
    for (size_t i = 0; i < c.lobes.size(); ++i) {
      // Adds the lobe index to the row name in a failure message.
      SCOPED_TRACE(i);
      EXPECT_EQ(result.lobes[i].kind, c.lobes[i].kind);
      EXPECT_EQ(result.lobes[i].colour1, c.lobes[i].colour1);
      EXPECT_EQ(result.lobes[i].colour2, c.lobes[i].colour2);
      EXPECT_EQ(result.lobes[i].weightColour, c.lobes[i].weight);
      EXPECT_EQ(result.lobes[i].modelIndex, c.lobes[i].modelIndex);
    }
  }
}

// other and the receiver are the same object here. The lobe merges with its own copy, 0.5 + 0.5 =
// 1, so the count stays at one, and the emission goes from 1 to 2.
TEST(Bsdf, BlendingABsdfIntoItselfDoublesItsLambertLobe) {
  nxBsdf bsdf = Make(nxFCol(1, 0, 0), {Lobe(2, nxFCol(0.5f, 0.5f, 0.5f))});
  bsdf += bsdf;
  EXPECT_EQ(bsdf.emission, nxFCol(2, 0, 0));
  ASSERT_EQ(bsdf.lobes.size(), 1u);
  EXPECT_EQ(bsdf.lobes[0].weightColour, nxFCol(1, 1, 1));
}

// With weights other than one, the order of reading and scaling shows. Were other read after the
// receiver had been scaled, its share would be scaled twice and the appended specular lobe would
// be 0.25 instead of 0.5.
TEST(Bsdf, BlendingABsdfIntoItselfReadsItBeforeScaling) {
  nxBsdf bsdf =
      Make(nxFCol(1, 0, 0), {Lobe(2, nxFCol(0.5f, 0.5f, 0.5f)), Specular(nxFCol(1, 1, 1))});
  const nxFCol half(0.5f, 0.5f, 0.5f);
  bsdf.Blend(half, half, bsdf);
  EXPECT_EQ(bsdf.emission, nxFCol(1, 0, 0));
  // The merged lambert lobe (0.5 * 0.5 + 0.5 * 0.5 = 0.5), the receiver's own specular lobe at
  // half, and the appended copy of it at half.
  ASSERT_EQ(bsdf.lobes.size(), 3u);
  EXPECT_EQ(bsdf.lobes[0].weightColour, half);
  EXPECT_EQ(bsdf.lobes[1].weightColour, half);
  EXPECT_EQ(bsdf.lobes[2].weightColour, half);
}

// Sends two lobes with identical fields, differing only in kind, through the two paths of Blend:
// kind 3 is rebuilt from its first colour, kind 5 is copied with its fields.
TEST(Bsdf, AnAppendedColourLobeTakesNewLobeFieldsWhileOtherKindsAreCopiedWhole) {
  nxBsdfComponent diffuse(kNxLobeDiffuseTrans, nxFCol(1, 1, 1));
  nxBsdfComponent specular(kNxLobeSpecularTrans, nxFCol(1, 1, 1));
  // Each value set here differs from the lobe's default, so a field that was wrongly kept or
  // wrongly reset shows up below. A field added to the lobe needs a line here and in both groups
  // of checks.
  for (nxBsdfComponent* l : {&diffuse, &specular}) {
    l->tracedTint = nxFCol(0.5f, 0.5f, 0.5f);
    l->broadWeight = 0.3f;
    l->tintMix = 0.2f;
    l->medium.enabled = true;
    l->medium.scale = 4.0;
    l->modelIndex = 2;
    l->roughness = 0.7f;
    l->exponent = 2.0f;
    l->lobeParameter = 1.5f;
    l->refractiveIndex = 1.5f;
    l->flag = true;
  }
  // Starting empty leaves nothing to merge into, so both lobes are added to the list.
  nxBsdf result;
  result += Make({}, {diffuse, specular});
  ASSERT_EQ(result.lobes.size(), 2u);
  // The reference is made with the same constructor Blend uses for a new lobe, so these checks
  // follow the defaults if they change; LobeDefaults below pins the values themselves.
  const nxBsdfComponent fresh(kNxLobeDiffuseTrans, nxFCol(1, 1, 1));
  const nxBsdfComponent& a = result.lobes[0];
  EXPECT_EQ(a.kind, kNxLobeDiffuseTrans);
  EXPECT_EQ(a.tracedTint, fresh.tracedTint);
  EXPECT_EQ(a.broadWeight, fresh.broadWeight);
  EXPECT_EQ(a.tintMix, fresh.tintMix);
  EXPECT_EQ(a.medium.enabled, fresh.medium.enabled);
  EXPECT_EQ(a.medium.scale, fresh.medium.scale);
  EXPECT_EQ(a.modelIndex, fresh.modelIndex);
  EXPECT_EQ(a.roughness, fresh.roughness);
  EXPECT_EQ(a.exponent, fresh.exponent);
  EXPECT_EQ(a.lobeParameter, fresh.lobeParameter);
  EXPECT_EQ(a.refractiveIndex, fresh.refractiveIndex);
  EXPECT_EQ(a.flag, fresh.flag);
  // The rebuilt diffuse lobe comes first because merged kinds are handled before the remaining
  // lobes are appended.
  const nxBsdfComponent& b = result.lobes[1];
  EXPECT_EQ(b.kind, kNxLobeSpecularTrans);
  // The tint would survive other weights too: scaling touches only colour1, colour2 and
  // weightColour.
  EXPECT_EQ(b.tracedTint, specular.tracedTint);
  EXPECT_EQ(b.broadWeight, 0.3f);
  EXPECT_EQ(b.tintMix, 0.2f);
  EXPECT_TRUE(b.medium.enabled);
  EXPECT_EQ(b.medium.scale, 4.0);
  EXPECT_EQ(b.modelIndex, 2);
  EXPECT_EQ(b.roughness, 0.7f);
  EXPECT_EQ(b.exponent, 2.0f);
  EXPECT_EQ(b.lobeParameter, 1.5f);
  EXPECT_EQ(b.refractiveIndex, 1.5f);
  EXPECT_TRUE(b.flag);
}

// Pins the values a producer gets without setting anything. The three channels differ, so a
// swapped channel would be noticed.
TEST(Bsdf, LobeDefaults) {
  const nxBsdfComponent lobe(kNxLobeDiffuseRefl, nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(lobe.colour1, nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(lobe.colour2, nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(lobe.weightColour, nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(lobe.tracedTint, nxFCol(1, 1, 1));
  EXPECT_EQ(lobe.broadWeight, 0.0f);
  EXPECT_EQ(lobe.tintMix, 0.0f);
  EXPECT_EQ(lobe.modelIndex, -1);
  EXPECT_EQ(lobe.roughness, 0.0f);
  EXPECT_EQ(lobe.exponent, 1.0f);
  EXPECT_EQ(lobe.lobeParameter, 1.0f);
  EXPECT_EQ(lobe.refractiveIndex, 1.0f);
  EXPECT_FALSE(lobe.flag);
  // These defaults come from nxBsdfMedium, which the lobe constructor leaves as it is, so a change
  // to that type's defaults fails here.
  EXPECT_FALSE(lobe.medium.enabled);
  EXPECT_EQ(lobe.medium.scale, 1.0);
  EXPECT_EQ(lobe.medium.meanFreePath, nxFCol(1, 1, 1));
  EXPECT_EQ(lobe.medium.mode, 1);
  EXPECT_EQ(lobe.medium.density, 0.0);
  EXPECT_EQ(lobe.medium.scatterColour, nxFCol());
  EXPECT_EQ(lobe.medium.densityShader, nullptr);
  EXPECT_EQ(lobe.medium.scatterShader, nullptr);
}

}  // namespace
