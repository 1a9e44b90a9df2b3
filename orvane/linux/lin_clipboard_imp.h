// The Linux clipboard: what is added stays in the process; nothing is given or taken.
#pragma once

#include "orvane/clipboard_imp.h"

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
