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
#include "nxlib/nodes/node_type.h"
#include "orvane/cursor_manager.h"
#include "orvane/undo_manager.h"

namespace {
constexpr int kLinkParamType = 7;
constexpr uint32_t kNoParam = ngNode::kNoParam;
constexpr int32_t kLinkDragUndoKind = 9;

// The node-link parameters shown as inputs: every one but the network group's.
std::vector<int> InputParams(nxBase* node) {
  std::vector<int> params;
  for (int i = 0; i < node->NumParams(); ++i) {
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

apNodeClient::apNodeClient(nxBase* shown)
    : shown_(shown),
      ownController_(std::make_unique<ngNodeController>()),
      ownRenderer_(std::make_unique<ngRenderer>()),
      ownCollection_(std::make_unique<ngNodeCollection>()) {
  Attach(ownCollection_.get(), ownRenderer_.get(), ownController_.get());
}

apNodeClient::~apNodeClient() = default;

ngNode* apNodeClient::GetGroupItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  nxBase* group = node ? node->GuiGroupNode() : nullptr;
  return group ? FindNodeItem(group) : nullptr;
}

void apNodeClient::SetItemGroup(ngNode* group, ngNode* item) {
  SetNodeGroup(NodeOf(group), NodeOf(item));
}

void apNodeClient::OnItemMoved(ngNode* item) {
  nxBase* node = NodeOf(item);
  if (!node) return;
  node->SetParam("gui_node_pos", item->GetPosition(), nxWhoSystem, true);
  node->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, true);
}

void apNodeClient::OnItemResized(ngNode* item) {
  nxBase* node = NodeOf(item);
  int index = 0;
  // Only frames and notes keep a size.
  if (node && node->FindParam(index, "gui_node_size"))
    node->SetParam(index, item->GetSize(), nxWhoSystem, true);
}

void apNodeClient::Connect(const ngLinkSource& source, const ngLinkTarget& target) {
  ApplyLinkToNode(source, target);
}

void apNodeClient::Disconnect(const ngLinkTarget& target) { ClearNodeLink(target); }

bool apNodeClient::CanConnect(const ngLinkSource& source, const ngLinkTarget& target,
                              bool* circular) {
  if (circular) *circular = false;
  if ((!source.node && !source.port) || (!target.node && !target.external)) return false;
  if (IsCircular(source, target)) {
    if (circular) *circular = true;
    return false;
  }
  int number = 0;
  int param = -1;
  auto* node = static_cast<nxBase*>(GetTargetParam(target, &number, &param));
  int output = 0;
  auto* from = static_cast<nxBase*>(GetSourceObject(source, &output));
  if (!node || !from || param < 0) return false;
  nxFile link;
  if (!node->GetParam(param, link, nxWhoSystem) || !link.IsNodeLink()) return false;
  return from->IsTrue(nxAssertStringFromNodeType(link.NodeType()));
}

void apNodeClient::DeleteItem(ngNode* item) {
  if (nxBase* node = NodeOf(item)) DeleteNode(node);
}

bool apNodeClient::CanDeleteItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  return node && node->CanUserDestroy();
}

void apNodeClient::SetItemEnabled(ngNode* item, bool on) {
  if (!item) return;
  nxBase* node = NodeOf(item);
  int index = 0;
  if (node && node->FindParam(index, "enable"))
    node->SetParam(index, static_cast<unsigned char>(on ? 1 : 0), nxWhoUserIndirect, true);
  for (int32_t i = 0; i < item->GetInputCount(); ++i) {
    item->SetInputEnabled(i, on);
    if (i == 0 && item->HasMainInput()) continue;
    const uint32_t param = item->GetInputParamIndex(i);
    item->SetInputActive(i, on && node && param != ngNode::kNoParam &&
                                node->IsParamGuiActivated(static_cast<int>(param)));
  }
}

bool apNodeClient::CanEnableItem(ngNode* item) {
  nxBase* node = NodeOf(item);
  int index = 0;
  return node && node->FindParam(index, "enable");
}

void apNodeClient::ShowResizeCursorVertical() {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(5));
}

void apNodeClient::ShowResizeCursorHorizontal() {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(6));
}

void apNodeClient::ShowResizeCursorDiagonalTopLeft() {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(7));
}

void apNodeClient::ShowResizeCursorDiagonalTopRight() {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(8));
}

void apNodeClient::ShowDefaultCursor() {
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(1));
}

void* apNodeClient::GetTargetObject(const ngLinkTarget& target, int* input) {
  if (target.node) {
    if (input) *input = target.input;
    return NodeOf(target.node);
  }
  if (input) *input = target.external ? target.external->GetIndex() : -1;
  return shown_;
}

void* apNodeClient::GetTargetParam(const ngLinkTarget& target, int* number, int* param) {
  int input = -1;
  auto* node = static_cast<nxBase*>(GetTargetObject(target, &input));
  if (number) *number = input;
  int index = -1;
  if (node) {
    const bool found = target.node ? node->FindParamByExternalInputIndex(index, input)
                                   : node->FindParamByInternalInputIndex(index, input);
    if (!found) index = -1;
  }
  if (param) *param = index;
  return node;
}

void* apNodeClient::GetSourceObject(const ngLinkSource& source, int* output) {
  if (source.node) {
    if (output) *output = source.output;
    return NodeOf(source.node);
  }
  if (output) *output = source.port ? source.port->GetNumber() : -1;
  return shown_;
}

void apNodeClient::Ungroup(const std::set<ngNode*>& items, const unsigned char& record) {
  std::set<nxBase*> nodes;
  for (ngNode* item : items)
    if (nxBase* node = NodeOf(item)) nodes.insert(node);
  UngroupNodes(nodes, record);
}

void apNodeClient::SetShownNode(nxBase* node) {
  shown_ = node;
  Rebuild();
}

nxBase* apNodeClient::NodeOf(const ngNode* item) {
  return item ? static_cast<nxBase*>(item->GetClientObject()) : nullptr;
}

void apNodeClient::Rebuild() {
  ForgetItem(nullptr);
  Items().DeleteAll();
  if (!shown_) return;
  std::map<nxBase*, ngNode*> made;
  for (int c = shown_->NumChildren() - 1; c >= 0; --c) {
    nxBase* child = shown_->Child(c);
    ngNode* item = Items().CreateItem();
    item->SetClientData(new apNodeClientData(child));
    item->SetName(child->Name());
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
  // Links from the item go with it.
  if (ngNode* gone = Items().FindItem(node)) RemoveItem(gone);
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
