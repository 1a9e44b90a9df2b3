// LV2UngroupUndoObject: nodes taken out of their network groups, with every group left empty
// kept as clip text; undoing re-creates the groups first, then puts every member back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2UngroupUndoObject : public LV2UndoObject {
 public:
  struct GroupRecord {
    bool wasDeleted = false;
    nxString parentPath;
    nxString groupPath;
    // The group node alone (no children) when it was deleted, else empty.
    nxString clipText;
    std::vector<nxString> memberPaths;
    bool operator==(const GroupRecord& other) const;
  };

  LV2UngroupUndoObject() = default;
  LV2UngroupUndoObject(const LV2UngroupUndoObject& other);
  ~LV2UngroupUndoObject() override;
  using LV2UndoObject::operator=;

  // "Ungroup".
  void UpdateDescription();
  // Starts the record of one group; a null group or one without a parent records nothing
  // until the next CaptureGroup.
  void CaptureGroup(nxBase* group, const bool& willDelete);
  void AddMember(nxBase* node);
  // Closes the pending group's record.
  void StoreState();

  // Same group records in order; the pending record is not compared.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2UngroupUndoObject& operator=(const LV2UngroupUndoObject& other);

  std::vector<GroupRecord> groups;
  std::unique_ptr<GroupRecord> pendingGroup;
  std::vector<nxString> pendingMembers;
};
