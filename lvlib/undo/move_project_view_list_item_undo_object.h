// LV2MoveProjectViewListItemUndoObject: a node moved up or down a project view's list (by a
// move button or by dragging rows); undoing moves it back as many places the other way. The
// view keeps its last object and sets it again after every later move, undo moves included.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2MoveProjectViewListItemUndoObject : public LV2UndoObject {
 public:
  LV2MoveProjectViewListItemUndoObject() = default;
  LV2MoveProjectViewListItemUndoObject(const LV2MoveProjectViewListItemUndoObject& other) = default;
  ~LV2MoveProjectViewListItemUndoObject() override;
  using LV2UndoObject::operator=;

  // The name of a view kind as descriptions show it; empty beyond the table.
  static const char* ViewName(int32_t kind);

  void Set(nxBase* node, const bool& movedUp, const int& steps);
  // "Rearrange <view> list" or "Move <view> list item up|down".
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2MoveProjectViewListItemUndoObject& operator=(
      const LV2MoveProjectViewListItemUndoObject& other);

  bool hasView = false;
  int32_t viewKind = 0;
  nxString nodePath;
  bool movedUp = true;
  int32_t steps = 0;
  bool isRearrange = false;
};
