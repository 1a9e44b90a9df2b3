// The index of animated parameters.
#include "lvlib/animation/animated_param_index.h"

#include "nxlib/nodes/base.h"
#include "orvane/core/natural_order.h"

bool apAnimatedParamIndex::NodeNameLess::operator()(const nxBase* a, const nxBase* b) const {
  return Orvane::OVNaturalOrderCompare(a->Name(), b->Name()) < 0;
}

void apAnimatedParamIndex::Clear() {
  entries_.clear();
  working_.clear();
}

void apAnimatedParamIndex::Rebuild(const nxAnimationManager::ParamSet& animated) {
  entries_.clear();
  if (animated.empty()) return;
  for (const auto& [node, paramIndex] : animated)
    if (node != nullptr) GroupByNode(node, paramIndex);
  for (const auto& [node, params] : working_) AddNode(node, params);
  working_.clear();
}

void apAnimatedParamIndex::GroupByNode(nxBase* node, int paramIndex) {
  working_[node].push_back(paramIndex);
}

void apAnimatedParamIndex::AddNode(nxBase* node, const std::vector<int>& params) {
  // emplace keeps an entry already there for an equal name.
  entries_.emplace(node, std::set<int>(params.begin(), params.end()));
}

const std::set<int>* apAnimatedParamIndex::FindByName(const nxBase* node) const {
  auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}
