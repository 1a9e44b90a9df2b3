// The undoable operation base.
#include "orvane/undo/undo_object.h"

namespace Orvane {

// A stale reference that is still read shows what happened to it.
OVUndoObject::~OVUndoObject() { m_description = "Deleted"; }

OVUndoObject& OVUndoObject::operator=(const OVUndoObject& other) {
  m_description = other.m_description;
  m_mergeable = other.m_mergeable;
  return *this;
}

bool OVUndoObject::IsThisYou(const std::shared_ptr<OVUndoObject>& other) const {
  if (!other) return false;
  return other->m_description == m_description && other->m_mergeable == m_mergeable;
}

}  // namespace Orvane
