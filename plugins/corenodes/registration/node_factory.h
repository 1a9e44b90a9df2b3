// The create and destroy pattern that every class of the module hands the class pool.
#pragma once

#include "nxlib/nodes/base.h"

// Only allocates and constructs: naming, parenting and the creation hooks are the class pool's.
// A throwing constructor frees the memory and the exception goes on to the caller.
template <class Node>
nxBase* CreateNode() {
  return new Node;
}

// Every destroy function of the module is this one under its class's name; null is accepted.
inline void DestroyNode(nxBase* node) { delete node; }
