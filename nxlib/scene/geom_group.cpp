// nxGeomGroup: copying, the owned child scene and the ray mask.
#include "nxlib/scene/geom_group.h"

#include "nxlib/scene/scene.h"

// Copies geometry groups, gives a group a child scene of its own and folds visibility settings
// into a ray mask. Copying clones the affector record but only adds a reference to the child
// scene, so affector edits stay with one group while edits to the child scene show in both. The
// mask reads the child scene and the affectors together, and a bit needs the consent of both.
nxGeomGroup::nxGeomGroup(const nxGeomGroup& other)
    : name(other.name),
      affectors(other.affectors ? std::make_unique<nxSceneGroupAffector>(*other.affectors)
                                : nullptr),
      scene(other.scene),
      ownsScene(other.ownsScene) {}

nxGeomGroup& nxGeomGroup::operator=(const nxGeomGroup& other) {
  if (this != &other) {
    name = other.name;
    affectors =
        other.affectors ? std::make_unique<nxSceneGroupAffector>(*other.affectors) : nullptr;
    scene = other.scene;
    ownsScene = other.ownsScene;
  }
  return *this;
}

nxGeomGroup::~nxGeomGroup() = default;

void nxGeomGroup::CreateOwnedScene() {
  auto child = std::make_shared<nxScene>();
  // self_ is set before the move, because std::move leaves child empty.
  child->self_ = child;
  scene = std::move(child);
  ownsScene = true;
}

uint32_t nxGeomGroup::EmbreeRayMask(const nxScene& s) const {
  using namespace nxEmbreeMaskBits;
  uint32_t mask = 0;
  const nxScene* child = scene.get();
  if (child) {
    if (child->CastsShadows() && MayCastShadows()) mask |= kShadowCasters;
    if (child->IsVisibleOrHoldoutInRayTracer() && MayBeVisibleOrHoldout()) {
      mask |= kCamera;
      if (s.PrimaryRenderMethod() != nxSceneRenderMethod::kForceDisplacement)
        mask |= kCameraNotForcedDisplacement;
      if (s.PrimaryRenderMethod() == nxSceneRenderMethod::kForceRayTrace)
        mask |= kCameraForcedRayTrace;
    }
    if (child->IsVisibleInReflections() && MayBeVisibleInReflections()) mask |= kReflections;
  }
  // A visible shadow caster under an unforced method has 0x7 here, which becomes 0x70007. Without
  // a child scene the mask stays 0.
  if (s.IsAllowedInRendersThatSubdivide()) mask |= (mask & kLowBits) << kSubdivideShift;
  return mask;
}
