// apAnimatedParamIndex: the animated parameters of the project grouped by node, nodes in the
// natural order of their names, rebuilt from the animation manager's set.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "nxlib/nodes/animation_manager.h"

class nxBase;

class apAnimatedParamIndex {
 public:
  // Nodes by name, digit runs compared by value ("Fractal 2" before "Fractal 10"). Nodes whose
  // names compare equal share one entry.
  struct NodeNameLess {
    using is_transparent = void;  // lookups by const node
    bool operator()(const nxBase* a, const nxBase* b) const;
  };
  using Entries = std::map<nxBase*, std::set<int>, NodeNameLess>;

  // Replaces the entries by the animated (node, parameter) pairs of the set; of nodes with equal
  // names the one with the lowest address is listed.
  void Rebuild(const nxAnimationManager::ParamSet& animated);
  void Clear();

  // The index changes only by rebuilding: a key coming or going leaves it as it is.
  void KeyInserted() {}
  void KeyRemoved() {}

  const Entries& GetEntries() const { return entries_; }
  // The entry whose node's name compares equal to node's; none when no entry does.
  const std::set<int>* FindByName(const nxBase* node) const;

 private:
  void GroupByNode(nxBase* node, int paramIndex);
  void AddNode(nxBase* node, const std::vector<int>& params);

  Entries entries_;
  // Only while rebuilding.
  std::map<nxBase*, std::vector<int>> working_;
};
