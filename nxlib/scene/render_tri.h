// nxRenderTri: the render-time triangle of displaced geometry.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

class nxGeomGroup;
struct nxTri;

// A default-made triangle names no material, group or source; vertex ids 0, edge values -1
// (unknown) and morph weights 0. The per-vertex fields hold nothing until written.
class nxRenderTri {
 public:
  static constexpr int kShadingResults = 54;

  int32_t material = -1;  // persistent-store index; negative means none
  nxGeomGroup* group = nullptr;
  const nxTri* source = nullptr;
  nxVector positions[3];              // displaced corners
  nxVector undisplacedPositions[3];   // Pg
  nxVector geometricNormals[3];       // Ng
  nxVector smoothNormals[3];          // Ni
  nxVector displacedTexPositions[3];  // Ptg
  nxVector positionCopies[3];         // P as the displacement left it
  nxVector viewPositions[3];
  nxVector screenPositions[3];  // x, y, size; size <= 0 behind the camera
  nxVector texPositions[3];     // Pt
  nxVector texNormals[3];       // Nt
  nxVector faceNormal;
  double edgeValues[3] = {-1.0, -1.0, -1.0};
  int32_t vertexIds[3] = {0, 0, 0};
  float shadingResults[kShadingResults];
  float morphWeights[3] = {0.0f, 0.0f, 0.0f};
};
