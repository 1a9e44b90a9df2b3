// The node network view.
#include "lvlib/networkview/network_view.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/undo/node_enable_toggle_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/base.h"

namespace {
constexpr int32_t kEnableToggleUndoKind = 13;
}  // namespace

apNetworkView::apNetworkView(nxBase* shown) : client_(std::make_unique<apNodeClient>(shown)) {
  if (LV2Core* core = LV2Core::Instance()) ListenTo(core);
  client_->Rebuild();
}

apNetworkView::~apNetworkView() = default;

void apNetworkView::GoToNode(nxBase* node, bool allowZoom) {
  if (!node) return;
  nxBase* parent = node->Parent();
  if (parent != GetShownNode()) {
    if (!parent) return;
    ShowNetwork(parent);
  }
  client_->FrameItem(FindNodeItem(node), allowZoom, 1.0f);
}

nxBase* apNetworkView::GoUp() {
  nxBase* shown = GetShownNode();
  nxBase* parent = shown ? shown->Parent() : nullptr;
  if (!parent) return nullptr;
  ShowNetwork(parent);
  client_->FrameItem(FindNodeItem(shown), false, 1.0f);
  return parent;
}

bool apNetworkView::PressNetworkButton(float x, float y) {
  ngBookmarkManager* bar = client_->GetBookmarks();
  if (!bar) return false;
  ngItem* button = bar->ButtonAt(x, y);
  if (button) {
    button->OnPress();
    barButtonPressed_ = true;
  }
  bar->SetPressedButton(button);
  return button != nullptr;
}

void apNetworkView::ClickNetworkButton(float x, float y) {
  ngBookmarkManager* bar = client_->GetBookmarks();
  ngItem* pressed = bar ? bar->GetPressedButton() : nullptr;
  if (pressed && bar->ButtonAt(x, y) == pressed) pressed->OnClick();
}

void apNetworkView::ShowNetwork(nxBase* group, nxBase* centre, bool rebuild) {
  if (group) client_->SetShownNode(group);
  centred_ = centre;
  if (rebuild) client_->Rebuild();
}

ngNode* apNetworkView::FindNodeItem(const void* node) const { return client_->FindNodeItem(node); }

void apNetworkView::UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record) {
  if (nodes.empty()) return;
  LV2SendMessageToCore(nullptr, kNetworkBeginUpdateMessage, nullptr);
  client_->UngroupNodes(nodes, record);
  LV2SendMessageToCore(nullptr, kNetworkEndUpdateMessage, nullptr);
  LV2SendMessageToCore(nullptr, kNetworkRedrawNowMessage, nullptr);
}

void apNetworkView::ToggleEnabled(const std::vector<ngNode*>& items) {
  LV2UndoManager* manager = LV2UndoManager::Current();
  std::shared_ptr<LV2NodeEnableToggleUndoObject> undo;
  nxUndoToken token;
  bool taken = false;
  if (manager && manager->GetUndoToken() == nxUndoToken()) {
    undo = std::make_shared<LV2NodeEnableToggleUndoObject>();
    token = manager->StartUndoToken(nxUndoOperation(kEnableToggleUndoKind), taken);
    undo->Clear();
  }
  for (ngNode* item : items) {
    nxBase* node = apNodeClient::NodeOf(item);
    int index = 0;
    if (!node || !node->FindParam(index, "enable")) continue;
    const bool on = !item->GetEnabledState();
    item->SetEnabledState(on);
    apNodeEnableToggledData data;
    data.enabled = on ? 1 : 0;
    data.node = node;
    LV2SendMessageToCore(nullptr, kNodeEnableToggledMessage, &data);
    client_->SetNodeEnabled(item, on);
    if (undo) undo->AddNode(node);
  }
  if (undo && !undo->records.empty()) {
    undo->UpdateDescription();
    manager->AddUndo(undo);
  }
  if (taken) manager->ClearUndoToken(token);
}

void apNetworkView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  switch (message.GetMessageID()) {
    case kNodeEnableToggledMessage:
      if (const auto* data = static_cast<const apNodeEnableToggledData*>(message.GetData()))
        if (ngNode* item = FindNodeItem(data->node)) item->SetEnabledState(data->enabled != 0);
      break;
    case kNetworkRebuildMessage:
    case kNetworkNodeAddedMessage:
    case kClipNodesInsertedMessage:
      client_->Rebuild();
      break;
    case kNetworkNodeRemovedMessage:
      client_->ForgetNode(static_cast<const nxBase*>(message.GetData()));
      break;
    default:
      break;
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}
