// Populator4: the population node, which scatters instances of one object over an area of a
// terrain, a planet or another object and hands them to the renderer as particles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "lvlib/population/populator4_grid.h"
#include "lvlib/population/populator4_instance.h"
#include "lvlib/population/populator4_thread_manager.h"
#include "lvlib/population/populator_particle4_extra_data.h"
#include "lvlib/view3d/preview_display_options.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/inflation_reach.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene_maker.h"

class Populator4;
class Populator4CacheSettings;
class nxAtomicFile;
class nxRay;
class nxGeomGroup;
class nxRenderTri;
struct nxTri;
class Populator4PreviewHandler;
struct Populator4GlobalThreadData;
class nxObjectSampler;
class nxScene;
class nxShader;

// The node's buttons; each only knows its node and what a click does.
class Populator4_RandomiseButton : public nxGuiPushButton {
 public:
  Populator4_RandomiseButton();
  void OnClick() override;
};
class Populator4_CalculateButton : public nxGuiPushButton {
 public:
  Populator4_CalculateButton();
  void OnClick() override;
};
class Populator4_ResetAllModificationsButton : public nxGuiPushButton {
 public:
  Populator4_ResetAllModificationsButton();
  void OnClick() override;
};
class Populator4_ResetDeletedButton : public nxGuiPushButton {
 public:
  Populator4_ResetDeletedButton();
  void OnClick() override;
};
class Populator4_StartEditingButton : public nxGuiPushButton {
 public:
  Populator4_StartEditingButton();
  void OnClick() override;
};
class Populator4_FinishEditingButton : public nxGuiPushButton {
 public:
  Populator4_FinishEditingButton();
  void OnClick() override;
};
class Populator4_CacheSettingsButton : public nxGuiPushButton {
 public:
  Populator4_CacheSettingsButton();
  void OnClick() override;
};

// Marks a population as changing while it is rebuilt; preview drawing skips a changing node.
class Populator4RedrawLocker {
 public:
  explicit Populator4RedrawLocker(Populator4* node);
  ~Populator4RedrawLocker();
  Populator4RedrawLocker(const Populator4RedrawLocker&) = delete;
  Populator4RedrawLocker& operator=(const Populator4RedrawLocker&) = delete;

 private:
  Populator4* node_;
  bool previous_ = false;
};

// The parameter members, named as the parameters; bound to the node by address.
struct Populator4Settings {
  unsigned char previewInstances = 0;
  unsigned char showBoxInPreview = 1;
  unsigned char showBoxes = 0;
  unsigned char showWireframes = 0;
  nxObjectLink objectMaker;
  int uniqueVariations = 1;
  int renderQuality = 1;
  nxVector areaCentre;
  nxVector areaRotation;  // degrees
  double areaLengthA = 1000.0;
  double areaLengthB = 1000.0;
  nx2Vector objectSpacing{10.0, 10.0};
  nx2Vector randomness{1.0, 1.0};
  unsigned char useDensityShader = 0;
  nxShaderLink densityShader;
  unsigned char invertDensityShader = 0;
  unsigned char sitOnTerrain = 1;
  nxShaderLink terrainShader;
  nxPlanetLink planet;
  unsigned char sitOnObject = 0;
  nxObjectLink objectToSitOn;
  unsigned char freeFloating = 0;
  double minimumScale = 1.0;
  double maximumScale = 1.0;
  double minimumYRotation = 0.0;    // degrees
  double maximumYRotation = 360.0;  // degrees
  unsigned char leanToTerrainNormal = 0;
  double leanEffect = 0.5;
  double slopeOfMinLean = 45.0;   // degrees
  double slopeOfFullLean = 90.0;  // degrees
  nxString colourInfo;
  unsigned char tintDiffuseColour = 0;
  nxShaderLink colourFunction;
  unsigned char tintLuminosity = 0;
  nxShaderLink luminosityFunction;
  double diffuseColourMultiplier = 1.0;
  double luminosityMultiplier = 1.0;
  int seed = 0;
  unsigned char sampleBeforeTransform = 0;
  nxString numInstancesInfo;
  nxString resetModifiedSeparator;
  nxString modifiedInstancesInfo;
  unsigned char highlightModifiedInstances = 0;
  nxString deletedSeparator;
  nxString deletedInstancesInfo;
  unsigned char showDeletedInstances = 0;
  unsigned char repopulateEveryFrame = 0;
  unsigned char clipToCamera = 0;
  nxCameraLink clippingCamera;
  unsigned char useInstanceCache = 0;
  nxFileForRead instanceCacheFilenameToRead;
};

class Populator4 : public nxSceneMaker, public nxParticleInflator {
 public:
  Populator4();
  ~Populator4() override;

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  void OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) override;
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override;
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  void HandleXMLCustomCharacterData(const nxString& text) override { customText_ += text; }
  // The deleted set and the modified map travel in the node's custom data.
  bool WriteXMLCustomData(nxString indent, nxString& out) override;
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override;
  void HandleXMLCustomElementClosed(const nxString& element) override;
  bool WriteDeletedInstancesXML(const nxString& indent, nxString& out) const;
  bool WriteModifiedInstancesXML(const nxString& indent, nxString& out) const;
  bool ReadDeletedInstancesXML(const nxString& text);
  bool ReadModifiedInstancesXML(const nxString& text);
  // Tests make the blob encoding fail with their own; null puts the real one back.
  using BlobEncoder = nxString (*)(void* data, const size_t& size, int level);
  static void SetBlobEncoderForTests(BlobEncoder encoder);
  bool Make(nxScene& scene, Context context) override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // --- Particle inflation
  nxBoundingBox ParticleBoundingBox(nxParticle& particle) override;
  nxBoundingBox ParticleRenderBoundingBox(nxRenderState& state, nxParticle& particle) override;
  bool InflateMore(nxRenderState& state, nxParticle& particle, int& consumed) override;
  bool IntersectRay(int kind, const nxRay& ray, nxRenderState& state, nxParticle& particle,
                    nxIntersection& hit) override;
  bool IsBasicInstancer() override { return true; }
  int NumInstanceScenes() override {
    return settings_.uniqueVariations > 0 ? settings_.uniqueVariations : 1;
  }
  int InstanceSceneIndex(const nxParticle& particle) override;
  std::shared_ptr<nxScene> InstanceScene(unsigned long index) override;
  nxTransform<double> InstanceTransform(const nxParticle& particle) override;
  nxFCol ParticleDiffuseTint(nxRenderState& state, nxParticle& particle) override;
  nxFCol ParticleLuminosityTint(nxRenderState& state, nxParticle& particle) override;
  nxFCol InstancePreviewColour(const nxParticle&) override {
    return displayOptions_.GetPreviewColour().ToRender();
  }
  // The render triangle of one triangle of a variation scene, enlarged about its centre by k^(e/2)
  // when k > 1, in world space.
  std::unique_ptr<nxRenderTri> MakeRenderTri(const Populator4Instance& record,
                                             const nxTri& sceneTri, const nxScene& scene, double k,
                                             nxGeomGroup* group) const;
  // The instance's sixteen matrix floats as a transform and its inverse.
  static nxTransform<double> TransformOf(const Populator4Instance& record);

  // --- Population
  // Generates the instances when the node needs populating and the cache is off.
  bool PopulateIfNecessary();
  // Turns the cache off, marks the population and generates it.
  bool PopulateNow();
  // Level of detail and area transform from the parameters; marks the population.
  void InvalidatePopulation();
  void UpdateNumInstancesInfo();
  void UpdateEditingInfo();
  void LinkPlanetFromTerrainShader();

  // Recomputes one cell's placement without the area, clipping or density test.
  bool ComputeInstance(uint32_t id, nxVector& position, nxVector& rotationDegrees, nxVector& scale,
                       nxVector& up);
  // Position, scale, rotation in radians and normal; the forward matrix in row order.
  static void BuildInstanceMatrix(const nxFVector& position, const nxFVector& scale,
                                  const nxFVector& rotation, const nxFVector& normal,
                                  float out[16]);
  bool IsInsideArea(const nxVector& position, const nxTransform<double>& inverseArea) const;
  void CalcInstanceBoundingBox(Populator4Instance& instance) const;
  void ExpandTileBoundingBox(uint32_t tile, const nxBoundingBox& box);
  bool IsNotDeleted(const Populator4Instance& instance) const {
    return deleted_.find(instance.id) == deleted_.end();
  }

  // --- Grid and identifiers
  Populator4Grid Grid() const;
  int NumTilesA() const { return Grid().tilesA; }
  int NumTilesB() const { return Grid().tilesB; }
  Populator4Grid::TileAndCell TileOfId(uint32_t id) const { return Grid().TileOfId(id); }
  Populator4Grid::CellPosition TileAndCellOfId(uint32_t id) const {
    return Grid().TileAndCellOfId(id);
  }
  Populator4Grid::IdRange IdRangeOfTile(uint32_t tile) const { return Grid().IdRangeOfTile(tile); }

  // --- Instance store
  int32_t NumInstances() const { return instanceCount_; }
  // The record at a slot; null past the count.
  const Populator4Instance* InstanceAtSlot(int32_t slot) const;
  Populator4Instance* InstanceAtSlot(int32_t slot);
  // The slot of an identifier, -1 when the map has none.
  int32_t SlotOfId(uint32_t id) const;
  const std::vector<nxBoundingBox>& TileBoxes() const { return tileBoxes_; }
  int32_t NumVariationScenes() const { return variationCount_; }
  const std::vector<std::shared_ptr<nxScene>>& VariationScenes() const { return variations_; }

  // --- Instance cache files
  using BlockTable = std::vector<std::unique_ptr<Populator4Instance[]>>;
  // The form follows the extension: one holding an "x" (any case) gives the XML form, anything
  // else the chunked binary form. Written under a temporary name: a failed write keeps the
  // older file.
  static bool WriteInstanceCache(const nxString& fileName, const BlockTable& blocks, int32_t count);
  static bool WriteCacheV1(const nxString& fileName, const BlockTable& blocks, int32_t count);
  static bool WriteCacheXML(const nxString& fileName, const BlockTable& blocks, int32_t count);
  static bool WriteChunkV1(nxAtomicFile& file, const BlockTable& blocks, int32_t chunk,
                           int32_t first, int32_t last);
  static bool WriteChunkXML(nxAtomicFile& file, const BlockTable& blocks, int32_t first,
                            int32_t last);
  const BlockTable& Blocks() const { return blocks_; }
  // An empty path loads nothing and succeeds. A failed load keeps the node's instances.
  bool LoadInstanceCache(const nxString& path);
  bool LoadInstancesFromCache(const nxString& path);
  // Turns the cache off, generates, asks for a file name and writes the cache; path receives
  // the name written.
  bool PopulateAndWriteInstanceCache(nxString& path);
  bool CacheLoadPending() const { return cacheLoadPending_; }
  // The first child of the cache settings class, or a new one.
  Populator4CacheSettings* FindOrCreateCacheSettings();
  bool OnUserCreate() override;

  // Adds the ids to the deleted set (or takes them out); no undo is recorded here.
  void DeleteInstances(const std::set<uint32_t>& ids);
  void UndeleteInstances(const std::set<uint32_t>& ids);

  // Of the user's edits: the slots of the current, selected and deleted ids.
  void IndexPendingInstanceIds();
  void ApplyInstanceModifications();

  // --- Instance editing: edits are keyed by id, never by slot, so they outlive a regeneration.
  using ModificationMap = std::map<uint32_t, std::shared_ptr<PopulatorParticle4ExtraData>>;
  void SetEditing(bool on);
  bool IsEditing() const;
  void DeleteSelectedInstances();
  void RestoreSelectedDeletedInstances();
  void RestoreAllDeletedInstances();
  void ToggleInstanceSelected(uint32_t id);
  // Gives the instance a record reproducing its generated placement; false without an instance
  // or when the placement rule fails.
  bool BeginInstanceModification(uint32_t id);
  void ApplyInstanceModification(Populator4Instance& record, const nxFVector& offset,
                                 const nxFVector& rotationDegrees, const nxFVector& scale);
  // Rotation in degrees; without a rotation or scale the instance keeps its current one.
  void SetInstanceTransform(uint32_t id, const nxVector& position,
                            const std::optional<nxVector>& rotationDegrees,
                            const std::optional<nxVector>& scale);
  void RestoreInstanceModifications(const ModificationMap& records, bool replace);
  void ResetSelectedModifiedInstances();
  void ResetAllModifiedInstances();

  int32_t SlotOfInstanceId(uint32_t id) const { return SlotOfId(id); }
  bool IsInstanceIdNotDeleted(uint32_t id) const;
  bool IsInstanceSlotNotDeleted(int32_t slot) const;
  static nxBoundingBox InstanceBounds(const Populator4Instance& record);
  nxBoundingBox InstanceBoundsAtSlot(int32_t slot) const;
  static nxTransform<double> InstanceTransform(const Populator4Instance& record) {
    return TransformOf(record);
  }
  static nxVector InstancePosition(const Populator4Instance& record);
  // The slot of the nearest instance whose box the ray enters, -1 for none.
  int32_t PickInstanceSlot(const nxRay& ray) const;

  const std::set<uint32_t>& Selection() const { return selection_; }
  void SelectInstance(uint32_t id) { selection_.insert(id); }
  void ClearSelection() { selection_.clear(); }
  // Enters (id, slot) unless the id already has a slot.
  void EnterInstanceSlot(uint32_t id, int32_t slot) { idToSlot_.emplace(id, slot); }
  uint32_t CurrentInstanceId() const { return currentId_; }
  void SetCurrentInstanceId(uint32_t id) { currentId_ = id; }
  const std::set<uint32_t>& DeletedInstances() const { return deleted_; }
  const ModificationMap& ModifiedInstances() const { return modified_; }
  bool ModificationsPending() const { return modificationsPending_; }
  bool DeletedSetLoaded() const { return deletedSetLoaded_; }

  // --- State
  const Populator4Settings& Settings() const { return settings_; }
  const nxTransform<double>& AreaTransform() const { return areaTransform_; }
  double LodDistanceFactor() const { return lodDistanceFactor_; }
  double LodExponent() const { return lodExponent_; }
  bool NeedsPopulation() const { return needsPopulation_; }
  bool IsPlacementRunning() const { return placementRunning_; }
  bool PlacementRefused() const { return placementRefused_; }
  bool IsChanging() const { return changing_; }
  void SetChanging(bool changing) { changing_ = changing; }
  nxShader* DiffuseTintShader() const { return diffuseTintShader_; }
  nxShader* LuminosityTintShader() const { return luminosityTintShader_; }
  apPreviewDisplayOptions& DisplayOptions() { return displayOptions_; }
  Populator4PreviewHandler& PreviewHandlerRef() { return *previewHandler_; }

  // Tests start the placement workers and time the progress reports with their own.
  void SetPlacementHooks(Populator4ThreadManager::WorkerStarter starter,
                         Populator4ThreadManager::Clock clock) {
    starterForTests_ = std::move(starter);
    clockForTests_ = clock;
  }

  static constexpr const char* kClassName = "populator_v4";

 private:
  // What a generation anchors to: the temporary planet sphere (owned, destroyed with
  // nxDestroyObject), the terrain shader and the object sampler.
  struct Anchors {
    nxBase* sphere = nullptr;
    nxShader* terrain = nullptr;  // not owned
    std::unique_ptr<nxObjectSampler> sampler;
  };
  void MakeAnchors(Anchors& anchors);
  void ReleaseAnchors(Anchors& anchors);
  void FillThreadData(Populator4GlobalThreadData& data, const Anchors& anchors) const;

  // Builds one prepared scene per variation of "object_maker"; a failure releases them all
  // with the instances.
  bool MakeVariationScenes();
  // This node's variation scenes are being made on this thread, so its object maker led back
  // to it: the link that closed the loop, that of the innermost population being made, is
  // reported as refused, the way a link to itself is.
  bool RefusesMakerLoop() const;
  // The grid of the current area and spacing, or none (reported, with the node) when its cells
  // cannot all have identifiers: generation and a cache's load are refused alike.
  std::optional<Populator4Grid> GridHoldingIdentifiers();
  const nxScene* VariationSceneOf(const Populator4Instance& record) const;
  void DeclareParams();
  bool IsNoPopulationParam(int index) const;
  void ReleaseInstanceStore();
  void NewBlockTable();
  // The slot's record; its block is made when first needed, with room only up to the slot end
  // when that comes before the block's own end.
  Populator4Instance* SlotForWriting(int32_t slot, int32_t end);
  void HandlePopulationCreated();

  Populator4Settings settings_;
  nxIntHint uniqueVariationsHint_;
  nxIntHint renderQualityHint_;
  nxDoubleHint yRotationHint_;
  nxDoubleHint areaLengthHint_;
  nxDoubleHint slopeHint_;
  nxDoubleHint colourMultiplierHint_;
  Populator4_RandomiseButton randomiseButton_;
  Populator4_CalculateButton populateButton_;
  Populator4_ResetAllModificationsButton resetModificationsButton_;
  Populator4_ResetDeletedButton resetDeletedButton_;
  Populator4_StartEditingButton startEditingButton_;
  Populator4_FinishEditingButton finishEditingButton_;
  Populator4_CacheSettingsButton cacheSettingsButton_;
  nxStringHint colourInfoHint_;
  nxStringHint numInstancesHint_;
  nxStringHint resetModifiedSeparatorHint_;
  nxStringHint modifiedInstancesHint_;
  nxStringHint deletedSeparatorHint_;
  nxStringHint deletedInstancesHint_;
  apPreviewDisplayOptions displayOptions_;

  bool needsPopulation_ = false;
  bool cacheLoadPending_ = true;
  nxShader* densityShader_ = nullptr;         // not owned
  nxShader* diffuseTintShader_ = nullptr;     // not owned
  nxShader* luminosityTintShader_ = nullptr;  // not owned

  // The instance store: a table of blocks of records, filled slot by slot.
  static constexpr uint32_t kBlockSize = 65536;
  static constexpr uint32_t kNumBlocks = 65536;
  BlockTable blocks_;
  int32_t instanceCount_ = 0;
  std::map<uint32_t, int32_t> idToSlot_;
  std::vector<nxBoundingBox> tileBoxes_;
  std::vector<std::shared_ptr<nxScene>> variations_;
  // Beside each variation, how far its inflation's level of detail can reach; made by Make.
  std::vector<nxInflationReach> reaches_;
  int32_t variationCount_ = 0;

  double lodDistanceFactor_ = 1.0;
  double lodExponent_ = 0.5;
  nxTransform<double> areaTransform_;
  bool placementRunning_ = false;
  // The last population could not run: the system refused its placement threads.
  bool placementRefused_ = false;
  bool changing_ = false;
  unsigned int progressId_ = 0;

  // Instance editing: keyed by identifier, so edits survive a regeneration.
  uint32_t currentId_ = 0;
  std::set<uint32_t> selection_;
  std::set<uint32_t> deleted_;
  std::map<uint32_t, std::shared_ptr<PopulatorParticle4ExtraData>> modified_;
  bool modificationsPending_ = false;
  bool deletedSetLoaded_ = false;
  nxString customText_;
  // 0 outside the edit elements, 1 inside "deletedInstances", 2 inside "modifiedInstances".
  int32_t xmlReadState_ = 0;

  std::unique_ptr<Populator4PreviewHandler> previewHandler_;
  Populator4ThreadManager::WorkerStarter starterForTests_;
  Populator4ThreadManager::Clock clockForTests_ = nullptr;
};
