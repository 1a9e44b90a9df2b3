// nxHugePageBlocks: blocks of one size carved from 2 MiB pages that the system may back with one
// huge page each, for memory that is walked at random.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

// A walk that visits nodes spread over hundreds of megabytes misses the address translation
// cache on nearly every node with 4 KiB pages; one entry of a huge page covers 2 MiB. The pages
// are asked to be huge (transparent huge pages, where the system has them on request); where it
// has none they are ordinary pages and nothing else changes. A page goes back to the system once
// all its blocks are given back, but for one kept so that a block taken and given back in turn
// does not map and unmap a page each time. Thread-safe.
class nxHugePageBlocks {
 public:
  static constexpr size_t kPageBytes = size_t{2} << 20;

  // blockBytes: at least one byte, at most kPageBytes; a block is aligned to 64 bytes.
  explicit nxHugePageBlocks(size_t blockBytes);
  // Unmaps every page; the blocks still taken must not be used after.
  ~nxHugePageBlocks();
  nxHugePageBlocks(const nxHugePageBlocks&) = delete;
  nxHugePageBlocks& operator=(const nxHugePageBlocks&) = delete;

  // A block, zeroed when its page is new; null when the system gives no page.
  void* Take();
  // A block Take handed out; one given back again before it is taken again is ignored.
  void Give(void* block);

  size_t BlocksPerPage() const { return perPage_; }
  // The pages mapped, and the blocks taken from them.
  size_t PagesHeld() const;
  size_t BlocksOut() const;

 private:
  static uintptr_t PageOf(const void* block) {
    return reinterpret_cast<uintptr_t>(block) & ~(static_cast<uintptr_t>(kPageBytes) - 1);
  }
  // Every block of the page off the free list, and the page unmapped.
  void Release(uintptr_t page);

  const size_t blockBytes_;
  const size_t perPage_;
  mutable std::mutex mutex_;
  std::vector<void*> free_;
  std::unordered_map<uintptr_t, size_t> out_;  // page -> blocks taken from it
  uintptr_t spare_ = 0;                        // an empty page kept, or 0
};
