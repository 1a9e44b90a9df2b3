// nxNodeType: the kinds of node a link accepts, their names and the tags that mark them.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

enum nxNodeType : int32_t {
  kNxNodeTypeAny = 0,
  kNxNodeTypeShader = 1,
  kNxNodeTypeCamera = 2,
  kNxNodeTypeHeightfield = 3,
  kNxNodeTypeMicroHandler = 4,
  kNxNodeTypeObject = 5,
  kNxNodeTypePlanet = 6,
  kNxNodeTypeRenderLayer = 7,
  kNxNodeTypeGroup = 8,
  kNxNodeTypeSkyPaint = 9,
};

// "shader", "camera", ...; the empty text for any node and for unknown values.
nxString nxStringFromNodeType(nxNodeType type);
// The tag a node declares to be accepted: "is_shader", ..., "is_scene_maker" for objects; the
// empty text (true for every node) for any node and for unknown values.
nxString nxAssertStringFromNodeType(nxNodeType type);
