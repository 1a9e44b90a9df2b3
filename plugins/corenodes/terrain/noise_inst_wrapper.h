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

  // Makes the instance of the chosen kind, seeded with seed (offsets on); drops the other.
  void Seed(bool fourDimensional, int32_t octaveSeed) {
    fourD = fourDimensional;
    seed = octaveSeed;
    if (fourD) {
      instance3.reset();
      if (!instance4) instance4 = std::make_unique<nxNoiseInst4>();
      instance4->Init(true, seed);
    } else {
      instance4.reset();
      if (!instance3) instance3 = std::make_unique<nxNoiseInst3>();
      instance3->Init(true, seed);
    }
    initialised = true;
  }

  bool fourD = false;
  bool initialised = false;
  // The cellular kernels take their offset from it.
  int32_t seed = 0;
  std::unique_ptr<nxNoiseInst3> instance3;
  std::unique_ptr<nxNoiseInst4> instance4;
};
