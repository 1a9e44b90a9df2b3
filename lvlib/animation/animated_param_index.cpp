// The index of animated parameters.
#include "lvlib/animation/animated_param_index.h"

#include "nxlib/nodes/base.h"
#include "orvane/core/natural_order.h"

// Turns a set of (node, parameter) pairs into one entry per node name. Rebuild gathers the pairs
// by node in working_, then moves each group into entries_, whose ordering reads the copies in
// names_. A node's name therefore has to be stored before the node is inserted, and kept while it
// is listed.
nxString apAnimatedParamIndex::NodeNameLess::NameOf(const nxBase* node) const {
  if (names != nullptr) {
    auto it = names->find(node);
    if (it != names->end()) return it->second;
  }
  return node->Name();
}

bool apAnimatedParamIndex::NodeNameLess::operator()(const nxBase* a, const nxBase* b) const {
  return Orvane::OVNaturalOrderCompare(NameOf(a), NameOf(b)) < 0;
}

bool apAnimatedParamIndex::NodeNameLess::operator()(const nxBase* a, const nxString& b) const {
  return Orvane::OVNaturalOrderCompare(NameOf(a), b) < 0;
}

bool apAnimatedParamIndex::NodeNameLess::operator()(const nxString& a, const nxBase* b) const {
  return Orvane::OVNaturalOrderCompare(a, NameOf(b)) < 0;
}

void apAnimatedParamIndex::Clear() {
  entries_.clear();
  names_.clear();
  working_.clear();
}

void apAnimatedParamIndex::Rebuild(const nxAnimationManager::ParamSet& animated) {
  entries_.clear();
  names_.clear();
  if (animated.empty()) return;
  for (const auto& [node, paramIndex] : animated)
    if (node != nullptr) GroupByNode(node, paramIndex);
  // working_ runs in address order, so of two nodes with equal names the lower address is inserted
  // first and the second is refused.
  for (const auto& [node, params] : working_) AddNode(node, params);
  working_.clear();
}

void apAnimatedParamIndex::GroupByNode(nxBase* node, int paramIndex) {
  working_[node].push_back(paramIndex);
}

void apAnimatedParamIndex::AddNode(nxBase* node, const std::vector<int>& params) {
  // emplace keeps an entry already there for an equal name; the name is stored first so the
  // comparisons of this insertion already read the copy.
  const bool named = names_.emplace(node, node->Name()).second;
  if (!entries_.emplace(node, std::set<int>(params.begin(), params.end())).second && named)
    names_.erase(node);
}

const std::set<int>* apAnimatedParamIndex::FindByName(const nxBase* node) const {
  // Searches by the live name; passing the node itself would compare its stored copy, which is out
  // of date after a renaming.
  auto it = entries_.find(node->Name());
  return it != entries_.end() ? &it->second : nullptr;
}
