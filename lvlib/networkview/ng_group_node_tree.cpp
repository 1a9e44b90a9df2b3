// Group membership trees.
#include "lvlib/networkview/ng_group_node_tree.h"

// The copy takes the whole subtree by value; when nothing matches, out keeps what it held.
bool ngGroupNodeTree::FindSubtree(const ngNode* frame, ngGroupNodeTree* out) const {
  if (group == frame) {
    if (out) *out = *this;
    return true;
  }
  for (const ngGroupNodeTree& child : children)
    if (child.FindSubtree(frame, out)) return true;
  return false;
}
