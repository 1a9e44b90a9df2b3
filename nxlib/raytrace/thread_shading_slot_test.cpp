// Tests of the thread shading slot's internal medium shaders.
#include "nxlib/raytrace/thread_shading_slot.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/participating_medium_shader.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// Checks a fresh slot's defaults and what its two internal shaders do to a BSDF. Each test gets
// its own render state and slot; SetUp turns doCo on and plants a grey emission and one specular
// lobe as markers. The tests call Shade through the slot's materials and then read state.bsdf,
// where the markers show whether a shader replaced, extended or left alone what was there.
struct SlotFixture : testing::Test {
  nxRenderState state{nullptr, nullptr};
  nxThreadShadingSlot slot;
  // Refers into state, so it must stay declared after it: members are initialised in order.
  nxShadingInterface& si = state.ShadingInterface();
  void SetUp() override {
    state.doCo = 1;
    state.bsdf->emission = nxFCol(0.7f, 0.7f, 0.7f);
    // This appends, so a test that calls SetUp again has to clear the lobes first.
    state.bsdf->lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  }
};

TEST_F(SlotFixture, AFreshSlotHasItsInternalMaterials) {
  const nxParticipatingMediumShader& medium = slot.MediumShader();
  EXPECT_EQ(medium.mode, 1);
  EXPECT_EQ(medium.colourA, nxFCol(1, 1, 1));
  EXPECT_EQ(medium.colourB, nxFCol(0, 0, 0));
  EXPECT_EQ(slot.scatteringMaterial.surfaceShader, &slot.MediumShader());
  // Fatal on failure, because the loop at the end calls through this pointer.
  ASSERT_NE(slot.exitMaterial.surfaceShader, nullptr);
  EXPECT_EQ(slot.exitMaterial.geometryDisplacer, nullptr);
  EXPECT_FLOAT_EQ(slot.exitMaterial.displacementTolerance, 1.0f);
  EXPECT_TRUE(slot.exitMaterial.useSmoothNormals);
  EXPECT_FALSE(slot.exitMaterial.doubleSided);
  EXPECT_EQ(slot.exitMaterial.id, 1u);
  EXPECT_EQ(slot.exitMaterial.reserved, 2u);
  EXPECT_EQ(slot.currentHit.particleIndex, -1);
  EXPECT_EQ(slot.currentHit.anyHitShadow, 1);
  EXPECT_DOUBLE_EQ(slot.currentHit.inverseFootprint, 1000000.0025247573);
  // Not inside a medium, an empty stack of 128 BSDFs, the default step factor and wavelengths.
  EXPECT_EQ(slot.mediumOwnerMaterial, nullptr);
  EXPECT_FALSE(slot.medium.enabled);
  EXPECT_DOUBLE_EQ(slot.medium.scale, 1.0);
  EXPECT_EQ(slot.medium.meanFreePath, nxFCol(1, 1, 1));
  EXPECT_EQ(slot.medium.mode, 1);
  EXPECT_EQ(slot.bsdfStack.Count(), 0);
  EXPECT_EQ(slot.bsdfStack.Capacity(), 128);
  EXPECT_EQ(slot.previewStepFactor, 1.0f);
  for (float w : slot.wavelengths) EXPECT_EQ(w, 500.0f);
  EXPECT_EQ(slot.scatteringMaterial.id, 1u);
  EXPECT_EQ(slot.scatteringMaterial.reserved, 2u);
  EXPECT_TRUE(slot.scatteringMaterial.useSmoothNormals);
  EXPECT_EQ(slot.scatteringMaterial.name.Length(), 0u);
  for (nxShader* shader :
       {slot.exitMaterial.surfaceShader, slot.scatteringMaterial.surfaceShader}) {
    EXPECT_FALSE(shader->HasDisplacement());
    EXPECT_TRUE(shader->HasShade());
    EXPECT_FALSE(shader->IsFunction());
  }
}

TEST_F(SlotFixture, MediumShaderModesGiveOneLobeOfTheirKind) {
  struct Case {
    int mode;
    int kind;  // -1: the BSDF is left alone
  };
  // Modes 0 to 2 each select a lobe kind; 3 and -1 lie just outside that range on either side.
  for (const Case& c : {Case{0, kNxLobeDiffuseRefl}, Case{1, kNxLobeColour1},
                        Case{2, kNxLobeColour0}, Case{3, -1}, Case{-1, -1}}) {
    SCOPED_TRACE(c.mode);
    // The framework has already run SetUp once, so without this the first case would start with
    // two specular lobes.
    state.bsdf->lobes.clear();
    SetUp();
    // Colour B varies with the mode: mode 2 expects a blue of 0.2, while mode 0 expects black,
    // which shows that even a black colour B overwrites the grey emission.
    slot.SetParticipatingMedium(c.mode, nxFCol(0.2f, 0.3f, 0.4f), nxFCol(0, 0, c.mode * 0.1f));
    slot.scatteringMaterial.surfaceShader->Shade(si);
    if (c.kind < 0) {
      ASSERT_EQ(state.bsdf->lobes.size(), 1u);
      EXPECT_EQ(state.bsdf->lobes[0].kind, kNxLobeSpecularRefl);
      EXPECT_EQ(state.bsdf->emission, nxFCol(0.7f, 0.7f, 0.7f));
      continue;
    }
    // One lobe, not two: the planted specular lobe was replaced rather than added to.
    ASSERT_EQ(state.bsdf->lobes.size(), 1u);
    const nxBsdfComponent& lobe = state.bsdf->lobes[0];
    EXPECT_EQ(lobe.kind, c.kind);
    EXPECT_EQ(lobe.colour1, nxFCol(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(lobe.colour2, nxFCol(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(lobe.weightColour, nxFCol(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(lobe.tracedTint, nxFCol(1, 1, 1));
    EXPECT_EQ(lobe.modelIndex, -1);
    EXPECT_FALSE(lobe.medium.enabled);
    EXPECT_EQ(lobe.roughness, 0.0f);
    EXPECT_EQ(lobe.refractiveIndex, 1.0f);
    EXPECT_FALSE(lobe.flag);
    // Colour B becomes the emission.
    EXPECT_EQ(state.bsdf->emission, nxFCol(0, 0, c.mode * 0.1f));
  }
}

TEST_F(SlotFixture, ExitShaderWhitensADiffuseTransmitterOrAppendsOne) {
  nxShader* exit = slot.exitMaterial.surfaceShader;
  state.bsdf->lobes.emplace_back(kNxLobeDiffuseTrans, nxFCol(0.5f, 0.5f, 0.5f));
  exit->Shade(si);
  // Still two lobes: the grey transmitter at index 1 was turned white in place, and no third was
  // appended.
  ASSERT_EQ(state.bsdf->lobes.size(), 2u);
  EXPECT_EQ(state.bsdf->lobes[1].colour1, nxFCol(1, 1, 1));
  EXPECT_EQ(state.bsdf->lobes[1].weightColour, nxFCol(1, 1, 1));

  // Drops the transmitter and keeps the specular lobe, so the second call has to append one of its
  // own.
  state.bsdf->lobes.resize(1);
  exit->Shade(si);
  ASSERT_EQ(state.bsdf->lobes.size(), 2u);
  EXPECT_EQ(state.bsdf->lobes[0].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(state.bsdf->lobes[1].kind, kNxLobeDiffuseTrans);
  EXPECT_EQ(state.bsdf->lobes[1].colour2, nxFCol(1, 1, 1));
  // Unlike the medium shader, the exit shader leaves the emission as it was, here over two calls.
  EXPECT_EQ(state.bsdf->emission, nxFCol(0.7f, 0.7f, 0.7f));
}

TEST_F(SlotFixture, ShadersDoNothingWithoutCoOrWhenDisabled) {
  // The order matters: the second pass disables the shaders and nothing enables them again, so the
  // doCo pass has to run first, while they would still act.
  for (bool disable : {false, true}) {
    SCOPED_TRACE(disable);
    state.bsdf->lobes.clear();
    SetUp();
    // Comes after SetUp, which would set doCo back to 1.
    state.doCo = disable ? 1 : 0;
    if (disable) {
      slot.MediumShader().SetParamFromString("enable", nxString("0"), nullptr);
      slot.exitMaterial.surfaceShader->SetParamFromString("enable", nxString("0"), nullptr);
    }
    // Mode 2 would produce a lobe if the shader ran, so an unchanged BSDF can't be put down to the
    // mode.
    slot.SetParticipatingMedium(2, nxFCol(0.2f, 0.3f, 0.4f), nxFCol(0, 0, 0));
    slot.scatteringMaterial.surfaceShader->Shade(si);
    slot.exitMaterial.surfaceShader->Shade(si);
    // One check covers both shaders: the medium shader would have replaced the specular lobe, and
    // the exit shader would have appended a second.
    ASSERT_EQ(state.bsdf->lobes.size(), 1u);
    EXPECT_EQ(state.bsdf->lobes[0].kind, kNxLobeSpecularRefl);
  }
}

}  // namespace
