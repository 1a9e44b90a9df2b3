// Undo object of deleting or cutting selected animation keys, each recorded by its identifier
// just before it goes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/nodes/animate.h"

class LV2DeleteAnimKeysUndoObject : public LV2UndoObject {
 public:
  struct KeyRecord {
    int component;
    double frame;
    double value;
    nxAnimationInterpolationMode mode;  // of the key's component
    bool operator==(const KeyRecord& o) const {
      return component == o.component && frame == o.frame && value == o.value && mode == o.mode;
    }
  };
  // Node path to parameter index to its key records, in the order recorded.
  using KeyMap = std::map<nxString, std::map<int, std::vector<KeyRecord>>>;

  static constexpr uint64_t kDeleteSize = 81;

  LV2DeleteAnimKeysUndoObject() = default;
  LV2DeleteAnimKeysUndoObject(const LV2DeleteAnimKeysUndoObject& other) = default;
  ~LV2DeleteAnimKeysUndoObject() override;
  using LV2UndoObject::operator=;

  // Another Delete object with the same description.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Puts the recorded keys back as new keys, each with its component's mode.
  void Perform() override;
  uint64_t GetSize() const override { return kDeleteSize; }
  virtual LV2DeleteAnimKeysUndoObject& operator=(const LV2DeleteAnimKeysUndoObject& other);

  // Chooses the words of the description; set before the first Set.
  void SetCut(bool isCut) { cut = isCut; }
  bool IsCut() const { return cut; }
  // Records the key with that identifier; called for each key just before it is removed.
  void Set(nxBase* node, const int& param, const int& keyId);

  const KeyMap& GetRecordedKeys() const { return keys; }

 private:
  KeyMap keys;
  bool cut = false;
};
