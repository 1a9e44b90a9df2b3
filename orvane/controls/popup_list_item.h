// OVPopupListItem: one entry of a pop-up list; its identifier is unique per created item for
// the whole run, and copies keep it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVPopupListItem : public OVObject {
 public:
  // The next identifier to hand out; 1 at program start, it only grows.
  static uint32_t runningItemID;

  OVPopupListItem();
  OVPopupListItem(const OVPopupListItem& other);
  OVPopupListItem& operator=(const OVPopupListItem& other);
  ~OVPopupListItem() override;

  virtual void Select() {}

  void SetText(const std::string& text) { text_ = text; }
  void GetText(std::string& text) const { text = text_; }
  // Keeps a private copy.
  void SetImage(OVBitmap& bitmap);
  const OVBitmap* GetImage() const { return image_.get(); }
  void MakeSeparator() { separator_ = 1; }
  bool IsSeparator() const { return separator_ != 0; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsThisYouID(uint32_t id) const { return id_ == id; }
  uint32_t GetID() const { return id_; }
  void SetID(uint32_t id) { id_ = id; }

 private:
  uint32_t id_;
  std::string text_;
  uint8_t separator_ = 0;
  std::shared_ptr<OVBitmap> image_;
  uint8_t enabled_ = 1;
};

}  // namespace Orvane
