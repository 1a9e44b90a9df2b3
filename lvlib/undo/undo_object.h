// LV2UndoObject: the base of the application's undo objects, with merge intervals and the
// look-ups that find their targets again when they are performed.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"
#include "orvane/core/system_time.h"
#include "orvane/undo/undo_object.h"

class apApplicationWindow;
class apNetworkView;
class apProject;
class nxBase;

class LV2UndoObject : public Orvane::OVUndoObject {
 public:
  static constexpr uint64_t kSize = 80;

  LV2UndoObject() = default;
  LV2UndoObject(const LV2UndoObject& other) = default;
  ~LV2UndoObject() override;
  using Orvane::OVUndoObject::operator=;

  // The other is an LV2UndoObject, the framework test holds and both started an interval or
  // neither did.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  uint64_t GetSize() const override { return kSize; }

  virtual LV2UndoObject& operator=(const LV2UndoObject& other);
  // Merges are accepted for ms milliseconds from now.
  virtual void StartMergeInterval(const unsigned int& ms);
  // The interval restarts from now.
  virtual void TouchTimestamp();
  // False while no interval was started; otherwise whether now is at or past its end.
  virtual bool MergeIntervalElapsed() const;

  bool HasMergeInterval() const { return hasMergeInterval; }
  const Orvane::OVSystemTime& GetTimestamp() const { return timestamp; }
  unsigned int GetMergeInterval() const { return mergeInterval; }

  // Null without a main window (or, for the project, without an open project).
  static apApplicationWindow* GetApplicationWindow();
  static apProject* GetProject();
  // The main window's node network view; null without one.
  static apNetworkView* GetNetworkView();
  // The project root itself for the root's own path, else what the root finds by the path.
  static nxBase* FindNode(const nxString& path);

 protected:
  bool hasMergeInterval = false;
  Orvane::OVSystemTime timestamp;
  unsigned int mergeInterval = 0;
};
