// OVListCellID and OVListCell: the value a list column stores for one row: text, image, value,
// reference, a block of bytes, the row's place in a tree, its cached width and its colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/graphics/colour.h"
#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// A cell's address: the column's id, then the row's id.
struct OVListCellID {
  uint32_t column = 0;
  uint32_t row = 0;
  bool operator==(const OVListCellID& other) const {
    return column == other.column && row == other.row;
  }
  bool operator!=(const OVListCellID& other) const { return !(*this == other); }
};

namespace details {
// The platform's own data of a cell; told when the cell's ids change. No Linux form exists.
class OVListCellPrivateDataImp {
 public:
  virtual ~OVListCellPrivateDataImp() = default;
  virtual void SetColumnID(const uint32_t&) {}
  virtual void SetRowID(const uint32_t&) {}
};
}  // namespace details

class OVListCell : public OVObject {
 public:
  OVListCell();
  // Copies share the image and the platform data and copy the data bytes.
  OVListCell(const OVListCell& other);
  OVListCell& operator=(const OVListCell& other);
  ~OVListCell() override;

  virtual void SetText(const std::string& text) { text_ = text; }
  virtual void GetText(std::string& text) const { text = text_; }
  // False without an image.
  virtual bool GetImage(OVBitmap& bitmap);
  // A new shared copy; false (and no image) when it cannot be made.
  virtual bool SetImage(const OVBitmap& bitmap);
  virtual uint64_t GetDataSize() const { return dataSize_; }
  // Null without data.
  virtual void* GetData() { return data_.get(); }
  // False for null data (the old bytes stay) or when the block cannot be allocated (the cell
  // is then left without data).
  virtual bool SetData(unsigned long size, const void* data);
  virtual OVColour GetBackgroundColour() const { return backgroundColour_; }
  virtual void SetBackgroundColour(const OVColour& colour);
  // Keeps the colour; only the flag goes.
  virtual void ClearBackgroundColour() { usesBackgroundColour_ = 0; }
  virtual bool GetUseBackgroundColour() const { return usesBackgroundColour_ != 0; }
  virtual OVColour GetTextColour() const { return textColour_; }
  virtual void SetTextColour(const OVColour& colour);
  virtual void ClearTextColour() { usesTextColour_ = 0; }
  virtual bool GetUseTextColour() const { return usesTextColour_ != 0; }

  // Cells are the same cell when their ids are, whatever they hold.
  bool operator==(const OVListCell& other) const { return IsThisYou(other.GetID()); }
  bool IsThisYou(const OVListCellID& id) const { return id == id_; }
  bool IsThisYouByRow(uint32_t row) const { return id_.row == row; }
  void SetID(const OVListCellID& id) { SetID(id.column, id.row); }
  void SetID(uint32_t column, uint32_t row);
  const OVListCellID& GetID() const { return id_; }
  void CreatePrivateData() {}
  // Four lines as one printed message.
  void Dump() const;

  bool HasImage() const { return image_ != nullptr; }
  int32_t GetValue() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }
  uint32_t GetRef() const { return ref_; }
  void SetRef(uint32_t ref) { ref_ = ref; }
  uint32_t GetParent() const { return parent_; }
  void SetParent(uint32_t parent) { parent_ = parent; }
  uint8_t GetNodeState() const { return node_; }
  void SetNodeState(uint8_t node) { node_ = node; }
  uint8_t GetCollapsedState() const { return collapsed_; }
  void SetCollapsedState(uint8_t collapsed) { collapsed_ = collapsed; }
  int32_t GetWidth() const { return width_; }
  // Marks the width valid.
  void SetWidth(int32_t width) {
    width_ = width;
    widthValid_ = 1;
  }
  bool IsWidthValid() const { return widthValid_ != 0; }
  void InvalidateWidth() { widthValid_ = 0; }
  const std::shared_ptr<details::OVListCellPrivateDataImp>& GetPrivateData() const {
    return privateData_;
  }

 private:
  OVListCellID id_;
  std::string text_;
  std::shared_ptr<OVBitmap> image_;
  int32_t value_ = 0;
  uint32_t ref_ = 0;
  std::unique_ptr<uint8_t[]> data_;
  uint64_t dataSize_ = 0;
  uint32_t parent_ = 0;
  uint8_t node_ = 0;
  uint8_t collapsed_ = 1;
  int32_t width_ = 200;
  uint8_t widthValid_ = 0;
  uint8_t usesBackgroundColour_ = 0;
  OVColour backgroundColour_{0, 0, 0, 255};
  uint8_t usesTextColour_ = 0;
  OVColour textColour_{0, 0, 0, 255};
  std::shared_ptr<details::OVListCellPrivateDataImp> privateData_;
};

}  // namespace Orvane
