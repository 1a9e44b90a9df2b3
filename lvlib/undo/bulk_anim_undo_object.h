// Undo objects of animation edits beyond single keys: the whole animation of parameters before
// an import, a delete, a paste or a duplicate, and the interpolation modes before they change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "lvlib/undo/generic_param_value_undo.h"
#include "lvlib/undo/undo_object.h"
#include "nxlib/nodes/animate.h"

// What a bulk animation operation does.
enum LV2BulkAnimOperation : int32_t {
  kLV2BulkAnimNone = 0,
  kLV2BulkAnimImport = 1,
  kLV2BulkAnimDelete = 2,
  kLV2BulkAnimPaste = 3,
  kLV2BulkAnimDuplicate = 4,
};

class LV2BulkAnimOperationUndoObject : public LV2UndoObject {
 public:
  struct KeyRecord {
    double frame;
    double value;
    nxAnimationInterpolationMode mode;
    bool operator==(const KeyRecord& o) const {
      return frame == o.frame && value == o.value && mode == o.mode;
    }
  };
  // Parameter index to component to its keys, first to last.
  using Animation = std::map<int, std::map<int, std::vector<KeyRecord>>>;

  LV2BulkAnimOperationUndoObject();
  LV2BulkAnimOperationUndoObject(const LV2BulkAnimOperationUndoObject& other) = default;
  ~LV2BulkAnimOperationUndoObject() override;
  using LV2UndoObject::operator=;

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Deletes each recorded parameter's animation and builds it again from the record.
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2BulkAnimOperationUndoObject& operator=(const LV2BulkAnimOperationUndoObject& other);

  // Records the animatable parameters of the list, with their keys, before the operation; the
  // first listing wins.
  void Set(const int& operation, nxBase* node, const std::vector<int>& params);

  const nxString& GetNodePath() const { return nodePath; }
  const Animation& GetRecordedAnimation() const { return animation; }
  int GetCurrentFrame() const { return currentFrame; }

 private:
  int operation = kLV2BulkAnimNone;
  nxString nodePath;
  Animation animation;
  int currentFrame = 0;
  LV2ParamValueUndoList snapshots;
};

class LV2AnimationInterpolationModeUndo : public LV2UndoObject {
 public:
  LV2AnimationInterpolationModeUndo() = default;
  LV2AnimationInterpolationModeUndo(const LV2AnimationInterpolationModeUndo& other) = default;
  ~LV2AnimationInterpolationModeUndo() override;
  using LV2UndoObject::operator=;

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2AnimationInterpolationModeUndo& operator=(
      const LV2AnimationInterpolationModeUndo& other);

  // Records the modes of the listed components (-1 for 0, 1 and 2) before they change.
  void Set(nxBase* node, int param, const std::vector<int>& components);

  const std::map<int, nxAnimationInterpolationMode>& GetRecordedModes() const { return modes; }

 private:
  nxString nodePath;
  int paramIndex = -2;
  std::map<int, nxAnimationInterpolationMode> modes;
};
