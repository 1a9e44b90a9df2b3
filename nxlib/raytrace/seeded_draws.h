// nxSeedThreadDraws: the draws of one traced or shaded sample, seeded by the sample alone.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"

class nxRenderState;

// The thread's generator and its lights' table and direction counters (the environment lights'
// pre-pass rays and local shadows) advance with everything the worker traced before. A sample
// that seeds them all from itself draws the same numbers whichever worker renders it and
// whatever that worker rendered before; each light's counters start elsewhere in the tables.
void nxSeedThreadDraws(nxRenderState& state, uint64_t seed);

// The same draws taken at a point of a sample and given back: a ray traced again, after its
// subdivision cache filled under it, draws what it drew the first time, as it would have had the
// cache not filled.
class nxThreadDrawsMark {
 public:
  void Take(const nxRenderState& state);
  void Restore(nxRenderState& state) const;

 private:
  bool hasRand_ = false;
  nxMersenneTwister::Mark rand_;
  std::vector<std::pair<uint64_t, uint64_t>> counters_;  // table, direction
};
