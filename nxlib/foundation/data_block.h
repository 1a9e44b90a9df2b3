// nxDataBlock: the owning holder of one byte buffer, as decoded blobs hand it over.
#pragma once

#include <memory>

class nxDataBlock {
 public:
  nxDataBlock() = default;
  // Filled in place and passed by reference, never copied.
  nxDataBlock(const nxDataBlock&) = delete;
  nxDataBlock& operator=(const nxDataBlock&) = delete;

  unsigned char* Data() { return data_; }
  const unsigned char* Data() const { return data_; }

  // Takes ownership of a buffer from array new (or of nothing, for null) and releases the
  // previous bytes. When the owner record cannot be created the buffer is freed and the
  // exception propagates; the block then keeps its previous bytes.
  void Reset(unsigned char* bytes) {
    if (!bytes) {  // needs no owner record, so emptying never fails
      owner_.reset();
      data_ = nullptr;
      return;
    }
    std::shared_ptr<unsigned char[]> owner(bytes);
    owner_ = std::move(owner);
    data_ = bytes;
  }

 private:
  unsigned char* data_ = nullptr;
  std::shared_ptr<unsigned char[]> owner_;
};
