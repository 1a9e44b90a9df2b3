// nxThreadFlags: one flag per render thread slot, each on a cache line of its own.
#pragma once

#include <cstddef>
#include <memory>

int nxMaxThreads();

// Every thread writes its own flag around each of its lighting estimates: flags side by side
// would have the cores take one cache line from each other on every estimate.
class nxThreadFlags {
 public:
  nxThreadFlags() : count_(nxMaxThreads()), flags_(new Flag[static_cast<size_t>(count_)]()) {}
  // The flag of a thread slot, or null outside the table.
  unsigned char* At(int thread) const {
    return thread < 0 || thread >= count_ ? nullptr : &flags_[static_cast<size_t>(thread)].value;
  }

 private:
  struct alignas(64) Flag {
    unsigned char value = 0;
  };
  int count_;
  std::unique_ptr<Flag[]> flags_;
};
