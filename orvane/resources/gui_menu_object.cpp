// OVGUIMenuObject.
#include "orvane/resources/gui_menu_object.h"

#include <cstring>
#include <new>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_menu_item_object.h"
#include "orvane/resources/gui_parse_helpers.h"
#include "orvane/windows/menu_item.h"

namespace Orvane::details {

// Both attributes may come in either order, and pairs after the first two are not looked at.
// GUIGetSInt32 gives 0 for text without digits, so an id of "abc" is refused by the final check
// just like "0"; "-1" becomes 4294967295 and passes.
bool OVGUIMenuObject::ParseMenuTag(const char** attributes) {
  if (GUICountAttributes(attributes) < 2) {
    OVPrintDebugMessage("Error parsing Menu tag", "Missing attributes.");
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "key") == 0) {
      signature_.code = GUIGetFourCharCode(value);
    } else if (std::strcmp(name, "id") == 0) {
      signature_.number = static_cast<uint32_t>(GUIGetSInt32(value));
    } else {
      OVPrintDebugMessage("Error parsing Menu tag", "Unrecognised attribute.");
      return false;
    }
  }
  return signature_.code != 0 && signature_.number != 0;
}

bool OVGUIMenuObject::ParseMenuItemTag(const char** attributes) {
  auto* item = new (std::nothrow) OVGUIMenuItemObject();
  if (!item) return false;
  AddChild(item);  // owned from here on
  // A false result leaves the new item among the children; it goes with the tree, which
  // CreateTreeFromFile destroys after a failed parse.
  return item->ParseMenuItemTag(attributes);
}

// Appends to items without clearing it first, so entries the caller already had stay in front.
bool OVGUIMenuObject::GetMenuItems(std::vector<OVMenuItem>& items) const {
  for (const OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    if (child->GetKind() != kOVGUIMenuItemKind) continue;
    OVMenuItem item;
    static_cast<const OVGUIMenuItemObject*>(child)->GetAsMenuItem(item);
    items.push_back(item);
  }
  return true;
}

bool OVGUIMenuObject::GetDelimitedMenuItemString(std::string& text) const {
  // Unlike in GetMenuItems, old content is dropped here; a menu without items gives an empty
  // string.
  text.clear();
  for (const OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    if (child->GetKind() != kOVGUIMenuItemKind) continue;
    std::string record;
    static_cast<const OVGUIMenuItemObject*>(child)->GetDelimitedString(record);
    text += record;
  }
  return true;
}

}  // namespace Orvane::details
