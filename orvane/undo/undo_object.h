// The base of every undoable operation: a description, a merge flag, Perform and a size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane {

class OVUndoObject {
 public:
  OVUndoObject() = default;
  explicit OVUndoObject(const std::string& description, bool mergeable = false)
      : m_description(description), m_mergeable(mergeable) {}
  OVUndoObject(const OVUndoObject& other) = default;
  virtual ~OVUndoObject();
  virtual OVUndoObject& operator=(const OVUndoObject& other);

  // Same description bytes and same merge flag; false for an empty reference.
  virtual bool IsThisYou(const std::shared_ptr<OVUndoObject>& other) const;
  // Applies the stored state; one call serves undo and redo. The base does nothing.
  virtual void Perform() {}
  // Bytes the object holds.
  virtual uint64_t GetSize() const { return kBaseSize; }

  const std::string& GetDescription() const { return m_description; }
  void SetDescription(const std::string& text) { m_description = text; }
  bool IsMergeable() const { return m_mergeable; }
  void SetMergeable(bool flag) { m_mergeable = flag; }

  static constexpr uint64_t kBaseSize = 24;

 protected:
  std::string m_description;
  bool m_mergeable = false;
};

using OVUndoObjectRef = std::shared_ptr<OVUndoObject>;

}  // namespace Orvane
