// nxRender: the jitter table, and leaving the scene at destruction.
#include "nxlib/render/render.h"

#include "nxlib/scene/scene.h"

nxRender::nxRender() : jitterTable_(nxBuildRenderRandomTable()) {}

nxRender::~nxRender() {
  embree_.Release();
  // A scene outliving its render must not reach the render from its clean-up.
  if (scene_ && scene_->PRender() == this) scene_->SetRender(nullptr);
}
