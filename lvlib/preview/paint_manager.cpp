// The paint manager's node registry.
#include "lvlib/preview/paint_manager.h"

#include "lvlib/app/core.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_messages.h"

LV2PaintManager::LV2PaintManager() {
  nxPaintManagerRegisterNodeCallback = &LV2PaintManager::RegisterNodeHook;
  nxPaintManagerUnregisterNodeCallback = &LV2PaintManager::UnregisterNodeHook;
  LV2Core::Instance()->ListenTo(this);
}

LV2PaintManager::~LV2PaintManager() {
  if (nxPaintManagerRegisterNodeCallback == &LV2PaintManager::RegisterNodeHook)
    nxPaintManagerRegisterNodeCallback = nullptr;
  if (nxPaintManagerUnregisterNodeCallback == &LV2PaintManager::UnregisterNodeHook)
    nxPaintManagerUnregisterNodeCallback = nullptr;
}

void LV2PaintManager::RegisterNodeHook(nxBase* node, LV2PaintManagerCallbacks& callbacks) {
  const LV2PaintManagerCallbacks copy = callbacks;
  Instance()->RegisterNode(node, copy);
}

void LV2PaintManager::UnregisterNodeHook(nxBase* node) { Instance()->UnregisterNode(node); }

void LV2PaintManager::RegisterNode(nxBase* node, const LV2PaintManagerCallbacks& callbacks) {
  if (node == nullptr) return;
  auto found = registry_.find(node);
  if (found != registry_.end()) {
    found->second = callbacks;
    return;
  }
  registry_.emplace(node, callbacks);
  ListenTo(node, kNxNodeDestroyedMessage,
           Orvane::OVMessageRouter<LV2PaintManager>(this, &LV2PaintManager::HandleNodeDestroyed));
}

void LV2PaintManager::UnregisterNode(nxBase* node) {
  if (node == nullptr) return;
  if (registry_.erase(node) != 0) StopListeningTo(node);
}

bool LV2PaintManager::IsRegistered(const nxBase* node) const {
  return registry_.count(const_cast<nxBase*>(node)) != 0;
}

void LV2PaintManager::HandleNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  // The node is being destroyed: found by its messenger address, never cast back.
  for (auto& entry : registry_) {
    if (static_cast<Orvane::OVMessenger*>(entry.first) == sender) {
      UnregisterNode(entry.first);
      return;
    }
  }
}
