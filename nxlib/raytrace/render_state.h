// nxRenderState and nxRenderThreadContext: the per-thread state through which shaders are called.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/path_trace_accumulator.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state_setup.h"
#include "nxlib/raytrace/render_surface_info.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/raytrace/seeded_draws.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/voxel/voxel_lighting_system.h"

class nxRender;
class nxRenderTarget;
class nxBucketRender;
class nxGeomGroup;
class nxMaterial;
class nxShader;
class nxThreadShadingSlot;
class nxScene;
class nxParticleInflator;
namespace nxPathTrace {
class Engine;
}  // namespace nxPathTrace
struct nxParticle;
struct nxTri;
struct nxRay;
struct nxIntersection;
class nxRenderState;

// Twice the render's cap on worker threads, plus 2: the size of every per-thread table.
int nxMaxThreads();
// The bound for a machine with this many cores.
constexpr int nxMaxThreadsFor(int cores) { return (37 > 2 * cores ? 37 : 2 * cores) * 2 + 2; }

// One per worker thread; shared by all copies of the states on that thread, owned by the state
// that created it.
class alignas(64) nxRenderThreadContext {
 public:
  // Takes the first free thread slot. setup may be null (the defaults of a stand-alone state).
  nxRenderThreadContext(nxRender* render, nxRenderTarget* target, int numLights,
                        const nxRenderStateSetup* setup = nullptr);
  // Frees the light states, caches, voxel record and generator, then gives the slot back.
  ~nxRenderThreadContext();
  nxRenderThreadContext(const nxRenderThreadContext&) = delete;
  nxRenderThreadContext& operator=(const nxRenderThreadContext&) = delete;

  // --- Creation steps of set-up and ForkForThread
  void CreateLightStates(nxRender* render, nxRenderState& state, nxRenderGICaches& giCaches);
  void CreateEdgeVertexCache(std::shared_ptr<nxDisplacedVertexStore> passVertices = nullptr);
  void CreateSubdivCache(nxRender* render, nxRenderState& state,
                         std::shared_ptr<nxSplitPatterns> patterns = nullptr,
                         std::shared_ptr<nxSubdivCacheBudget> budget = nullptr);
  void CreateVoxelLightingSystem(nxRender* render);
  void SeedRandom();
  // For a worker whose pass has no work left: the subdivision cache's memory and that of the
  // fresh scopes' spares back to the system on this thread (nxSubdivCache::ReleaseMemory), so
  // that the thread tearing the render down after the last worker has none of it to free.
  void ReleaseSubdivisionMemory();

  // False after slot exhaustion: the context then shares slot 0 with its owner, and no worker
  // may run on it.
  bool HasOwnThreadSlot() const { return ownsSlot_; }

  nxRender* render = nullptr;
  nxRenderTarget* target = nullptr;  // begins with its main view
  nxBucketRender* bucketRender = nullptr;
  const nxRenderStateSetup* setup;  // never null
  int renderContext = 0;
  unsigned char optimiseAtmoDirectLighting = 0;
  unsigned char optimiseCloudDirectLighting = 0;
  unsigned char optimiseVoxelScattering = 0;
  float atmoDirectLightQuality = 1.0f;
  float cloudDirectLightQuality = 1.0f;
  float voxelScatterQuality = 1.0f;
  float directLightSampleMultiplier = 1.0f;
  // Also switches on the indirect-lighting terms of surface shading.
  bool pathTracing = false;
  int numLights = 0;
  int numNonEnviroLights = 0;
  int numEnviroSurfaceLights = 0;     // environment lights with a surface colour
  int numEnviroAtmosphereLights = 0;  // environment lights with an atmosphere colour
  std::unique_ptr<nxLightState[]> lightStates;
  // The draws at the start of the outermost trace, for its retry after the subdivision cache
  // filled (nxRenderState::TraceRay), and whether a trace holds them.
  nxThreadDrawsMark retryDraws;
  bool retryDrawsHeld = false;
  std::unique_ptr<nxEdgeVertexCache> edgeVertexCache;
  std::unique_ptr<nxSubdivCache> subdivCache;
  std::unique_ptr<nxSubdivCacheClient> subdivCacheClient;
  // The spare subdivision caches and search rows of nxFreshSubdivisionScope, one pair per depth
  // of nesting, made on first use; freshSubdivisionDepth scopes are open. While a scope is open,
  // its entry holds the retry draws of the traces around it.
  struct FreshSubdivision {
    std::unique_ptr<nxSubdivCache> cache;
    std::unique_ptr<nxSubdivCacheClient> client;
    nxThreadDrawsMark outerDraws;
    bool outerDrawsHeld = false;
  };
  std::vector<FreshSubdivision> freshSubdivision;
  int freshSubdivisionDepth = 0;
  std::unique_ptr<nxVoxelLightingSystem> voxelLightingSystem;
  std::unique_ptr<nxMersenneTwister> rand;
  int threadSlot = 0;

 private:
  bool ownsSlot_ = false;
};

// The fields of a render state, copied word by word for every shader call.
struct nxRenderStateFields {
  unsigned char lightsReadyForPass = 0;
  unsigned char ownsBsdfEntry = 0;
  unsigned char ownsGICaches = 0;
  unsigned char ownsThreadContext = 0;
  nxBsdf* bsdf = nullptr;  // entry on the thread slot's BSDF stack; null: no shading record
  nxRenderGICaches* giCaches = nullptr;
  nxRenderThreadContext* context = nullptr;
  // The context's slot, kept here so a copy can give its entry back after the context is gone.
  int bsdfSlot = 0;
  unsigned char budgetedSubdivCache = 1;
  double SmoothSize = static_cast<double>(1e-6f);
  double DEV_CloudFeatureScalar = 1.0;
  double DEV_FractalTailBoost = 0.0;
  double DEV_FractalUpperThreshold = 0.0;
  double DEV_FractalLowerThreshold = 0.0;
  double DEV_FractalMultiplier = 1.0;
  float pathRoughness = 1e-6f;
  float rayQualityScale = 1.0f;
  unsigned char lightingDisabled = 0;
  // The shading point as the lighting sees it.
  using SurfaceInfo = nxRenderSurfaceInfo;
  nxRenderSurfaceInfo surface;
  nxFCol indirectDiffRefl;
  nxFCol indirectDiffTrans;
  nxFCol indirectSpecRefl;
  nxFCol indirectSpecTrans;
  nxRenderingInterface renderingInterface;
  nxShadingInterface shadingInterface;
  int LightDepth = 1;
  int RayRecursionDepth = 1;
  double rayDetailStabilisation = 0.0;
  unsigned char micropolygonShading = 1;
  unsigned char shadowsEnabled = 1;
  unsigned char surfaceShadowsEnabled = 1;
  int maxRayDepth = 6;
  double rayDetail = 1.0;
  double triVisibilityDetail = 1.0;
  unsigned char eyeOffsetEnabled = 0;
  double eyeOffsetFactor = 1.0;
  unsigned char surfacesOnPrimaryRays = 1;
  unsigned char atmosphereOnPrimaryRays = 1;
  double rayDetailMultiplier = 0.25;
  double footprintScale = 0.0;
  double footprintScaleSquared = 0.0;
  unsigned char offsetMode = 0;
  int projectionKind = 0;  // 1: orthographic
  double frame = 0.0;
  // The ray footprint distance: raised while the environment lights are estimated over a
  // region, so that what is shaded inside knows how coarse its light is.
  float lightSampleRadius = 0.0f;
  float shadowSampleScale = 1.0f;
  nxVector RootEye;
  nxVector Eye;
  nxVector P;
  nxVector Pg;
  nxVector Ph;
  nxVector Ng;
  nxVector Ni;
  nxVector N;
  nxVector Ptg;
  nxVector Pt;
  nxVector Nt;
  nxGeomGroup* geomGroup = nullptr;
  nxMaterial* currentMaterial = nullptr;
  nxVector triCorners[4][3];
  nxFCol Cutil;
  nxFCol Cemit_surf;
  nxFCol directDiff;
  nxFCol directSpec;
  nxFCol Ao_surf;
  nxFCol Oo_surf;
  nxFCol Cdirect_atmo;
  nxFCol Cindirect_atmo;
  nxFCol Ao_atmo;
  nxFCol Pos_cloud;
  nxFCol MotionDepth_cloud;
  nxFCol Cdirect_cloud;
  nxFCol Cindirect_cloud;
  nxFCol Ao_cloud;
  nxFCol Oo_atmo;
  unsigned char doCe = 0;
  unsigned char doCd = 0;
  unsigned char doCs = 0;
  unsigned char doCo = 0;
  unsigned char doOo = 0;
  unsigned char doAo = 0;

  // Set by a shader to abandon shading.
  unsigned char stopShading = 0;
  // How much the current ray's result counts (1 for a fresh ray) and its cone's angle.
  float rayImportance = 1.0f;
  float rayConeAngle = 1e-6f;
  // How much the current shading counts towards the pixel (1 for a fresh ray); cloud layers
  // spend less lighting effort where it is low.
  float shadingWeight = 1.0f;

  // The render settings a render hands on with the state (the final render from its render
  // node, the 3D preview per pass); forked worker states carry them as copies do.
  double detailBlending = 0.0;
  // Set in the 3D preview's real-time passes, clear in its ray-trace pass and in final renders.
  unsigned char realTime = 0;
};

struct nxRenderRayElements;
class nxRenderTri;

// A flat record copied whole for every shader call; one per thread, never shared.
class alignas(64) nxRenderState : public nxRenderStateFields {
 public:
  // A stand-alone state without render, or a render's state; setup (owned by the render) may be
  // null for the defaults.
  nxRenderState(nxRender* render, nxRenderTarget* target,
                const nxRenderStateSetup* setup = nullptr);
  // Shares other's context and GI caches; pushes a copy of its BSDF. When the stack is full
  // the copy has no BSDF entry (bsdf null) and the error is reported.
  nxRenderState(const nxRenderState& other);
  // Restores from a backup of this state: keeps this state's BSDF entry and ownership.
  nxRenderState& operator=(const nxRenderState& other);
  ~nxRenderState();

  // Gives a fresh copy a thread context and slot of its own, for another worker thread. The
  // context's subdivision caches share patterns when given (with the other workers of a
  // pass), else keep their own, and share the budget given; its edge cache looks up the
  // displaced vertices given, too.
  void ForkForThread(std::shared_ptr<nxSplitPatterns> patterns = nullptr,
                     std::shared_ptr<nxDisplacedVertexStore> passVertices = nullptr,
                     std::shared_ptr<nxSubdivCacheBudget> subdivBudget = nullptr);
  // As ForkForThread, but the new context's generator goes on from `from` and the library-wide
  // generator, which a fork's seed is drawn from, is left as it was: for work that other threads
  // take over from this one and that must draw what this thread would have drawn.
  void ForkForThreadDrawingFrom(const nxMersenneTwister& from);
  // False when the context shares slot 0 after the slots ran out.
  bool HasOwnThreadSlot() const { return context->HasOwnThreadSlot(); }
  const nxRenderStateSetup& Setup() const { return *context->setup; }
  nxScene* Scene() const { return context->setup->scene; }

  // --- Shader calls and shading attributes
  void ResetShadeAttributesCOA();
  // Cutil of the shader shaded with only Cd requested; the state is left as it was.
  nxFCol CallShaderCd(nxShader* shader, bool flag, const nxVector* Ptex, const nxVector* normal);
  // The P the shader's Displace leaves; the state is left as it was.
  nxVector CallDisplacement(nxShader* shader, bool flag, const nxVector* position,
                            const nxVector* normal);
  // Without a normal the point lies on a horizontal plane: N = Ng = Nt = (0, 1, 0).
  nxVector CallDisplacementOnPlane(nxShader* shader, bool flag, const nxVector* position,
                                   const nxVector* normal);
  void ApplyTintToCd(nxFCol& colour);
  void ApplyTintToSurfEmit(nxFCol& colour);
  double PixelSize(const nxVector& position) const;
  double MicropolySpotSize(const nxVector& position) const;
  bool IsPausingOrAborting() const;

  // --- Per-pass set-up
  bool InitLightsForPass();
  nxVoxelLightingSystem* VoxelLightingSystem();
  // The render's path tracer; null without a render, or when neither the render's caller made
  // one nor the render path traces. Never made here: workers call this without a lock, so the
  // render makes its engine on the controlling thread before they start.
  nxPathTrace::Engine* PathTracer() const;
  void UpdateRayDetailStabilisation();

  // --- Tracing. Kinds: bit 0 an opacity ray, bit 1 a primary ray (LightDepth <= 0). The state
  // comes back unchanged; hit returns P (the end reached), N and transmittance.
  nxFCol TraceColor(const nxVector& from, const nxVector& to, const nxRenderTerminatorFix& fix,
                    unsigned char internalRay, unsigned char hitGeometry,
                    unsigned char shadeAtmosphere, unsigned char searchSubdivided,
                    nxIntersection& hit, unsigned char lowDetail,
                    unsigned char atmosphereOnBackground, const nxBsdfMedium* medium,
                    nxRenderRayElements* elements);
  // 1 - transmittance per channel.
  nxFCol TraceOpacity(const nxVector& from, const nxVector& to, const nxRenderTerminatorFix& fix,
                      unsigned char internalRay, unsigned char hitGeometry,
                      unsigned char shadeAtmosphere, unsigned char searchSubdivided,
                      nxIntersection& hit, unsigned char lowDetail,
                      unsigned char atmosphereOnBackground, const nxBsdfMedium* medium);
  // renderTri: the triangle the caller knows the ray meets (its pixel's), or null.
  nxFCol TraceRay(int kind, const nxVector& from, const nxVector& to,
                  const nxRenderTerminatorFix& fix, unsigned char internalRay,
                  unsigned char hitGeometry, unsigned char shadeAtmosphere,
                  unsigned char searchSubdivided, nxIntersection& hit, unsigned char lowDetail,
                  unsigned char atmosphereOnBackground, const nxBsdfMedium* medium,
                  nxRenderRayElements* elements, nxRenderTri* renderTri);
  nxFCol TraceRayCore(int kind, const nxVector& from, const nxVector& to,
                      const nxRenderTerminatorFix& fix, unsigned char internalRay,
                      unsigned char hitGeometry, unsigned char shadeAtmosphere,
                      unsigned char searchSubdivided, nxIntersection& hit, unsigned char lowDetail,
                      unsigned char atmosphereOnBackground, const nxBsdfMedium* medium,
                      nxRenderRayElements* elements, nxRenderTri* renderTri);
  // min(depth, 15) + 16 min(kind, 7) + 128 lowDetail.
  static int RayCode(int depth, int kind, bool lowDetail) {
    const int d = depth < 0 ? 0 : (depth > 15 ? 15 : depth);
    const int k = kind < 0 ? 0 : (kind > 7 ? 7 : kind);
    return d + 16 * k + (lowDetail ? 128 : 0);
  }

  // --- Atmosphere segments and escaped rays
  nxFCol AtmosColor(const nxVector& from, const nxVector& to, nxFCol* opacity,
                    nxRenderRayElements* elements);
  nxFCol AtmosOpacity(const nxVector& from, const nxVector& to);
  nxFCol EscapedRayColour(const nxRay& ray, bool withAtmosphere, bool asPrimary);
  nxFCol SkyDirectionColour(const nxRay& ray);
  // Hit test or nearest hit against the render's embree scene; the state is left as it was.
  bool EmbreeRayQuery(bool hitTestOnly, const nxRay& ray, const nxRenderTerminatorFix& fix,
                      nxIntersection& output, int kind);
  // A cheap reflection colour from the environment lights.
  nxFCol QuickTraceColor(const nxVector& position, const nxVector& target, const nxVector& normal);

  // --- Ray queries
  // One query of the scene's triangle or particle accelerator; false without one.
  bool IntersectRayTriAccelerator(int kind, nxRay& ray, nxScene& scene, nxIntersection& hit,
                                  bool lowDetail);
  bool IntersectRayParticleAccelerator(int kind, nxRay& ray, nxScene& scene, nxIntersection& hit);
  // The accelerators' test of scene triangle index (1-based, object space); a hit updates the
  // record and, unless an opacity ray may stop at its first hit, shortens the ray.
  bool IntersectRaySceneTri(int index, int rayKind, nxRay& ray, nxScene& scene, nxIntersection& hit,
                            bool lowDetail);

  // --- Micropolygon pushes onto the context's bucket renderer
  // Displaced first when asked; false without a bucket renderer or when its stack is full (the
  // caller keeps the triangle then), else the stack owns it.
  bool PushRenderTri(nxRenderTri* tri, bool displace);
  // Build the render triangle of a scene triangle (displaced) or of three points (as they are)
  // and push it. A full stack renders it at once as one micropolygon, so nothing is lost: true
  // whenever there is a bucket renderer. flag has no effect.
  bool PushSceneTri(const nxTri& tri, nxScene& scene, nxGeomGroup* group);
  bool PushTri(bool flag, const nxVector& a, const nxVector& b, const nxVector& c,
               nxGeomGroup* group, unsigned long material);

  // --- Surface lighting
  nxFCol DirectDiffuseLighting(const nxBsdf& bsdf);
  nxFCol IndirectDiffReflLighting(const nxBsdf& bsdf);
  nxFCol IndirectDiffTransLighting(const nxBsdf& bsdf);
  void OutputSurfaceEmissionAndStandardLighting(const nxBsdf& bsdf);
  void IndirectLighting(const nxPathTrace::Accumulator& accumulator, const nxBsdf& bsdf,
                        bool reflection, bool transmission);
  void IndirectDiffReflLightingInto(const nxPathTrace::Accumulator& accumulator,
                                    const nxBsdf& bsdf) {
    IndirectLighting(accumulator, bsdf, true, false);
  }
  void IndirectDiffTransLightingInto(const nxPathTrace::Accumulator& accumulator,
                                     const nxBsdf& bsdf) {
    IndirectLighting(accumulator, bsdf, false, true);
  }
  void PathTraceSurfaceBsdf(const nxPathTrace::Accumulator& accumulator, const nxBsdf& bsdf);
  void PathTraceLobesKind4(const nxPathTrace::Accumulator& accumulator, const nxBsdf& bsdf);
  void PathTraceLobesKind5(const nxPathTrace::Accumulator& accumulator, const nxBsdf& bsdf);
  // The path tracer follows the two principal lobes (kinds 0 and 1) of the BSDF; depth is not
  // read. Nothing in the pre pass, without a path tracer or with the switch off.
  void PathTraceBsdfLobes(int depth, const nxPathTrace::Accumulator& accumulator,
                          const nxBsdf& bsdf);
  // The path tracer follows every lobe of this kind with a weight.
  void PathTraceBsdfLobesOfKind(const nxPathTrace::Accumulator& accumulator, const nxBsdf& bsdf,
                                int kind);
  nxFCol DirectIsotropicIllumination();
  nxFCol DirectIsotropicIlluminationWithoutShadows();
  // The environment lights' share towards the eye and away from it; read from the AFOR and AREM
  // caches in the final pass, gathered (and cached from buckets) in the pre-pass.
  void EnviroIlluminationInAtmosphereAniso(nxFCol& towardsEye, nxFCol& awayFromEye,
                                           const nxVector& position, const nxVector& extent);

  // Pops the BSDF entry this state holds.
  void ReleaseThreadSlot();
  nxThreadShadingSlot& ThreadSlot() const;
  nxShadingInterface& ShadingInterface() { return shadingInterface; }
  nxRenderingInterface& RenderingInterface() { return renderingInterface; }

 private:
  // ForkForThread but for the generator.
  void ForkContext(std::shared_ptr<nxSplitPatterns> patterns,
                   std::shared_ptr<nxDisplacedVertexStore> passVertices,
                   std::shared_ptr<nxSubdivCacheBudget> subdivBudget);
  void PushBsdf(const nxBsdf* from);
  void LinkInterfaces();
  nxFCol AtmosSegment(const nxVector& from, const nxVector& to, bool opacityOnly, nxFCol* opacity,
                      nxRenderRayElements* elements);
  // The render scene's atmosphere list along Eye to P.
  void SceneAtmosShade();
  nxFCol ShadeHit(const nxVector& from, const nxRay& rayA, nxIntersection& work,
                  nxIntersection& caller, nxGeomGroup* hitGroup, nxRenderTri* hitTri,
                  const nxMaterial* material, bool callerNamedTri, unsigned char shadeAtmosphere,
                  unsigned char lowDetail, unsigned char atmosphereOnBackground,
                  nxRenderRayElements* elements, const nxBsdfMedium* scatterMedium);
  nxVector Displacement(nxShader* shader, const nxVector* position, const nxVector* normal,
                        bool onPlane);
  void ApplyTint(nxFCol& colour, bool emission);
};

// The particle accelerators' test of one particle.
bool nxIntersectRayParticle(nxRenderState& state, nxParticle& particle,
                            nxParticleInflator& inflator, int kind, nxRay& ray,
                            nxIntersection& hit);

#include "nxlib/scene/shading_interface_inline.h"
