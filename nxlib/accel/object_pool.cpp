// nxObjectPool<T> over Boost.Pool's object_pool, in its eleven instances.
#include "nxlib/accel/object_pool.h"

#include <algorithm>
#include <boost/pool/object_pool.hpp>
#include <limits>
#include <new>

namespace {

// What Boost's pool can be given as a block's object count. It takes a block of no object for
// a full one and walks past its end, so the smallest block holds one object; and it multiplies
// the count by the object's size unchecked, so the largest is one whose block size cannot wrap
// round (such a block cannot be had: Construct answers null and the pool halves the count).
template <typename T>
size_t BlockObjects(uint64_t n) {
  // A chunk is the object's size rounded up to a pointer's alignment.
  constexpr uint64_t kLargest =
      (std::numeric_limits<size_t>::max() / 2) / (sizeof(T) + sizeof(void*));
  return static_cast<size_t>(std::clamp<uint64_t>(n, 1, kLargest));
}

}  // namespace

template <typename T>
nxObjectPool<T>::nxObjectPool(uint64_t nextSize)
    : pool_(std::make_unique<boost::object_pool<T, boost::default_user_allocator_new_delete>>(
          BlockObjects<T>(nextSize), 0)) {}

// Boost's pool destroys every object still handed out, then frees its blocks.
template <typename T>
nxObjectPool<T>::~nxObjectPool() = default;

template <typename T>
T* nxObjectPool<T>::Construct() {
  try {
    // object_pool::construct value-initialises: T() in place.
    return pool_->construct();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <typename T>
void nxObjectPool<T>::Destroy(T* object) {
  pool_->destroy(object);
}

template <typename T>
uint64_t nxObjectPool<T>::GetNextSize() const {
  return pool_->get_next_size();
}

template <typename T>
void nxObjectPool<T>::SetNextSize(uint64_t n) {
  pool_->set_next_size(BlockObjects<T>(n));
}

template class nxObjectPool<nxLRUOctreeBranches<nxFColVectorPair>>;
template class nxObjectPool<nxLRUOctreeBranches<unsigned long>>;
template class nxObjectPool<nxLRUOctreeBranches<unsigned long*>>;
template class nxObjectPool<nxLRUOctreeBranches<int>>;
template class nxObjectPool<nxLRUOctreeBranches<float>>;
template class nxObjectPool<nxLRUOctreeBranches<double>>;
template class nxObjectPool<nxLRUOctreeBranches<nxVector>>;
template class nxObjectPool<nxLRUOctreeBranches<nxFCol>>;
template class nxObjectPool<nxLRUOctreeBranches<void*>>;
template class nxObjectPool<nxTraceDivTri>;
template class nxObjectPool<nxRenderTri>;
