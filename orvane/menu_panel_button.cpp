// The menu panel button's choice of entry.
#include "orvane/menu_panel_button.h"

#include <algorithm>

#include "orvane/message_ids.h"

namespace Orvane {

OVMenuPanelButton::~OVMenuPanelButton() = default;

void OVMenuPanelButton::SetMenuItemIDs(const std::vector<uint32_t>& ids) {
  itemIds_ = ids;
  if (std::find(itemIds_.begin(), itemIds_.end(), valueId_) == itemIds_.end()) valueId_ = 0;
}

void OVMenuPanelButton::SetMenuValueByID(const uint32_t& id, unsigned char notify) {
  if (id == 0 || !HasMenu()) return;
  if (std::find(itemIds_.begin(), itemIds_.end(), id) == itemIds_.end()) return;
  valueId_ = id;
  if (notify) SendAMessage(kOVValueChangedMessage, nullptr);
}

}  // namespace Orvane
