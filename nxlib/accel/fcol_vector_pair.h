// nxFColVectorPair: a colour followed by a vector, one of the octrees' value types.
#pragma once

#include "nxlib/foundation/vector.h"

struct nxFColVectorPair {
  nxFCol colour;
  nxVector vector;
};
