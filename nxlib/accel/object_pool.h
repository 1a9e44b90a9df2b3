// nxObjectPool<T>: objects of one type handed out from blocks of storage and taken back singly,
// and nxTraceDivTri, the triangle record of ray-traced subdivision that one of its instances
// holds.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/accel/lru_octree.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/scene/render_tri.h"

namespace boost {
struct default_user_allocator_new_delete;
template <typename T, typename UserAllocator>
class object_pool;
}  // namespace boost

// Only the default state belongs to this library; the leading corners are left unset.
struct nxTraceDivTri {
  nxVector corners[3];
  unsigned char flags[5] = {0, 0, 0, 0, 0};
  double radius = -1.0;
  double longestEdge = -1.0;
  uint64_t links[4] = {0, 0, 0, 0};
};

// One thread at a time. Objects still handed out are destroyed with the pool.
template <typename T>
class nxObjectPool {
 public:
  // The first block holds nextSize objects (at least one); nothing is allocated before the first
  // Construct.
  explicit nxObjectPool(uint64_t nextSize);
  ~nxObjectPool();
  nxObjectPool(const nxObjectPool&) = delete;
  nxObjectPool& operator=(const nxObjectPool&) = delete;

  // A value-initialised object (zero-filled first where T has no constructor of its own); null
  // when no storage can be had.
  T* Construct();
  // Destroys an object of this pool and keeps its storage for a later Construct.
  void Destroy(T* object);
  uint64_t GetNextSize() const;
  // A size of 0 is taken as 1, and one whose block would exceed the address space as the
  // largest that does not.
  void SetNextSize(uint64_t n);

 private:
  std::unique_ptr<boost::object_pool<T, boost::default_user_allocator_new_delete>> pool_;
};

extern template class nxObjectPool<nxLRUOctreeBranches<nxFColVectorPair>>;
extern template class nxObjectPool<nxLRUOctreeBranches<unsigned long>>;
extern template class nxObjectPool<nxLRUOctreeBranches<unsigned long*>>;
extern template class nxObjectPool<nxLRUOctreeBranches<int>>;
extern template class nxObjectPool<nxLRUOctreeBranches<float>>;
extern template class nxObjectPool<nxLRUOctreeBranches<double>>;
extern template class nxObjectPool<nxLRUOctreeBranches<nxVector>>;
extern template class nxObjectPool<nxLRUOctreeBranches<nxFCol>>;
extern template class nxObjectPool<nxLRUOctreeBranches<void*>>;
extern template class nxObjectPool<nxTraceDivTri>;
extern template class nxObjectPool<nxRenderTri>;
