// The network engine's client for project nodes.
#include "lvlib/networkview/node_client.h"

#include <map>
#include <memory>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/undo/network_connection_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/undo/ungroup_undo_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "orvane/undo_manager.h"

namespace {
constexpr int kLinkParamType = 7;
constexpr uint32_t kNoParam = 0xFFFFFFFFu;
constexpr int32_t kLinkDragUndoKind = 9;

// The node-link parameters shown as inputs: every one but the network group's.
std::vector<int> InputParams(nxBase* node) {
  std::vector<int> params;
  for (int i = 0; i < node->NumParams() && params.size() < ngNode::kMaxInputs; ++i) {
    if (static_cast<int>(node->ParamType(i)) != kLinkParamType ||
        node->ParamName(i) == nxString("gui_group"))
      continue;
    nxFile link;
    if (node->GetParam(i, link, nxWhoSystem) && link.IsNodeLink()) params.push_back(i);
  }
  return params;
}
}  // namespace

apNodeClientData::~apNodeClientData() = default;

apNodeClient::~apNodeClient() = default;

void apNodeClient::SetShownNode(nxBase* node) {
  shown_ = node;
  Rebuild();
}

nxBase* apNodeClient::NodeOf(const ngNode* item) {
  return item ? static_cast<nxBase*>(item->GetClientObject()) : nullptr;
}

void apNodeClient::Rebuild() {
  items_.DeleteAll();
  if (!shown_) return;
  std::map<nxBase*, ngNode*> made;
  for (int c = shown_->NumChildren() - 1; c >= 0; --c) {
    nxBase* child = shown_->Child(c);
    ngNode* item = items_.CreateItem();
    item->SetClientData(new apNodeClientData(child));
    item->name = child->Name();
    unsigned char enabled = 1;
    int index = 0;
    if (child->FindParam(index, "enable")) child->GetParam(index, enabled, nxWhoSystem);
    item->SetEnabledState(enabled != 0);
    made[child] = item;
  }
  for (const auto& [node, item] : made) {
    const std::vector<int> params = InputParams(node);
    item->SetInputCount(static_cast<int32_t>(params.size()));
    for (size_t input = 0; input < params.size(); ++input) {
      const auto i = static_cast<int32_t>(input);
      item->SetInputParamIndex(i, static_cast<uint32_t>(params[input]));
      nxFile link;
      node->GetParam(params[input], link, nxWhoSystem);
      auto source = made.find(link.LinkedNode(true));
      if (source != made.end()) item->SetInputSource(i, ngLinkSource(source->second, 0));
    }
  }
}

void apNodeClient::ForgetNode(const nxBase* node) {
  ngNode* gone = items_.FindItem(node);
  if (!gone) return;
  items_.ForEach([gone](ngNode* item) {
    for (int32_t i = 0; i < item->GetInputCount(); ++i)
      if (item->GetInputSource(i).node == gone) item->ClearInputSource(i);
  });
  items_.DeleteItem(gone);
}

bool apNodeClient::SetLinkSource(const ngLinkSource& source, const ngLinkTarget& target) {
  nxBase* from = NodeOf(source.node);
  nxBase* to = NodeOf(target.node);
  if (from && to && (from == to || from->IsCircularLink(to))) return false;
  if (target.node) {
    if (target.node->GetInputSource(target.input) == source) return false;
    target.node->SetInputSource(target.input, source);
    return true;
  }
  if (target.external) {
    if (target.external->source == source) return false;
    target.external->SetSource(source);
    return true;
  }
  return false;
}

int apNodeClient::TargetParam(const ngLinkTarget& target, nxBase*& node) const {
  node = NodeOf(target.node);
  if (!node) return -1;
  const uint32_t index = target.node->GetInputParamIndex(target.input);
  return index == kNoParam ? -1 : static_cast<int>(index);
}

void apNodeClient::ApplyLinkToNode(const ngLinkSource& source, const ngLinkTarget& target) {
  nxBase* node = nullptr;
  const int index = TargetParam(target, node);
  nxBase* from = NodeOf(source.node);
  if (index < 0 || !from) return;
  node->SetParam(index, from->NameAndPath(), nxWhoUserIndirect);
}

void apNodeClient::DropLink(const ngLinkSource& source, const ngLinkTarget& startTarget,
                            const ngLinkTarget& target, bool onInput) {
  const bool hasStart = startTarget.node || startTarget.external;
  if (onInput ? target == startTarget : !hasStart) return;
  LV2UndoManager* manager = LV2UndoManager::Current();
  bool taken = false;
  nxUndoToken token;
  if (manager && manager->GetUndoToken() == nxUndoToken())
    token = manager->StartUndoToken(nxUndoOperation(kLinkDragUndoKind), taken);
  const ngLinkTarget dropped = onInput ? target : startTarget;
  auto undo = std::make_shared<LV2NetworkConnectionUndoObject>();
  undo->Set(this, source, startTarget, dropped, onInput ? target.GetSource() : ngLinkSource(),
            onInput);
  // The dragged end has left its start input.
  if (hasStart) {
    ClearLinkTarget(startTarget);
    ClearNodeLink(startTarget);
  }
  if (!onInput) {
    if (manager) manager->AddUndo(undo);
  } else if (SetLinkSource(source, target)) {
    if (manager) manager->AddUndo(undo);
    ApplyLinkToNode(source, target);
  }
  if (taken) manager->ClearUndoToken(token);
}

void apNodeClient::ClearNodeLink(const ngLinkTarget& target) {
  nxBase* node = nullptr;
  const int index = TargetParam(target, node);
  if (index >= 0) node->SetParam(index, nxString(), nxWhoUserIndirect);
}

void apNodeClient::SetNodeEnabled(ngNode* item, bool on) {
  nxBase* node = NodeOf(item);
  if (!node) return;
  item->SetEnabledState(on);
  node->SetParam("enable", static_cast<unsigned char>(on ? 1 : 0), nxWhoUserIndirect, true);
}

int apNodeClient::CountNodesInGroup(nxBase* group) {
  if (!group) return 0;
  int count = 0;
  for (nxBase* node = group->Root(); node; node = node->NextInTree())
    if (node->GuiGroupNode() == group) ++count;
  return count;
}

void apNodeClient::SetNodeGroup(nxBase* group, nxBase* node) {
  if (node) node->SetParam("gui_group", group ? group->Name() : nxString(), nxWhoSystem);
}

void apNodeClient::DeleteNode(nxBase* node) {
  ForgetNode(node);
  if (apProject* project = LV2Core::Instance()->GetProject())
    project->RemoveNodeAndUpdate(node, true, true, true, true);
}

void apNodeClient::UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record) {
  if (nodes.empty()) return;
  std::map<nxBase*, std::vector<nxBase*>> groups;
  for (nxBase* node : nodes)
    if (nxBase* group = node ? node->GuiGroupNode() : nullptr) groups[group].push_back(node);
  if (groups.empty()) return;
  auto undo = std::make_shared<LV2UngroupUndoObject>();
  if (record == 0)
    undo.reset();
  else
    undo->UpdateDescription();
  std::vector<nxBase*> emptied;
  for (const auto& [group, members] : groups) {
    const int total = CountNodesInGroup(group);
    if (total == 0 || members.empty()) continue;
    const bool all = static_cast<int>(members.size()) == total;
    if (undo) undo->CaptureGroup(group, all);
    for (nxBase* member : members) {
      SetNodeGroup(nullptr, member);
      if (undo) undo->AddMember(member);
    }
    if (undo) undo->StoreState();
    if (all) emptied.push_back(group);
  }
  for (nxBase* group : emptied) {
    DeleteNode(group);
    LV2SendMessageToCore(nullptr, kNetworkNodeRemovedMessage, group);
  }
  if (undo) Orvane::OVUndoManager::Instance()->AddUndo(undo);
}
