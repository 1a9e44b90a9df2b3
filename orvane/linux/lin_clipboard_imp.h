// The Linux clipboard: there is no desktop clipboard to reach, so what was added is handed to
// nobody at synchronisation and no text or data ever comes back.
#pragma once

#include <string>

#include "orvane/input/clipboard_imp.h"

namespace Orvane::details {

class OVLinClipboardImp : public OVClipboardImp {
 public:
  explicit OVLinClipboardImp(OVClipboard* owner) : OVClipboardImp(owner) {}
  bool Synchronise() override { return false; }
  bool DoYouHaveText() override { return false; }
  bool GetText(std::string&) override { return false; }
  bool GetCustomData(OVDragData&) override { return false; }
};

}  // namespace Orvane::details
