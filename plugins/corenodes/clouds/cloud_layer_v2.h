// CloudLayerV2: the volumetric cloud layer between two altitudes above a planet, the base of
// every cloud node, with its parameters, change rules, shared render values and preview handle.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/atmos_shader.h"
#include "plugins/corenodes/clouds/cloud_march_records.h"

class CloudLayerV2;
class nxFloatMap;
class nxRenderState;
class nxVoxelBoxProjector;
class nxVoxelBuffer;
class nxVoxelPlanetLimbProjector;
class nxVoxelProjector;
class nxVoxelScatterModelC;
class nxVoxelServer;
class SkyPaintSolve;
struct nxAtmosSample;
struct nxScatteredLight;
template <class T>
class nxVoxelCache;
template <class T>
class nxAnisoVoxelCache;

// Draws a fresh seed into "seed".
class CloudLayerV2_RandomiseButton : public nxRandomSeedGuiPushButton {
 public:
  CloudLayerV2_RandomiseButton() : nxRandomSeedGuiPushButton(nxString("seed")) {
    text_ = "Random Seed";
  }
  const nxString& Label() const { return text_; }
};

// The colours the light modulators give one sample, each (1, 1, 1) unless its shader ran.
struct LightModulators {
  nxFCol shadow_factor{1.0f, 1.0f, 1.0f};
  nxFCol direct_modulation{1.0f, 1.0f, 1.0f};
  nxFCol enviro_modulation{1.0f, 1.0f, 1.0f};
  nxFCol ambient_modulation{1.0f, 1.0f, 1.0f};
};

class CloudLayerV2 : public nxAtmosShader, public apPreviewHandler {
 public:
  static constexpr int kNumFunctionSlots = 7;
  // The default budget of the voxel buffer and the export, in millions of voxels.
  static constexpr double kDefaultMillionsOfVoxels = 10.0;
  // The most millions of voxels any voxel computation accepts.
  static constexpr double kMaxMillionsOfVoxels = 1000000.0;

  // Fits the export box to the cloud (not offered: always disabled, a click does nothing).
  class AnalyzeExportBoundsButton : public nxGuiPushButton {
   public:
    AnalyzeExportBoundsButton() { text_ = "Analyze and Fit Box"; }
    const nxString& Label() const { return text_; }
    void OnClick() override {}
  };

  // Places and sizes the linked export box over the layer's localised region.
  class ResetExportBoundsButton : public nxGuiPushButton {
   public:
    ResetExportBoundsButton() { text_ = "Reset Box to Max"; }
    const nxString& Label() const { return text_; }
    void OnClick() override;
    // Sets the linked object's "translate" to the box centre and its "scale" to the box size.
    void ModifyLinkedObjectToFitBox(const nxBoundingBox& box);
  };

  using PreCallback = void (*)(nxRenderState&, CloudLayerV2&);
  using PostCallback = void (*)(nxFCol&, nxRenderState&, CloudLayerV2&);
  // Receives each batch of line vertices that Draw emits (pairs form dashes).
  using LineSink = std::function<void(const std::vector<nxVector>&)>;

  CloudLayerV2();
  ~CloudLayerV2() override;

  // --- nxBase
  bool OnCreate() override;
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* who) override;
  void OnDependencyParamChanged(nxBase* origin, int index, nxBase* upstream, nxBase* who) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool SetParamFromString(const char* name, const nxString& value, nxBase* who) override;
  using nxAtmosShader::SetParamFromString;
  // The voxel requests of the export and the render; null for a key the layer does not know.
  void* RequestMember(const char* name) override;

  // --- nxAtmosShader
  // Prepares shadow map, voxel buffer, lighting caches, pre-pass blocks and paint calibration;
  // the preview redoes only what is dirty.
  bool OnAddToRender(nxRenderingInterface& r) override;
  // Clips the ray to the cloud shell and marches it, adding one sample per absorbing step.
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override;
  // Fills a sample's opacity and, on colour rays, its lit colours.
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override;
  void* FreeIntegrationData(nxAtomicIntegrator& integrator, void* data) override;

  // --- apPreviewHandler
  bool IsPreviewEnabled() override;
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return localSphereCentre; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* who) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* who) override {}
  int GetScaleAxes() override { return 0; }
  bool Draw(const nxView& view) override;

  // --- Declaration, one operation per group; subclasses replace single tabs.
  virtual void DeclareMainParams();
  virtual void DeclareColourParams();
  virtual void DeclareLightingParams();
  virtual void DeclareFunctionsAndTweaksTabs();
  virtual void DeclareFunctionsParams();
  virtual void DeclareTweaksParams();
  virtual void DeclareAnimationTab() {}
  virtual void DeclareQualityParams();
  virtual void DeclareOptimisationParams();
  virtual void DeclareBottomParams();
  // Recomputes the values the render reads and resets the per-thread records.
  virtual void SetupShared();

  // The glow factor of a light at angle acos(cosAngle) from the viewing direction.
  float HazeBrightness(double cosAngle, int hasDisc, double discRadius, float amount,
                       float power) const;
  nxString ColourInfoString() const;
  void UpdateColourInfo();
  // The box around the localised region.
  nxBoundingBox LocalRegionBox() const;
  // Lays the export grid over the localised region and returns its description.
  nxVoxelBuffer* InitVoxelInfoForExportOnly();
  // A new export voxel server over the export description, replacing the previous one.
  nxVoxelServer* BeginVoxelServerForExport();
  // Destroys the export's voxel server, if any.
  void EndVoxelServer();

  // --- Render preparation
  // Turns a legacy "paint_shader" path into the "paint" link.
  void ReconnectLegacyPaintShaderToNewSetupIfNecessary();
  // The starts of the density cache's 24-voxel blocks whose world box the view can see.
  std::vector<std::array<long, 3>> VisibleVoxelBufferBlocks(const nxView& view) const;
  // One GI pre-pass task per visible block of the density cache.
  void QueueVoxelBufferPrepassTasks(nxRenderingInterface& r);
  void FreeLightingCaches();

  // Runs shader at the given points with N as all three normals; the caller resets the shade
  // attributes.
  nxFCol QuickCallShaderCdWithSetupAndCallbacks(nxRenderState& state, const nxVector& Pg,
                                                const nxVector& P, const nxVector& Pt,
                                                const nxVector& N, nxShader* shader,
                                                PreCallback pre, PostCallback post);
  // A density, function or modulator shader's Cd at texture point T, asking for Cd only.
  nxFCol CloudShaderCall(nxRenderState& state, const nxVector& T, nxShader* shader,
                         PreCallback pre = nullptr, PostCallback post = nullptr);
  // The same call with the shading point P apart from the texture point T; the normal is P's.
  nxFCol CloudShaderCallAt(nxRenderState& state, const nxVector& P, const nxVector& T,
                           nxShader* shader, PreCallback pre = nullptr,
                           PostCallback post = nullptr);
  // A function shader's call with its callbacks: at P = p and Pt = T when atPosition, else at T.
  nxFCol CallbackShaderCall(nxRenderState& state, const nxVector& p, const nxVector& T,
                            nxShader* shader, PreCallback pre, PostCallback post, bool atPosition);

  // --- Density voxel buffer
  // Lays the grid over the localised region; with allocate also names the cache and clears its
  // images. Returns the density voxel cache.
  nxVoxelCache<nxF4Col>* InitVoxelBuffer(bool allocate);
  // The cache's value at world point p, generated on demand; zero outside the grid.
  nxF4Col LookupVoxelBuffer(nxRenderState& state, const nxVector& p, int level, bool smooth);
  // The density the scatter model's walks read at p: the cache's where its voxels hold the
  // region, otherwise the value a voxel centred at p would hold, measured there.
  nxF4Col ScatterDensityAt(nxRenderState& state, const nxVector& p, int level);
  // The density of the voxel centred at p, from the layer's opacity across its height.
  nxF4Col GenerateSampleForVoxelBuffer(nxRenderState& state, const nxVoxelBuffer& buffer,
                                       const nxVector& p, unsigned long voxelIndex);
  // Make the render state an opacity probe of this layer, and end it.
  void BeforeGenerateSampleForVoxelBuffer(nxRenderState& state);
  void AfterGenerateSampleForVoxelBuffer(nxRenderState& state);
  // Fills the empty voxels of the 24-voxel block at (x0, y0, z0); always true.
  bool GenerateVoxelBufferBlock(nxRenderState& state, bool withIndirect, long x0, long y0, long z0);
  // The layer's opacity, and optical depth, along from-to for a paint value.
  float SampleRayOpacityForPaintSolve(nxRenderState& state, const nxVector& from,
                                      const nxVector& to, float paintValue, unsigned long seed);
  float SampleRayTauForPaintSolve(nxRenderState& state, const nxVector& from, const nxVector& to,
                                  float paintValue, unsigned long seed);
  static constexpr long kVoxelBlock = 24;
  // The world size of one density voxel at p along each axis.
  nxVector VoxelExtent(const nxVector& p) const;

  // --- 2D shadow map
  // Measures the layer's vertical opacity over the local sphere's square, then blurs it; only
  // with "enable_secondary" (otherwise the map is cleared). A stop keeps the rows so far.
  void Generate2dShadowMap(nxRenderState& state);
  // Measures rows first to end - 1 of the map on probe's thread, each after a progress report;
  // false when a report asked to stop (that row and those before stand).
  bool Measure2dShadowMapRows(nxRenderState& probe, int first, int end, const nxString& label,
                              unsigned& progress);
  // The same over the whole map on up to `threads` threads, this one with them: the same pixels,
  // and probe's generator left where the rows in order leave it.
  bool Measure2dShadowMapInParallel(nxRenderState& probe, int threads, const nxString& label,
                                    unsigned& progress);
  void Measure2dShadowMapRow(nxRenderState& probe, int row, float* pixels);
  // The RGB opacity of the layer along the vertical segment of half-length "cloud_depth" at p.
  nxFCol GenerateSampleFor2dShadowMap(nxRenderState& state, const nxVector& p);
  // A width x height cone kernel, normalised; the caller deletes it with delete[].
  static float* MakeBlurKernel(int width, int height, float radiusX, float radiusY);
  void Blur2dShadowMap(float radiusX, float radiusY);
  // The map's smooth opacity above p; zero without a map.
  nxFCol Lookup2dShadowMap(nxRenderState& state, const nxVector& p) const;
  // Whether the map's columns stand for the layer over its region: a map of a region spread round
  // the planet would give a point the opacity of the column it shares with its mirror image.
  bool ShadowMapHoldsRegion() const;

  // --- Lighting of the layer's samples
  void LightThisSample(nxFCol& direct, nxFCol& indirect, nxRenderState& state, CloudState& ray,
                       CloudLayerV2_Thread& thread, const CloudStep& step, int index,
                       const nxVector& position, const nxAtmosSample& sample);
  LightModulators CallLightModulators(nxRenderState& state, const CloudState& ray,
                                      const nxVector& position);
  // The modulators at position with texture point T.
  LightModulators CallLightModulatorsAt(nxRenderState& state, const CloudState& ray,
                                        const nxVector& position, const nxVector& T);
  nxFCol DirectLightLoop(nxRenderState& state, CloudState& ray, CloudLayerV2_Thread& thread,
                         float importance, const nxFCol& shadowFactor, float extraGlow,
                         const CloudStep& step, int index, const nxVector& position,
                         const nxAtmosSample& sample);
  // The ray's lights at p summed, whatever the direction.
  nxFCol SampleDirectIsotropicIllumination(nxRenderState& state, CloudState& ray,
                                           const nxVector& position, bool propagate,
                                           bool unshadowed, int lightDepth) const;
  // Light scattered inside the cloud, through the scatter model; direction is not used.
  nxScatteredLight EstimateScatteredLightFromVoxels(bool forceCacheless, nxRenderState& state,
                                                    CloudState& ray, const nxVector& position,
                                                    const nxVector& direction,
                                                    const nxFCol& extinction, float pathCount);
  // The preview's indirect cache over the cube around the planet.
  void InitLightingVoxelCacheV2RTP();
  // The direct and indirect lighting caches and the scatter model, for v3 layers only.
  void InitLightingVoxelCachesV3(int maxRayDepth);
  // Whether planet-limb voxels of the given size stand for every point of the region (a sphere
  // around regionCentre whose grid is box) on the shell of baseRadius around planetCentre: the
  // projector maps each column to the one shell point above the planet's centre, so the region
  // must lie above that plane and inside the shell, and a voxel's layer must stay within the
  // world box its background rays start in, which is the voxel's size along the axes.
  static bool LimbVoxelsHoldRegion(const nxBoundingBox& box, const nxVector& regionCentre,
                                   double regionRadius, const nxVector& planetCentre,
                                   double baseRadius, const nxVector& voxelSize);
  // The same for a grid of counts voxels over box around this layer's region.
  bool LimbGridHoldsRegion(const nxBoundingBox& box, const int counts[3]) const;
  // The density scale this layer's shadow rays see while the old lighting model lights a sample.
  float ShadowRayDensityScale() const;
  // The darkening of a light below the local horizon at p; 1 without "fake_dark_power".
  float FakeDarkFactor(const nxVector& p, const nxVector& lightDir) const;

  // Where Draw sends its lines; the preview's GL lines when none is set.
  static void SetLineSink(LineSink sink);
  // Whether the process-wide parameter-update guard is set.
  static bool UpdateGuardSet();

  CloudLayerV2_Thread* Thread(int slot) { return mThreads[static_cast<size_t>(slot)].get(); }
  int NumThreads() const { return static_cast<int>(mThreads.size()); }
  const std::vector<int>& LightingOnlyParams() const { return mLightingOnlyParams; }

  // --- Variant switches, set by constructors before OnCreate
  unsigned char mHideSeed = 1;
  unsigned char mHideCloudAltitude = 0;
  unsigned char mHideShapeTweaks = 0;
  unsigned char mHideDensityFunctions = 0;
  unsigned char mBaseAltitudeIsPrimary = 0;
  unsigned char mDeclareScatteringColour = 1;
  unsigned char mMergeFunctionsAndTweaksTabs = 0;
  unsigned char mCreateDensityFractal = 1;
  unsigned char mV3LightingModel = 0;

  // --- Parameters, in declaration order
  int seed = 0;
  unsigned char enablePrimary = 1;
  unsigned char enableSecondary = 1;
  unsigned char moveTexturesWithCloud = 0;
  nxVector centre{0.0, -6378000.0, 0.0};
  double radius = 6378000.0;
  double cloudAltitude = 1750.0;
  double cloudBaseAltitude = 1500.0;
  double cloudDepth = 500.0;
  unsigned char localSphere = 0;
  nxVector localSphereCentre;
  double localSphereRadius = 10000.0;
  double localSphereFalloff = 1.0;
  double localSphereValueAtRadius = -0.5;
  nxShaderLink densityShader;
  double edgeSharpness = 1.0;
  double cloudDensity = 0.01;
  double coverageAdjust = 0.0;
  nxManRgb cloudColour;
  nxString colourInfo0;
  nxManRgb scatteringColour;
  double sunGlowAmount = 1.0;
  double sunGlowPower = 1.0;
  double lightPropagation = 2.0;
  double lightPropagationMix = 0.125;
  double fakeInternalScattering = 2.0;
  unsigned char viewFromSpaceShadingModel = 0;
  double enviroLight = 1.0;
  nxManRgb enviroLightTint;
  unsigned char darkerUnresolvedScattering = 0;
  unsigned char anisotropicEnviroLight = 1;
  nxShaderLink functionLinks[kNumFunctionSlots];  // in slot order, see kFunctionLinkNames
  double altitudeOffsetMultiplier = 1.0;
  double depthModulatorCentre = 0.0;
  nxManRgb ambient;
  double fakeDarkPower = 0.0;
  double fakeDarkSharpness = 10.0;
  unsigned char improvedLightingModel = 0;
  unsigned char taperTopAndBase = 1;
  unsigned char flatterBase = 0;
  double baseWispiness = 0.0;
  double baseSoftness = 0.0;
  unsigned char invertProfile = 0;
  double coverageGamma = 1.0;
  int renderingMethod = 1;
  double quality = 0.25;
  int numberOfSamples = 8;
  double sampleJitter = 1.0;
  double stepOptimisation = 0.0;
  unsigned char enableRayTracedShadows = 0;
  nxString rayTracedShadowsWarning0;
  nxString rayTracedShadowsWarning1;
  unsigned char use2DShadowMap = 0;
  nx2Vector shadowMapResolution{200.0, 200.0};
  nx2Vector shadowMapBlurRadius{2.0, 2.0};
  unsigned char useVoxelBuffer = 0;
  double millionsOfVoxels = kDefaultMillionsOfVoxels;
  nxVector voxelBufferResolution{100.0, 20.0, 100.0};
  unsigned char useVoxelsToAccelerateEmptySpace = 1;
  unsigned char visualiseVoxels = 0;
  unsigned char useVoxelsForShadows = 1;
  double voxelShadowThreshold = 8.0;
  unsigned char setExportResolution = 0;
  double millionsOfVoxelsForExport = kDefaultMillionsOfVoxels;
  unsigned char setExportBounds = 0;
  nxObjectLink exportBounds;
  unsigned char enablePaint = 0;
  nxSkyPaintLink paint;

  // --- Density callbacks, indexed like the function links
  std::vector<nxShader*> mFunctionShaders;  // not owned
  std::vector<PreCallback> mPreCallbacks;
  std::vector<PostCallback> mPostCallbacks;
  nxShader* mDensityShaderNode = nullptr;  // not owned
  PreCallback mDensityPreCallback = nullptr;
  PostCallback mDensityPostCallback = nullptr;
  nxShader* mMaskShader = nullptr;                     // not owned
  nxShader* mOverrideDensityShader = nullptr;          // not owned
  nxShader* mOverrideDepthModulator = nullptr;         // not owned
  nxShader* mOverrideFinalDensityModulator = nullptr;  // not owned

  // --- Cache state
  unsigned char mShadowMapDirty = 0;
  unsigned char mGeneratingShadowMap = 0;  // set while the 2D shadow map is being made
  unsigned char mVoxelBufferDirty = 0;
  unsigned char mLightingCachesDirty = 0;
  // Set with the lighting caches: off when their voxels cannot stand for the region, and the
  // samples then gather their scattered light where they are instead.
  unsigned char mLightingCachesHoldRegion = 1;
  // Set with the density voxel buffer's grid: off when its voxels cannot stand for the region, and
  // the march and the scatter walks then take the layer's density where they are.
  unsigned char mDensityVoxelsHoldRegion = 1;
  // Set at render preparation: off when the 2D shadow map cannot stand for the region, which then
  // has no map, and its shadow rays march the layer.
  unsigned char mShadowMapHoldsRegion = 1;
  int mChangeCount = 1;

  // --- Owned render resources
  std::unique_ptr<nxFloatMap> mShadowMap;
  std::unique_ptr<nxVoxelCache<nxF4Col>> mDensityVoxelCache;
  std::unique_ptr<nxVoxelBuffer> mExportVoxelInfo;
  std::unique_ptr<nxVoxelBoxProjector> mBoxProjector;
  std::unique_ptr<nxVoxelCache<nxFCol>> mPreviewIndirectCache;
  std::unique_ptr<nxVoxelPlanetLimbProjector> mLimbProjector;
  std::unique_ptr<nxVoxelCache<nxFCol>> mDirectLightingCache;
  std::unique_ptr<nxAnisoVoxelCache<nxFCol>> mIndirectLightingCache;
  std::unique_ptr<nxVoxelScatterModelC> mScatterModel;
  std::unique_ptr<nxVoxelServer> mVoxelServer;
  std::unique_ptr<nxVoxelProjector> mExportProjector;
  SkyPaintSolve* mPaintSolver = nullptr;  // owned; made by the class pool, destroyed through it
  SkyPaintSolve* mActivePaintSolver = nullptr;  // not owned
  nxString mLegacyPaintShaderName;

  // --- Shared render values (SetupShared)
  double mInvDepth = 0.0;
  double mEdgeDensity = 0.0;
  double mBaseRadius = 0.0, mBaseRadiusSq = 0.0;
  double mTopRadius = 0.0, mTopRadiusSq = 0.0;
  double mInvLocalFalloff = 0.0;
  double mInvLocalRadius = 0.0;
  nxFCol mDensityColour;
  nxFCol mRenderCloudColour;
  nxFCol mRenderScatteringColour;
  float mStepLength = 0.0f;
  float mOpticalDepthScale = 0.0f;
  float mSqrtEdgeSharpness = 0.0f;
  float mFakeInternalScattering = 0.0f, mSqrtFakeInternalScattering = 0.0f;
  float mAnisoEnviroGlowOffset = 0.0f;
  float mCoverageAdjust = 0.0f;
  float mInvCoverageGamma = 0.0f;
  float mLightPropagationFactor = 0.0f;
  float mLightPropagationMixExponent = 0.0f;
  float mLocalValueAtRadius = 0.0f, mAltitudeOffsetMultiplier = 0.0f, mDepthModulatorCentre = 0.0f;

 protected:
  // Copies the shadow map into `copy` for the blur; false when the copy cannot be made.
  virtual bool MakeShadowMapTemporary(nxFloatMap& copy) const;
  // Declares a parameter's lighting-only mark: the last declared parameter joins the list.
  void MarkLightingOnly();
  void SetLabel(const char* text);
  void NotSaved();
  // A derived write with the update guard set around it.
  template <class T>
  void SetGuarded(const char* name, const T& value);
  // Places the region centre at altitude a above the planet.
  void PlaceRegionCentreAt(double a);
  void RecomputeVoxelBufferResolution();
  // The sample count the quality gives, and the quality a sample count gives.
  double SampleFactor() const;

  // The march of GenerateSamples into the ray record cs; v3 takes the v3 layer's changes (no
  // stride growth, no paint push, step count by the density scale, callbacks and mask).
  void* MarchRay(nxRenderState& state, nxAtomicIntegrator& integrator, CloudState* cs, bool v3);

  std::vector<std::unique_ptr<CloudLayerV2_Thread>> mThreads;
  std::vector<int> mLightingOnlyParams;

  nxDoubleHint mAltitudeHint, mDepthHint, mLocalRadiusHint, mValueAtRadiusHint, mEdgeHint,
      mDensityHint, mCoverageHint, mPropagationHint, mInternalScatteringHint, mGlowAmountHint,
      mGlowPowerHint, mStepHint, mVoxelCountHint;
  nxIntHint mRenderingMethodHint, mSampleCountHint;
  nxStringHint mTextHint1, mTextHint2;
  CloudLayerV2_RandomiseButton mRandomiseButton;
  AnalyzeExportBoundsButton mAnalyzeExportBoundsButton;
  ResetExportBoundsButton mResetExportBoundsButton;
};

// The names of the seven function links in slot order.
extern const char* const kCloudFunctionLinkNames[CloudLayerV2::kNumFunctionSlots];

// The density cache's value callback: data1 the layer, data2 the render state.
nxF4Col DensityFunctionForVoxelGeneration(bool& valid, const nxVector& p, unsigned long voxelIndex,
                                          void* layer, void* state, void*, void*);

// The direct lighting cache's value callbacks: data1 the layer, data2 the render state, data3
// the ray record. The first reseeds the thread's generator with the voxel index and lights at
// light depth 1; the second keeps the generator and the light depth.
nxFCol LightingFunctionForLightingVoxelCache_WithResetLightDepth(bool& valid, const nxVector& p,
                                                                 unsigned long voxelIndex,
                                                                 void* layer, void* state,
                                                                 void* ray, void*);
nxFCol LightingFunctionForLightingVoxelCache_NoResetLightDepth(bool& valid, const nxVector& p,
                                                               unsigned long voxelIndex,
                                                               void* layer, void* state, void* ray,
                                                               void*);
// The scatter model's density: data1 the layer.
nxFCol DensityLookupFunctionForScatterModel(bool& valid, const nxVector& p, int lod,
                                            nxRenderState& state, void* layer, void*);
// The scatter model's background: data1 the indirect lighting cache, data2 the thread record;
// the layer does not sample the rays these cast one recursion level down.
nxFCol BackgroundLookupFunctionForScatterModel(int dx, int dy, int dz, const nxVector& from,
                                               int lod, nxRenderState& state, void* cache,
                                               void* thread);
nxFCol OneCachelessBackgroundSampleForScatterModel(int dx, int dy, int dz, const nxVector& from,
                                                   int lod, nxRenderState& state, void* cache,
                                                   void* thread);

nxBase* CloudLayerV2_create();
void CloudLayerV2_destroy(nxBase* node);
