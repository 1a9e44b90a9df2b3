// PolyCube: the shatter-plane generator of a unit cube, written with vertices shared within a
// piece and without normals.
#pragma once

#include "plugins/corenodes/objects/shatter_generator.h"

using PolyCube_RandomiseButton = ShatterSeedButton;

class PolyCube : public ShatterPlaneGenerator {
 public:
  PolyCube();
  ~PolyCube() override;

  // Always succeeds; flip is not used.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flip) override;
};

// Whether a new vertex v reuses the stored e: every coordinate within 1e-6 (single precision)
// of e's, relative to e's magnitude.
bool PolyCubeSharesVertex(const nxVector& e, const nxVector& v);

nxBase* PolyCube_create();
void PolyCube_destroy(nxBase* node);
