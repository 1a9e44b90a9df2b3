// OVGUIBaseObject.
#include "orvane/resources/gui_base_object.h"

namespace Orvane::details {

// Keeps a tree whose siblings form a doubly linked list with both ends held by the parent, so
// adding and removing touch only the neighbours.
OVGUIBaseObject::~OVGUIBaseObject() { DestroyChildren(); }

void OVGUIBaseObject::AppendToList(OVGUIBaseObject* other) {
  if (!other) {
    previous_ = nullptr;
    next_ = nullptr;
    return;
  }
  previous_ = other;
  next_ = other->next_;
  if (next_) next_->previous_ = this;
  other->next_ = this;
}

void OVGUIBaseObject::RemoveFromList() {
  if (previous_) previous_->next_ = next_;
  if (next_) next_->previous_ = previous_;
  previous_ = nullptr;
  next_ = nullptr;
}

void OVGUIBaseObject::AddChild(OVGUIBaseObject* child) {
  if (!child) return;
  child->AppendToList(lastChild_);
  if (!firstChild_) firstChild_ = child;
  lastChild_ = child;
  child->parent_ = this;
}

void OVGUIBaseObject::RemoveChild(OVGUIBaseObject* child) {
  if (!child || child->parent_ != this) return;
  // Both ends must move before RemoveFromList clears the child's links. For an only child, both
  // become null.
  if (firstChild_ == child) firstChild_ = child->next_;
  if (lastChild_ == child) lastChild_ = child->previous_;
  child->RemoveFromList();
  child->parent_ = nullptr;
}

void OVGUIBaseObject::DestroyChildren() {
  while (OVGUIBaseObject* child = lastChild_) {
    // Unlinking first moves lastChild_ back to the previous sibling, so the loop ends and no link
    // to the deleted child remains.
    RemoveChild(child);
    delete child;
  }
}

OVGUIBaseObject* OVGUIBaseObject::GetNextChild(const OVGUIBaseObject* child) const {
  return child ? child->next_ : firstChild_;
}

}  // namespace Orvane::details
