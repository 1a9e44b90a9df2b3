// apMemoryFiller: a debugging aid that holds blocks of whole mebibytes away from the rest of the
// process until told to let them go, to try behaviour under memory pressure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class apMemoryFiller {
 public:
  static apMemoryFiller* Instance();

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
};
