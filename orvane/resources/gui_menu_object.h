// OVGUIMenuObject: the description of one "menu" element, whose children are its items.
#pragma once

#include <string>
#include <vector>

#include "orvane/core/commander.h"
#include "orvane/resources/gui_base_object.h"

namespace Orvane {
class OVMenuItem;
}

namespace Orvane::details {

class OVGUIMenuObject : public OVGUIBaseObject {
 public:
  OVGUIMenuObject() : OVGUIBaseObject(kOVGUIMenuKind) {}

  bool IsThisYou(const OVSignature& signature) const {
    return signature_.code == signature.code && signature_.number == signature.number;
  }
  // "key" and "id"; both must be non-zero.
  bool ParseMenuTag(const char** attributes);
  // Adds an item description as the last child and lets it read the attributes.
  bool ParseMenuItemTag(const char** attributes);
  // One menu item per item description, in document order.
  bool GetMenuItems(std::vector<OVMenuItem>& items) const;
  bool GetDelimitedMenuItemString(std::string& text) const;

  const OVSignature& GetSignature() const { return signature_; }

 private:
  OVSignature signature_;
};

}  // namespace Orvane::details
