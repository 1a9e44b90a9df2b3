// nxTriSplitNode: a node of the render-time subdivision of one displaced scene triangle.
#pragma once

#include "nxlib/foundation/vector.h"

class nxRenderTri;

// One per slot of a subdivision-cache node block; never freed on its own, valid until the cache
// is flushed.
struct nxTriSplitNode {
  nxVector corners[3];  // displaced corners of the render triangle, world space
  unsigned char subdivisionTried = 0;
  unsigned char boundFinal = 0;
  unsigned char leaf = 0;
  double radius = -1.0;  // bounding sphere about the corners' centroid
  double longestEdge = -1.0;
  nxTriSplitNode* parent = nullptr;
  nxTriSplitNode* children[2] = {nullptr, nullptr};
  nxRenderTri* tri = nullptr;  // same slot of the matching triangle block
};
