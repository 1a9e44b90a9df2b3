// The save-point history entry.
#include "lvlib/undo/save_point_undo_object.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace {
// Marks a save in the history with a time stamp for comparison and a text for display.
// StampSaveTime sets both; IsThisYou compares the stamp, not the text, so two saves within one
// minute stay distinct.
const char kDescriptionStart[] = "Project Save Point (";
const char kDescriptionEnd[] = ")";
// Twelve-hour clock: 00:05 reads "12:05 AM" and 12:05 reads "12:05 PM".
const char kTimeFormat[] = "%I:%M %p";
}  // namespace

LV2SavePointUndoObject::~LV2SavePointUndoObject() = default;

bool LV2SavePointUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* point = dynamic_cast<const LV2SavePointUndoObject*>(other.get());
  return point != nullptr && LV2UndoObject::IsThisYou(other) && point->saveTime == saveTime;
}

LV2SavePointUndoObject& LV2SavePointUndoObject::operator=(const LV2SavePointUndoObject& other) {
  LV2UndoObject::operator=(other);
  saveTime = other.saveTime;
  return *this;
}

void LV2SavePointUndoObject::StampSaveTime() {
  saveTime = Orvane::OVSystemTime::GetTheCurrentTime();
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct, whereas localtime would write to storage shared across
  // the process.
  std::tm local{};
  localtime_r(&now, &local);
  SetDescription(DescriptionForLocalTime(local));
}

std::string LV2SavePointUndoObject::DescriptionForLocalTime(const std::tm& local) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << kDescriptionStart << std::put_time(&local, kTimeFormat) << kDescriptionEnd;
  return text.str();
}
