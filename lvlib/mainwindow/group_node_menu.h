// The project's group nodes as one global menu: each group's node and its "global_bookmark"
// flag, in the order of a depth-first walk, for the bookmark bar and the group menus.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/string.h"

class apPopupMenu;
class nxBase;

// Node items answer 16000 + k for the k-th node listed.
inline constexpr int kApNodeItemBase = 16000;

// Rebuilt by apBuildGroupNodeMenu; null and 0 before the first build. The table and the flags
// hold gGroupNodeCount entries followed by nulls and zeros, at least 1024 entries in all: a
// project with more groups grows them.
extern apPopupMenu* gGroupNodeMenu;
extern nxBase** gGroupNodeTable;
extern uint8_t* gGroupNodeGlobalFlags;
extern int32_t gGroupNodeCount;

// Lists every group below the root again, with its global flag.
void apBuildGroupNodeMenu(nxBase* root);

// Every node below the parent that declares the tag (any node for the empty tag), in the
// depth-first walk's order, joins the table at the counter, which advances; the menu gets one
// item per node, 16000 + its position and its quoted full path, in natural order of the texts.
void apAppendTaggedNodeItems(nxBase* parent, const nxString& tag, apPopupMenu* menu,
                             std::vector<nxBase*>& table, int& counter);
