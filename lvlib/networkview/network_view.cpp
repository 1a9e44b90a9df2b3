// The node network view.
#include "lvlib/networkview/network_view.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_node.h"

apNetworkView::apNetworkView(nxBase* shown) : client_(std::make_unique<apNodeClient>(shown)) {
  if (LV2Core* core = LV2Core::Instance()) ListenTo(core);
  client_->Rebuild();
}

apNetworkView::~apNetworkView() = default;

ngNode* apNetworkView::FindNodeItem(const void* node) const { return client_->FindNodeItem(node); }

void apNetworkView::UngroupNodes(const std::set<nxBase*>& nodes, const unsigned char& record) {
  if (nodes.empty()) return;
  LV2SendMessageToCore(nullptr, kNetworkBeginUpdateMessage, nullptr);
  client_->UngroupNodes(nodes, record);
  LV2SendMessageToCore(nullptr, kNetworkEndUpdateMessage, nullptr);
  LV2SendMessageToCore(nullptr, kNetworkRedrawNowMessage, nullptr);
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
