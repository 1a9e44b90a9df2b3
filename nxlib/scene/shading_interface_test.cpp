// Tests of the shading interface and state: defaults, random numbers, shortcuts, shader calls.
#include "nxlib/scene/shading_interface.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// Checks the interface through a private nxShadingState, with no render behind it, so that values
// come from the defaults or from what a test sets. The tests write fields of the render state
// directly and read them back through the interface, or the other way round. Several of them first
// fill outputs with values that the tested call would not produce, which tells a field left alone
// from one that was cleared.
TEST(ShadingState, StartsWithTheDefaultShadingValuesAndAnEmptyBsdf) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  ASSERT_NE(si.RenderState(), nullptr);
  // The state's own interface has to lead back to the same state, or shaders called through either
  // would see different values.
  EXPECT_EQ(si.RenderState()->ShadingInterface().RenderState(), si.RenderState());
  EXPECT_EQ(si.SmoothSize(), 9.999999974752427e-07);
  EXPECT_EQ(si.DEV_CloudFeatureScalar(), 1.0);
  EXPECT_EQ(si.DEV_FractalMultiplier(), 1.0);
  EXPECT_EQ(si.DEV_FractalTailBoost(), 0.0);
  EXPECT_EQ(si.LightDepth(), 1);
  EXPECT_EQ(si.RayRecursionDepth(), 1);
  EXPECT_EQ(si.RenderContext(), 0);
  EXPECT_EQ(si.PMainView(), nullptr);
  EXPECT_GE(si.Thread(), 0);
  EXPECT_LT(si.Thread(), nxMaxThreads());
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  EXPECT_FALSE(si.IsPausingOrAborting());
  // Without a render there are no lights to gather, and the sum stays a default colour.
  EXPECT_EQ(si.DirectIsotropicIllumination(), nxFCol());
}

TEST(ShadingState, TwoStatesTakeDifferentThreadSlots) {
  // Both states are alive at once, so a shared slot would show as equal numbers.
  nxShadingState a, b;
  EXPECT_NE(a.ShadingInterface().Thread(), b.ShadingInterface().Thread());
}

TEST(ShadingInterface, RandomNumbersScaleTheGeneratorsOutput) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // Copied before the first draw; each of the three calls below takes one output, which keeps the
  // copy in step with the generator.
  nxMersenneTwister copy = *si.Rand();
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(si.RandInt(), static_cast<uint32_t>(copy.genrand()));
    EXPECT_EQ(si.RandFloat(), static_cast<float>(copy.genrand()) * 2.3283064e-10f);
    EXPECT_EQ(si.RandDouble(), static_cast<double>(copy.genrand()) / 4294967295.0);
  }
  // The largest output reaches 1 in both forms.
  EXPECT_EQ(static_cast<float>(4294967295u) * 2.3283064e-10f, 1.0f);
  EXPECT_EQ(4294967295u / 4294967295.0, 1.0);
}

TEST(ShadingInterface, LambertBlendedTwiceKeepsOneLobeOfTheWeightedSum) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  const nxFCol half(0.5f, 0.5f, 0.5f);
  si.SetShadingToLambert(nxFCol(1, 1, 1));
  // White at half weight plus half red gives (1, 0.5, 0.5); the next blend halves that and adds
  // half blue: (0.5, 0.25, 0.75).
  si.BlendShadingToLambert(half, half, nxFCol(1, 0, 0));
  si.BlendShadingToLambert(half, half, nxFCol(0, 0, 1));
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].weightColour, nxFCol(0.5f, 0.25f, 0.75f));
  si.BlendShadingToLambertAndEmissive(half, half, nxFCol(), nxFCol(1, 1, 1));
  // The emission was zero before this blend: 0 x 0.5 + 1 x 0.5.
  EXPECT_EQ(si.Bsdf().emission, half);
  si.BlendShadingToConstant(half, half, nxFCol(1, 1, 1));
  // The old emission counts as well: 0.5 x 0.5 + 1 x 0.5 = 0.75.
  EXPECT_EQ(si.Bsdf().emission, nxFCol(0.75f, 0.75f, 0.75f));
  si.SetShadingToConstant(nxFCol(0, 1, 0));
  EXPECT_EQ(si.Bsdf().emission, nxFCol(0, 1, 0));
  // Setting replaces the whole Bsdf, so the blended Lambert lobe is gone too.
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  si.SetShadingToLambertAndEmissive(nxFCol(1, 0, 0), nxFCol(0, 0, 1));
  EXPECT_EQ(si.Bsdf().emission, nxFCol(0, 0, 1));
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(1, 0, 0));
}

TEST(RenderState, CallShaderCdLeavesTheCallersStateAsItWas) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  nxshadetest::ColourShader shader(nxFCol(0.2f, 0.4f, 0.6f));
  rs.Cutil = nxFCol(9, 9, 9);
  rs.Oo_surf = nxFCol(0.5f, 0.5f, 0.5f);
  // doCo and doCe are on and doCd is off, so request flags left behind by the call would show
  // below.
  rs.doCo = rs.doCe = 1;
  rs.Pt = nxVector(1, 2, 3);
  rs.bsdf->lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  // Taken before the call: an equal count afterwards shows that nothing the call pushed remains on
  // the stack.
  const int stackCount = rs.ThreadSlot().bsdfStack.Count();
  // Differs from Pt, so the check of Pt below would notice this position left in its place.
  const nxVector ptex(7, 7, 7);
  EXPECT_EQ(rs.CallShaderCd(&shader, false, &ptex, nullptr), nxFCol(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(shader.shadeCalls, 1);
  EXPECT_EQ(rs.Cutil, nxFCol(9, 9, 9));
  EXPECT_EQ(rs.Oo_surf, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(rs.doCo, 1);
  EXPECT_EQ(rs.doCd, 0);
  EXPECT_EQ(rs.Pt, nxVector(1, 2, 3));
  ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(rs.bsdf->lobes[0].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(rs.ThreadSlot().bsdfStack.Count(), stackCount);
  EXPECT_EQ(&rs.ShadingInterface(), &state.ShadingInterface());
}

TEST(RenderState, ResetShadeAttributesClearsOutputsAndSetsOpacityWhite) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  rs.bsdf->emission = nxFCol(1, 1, 1);
  rs.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(1, 1, 1));
  rs.Cutil = rs.Cemit_surf = rs.Ao_surf = rs.Oo_atmo = nxFCol(1, 1, 1);
  // Starts black, so the white expected below can come only from the reset.
  rs.Oo_surf = nxFCol();
  rs.doCd = 1;
  rs.ResetShadeAttributesCOA();
  EXPECT_EQ(rs.bsdf->emission, nxFCol());
  EXPECT_TRUE(rs.bsdf->lobes.empty());
  EXPECT_EQ(rs.Cutil, nxFCol());
  EXPECT_EQ(rs.Cemit_surf, nxFCol());
  EXPECT_EQ(rs.Ao_surf, nxFCol());
  EXPECT_EQ(rs.Oo_atmo, nxFCol());
  EXPECT_EQ(rs.Oo_surf, nxFCol(1, 1, 1));
  // Request flags are inputs of the shading, and the reset leaves them as they were.
  EXPECT_EQ(rs.doCd, 1);
}

TEST(RenderState, OutputEmissionAndStandardLightingAddsKind1000LobesOnlyWithCo) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  nxBsdf bsdf(nxFCol(0.5f, 0, 0));
  bsdf.lobes.emplace_back(kNxLobeAddedLight, nxFCol(0, 0.25f, 0));
  // A marker: it tells a field that was not written from one that was set to zero.
  rs.indirectDiffRefl = nxFCol(9, 9, 9);
  rs.doCo = 0;
  rs.OutputSurfaceEmissionAndStandardLighting(bsdf);
  EXPECT_EQ(rs.Cemit_surf, nxFCol(0.5f, 0, 0));
  EXPECT_EQ(rs.indirectDiffRefl, nxFCol(9, 9, 9));
  rs.doCo = 1;
  rs.OutputSurfaceEmissionAndStandardLighting(bsdf);
  // The old value is replaced, not added to: the result is (0, 0.25, 0) and not (9, 9.25, 9).
  EXPECT_EQ(rs.indirectDiffRefl, nxFCol(0, 0.25f, 0));
  EXPECT_EQ(rs.directDiff, nxFCol());
}

TEST(ShadingInterface, ScopedBackupsRestoreTheEightVectorsOnReturnAndOnAThrow) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // The accessors return references into the state, so these pointers stay good for the whole
  // test. The order fixes the index k that the expected values are made from.
  nxVector* const kVectors[] = {&si.P(), &si.Pg(), &si.Pt(), &si.Ptg(),
                                &si.N(), &si.Ng(), &si.Nt(), &si.Ni()};
  for (int k = 0; k < 8; ++k) *kVectors[k] = nxVector(k, 10 + k, 20 + k);
  auto scramble = [&] {
    for (nxVector* v : kVectors) *v = nxVector(-1, -2, -3);
  };
  auto expectOriginal = [&] {
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(kVectors[k]->x, k);
      EXPECT_EQ(kVectors[k]->y, 10 + k);
      EXPECT_EQ(kVectors[k]->z, 20 + k);
    }
  };
  {
    nxShadingInterface::ScopedBackup_P p(si);
    nxShadingInterface::ScopedBackup_N n(si);
    scramble();
    // Restore writes back at once and the scope may still change the vectors.
    p.Restore();
    // Ptg has index 3, so its y is 10 + 3.
    EXPECT_EQ(si.Ptg().y, 13);
    // The normals belong to the other backup and are still scrambled.
    EXPECT_EQ(si.Ni().x, -1);
    // Spoils the positions again, so that the end of the scope has to restore them a second time.
    scramble();
  }
  expectOriginal();
  try {
    nxShadingInterface::ScopedBackup_P p(si);
    nxShadingInterface::ScopedBackup_N n(si);
    scramble();
    // Unwinding destroys both backups before the handler is entered.
    throw std::runtime_error("shader failed");
  } catch (const std::runtime_error&) {
  }
  expectOriginal();
}

TEST(ShadingInterface, AccessorsReadTheirRenderState) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  // Exact in single precision, so Frame can be compared for equality.
  rs.frame = 12.25;
  rs.LightDepth = 3;
  rs.RayRecursionDepth = 4;
  rs.context->renderContext = 2;
  EXPECT_EQ(si.Frame(), 12.25f);
  EXPECT_EQ(si.LightDepth(), 3);
  EXPECT_EQ(si.RayRecursionDepth(), 4);
  EXPECT_EQ(si.RenderContext(), 2);
  EXPECT_EQ(si.Thread(), rs.context->threadSlot);
  unsigned char* const kFlags[] = {&rs.doCd, &rs.doCe, &rs.doCs, &rs.doCo, &rs.doOo, &rs.doAo};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // With one flag set per pass, two accessors that were swapped would fail at both of their
    // indices.
    for (unsigned char* flag : kFlags) *flag = 0;
    *kFlags[i] = 1;
    const bool got[] = {si.doCd(), si.doCe(), si.doCs(), si.doCo(), si.doOo(), si.doAo()};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(got[j], i == j);
  }
}

}  // namespace
