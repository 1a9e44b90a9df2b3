// The module's class table: every class it registers, in registration order.
#pragma once

#include <cstddef>

#include "nxlib/nodes/class_pool.h"

// One row of the class table. The registration order is also the order of the module's class
// indexes, which stored data relies on; row is the row's fixed number in that order.
struct CoreNodesClassRow {
  int row;
  const char* category;
  const char* className;
  nxCreateFunction create;
  nxDestroyFunction destroy;
};

extern const CoreNodesClassRow kCoreNodesClasses[];
extern const size_t kNumCoreNodesClasses;
