// LV2GroupCaptureUndoObject and LV2GroupReleaseUndoObject: a network group node took in the
// nodes inside its frame, or let its members go; undoing returns the nodes to where they were.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2GroupCaptureUndoObject : public LV2UndoObject {
 public:
  LV2GroupCaptureUndoObject() = default;
  LV2GroupCaptureUndoObject(const LV2GroupCaptureUndoObject& other) = default;
  ~LV2GroupCaptureUndoObject() override;
  using LV2UndoObject::operator=;

  // "Group Capture Nodes".
  void UpdateDescription();
  // Before the capture: each node's group name as it is now (empty for none), for the undo.
  void RecordPreviousGroups(const std::vector<nxBase*>& nodes);
  void Set(nxBase* group, const std::vector<nxBase*>& nodes);

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // Each captured node goes back to the group it had before, or to none.
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2GroupCaptureUndoObject& operator=(const LV2GroupCaptureUndoObject& other);

  nxString groupPath;
  std::set<nxString> memberPaths;
  std::map<nxString, nxString> previousGroups;
};

class LV2GroupReleaseUndoObject : public LV2UndoObject {
 public:
  LV2GroupReleaseUndoObject() { UpdateDescription(); }
  LV2GroupReleaseUndoObject(const LV2GroupReleaseUndoObject& other) = default;
  ~LV2GroupReleaseUndoObject() override;
  using LV2UndoObject::operator=;

  // "Group Release Nodes".
  void UpdateDescription();
  void Set(nxBase* group, const std::vector<nxBase*>& nodes);

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // The released nodes rejoin the group.
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2GroupReleaseUndoObject& operator=(const LV2GroupReleaseUndoObject& other);

  nxString groupPath;
  std::set<nxString> memberPaths;
};
