// LV2GroupUndoObject: the selection grouped into a new group node; undoing ungroups the
// members, which deletes the new group once it holds nothing else, and puts them back into the
// groups they were in before.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2GroupUndoObject : public LV2UndoObject {
 public:
  LV2GroupUndoObject() = default;
  LV2GroupUndoObject(const LV2GroupUndoObject& other) = default;
  ~LV2GroupUndoObject() override;
  using LV2UndoObject::operator=;

  // "Group".
  void UpdateDescription();
  // Once for each node the new group took in.
  void Set(nxBase* node);
  // Before the grouping: the group each node is in (empty for none), so the undo can put a
  // node taken from an enclosing group back there.
  void RecordPreviousGroups(const std::vector<nxBase*>& nodes);

  // The same members; the base test is not applied.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2GroupUndoObject& operator=(const LV2GroupUndoObject& other);

  std::set<nxString> memberPaths;
  std::map<nxString, nxString> previousGroups;  // member path -> group name before grouping
};
