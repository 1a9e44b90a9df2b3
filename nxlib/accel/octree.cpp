// The nine value types the library provides nxOctree for.
#include "nxlib/accel/octree.h"

template class nxOctree<nxFColVectorPair>;
template class nxOctree<unsigned long>;
template class nxOctree<unsigned long*>;
template class nxOctree<int>;
template class nxOctree<float>;
template class nxOctree<double>;
template class nxOctree<nxVector>;
template class nxOctree<nxFCol>;
template class nxOctree<void*>;
