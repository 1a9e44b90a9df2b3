// nxRender: one render of one scene. So far what the scene preparation and sorting use of it: the
// context, the scene and main render state, the sorting switch and the embree scene's record.
#pragma once

#include <cstdint>

#include "nxlib/accel/embree_scene.h"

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
  nxRender() = default;
  // Gives back what the render still holds of its scene's embree scene, and leaves its scene.
  ~nxRender();
  nxRender(const nxRender&) = delete;
  nxRender& operator=(const nxRender&) = delete;

  nxRenderContext::Context RenderContext() const { return context_; }
  void SetRenderContext(nxRenderContext::Context context) { context_ = context; }

  // The scene the render renders; not owned.
  nxScene* Scene() const { return scene_; }
  void SetScene(nxScene* scene) { scene_ = scene; }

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
  nxScene* scene_ = nullptr;              // not owned
  nxRenderState* renderState_ = nullptr;  // not owned
  bool rayTraceEverything_ = false;
  nxEmbreeRenderData embree_;
};
