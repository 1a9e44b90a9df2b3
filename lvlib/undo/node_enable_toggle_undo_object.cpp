// Recording and undoing enable toggles of the network view.
#include "lvlib/undo/node_enable_toggle_undo_object.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_node.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {
constexpr uint64_t kEmptySize = 80;
// Each record adds its path length plus 1: paths of 10 and 12 characters give 81 + 11 + 13 = 105.
constexpr uint64_t kRecordsBaseSize = 81;
}  // namespace

LV2NodeEnableToggleUndoObject::~LV2NodeEnableToggleUndoObject() = default;

LV2NodeEnableToggleUndoObject& LV2NodeEnableToggleUndoObject::operator=(
    const LV2NodeEnableToggleUndoObject& other) {
  LV2UndoObject::operator=(other);
  records = other.records;
  return *this;
}

void LV2NodeEnableToggleUndoObject::AddNode(nxBase* node) {
  int index = 0;
  if (!node || !node->FindParam(index, "enable")) return;
  unsigned char value = 0;
  // Reads the value as it is now, and Perform() writes the opposite. The node must therefore be
  // added after its toggle, or the undo would set the toggled value again.
  node->GetParam(index, value, nxWhoSystem);
  records.emplace_back(value != 0, node->NameAndPath());
}

// With no records at all the plural text is used too.
void LV2NodeEnableToggleUndoObject::UpdateDescription() {
  if (records.size() == 1)
    SetDescription(std::string("Toggle enabled for node ") + records.front().second.Str());
  else
    SetDescription("Toggle enable for nodes");
}

bool LV2NodeEnableToggleUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // The type is tested first, so the base comparison is asked only about an entry of this kind.
  return dynamic_cast<const LV2NodeEnableToggleUndoObject*>(other.get()) &&
         LV2UndoObject::IsThisYou(other);
}

void LV2NodeEnableToggleUndoObject::Perform() {
  apNetworkView* view = GetNetworkView();
  if (records.empty() || !view || !view->GetClient()) return;
  for (const auto& [value, path] : records) {
    nxBase* node = FindNode(path);
    // A node that is gone is passed over, and the remaining records are still undone.
    if (!node) continue;
    apNodeEnableToggledData data;
    // The record holds the value after the toggle, so its opposite is the one to restore.
    data.enabled = value ? 0 : 1;
    data.node = node;
    LV2SendMessageToCore(nullptr, kNodeEnableToggledMessage, &data);
    // The state passed on is the item's own, read after the message above has been sent, not
    // `value`; the order of the two steps matters.
    if (ngNode* item = view->FindNodeItem(node)) {
      view->GetClient()->SetNodeEnabled(item, item->GetEnabledState());
    } else {
      // A node the shown network does not hold has no item to replay; it is set directly so
      // the undo is never lost.
      node->SetParam("enable", static_cast<unsigned char>(value ? 0 : 1), nxWhoSystem, true);
    }
  }
}

uint64_t LV2NodeEnableToggleUndoObject::GetSize() const {
  if (records.empty()) return kEmptySize;
  uint64_t size = kRecordsBaseSize;
  for (const auto& record : records) size += record.second.Length() + 1;
  return size;
}
