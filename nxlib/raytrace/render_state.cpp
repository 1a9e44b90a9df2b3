// nxRenderState: construction, copies, thread slots and contexts, shader calls and per-pass
// set-up.
#include "nxlib/raytrace/render_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

// Builds, copies and forks render states, and hands each thread context a numbered slot. Copies of
// a state share its context and GI caches, but each pushes a BSDF entry on the slot's stack and
// pops it at its end, so the copies on a thread must end in reverse order of creation. A fork
// replaces the shared context with a fresh one, with its own slot, generator, subdivision cache
// and light states. Shader calls run on the state itself and restore it from a backup copy
// afterwards.
int nxMaxThreads() {
  static const int maxThreads = nxMaxThreadsFor(nxDetectedNumCores());
  return maxThreads;
}

namespace {

constexpr char kSlotsExhausted[] =
    "Please report the following error to Brightfold Software: Exceeded maximum thread count in "
    "this session.";

// The defaults of a state without a render.
const nxRenderStateSetup kStandAloneSetup;

// The slot-in-use markers; taken and given back under their one mutex.
std::mutex& SlotMutex() {
  static std::mutex* mutex = new std::mutex;  // never destroyed: contexts may outlive statics
  return *mutex;
}
// One byte per slot, zeroed at the first call and never freed. Use it only with SlotMutex held.
unsigned char* SlotMarkers() {
  static unsigned char* markers = new unsigned char[static_cast<size_t>(nxMaxThreads())]();
  return markers;
}

// Takes the lowest free slot: with 0, 1 and 3 in use it returns 2. When all are in use it reports
// the error and returns -1.
int TakeThreadSlot() {
  std::lock_guard<std::mutex> lock(SlotMutex());
  unsigned char* markers = SlotMarkers();
  for (int i = 0; i < nxMaxThreads(); ++i) {
    if (!markers[i]) {
      markers[i] = 1;
      return i;
    }
  }
  nxError(kSlotsExhausted);
  return -1;
}

void GiveBackThreadSlot(int slot, bool owned) {
  // A context that fell back to slot 0 does not own it; clearing the marker here would free the
  // slot under its owner.
  if (!owned) return;
  std::lock_guard<std::mutex> lock(SlotMutex());
  SlotMarkers()[slot] = 0;
}

}  // namespace

// The count is a snapshot: another thread can take or give back a slot as soon as the lock is
// released.
int nxFreeThreadSlots() {
  std::lock_guard<std::mutex> lock(SlotMutex());
  const unsigned char* markers = SlotMarkers();
  int n = 0;
  for (int i = 0; i < nxMaxThreads(); ++i) n += markers[i] ? 0 : 1;
  return n;
}

namespace {

// Null for a state built without a target, which both callers check for.
const nxView* MainView(const nxRenderThreadContext* context) {
  // A render target begins with its main view.
  return context && context->target ? reinterpret_cast<const nxView*>(context->target) : nullptr;
}

// Samples per pixel that the per-pixel quality divides by: AA^2 times the share the first
// sampling level takes.
double SamplesPerPixel(const nxRenderStateSetup& setup) {
  // A setting below 1 counts as 1, which keeps the divisor made from it above zero.
  const double aa = std::max(1, setup.antiAliasing);
  // Each level below 3 takes a quarter of the one above. This starting value stays for every level
  // outside -2 to 3.
  double f = 1.0 / 4096.0;
  switch (setup.firstSamplingLevel) {
    case 3:
      f = 1.0;
      break;
    case 2:
      f = 1.0 / 4.0;
      break;
    case 1:
      f = 1.0 / 16.0;
      break;
    case 0:
      f = 1.0 / 64.0;
      break;
    case -1:
      f = 1.0 / 256.0;
      break;
    case -2:
      f = 1.0 / 1024.0;
      break;
    default:
      break;
  }
  // With anti-aliasing 4, level 3 gives 16 samples, level 1 gives 16 / 16 = 1 and level -1 gives
  // 16 / 256 = 0.0625, which raises the quality it divides.
  return aa * aa * f;
}

bool IsBlack(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

}  // namespace

// --- nxRenderThreadContext

nxRenderThreadContext::nxRenderThreadContext(nxRender* render_, nxRenderTarget* target_,
                                             int numLights_, const nxRenderStateSetup* setup_)
    : render(render_), target(target_), setup(setup_ ? setup_ : &kStandAloneSetup) {
  numLights = numLights_;
  // Without a setup these members keep their defaults; the setup pointer then refers to the
  // stand-alone one and is never null.
  if (setup_) {
    renderContext = setup->renderContext;
    optimiseAtmoDirectLighting = setup->optimiseAtmoDirectLighting;
    optimiseCloudDirectLighting = setup->optimiseCloudDirectLighting;
    // The force flag wins over the optimise flag.
    optimiseVoxelScattering = !setup->forceOldVoxelScatter && setup->optimiseVoxelScattering;
    atmoDirectLightQuality = setup->atmoDirectLightQuality;
    cloudDirectLightQuality = setup->cloudDirectLightQuality;
    // The quality is meant per pixel here, so it is spread over the pixel's samples: 8 at 16
    // samples per pixel becomes 0.5 for each.
    if (setup->qualityPerPixel) {
      const double spp = SamplesPerPixel(*setup);
      atmoDirectLightQuality = static_cast<float>(atmoDirectLightQuality / spp);
      cloudDirectLightQuality = static_cast<float>(cloudDirectLightQuality / spp);
    }
    voxelScatterQuality = setup->voxelScatterQuality;
    directLightSampleMultiplier = setup->directLightSampleMultiplier;
    pathTracing = setup->pathTracing || setup->enablePathTracing;
  }
  const int slot = TakeThreadSlot();
  // After exhaustion slot 0 is shared with its owner, who alone gives it back.
  ownsSlot_ = slot >= 0;
  threadSlot = ownsSlot_ ? slot : 0;
}

nxRenderThreadContext::~nxRenderThreadContext() {
  lightStates.reset();
  edgeVertexCache.reset();
  // The client holds a raw pointer to the cache and so is destroyed first; the same order holds
  // for each entry of the loop below.
  subdivCacheClient.reset();
  subdivCache.reset();
  for (FreshSubdivision& f : freshSubdivision) {
    f.client.reset();
    f.cache.reset();
  }
  voxelLightingSystem.reset();
  rand.reset();
  // Comes last, so that no other context can take the slot while this one still destroys its
  // members.
  GiveBackThreadSlot(threadSlot, ownsSlot_);
}

// Frees memory but keeps the cache objects, so the clients' pointers stay valid. With a depth of 2
// and four entries, entries 0 and 1 are left alone and 2 and 3 are released; a negative depth
// counts as 0.
void nxRenderThreadContext::ReleaseSubdivisionMemory() {
  if (subdivCache) subdivCache->ReleaseMemory();
  // The entries below the depth hold what the scopes still open on this thread swapped out, and
  // get back at their ends.
  for (size_t depth = static_cast<size_t>(std::max(0, freshSubdivisionDepth));
       depth < freshSubdivision.size(); ++depth)
    if (freshSubdivision[depth].cache) {
      freshSubdivision[depth].cache->ReleaseMemory();
      // Nor does it hold the pass's patterns any longer.
      freshSubdivision[depth].cache->SharePatterns(nullptr);
    }
}

// Rebuilds the light states and the counts derived from them. Without a scene no state is
// initialised and the three counts are 0.
void nxRenderThreadContext::CreateLightStates(nxRender* render_, nxRenderState& state,
                                              nxRenderGICaches& giCaches) {
  lightStates.reset(numLights > 0 ? new nxLightState[static_cast<size_t>(numLights)] : nullptr);
  nxScene* scene = setup->scene;
  // The array is as long as the context's count, and the smaller of the two counts keeps the index
  // inside it. State j belongs to light j + 1, as the scene numbers its lights from 1.
  const int n = std::min(giCaches.numLights, numLights);
  for (int j = 0; j < n && scene; ++j)
    lightStates[j].Init(render_, &state, j, scene->GetPLight(static_cast<uint32_t>(j + 1)));
  numNonEnviroLights = numEnviroSurfaceLights = numEnviroAtmosphereLights = 0;
  for (int j = 0; j < n && scene; ++j) {
    const nxLight* light = lightStates[j].Light();
    if (!light->isEnviroLight) {
      ++numNonEnviroLights;
      continue;
    }
    // An environment light can raise both counts, one or neither: a black surface colour with a
    // coloured atmosphere raises only the second.
    if (!IsBlack(light->surfaceColour)) ++numEnviroSurfaceLights;
    if (!IsBlack(light->atmosphereColour)) ++numEnviroAtmosphereLights;
  }
}

void nxRenderThreadContext::CreateEdgeVertexCache(
    std::shared_ptr<nxDisplacedVertexStore> passVertices) {
  // Replaces any earlier cache. The store may be null, as it is in a fork that copies a given
  // generator.
  edgeVertexCache = std::make_unique<nxEdgeVertexCache>(
      nxEdgeVertexCache::DisplacedBitsFor(setup ? setup->workerCount : 1));
  edgeVertexCache->Clear();
  edgeVertexCache->passVertices = std::move(passVertices);
}

void nxRenderThreadContext::CreateSubdivCache(nxRender*, nxRenderState& state,
                                              std::shared_ptr<nxSplitPatterns> patterns,
                                              std::shared_ptr<nxSubdivCacheBudget> budget) {
  // The old client points into the cache that is replaced below, so it must go first.
  subdivCacheClient.reset();
  if (state.budgetedSubdivCache) {
    // The memory setting is for the whole render and is split evenly: 1024 MiB over 4 workers
    // gives 256 each. The floor of 1 keeps the division valid.
    const int workers = std::max(1, setup->workerCount);
    subdivCache = std::make_unique<nxSubdivCache>(setup->scene, setup->subdivCacheMiB / workers,
                                                  setup->subdivCachePreallocate,
                                                  nxSubdivCache::WorkingMiBFor(workers));
    // A worker's rays stop at the leaves but for the few with a ray detail.
    subdivCache->SetReleasesSplitTriangles(true);
    if (budget) subdivCache->ShareBudget(std::move(budget));
  } else {
    // A state without a budgeted cache ignores the budget passed in, but still shares the
    // patterns.
    subdivCache = std::make_unique<nxSubdivCache>(setup->scene, 0, false);
  }
  if (patterns) subdivCache->SharePatterns(std::move(patterns));
  // Built last, because it keeps a raw pointer to the finished cache.
  subdivCacheClient = std::make_unique<nxSubdivCacheClient>(
      subdivCache.get(), &state,
      nxSubdivCacheClient::StoreCandidatesFor(setup ? setup->workerCount : 1));
}

void nxRenderThreadContext::CreateVoxelLightingSystem(nxRender*) {
  voxelLightingSystem = std::make_unique<nxVoxelLightingSystem>(setup->cloudGIMaxRayDepth,
                                                                setup->cloudGIQualityPreset);
}

void nxRenderThreadContext::SeedRandom() {
  rand = std::make_unique<nxMersenneTwister>();
  // Workers build their states at the same time; the shared generator is drawn one at a time.
  static std::mutex globalRandMutex;
  std::lock_guard<std::mutex> lock(globalRandMutex);
  // Each context takes one draw as its seed. Workers starting together are served in order of
  // arrival, so which of them gets which seed can differ between runs.
  rand->sgenrand(nxGlobalRand.genrand());
}

// --- nxRenderState: construction, copies, destruction

nxRenderState::nxRenderState(nxRender* render, nxRenderTarget* target,
                             const nxRenderStateSetup* setup) {
  giCaches = new nxRenderGICaches;
  ownsGICaches = 1;
  context = new nxRenderThreadContext(render, target, 0, setup);
  ownsThreadContext = 1;
  LinkInterfaces();
  // Needs the context, whose slot selects the stack. Without a source the entry is cleared, since
  // the stack may hand out one used before.
  PushBsdf(nullptr);
  lightsReadyForPass = 0;
  context->SeedRandom();
  if (const nxView* view = MainView(context)) RootEye = view->position;
}

nxRenderState::nxRenderState(const nxRenderState& other) : nxRenderStateFields(other) {
  // The copied fields include the pointers to the caches and the context. The cleared flags leave
  // their deletion to the original, which must therefore outlive this copy unless the copy is
  // forked and leaves the caches alone.
  ownsGICaches = 0;
  ownsThreadContext = 0;
  LinkInterfaces();
  // Up to here bsdf still points at the other state's entry; from here this copy has its own, or
  // null if the stack is full.
  PushBsdf(other.bsdf);
}

// Copies the values but keeps this object's stack entry and ownership flags. An owner may
// therefore only be assigned from a state with the same caches and context, such as its own
// backup, or it would later delete the wrong ones.
nxRenderState& nxRenderState::operator=(const nxRenderState& other) {
  if (this == &other) return *this;
  const unsigned char ownsBsdf = ownsBsdfEntry;
  const unsigned char ownsCaches = ownsGICaches;
  const unsigned char ownsContext = ownsThreadContext;
  nxBsdf* const entry = bsdf;
  const int entrySlot = bsdfSlot;
  // Overwrites the flags and the entry pointer too, hence the saved values above.
  static_cast<nxRenderStateFields&>(*this) = other;
  bsdfSlot = entrySlot;
  ownsBsdfEntry = ownsBsdf;
  ownsGICaches = ownsCaches;
  ownsThreadContext = ownsContext;
  bsdf = entry;
  // The contents are copied into this state's own entry; if either side has none, nothing is
  // copied.
  if (bsdf && other.bsdf) *bsdf = *other.bsdf;
  LinkInterfaces();
  return *this;
}

nxRenderState::~nxRenderState() {
  // The entry is popped before the context is deleted, because that gives the slot back and
  // another thread could then use the same stack.
  if (ownsBsdfEntry) ReleaseThreadSlot();
  if (ownsGICaches) delete giCaches;
  giCaches = nullptr;
  if (ownsThreadContext) delete context;
  context = nullptr;
}

void nxRenderState::ForkForThread(std::shared_ptr<nxSplitPatterns> patterns,
                                  std::shared_ptr<nxDisplacedVertexStore> passVertices,
                                  std::shared_ptr<nxSubdivCacheBudget> subdivBudget) {
  ForkContext(std::move(patterns), std::move(passVertices), std::move(subdivBudget));
  context->SeedRandom();
}

// The copy continues from the current position of the given generator without advancing it. If
// this state owns its context, the generator must not be that context's own, since the fork
// deletes the context before the copy is made.
void nxRenderState::ForkForThreadDrawingFrom(const nxMersenneTwister& from) {
  ForkContext(nullptr, nullptr, nullptr);
  context->rand = std::make_unique<nxMersenneTwister>(from);
}

// Moves this state to a new context and leaves the generator to the caller.
void nxRenderState::ForkContext(std::shared_ptr<nxSplitPatterns> patterns,
                                std::shared_ptr<nxDisplacedVertexStore> passVertices,
                                std::shared_ptr<nxSubdivCacheBudget> subdivBudget) {
  nxRenderThreadContext* old = context;
  // The new slot is taken while the old context still exists, so a state that owns its context
  // needs a second free slot for a moment.
  nxRenderThreadContext* fresh =
      new nxRenderThreadContext(old->render, old->target, old->numLights, old->setup);
  // Until a bucket render is set, IsPausingOrAborting returns false for this context.
  fresh->bucketRender = nullptr;
  // The entry this copy pushed goes back to the old slot's stack; a copy of it moves along.
  nxBsdf moved;
  // Has to come before the release, which pops the entry and sets the pointer to null.
  if (bsdf) moved = *bsdf;
  if (ownsBsdfEntry) ReleaseThreadSlot();
  if (ownsThreadContext) delete old;
  context = fresh;
  ownsThreadContext = 1;
  // Pushes on the new slot's stack, so the context must already be switched.
  PushBsdf(&moved);
  context->CreateEdgeVertexCache(std::move(passVertices));
  context->CreateSubdivCache(context->render, *this, std::move(patterns), std::move(subdivBudget));
  // The light count came from the old context: a fork made before InitLightsForPass gets no light
  // states.
  if (giCaches) context->CreateLightStates(context->render, *this, *giCaches);
}

// Despite its name this pops only the BSDF entry; the slot's marker is given back by the context.
// The pop takes the top of the stack, whichever entry that is, so this state's entry must be on
// top.
void nxRenderState::ReleaseThreadSlot() {
  // At shutdown the thread slots may already be gone, and then there is no stack left to pop.
  if (nxPrivateGlobals::ThreadSlotsAlive())
    nxGetPrivateGlobals().ThreadSlot(bsdfSlot).bsdfStack.Pop();
  // The entry is the stack's again; the next push on this thread reuses it.
  bsdf = nullptr;
  ownsBsdfEntry = 0;
}

nxThreadShadingSlot& nxRenderState::ThreadSlot() const {
  return nxGetPrivateGlobals().ThreadSlot(context->threadSlot);
}

void nxRenderState::PushBsdf(const nxBsdf* from) {
  // Remembered so that the pop reaches the same stack even after the context has changed.
  bsdfSlot = context->threadSlot;
  nxStack<nxBsdf>& stack = ThreadSlot().bsdfStack;
  if (!stack.CanPush()) {
    // Deeper nesting than the stack allows: the call that needed this copy does nothing.
    nxError("nxStack: Stack overflow!");
    // Callers test for this null, and the cleared flag keeps the destructor from popping an entry
    // that was never pushed.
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

// Runs after every construction and assignment, so that a shader given one of the interfaces works
// on this object and not on the one it was copied from.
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
  // The one attribute that starts at one: a shader that leaves it alone keeps full weight here,
  // while every colour stays zero.
  Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
  Cdirect_atmo = Cindirect_atmo = Ao_atmo = Pos_cloud = MotionDepth_cloud = nxFCol();
  Cdirect_cloud = Cindirect_cloud = Ao_cloud = Oo_atmo = nxFCol();
}

// Runs the shader on this state, with only doCd set among the six switches below, and returns the
// colour it leaves in Cutil. A null position or normal keeps the current one.
nxFCol nxRenderState::CallShaderCd(nxShader* shader, bool, const nxVector* Ptex,
                                   const nxVector* normal) {
  const nxRenderState backup(*this);
  // With the BSDF stack full the backup has no entry and could not restore this state's, so black
  // is returned before anything is changed.
  if (!backup.bsdf) return nxFCol();
  ResetShadeAttributesCOA();
  Ao_surf = nxFCol(1.0f, 1.0f, 1.0f);
  doCd = 1;
  doCe = doCs = doCo = doOo = doAo = 0;
  if (Ptex) Ptg = Pt = *Ptex;
  if (normal) N = Ng = Nt = *normal;
  shader->Shade(shadingInterface);
  // Read before the restore, which puts the old Cutil back.
  const nxFCol colour = Cutil;
  *this = backup;
  return colour;
}

// Returns where the shader moves the point. A null position starts from the current P; onPlane
// matters only without a normal and then gives one pointing straight up.
nxVector nxRenderState::Displacement(nxShader* shader, const nxVector* position,
                                     const nxVector* normal, bool onPlane) {
  const nxRenderState backup(*this);
  // No backup entry: the point is returned undisplaced.
  if (!backup.bsdf) return position ? *position : P;
  if (position) P = Pg = Ph = Ptg = Pt = *position;
  if (normal)
    N = Ng = Nt = *normal;
  else if (onPlane)
    N = Ng = Nt = nxVector(0.0, 1.0, 0.0);
  shader->Displace(shadingInterface);
  const nxVector displaced = P;
  *this = backup;
  return displaced;
}

nxVector nxRenderState::CallDisplacement(nxShader* shader, bool, const nxVector* position,
                                         const nxVector* normal) {
  return Displacement(shader, position, normal, false);
}

nxVector nxRenderState::CallDisplacementOnPlane(nxShader* shader, bool, const nxVector* position,
                                                const nxVector* normal) {
  return Displacement(shader, position, normal, true);
}

void nxRenderState::ApplyTint(nxFCol& colour, bool emission) {
  // Black stays black, also -0, without asking for a tint.
  if (IsBlack(colour)) {
    colour = nxFCol();
    return;
  }
  // The hit comes from the thread's slot, not from this state, so it must be the one being shaded.
  // Without a particle or an instance group the colour stays as it is.
  const nxIntersection& hit = ThreadSlot().currentHit;
  if (!hit.particle || !hit.instanceGroup) return;
  // The render's scene graph stays as built while it traces: no reference counted per hit.
  const nxScene* scene = hit.instanceGroup->scene.get();
  nxParticleInflator* inflator = scene ? scene->GetParticleInflator() : nullptr;
  if (!inflator) return;
  if (emission) {
    inflator->ApplyTintToSurfEmit(colour, inflator->ParticleLuminosityTint(*this, *hit.particle));
  } else {
    inflator->ApplyTintToCd(colour, inflator->ParticleDiffuseTint(*this, *hit.particle));
  }
}

void nxRenderState::ApplyTintToCd(nxFCol& colour) { ApplyTint(colour, false); }
void nxRenderState::ApplyTintToSurfEmit(nxFCol& colour) { ApplyTint(colour, true); }

// The width one pixel covers at the position, from its distance and the focal lengths in pixels:
// distance 10 with 1000 by 1000 gives sqrt(100 / 1000000) = 0.01. Projection kind 1 ignores the
// distance.
double nxRenderState::PixelSize(const nxVector& position) const {
  const double d2 = projectionKind == 1 ? 1.0 : (position - RootEye).LengthSquared();
  const nxView* view = MainView(context);
  double s = view ? view->focalPixelsX * view->focalPixelsY : 0.0;
  // Keeps the divisor off zero. Without a view the result is a million times the distance.
  if (std::fabs(s) <= 1e-12) s = s < 0 ? -1e-12 : 1e-12;
  return std::sqrt(d2 / s);
}

// Grows linearly with distance: a footprint scale of 0.001, a multiplier of 2 and a distance of 50
// give 0.1.
double nxRenderState::MicropolySpotSize(const nxVector& position) const {
  const double d = projectionKind == 1 ? 1.0 : (position - RootEye).Length();
  return footprintScale * rayDetailMultiplier * d;
}

bool nxRenderState::IsPausingOrAborting() const {
  // The callback is optional; without it or a bucket render, work is never interrupted from here.
  if (!context->bucketRender || !context->setup->bucketPausingOrAborting) return false;
  return context->setup->bucketPausingOrAborting(context->bucketRender);
}

// --- Per-pass set-up

bool nxRenderState::InitLightsForPass() {
  if (lightsReadyForPass) return true;
  // Set before the work, so a call made during set-up returns at once as well.
  lightsReadyForPass = 1;
  giCaches->CreateSkyDirectionCache();
  nxScene* scene = Scene();
  const int n = scene ? static_cast<int>(scene->NumLights()) : 0;
  // Both counts have to be set before CreateLightStates, which sizes its array by the context's
  // and fills it up to the smaller one. Without a scene both are 0.
  giCaches->numLights = n;
  context->numLights = n;
  giCaches->SetUp(*this, n);
  context->CreateLightStates(context->render, *this, *giCaches);
  return true;
}

// Created at the first request, so a context that never asks for it does not pay for it.
nxVoxelLightingSystem* nxRenderState::VoxelLightingSystem() {
  if (!context->voxelLightingSystem) context->CreateVoxelLightingSystem(context->render);
  return context->voxelLightingSystem.get();
}

void nxRenderState::UpdateRayDetailStabilisation() {
  rayDetailStabilisation = 0.0;
  if (!Setup().stabiliseRayDetailInMotion) return;
  // Takes the longest edge of the current triangle, comparing squares so that one root is enough.
  // Edges 3, 4 and 5 with a stabilisation of 1 and a multiplier of 2 give 1 / 2 * 5 = 2.5.
  const nxVector* c = triCorners[0];
  const double e2 = std::max({(c[1] - c[0]).LengthSquared(), (c[2] - c[1]).LengthSquared(),
                              (c[0] - c[2]).LengthSquared()});
  const double s = std::max(1, Setup().rayDetailStabilisation);
  double m = rayDetailMultiplier;
  // A multiplier near zero is replaced by a tiny one of the same sign, which keeps the quotient
  // finite.
  if (std::fabs(m) <= 1e-12) m = m < 0 ? -1e-12 : 1e-12;
  rayDetailStabilisation = s / m * std::sqrt(e2);
}
