// The Linux clipboard: what is added stays in the process; nothing is given to or taken from
// other programs. Text synchronised here is what later text queries answer.
#pragma once

#include <string>

#include "orvane/input/clipboard_imp.h"

namespace Orvane::details {

class OVLinClipboardImp : public OVClipboardImp {
 public:
  explicit OVLinClipboardImp(OVClipboard* owner) : OVClipboardImp(owner) {}
  bool Synchronise() override {
    if (HasAddedText()) {
      text_ = GetAddedText();
      hasText_ = true;
    }
    return false;
  }
  bool DoYouHaveText() override { return hasText_; }
  bool GetText(std::string& text) override {
    if (!hasText_) return false;
    text = text_;
    return true;
  }
  bool GetCustomData(OVDragData&) override { return false; }

 private:
  bool hasText_ = false;
  std::string text_;
};

}  // namespace Orvane::details
