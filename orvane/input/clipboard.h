// The clipboard singleton: collects text and typed data and hands them to the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/singleton.h"
#include "orvane/input/clipboard_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVClipboard : public OVObject, public OVSingleton<OVClipboard> {
 public:
  OVClipboard();
  ~OVClipboard() override;

  // The platform's Synchronise, then everything added is forgotten; answers the platform.
  bool Synchronise();
  bool AddText(const std::string& text);
  bool DoYouHaveText();
  bool GetText(std::string& text);
  bool AddCustomData(uint32_t type, const void* data, uint32_t size);
  bool DoYouHaveThisCustomDataType(uint32_t type);
  uint32_t GetCustomDataSize(uint32_t type);
  // Copies the block of the type into the buffer of `size` bytes; false unless the block is
  // exactly that size.
  bool CopyCustomData(uint32_t type, void* buffer, uint32_t size);
  virtual void CreateImplementation();

  details::OVClipboardImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVClipboardImp> imp_;
};

}  // namespace Orvane
