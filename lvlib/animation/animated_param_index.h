// apAnimatedParamIndex: the animated parameters of the project grouped by node, nodes in the
// natural order of their names, rebuilt from the animation manager's set.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/animation_manager.h"

class nxBase;

class apAnimatedParamIndex {
 public:
  // The name each listed node had when the index was built. The map is ordered by these copies,
  // not by the live names: a node renamed while listed would otherwise move under the map's
  // feet and break its ordering.
  using StoredNames = std::map<const nxBase*, nxString>;

  // Nodes by name, digit runs compared by value ("Fractal 2" before "Fractal 10"). Nodes whose
  // names compare equal share one entry. A name given in place of a node is compared as it
  // stands.
  struct NodeNameLess {
    using is_transparent = void;  // lookups by const node or by name
    const StoredNames* names = nullptr;
    bool operator()(const nxBase* a, const nxBase* b) const;
    bool operator()(const nxBase* a, const nxString& b) const;
    bool operator()(const nxString& a, const nxBase* b) const;
    nxString NameOf(const nxBase* node) const;
  };
  using Entries = std::map<nxBase*, std::set<int>, NodeNameLess>;

  apAnimatedParamIndex() : entries_(NodeNameLess{&names_}) {}
  // The entries' order refers to this object's own names.
  apAnimatedParamIndex(const apAnimatedParamIndex&) = delete;
  apAnimatedParamIndex& operator=(const apAnimatedParamIndex&) = delete;

  // Replaces the entries by the animated (node, parameter) pairs of the set; of nodes with equal
  // names the one with the lowest address is listed.
  void Rebuild(const nxAnimationManager::ParamSet& animated);
  void Clear();

  // The index changes only by rebuilding: a key coming or going leaves it as it is.
  void KeyInserted() {}
  void KeyRemoved() {}

  const Entries& GetEntries() const { return entries_; }
  // The entry whose name compares equal to node's present name; none when no entry does.
  const std::set<int>* FindByName(const nxBase* node) const;

 private:
  void GroupByNode(nxBase* node, int paramIndex);
  void AddNode(nxBase* node, const std::vector<int>& params);

  StoredNames names_;
  Entries entries_;
  // Only while rebuilding.
  std::map<nxBase*, std::vector<int>> working_;
};
