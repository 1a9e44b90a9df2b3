// The table of unit directions that environment-light shadow rays take their jitter from.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/vector.h"

// Fills an empty table with count directions, spread apart, from a generator seeded with seed.
void nxGenerateSphereDirections(std::vector<nxVector>& table, int count, unsigned long seed);
// Element i modulo the table's size; the table is never empty.
inline nxVector nxSphereDirectionAt(const std::vector<nxVector>& table, uint64_t i) {
  return table[static_cast<size_t>(i % table.size())];
}
void nxFreeSphereDirections(std::vector<nxVector>& table);
