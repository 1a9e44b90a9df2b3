// nxNoiseInstWrapper: one octave's seeded gradient noise, three- or four-dimensional.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/vector.h"

// Owns its instances; used by one thread only, as the instances cache lattice lookups.
class nxNoiseInstWrapper : public nxNoiseInstBase {
 public:
  // The octave's gradient noise at p (offset by the instance's seed), with w as the fourth
  // coordinate when four-dimensional.
  double Noise(const nxVector& p, double w) override {
    return fourD ? instance4->Noise(p, w) : instance3->Noise(p, w);
  }

  // Replaces the instances by a fresh one of the chosen kind, seeded with octaveSeed (offsets
  // on).
  void Seed(bool fourDimensional, int32_t octaveSeed) {
    fourD = fourDimensional;
    initialised = true;
    seed = octaveSeed;
    instance3.reset();
    instance4.reset();
    if (fourD) {
      instance4 = std::make_unique<nxNoiseInst4>();
      instance4->Init(false, 0);
      instance4->Init(true, seed);
    } else {
      instance3 = std::make_unique<nxNoiseInst3>();
      instance3->Init(false, 0);
      instance3->Init(true, seed);
    }
  }

  bool fourD = false;
  bool initialised = false;
  // The cellular kernels take their offset from it.
  int32_t seed = 0;
  std::unique_ptr<nxNoiseInst3> instance3;
  std::unique_ptr<nxNoiseInst4> instance4;
};
