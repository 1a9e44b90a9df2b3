// Populator3: the version-3 populator, which scatters instances of one object over an area on a
// planet and terrain and hands them to the render as particles it inflates itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/preview/billboard_update_state.h"
#include "lvlib/preview/mesh_lines_lod_renderer.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/system_time.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/inflation_reach.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene_maker.h"
#include "plugins/corenodes/objects/populator_particle3.h"

class nxGeomGroup;
class nxRenderTri;
class nxShader;
class nxView;
struct nxTri;

// "Random Seed": a seed from 0 to 65535 for "seed", as the user's indirect change.
class Populator3_RandomiseButton : public nxRandomSeedGuiPushButton {
 public:
  Populator3_RandomiseButton() : nxRandomSeedGuiPushButton("seed") { text_ = "Random Seed"; }
  const nxString& Label() const { return text_; }
};

// "Populate Now": marks the population invalid and rebuilds it.
class Populator3_CalculateButton : public nxGuiPushButton {
 public:
  Populator3_CalculateButton() { text_ = "Populate Now"; }
  const nxString& Label() const { return text_; }
  void OnClick() override;
};

// Parameters, buttons, messages and the population run on the main thread. During a render the
// workers only read the node (the inflator answers); nothing is locked, so the node must not
// repopulate while a render uses it.
class Populator3 : public nxSceneMaker, public nxParticleInflator, public apPreviewHandler {
 public:
  // The level-of-detail factors of each render quality; any other quality acts as 4.
  struct LodFactors {
    double sizeFactor;
    double growExponent;
  };
  static LodFactors LodFactorsForQuality(int quality);

  Populator3();
  ~Populator3() override;

  bool OnCreate() override { return true; }
  // "Compute Terrain" as the terrain, its planet, and a random seed.
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  void OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override {
    return nxBase::SetParamFromString(name, text, changer);
  }
  using nxBase::SetParamFromString;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // --- Render (populator3_render.cpp)
  bool Make(nxScene& scene, Context context) override;
  // Rebuilds the population when it is invalid; true when it is valid afterwards.
  virtual bool PopulateIfNecessary();

  nxBoundingBox ParticleBoundingBox(nxParticle& particle) override;
  nxBoundingBox ParticleRenderBoundingBox(nxRenderState& state, nxParticle& particle) override;
  bool InflateMore(nxRenderState& state, nxParticle& particle, int& counter) override;
  bool IntersectRay(int rayKind, const nxRay& ray, nxRenderState& state, nxParticle& particle,
                    nxIntersection& hit) override;
  bool IsBasicInstancer() override { return true; }
  int NumInstanceScenes() override;
  int InstanceSceneIndex(const nxParticle& particle) override;
  std::shared_ptr<nxScene> InstanceScene(unsigned long index) override;
  nxTransform<double> InstanceTransform(const nxParticle& particle) override;
  nxFCol InstancePreviewColour(const nxParticle& particle) override;
  // The render triangle of an instance's scene triangle, enlarged by grow about its centroid,
  // carried to world space; its positions are still undisplaced.
  std::unique_ptr<nxRenderTri> BuildRenderTri(const PopulatorParticle3& record,
                                              const nxScene& owner, const nxTri& source,
                                              double grow, nxGeomGroup* group) const;

  // --- Preview (populator3_preview.cpp)
  bool DrawBoundingBox(const nxView& view, const unsigned int& context) override;
  bool DrawWireframe(const nxView& view, const unsigned int& context) override;
  bool DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                            const unsigned int& context) override;
  bool DrawSmoothShaded(const nxView& view, const unsigned int& context) override;
  bool DrawSmoothShadedAtIndex(const nxView& view, const unsigned long& index,
                               const unsigned int& context) override;
  bool DrawTextured(const nxView& view, const unsigned int& context) override;
  bool DrawTextured(const nxView& view, const unsigned long& index,
                    const unsigned int& context) override;
  nxTransform<double> Transform() override { return areaTransform_; }
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return areaRotation_; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  bool IsPreviewEnabled() override { return showBoxInPreview_ && IsEnabled(); }
  bool SupportsPreviewDisplayOptions() override { return true; }
  void DisplayModeChanged(const unsigned int& context) override;
  bool ShouldUsePreviewColourForRender(int displayMode) override;
  nxManRgb GetPreviewColour() override { return displayOptions_.GetPreviewColour(); }
  void InitGLRenderersForNewContext(const unsigned int& context) override;
  void RemoveWireframeRendererForContext(const unsigned int& context) override;

  bool BillboardsNeedUpdate(const unsigned int& context);
  void ClearBillboardUpdateStateForContext(const unsigned int& context);
  bool BillboardHighlightStateChanged(const unsigned int& context);
  void DrawBoundingBoxImmediate(const nxBoundingBox& box);
  // The group scene G of record 0's variation whose picture every billboard shows, with the
  // billboard transform U that fits a unit billboard to it; null (U the identity) when record 0,
  // a geometry group or its scene is missing.
  std::shared_ptr<nxScene> BillboardScene(nxTransform<float>& U) const;
  // Re-renders the billboard textures of an id when the check is due and the context's state
  // changed; true when it re-rendered.
  bool RefreshBillboardsIfDue(const unsigned int& context, unsigned int billboardId,
                              const std::shared_ptr<nxScene>& G, bool filled, bool textured);

  // --- Records and placement helpers (populator3_placement.cpp)
  PopulatorParticle3* ParticleData(int64_t i) const { return instanceBlocks_.ParticleData(i); }
  // The box of instance k; all zero when k is not an instance of the population.
  nxBoundingBox ParticleBoundingBox(int64_t k) const;
  // Single precision throughout; the frame's columns stay unnormalised.
  static void CalcTransformMatrix(PopulatorParticle3& record, const nxFVector& position,
                                  float scale, float rotation, const nxFVector& up);
  void CalcBounds(PopulatorParticle3& record) const;

  // Recomputes the level-of-detail factors and the area transform and invalidates.
  void Setup();

  // --- State, read by the render, the preview and tests
  bool NeedsPopulate() const { return needsPopulate_; }
  int32_t InstanceCount() const { return instanceCount_; }
  int32_t VariationCount() const { return variationCount_; }
  const std::vector<std::shared_ptr<nxScene>>& InstanceScenes() const { return instanceScenes_; }
  double LodSizeFactor() const { return lodSizeFactor_; }
  double LodGrowExponent() const { return lodGrowExponent_; }
  nxShader* DensityShaderNode() const { return densityShaderNode_; }
  const apPreviewDisplayOptions& DisplayOptions() const { return displayOptions_; }
  unsigned int ShadedBillboardId() const { return shadedBillboardId_; }
  unsigned int WireframeBillboardId() const { return wireframeBillboardId_; }
  const nxSystemTime& LastBillboardCheck() const { return lastBillboardCheck_; }
  const std::map<int, apGLBillboardUpdateState>& BillboardStates() const {
    return billboardStates_;
  }

  // The preview's clock, replaceable so the refresh rules can be tested without waiting.
  using Clock = nxSystemTime (*)();
  void SetClock(Clock clock) { clock_ = clock; }
  // The maker of record blocks, replaceable so that running out of memory can be tested.
  void SetBlockAllocator(Populator3InstanceBlocks::BlockAllocator allocator) {
    instanceBlocks_.SetBlockAllocator(allocator);
  }

  static unsigned int ms_runningBillboardID;
  static int ms_billboardUpdateDelay;  // milliseconds

 private:
  friend class Populator3_CalculateButton;

  // The node a link names, following chained links, or null.
  nxBase* Resolve(const nxFile& link) const;
  void FindAndLinkToPlanetViaTerrainShader();
  // Releases the instance scenes and the level-of-detail renderers; no variation is left.
  void ReleaseVariations();
  // The placement walk over the grid (steps of PopulateIfNecessary after the variations).
  bool Place(unsigned int& progress, bool stopped, nxShader* sphere, nxShader* terrain,
             nxView* clipView, int64_t& kept);
  // The record of a particle, or null.
  const PopulatorParticle3* Record(const nxParticle& particle) const;
  // The per-context drawing shared by wireframe, smooth shaded and textured.
  enum class DrawKind { kWireframe, kSmoothShaded, kTextured };
  bool DrawInstances(const nxView& view, const unsigned int& context, DrawKind kind);

  // Parameters, in declaration order.
  unsigned char previewInstances_ = 0;
  unsigned char showBoxInPreview_ = 1;
  apPreviewDisplayOptions displayOptions_;
  unsigned char showBoxes_ = 0;
  unsigned char showWireframes_ = 0;
  nxObjectLink objectMaker_;
  int32_t uniqueVariations_ = 1;
  int32_t renderQuality_ = 1;
  nxVector areaCentre_;
  nxVector areaRotation_;
  double areaLengthA_ = 1000.0;
  double areaLengthB_ = 1000.0;
  double objectSpacing_ = 10.0;
  nx2Vector areaSize_;
  nx2Vector objectSpacingXZ_;
  nx2Vector randomness_;
  unsigned char useDensityShader_ = 0;
  nxShaderLink densityShader_;
  unsigned char invertDensityShader_ = 0;
  unsigned char sitOnTerrain_ = 1;
  nxShaderLink terrainShader_;
  nxPlanetLink planet_;
  double minimumScale_ = 1.0;
  double maximumScale_ = 1.0;
  double minimumYRotation_ = 0.0;
  double maximumYRotation_ = 360.0;
  unsigned char leanToTerrainNormal_ = 0;
  double leanEffect_ = 0.5;
  double slopeOfMinLean_ = 45.0;
  double slopeOfFullLean_ = 90.0;
  int32_t seed_ = 0;
  Populator3_RandomiseButton randomiseButton_;
  unsigned char sampleBeforeTransform_ = 0;
  unsigned char repopulateEveryFrame_ = 0;
  Populator3_CalculateButton populateButton_;
  unsigned char clipToCamera_ = 0;
  nxCameraLink clippingCamera_;

  nxIntHint variationsHint_;
  nxIntHint qualityHint_;
  nxDoubleHint lengthHint_;
  nxDoubleHint rotationHint_;
  nxDoubleHint slopeHint_;

  // Node state.
  bool needsPopulate_ = true;
  nxTransform<double> areaTransform_;
  double lodSizeFactor_ = 1.0;
  double lodGrowExponent_ = 0.5;
  nxShader* densityShaderNode_ = nullptr;  // not owned
  std::vector<std::shared_ptr<nxScene>> instanceScenes_;
  // Beside each instance scene, how far its inflation's level of detail can reach; made by Make.
  std::vector<nxInflationReach> reaches_;
  int32_t variationCount_ = 0;
  std::vector<std::unique_ptr<apGLMeshLinesLodRenderer>> lodRenderers_;
  Populator3InstanceBlocks instanceBlocks_;
  int32_t instanceCount_ = 0;

  // Preview state.
  unsigned int shadedBillboardId_ = 0;
  unsigned int wireframeBillboardId_ = 0;
  nxSystemTime lastBillboardCheck_;
  std::map<int, apGLBillboardUpdateState> billboardStates_;
  Clock clock_ = &nxSystemTime::GetTheCurrentTime;
};

nxBase* Populator3_create();
void Populator3_destroy(nxBase* node);
