// PolySphere: a unit polygon sphere about the y axis, optionally deformed by a mesh displacer.
#pragma once

#include <cstdint>

#include "lvlib/builtinnodes/object_generator.h"
#include "nxlib/nodes/node_link.h"

class PolySphere : public apObjectGenerator {
 public:
  PolySphere();
  ~PolySphere() override;

  // Any node at the end of the link counts, shader or not.
  bool HasActiveMeshDisplacer() override { return meshDisplacer_.LinkedNode(true) != nullptr; }
  // False, adding nothing, when either division count is below 2.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flip) override;

 private:
  int32_t divisionsX_ = 60;
  int32_t divisionsY_ = 30;
  unsigned char generateUVs_ = 1;
  nxShaderLink meshDisplacer_;
  unsigned char recalculateNormals_ = 1;
};

nxBase* PolySphere_create();
void PolySphere_destroy(nxBase* node);
