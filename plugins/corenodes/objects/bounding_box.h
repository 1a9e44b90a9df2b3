// BoundingBox: an object that stands for a unit box centred on its position; it previews as the
// box and renders nothing.
#pragma once

#include "lvlib/builtinnodes/object_generator.h"

class BoundingBox : public apObjectGenerator {
 public:
  BoundingBox();
  ~BoundingBox() override;

  bool HasActiveMeshDisplacer() override { return false; }
  // Adds nothing.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flip) override;
  // The unit box from -0.5 to 0.5 on every axis.
  nxBoundingBox BoundingBoxL() override;
};

nxBase* BoundingBox_create();
void BoundingBox_destroy(nxBase* node);
