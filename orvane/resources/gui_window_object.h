// OVGUIWindowObject: the description of one "window" element, whose children are its controls.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/graphics/rect.h"
#include "orvane/resources/gui_base_object.h"

namespace Orvane::details {

class OVGUIWindowObject : public OVGUIBaseObject {
 public:
  OVGUIWindowObject() : OVGUIBaseObject(kOVGUIWindowKind), name_("$!!!###INVALID###!!!$") {}

  bool IsThisYou(const std::string& name) const { return name_ == name; }
  void GetName(std::string& name) const { name = name_; }
  void GetWindowTitle(std::string& title) const { title = title_; }
  // Each control child, in document order, makes itself; false without children.
  bool CreateControls() const;

  // "name" and "type", in any order.
  bool ParseWindowTag(const char** attributes);
  // Appends a piece of the title; a piece of 256 characters or more is refused.
  bool ParseTitleTag(const char* text, int length);
  bool ParseBoundsTag(const char** attributes);
  bool ParseIsResizeableTag(const char* text, int length);

  int32_t GetType() const { return type_; }
  const OVRect& GetBounds() const { return bounds_; }
  bool IsResizeable() const { return resizeable_; }

 private:
  std::string name_;
  int32_t type_ = 0;
  std::string title_;
  OVRect bounds_;
  bool resizeable_ = false;
};

}  // namespace Orvane::details
