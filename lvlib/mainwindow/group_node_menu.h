// The project's group nodes as one global list: each group's node and its "global_bookmark"
// flag, in the order of a depth-first walk, for the bookmark bar and the group menus.
#pragma once

#include <cstdint>

class nxBase;

// Entry k is the k-th group found below the root; the menus answer 16000 + k for it.
inline constexpr int32_t kApGroupNodeLimit = 1024;
extern nxBase* gGroupNodeTable[kApGroupNodeLimit];
extern uint8_t gGroupNodeGlobalFlags[kApGroupNodeLimit];
extern int32_t gGroupNodeCount;

// Lists every group below the root again (at most kApGroupNodeLimit), with its global flag.
void apBuildGroupNodeMenu(nxBase* root);
