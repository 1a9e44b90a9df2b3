// ngGroupNodeTree: group membership of a set of items as a tree: the frame a node of the tree
// stands for (null for the top level), its members that are not frames, and one subtree per
// member frame.
#pragma once

#include <set>
#include <vector>

class ngNode;

class ngGroupNodeTree {
 public:
  void AddItem(ngNode* item) { items.insert(item); }
  void AddChild(const ngGroupNodeTree& tree) { children.push_back(tree); }
  // Depth first, this node then each child; copies the match into out when given.
  bool FindSubtree(const ngNode* frame, ngGroupNodeTree* out) const;

  ngNode* group = nullptr;
  std::set<ngNode*> items;
  std::vector<ngGroupNodeTree> children;
};
