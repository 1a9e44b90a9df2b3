// Tests of blending saved surface shading results into a render state.
#include "nxlib/scene/shade_attributes.h"

#include <gtest/gtest.h>

#include "nxlib/scene/shading_interface.h"

namespace {

TEST(ShadeAttributesCSurf, WeightedCopyBlendsTheBsdfAndEveryColourAndKeepsTheSavedSet) {
  nxShadeAttributesCSurf saved;
  saved.bsdf.emission = nxFCol(1, 0, 0);
  saved.bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(1, 1, 1));
  saved.bsdf.lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  // This order must match the outputs array below, as the checks pair the two by position.
  nxFCol* const savedColours[] = {&saved.diffuse,           &saved.emission,
                                  &saved.directDiffuse,     &saved.indirectDiffRefl,
                                  &saved.indirectDiffTrans, &saved.directSpecular,
                                  &saved.indirectSpecRefl,  &saved.indirectSpecTrans};
  // Each colour has its own red value, 1 to 8, so a blend into the wrong output is noticed.
  for (int i = 0; i < 8; ++i) *savedColours[i] = nxFCol(static_cast<float>(i + 1), 0, 1);
  const nxShadeAttributesCSurf before = saved;

  nxShadingState shading;
  // The state belongs to shading, which must outlive this reference.
  nxRenderState& state = *shading.ShadingInterface().RenderState();
  state.bsdf->emission = nxFCol(0, 1, 0);
  state.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
  nxFCol* const outputs[] = {&state.Cutil,
                             &state.Cemit_surf,
                             &state.directDiff,
                             &state.indirectDiffRefl,
                             &state.indirectDiffTrans,
                             &state.directSpec,
                             &state.indirectSpecRefl,
                             &state.indirectSpecTrans};
  for (nxFCol* c : outputs) *c = nxFCol(2, 2, 2);

  // Every channel has a different pair of weights; blue has a state weight of 0, so there the
  // saved value replaces the old one.
  const nxFCol wThis(0.25f, 0.5f, 1.0f), wState(0.5f, 0.5f, 0.0f);
  saved.WeightedCopyTo(state, wThis, wState);

  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Red is 0.5 * 2 + 0.25 * (i + 1), green 0.5 * 2 + 0.5 * 0 = 1 and blue 0 * 2 + 1 * 1 = 1.
    EXPECT_EQ(*outputs[i], nxFCol(1.0f + 0.25f * static_cast<float>(i + 1), 1.0f, 1.0f));
  }
  EXPECT_EQ(state.bsdf->emission, nxFCol(0.25f, 0.5f, 0.0f));
  // The two diffuse lobes merge into one, while the specular lobe has no partner in the state and
  // is appended.
  ASSERT_EQ(state.bsdf->lobes.size(), 2u);
  // Red is 0.5 * 0.5 + 0.25 * 1 = 0.5, and green 0.25 + 0.5 = 0.75.
  EXPECT_EQ(state.bsdf->lobes[0].weightColour, nxFCol(0.5f, 0.75f, 1.0f));
  EXPECT_EQ(state.bsdf->lobes[1].kind, kNxLobeSpecularRefl);
  // The appended lobe was white, so scaling by wThis leaves exactly wThis.
  EXPECT_EQ(state.bsdf->lobes[1].colour1, wThis);

  EXPECT_EQ(saved.bsdf.emission, before.bsdf.emission);
  ASSERT_EQ(saved.bsdf.lobes.size(), 2u);
  EXPECT_EQ(saved.bsdf.lobes[0].weightColour, nxFCol(1, 1, 1));
  EXPECT_EQ(saved.bsdf.lobes[1].colour1, nxFCol(1, 1, 1));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*savedColours[i], nxFCol(static_cast<float>(i + 1), 0, 1));
}

}  // namespace
