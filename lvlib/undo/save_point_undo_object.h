// LV2SavePointUndoObject: the history entry that marks where the project was saved.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "lvlib/undo/undo_object.h"

class LV2SavePointUndoObject : public LV2UndoObject {
 public:
  LV2SavePointUndoObject() = default;
  LV2SavePointUndoObject(const LV2SavePointUndoObject& other) = default;
  ~LV2SavePointUndoObject() override;
  using LV2UndoObject::operator=;

  // The other is a save point, the base test holds and both were saved at the same millisecond.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  // A save point restores nothing.
  void Perform() override {}

  virtual LV2SavePointUndoObject& operator=(const LV2SavePointUndoObject& other);

  // Save time now; described with the local wall-clock time.
  void StampSaveTime();
  const Orvane::OVSystemTime& GetSaveTime() const { return saveTime; }
  void SetSaveTime(const Orvane::OVSystemTime& time) { saveTime = time; }

  // "Project Save Point (03:07 PM)" for 15:07; AM and PM whatever the user's locale.
  static std::string DescriptionForLocalTime(const std::tm& local);

 private:
  Orvane::OVSystemTime saveTime;
};
