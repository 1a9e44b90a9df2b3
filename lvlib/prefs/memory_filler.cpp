// The memory filler.
#include "lvlib/prefs/memory_filler.h"

#include <algorithm>
#include <new>
#include <string>

#include "orvane/core/utilities.h"

namespace {
constexpr uint64_t kMebibyte = 1048576;

// Default-initialised: the pages are never touched.
std::shared_ptr<uint8_t[]> AllocateUntouched(uint64_t bytes) {
  // new uint8_t[bytes] without parentheses leaves the bytes unset; adding () would zero them and
  // so write to the whole block. The array form of shared_ptr releases it with delete[].
  return std::shared_ptr<uint8_t[]>(new uint8_t[bytes]);
}
}  // namespace

apMemoryFiller::apMemoryFiller() : allocate_(&AllocateUntouched) {}

void apMemoryFiller::SetAllocator(Allocator allocator) {
  allocate_ = allocator ? std::move(allocator) : Allocator(&AllocateUntouched);
}

apMemoryFiller* apMemoryFiller::Instance() {
  // The function-local static is made on the first call. Blocks still held at exit are not
  // released by a destructor, since only the pointer is static.
  static auto* filler = new apMemoryFiller();  // never destroyed
  return filler;
}

bool apMemoryFiller::AllocateBlockMB(int count) {
  if (count == 0) return true;
  try {
    // A negative count takes the same path as a failed allocation, so it prints the same message
    // and must be caught before the cast to unsigned.
    if (count < 0) throw std::bad_alloc();
    // Widened before multiplying: 4095 gives 4293918720, which fits 32 bits, while 4096 gives
    // 4294967296 and is refused below.
    const uint64_t bytes = static_cast<uint64_t>(count) * kMebibyte;
    // A block's size is a 32-bit byte count: 4096 MiB and more cannot be held.
    if (bytes > UINT32_MAX) throw std::bad_alloc();
    // The list grows only after the allocation has succeeded, so a throw here leaves blocks_ as it
    // was.
    std::shared_ptr<uint8_t[]> memory = allocate_(bytes);
    blocks_.push_back({static_cast<uint32_t>(bytes), std::move(memory)});
    return true;
  } catch (const std::bad_alloc&) {
    Orvane::OVPrintMessage("MemoryFiller : Unable to allocate block " + std::to_string(count));
  } catch (...) {
    Orvane::OVPrintMessage("MemoryFiller : Error allocating block");
  }
  return false;
}

void apMemoryFiller::AutoFill() {
  uint64_t total = 0;
  // Each size repeats until AllocateBlockMB answers false; nothing else ends the inner loop, so
  // the allocator has to fail at some point.
  for (int size : {1024, 500, 100, 10})
    while (AllocateBlockMB(size)) total += static_cast<uint64_t>(size);
  Orvane::OVPrintMessage("MemoryFiller : Autofilled " + std::to_string(total) + " MB");
}

void apMemoryFiller::FreeSmallestBlock() {
  auto smallest = std::min_element(blocks_.begin(), blocks_.end(),
                                   [](const Block& a, const Block& b) { return a.size < b.size; });
  // An empty list makes min_element answer end(), which must not be erased.
  if (smallest != blocks_.end()) blocks_.erase(smallest);
}

void apMemoryFiller::FreeLargestBlock() {
  // max_element answers the last of equal ones; the first is wanted.
  auto largest = blocks_.begin();
  // The strict comparison keeps the earliest of equal blocks: sizes 100, 10, 100 lose the block at
  // index 0. Without blocks the loop never runs and largest stays end().
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
    if (it->size > largest->size) largest = it;
  if (largest != blocks_.end()) blocks_.erase(largest);
}

std::vector<uint32_t> apMemoryFiller::BlockSizes() const {
  std::vector<uint32_t> sizes;
  for (const Block& block : blocks_) sizes.push_back(block.size);
  return sizes;
}
