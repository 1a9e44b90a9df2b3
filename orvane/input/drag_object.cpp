// Drag objects.
#include "orvane/input/drag_object.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Keeps a drag's typed blocks, text, files and actions, and passes text, files, image and
// performed actions on to a platform object that may be null. Text and files are stored only after
// the platform has taken them, but a missing platform object refuses a text and lets a file
// through.
OVDragObject::OVDragObject() { OVDragObject::CreateImplementation(); }

OVDragObject::OVDragObject(const OVDragObject& other) : OVObject(other) {
  // The platform object must exist before the assignment below, which writes into an existing one
  // and creates none.
  OVDragObject::CreateImplementation();
  *this = other;
}

OVDragObject& OVDragObject::operator=(const OVDragObject& other) {
  if (this == &other) return *this;
  // Assigns the objects, not the pointers, so each drag keeps its own.
  if (imp_ && other.imp_) *imp_ = *other.imp_;
  data_ = other.data_;
  allowedActions = other.allowedActions;
  performedActions_ = other.performedActions_;
  hasStandardText_ = other.hasStandardText_;
  standardText_ = other.standardText_;
  files_ = other.files_;
  return *this;
}

OVDragObject::~OVDragObject() = default;

void OVDragObject::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateDragObjectImp(this) : nullptr);
}

bool OVDragObject::AddData(uint32_t type, const void* bytes, uint32_t count) {
  return data_.AddData(type, bytes, count);
}

bool OVDragObject::AddStandardText(const std::string& text) {
  // The earlier text goes first, so a refused text leaves none at all.
  standardText_.clear();
  hasStandardText_ = false;
  const bool taken = imp_ && imp_->AddStandardText(text);
  if (taken) PrivateSetStandardText(text);
  return taken;
}

bool OVDragObject::CopyStandardText(std::string& text) const {
  if (!hasStandardText_) {
    text.clear();
    return false;
  }
  text = standardText_;
  return true;
}

// Stores the text without asking the platform. The flag tells an empty text from no text.
void OVDragObject::PrivateSetStandardText(const std::string& text) {
  hasStandardText_ = true;
  standardText_ = text;
}

bool OVDragObject::AddStandardFile(const OVFile& file) {
  if (!file.DoYouExist()) return false;
  if (imp_ && !imp_->AddStandardFile(file)) return false;
  files_.push_back(file);
  return true;
}

bool OVDragObject::CopyStandardFileAtIndex(uint32_t index, OVFile& file) const {
  if (index >= files_.size()) return false;
  file = files_[index];
  return true;
}

void OVDragObject::SetDragImage(const OVBitmap& bitmap, const OVPoint& hotSpot) {
  if (imp_) imp_->SetDragImage(bitmap, hotSpot);
}

void OVDragObject::SetDragActionsPerformed(uint32_t actions) {
  performedActions_ = actions;
  if (imp_) imp_->SetDragActionsPerformed(actions);
}

uint32_t OVDragObject::GetDragActionsPerformed() {
  // The platform may update the stored value; without a platform object the last value set is the
  // answer.
  if (imp_) imp_->GetDragActionsPerformed(performedActions_);
  return performedActions_;
}

}  // namespace Orvane
