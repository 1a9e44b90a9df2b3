// nxRender: one render of one scene. So far what scenes and render triangles use of it: the
// context, the scene and main render state, the sorting switch, the jitter table and subdivision
// values, and the embree scene's record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"

class nxRenderState;
class nxScene;

namespace nxRenderContext {
enum Context : int32_t {
  kNone = 0,         // before Init
  kFinalRender = 1,  // the render node's final render
  kPreview = 2,      // the interactive preview
};
}  // namespace nxRenderContext

class nxRender {
 public:
  static constexpr int kJitterTableSize = kNxRenderRandomTableSize;
  static_assert(kJitterTableSize == nxView::kJitterTableSize, "one jitter table size");

  // Fills the jitter table.
  nxRender();
  // Gives back what the render still holds of its scene's embree scene, and leaves its scene.
  ~nxRender();
  nxRender(const nxRender&) = delete;
  nxRender& operator=(const nxRender&) = delete;

  nxRenderContext::Context RenderContext() const { return context_; }
  void SetRenderContext(nxRenderContext::Context context) { context_ = context; }

  // The scene the render renders; not owned.
  nxScene* Scene() const { return scene_; }
  void SetScene(nxScene* scene) { scene_ = scene; }

  // Render target n, no range check: 0 <= n < NumRenderTargets().
  nxRenderTarget& RenderTarget(int n) { return targets_[static_cast<size_t>(n)]; }
  const nxRenderTarget& RenderTarget(int n) const { return targets_[static_cast<size_t>(n)]; }
  int NumRenderTargets() const { return static_cast<int>(targets_.size()); }

  // The state used for pass set-up, absent before Init; not owned here.
  nxRenderState* RenderState() const { return renderState_; }
  void SetRenderState(nxRenderState* state) { renderState_ = state; }

  // With everything ray traced, the rasteriser leaves default-method objects alone.
  bool RayTraceEverything() const { return rayTraceEverything_; }
  void SetRayTraceEverything(bool on) { rayTraceEverything_ = on; }
  // Whether SortElements gives the rasteriser the objects of the default render method.
  bool SortsDefaultMethodObjects() const {
    return context_ != nxRenderContext::kPreview && !rayTraceEverything_;
  }

  // --- What render triangles read while they are split
  // Uniform numbers in [0, 1]: a Mersenne Twister seeded with 0, each output / 4294967295.
  const float* JitterTable() const { return jitterTable_.get(); }
  // 0.1 with "microvertex_jittering" on, else 0.
  double MicrovertexJitter() const { return microvertexJitter_; }
  void SetMicrovertexJitter(double jitter) { microvertexJitter_ = jitter; }
  // 1.0 with "detail_jittering" on, else 0.
  double DetailJitter() const { return detailJitter_; }
  void SetDetailJitter(double jitter) { detailJitter_ = jitter; }
  // The subdivision settings the split vertices and the view's triangle test read.
  struct SubdivValues {
    double displacementFilter = 0.0;          // "displacement_filter"
    bool stabiliseRayDetailInMotion = false;  // "stabilise_ray_detail_in_motion"
    nxTriSplitFlags splitFlags;               // "fully_adaptive", "force_all_edges"
  };
  const SubdivValues& Subdiv() const { return subdiv_; }
  void SetSubdiv(const SubdivValues& values) { subdiv_ = values; }
  // Motion blur in its 3D mode: render triangles are projected at shutter open and close.
  bool MotionBlur3D() const { return motionBlur3D_; }
  void SetMotionBlur3D(bool on) { motionBlur3D_ = on; }

  // --- The embree scene of the render's scene, rebuilt by its preparation and released by its
  // clean-up and by the render's own.
  // Deletes the embree scene, empties the instance ranges and gives back the use token.
  void ReleaseEmbreeScene() { embree_.Release(); }
  // Releases what is held, takes a new use token and builds the embree scene of scene.
  void BuildEmbreeScene(nxScene& scene) { embree_.Rebuild(scene); }
  // Read by every embree query of the render's threads.
  const nxEmbreeRenderData& EmbreeData() const { return embree_; }

 private:
  nxRenderContext::Context context_ = nxRenderContext::kNone;
  nxScene* scene_ = nullptr;  // not owned
  std::vector<nxRenderTarget> targets_;
  nxRenderState* renderState_ = nullptr;  // not owned
  bool rayTraceEverything_ = false;
  double microvertexJitter_ = 0.0;
  double detailJitter_ = 0.0;
  SubdivValues subdiv_;
  bool motionBlur3D_ = false;
  std::unique_ptr<float[]> jitterTable_;
  nxEmbreeRenderData embree_;
};
