// apSubSceneMaker: the base of makers that build their geometry once into a shared sub-scene
// and instance it into every scene they make, updating only transforms where they can.
#pragma once

#include <memory>

#include "lvlib/builtinnodes/scene_maker.h"
#include "nxlib/foundation/string.h"
#include "nxlib/scene/scene.h"

// Exported for the node plug-in, whose cube, lake, octahedron and planet derive from it.
// Everything runs on the thread that edits the project or builds scenes.
class apSubSceneMaker : public apSceneMaker {
 public:
  // The names of the position, rotation and scale parameters; empty when the node has none.
  apSubSceneMaker(nxString positionParamName, nxString rotationParamName, nxString scaleParamName);
  ~apSubSceneMaker() override;

  // Rebuilds when out of date and adds the sub-scene under the node's path; in the rayport
  // context (6) copies the cached render triangles instead. A failed rebuild is reported, adds
  // nothing and returns false; the next Make tries again.
  bool Make(nxScene& scene, Context context) override;
  // Position, rotation, angular-position, name and visibility changes update the existing
  // sub-scene in place; any other change marks it out of date.
  void OnParamChanged(int index, nxBase* changer) override;

  // --- What a subclass supplies, in slot order
  // Adds the surface geometry and materials; false on failure.
  virtual bool MakeSurface(nxScene& scene) = 0;
  // Adds what is not surface geometry (atmospheres and the like); the base adds nothing.
  virtual bool MakeNonSurface(nxScene& scene);
  // (Re)assigns shaders and settings to the materials already in the sub-scene.
  virtual void UpdateMaterials(nxScene& scene) = 0;
  // Copies the node's current transform and size into the shaders that depend on them.
  virtual void UpdateShaderTransforms() = 0;

  // Replaces the sub-scene by a freshly built one; the result of MakeSurface, or false when
  // MakeNonSurface fails. Scenes made earlier keep the sub-scene they were given.
  bool ReGenerateNow();

  const std::shared_ptr<nxScene>& SubScene() const { return subScene_; }
  bool IsUpToDate() const { return upToDate_; }

 private:
  // The in-place transform, shader-transform and visibility update of the existing sub-scene.
  void UpdateTransformOnly();

  std::shared_ptr<nxScene> subScene_;  // shared with every scene it was added to
  bool upToDate_ = false;
};

// The rayport step of Make: the sub-scene's cached render triangles near the origin become
// plain triangles of a new group of target.
void apCopyRenderTriCacheToScene(nxScene& target, const std::shared_ptr<nxScene>& subScene);
