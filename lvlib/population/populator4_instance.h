// Populator4Instance: one placed instance of a population, as the store and the tiles hold it.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/population/populator_particle4_extra_data.h"

// The fields up to and including the matrix are the record the instance caches store.
struct Populator4Instance {
  Populator4Instance() = default;
  // A copy gets a modification record of its own, so editing the copy never edits the original.
  Populator4Instance(const Populator4Instance& other) { *this = other; }
  Populator4Instance& operator=(const Populator4Instance& other) {
    if (this == &other) return *this;
    id = other.id;
    for (int k = 0; k < 3; ++k) {
      boxMin[k] = other.boxMin[k];
      boxMax[k] = other.boxMax[k];
    }
    scale = other.scale;
    variation = other.variation;
    for (int k = 0; k < 16; ++k) matrix[k] = other.matrix[k];
    modification = other.modification
                       ? std::make_shared<PopulatorParticle4ExtraData>(*other.modification)
                       : nullptr;
    return *this;
  }
  Populator4Instance(Populator4Instance&&) = default;
  Populator4Instance& operator=(Populator4Instance&&) = default;

  uint32_t id = 0;  // never 0 for a placed instance
  float boxMin[3] = {0.0f, 0.0f, 0.0f};
  float boxMax[3] = {0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  int32_t variation = 0;
  // Object to world, row order, points as columns: the translation is elements 3, 7 and 11.
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Attached by instance editing; empty otherwise.
  std::shared_ptr<PopulatorParticle4ExtraData> modification;
};
