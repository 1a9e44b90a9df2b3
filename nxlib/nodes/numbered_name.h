// Numbered node names ("Terrain (2)"): whether a name is used in a tree and the next free one.
#pragma once

#include "nxlib/foundation/string.h"

class nxBase;

// 1 when a node of the subtree rooted at node, other than excluded, is named exactly base.
int nxNameUsedInTree(const nxBase* node, const nxBase* excluded, const nxString& base);
// The name with its number raised: "Terrain (2)" gives "Terrain (3)", and a used "Terrain"
// gives "Terrain (2)"; an unused name without a number comes back unchanged.
nxString nxNextNumberedName(const nxString& name, const nxBase* root, const nxBase* excluded);
// The next numbered name in the node's tree when no node in its scope bears it; otherwise the
// name unchanged.
nxString nxUniqueNumberedName(const nxBase* node, const nxString& name);
