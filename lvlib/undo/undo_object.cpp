// The application's undo object base.
#include "lvlib/undo/undo_object.h"

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"

// Compares undo objects, times the span in which merges are accepted, and finds the live window,
// project and nodes. StartMergeInterval sets the flag, start and length together, TouchTimestamp
// moves only the start, and MergeIntervalElapsed reads all three. FindNode goes through
// GetProject, which goes through GetApplicationWindow. Nothing found is stored, so a path is
// resolved afresh on each call and a missing window comes back as null.
LV2UndoObject::~LV2UndoObject() = default;

bool LV2UndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // The cast gives null for an empty pointer as well as for a foreign class, so both are refused
  // before the framework test runs.
  const auto* undo = dynamic_cast<const LV2UndoObject*>(other.get());
  if (undo == nullptr || !Orvane::OVUndoObject::IsThisYou(other)) return false;
  // Only the flag counts: intervals of 250 ms and 10 ms still match, whatever their start times.
  return undo->hasMergeInterval == hasMergeInterval;
}

LV2UndoObject& LV2UndoObject::operator=(const LV2UndoObject& other) {
  Orvane::OVUndoObject::operator=(other);
  hasMergeInterval = other.hasMergeInterval;
  timestamp = other.timestamp;
  mergeInterval = other.mergeInterval;
  return *this;
}

void LV2UndoObject::StartMergeInterval(const unsigned int& ms) {
  hasMergeInterval = true;
  timestamp = Orvane::OVSystemTime::GetTheCurrentTime();
  mergeInterval = ms;
}

void LV2UndoObject::TouchTimestamp() { timestamp = Orvane::OVSystemTime::GetTheCurrentTime(); }

bool LV2UndoObject::MergeIntervalElapsed() const {
  if (!hasMergeInterval) return false;
  // Adding to a copy keeps the stored start, which later calls measure from.
  Orvane::OVSystemTime end = timestamp;
  end.AddTime(static_cast<int32_t>(mergeInterval), Orvane::kOVTimebaseMilliseconds);
  // The difference is now minus end: started at 1000000 for 250 ms, it is -1 at 1000249 (still
  // open) and 0 at 1000250 (elapsed).
  return end.DeltaTime(Orvane::OVSystemTime::GetTheCurrentTime()) >= 0;
}

apApplicationWindow* LV2UndoObject::GetApplicationWindow() {
  return LV2Core::Instance()->GetApplicationWindow();
}

apProject* LV2UndoObject::GetProject() {
  apApplicationWindow* window = GetApplicationWindow();
  return window != nullptr ? window->GetProject() : nullptr;
}

apNetworkView* LV2UndoObject::GetNetworkView() {
  apApplicationWindow* window = GetApplicationWindow();
  return window != nullptr ? window->GetNetworkView() : nullptr;
}

nxBase* LV2UndoObject::FindNode(const nxString& path) {
  apProject* root = GetProject();
  if (root == nullptr) return nullptr;
  if (root->NameAndPath() == path) return root;
  return root->NodeByPath(path);
}
