// OVGUIBaseObject: a node of a parsed GUI description, linked to its neighbours and owning its
// children in document order.
#pragma once

#include <cstdint>

namespace Orvane::details {

// What a description object describes.
enum OVGUIObjectKind : uint32_t {
  kOVGUIBaseObjectKind = 0,
  kOVGUITreeKind = 1,
  kOVGUIWindowKind = 2,
  kOVGUIControlKind = 3,  // controls and tab panels
  kOVGUIMenuKind = 5,
  kOVGUIMenuItemKind = 6,
};

class OVGUIBaseObject {
 public:
  explicit OVGUIBaseObject(uint32_t kind = kOVGUIBaseObjectKind) : kind_(kind) {}
  OVGUIBaseObject(const OVGUIBaseObject&) = delete;
  OVGUIBaseObject& operator=(const OVGUIBaseObject&) = delete;
  // Destroys the children first.
  virtual ~OVGUIBaseObject();

  uint32_t GetKind() const { return kind_; }
  bool DoYouHaveChildren() const { return firstChild_ != nullptr; }
  // Links this object after other; with null, this object is a list of its own.
  void AppendToList(OVGUIBaseObject* other);
  // Joins the neighbours to each other.
  void RemoveFromList();
  // The child becomes the last one and this object its parent (and owner).
  void AddChild(OVGUIBaseObject* child);
  // Unlinks the child; the caller owns it again.
  void RemoveChild(OVGUIBaseObject* child);
  // Last child first, each with its own children.
  void DestroyChildren();
  // The first child for null, else the object's next sibling.
  OVGUIBaseObject* GetNextChild(const OVGUIBaseObject* child) const;

  OVGUIBaseObject* GetPrevious() const { return previous_; }
  OVGUIBaseObject* GetNext() const { return next_; }
  OVGUIBaseObject* GetParent() const { return parent_; }
  OVGUIBaseObject* GetFirstChild() const { return firstChild_; }
  OVGUIBaseObject* GetLastChild() const { return lastChild_; }

 private:
  uint32_t kind_;
  OVGUIBaseObject* previous_ = nullptr;
  OVGUIBaseObject* next_ = nullptr;
  OVGUIBaseObject* parent_ = nullptr;
  OVGUIBaseObject* firstChild_ = nullptr;  // owned, with its siblings
  OVGUIBaseObject* lastChild_ = nullptr;
};

}  // namespace Orvane::details
