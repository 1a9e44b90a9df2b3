// OVGUIWindowObject.
#include "orvane/resources/gui_window_object.h"

#include <cstring>

#include "orvane/core/utilities.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_parse_helpers.h"

namespace Orvane::details {

namespace {
// The parse methods fill one window's fields from the attributes and text of its tags, and
// CreateControls has its control children make themselves. A tag or text piece that is refused
// makes its method return false. This limit applies to one piece of title text, not to the whole
// title.
constexpr int kMaxTitlePiece = 255;
}  // namespace

bool OVGUIWindowObject::CreateControls() const {
  if (!DoYouHaveChildren()) return false;
  for (OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    // Children of another kind are passed over, so a window with children but no controls still
    // returns true.
    if (child->GetKind() == kOVGUIControlKind)
      static_cast<OVGUIControlObject*>(child)->CreateYourself();
  }
  return true;
}

bool OVGUIWindowObject::ParseWindowTag(const char** attributes) {
  if (GUICountAttributes(attributes) < 2) {
    OVPrintDebugMessage("Error parsing Window element", "Missing attributes.");
    return false;
  }
  // Names and values alternate, so pair 1 is at indexes 2 and 3.
  for (int i = 0; i < 2; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "name") == 0) {
      name_ = value;
    } else if (std::strcmp(name, "type") == 0) {
      type_ = GUIGetSInt32(value);
    } else {
      OVPrintDebugMessage("Error parsing Window element", "Unrecognised attribute.");
      return false;
    }
  }
  return true;
}

bool OVGUIWindowObject::ParseTitleTag(const char* text, int length) {
  if (length > kMaxTitlePiece) {
    OVPrintDebugMessage("Error parsing Window title element",
                        "The window title string is too long. Must be less than 255 chars.");
    return false;
  }
  // Pieces add up: two of 200 characters both pass and give a title of 400.
  title_.append(text, static_cast<size_t>(length));
  return true;
}

bool OVGUIWindowObject::ParseBoundsTag(const char** attributes) {
  return GUIParseBoundsElement(attributes, bounds_);
}

bool OVGUIWindowObject::ParseIsResizeableTag(const char* text, int length) {
  return GUIGetBool(text, length, resizeable_);
}

}  // namespace Orvane::details
