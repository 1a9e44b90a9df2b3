// OVGUITree: one parsed GUI description file, whose children are its windows and menus.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/resources/gui_base_object.h"

namespace Orvane::details {

class OVGUIMenuObject;
class OVGUIWindowObject;

class OVGUITree : public OVGUIBaseObject {
 public:
  OVGUITree(uint32_t id, const std::string& name)
      : OVGUIBaseObject(kOVGUITreeKind), id_(id), name_(name) {}

  bool IsThisYou(uint32_t id) const { return id_ == id; }
  bool IsThisYouByName(const std::string& name) const { return name_ == name; }
  // The first window or menu that matches, or null.
  OVGUIWindowObject* FindWindow(const std::string& name) const;
  OVGUIMenuObject* FindMenu(const OVSignature& signature) const;

  uint32_t GetID() const { return id_; }
  const std::string& GetName() const { return name_; }

 private:
  uint32_t id_;
  std::string name_;
};

}  // namespace Orvane::details
