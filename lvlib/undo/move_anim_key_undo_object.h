// Undo object of dragging animation keys: the whole key lists of the components whose keys move.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_object.h"

class LV2MoveAnimKeyUndoObject : public LV2UndoObject {
 public:
  struct KeyRecord {
    int component;
    double frame;
    double value;
    bool operator==(const KeyRecord& o) const {
      return component == o.component && frame == o.frame && value == o.value;
    }
  };
  // Node path to parameter index to its key records, in the order recorded.
  using KeyMap = std::map<nxString, std::map<int, std::vector<KeyRecord>>>;

  LV2MoveAnimKeyUndoObject() = default;
  LV2MoveAnimKeyUndoObject(const LV2MoveAnimKeyUndoObject& other) = default;
  ~LV2MoveAnimKeyUndoObject() override;
  using LV2UndoObject::operator=;

  // Another Move object with the same description.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Clears the recorded components and puts their keys back as new keys; the parameters' values
  // are not re-evaluated.
  void Perform() override;
  uint64_t GetSize() const override { return kSize; }
  virtual LV2MoveAnimKeyUndoObject& operator=(const LV2MoveAnimKeyUndoObject& other);

  // Records every key of one component (0 to 2) before the keys are dragged; once for each
  // node, parameter and component that will move.
  void Set(nxBase* node, const int& param, const int& component);

  const KeyMap& GetRecordedKeys() const { return keys; }

 private:
  KeyMap keys;
};
