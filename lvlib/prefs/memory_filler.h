// apMemoryFiller: a debugging aid that holds blocks of whole mebibytes away from the rest of the
// process until told to let them go, to try behaviour under memory pressure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class apMemoryFiller {
 public:
  // Takes `bytes` bytes, throwing std::bad_alloc when they cannot be had (any other exception
  // is "an error"). The default is operator new[].
  using Allocator = std::function<std::shared_ptr<uint8_t[]>(uint64_t bytes)>;

  apMemoryFiller();
  static apMemoryFiller* Instance();
  // Tests fail chosen sizes without touching real memory; an empty allocator restores new[].
  void SetAllocator(Allocator allocator);

  // One more block of `count` mebibytes; false (with a message line) when it cannot be had.
  // A count of 0 holds nothing and answers true.
  bool AllocateBlockMB(int count);
  // Blocks of 1024, then 500, 100 and 10 mebibytes, each size until one fails; prints the total.
  void AutoFill();
  void FreeAll() { blocks_.clear(); }
  // The first of equal blocks goes; nothing without blocks.
  void FreeSmallestBlock();
  void FreeLargestBlock();

  // Block sizes in bytes, in the order they were taken.
  std::vector<uint32_t> BlockSizes() const;

 private:
  struct Block {
    uint32_t size = 0;
    std::shared_ptr<uint8_t[]> memory;  // never written or read
  };
  std::vector<Block> blocks_;
  Allocator allocate_;
};
