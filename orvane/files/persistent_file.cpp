// Persistent file references, forwarded to their platform object.
#include "orvane/files/persistent_file.h"

#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"

namespace Orvane {

OVPersistentFile::OVPersistentFile() { CreateImplementation(); }

OVPersistentFile::OVPersistentFile(const OVPersistentFile& other) {
  CreateImplementation();
  if (imp_ && other.imp_) {
    *imp_ = *other.imp_;
    imp_->SetAbstraction(this);
  }
}

OVPersistentFile& OVPersistentFile::operator=(const OVPersistentFile& other) {
  if (this != &other && imp_ && other.imp_) {
    *imp_ = *other.imp_;
    imp_->SetAbstraction(this);
  }
  return *this;
}

OVPersistentFile::~OVPersistentFile() = default;

void OVPersistentFile::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreatePersistentFileImp(this) : nullptr);
  if (!imp_) OVPrintDebugMessage("NULL Imp !");
}

bool OVPersistentFile::DoYouExist() const { return imp_ && imp_->DoYouExist(); }
bool OVPersistentFile::CreateFromFile(const OVFile& file) {
  return imp_ && imp_->CreateFromFile(file);
}
bool OVPersistentFile::CreateFileFrom(OVFile& file) const {
  return imp_ && imp_->CreateFileFrom(file);
}
bool OVPersistentFile::GetPersistentRepresentation(void*& block, size_t& size) const {
  return imp_ && imp_->GetPersistentRepresentation(block, size);
}
bool OVPersistentFile::SetupFromPersistentRepresentation(const void* block, size_t size) {
  return imp_ && imp_->SetupFromPersistentRepresentation(block, size);
}

bool OVPersistentFile::AreYouInTheTrash() const {
  OVFile file;
  if (!CreateFileFrom(file)) return false;
  return file.AreYouInTheTrash();
}

bool OVPersistentFile::DoYouMatch(const OVPersistentFile& other) const {
  OVFile mine;
  OVFile theirs;
  if (!CreateFileFrom(mine) || !other.CreateFileFrom(theirs)) return false;
  return mine.DoYouMatch(theirs);
}

}  // namespace Orvane
