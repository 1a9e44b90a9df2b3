// Card: a flat unit square of two triangles facing negative z, usable as a population instance.
#pragma once

#include <cstdint>

#include "lvlib/builtinnodes/object_generator.h"

class Card : public apObjectGenerator {
 public:
  Card();
  ~Card() override;

  bool HasActiveMeshDisplacer() override { return false; }
  // The normal is (0, 0, -1) whatever flipNormals says.
  bool Generate(nxScene& scene, unsigned int material, unsigned char flipNormals) override;

  int Position() const { return position_; }

 private:
  int position_ = 0;
  nxIntHint positionHint_;
  // Lower left, lower right, upper right, upper left of the last build.
  uint32_t corners_[4] = {0, 0, 0, 0};
};
