// nxSeqlockTable: the slots' sequence locks.
#include "nxlib/foundation/seqlock_table.h"

// stride_ is declared before words_ and so is ready when the array is sized: 4 slots of 2 key and
// 3 value words take 4 * 6 = 24 words. The array starts zeroed, which marks every slot as never
// written.
nxSeqlockTable::nxSeqlockTable(size_t slots, int keyWords, int valueWords)
    : slots_(slots),
      keyWords_(keyWords),
      valueWords_(valueWords),
      stride_(StrideFor(keyWords, valueWords)),
      words_(std::make_unique<std::atomic<uint64_t>[]>(slots * static_cast<size_t>(stride_))) {}

bool nxSeqlockTable::Find(size_t slot, const uint64_t* key, uint64_t* value) const {
  const std::atomic<uint64_t>* w = words_.get() + slot * static_cast<size_t>(stride_);
  const uint64_t before = w[0].load(std::memory_order_acquire);
  if (before == 0 || (before & 1u)) return false;
  // A different key returns before value is touched; only a failed sequence check at the end
  // leaves value overwritten.
  for (int i = 0; i < keyWords_; ++i)
    if (w[1 + i].load(std::memory_order_relaxed) != key[i]) return false;
  for (int i = 0; i < valueWords_; ++i)
    value[i] = w[1 + keyWords_ + i].load(std::memory_order_relaxed);
  // The words are read before the sequence is read again.
  std::atomic_thread_fence(std::memory_order_acquire);
  return w[0].load(std::memory_order_relaxed) == before;
}

void nxSeqlockTable::Offer(size_t slot, const uint64_t* key, const uint64_t* value) {
  std::atomic<uint64_t>* w = words_.get() + slot * static_cast<size_t>(stride_);
  uint64_t at = w[0].load(std::memory_order_relaxed);
  // Moving the sequence from even to odd claims the slot for one writer; a writer that loses the
  // exchange drops its offer.
  if ((at & 1u) || !w[0].compare_exchange_strong(at, at + 1, std::memory_order_relaxed)) return;
  // The odd sequence is seen before any word changes.
  std::atomic_thread_fence(std::memory_order_release);
  for (int i = 0; i < keyWords_; ++i) w[1 + i].store(key[i], std::memory_order_relaxed);
  for (int i = 0; i < valueWords_; ++i)
    w[1 + keyWords_ + i].store(value[i], std::memory_order_relaxed);
  // The release store publishes the words to a reader whose first load acquires this sequence. A
  // first write goes 0, 1, 2.
  w[0].store(at + 2, std::memory_order_release);
}
