// The module's class table: every class it registers, in registration order.
#pragma once

#include <cstddef>

#include "nxlib/nodes/class_pool.h"

// One registration row; row is its fixed number in the module's order, which stored data
// relies on.
struct FunctionNodesClassRow {
  int row;
  const char* category;
  const char* className;
  nxCreateFunction create;
  nxDestroyFunction destroy;
};

extern const FunctionNodesClassRow kFunctionNodesClasses[];
extern const size_t kNumFunctionNodesClasses;
