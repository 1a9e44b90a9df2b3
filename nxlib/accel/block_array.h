// nxBlockArray<T>: an append-only array grown in whole blocks, whose elements never move.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Element i is element i % blockSize of block i / blockSize. Blocks are made whole (every element
// default-constructed at once) and freed only by FreeAll, so callers may keep raw pointers to
// elements until then. Not locked: the owner serialises every call while anyone may append.
template <typename T>
class nxBlockArray {
 public:
  nxBlockArray() = default;
  nxBlockArray(const nxBlockArray&) = delete;
  nxBlockArray& operator=(const nxBlockArray&) = delete;

  // Called once, before any Append; blockSize must be at least 1.
  void Init(uint64_t blockSize) {
    blockSize_ = blockSize;
    count_ = 0;
  }

  // The next element, already default-constructed. On an allocation failure the count is
  // unchanged (the table may keep added null entries, which a later Append fills).
  T* Append() {
    const uint64_t b = count_ / blockSize_;
    if (blocks_.size() < b + 1) blocks_.resize(b + 1);
    if (!blocks_[b]) blocks_[b].reset(new T[blockSize_]());
    T* element = &blocks_[b][count_ - b * blockSize_];
    ++count_;
    return element;
  }

  // index must be below Count(); not checked.
  T* At(uint64_t index) const { return &blocks_[index / blockSize_][index % blockSize_]; }
  uint64_t Count() const { return count_; }
  uint64_t BlockSize() const { return blockSize_; }

  // Teardown: destroys the blocks in table order (each block's elements last first) and frees the
  // table. The count is left as it was.
  void FreeAll() {
    for (std::unique_ptr<T[]>& block : blocks_) block.reset();
    std::vector<std::unique_ptr<T[]>>().swap(blocks_);
  }

 private:
  uint64_t blockSize_ = 1;
  uint64_t count_ = 0;
  std::vector<std::unique_ptr<T[]>> blocks_;  // null until the block is allocated
};
