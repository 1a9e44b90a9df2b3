// List cells.
#include "orvane/lists/list_cell.h"

#include <cstring>
#include <new>

#include "orvane/core/utilities.h"

namespace Orvane {

// Implements the cell operations that manage memory or must change several fields together. Copy
// construction runs through assignment, so one list of fields serves both. The image is held by
// shared pointer while the byte block belongs to one cell, and the size is kept in step with the
// block, being 0 whenever there is none.
OVListCell::OVListCell() { CreatePrivateData(); }

OVListCell::OVListCell(const OVListCell& other) : OVObject(other) { *this = other; }

OVListCell& OVListCell::operator=(const OVListCell& other) {
  // Without this test, self-assignment would free the bytes below before they could be copied.
  if (this == &other) return *this;
  id_ = other.id_;
  text_ = other.text_;
  image_ = other.image_;
  value_ = other.value_;
  ref_ = other.ref_;
  data_.reset();
  dataSize_ = 0;
  if (other.data_) {
    // A source block of size 0 still gets one byte here, so the copy also answers a non-null
    // pointer. If allocation fails, the copy has no data and size 0, but the remaining fields are
    // still taken over.
    data_.reset(new (std::nothrow) uint8_t[other.dataSize_ > 0 ? other.dataSize_ : 1]);
    if (data_) {
      dataSize_ = other.dataSize_;
      if (dataSize_ > 0) std::memcpy(data_.get(), other.data_.get(), dataSize_);
    }
  }
  parent_ = other.parent_;
  node_ = other.node_;
  collapsed_ = other.collapsed_;
  width_ = other.width_;
  widthValid_ = other.widthValid_;
  usesBackgroundColour_ = other.usesBackgroundColour_;
  backgroundColour_ = other.backgroundColour_;
  usesTextColour_ = other.usesTextColour_;
  textColour_ = other.textColour_;
  privateData_ = other.privateData_;
  return *this;
}

OVListCell::~OVListCell() = default;

bool OVListCell::GetImage(OVBitmap& bitmap) {
  if (!image_) return false;
  bitmap = *image_;
  return true;
}

bool OVListCell::SetImage(const OVBitmap& bitmap) {
  // Only this cell's pointer is replaced, so cells sharing the old bitmap keep it.
  image_.reset();
  try {
    image_ = std::make_shared<OVBitmap>(bitmap);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool OVListCell::SetData(unsigned long size, const void* data) {
  if (data == nullptr) return false;
  data_.reset();
  dataSize_ = size;
  // An empty block still counts as data, so it gets one byte behind it.
  data_.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  if (!data_) {
    dataSize_ = 0;
    return false;
  }
  if (size > 0) std::memcpy(data_.get(), data, size);
  return true;
}

void OVListCell::SetBackgroundColour(const OVColour& colour) {
  backgroundColour_ = colour;
  // The flag tells a chosen colour from the default: setting opaque black leaves the colour value
  // unchanged but turns its use on.
  usesBackgroundColour_ = 1;
}

void OVListCell::SetTextColour(const OVColour& colour) {
  textColour_ = colour;
  usesTextColour_ = 1;
}

void OVListCell::SetID(uint32_t column, uint32_t row) {
  id_.column = column;
  id_.row = row;
  if (privateData_) {
    privateData_->SetColumnID(column);
    privateData_->SetRowID(row);
  }
}

void OVListCell::Dump() const {
  std::string text = "List Cell " + std::to_string(id_.column) + ", " + std::to_string(id_.row) +
                     " : " + text_ + "\n";
  // Any nonzero state prints as 1, so a node state of 2 shows as "Is Node : 1".
  text += "\t\tIs Node : " + std::to_string(node_ != 0 ? 1 : 0) +
          "\tParent ID : " + std::to_string(parent_) + "\n";
  text += "\t\tIs Collapsed : " + std::to_string(collapsed_ != 0 ? 1 : 0) +
          "\tValue : " + std::to_string(value_) + "\n";
  text += "\t\tCell Ref : " + std::to_string(ref_);
  OVPrintMessage(text);
}

}  // namespace Orvane
