// LV2NodeCreationUndoObject: the paths of newly created nodes and of their bundle lists;
// undoing removes those nodes from the project.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2NodeCreationUndoObject : public LV2UndoObject {
 public:
  LV2NodeCreationUndoObject() = default;
  LV2NodeCreationUndoObject(const LV2NodeCreationUndoObject& other) = default;
  ~LV2NodeCreationUndoObject() override;
  using LV2UndoObject::operator=;

  // Forgets the recorded paths, records the nodes and names the entry after them ("Create "
  // and the name for one node, "Node creation" for several); an empty list keeps the name.
  void SetNodes(const std::vector<nxBase*>& nodes);
  // Appends each node's path followed at once by its bundle list's, depth first.
  void RecordNodePaths(const std::vector<nxBase*>& nodes);

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2NodeCreationUndoObject& operator=(const LV2NodeCreationUndoObject& other);

  std::vector<nxString> nodePaths;
};
