// nxPrivateGlobals: nxlib's one library-wide object, with the persistent-material store.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/material.h"

// Built once at library load, after the noise tables, and destroyed at process exit.
class nxPrivateGlobals {
 public:
  static constexpr int kBlockEntries = 1024;     // entries reserved per store block
  static constexpr int kReservedBlocks = 10000;  // block pointers reserved at load
  static constexpr int kSphereDirections = 1024;
  static constexpr unsigned long kSphereDirectionSeed = 1230;

  nxPrivateGlobals();
  ~nxPrivateGlobals();
  nxPrivateGlobals(const nxPrivateGlobals&) = delete;
  nxPrivateGlobals& operator=(const nxPrivateGlobals&) = delete;

  // Appends a copy and returns its store index. Called by the thread that builds scenes.
  unsigned long AddPersistentMaterial(const nxPersistentMaterial& material);
  // No range check: only indices returned by AddPersistentMaterial. Read without a lock.
  nxPersistentMaterial& GetPersistentMaterial(unsigned long index) {
    return (*BlockAt(index >> 10))[index & 1023];
  }
  size_t NumMaterialBlocks() const { return blockCount_.load(std::memory_order_acquire); }

  // Made on first use, not at load: every process loads the library, few trace with the table.
  const std::vector<nxVector>& SphereDirections() const;
  nxThreadShadingSlot& ThreadSlot(int index) { return threadSlots_[index]; }
  // False once the slots are gone at exit: states destroyed later have nothing to give back.
  static bool ThreadSlotsAlive();

  // Storage of the node framework's read-burst switch, guarded by readBurstLock.
  double readBurstTime = 0.0;
  bool readBurstRequest = false;
  std::mutex readBurstLock;
  bool readBurstMode = false;
  bool readBurstModeLatched = false;
  int readBurstCount = 0;

  // The pixel tracers' map from a thread to its slot, guarded by threadMapLock.
  std::unordered_map<std::thread::id, nxThreadShadingSlot*> threadMap;
  std::mutex threadMapLock;

 private:
  using Block = std::vector<nxPersistentMaterial>;
  // Render threads read blocks without a lock, so neither a block nor the list of blocks may
  // ever move: the list is a table of fixed-size chunks of block pointers, the first made at
  // load with room for the reserved blocks, the others when a chunk is full.
  static constexpr size_t kChunkBlocks = kReservedBlocks;
  static constexpr size_t kMaxChunks = 4096;
  Block* BlockAt(size_t block) const {
    return blockChunks_[block / kChunkBlocks][block % kChunkBlocks];
  }

  std::unique_ptr<std::vector<nxVector>> sphereDirections_;
  mutable std::once_flag sphereDirectionsOnce_;
  std::unique_ptr<nxThreadShadingSlot[]> threadSlots_;
  std::unique_ptr<Block*[]> blockChunks_[kMaxChunks];
  std::atomic<size_t> blockCount_{0};
};

// The library's instance; exists from load to exit.
nxPrivateGlobals& nxGetPrivateGlobals();
