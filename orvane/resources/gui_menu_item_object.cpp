// OVGUIMenuItemObject.
#include "orvane/resources/gui_menu_item_object.h"

#include <cstring>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_parse_helpers.h"
#include "orvane/windows/menu_item.h"

namespace Orvane::details {

namespace {
// A menu item's command code is packed with its first character in the lowest byte, the
// reverse of the description's other four-character codes.
uint32_t GetReversedFourCharCode(const std::string& text) {
  uint32_t code = 0;
  // Character i goes to byte i: "abcd" gives 0x64636261, "ab" gives 0x6261, and characters after
  // the fourth are ignored. The step through unsigned char keeps a character above 0x7F from
  // spreading its sign over the higher bytes.
  for (size_t i = 0; i < 4 && i < text.size(); ++i)
    code |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return code;
}
}  // namespace

// The placeholder text stays until SetText or a successful parse replaces it; an element without
// "text" makes it empty.
OVGUIMenuItemObject::OVGUIMenuItemObject()
    : OVGUIBaseObject(kOVGUIMenuItemKind), text_("!!!###INVALID###!!!") {}

OVGUIMenuItemObject::~OVGUIMenuItemObject() = default;

bool OVGUIMenuItemObject::ParseMenuItemTag(const char** attributes) {
  const uint32_t count = GUICountAttributes(attributes);
  if (count == 0) {
    OVPrintDebugMessage("Error parsing Menu Item tag", "Missing attributes.");
    return false;
  }
  // Values gather in locals until every name has been accepted, so a refusal halfway changes
  // nothing in the object.
  std::string text;
  uint32_t code = 0;
  int32_t number = 0;
  bool hasEquivalent = false;
  char equivalent = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = attributes[2 * i];
    const std::string value = attributes[2 * i + 1];
    if (std::strcmp(name, "text") == 0) {
      text = value;
    } else if (std::strcmp(name, "commandID") == 0) {
      // An empty value is skipped, so it keeps 0 or the number from an earlier pair, whereas an
      // empty "text" does replace an earlier one.
      if (!value.empty()) number = GUIGetSInt32(value);
    } else if (std::strcmp(name, "commandSig") == 0) {
      if (!value.empty()) code = GetReversedFourCharCode(value);
    } else if (std::strcmp(name, "equivalent") == 0) {
      if (!value.empty()) {
        hasEquivalent = true;
        equivalent = value[0];
      }
    } else {
      OVPrintDebugMessage("Error parsing Menu Item tag", "Unrecognised attribute.");
      return false;
    }
  }
  text_ = text;
  commandCode_ = code;
  commandNumber_ = number;
  if (hasEquivalent) {
    hasEquivalent_ = 1;
    equivalent_ = equivalent;
  }
  return true;
}

bool OVGUIMenuItemObject::GetAsMenuItem(OVMenuItem& item) const {
  item.SetText(text_);
  if (commandCode_ != 0 && commandNumber_ != 0)
    item.SetCommand(OVCommand(commandCode_, static_cast<uint32_t>(commandNumber_)));
  return true;
}

void OVGUIMenuItemObject::GetDelimitedString(std::string& text) const {
  text = text_ + ";";
  if (commandNumber_ != 0) text += std::to_string(commandNumber_);
  text += ";";
  if (hasEquivalent_) text += equivalent_;
  text += ";";
}

uint32_t OVGUIMenuItemObject::GetDelimitedStringLength() const {
  // Must stay in step with GetDelimitedString; 3 counts the semicolons. "Save As..." with the
  // equivalent S and no number gives 10 + 3 + 1 = 14.
  size_t length = text_.size() + 3;
  if (commandNumber_ != 0) length += std::to_string(commandNumber_).size();
  if (hasEquivalent_) length += 1;
  return static_cast<uint32_t>(length);
}

}  // namespace Orvane::details
