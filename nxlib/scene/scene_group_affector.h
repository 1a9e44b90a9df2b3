// nxSceneGroupAffector: how a geometry group is seen by camera rays, reflections and shadows.
#pragma once

#include <cstdint>

// 0 invisible, 2 visible; others are the render layer's.
using nxSceneVisibilityMode = int32_t;

struct nxSceneGroupAffector {
  nxSceneVisibilityMode visibilityMode = 2;
  bool visibleInReflections = true;
  bool castsShadows = true;
};
