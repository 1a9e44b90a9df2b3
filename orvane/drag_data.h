// Typed byte blocks carried by drag objects and the clipboard.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvane::details {

class OVDragData {
 public:
  // Stores a copy of the bytes under the type, replacing an item of that type. A zero type or
  // count, or null bytes, store nothing (and empty an item of that type): false.
  bool AddData(uint32_t type, const void* bytes, uint32_t count);
  uint32_t GetDataSize(uint32_t type) const;
  // destination must hold GetDataSize(type) bytes; false for a missing or empty item.
  bool CopyData(uint32_t type, void* destination) const;
  bool DoYouHaveThisType(uint32_t type) const;
  uint32_t GetNumTypes() const { return static_cast<uint32_t>(items_.size()); }

 private:
  struct Item {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
  };
  const Item* Find(uint32_t type) const;

  std::vector<Item> items_;
};

}  // namespace Orvane::details
