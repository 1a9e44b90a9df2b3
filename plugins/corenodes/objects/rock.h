// Rock: the rock generator, a convex polyhedron of random face planes, optionally shattered,
// subdivided and displaced; its variations feed populations.
#pragma once

#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/objects/shatter_generator.h"

using Rock_RandomiseButton = ShatterSeedButton;

class Rock : public ShatterPlaneGenerator {
 public:
  // Memory grows with the square of the face count: larger requests are refused.
  static constexpr int32_t kMaxFaces = 1000;

  Rock();
  ~Rock() override;

  // Always succeeds; flip is not used.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flip) override;

 private:
  int32_t numberOfFaces_ = 20;
  double diameter_ = 1.0;
  nxIntHint facesHint_;
};

nxBase* Rock_create();
void Rock_destroy(nxBase* node);
