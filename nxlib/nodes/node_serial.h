// nxNodeSerial: a number for each node that no other node of the process ever has, so that a
// node can be named across the destruction of others (an address is given again to new nodes).
#pragma once

#include <cstdint>

class nxBase;

// The live node's serial: counted from 1 as nodes are constructed, never given twice. 0 for null
// and for a node that is not (or no longer) alive. Safe from any thread.
uint64_t nxNodeSerial(const nxBase* node);
