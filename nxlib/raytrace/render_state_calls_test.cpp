// Tests of render-state copies and forks, shader calls, tints, footprints and per-pass set-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// Records what it saw and writes its outputs: Cutil, a lobe, a moved P.
class ProbeShader : public nxSurfaceShader {
 public:
  // Records the vectors as they arrive and only then writes. The step of 2 along y is what the
  // callers read back as the displaced point: (1, 1, 1) comes out as (1, 3, 1). Ng is overwritten
  // with a value no test sets, so a call that failed to restore the caller's state would show up
  // in SameFields.
  bool Displace(nxShadingInterface& si) override {
    seenN = si.N(), seenNg = si.Ng(), seenNt = si.Nt(), seenP = si.P();
    si.P() = si.P() + nxVector(0, 2, 0);
    si.Ng() = nxVector(9, 9, 9);
    return true;
  }
  // Reads its inputs before writing its outputs. P is set to a point no test uses, and one lobe is
  // added, so that anything leaking back into the caller can be detected.
  bool Shade(nxShadingInterface& si) override {
    seenP = si.P(), seenPt = si.Pt(), seenPtg = si.Ptg(), seenN = si.N();
    seenDoCd = si.doCd(), seenDoCo = si.doCo(), seenAo = si.Ao_surf();
    si.Cutil() = colour;
    si.Oo_surf() = nxFCol(0.25f, 0.25f, 0.25f);
    si.Bsdf().lobes.emplace_back(kNxLobeDiffuseRefl, colour);
    si.P() = nxVector(-7, -7, -7);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  nxFCol colour{0.1f, 0.2f, 0.3f};
  nxVector seenP, seenPt, seenPtg, seenN, seenNg, seenNt;
  bool seenDoCd = false, seenDoCo = false;
  nxFCol seenAo;
};

// Both states need a BSDF entry, as bsdf is dereferenced without a check; a copy refused by a full
// stack must not be passed here. Of the lobes only the number is compared, so a test that cares
// about their content has to check it separately.
bool SameFields(const nxRenderState& a, const nxRenderState& b) {
  return a.P == b.P && a.Pg == b.Pg && a.N == b.N && a.Ng == b.Ng && a.Nt == b.Nt && a.Pt == b.Pt &&
         a.Ptg == b.Ptg && a.Cutil == b.Cutil && a.Oo_surf == b.Oo_surf && a.doCd == b.doCd &&
         a.doCo == b.doCo && a.doOo == b.doOo && a.LightDepth == b.LightDepth &&
         a.RayRecursionDepth == b.RayRecursionDepth && a.bsdf->lobes.size() == b.bsdf->lobes.size();
}

TEST(RenderStateCopy, FieldsAcrossCopyRestoreAndDestructionInBothOrders) {
  struct Case {
    const char* name;
    bool copyFirst;  // the copy is destroyed before its origin
  };
  for (const Case& c : {Case{"copy first", true}, Case{"origin first", false}}) {
    SCOPED_TRACE(c.name);
    auto origin = std::make_unique<nxRenderState>(nullptr, nullptr);
    // The stack belongs to the thread slot, not to the context, so this reference can still be
    // read after both states are gone. The count taken next already includes the origin's own
    // entry.
    nxStack<nxBsdf>& stack = origin->ThreadSlot().bsdfStack;
    const int before = stack.Count();
    nxRenderThreadContext* context = origin->context;
    nxRenderGICaches* caches = origin->giCaches;
    EXPECT_EQ(origin->ownsBsdfEntry, 1);
    EXPECT_EQ(origin->ownsGICaches, 1);
    EXPECT_EQ(origin->ownsThreadContext, 1);
    // Marks the entry so that the copy can be seen to receive the BSDF's content and not just an
    // empty entry.
    origin->bsdf->emission = nxFCol(1, 1, 0);

    auto copy = std::make_unique<nxRenderState>(*origin);
    EXPECT_EQ(copy->ownsBsdfEntry, 1);
    EXPECT_EQ(copy->ownsGICaches, 0);
    EXPECT_EQ(copy->ownsThreadContext, 0);
    EXPECT_EQ(copy->context, context);
    EXPECT_EQ(copy->giCaches, caches);
    // Each state needs its own entry: a shader that writes lobes through the copy must not change
    // those of the origin.
    EXPECT_NE(copy->bsdf, origin->bsdf);
    EXPECT_EQ(copy->bsdf->emission, nxFCol(1, 1, 0));
    EXPECT_EQ(stack.Count(), before + 1);

    // Restoring the origin from the copy keeps the origin's entry and flags.
    nxBsdf* own = origin->bsdf;
    // Makes the origin differ from the copy, which still holds P = (0, 0, 0), so that the
    // assignment has something to restore.
    origin->P = nxVector(5, 5, 5);
    *origin = *copy;
    EXPECT_EQ(origin->bsdf, own);
    EXPECT_EQ(origin->ownsGICaches, 1);
    EXPECT_EQ(origin->ownsThreadContext, 1);
    EXPECT_EQ(origin->P, nxVector(0, 0, 0));
    // The interface refers back to a state. If the assignment carried the copy's link along with
    // the other fields, the origin's shaders would read and write the copy, and a destroyed state
    // once the copy is gone.
    EXPECT_EQ(origin->ShadingInterface().RenderState(), origin.get());

    if (c.copyFirst) {
      copy.reset();
      // Only the copy's entry has gone. The context and the BSDF stay with the origin, since the
      // copy owned neither the context nor the GI caches.
      EXPECT_EQ(stack.Count(), before);
      EXPECT_EQ(origin->context, context);
      EXPECT_EQ(origin->bsdf->emission, nxFCol(1, 1, 0));
      origin.reset();
    } else {
      // The copy outlives the context it shared; it still gives its entry back.
      origin.reset();
      // The stack held before + 1 entries and the origin gave back one. The copy's context pointer
      // dangles from here on, so its destructor has to find the stack through bsdfSlot.
      EXPECT_EQ(stack.Count(), before);
      copy.reset();
    }
    // Both orders end one below the starting count, because that count included the origin's
    // entry.
    EXPECT_EQ(stack.Count(), before - 1);
  }
}

TEST(RenderStateCopy, ForkForThreadTakesAnotherSlotAndGivesTheEntryBack) {
  nxRenderState origin(nullptr, nullptr);
  // One lobe on the origin lets the test see that the BSDF travels through the copy and then
  // through the move to another slot.
  origin.bsdf->lobes.emplace_back(kNxLobeDiffuseTrans, nxFCol(0.5f, 0.5f, 0.5f));
  nxStack<nxBsdf>& oldStack = origin.ThreadSlot().bsdfStack;
  const int before = oldStack.Count();
  {
    nxRenderState fork(origin);
    EXPECT_EQ(oldStack.Count(), before + 1);
    fork.ForkForThread();
    // The fork pops its entry from the old slot's stack and pushes it onto the new one. Left
    // behind, the entry would belong to a stack that another thread is using.
    EXPECT_EQ(oldStack.Count(), before);
    EXPECT_NE(fork.context, origin.context);
    EXPECT_NE(fork.context->threadSlot, origin.context->threadSlot);
    EXPECT_EQ(fork.ownsThreadContext, 1);
    EXPECT_EQ(fork.ownsGICaches, 0);
    EXPECT_EQ(fork.giCaches, origin.giCaches);
    ASSERT_NE(fork.bsdf, nullptr);
    EXPECT_EQ(fork.bsdf->lobes.size(), 1u);
    // The new slot's stack holds nothing but the fork's entry; entries of the origin's thread are
    // not carried over.
    EXPECT_EQ(fork.ThreadSlot().bsdfStack.Count(), 1);
    EXPECT_NE(fork.context->edgeVertexCache, nullptr);
    EXPECT_NE(fork.context->subdivCache, nullptr);
    EXPECT_NE(fork.context->subdivCacheClient, nullptr);
    EXPECT_NE(fork.context->rand, nullptr);
    EXPECT_EQ(fork.context->edgeVertexCache->count, 0);
  }
  // The fork's destructor pops from its own slot. Popping from the origin's would leave this count
  // one too low.
  EXPECT_EQ(oldStack.Count(), before);
}

// A fork that takes over this thread's draws starts from the generator given and draws nothing
// from the library-wide one, whose outputs seed every worker's fork.
TEST(RenderStateCopy, AForkDrawingFromAGeneratorLeavesTheLibraryWideOneAlone) {
  nxRenderState origin(nullptr, nullptr);
  nxMersenneTwister from;
  from.sgenrand(77);
  // Moves the generator past its freshly seeded state, so a fork that merely seeded itself with 77
  // would not match.
  from.genrand();
  // Taken after the origin is built, so the comparison covers only what copying and forking draw.
  const nxMersenneTwister global = nxGlobalRand;
  nxRenderState fork(origin);
  fork.ForkForThreadDrawingFrom(from);
  EXPECT_TRUE(nxGlobalRand == global);
  EXPECT_NE(fork.context, origin.context);
  EXPECT_NE(fork.context->threadSlot, origin.context->threadSlot);
  ASSERT_NE(fork.context->rand, nullptr);
  // Compared before either generator draws; the last check then advances both by one number and
  // expects the same output.
  EXPECT_TRUE(*fork.context->rand == from);
  EXPECT_NE(fork.context->subdivCache, nullptr);
  EXPECT_EQ(fork.context->rand->genrand(), from.genrand());
}

TEST(RenderStateCopy, AFullStackRefusesAndTheCallDoesNothing) {
  nxRenderState state(nullptr, nullptr);
  nxStack<nxBsdf>& stack = state.ThreadSlot().bsdfStack;
  // The copies keep their entries for as long as they live, which is what holds the stack full
  // through the checks. Declared after the state, they are destroyed before it.
  std::vector<std::unique_ptr<nxRenderState>> copies;
  while (stack.CanPush()) copies.push_back(std::make_unique<nxRenderState>(state));
  EXPECT_EQ(stack.Count(), nxThreadShadingSlot::kBsdfStackCapacity);
  ProbeShader shader;
  // Refused pushes report on stderr, so the output is captured and then searched for the message.
  testing::internal::CaptureStderr();
  nxRenderState refused(state);
  // The call needs a stack entry of its own for the shader's BSDF. Finding none, it returns black
  // without running the shader; had the probe run, it would have seen doCd set.
  const nxFCol cd = state.CallShaderCd(&shader, false, nullptr, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: nxStack: Stack overflow!"), std::string::npos);
  EXPECT_EQ(refused.bsdf, nullptr);
  EXPECT_EQ(refused.ownsBsdfEntry, 0);
  EXPECT_EQ(cd, nxFCol());
  EXPECT_EQ(shader.seenDoCd, false);  // never called
  EXPECT_EQ(stack.Count(), nxThreadShadingSlot::kBsdfStackCapacity);
}

TEST(ShaderCalls, CallShaderCdLeavesTheCallerAsItWas) {
  nxRenderState state(nullptr, nullptr);
  state.P = nxVector(1, 2, 3);
  state.Pt = state.Ptg = nxVector(4, 5, 6);
  state.N = nxVector(0, 0, 1);
  state.Cutil = nxFCol(0.9f, 0.9f, 0.9f);
  state.Oo_surf = nxFCol(0.5f, 0.5f, 0.5f);
  // The caller asks for Co and not for Cd, the opposite of what the shader must see during the
  // call.
  state.doCo = 1;
  state.bsdf->lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  // A copy serves as the snapshot. It has a BSDF entry of its own, so its lobe count does not
  // follow later changes to the state's entry.
  const nxRenderState before(state);
  ProbeShader shader;

  EXPECT_EQ(state.CallShaderCd(&shader, true, nullptr, nullptr), shader.colour);
  EXPECT_EQ(shader.seenP, nxVector(1, 2, 3));
  EXPECT_TRUE(shader.seenDoCd);
  EXPECT_FALSE(shader.seenDoCo);
  // The call supplies this white itself: the caller's Ao_surf was never set, and a reset alone
  // would leave it black.
  EXPECT_EQ(shader.seenAo, nxFCol(1, 1, 1));
  EXPECT_TRUE(SameFields(state, before));
  // The probe adds one lobe and the state had one, so an entry overwritten by the shader's would
  // still pass the count in SameFields. The kind tells them apart.
  EXPECT_EQ(state.bsdf->lobes[0].kind, kNxLobeSpecularRefl);

  // A texture position moves Pt and Ptg, never P; a normal sets N, Ng and Nt.
  const nxVector tex(7, 8, 9), normal(0, 1, 0);
  state.CallShaderCd(&shader, false, &tex, &normal);
  EXPECT_EQ(shader.seenPt, tex);
  EXPECT_EQ(shader.seenPtg, tex);
  EXPECT_EQ(shader.seenP, nxVector(1, 2, 3));
  EXPECT_EQ(shader.seenN, normal);
  EXPECT_TRUE(SameFields(state, before));
}

// Records the whole shading point it is called with.
class RecordingShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    Record(si);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    Record(si);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  void Record(nxShadingInterface& si) {
    // The copy has to be made during the call, since the caller's fields are put back afterwards.
    // It occupies an entry on the thread's BSDF stack until it is reset or replaced.
    seen = std::make_unique<nxRenderState>(*si.RenderState());
    lobes = si.Bsdf().lobes.size();
    emission = si.Bsdf().emission;
  }
  std::unique_ptr<nxRenderState> seen;
  size_t lobes = 0;
  nxFCol emission;
};

// Every output colour of a state, in the order they are reset.
std::vector<nxFCol*> Outputs(nxRenderState& s) {
  return {&s.Cutil,
          &s.Cemit_surf,
          &s.directDiff,
          &s.indirectDiffRefl,
          &s.indirectDiffTrans,
          &s.directSpec,
          &s.indirectSpecRefl,
          &s.indirectSpecTrans,
          &s.Ao_surf,
          &s.Oo_surf,
          &s.Cdirect_atmo,
          &s.Cindirect_atmo,
          &s.Ao_atmo,
          &s.Pos_cloud,
          &s.MotionDepth_cloud,
          &s.Cdirect_cloud,
          &s.Cindirect_cloud,
          &s.Ao_cloud,
          &s.Oo_atmo};
}

TEST(ShaderCalls, ResetClearsEveryOutputButOpacityAndKeepsThePoint) {
  nxRenderState state(nullptr, nullptr);
  // Grey is neither the black nor the white that a reset writes, so an output that was skipped
  // shows up.
  for (nxFCol* c : Outputs(state)) *c = nxFCol(0.5f, 0.5f, 0.5f);
  state.bsdf->emission = nxFCol(1, 1, 1);
  state.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(1, 1, 1));
  state.P = nxVector(1, 2, 3);
  state.N = nxVector(0, 1, 0);
  state.doCe = state.doCd = state.doCs = state.doCo = state.doOo = state.doAo = 1;
  state.ResetShadeAttributesCOA();
  const std::vector<nxFCol*> outputs = Outputs(state);
  for (size_t i = 0; i < outputs.size(); ++i) {
    // The trace gives the position in Outputs; 9, for example, is Oo_surf, the one output that
    // resets to white.
    SCOPED_TRACE(i);
    EXPECT_EQ(*outputs[i], outputs[i] == &state.Oo_surf ? nxFCol(1, 1, 1) : nxFCol());
  }
  EXPECT_EQ(state.bsdf->emission, nxFCol());
  EXPECT_TRUE(state.bsdf->lobes.empty());
  EXPECT_EQ(state.P, nxVector(1, 2, 3));
  EXPECT_EQ(state.N, nxVector(0, 1, 0));
  // The request flags are inputs from the caller, so the reset must leave them alone; only the
  // outputs and the BSDF are cleared.
  EXPECT_TRUE(state.doCe && state.doCd && state.doCs && state.doCo && state.doOo && state.doAo);
}

TEST(ShaderCalls, TheCalleeSeesResetOutputsOnlyCdAskedForAndTheGivenPosition) {
  nxRenderState state(nullptr, nullptr);
  for (nxFCol* c : Outputs(state)) *c = nxFCol(0.5f, 0.5f, 0.5f);
  state.bsdf->emission = nxFCol(1, 1, 1);
  state.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(1, 1, 1));
  // Every flag is the reverse of what the shader should see, so a flag merely passed through would
  // fail.
  state.doCe = state.doCs = state.doCo = state.doOo = state.doAo = 1;
  state.doCd = 0;
  state.P = state.Pg = state.Ph = state.Pt = state.Ptg = nxVector(1, 2, 3);
  RecordingShader shader;
  state.CallShaderCd(&shader, false, nullptr, nullptr);
  ASSERT_TRUE(shader.seen);
  nxRenderState& seen = *shader.seen;
  EXPECT_TRUE(seen.doCd);
  EXPECT_FALSE(seen.doCe || seen.doCs || seen.doCo || seen.doOo || seen.doAo);
  // ResetShadeAttributesCOA turns Ao_surf black, so the white seen here is set by the call on top
  // of the reset.
  EXPECT_EQ(seen.Ao_surf, nxFCol(1, 1, 1));
  EXPECT_EQ(seen.Oo_surf, nxFCol(1, 1, 1));
  EXPECT_EQ(seen.Cutil, nxFCol());
  EXPECT_EQ(seen.Oo_atmo, nxFCol());
  EXPECT_EQ(shader.lobes, 0u);
  EXPECT_EQ(shader.emission, nxFCol());
  // Gives the recorded copy's stack entry back; the reference seen dangles from here on.
  shader.seen.reset();
  EXPECT_EQ(state.bsdf->lobes.size(), 1u);
  EXPECT_EQ(state.Oo_atmo, nxFCol(0.5f, 0.5f, 0.5f));

  // A displacement at a given position moves every position but the eye's, and nothing else.
  const nxVector at(4, 5, 6);
  state.CallDisplacement(&shader, false, &at, nullptr);
  ASSERT_TRUE(shader.seen);
  for (const nxVector* v :
       {&shader.seen->P, &shader.seen->Pg, &shader.seen->Ph, &shader.seen->Ptg, &shader.seen->Pt})
    EXPECT_EQ(*v, at);
  // Unlike a Cd call, a displacement call resets nothing: the grey outputs and the caller's
  // request flags reach the shader as they are.
  EXPECT_EQ(shader.seen->Cutil, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(shader.seen->doCo);
  shader.seen.reset();
  EXPECT_EQ(state.Pg, nxVector(1, 2, 3));
}

TEST(ShaderCalls, DisplacementOnAPlaneWithoutANormalIsHorizontal) {
  nxRenderState state(nullptr, nullptr);
  // A sideways normal on the state shows that the plane form replaces it with the vertical one and
  // does not fall back on the state's own.
  state.N = state.Ng = state.Nt = nxVector(1, 0, 0);
  const nxRenderState before(state);
  ProbeShader shader;
  const nxVector at(1, 1, 1);
  EXPECT_EQ(state.CallDisplacementOnPlane(&shader, false, &at, nullptr), nxVector(1, 3, 1));
  EXPECT_EQ(shader.seenN, nxVector(0, 1, 0));
  EXPECT_EQ(shader.seenNg, nxVector(0, 1, 0));
  EXPECT_EQ(shader.seenNt, nxVector(0, 1, 0));
  EXPECT_TRUE(SameFields(state, before));

  // With a normal both forms agree; without a position the current P is displaced.
  const nxVector normal(0, 0, 1);
  EXPECT_EQ(state.CallDisplacementOnPlane(&shader, false, &at, &normal),
            state.CallDisplacement(&shader, false, &at, &normal));
  EXPECT_EQ(shader.seenN, normal);
  // The state's P was never set, so the origin moves up by 2. With no normal given, this form
  // keeps the state's N, which the plane form would have replaced.
  EXPECT_EQ(state.CallDisplacement(&shader, false, nullptr, nullptr), nxVector(0, 2, 0));
  EXPECT_EQ(shader.seenN, nxVector(1, 0, 0));
  EXPECT_TRUE(SameFields(state, before));
}

TEST(ShaderCalls, TintsKeepBlackExactAndLeaveColoursWithoutAParticle) {
  nxRenderState state(nullptr, nullptr);
  // Negative zero compares equal to zero, so only the sign bit shows whether the tint turned it
  // into plain zero.
  nxFCol negativeZero(-0.0f, -0.0f, -0.0f);
  state.ApplyTintToCd(negativeZero);
  EXPECT_FALSE(std::signbit(negativeZero.r));
  EXPECT_FALSE(std::signbit(negativeZero.g));
  EXPECT_FALSE(std::signbit(negativeZero.b));
  nxFCol emission(-0.0f, 0.0f, -0.0f);
  state.ApplyTintToSurfEmit(emission);
  EXPECT_FALSE(std::signbit(emission.r));
  nxFCol colour(0.5f, 0.25f, 1.0f);
  state.ApplyTintToCd(colour);
  EXPECT_EQ(colour, nxFCol(0.5f, 0.25f, 1.0f));
}

// Gives each kind of tint its own colour so that a swap shows.
class TintingInflator : public nxParticleInflator {
 public:
  // The first three overrides only satisfy the interface; the tints below are what the test uses.
  nxBoundingBox ParticleBoundingBox(nxParticle&) override { return {}; }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  bool IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection&) override {
    return false;
  }
  // Diffuse scales red and luminosity scales green, so white input tells which of the two was
  // applied.
  nxFCol ParticleDiffuseTint(nxRenderState&, nxParticle&) override { return {0.5f, 1, 1}; }
  nxFCol ParticleLuminosityTint(nxRenderState&, nxParticle&) override { return {1, 0.25f, 1}; }
};

TEST(ShaderCalls, AParticleHitTintsDiffuseAndEmissionByItsOwnTints) {
  nxRenderState state(nullptr, nullptr);
  TintingInflator inflator;
  nxGeomGroup group;
  group.scene = std::make_shared<nxScene>();
  group.scene->AssignParticleInflator(&inflator);
  nxParticle particle{};
  // The tints take no hit as an argument; they look up the particle and its instance group in the
  // thread slot's current hit, and the inflator through that group's scene.
  nxIntersection& hit = state.ThreadSlot().currentHit;
  hit.particle = &particle;
  hit.instanceGroup = &group;
  nxFCol cd(1, 1, 1), emission(1, 1, 1);
  state.ApplyTintToCd(cd);
  state.ApplyTintToSurfEmit(emission);
  EXPECT_EQ(cd, nxFCol(0.5f, 1, 1));
  EXPECT_EQ(emission, nxFCol(1, 0.25f, 1));
  // A particle found without its instance group is left untinted.
  hit.instanceGroup = nullptr;
  nxFCol plain(1, 1, 1);
  state.ApplyTintToCd(plain);
  EXPECT_EQ(plain, nxFCol(1, 1, 1));
  // The slot outlives this test, so the pointers to its local particle and group are cleared
  // before they dangle.
  hit = nxIntersection();
}

TEST(ShaderCalls, PixelSizeIsConstantWhenOrthographic) {
  nxView view;
  view.focalPixelsX = 100.0;
  view.focalPixelsY = 100.0;
  // The cast relies on a render target beginning with its main view, so this state may only be
  // used for calls that read nothing of the target beyond that view.
  nxRenderState state(nullptr, reinterpret_cast<nxRenderTarget*>(&view));
  // Perspective size is distance over focal length: 10 / 100 = 0.1, measured from a RootEye still
  // at the origin.
  EXPECT_DOUBLE_EQ(state.PixelSize(nxVector(0, 0, 10)), 0.1);
  state.projectionKind = 1;
  for (const nxVector& p : {nxVector(0, 0, 1), nxVector(0, 0, 1000), nxVector(5, -3, 2)})
    EXPECT_DOUBLE_EQ(state.PixelSize(p), 0.01);
  state.footprintScale = 2.0;
  state.rayDetailMultiplier = 0.25;
  // Footprint scale times detail multiplier, 2 * 0.25 = 0.5; the distance of 99 plays no part in
  // an orthographic view.
  EXPECT_DOUBLE_EQ(state.MicropolySpotSize(nxVector(0, 0, 99)), 0.5);
  // In perspective the footprint grows with the distance from the camera.
  state.projectionKind = 0;
  state.RootEye = nxVector(0, 0, 1);
  // From (0, 0, 1) to (0, 3, 5) is a distance of 5, so the spot is 5 * 2 * 0.25 = 2.5 and the
  // pixel size 5 / 100 = 0.05.
  EXPECT_DOUBLE_EQ(state.MicropolySpotSize(nxVector(0, 3, 5)), 2.5);
  EXPECT_DOUBLE_EQ(state.PixelSize(nxVector(0, 3, 5)), 0.05);
  // A vanishing scale is replaced by 1e-12.
  view.focalPixelsX = 0.0;
  // The guard acts on a squared scale: its root is 1e-6, and 5 / 1e-6 = 5e6. The state holds a
  // pointer to the view, so the change above takes effect at once.
  EXPECT_DOUBLE_EQ(state.PixelSize(nxVector(0, 3, 5)), 5e6);
  // A stand-alone state has no view: the scale guard keeps the size finite.
  nxRenderState alone(nullptr, nullptr);
  EXPECT_TRUE(std::isfinite(alone.PixelSize(nxVector(1, 0, 0))));
}

TEST(PassSetup, NoLightsStillMakesCachesAndASecondCallChangesNothing) {
  nxScene scene;
  nxRenderStateSetup setup;
  setup.scene = &scene;
  // The context keeps a pointer to the setup, so the setup and its scene are declared first and
  // outlive the state.
  nxRenderState state(nullptr, nullptr, &setup);
  EXPECT_TRUE(state.InitLightsForPass());
  EXPECT_EQ(state.lightsReadyForPass, 1);
  EXPECT_EQ(state.context->numLights, 0);
  EXPECT_EQ(state.giCaches->numLights, 0);
  EXPECT_EQ(state.context->lightStates, nullptr);
  EXPECT_EQ(state.giCaches->NumLightTrees(), 0);
  // Having an empty list differs from having none: the set-up ran and found no lights.
  EXPECT_TRUE(state.giCaches->HasLightTreeList());
  nxSkyDirectionCache* sky = state.giCaches->SkyDirectionCache();
  EXPECT_NE(sky, nullptr);
  nxIrradianceCache* primary = state.giCaches->PrimaryCache(state);
  EXPECT_TRUE(primary->NarrowRadius());
  EXPECT_FALSE(primary->MergeSamples());
  EXPECT_FLOAT_EQ(primary->MergeFactor(), 0.33f);
  // Without scene bounds to go by, the box spans -1e8 to 1e8 on each axis, hence a size of 2e8.
  EXPECT_EQ(primary->BoxMin(), nxVector(-1e8, -1e8, -1e8));
  EXPECT_EQ(primary->BoxSize(), nxVector(2e8, 2e8, 2e8));
  for (nxIrradianceCache* atmosphere :
       {state.giCaches->AforCache(state), state.giCaches->AremCache(state)}) {
    EXPECT_FALSE(atmosphere->NarrowRadius());
    EXPECT_TRUE(atmosphere->MergeSamples());
    EXPECT_FLOAT_EQ(atmosphere->MergeFactor(), 0.1f);
  }
  EXPECT_FLOAT_EQ(state.giCaches->AforCache(state)->MergeFactor(), 0.1f);

  EXPECT_TRUE(state.InitLightsForPass());
  // The same pointers show that the caches were kept; rebuilding them would discard samples
  // already gathered and leave other holders with dangling pointers.
  EXPECT_EQ(state.giCaches->SkyDirectionCache(), sky);
  EXPECT_EQ(state.giCaches->PrimaryCache(state), primary);
}

TEST(PassSetup, EachSetOfCachesTakesTheNextIdentifier) {
  nxRenderGICaches first;
  nxRenderGICaches second;
  // Identifiers come from one running counter, so this holds only while nothing else creates a set
  // of caches between these lines.
  EXPECT_EQ(second.identifier, first.identifier + 1);
  EXPECT_EQ(nxRenderGICaches::NextIdentifier(), second.identifier + 1);
}

TEST(PassSetup, LightsAreCountedByKind) {
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  nxLight point;
  point.surfaceColour = nxFCol(1, 1, 1);
  nxLight sky = point;
  sky.isEnviroLight = true;
  sky.atmosphereColour = nxFCol(1, 0, 0);
  nxLight dark = sky;
  // Without a surface colour this light counts for the atmosphere only, while the one before it
  // counts for both surface and atmosphere.
  dark.surfaceColour = nxFCol();
  scene.AddLight(point);
  scene.AddLight(sky);
  scene.AddLight(dark);
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.InitLightsForPass();
  EXPECT_EQ(state.context->numLights, 3);
  // The kinds overlap and need not add up to the number of lights: here 1 + 1 + 2 = 4 for three
  // lights.
  EXPECT_EQ(state.context->numNonEnviroLights, 1);
  EXPECT_EQ(state.context->numEnviroSurfaceLights, 1);
  EXPECT_EQ(state.context->numEnviroAtmosphereLights, 2);
  EXPECT_EQ(state.giCaches->NumLightTrees(), 3);
  // With three lights, a tree's quality comes out at one third.
  EXPECT_FLOAT_EQ(state.giCaches->LightTree(2)->Quality(), 1.0f / 3.0f);
  // Light states follow the order in which the lights were added, so index 1 is the sky light.
  EXPECT_EQ(state.context->lightStates[1].LightIndex(), 1);
  EXPECT_TRUE(state.context->lightStates[1].IsEnviroLight());

  // A fork builds light states of its own for the same lights.
  nxRenderState fork(state);
  fork.ForkForThread();
  EXPECT_NE(fork.context->lightStates.get(), state.context->lightStates.get());
  EXPECT_EQ(fork.context->numEnviroSurfaceLights, 1);
}

TEST(PassSetup, VoxelDirectionsFollowThePresetTableAndRule) {
  struct Case {
    int preset;
    int directions;
  };
  // From preset 0 upwards the values equal 2 to the power (preset + 3) / 2, rounded to nearest:
  // preset 4 gives 2^3.5 = 11.3, so 11, and preset 5 gives 2^4 = 16. A negative preset counts as 0
  // and gives 3.
  for (const Case& c :
       {Case{-1, 3}, Case{0, 3}, Case{1, 4}, Case{2, 6}, Case{3, 8}, Case{4, 11}, Case{5, 16},
        Case{6, 23}, Case{7, 32}, Case{8, 45}, Case{9, 64}, Case{27, 32768}, Case{40, 2965821}}) {
    SCOPED_TRACE(c.preset);
    EXPECT_EQ(nxVoxelLightingSystem::DirectionsForPreset(c.preset), c.directions);
  }
  nxRenderStateSetup setup;
  setup.cloudGIQualityPreset = 5;
  setup.cloudGIMaxRayDepth = 3;
  nxRenderState state(nullptr, nullptr, &setup);
  nxVoxelLightingSystem* voxel = state.VoxelLightingSystem();
  ASSERT_NE(voxel, nullptr);
  EXPECT_EQ(voxel->raysPerAxis, 16);
  EXPECT_EQ(voxel->maxRayDepth, 3);
  // The system is made on the first request and kept in the context, so later calls return the
  // same object.
  EXPECT_EQ(state.VoxelLightingSystem(), voxel);
}

TEST(PassSetup, RayDetailStabilisationFromTheLongestEdge) {
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  // The corners form a 3-4-5 triangle. Its longest edge, 5, joins the second and third corners, so
  // measuring only from the first corner would give 4.
  state.triCorners[0][0] = nxVector(0, 0, 0);
  state.triCorners[0][1] = nxVector(3, 0, 0);
  state.triCorners[0][2] = nxVector(0, 4, 0);
  // A leftover value that must be cleared: with the option off, the update writes zero and does
  // not simply return.
  state.rayDetailStabilisation = 7.0;
  state.UpdateRayDetailStabilisation();
  EXPECT_EQ(state.rayDetailStabilisation, 0.0);  // off
  // The state reads the setup through a pointer, so changes made here apply at the next update.
  setup.stabiliseRayDetailInMotion = true;
  setup.rayDetailStabilisation = 0;  // counts as 1
  state.rayDetailMultiplier = 0.5;
  state.UpdateRayDetailStabilisation();
  EXPECT_DOUBLE_EQ(state.rayDetailStabilisation, 1.0 / 0.5 * 5.0);
  // The user's value, over a multiplier kept at least 1e-12 from zero with its sign.
  struct Case {
    int setting;
    double multiplier, expected;
  };
  // The result is setting / multiplier * longest edge: 4 / 0.5 * 5 = 40 and 4 / -2 * 5 = -10. A
  // multiplier of -1e-13 is moved to -1e-12, giving -20e12, and exact zero counts as positive.
  for (const Case& c : {Case{4, 0.5, 40.0}, Case{4, -2.0, -10.0}, Case{4, 0.0, 20e12},
                        Case{4, -1e-13, -20e12}, Case{2, 1e-13, 10e12}}) {
    SCOPED_TRACE(c.multiplier);
    setup.rayDetailStabilisation = c.setting;
    state.rayDetailMultiplier = c.multiplier;
    state.UpdateRayDetailStabilisation();
    EXPECT_DOUBLE_EQ(state.rayDetailStabilisation, c.expected);
  }
  // With all three corners in one place the longest edge is zero, and so is the result.
  for (nxVector& c : state.triCorners[0]) c = nxVector(1, 1, 1);
  state.UpdateRayDetailStabilisation();
  EXPECT_EQ(state.rayDetailStabilisation, 0.0);
}

TEST(PassSetup, QualitiesPerPixelDivideBySamplesPerPixel) {
  struct Case {
    int level;
    double share;
  };
  // Level 3 stands for a full set of samples and each level below it for a quarter of the one
  // above. Level 7 lies outside that range and takes the smallest share, 1/4096.
  for (const Case& c : {Case{3, 1.0}, Case{2, 0.25}, Case{1, 1.0 / 16}, Case{0, 1.0 / 64},
                        Case{-1, 1.0 / 256}, Case{-2, 1.0 / 1024}, Case{7, 1.0 / 4096}}) {
    SCOPED_TRACE(c.level);
    nxRenderStateSetup setup;
    setup.qualityPerPixel = true;
    setup.antiAliasing = 2;
    setup.firstSamplingLevel = c.level;
    setup.atmoDirectLightQuality = 8.0f;
    nxRenderThreadContext context(nullptr, nullptr, 0, &setup);
    // An anti-aliasing of 2 means 2 * 2 = 4 samples per pixel. Level 3 gives 8 / 4 = 2, while
    // level 0 gives 8 / (4 / 64) = 128: fewer samples per pixel mean more quality for each.
    EXPECT_FLOAT_EQ(context.atmoDirectLightQuality, static_cast<float>(8.0 / (4.0 * c.share)));
    EXPECT_FLOAT_EQ(context.cloudDirectLightQuality, static_cast<float>(1.0 / (4.0 * c.share)));
  }
  nxRenderStateSetup setup;
  setup.optimiseVoxelScattering = true;
  setup.forceOldVoxelScatter = true;
  setup.enablePathTracing = true;
  nxRenderThreadContext context(nullptr, nullptr, 0, &setup);
  // Forcing the old scattering wins over the request to optimise it, even though both are set.
  EXPECT_EQ(context.optimiseVoxelScattering, 0);
  EXPECT_TRUE(context.pathTracing);
}

TEST(PassSetup, SubdivCacheBudgetIsSharedByTheWorkers) {
  nxRenderStateSetup setup;
  setup.subdivCacheMiB = 9;
  setup.workerCount = 4;
  nxRenderState state(nullptr, nullptr, &setup);
  state.context->CreateSubdivCache(nullptr, state);
  // The budget is split among the workers and rounded down: 9 MiB over 4 workers leaves 2 MiB for
  // each.
  EXPECT_EQ(state.context->subdivCache->Capacity(), nxSubdivCache::CapacityForMiB(2));
  // The rows' stores share one size too: past a few workers each keeps less.
  setup.workerCount = 16;
  state.context->CreateSubdivCache(nullptr, state);
  EXPECT_EQ(state.context->subdivCacheClient->StoreLimit(),
            nxSubdivCacheClient::StoreCandidatesFor(16));
  EXPECT_LT(state.context->subdivCacheClient->StoreLimit(), nxSubdivCacheClient::kStoreCandidates);
  state.budgetedSubdivCache = 0;
  state.context->CreateSubdivCache(nullptr, state);
  // With the budget switched off for this state the cache has no capacity, yet its client is still
  // made and attached, so code that goes through the client needs no special case.
  EXPECT_EQ(state.context->subdivCache->Capacity(), 0);
  EXPECT_TRUE(state.context->subdivCacheClient->IsAttached());
}

}  // namespace
