// GrassClump: a clump of grass blades, one triangle each, scattered over a disc from the
// library-wide generator, so every generation gives a different clump.
#pragma once

#include <cstdint>

#include "lvlib/builtinnodes/object_generator.h"
#include "nxlib/nodes/param_hint.h"

class GrassClump : public apObjectGenerator {
 public:
  GrassClump();
  ~GrassClump() override;

  bool HasActiveMeshDisplacer() override { return false; }
  // Always succeeds; flip is not used.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flip) override;

 private:
  int32_t numberOfBlades_ = 10000;
  double clumpDiameter_ = 10.0;
  double bladeLength_ = 0.1;
  nxDoubleHint diameterHint_;
};

nxBase* GrassClump_create();
void GrassClump_destroy(nxBase* node);
