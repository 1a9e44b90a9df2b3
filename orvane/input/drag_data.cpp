// Typed byte blocks of drag objects and the clipboard, and their serial form.
#include "orvane/input/drag_data.h"

#include <cstring>
#include <new>
#include <string>

#include "orvane/core/utilities.h"

namespace Orvane::details {

namespace {

// Stores typed byte blocks as a list of items and converts the list to and from one flat block.
// The serialised_ flag decides which form holds the data: Serialise turns items into a block,
// SetSerialisedData takes a block in, and Deserialise rebuilds the items, which GetDataSize and
// CopyData trigger on demand. AddData works on items only, while type queries on a serialised
// object answer from flavours_. Words are moved with memcpy because records need not start at
// multiples of four, for instance after a 3-byte block.
uint32_t ReadWord(const uint8_t* block, uint64_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, block + offset, sizeof(value));
  return value;
}

void WriteWord(uint8_t* block, uint64_t offset, uint32_t value) {
  std::memcpy(block + offset, &value, sizeof(value));
}

// Answers null instead of throwing when memory runs out, so callers test the result before they
// record a size.
std::unique_ptr<uint8_t[]> CopyBytes(const void* bytes, uint64_t size) {
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
  if (copy) std::memcpy(copy.get(), bytes, size);
  return copy;
}

}  // namespace

// ---- OVDragDataItem

OVDragDataItem::OVDragDataItem(const OVDragDataItem& other) { *this = other; }

OVDragDataItem& OVDragDataItem::operator=(const OVDragDataItem& other) {
  if (this == &other) return *this;
  type_ = other.type_;
  // Emptied first, so a failed copy leaves an item with its type and size 0, not a size without
  // bytes.
  data_.reset();
  size_ = 0;
  if (other.data_ && other.size_ > 0) {
    data_ = CopyBytes(other.data_.get(), other.size_);
    if (data_) size_ = other.size_;
  }
  return *this;
}

OVDragDataItem::~OVDragDataItem() { type_ = 0; }

bool OVDragDataItem::SetData(uint32_t type, const void* data, uint64_t size) {
  type_ = type;
  data_.reset();
  size_ = 0;
  if (size == 0 || data == nullptr || type == 0) return false;
  data_ = CopyBytes(data, size);
  if (!data_) return false;
  size_ = size;
  return true;
}

// ---- OVDragData

OVDragData::OVDragData(const OVDragData& other) { *this = other; }

OVDragData& OVDragData::operator=(const OVDragData& other) {
  if (this == &other) return *this;
  ReleaseBlock();
  serialised_ = other.serialised_;
  if (other.serialised_ && other.block_ && other.blockSize_ > 0) {
    block_ = CopyBytes(other.block_.get(), other.blockSize_);
    blockSize_ = block_ ? other.blockSize_ : 0;
    // Without its bytes the copy cannot count as serialised, so it goes back to the item form.
    if (!block_) serialised_ = 0;
  }
  flavours_ = other.flavours_;
  items_ = other.items_;
  return *this;
}

OVDragData::~OVDragData() = default;

void OVDragData::ReleaseBlock() {
  block_.reset();
  blockSize_ = 0;
}

uint32_t OVDragData::GetNumTypes() const {
  // The type list stands in for the items while serialised, so counting does not have to rebuild
  // them.
  return static_cast<uint32_t>(serialised_ ? flavours_.size() : items_.size());
}

bool OVDragData::DoYouHaveThisType(uint32_t type) const {
  if (serialised_) {
    for (uint32_t flavour : flavours_)
      if (flavour == type) return true;
    return false;
  }
  return FindDataItem(type) != nullptr;
}

// The pointer leads into items_ and is no longer valid once the list grows or is cleared.
const OVDragDataItem* OVDragData::FindDataItem(uint32_t type) const {
  for (const OVDragDataItem& item : items_)
    if (item.IsThisYou(type)) return &item;
  return nullptr;
}

bool OVDragData::AddData(uint32_t type, const void* bytes, uint32_t count) {
  if (serialised_) return false;
  for (OVDragDataItem& item : items_)
    if (item.IsThisYou(type)) return item.SetData(type, bytes, count);
  OVDragDataItem item;
  if (!item.SetData(type, bytes, count)) return false;
  items_.push_back(std::move(item));
  return true;
}

// Asking for a size can change the object: a successful Deserialise releases the block, so a
// pointer obtained from Serialise must not be used afterwards.
uint32_t OVDragData::GetDataSize(uint32_t type) {
  if (serialised_ && !Deserialise()) return 0;
  const OVDragDataItem* item = FindDataItem(type);
  // The narrowing loses nothing, because items are filled through AddData, whose count is 32-bit.
  return item ? static_cast<uint32_t>(item->GetSize()) : 0;
}

bool OVDragData::CopyData(uint32_t type, void* destination) {
  if (serialised_ && !Deserialise()) return false;
  const OVDragDataItem* item = FindDataItem(type);
  // An item emptied by a refused AddData is still found by its type but has a null data pointer.
  if (!item || !item->GetData() || !destination) return false;
  std::memcpy(destination, item->GetData(), item->GetSize());
  return true;
}

const uint8_t* OVDragData::Serialise(uint64_t& size) {
  if (serialised_) {
    size = blockSize_;
    return block_.get();
  }
  ReleaseBlock();
  const uint64_t count = items_.size();
  // The header takes 8 bytes and each type code 4; every item then adds 8 bytes ahead of its data.
  // Items of 3 and 4 bytes give 16 + 11 + 12 = 39.
  uint64_t total = 8 + 4 * count;
  for (const OVDragDataItem& item : items_) total += 8 + item.GetSize();
  // The size fields are 32-bit: a larger block could not describe itself.
  if (total > UINT32_MAX) {
    size = 0;
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total]);
  if (!block) {
    size = 0;
    return nullptr;
  }
  uint64_t offset = 0;
  // Answers false instead of writing past the end. The && chains then skip the later writes, so
  // offset still marks the place of the failure when it is logged.
  auto put = [&](uint32_t value) {
    if (offset + 4 > total) return false;
    WriteWord(block.get(), offset, value);
    offset += 4;
    return true;
  };
  bool ok = put(static_cast<uint32_t>(total)) && put(static_cast<uint32_t>(count));
  for (const OVDragDataItem& item : items_) ok = ok && put(item.GetType());
  for (const OVDragDataItem& item : items_) {
    ok = ok && put(static_cast<uint32_t>(item.GetSize() + 8)) && put(item.GetType());
    if (!ok) break;
    if (offset + item.GetSize() > total) {
      ok = false;
      break;
    }
    if (item.GetSize() > 0) std::memcpy(block.get() + offset, item.GetData(), item.GetSize());
    offset += item.GetSize();
  }
  if (!ok) {
    OVLogMessage("OVDragData::Serialise() bad offset : of = " + std::to_string(offset) +
                 ", ts = " + std::to_string(total));
    size = 0;
    return nullptr;
  }
  // The items are given up only now that the block is complete; the failures above leave them in
  // place.
  serialised_ = 1;
  block_ = std::move(block);
  blockSize_ = total;
  flavours_.clear();
  // The types are taken before items_ is cleared, since the type queries read flavours_ from here
  // on.
  for (const OVDragDataItem& item : items_) flavours_.push_back(item.GetType());
  items_.clear();
  size = total;
  return block_.get();
}

void OVDragData::SetSerialisedData(const void* bytes, uint64_t size) {
  serialised_ = 0;
  ReleaseBlock();
  if (!bytes || size == 0) return;
  block_ = CopyBytes(bytes, size);
  if (!block_) return;
  blockSize_ = size;
  serialised_ = 1;
  items_.clear();
  // The answer is ignored: false also comes for an empty set, whose 8-byte block is valid, and a
  // malformed block stays until Deserialise refuses it.
  ExtractSerialFlavours();
}

bool OVDragData::ExtractSerialFlavours() {
  flavours_.clear();
  if (!block_ || blockSize_ < 8) return false;
  // Held in 64 bits so that 4 * count cannot wrap: a count of 0x40000000 would give 0 in 32 bits
  // and pass the size test.
  const uint64_t count = ReadWord(block_.get(), 4);
  if (count == 0 || 8 + 4 * count > blockSize_) return false;
  for (uint64_t i = 0; i < count; ++i) flavours_.push_back(ReadWord(block_.get(), 8 + 4 * i));
  return true;
}

// The result is false in every case, which lets a caller log and refuse in one return statement.
bool OVDragData::BadOffset(const char* where, uint64_t offset) const {
  OVLogMessage(std::string("OVDragData::") + where + " bad offset : of = " +
               std::to_string(offset) + ", ts = " + std::to_string(blockSize_));
  return false;
}

bool OVDragData::Deserialise() {
  if (!block_ || blockSize_ == 0) return false;
  items_.clear();
  const uint8_t* block = block_.get();
  const uint64_t total = blockSize_;
  // The total is read only from a block long enough to hold it.
  if (total < 4 || ReadWord(block, 0) != total) return false;
  // The count needs all of its four bytes.
  if (total < 8) return BadOffset("Deserialise()", 4);
  const uint64_t count = ReadWord(block, 4);
  // An empty set serialises to the bare 8-byte header, which must read back.
  if (count != 0 && 8 + 4 * count >= total) return BadOffset("Deserialise()", 8 + 4 * count);
  // Steps over the type list, since each record repeats its own type. For a single 3-byte item, p
  // starts at 12, the record length is 11 and p ends at 23, the total.
  uint64_t p = 8 + 4 * count;
  for (uint64_t i = 0; i < count; ++i) {
    // The record length, type and data start must all lie inside the block.
    if (p + 8 >= total) return BadOffset("Deserialise()", p);
    const uint64_t length = ReadWord(block, p);
    // A length below 8 would wrap when the 8 is subtracted for AddData, and one past the total
    // would read outside the block.
    if (length < 8 || p + length > total) return BadOffset("Deserialise()", p);
    const uint32_t type = ReadWord(block, p + 4);
    // AddData refuses while serialised_ is set, so the flag is lowered for this call and restored
    // before a failure can return.
    serialised_ = 0;
    const bool added = AddData(type, block + p + 8, static_cast<uint32_t>(length - 8));
    serialised_ = 1;
    if (!added) {
      items_.clear();
      return false;
    }
    p += length;
  }
  serialised_ = 0;
  // The records were read straight from this block, so it can go only after the last one has been
  // copied.
  ReleaseBlock();
  flavours_.clear();
  return true;
}

}  // namespace Orvane::details
