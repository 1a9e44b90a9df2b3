// The nine value types the library provides nxLRUOctree, and its branch store, for.
#include "nxlib/accel/lru_octree.h"

// Emits the nxLRUOctree code that the header's extern template declarations keep other units from
// generating, so a type declared there but dropped here can fail at link time.
template class nxLRUOctree<nxFColVectorPair>;
template class nxLRUOctree<unsigned long>;
template class nxLRUOctree<unsigned long*>;
template class nxLRUOctree<int>;
template class nxLRUOctree<float>;
template class nxLRUOctree<double>;
template class nxLRUOctree<nxVector>;
template class nxLRUOctree<nxFCol>;
template class nxLRUOctree<void*>;

// Instantiating the tree only pulls in the store members it calls, such as Init, Append and
// FreeAll; these lines generate the rest too.
template class nxBlockArray<nxLRUOctreeBranches<nxFColVectorPair>>;
template class nxBlockArray<nxLRUOctreeBranches<unsigned long>>;
template class nxBlockArray<nxLRUOctreeBranches<unsigned long*>>;
template class nxBlockArray<nxLRUOctreeBranches<int>>;
template class nxBlockArray<nxLRUOctreeBranches<float>>;
template class nxBlockArray<nxLRUOctreeBranches<double>>;
template class nxBlockArray<nxLRUOctreeBranches<nxVector>>;
template class nxBlockArray<nxLRUOctreeBranches<nxFCol>>;
template class nxBlockArray<nxLRUOctreeBranches<void*>>;
