// nxBase: the node side of links and outputs.
#include "nxlib/nodes/base.h"

#include "nxlib/nodes/report.h"

// ---------------------------------------------------------------------------------------------
// Links and outputs

nxBase* nxBase::LinkedNode(const nxString& paramName) const {
  int index = 0;
  if (!FindParam(index, paramName.Str())) return nullptr;
  if (ParamType(index) != kNxParamFile) {
    WarnWrongType("GetParam", index, kNxParamFile);
    return nullptr;
  }
  return static_cast<const nxFile*>(ParamPtr(index))->LinkedNode(true);
}

nxBase* nxBase::OutputNode(int i) const {
  return (i >= 0 && i < NumOutputs()) ? outputs_[static_cast<size_t>(i)].node : nullptr;
}

int nxBase::OutputParamIndex(int i) const {
  return (i >= 0 && i < NumOutputs()) ? outputs_[static_cast<size_t>(i)].index : -1;
}

void nxBase::AttachOutput(nxBase* node, int index) {
  for (const Output& output : outputs_) {
    if (output.node == node && output.index == index) return;
  }
  outputs_.push_back({node, index});
}

int nxBase::DetachOutput(nxBase* node, int index) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    if (it->node == node && it->index == index) {
      outputs_.erase(it);
      break;
    }
  }
  return NumOutputs();
}

bool nxBase::IsLinkedToImpl(const nxBase* node, const nxString* paramName,
                            std::set<const nxBase*>& visited) const {
  // Each node is searched once, so shared downstream paths cost no more than the graph.
  if (!visited.insert(this).second) return false;
  for (const Output& output : outputs_) {
    if (output.node == node && (!paramName || output.node->ParamName(output.index) == *paramName)) {
      return true;
    }
  }
  for (const Output& output : outputs_) {
    if (output.node->IsLinkedToImpl(node, paramName, visited)) return true;
  }
  return false;
}

bool nxBase::IsLinkedTo(const nxBase* node) const {
  if (!node) return false;
  std::set<const nxBase*> visited;
  return IsLinkedToImpl(node, nullptr, visited);
}

bool nxBase::IsLinkedTo(const nxBase* node, const nxString& paramName) const {
  if (!node) return false;
  std::set<const nxBase*> visited;
  return IsLinkedToImpl(node, &paramName, visited);
}

namespace {
constexpr char kNodeCycles[] = "Node cycles!";
}  // namespace

bool nxBase::IsCircularLink(const nxBase* node) const {
  if (!node) return false;
  if (node == this || node->IsLinkedTo(this)) {
    nxOutMsg(kNodeCycles);
    return true;
  }
  return false;
}

void nxBase::ReportCircularLink(const nxBase* found, int index) const {
  nxOutMsg(kNodeCycles);
  RefuseCircularLink(found, index);
}

void nxBase::TriggerAllNodeLinks() {
  for (int i = 0; i < NumParams(); ++i) {
    if (ParamType(i) != kNxParamFile) continue;
    const nxFile* link = static_cast<const nxFile*>(ParamPtr(i));
    // A text read before its node existed and refused now as a loop is dropped: kept, it would
    // name the refused node to whoever looks the link up by its text, and be saved again.
    if (link->IsNodeLink() && !SetParam(i, link->LinkString(), this)) SetParam(i, nxString(), this);
  }
  const std::vector<nxBase*> children = children_;
  for (nxBase* child : children) {
    if (IsLiveNode(child)) child->TriggerAllNodeLinks();
  }
}
