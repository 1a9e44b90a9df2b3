// The clipboard's platform base: collects added text and data until the next synchronisation.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/input/drag_data.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVClipboard;
}

namespace Orvane::details {

class OVClipboardImp : public OVObject {
 public:
  OVClipboardImp() = default;
  explicit OVClipboardImp(OVClipboard* owner) : owner_(owner) {}
  ~OVClipboardImp() override = default;

  // Hands what was added to the platform clipboard.
  virtual bool Synchronise() = 0;
  virtual bool AddText(const std::string& text);
  virtual bool DoYouHaveText() = 0;
  virtual bool GetText(std::string& text) = 0;
  virtual bool AddCustomData(uint32_t type, const void* bytes, uint32_t size);
  // The three queries ask the platform clipboard, not the data added here.
  virtual bool DoYouHaveThisCustomDataType(uint32_t type);
  virtual uint32_t GetCustomDataSize(uint32_t type);
  // Copies the block of the type only when it is exactly `size` bytes.
  virtual bool CopyCustomData(uint32_t type, void* buffer, uint32_t size);
  virtual void ResetAddedData();
  // Fills data from the platform clipboard; false when nothing could be fetched.
  virtual bool GetCustomData(OVDragData& data) = 0;

  OVClipboard* GetOwner() const { return owner_; }
  bool HasAddedText() const { return textAdded_; }
  const std::string& GetAddedText() const { return addedText_; }
  bool HasAddedData() const { return dataAdded_; }
  const OVDragData& GetAddedData() const { return addedData_; }

 private:
  OVClipboard* owner_ = nullptr;
  bool textAdded_ = false;
  std::string addedText_;
  bool dataAdded_ = false;
  OVDragData addedData_;
};

}  // namespace Orvane::details
