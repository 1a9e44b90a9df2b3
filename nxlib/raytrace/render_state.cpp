// nxRenderState: construction, copies, thread slots, shader calls and surface lighting.
#include "nxlib/raytrace/render_state.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/shader.h"

int nxMaxThreads() {
  static const int maxThreads = std::max(37, 2 * nxDetectedNumCores()) * 2 + 2;
  return maxThreads;
}

namespace {

// The slot-in-use markers; taken and given back under their one mutex.
std::mutex& SlotMutex() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: contexts may outlive statics
  return *mutex;
}
unsigned char* SlotMarkers() {
  static unsigned char* markers = new unsigned char[static_cast<size_t>(nxMaxThreads())]();
  return markers;
}

int TakeThreadSlot() {
  std::lock_guard<std::mutex> lock(SlotMutex());
  unsigned char* markers = SlotMarkers();
  for (int i = 0; i < nxMaxThreads(); ++i) {
    if (!markers[i]) {
      markers[i] = 1;
      return i;
    }
  }
  nxError(
      "Please report the following error to Brightfold Software: Exceeded maximum thread count "
      "in this session.");
  return -1;
}

void GiveBackThreadSlot(int slot, bool owned) {
  if (!owned) return;
  std::lock_guard<std::mutex> lock(SlotMutex());
  SlotMarkers()[slot] = 0;
}

const nxView* MainView(const nxRenderThreadContext* context) {
  // A render target begins with its main view.
  return context && context->target ? reinterpret_cast<const nxView*>(context->target) : nullptr;
}

}  // namespace

// --- nxRenderThreadContext

nxRenderThreadContext::nxRenderThreadContext(nxRender* render_, nxRenderTarget* target_,
                                             int numLights_)
    : render(render_), target(target_), numLights(numLights_) {
  const int slot = TakeThreadSlot();
  // After exhaustion slot 0 is shared with its owner, who alone gives it back.
  ownsSlot_ = slot >= 0;
  threadSlot = ownsSlot_ ? slot : 0;
}

nxRenderThreadContext::~nxRenderThreadContext() {
  rand.reset();
  GiveBackThreadSlot(threadSlot, ownsSlot_);
}

// --- nxRenderState: construction, copies, destruction

nxRenderState::nxRenderState(nxRender* render, nxRenderTarget* target) {
  context = new nxRenderThreadContext(render, target, 0);
  ownsThreadContext = 1;
  LinkInterfaces();
  PushBsdf(nullptr);
  lightsReadyForPass = 0;
  context->rand = std::make_unique<nxMersenneTwister>();
  context->rand->sgenrand(nxGlobalRand.genrand());
  if (const nxView* view = MainView(context)) RootEye = view->position;
}

nxRenderState::nxRenderState(const nxRenderState& other) : nxRenderStateFields(other) {
  ownsGICaches = 0;
  ownsThreadContext = 0;
  LinkInterfaces();
  PushBsdf(other.bsdf);
}

nxRenderState& nxRenderState::operator=(const nxRenderState& other) {
  if (this == &other) return *this;
  const unsigned char ownsBsdf = ownsBsdfEntry;
  const unsigned char ownsCaches = ownsGICaches;
  const unsigned char ownsContext = ownsThreadContext;
  nxBsdf* const entry = bsdf;
  static_cast<nxRenderStateFields&>(*this) = other;
  ownsBsdfEntry = ownsBsdf;
  ownsGICaches = ownsCaches;
  ownsThreadContext = ownsContext;
  bsdf = entry;
  if (bsdf && other.bsdf) *bsdf = *other.bsdf;
  LinkInterfaces();
  return *this;
}

nxRenderState::~nxRenderState() {
  if (ownsBsdfEntry) ReleaseThreadSlot();
  if (ownsThreadContext) delete context;
  context = nullptr;
}

void nxRenderState::ReleaseThreadSlot() {
  if (nxPrivateGlobals::ThreadSlotsAlive()) ThreadSlot().bsdfStack.Pop();
  ownsBsdfEntry = 0;
}

nxThreadShadingSlot& nxRenderState::ThreadSlot() const {
  return nxGetPrivateGlobals().ThreadSlot(context->threadSlot);
}

void nxRenderState::PushBsdf(const nxBsdf* from) {
  nxStack<nxBsdf>& stack = ThreadSlot().bsdfStack;
  if (!stack.CanPush()) {
    // Deeper nesting than the stack allows: this state shades without a record of its own.
    nxError("nxStack: Stack overflow!");
    bsdf = nullptr;
    ownsBsdfEntry = 0;
    return;
  }
  nxBsdf& entry = stack.Push();
  if (from)
    entry = *from;
  else
    entry.Clear();
  bsdf = &entry;
  ownsBsdfEntry = 1;
}

void nxRenderState::LinkInterfaces() {
  renderingInterface.LinkToRenderState(this);
  shadingInterface.LinkToRenderState(this);
}

// --- Shader calls and shading attributes

void nxRenderState::ResetShadeAttributesCOA() {
  if (bsdf) bsdf->Clear();
  Cutil = Cemit_surf = directDiff = nxFCol();
  indirectDiffRefl = indirectDiffTrans = nxFCol();
  directSpec = nxFCol();
  indirectSpecRefl = indirectSpecTrans = nxFCol();
  Ao_surf = nxFCol();
  Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
  Cdirect_atmo = Cindirect_atmo = Ao_atmo = Pos_cloud = MotionDepth_cloud = nxFCol();
  Cdirect_cloud = Cindirect_cloud = Ao_cloud = Oo_atmo = nxFCol();
}

nxFCol nxRenderState::CallShaderCd(nxShader* shader, bool, const nxVector* Ptex,
                                   const nxVector* normal) {
  const nxRenderState backup(*this);
  ResetShadeAttributesCOA();
  Ao_surf = nxFCol(1.0f, 1.0f, 1.0f);
  doCd = 1;
  doCe = doCs = doCo = doOo = doAo = 0;
  if (Ptex) Ptg = Pt = *Ptex;
  if (normal) N = Ng = Nt = *normal;
  shader->Shade(shadingInterface);
  const nxFCol colour = Cutil;
  *this = backup;
  return colour;
}

namespace {

// Black stays black, also -0, without asking for a tint.
bool IsBlack(nxFCol& colour) {
  if (colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f) {
    colour = nxFCol();
    return true;
  }
  return false;
}

}  // namespace

// The current hit carries no particle, so there is no tint to apply.
void nxRenderState::ApplyTintToCd(nxFCol& colour) { IsBlack(colour); }
void nxRenderState::ApplyTintToSurfEmit(nxFCol& colour) { IsBlack(colour); }

double nxRenderState::PixelSize(const nxVector& position) const {
  const double d2 = projectionKind == 1 ? 1.0 : (position - RootEye).LengthSquared();
  const nxView* view = MainView(context);
  double s = view ? view->focalPixelsX * view->focalPixelsY : 0.0;
  if (std::fabs(s) <= 1e-12) s = s < 0 ? -1e-12 : 1e-12;
  return std::sqrt(d2 / s);
}

double nxRenderState::MicropolySpotSize(const nxVector& position) const {
  const double d = projectionKind == 1 ? 1.0 : (position - RootEye).Length();
  return footprintScale * rayDetailMultiplier * d;
}

// No bucket renderer drives this state's thread.
bool nxRenderState::IsPausingOrAborting() const { return false; }

// --- Surface lighting. The thread context holds no light states, and the path tracer belongs
// to a render, so the lighting terms stay black.

nxFCol nxRenderState::DirectDiffuseLighting(const nxBsdf&) { return nxFCol(); }

nxFCol nxRenderState::IndirectDiffReflLighting(const nxBsdf& bsdf_) {
  if (lightingDisabled || context->pathTracing) return nxFCol();
  nxFCol sum;
  IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf_, true, false);
  return sum;
}

nxFCol nxRenderState::IndirectDiffTransLighting(const nxBsdf& bsdf_) {
  if (lightingDisabled || context->pathTracing) return nxFCol();
  nxFCol sum;
  IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf_, false, true);
  return sum;
}

void nxRenderState::OutputSurfaceEmissionAndStandardLighting(const nxBsdf& bsdf_) {
  Cemit_surf = bsdf_.emission;
  if (!doCo) return;
  directDiff = indirectDiffRefl = indirectDiffTrans = nxFCol();
  directDiff = DirectDiffuseLighting(bsdf_);
  indirectDiffRefl = IndirectDiffReflLighting(bsdf_);
  indirectDiffTrans = IndirectDiffTransLighting(bsdf_);
  for (const nxBsdfComponent& lobe : bsdf_.lobes)
    if (lobe.kind == kNxLobeAddedLight) indirectDiffRefl += lobe.weightColour;
}

void nxRenderState::IndirectLighting(const nxPathTrace::Accumulator&, const nxBsdf&, bool, bool) {}

void nxRenderState::PathTraceSurfaceBsdf(const nxPathTrace::Accumulator&, const nxBsdf&) {}
void nxRenderState::PathTraceLobesKind4(const nxPathTrace::Accumulator&, const nxBsdf&) {}
void nxRenderState::PathTraceLobesKind5(const nxPathTrace::Accumulator&, const nxBsdf&) {}

nxFCol nxRenderState::DirectIsotropicIllumination() { return nxFCol(); }
nxFCol nxRenderState::DirectIsotropicIlluminationWithoutShadows() { return nxFCol(); }
