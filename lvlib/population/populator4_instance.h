// Populator4Instance: one placed instance of a population, as the store and the tiles hold it.
#pragma once

#include <cstdint>
#include <memory>

class PopulatorParticle4ExtraData;

// The fields up to and including the matrix are the record the instance caches store.
struct Populator4Instance {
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
