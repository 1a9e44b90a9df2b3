// nxPrivateGlobals: construction and destruction in their fixed order, and the material store.
#include "nxlib/scene/private_globals.h"

#include <chrono>

#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/sphere_directions.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/shading_interface.h"

namespace {

nxPrivateGlobals* gGlobals = nullptr;
std::atomic<bool> gSlotsAlive{false};

double SecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

nxPrivateGlobals& nxGetPrivateGlobals() { return *gGlobals; }

bool nxPrivateGlobals::ThreadSlotsAlive() { return gSlotsAlive.load(std::memory_order_acquire); }

nxPrivateGlobals::nxPrivateGlobals() {
  threadMap.rehash(1);
  threadMap.max_load_factor(1.0f);
  // The library's instance is the first; further ones (tests) keep their own store.
  if (!gGlobals) gGlobals = this;
  nxOutMsg("Constructing nxPrivateGlobals");
  nxNoiseInit();
  sphereDirections_ = std::make_unique<std::vector<nxVector>>();
  threadSlots_.reset(new nxThreadShadingSlot[static_cast<size_t>(nxMaxThreads())]);
  if (gGlobals == this) gSlotsAlive.store(true, std::memory_order_release);
  readBurstTime = SecondsNow();
  readBurstRequest = false;
  readBurstMode = false;
  readBurstModeLatched = false;
  readBurstCount = 0;
  if (!blockChunks_[0]) blockChunks_[0].reset(new Block*[kChunkBlocks]());
  nxShadingInterface::ABIStaticInit();
}

const std::vector<nxVector>& nxPrivateGlobals::SphereDirections() const {
  std::call_once(sphereDirectionsOnce_, [this] {
    nxGenerateSphereDirections(*sphereDirections_, kSphereDirections, kSphereDirectionSeed);
  });
  return *sphereDirections_;
}

nxPrivateGlobals::~nxPrivateGlobals() {
  nxOutMsg("Destroying nxPrivateGlobals");
  nxFreeSphereDirections(*sphereDirections_);
  sphereDirections_.reset();
  if (gGlobals == this) gSlotsAlive.store(false, std::memory_order_release);
  threadSlots_.reset();  // the last slot first
  threadMap.clear();
  // The stored materials live until the process ends: their shaders may be gone already, so
  // they are not destroyed. Kept reachable for leak checkers.
  static std::vector<Block*>* kept = new std::vector<Block*>;
  const size_t blocks = NumMaterialBlocks();
  for (size_t b = 0; b < blocks; ++b) kept->push_back(BlockAt(b));
  for (auto& chunk : blockChunks_) chunk.reset();
  blockCount_.store(0, std::memory_order_release);
}

unsigned long nxPrivateGlobals::AddPersistentMaterial(const nxPersistentMaterial& material) {
  size_t blocks = blockCount_.load(std::memory_order_relaxed);
  if (blocks == 0 || BlockAt(blocks - 1)->size() == static_cast<size_t>(kBlockEntries)) {
    const size_t chunk = blocks / kChunkBlocks;
    if (chunk >= kMaxChunks) {
      nxError("nxPrivateGlobals: the material store is full.");
      return 0;
    }
    if (!blockChunks_[chunk]) blockChunks_[chunk].reset(new Block*[kChunkBlocks]());
    Block* block = new Block;
    block->reserve(kBlockEntries);
    blockChunks_[chunk][blocks % kChunkBlocks] = block;
    // Published after the block is in place: readers take the count with acquire.
    blockCount_.store(++blocks, std::memory_order_release);
  }
  Block* last = BlockAt(blocks - 1);
  last->push_back(material);
  return static_cast<unsigned long>((blocks - 1) * kBlockEntries + (last->size() - 1));
}
