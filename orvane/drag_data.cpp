// Typed byte blocks of drag objects and the clipboard.
#include "orvane/drag_data.h"

#include <cstring>

namespace Orvane::details {

// Keeps a flat list of items with at most one per type, since AddData looks for the type before it
// appends. Find is a linear search that the const queries share, and its pointer is good only
// until the list changes.
const OVDragData::Item* OVDragData::Find(uint32_t type) const {
  for (const Item& item : items_)
    if (item.type == type) return &item;
  return nullptr;
}

bool OVDragData::AddData(uint32_t type, const void* bytes, uint32_t count) {
  const bool usable = type != 0 && bytes != nullptr && count != 0;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  for (Item& item : items_) {
    if (item.type != type) continue;
    // Clearing comes before the check on purpose of the contract: a refused add leaves the item
    // listed but empty. DoYouHaveThisType then still answers true, while GetDataSize gives 0.
    item.bytes.clear();
    if (!usable) return false;
    item.bytes.assign(begin, begin + count);
    return true;
  }
  if (!usable) return false;
  items_.push_back(Item{type, std::vector<uint8_t>(begin, begin + count)});
  return true;
}

uint32_t OVDragData::GetDataSize(uint32_t type) const {
  const Item* item = Find(type);
  return item ? static_cast<uint32_t>(item->bytes.size()) : 0;
}

bool OVDragData::CopyData(uint32_t type, void* destination) const {
  const Item* item = Find(type);
  if (!item || item->bytes.empty() || !destination) return false;
  std::memcpy(destination, item->bytes.data(), item->bytes.size());
  return true;
}

bool OVDragData::DoYouHaveThisType(uint32_t type) const { return Find(type) != nullptr; }

}  // namespace Orvane::details
