// apPopInstanceDeleteUndoObject: a step deleted or restored population instances; undoing it
// restores or deletes the same ids again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class Populator4;

class apPopInstanceDeleteUndoObject : public LV2UndoObject {
 public:
  static constexpr int32_t kModeNone = 0;
  static constexpr int32_t kModeDelete = 1;
  static constexpr int32_t kModeRestore = 2;

  apPopInstanceDeleteUndoObject() = default;
  apPopInstanceDeleteUndoObject(const apPopInstanceDeleteUndoObject& other) = default;
  ~apPopInstanceDeleteUndoObject() override;
  using LV2UndoObject::operator=;

  // Records the population's path and the ids the step is about to delete (mode 1) or
  // restore (mode 2).
  void Set(Populator4* population, const std::set<uint32_t>& ids, int32_t mode);
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual apPopInstanceDeleteUndoObject& operator=(const apPopInstanceDeleteUndoObject& other);

  int32_t GetMode() const { return mode; }
  const nxString& GetNodePath() const { return nodePath; }
  const std::set<uint32_t>& GetIds() const { return ids; }

 private:
  int32_t mode = kModeNone;
  nxString nodePath;
  std::set<uint32_t> ids;
};
