// LV2ObjectManipUndoObject: a drag of a node's (or one population instance's) transform handles
// in the 3D preview, undone by moving the handles back to where the drag began.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

class nxBase;

class LV2ObjectManipUndoObject : public LV2UndoObject {
 public:
  static constexpr uint64_t kMinSize = 216;
  static constexpr uint64_t kBaseSize = 158;

  LV2ObjectManipUndoObject() = default;
  LV2ObjectManipUndoObject(const LV2ObjectManipUndoObject& other) = default;
  ~LV2ObjectManipUndoObject() override;
  using LV2UndoObject::operator=;
  using LV2UndoObject::FindNode;

  // Records the handle position, rotation and scale of the node before a drag; a node without
  // a preview handler records nothing and keeps the empty description.
  void Set(nxBase* node);
  nxBase* FindNode() const { return LV2UndoObject::FindNode(nodePath); }

  // Same node path; the instance is not compared.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2ObjectManipUndoObject& operator=(const LV2ObjectManipUndoObject& other);

  const nxString& NodePath() const { return nodePath; }
  const nxVector& Position() const { return position; }
  bool HasRotation() const { return hasRotation; }
  const nxVector& Rotation() const { return rotation; }
  bool HasScale() const { return hasScale; }
  const nxVector& Scale() const { return scale; }
  uint32_t InstanceId() const { return instanceId; }

 private:
  nxString nodePath;
  nxVector position;  // world space, as interaction takes the handle
  bool hasRotation = false;
  nxVector rotation;
  bool hasScale = false;
  nxVector scale;
  uint32_t instanceId = 0;  // 0: the node itself was dragged
};
