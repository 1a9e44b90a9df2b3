// OVGUIMenuItemObject: the description of one "menuItem" element, handed to a live menu or
// written out as a delimited record.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/resources/gui_base_object.h"

namespace Orvane {
class OVMenuItem;
}

namespace Orvane::details {

class OVGUIMenuItemObject : public OVGUIBaseObject {
 public:
  OVGUIMenuItemObject();
  ~OVGUIMenuItemObject() override;

  // Reads "text", "commandID", "commandSig" and "equivalent"; any other name, or none at all,
  // answers false and keeps what the object held.
  bool ParseMenuItemTag(const char** attributes);
  void GetText(std::string& text) const { text = text_; }
  void SetText(const std::string& text) { text_ = text; }
  // The text, and the command when both its code and number are non-zero; true.
  bool GetAsMenuItem(OVMenuItem& item) const;
  // text;number;equivalent; with an empty field for a 0 number or no equivalent.
  void GetDelimitedString(std::string& text) const;
  uint32_t GetDelimitedStringLength() const;

  uint32_t GetCommandCode() const { return commandCode_; }
  int32_t GetCommandNumber() const { return commandNumber_; }
  bool HasEquivalent() const { return hasEquivalent_ != 0; }
  char GetEquivalent() const { return equivalent_; }

 private:
  std::string text_;
  uint32_t commandCode_ = 0;
  int32_t commandNumber_ = 0;
  uint8_t hasEquivalent_ = 0;
  char equivalent_ = 0;
};

}  // namespace Orvane::details
