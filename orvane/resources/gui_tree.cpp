// OVGUITree.
#include "orvane/resources/gui_tree.h"

#include "orvane/resources/gui_menu_object.h"
#include "orvane/resources/gui_window_object.h"

namespace Orvane::details {

// Both searches walk the tree's children from GetNextChild(nullptr) until it gives null, pass over
// children of another kind, and return the first one whose IsThisYou accepts the argument.
OVGUIWindowObject* OVGUITree::FindWindow(const std::string& name) const {
  for (OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    // The kind must be tested first, because static_cast checks nothing at run time.
    if (child->GetKind() != kOVGUIWindowKind) continue;
    auto* window = static_cast<OVGUIWindowObject*>(child);
    if (window->IsThisYou(name)) return window;
  }
  return nullptr;
}

OVGUIMenuObject* OVGUITree::FindMenu(const OVSignature& signature) const {
  for (OVGUIBaseObject* child = GetNextChild(nullptr); child; child = GetNextChild(child)) {
    if (child->GetKind() != kOVGUIMenuKind) continue;
    auto* menu = static_cast<OVGUIMenuObject*>(child);
    if (menu->IsThisYou(signature)) return menu;
  }
  return nullptr;
}

}  // namespace Orvane::details
