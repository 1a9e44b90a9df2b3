// Typed byte blocks carried by drag objects and the clipboard, with their flat serial form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::details {

// One typed block; copies are deep.
class OVDragDataItem {
 public:
  OVDragDataItem() = default;
  OVDragDataItem(const OVDragDataItem& other);
  OVDragDataItem& operator=(const OVDragDataItem& other);
  ~OVDragDataItem();

  // Keeps the type; false (and no block) for type 0, no bytes or size 0.
  bool SetData(uint32_t type, const void* data, uint64_t size);
  bool IsThisYou(uint32_t type) const { return type_ == type; }
  uint32_t GetType() const { return type_; }
  const uint8_t* GetData() const { return data_.get(); }
  uint64_t GetSize() const { return size_; }

 private:
  uint32_t type_ = 0;
  std::unique_ptr<uint8_t[]> data_;
  uint64_t size_ = 0;
};

// Either unserialised (the items hold the data) or serialised (one block and the list of its
// types hold it). The serial block, all numbers unsigned 32-bit in machine order: total size,
// item count n, the n type codes, then per item its record length (data size + 8), its type and
// its bytes.
class OVDragData {
 public:
  OVDragData() = default;
  OVDragData(const OVDragData& other);
  OVDragData& operator=(const OVDragData& other);
  ~OVDragData();

  // Refused while serialised. Replaces the block of an item of that type (a refused block
  // empties it), or appends a new item when the block is usable.
  bool AddData(uint32_t type, const void* bytes, uint32_t count);
  // Both deserialise first while serialised: 0 or false when that fails.
  uint32_t GetDataSize(uint32_t type);
  // destination must hold GetDataSize(type) bytes; false for a missing or empty item.
  bool CopyData(uint32_t type, void* destination);
  bool DoYouHaveThisType(uint32_t type) const;
  uint32_t GetNumTypes() const;
  const OVDragDataItem* FindDataItem(uint32_t type) const;

  // The serial block, owned here and valid until the next change; null with size 0 on failure.
  const uint8_t* Serialise(uint64_t& size);
  // Adopts a copy of a block made elsewhere; nothing for no bytes.
  void SetSerialisedData(const void* bytes, uint64_t size);
  bool ExtractSerialFlavours();
  // Rebuilds the items from the block; false for a block that does not hold together.
  bool Deserialise();
  bool IsSerialised() const { return serialised_ != 0; }

 private:
  void ReleaseBlock();
  bool BadOffset(const char* where, uint64_t offset) const;

  uint8_t serialised_ = 0;
  std::unique_ptr<uint8_t[]> block_;
  uint64_t blockSize_ = 0;
  std::vector<uint32_t> flavours_;
  std::vector<OVDragDataItem> items_;
};

}  // namespace Orvane::details
