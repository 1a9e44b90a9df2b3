// nxSeedThreadDraws: the draws of one traced or shaded sample, seeded by the sample alone.
#pragma once

#include <cstdint>

class nxRenderState;

// The thread's generator and its lights' table and direction counters (the environment lights'
// pre-pass rays and local shadows) advance with everything the worker traced before. A sample
// that seeds them all from itself draws the same numbers whichever worker renders it and
// whatever that worker rendered before; each light's counters start elsewhere in the tables.
void nxSeedThreadDraws(nxRenderState& state, uint64_t seed);
