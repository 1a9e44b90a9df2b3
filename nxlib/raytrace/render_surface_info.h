// nxRenderSurfaceInfo: the shading point as the lighting sees it, with its terminator-fix record.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

// What the shadow rays leaving a smoothed polygon need of it.
struct nxRenderTerminatorFix {
  unsigned char hasVertexNormals = 0;
  unsigned char backFace = 0;
  float faceNormal[3] = {0.0f, 0.0f, 0.0f};
  int32_t pointIndices[3] = {0, 0, 0};
};

struct nxRenderSurfaceInfo {
  using TerminatorFix = nxRenderTerminatorFix;

  nxVector position;  // where the lighting is evaluated
  nxVector displacedPosition;
  nxVector normal;
  nxVector facingN;   // shading normal turned towards the eye
  nxVector facingNi;  // interpolated normal turned the same way
  unsigned char shadowBumps = 0;
  float bumpAngle = 0.0f;  // radians between the shading and the interpolated normal
  nxRenderTerminatorFix terminatorFix;
};
