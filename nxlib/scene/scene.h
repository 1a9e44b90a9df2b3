// nxScene: the render scene that scene makers fill and renderers read, and nxScopedSceneGroup.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <vector>

#include "nxlib/accel/accelerator.h"
#include "nxlib/accel/fast_qsort.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene_elements.h"
#include "nxlib/scene/scene_group_affector.h"
#include "nxlib/scene/skeleton.h"

class nxAtmosList;
class nxMaterial;
class nxParticleInflator;
class nxRender;
class nxSceneMaker;
class nxShader;
class nxView;
class nxRenderState;

// Elements are addressed by 1-based 32-bit indices, 0 meaning none; the accessors do not check
// ranges. While a group is open every addition but lights goes to the group's child scene.
// Built and prepared by one thread at a time; nothing is locked.
class nxScene {
 public:
  static constexpr int kParticlesPerBlock = 32768;
  static constexpr int kParticleBlockSlots = 32769;
  static constexpr int32_t kMaxParticles = 1 << 30;

  struct PAndPHistory {
    nxVector p;
    nxVector pHistory;
  };

  // Filled and read by the application's micropolygon handling; the scene never reads it.
  struct RenderTriCache {
    int32_t value1 = 0;
    int32_t value2 = 1;
    std::deque<nxRenderTri> queue1;
    std::deque<nxRenderTri> queue2;
    nxTransform<double> transform1;
    nxTransform<double> transform2;
  };

  nxScene();
  ~nxScene();
  nxScene(const nxScene&) = delete;
  nxScene& operator=(const nxScene&) = delete;

  // --- Life cycle: Init before building; Cleanup empties the scene again.
  bool Init();
  bool Cleanup();
  // A maker that could not put in what its node describes because the system refused it what
  // it needed (threads) says so: a frame of this scene would be wrong. Cleared by Cleanup.
  void MarkIncomplete() { incomplete_ = true; }
  bool Incomplete() const { return incomplete_; }

  // --- Preparation for render (one thread; the render's workers only read a prepared scene)
  // Children first (a shared child once), then the bounds in this scene's own space, the totals,
  // the accelerator clients and, for the scene its render renders, the embree scene. Once until
  // Cleanup.
  void PrepForRender();
  // Orders the elements the rasteriser processes by ascending key: the centroid along axis, or,
  // with byArea, minus twice the area; particles always by position.
  void SortElements(const nxVector& axis, bool byArea);
  // Bounding-interval hierarchies over the triangle clients of this scene and its children.
  void BuildLegacyTriAccelerator();
  // Splits triangles of the child scenes that the view finds too large; 1 on success.
  int PreSplitTris(nxView& view, nxRenderState& state);

  // --- Counts
  uint32_t NumMaterials() const { return static_cast<uint32_t>(materials_.size()); }
  uint32_t NumPts() const { return static_cast<uint32_t>(points_.size()); }
  uint32_t NumHistoricalPts() const { return static_cast<uint32_t>(historicalPoints_.size()); }
  uint32_t NumTexVerts() const { return static_cast<uint32_t>(texVerts_.size()); }
  uint32_t NumNormals() const { return static_cast<uint32_t>(normals_.size()); }
  uint32_t NumParticles() const { return static_cast<uint32_t>(numParticles_); }
  uint32_t NumTris() const { return static_cast<uint32_t>(tris_.size()); }
  uint32_t NumLights() const { return static_cast<uint32_t>(lights_.size()); }
  uint32_t NumGroups() const { return static_cast<uint32_t>(groups_.size()); }
  uint32_t NumSortedElements() const { return static_cast<uint32_t>(numSortedElements_); }
  uint32_t TotalNumTrisAtPrep() const { return totalTrisAtPrep_; }
  uint32_t TotalNumParticlesAtPrep() const { return totalParticlesAtPrep_; }
  uint32_t NumAtmospheres() const { return static_cast<uint32_t>(atmospheres_.size()); }

  // --- Element access (1-based, unchecked)
  nxPoint* GetPPoint(uint32_t i) { return &points_[i - 1]; }
  const nxPoint* GetPPoint(uint32_t i) const { return &points_[i - 1]; }
  nxPoint* GetPPointHistory(uint32_t i) { return &historicalPoints_[i - 1]; }
  // Point i itself when there is no historical point i.
  const nxPoint* GetPPointHistory(uint32_t i) const {
    return i > historicalPoints_.size() ? &points_[i - 1] : &historicalPoints_[i - 1];
  }
  nxTexVert* GetPTexVert(uint32_t i) { return &texVerts_[i - 1]; }
  const nxTexVert* GetPTexVert(uint32_t i) const { return &texVerts_[i - 1]; }
  nxNormal* GetPNormal(uint32_t i) { return &normals_[i - 1]; }
  const nxNormal* GetPNormal(uint32_t i) const { return &normals_[i - 1]; }
  nxNormal* GetPNormalHistory(uint32_t i) { return &normalHistory_[i - 1]; }
  const nxNormal* GetPNormalHistory(uint32_t i) const { return &normalHistory_[i - 1]; }
  nxTri* GetPTri(uint32_t i) { return &tris_[i - 1]; }
  const nxTri* GetPTri(uint32_t i) const { return &tris_[i - 1]; }
  nxLight* GetPLight(uint32_t i) { return &lights_[i - 1]; }
  const nxLight* GetPLight(uint32_t i) const { return &lights_[i - 1]; }
  nxParticle* GetPParticle(uint32_t i) {
    return &particleBlocks_[i / kParticlesPerBlock][i % kParticlesPerBlock];
  }
  const nxParticle* GetPParticle(uint32_t i) const {
    return &particleBlocks_[i / kParticlesPerBlock][i % kParticlesPerBlock];
  }
  nxGeomGroup* GetPGroup(int32_t i) { return &groups_[static_cast<size_t>(i - 1)]; }
  const nxGeomGroup* GetPGroup(int32_t i) const { return &groups_[static_cast<size_t>(i - 1)]; }
  nxShader* GetPAtmosphere(uint32_t i) const { return atmospheres_[i - 1]; }
  // -1 for scene material 0 (none).
  int64_t GetPersistentMaterialIndex(uint32_t i) const {
    return i == 0 ? -1 : static_cast<int64_t>(materials_[i - 1]);
  }
  // The store's material: valid for the life of the library, shared by every user of the entry.
  nxMaterial* GetPMaterial(uint32_t i) const;
  // Rewrites material i in the store, re-registering the entry with its new shaders so that
  // their destruction still clears it; the entry's ray mask is kept.
  void ReplaceMaterial(uint32_t i, const nxMaterial& material);
  // The scene's atmospheres along the state's current ray, as a material's atmosphere pass does
  // for its own shader; true.
  bool AtmosShade(nxRenderState& state);

  // --- Fetching: zeroes `out`, reads indices up to the first 0 or `count` elements; returns
  // `count` when all were fetched, else 0. Transformed results carry single precision.
  int GetPointVecs(const uint32_t* indices, nxVector* out, int count, bool transformed) const;
  int GetPointVecs(const uint32_t* indices, nxFVector* out, int count, bool transformed) const;
  int GetHistoricPointVecs(const uint32_t* indices, PAndPHistory* out, int count,
                           bool transformed) const;
  int GetTexVecs(const uint32_t* indices, nxVector* out, int count) const;
  // Transformed normals are unit length (a zero normal stays zero).
  int GetNormals(const uint32_t* indices, nxVector* out, int count, bool transformed) const;

  // --- Switches and values
  void SetTransform(const nxTransform<double>& t) { transform_ = t; }
  nxTransform<double> GetTransform() const { return transform_; }
  void SetRender(nxRender* render) { render_ = render; }
  nxRender* PRender() const { return render_; }
  void SetBackgroundMaterial(uint32_t material) { backgroundMaterial_ = material; }
  uint32_t GetHBackgroundMaterial() const { return backgroundMaterial_; }
  void SetSortingBias(double bias) { sortingBias_ = bias; }
  double SortingBias() const { return sortingBias_; }
  void SetAllowsTriSubdivision(bool on) { allowsTriSubdivision_ = on; }
  bool AllowsTriSubdivision() const { return allowsTriSubdivision_; }
  void SetAllowsOpacityShaders(bool on) { allowsOpacityShaders_ = on; }
  bool AllowsOpacityShaders() const { return allowsOpacityShaders_; }
  void SetIsAllowedInRendersThatSubdivide(bool on) { allowedInRendersThatSubdivide_ = on; }
  bool IsAllowedInRendersThatSubdivide() const { return allowedInRendersThatSubdivide_; }
  void SetPrimaryRenderMethod(nxSceneRenderMethod::Method m) { primaryRenderMethod_ = m; }
  nxSceneRenderMethod::Method PrimaryRenderMethod() const { return primaryRenderMethod_; }
  void SetCastsShadows(bool on) { castsShadows_ = on; }
  bool CastsShadows() const { return castsShadows_; }
  void SetIsVisibleInReflections(bool on) { visibleInReflections_ = on; }
  bool IsVisibleInReflections() const { return visibleInReflections_; }
  void SetVisibilityMode(nxSceneVisibilityMode m) {
    visibilityMode_ = visibilityModeInRasteriser_ = visibilityModeInRayTracer_ = m;
  }
  void SetVisibilityModeInRasteriser(nxSceneVisibilityMode m) { visibilityModeInRasteriser_ = m; }
  void SetVisibilityModeInRayTracer(nxSceneVisibilityMode m) { visibilityModeInRayTracer_ = m; }
  nxSceneVisibilityMode VisibilityMode() const { return visibilityMode_; }
  nxSceneVisibilityMode VisibilityModeInRasteriser() const { return visibilityModeInRasteriser_; }
  nxSceneVisibilityMode VisibilityModeInRayTracer() const { return visibilityModeInRayTracer_; }
  bool IsVisibleOrHoldout() const { return nxIsVisibleOrHoldout(visibilityMode_); }
  bool IsVisibleOrHoldoutInRasteriser() const {
    return nxIsVisibleOrHoldout(visibilityModeInRasteriser_);
  }
  bool IsVisibleOrHoldoutInRayTracer() const {
    return nxIsVisibleOrHoldout(visibilityModeInRayTracer_);
  }

  // --- Other accessors
  nxShader* GetOverrideSurfaceShader() const { return overrideSurfaceShader_; }
  nxParticleInflator* GetParticleInflator() const { return particleInflator_; }
  nxSkeleton::Skeleton* Skeleton() const { return skeleton_.get(); }
  nxAtmosList* AtmosList() const { return atmosList_.get(); }
  bool IsSorted() const { return sorted_; }
  bool IsPreppedForRender() const { return preppedForRender_; }
  const nxBoundingBox& BoundingBoxR() const { return boundingBox_; }
  nxBoundingBox BoundingBoxT() const { return transform_.BoundingBox(boundingBox_); }
  // The clients are made by preparation, the legacy triangle accelerator by
  // BuildLegacyTriAccelerator; none exist before.
  nxAcceleratorClient* GetPTriAcceleratorClient() const { return triAcceleratorClient_.get(); }
  nxAcceleratorClient* GetPParticleAcceleratorClient() const {
    return particleAcceleratorClient_.get();
  }
  nxAccelerator* GetPTriAccelerator() const { return legacyTriAccelerator_.get(); }
  nxAccelerator* GetPParticleAccelerator() const { return particleAccelerator_.get(); }
  // 1 <= i <= NumSortedElements().
  nxTriSortElmt GetSortedElementInfo(int i) const { return sortedElements_[i]; }
  nxTriSortElmt GetSortedElementInfoReversed(int i) const {
    return sortedElements_[numSortedElements_ + 1 - i];
  }
  RenderTriCache* GetPRenderTriCache(bool create);
  int32_t CurrentGroup() const { return currentGroup_; }

  // --- Adding elements: each returns the receiving scene's new count (the new index).
  uint32_t AddPoint(const nxPoint& p);
  uint32_t AddTexVert(const nxTexVert& t);
  uint32_t AddNormal(const nxNormal& n);
  uint32_t AddTri(const nxTri& t);
  // 0 when the scene already holds kMaxParticles.
  uint32_t AddParticle(const nxParticle& p);
  // Never forwarded: lights stay in the scene the makers were handed.
  uint32_t AddLight(const nxLight& l);
  // 0 for a null shader.
  uint32_t AddAtmosphere(nxShader* shader);
  uint32_t AddMaterial(const nxMaterial& material);
  // Inside a group the group's ray mask is used instead of rayMask.
  uint32_t AddMaterial(const nxMaterial& material, int rayMask);
  void AssignOverrideSurfaceShader(nxShader* shader);
  void AssignParticleInflator(nxParticleInflator* inflator);

  // --- Groups. Groups do not nest: close each before opening the next.
  int32_t BeginGroup(const nxString& name);
  int32_t BeginGroup() { return BeginGroup(nxString()); }
  void EndGroup();
  // Attaches an outside scene as a closed group that does not own it; returns 1.
  int AddScene(const std::shared_ptr<nxScene>& child, const nxString& name);
  int AddScene(const std::shared_ptr<nxScene>& child) { return AddScene(child, nxString()); }
  void BeginGroupAffectors(nxSceneVisibilityMode mode, bool visibleInReflections,
                           bool castsShadows);
  void EndGroupAffectors();
  const nxSceneGroupAffector& GroupAffectors() const { return *groupAffectors_; }

  // --- Live modifications
  void SubmitProgenitorCacheForLiveMods(const std::shared_ptr<nxScene>& scene) {
    progenitorCache_ = scene;
  }
  std::shared_ptr<nxScene> GetPProgenitorCacheForLiveMods() const { return progenitorCache_; }

  // --- List maintenance (never forwarded)
  void TrimPointList(int n);
  void TrimNormalList(int n);
  void TrimTexVertList(int n);
  void TrimTriList(int n);
  void ClearNormals(bool keepTriNormalIndices);
  void MakeHistoricalPoints() { historicalPoints_ = points_; }
  void ClearHistoricalPoints() { historicalPoints_.clear(); }
  // Kept for callers; they change nothing.
  int AllocMatList() { return 1; }
  int AllocPtList() { return 1; }
  int AllocTVList() { return 1; }
  int AllocNormalList() { return 1; }
  int AllocTriList() { return 1; }
  int AllocLightList() { return 1; }
  int AllocAtmosList() { return 1; }
  int AllocGroupList() { return 1; }
  // Creates the empty particle block table.
  int AllocParticleList();

  // Unit face normal, oriented as (p2 - p0) x (p1 - p0).
  nxVector CalcTriNormal(const nxTri* tri, bool transformed) const;

  // --- Primitive generators: 1 on success, 0 as soon as an addition fails.
  int AddPolyPlane(const nxVector& origin, const nxVector& edgeA, const nxVector& edgeB,
                   unsigned material);
  int AddPolyPlane(const nxVector& origin, const nxVector& edgeA, const nxVector& edgeB,
                   bool inStrips, unsigned material);
  int AddPolyDisc(const nxVector& centre, double radius1, double radius2, const nxVector& axis,
                  double startAngle, int segments, unsigned material);
  int AddPolyCylinder(const nxVector& centre, const nxVector& radii, const nxVector& axis,
                      double startAngle, int segments, int rings, unsigned material);
  int AddPolySphere(const nxVector& centre, const nxVector& radii, const nxVector& axis,
                    double startAngle, int segments, int rings, bool withNormals, bool withTexVerts,
                    unsigned material);
  int AddPolySphere(const nxVector& centre, const nxVector& radii, int segments, int rings,
                    unsigned material);

  // --- Output
  // The scene's own points and triangles as text.
  void Dump(std::ostream& file) const;
  // Through the object-writer class named by the file's extension; 1 on success.
  int WriteObjectFile(nxSceneMaker* maker, const char* fileName, int* frame);

 private:
  friend class nxGeomGroup;
  friend class nxSceneTestAccess;

  // The open group's child scene, or null when no group is open.
  std::shared_ptr<nxScene> CurrentChild() const;
  void FreeParticles();
  void FreeAccelerators();

  std::weak_ptr<nxScene> self_;
  nxTransform<double> transform_;
  std::vector<uint64_t> materials_;
  std::vector<nxPoint> points_;
  std::vector<nxPoint> historicalPoints_;
  std::vector<nxTexVert> texVerts_;
  std::vector<nxNormal> normals_;
  std::vector<nxNormal> normalHistory_;
  int32_t numParticles_ = 0;
  std::unique_ptr<std::unique_ptr<nxParticle[]>[]> particleBlocks_;
  std::vector<nxTri> tris_;
  std::vector<nxLight> lights_;
  std::vector<nxShader*> atmospheres_;              // not owned
  nxShader* overrideSurfaceShader_ = nullptr;       // not owned
  nxParticleInflator* particleInflator_ = nullptr;  // not owned
  std::vector<nxGeomGroup> groups_;
  int32_t currentGroup_ = 0;
  std::unique_ptr<RenderTriCache> renderTriCache_;
  std::shared_ptr<nxScene> progenitorCache_;
  uint32_t backgroundMaterial_ = 0;
  double sortingBias_ = 0.0;
  bool allowsTriSubdivision_ = true;
  bool allowsOpacityShaders_ = true;
  bool allowedInRendersThatSubdivide_ = true;
  bool castsShadows_ = true;
  bool visibleInReflections_ = true;
  nxSceneVisibilityMode visibilityMode_ = kNxSceneVisible;
  nxSceneVisibilityMode visibilityModeInRasteriser_ = kNxSceneVisible;
  nxSceneVisibilityMode visibilityModeInRayTracer_ = kNxSceneVisible;
  nxSceneRenderMethod::Method primaryRenderMethod_ = nxSceneRenderMethod::kDefault;
  std::unique_ptr<nxSceneGroupAffector> groupAffectors_;
  bool sorted_ = false;
  std::unique_ptr<nxTriSortElmt[]> sortedElements_;
  int32_t numSortedElements_ = 0;
  bool preppedForRender_ = false;
  bool incomplete_ = false;
  nxBoundingBox boundingBox_;
  uint32_t totalTrisAtPrep_ = 0;
  uint32_t totalParticlesAtPrep_ = 0;
  std::unique_ptr<nxSkeleton::Skeleton> skeleton_;
  std::unique_ptr<nxAtmosList> atmosList_;
  std::unique_ptr<nxAcceleratorClient> triAcceleratorClient_;
  std::unique_ptr<nxAcceleratorClient> particleAcceleratorClient_;
  std::unique_ptr<nxAccelerator> legacyTriAccelerator_;
  std::unique_ptr<nxAccelerator> particleAccelerator_;
  nxRender* render_ = nullptr;  // not owned
};

// Opens a group for its lifetime.
class nxScopedSceneGroup {
 public:
  nxScopedSceneGroup(nxScene& scene, const nxString& name)
      : group_(static_cast<uint32_t>(scene.BeginGroup(name))), scene_(scene) {}
  ~nxScopedSceneGroup() { scene_.EndGroup(); }
  nxScopedSceneGroup(const nxScopedSceneGroup&) = delete;
  nxScopedSceneGroup& operator=(const nxScopedSceneGroup&) = delete;

  uint32_t GetHGroup() const { return group_; }
  nxGeomGroup* GetPGroup() const { return scene_.GetPGroup(static_cast<int32_t>(group_)); }

 private:
  uint32_t group_;
  nxScene& scene_;
};
