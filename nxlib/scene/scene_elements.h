// The element records of a scene (points, texture vertices, normals, triangles, particles) and
// the visibility and render-method values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nxlib/scene/scene_group_affector.h"

class nxRenderTri;

struct nxPoint {
  float x, y, z;
};

// Plain UV sets leave w at 0.
struct nxTexVert {
  float u, v, w;
};

// Object space, not necessarily of unit length.
struct nxNormal {
  float x, y, z;
};

// Indices are 1-based, 0 meaning none. Corner c uses entry c of each index triple.
struct nxTri {
  uint32_t points[3];
  uint32_t texVerts[3];
  uint32_t normals[3];
  uint32_t material;       // scene material index
  int64_t lastRayStamp;    // -1 in fresh triangles; accelerators write the id of the last ray
  nxRenderTri* renderTri;  // when set, its material stands for `material`
};

// embree reads the triangle array in place as its index buffer: point indices first, 56-byte
// stride.
static_assert(offsetof(nxTri, points) == 0, "nxTri must start with its point indices");
static_assert(offsetof(nxTri, material) == 36, "nxTri field order");
static_assert(offsetof(nxTri, lastRayStamp) == 40, "nxTri field order");
static_assert(offsetof(nxTri, renderTri) == 48, "nxTri field order");
static_assert(sizeof(nxTri) == 56, "embree reads nxTri with a stride of 56 bytes");

struct nxParticle {
  float position[3];
  int32_t instance;  // into the instance data of the scene's particle inflator
  int64_t lastRayStamp;
};

// Values of nxSceneVisibilityMode.
inline constexpr nxSceneVisibilityMode kNxSceneInvisible = 0;
inline constexpr nxSceneVisibilityMode kNxSceneHoldout = 1;
inline constexpr nxSceneVisibilityMode kNxSceneVisible = 2;

// Holdout counts like visible wherever elements are sorted or ray masks made.
inline bool nxIsVisibleOrHoldout(nxSceneVisibilityMode mode) {
  return mode == kNxSceneHoldout || mode == kNxSceneVisible;
}

namespace nxSceneRenderMethod {
enum Method : int32_t {
  kDefault = 0,
  kForceDisplacement = 1,
  kForceRayTrace = 2,
};
}  // namespace nxSceneRenderMethod
