// LV2NodeEnableToggleUndoObject: the network view toggled "enable" of the selected nodes;
// undoing sets each one back.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2NodeEnableToggleUndoObject : public LV2UndoObject {
 public:
  // (the "enable" value after the toggle, the node's path)
  using Record = std::pair<bool, nxString>;

  LV2NodeEnableToggleUndoObject() = default;
  LV2NodeEnableToggleUndoObject(const LV2NodeEnableToggleUndoObject& other) = default;
  ~LV2NodeEnableToggleUndoObject() override;
  using LV2UndoObject::operator=;

  void Clear() { records.clear(); }
  // Records the node's "enable" as it is now; nothing for a node without one.
  void AddNode(nxBase* node);
  // "Toggle enabled for node " + its path for one record, else "Toggle enable for nodes".
  void UpdateDescription();

  // The records are not compared.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2NodeEnableToggleUndoObject& operator=(const LV2NodeEnableToggleUndoObject& other);

  std::vector<Record> records;
};
