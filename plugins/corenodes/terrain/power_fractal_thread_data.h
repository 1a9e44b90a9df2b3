// The power fractal's per-thread noise state: PowerFractalShaderV3Base_ThreadData, the seeded
// instances one render thread uses, and the slot that holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/noise.h"
#include "plugins/corenodes/terrain/noise_inst_wrapper.h"

// "seed" plus an instance's offset, wrapping at the 32-bit limit: "seed" takes any int, and the
// plain sum would overflow for seeds near the top. Every other seed gets its plain sum.
inline int32_t PF_OffsetSeed(int seed, int offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(offset));
}

struct PowerFractalShaderV3Base_ThreadData {
  static constexpr int kOctaves = 40;
  // The secondary set, seeded apart, gives the multi-scale modulator's second values.
  static constexpr int kSecondary = kOctaves;

  // Seed offsets from "seed" of entry 0 of each set; entry k adds k.
  static constexpr int kPrimarySeed = 65536;
  static constexpr int kSecondarySeed = 65546;
  static constexpr int kWarpSeeds[3] = {65556, 65566, 65576};

  // Entry k is octave k; entry 40 + k its secondary.
  nxNoiseInstWrapper wrappers[2 * kOctaves];
  // The three warp sets; the warp vector reads entry 0 of each.
  nxNoiseInst3 warp[3][kOctaves];
};

// One thread's slot of a power fractal: empty until that thread first evaluates the node.
struct PowerFractalShaderV3Base_Thread {
  // Builds the record: every instance unseeded, then the first count octaves (at most 40)
  // seeded from seed, their wrappers four-dimensional when fourD. True.
  bool Init(int count, int seed, bool fourD) {
    auto block = std::make_unique<PowerFractalShaderV3Base_ThreadData>();
    for (nxNoiseInstWrapper& wrapper : block->wrappers) {
      wrapper.instance3 = std::make_unique<nxNoiseInst3>();
      wrapper.instance3->Init(false, 0);
    }
    for (auto& set : block->warp) {
      for (nxNoiseInst3& instance : set) instance.Init(false, 0);
    }
    const int octaves = count < 0 ? 0 : (count > kOctavesMax ? kOctavesMax : count);
    for (int k = 0; k < octaves; ++k) {
      using Data = PowerFractalShaderV3Base_ThreadData;
      block->wrappers[k].Seed(fourD, PF_OffsetSeed(seed, Data::kPrimarySeed + k));
      block->wrappers[Data::kSecondary + k].Seed(fourD,
                                                 PF_OffsetSeed(seed, Data::kSecondarySeed + k));
      for (int set = 0; set < 3; ++set)
        block->warp[set][k].Init(true, PF_OffsetSeed(seed, Data::kWarpSeeds[set] + k));
    }
    data = std::move(block);
    return true;
  }

  static constexpr int kOctavesMax = PowerFractalShaderV3Base_ThreadData::kOctaves;
  std::unique_ptr<PowerFractalShaderV3Base_ThreadData> data;
};
