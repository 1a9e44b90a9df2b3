// nxGeomGroup: a geometry group of a scene, referring to its child scene, with its affectors.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/scene/scene_elements.h"
#include "nxlib/scene/scene_group_affector.h"

class nxScene;

class nxGeomGroup {
 public:
  nxGeomGroup() = default;
  // The copy shares the child scene and gets its own affector record.
  nxGeomGroup(const nxGeomGroup& other);
  nxGeomGroup& operator=(const nxGeomGroup& other);
  nxGeomGroup(nxGeomGroup&&) noexcept = default;
  nxGeomGroup& operator=(nxGeomGroup&&) noexcept = default;
  ~nxGeomGroup();

  nxSceneVisibilityMode AllowedVisibilityMode() const {
    return affectors ? affectors->visibilityMode : kNxSceneVisible;
  }
  bool MayBeVisibleOrHoldout() const {
    return affectors ? nxIsVisibleOrHoldout(affectors->visibilityMode) : true;
  }
  bool MayBeVisibleInReflections() const {
    return affectors ? affectors->visibleInReflections : true;
  }
  bool MayCastShadows() const { return affectors ? affectors->castsShadows : true; }

  // A new scene of the group's own, knowing its owning pointer; the previous child is released.
  void CreateOwnedScene();

  // The embree ray mask of the group: shadow, camera and reflection switches from the group's
  // child scene and affectors, the render method and the subdivision switch from `scene`.
  uint32_t EmbreeRayMask(const nxScene& scene) const;

  nxString name;
  std::unique_ptr<nxSceneGroupAffector> affectors;  // absent: the defaults
  std::shared_ptr<nxScene> scene;
  bool ownsScene = true;  // false for scenes attached from outside
};

// Bits of a group's ray mask; the ray-trace core's copies sit 16 bits higher.
namespace nxEmbreeMaskBits {
inline constexpr uint32_t kShadowCasters = 0x1;
inline constexpr uint32_t kCamera = 0x2;
inline constexpr uint32_t kCameraNotForcedDisplacement = 0x4;
inline constexpr uint32_t kCameraForcedRayTrace = 0x8;
inline constexpr uint32_t kReflections = 0x10;
inline constexpr uint32_t kLowBits = 0x1F;
inline constexpr int kSubdivideShift = 16;
}  // namespace nxEmbreeMaskBits
