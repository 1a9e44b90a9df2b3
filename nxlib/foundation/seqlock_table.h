// nxSeqlockTable: slots of 64-bit words, each behind a sequence lock, that threads fill for one
// another without waiting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Every slot holds a key and a value of fixed word counts. A slot is a sequence lock over
// atomic words: a reader that meets it being written, or written while it read, takes it as a
// miss, and a writer that finds another writing it leaves it as it is. So readers never wait and
// never see a half-written value, and what they find is the value last written with their key.
// Where to put a key is the caller's (its hash, say); a key written over the slot's last one
// simply replaces it.
class nxSeqlockTable {
 public:
  nxSeqlockTable(size_t slots, int keyWords, int valueWords);
  nxSeqlockTable(const nxSeqlockTable&) = delete;
  nxSeqlockTable& operator=(const nxSeqlockTable&) = delete;

  size_t Slots() const { return slots_; }
  // The bytes the slots take.
  size_t Bytes() const { return slots_ * static_cast<size_t>(stride_) * sizeof(uint64_t); }

  // Whether the slot holds key whole; then value has its words. On a miss value may have been
  // written over.
  bool Find(size_t slot, const uint64_t* key, uint64_t* value) const;
  // Writes key and value into the slot, unless another writer has it.
  void Offer(size_t slot, const uint64_t* key, const uint64_t* value);

  // The words of one slot: the sequence (even at rest, odd while written, 0 never written),
  // the key, the value.
  static int StrideFor(int keyWords, int valueWords) { return 1 + keyWords + valueWords; }

 private:
  size_t slots_;
  int keyWords_, valueWords_, stride_;
  std::unique_ptr<std::atomic<uint64_t>[]> words_;
};
