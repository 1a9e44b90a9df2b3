// nxObjectSampler and nxMultiObjectSampler: ray hits on, and points dropped onto, the geometry of
// scene makers outside the render's scene, each through a private prepared scene.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

class nxBase;
class nxRenderState;
class nxScene;
class nxSceneMaker;
class nxShader;

// Built once; the queries change only their arguments, so any number of threads may query at
// once with their own states.
class nxObjectSampler {
 public:
  // The maker's geometry made for context 5 into a private scene, prepared and given its legacy
  // accelerator. A null maker gives a sampler whose queries all fail.
  explicit nxObjectSampler(nxSceneMaker* maker);
  virtual ~nxObjectSampler();
  nxObjectSampler(const nxObjectSampler&) = delete;
  nxObjectSampler& operator=(const nxObjectSampler&) = delete;

  // Drops the state's P along its N onto the geometry (both sides) and sets the state up at the
  // landing point with the material's displacements; a miss leaves the state as it was.
  virtual bool Displace(nxRenderState& state) const;
  // As Displace with only the geometry displacement, the normals as found on the geometry.
  virtual bool DisplaceToGeometry(nxRenderState& state) const;
  // Nearest hit along the ray's segment (in the sampler scene's space) over every group.
  virtual bool IntersectRay(nxRenderState& state, nxRay& ray, nxIntersection& hit) const;

  // Displace, keeping only P and N of its changes.
  bool DisplaceWithBackup(nxRenderState& state) const;

  // The private scene's bounds; false without a scene.
  bool Bounds(nxBoundingBox& box) const;

 protected:
  enum class Mode { kFull, kFullNoFlip, kGeometryOnly };
  // The drop of Displace, through the virtual IntersectRay; box bounds the geometry searched.
  bool Drop(nxRenderState& state, const nxBoundingBox& box, Mode mode) const;

 private:
  nxSceneMaker* maker_ = nullptr;  // not owned
  std::unique_ptr<nxScene> scene_;
};

// Every scene maker below root whose "surface_shader" links to shader, population nodes left
// out.
class nxMultiObjectSampler : public nxObjectSampler {
 public:
  nxMultiObjectSampler(nxBase* root, nxShader* shader);
  ~nxMultiObjectSampler() override;

  // As the single sampler, but never flips the normal for double-sided materials.
  bool Displace(nxRenderState& state) const override;
  // The first sampler in order whose hit may stop the search decides; otherwise the nearest.
  bool IntersectRay(nxRenderState& state, nxRay& ray, nxIntersection& hit) const override;

  int NumSamplers() const { return static_cast<int>(samplers_.size()); }

 private:
  nxBase* root_ = nullptr;      // not owned
  nxShader* shader_ = nullptr;  // not owned
  std::vector<std::unique_ptr<nxObjectSampler>> samplers_;
};
