// A reference to a file or folder by path, forwarded to its platform object.
#include "orvane/files/file.h"

#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"

namespace Orvane {

// Forwards path questions to a platform object made at construction, and manages one C stream and
// its lock itself. Without a platform object the questions answer false, an error code or a
// default time. The stream goes through OpenForC, optionally LockFileForC and UnlockFileForC, then
// CloseForC, which the destructor also calls.
OVFile::OVFile() { CreateImplementation(); }

OVFile::OVFile(const OVFile& other) : OVObject(other) {
  CreateImplementation();
  if (imp_ && other.imp_) {
    *imp_ = *other.imp_;
    // This must follow the assignment, which clears the target's owner.
    imp_->SetAbstraction(this);
  }
}

OVFile& OVFile::operator=(const OVFile& other) {
  // Only the platform state is assigned: a stream already open here stays open, and so does its
  // lock.
  if (this != &other && imp_ && other.imp_) {
    *imp_ = *other.imp_;
    imp_->SetAbstraction(this);
  }
  return *this;
}

// Closing runs in the destructor body, while imp_ is still alive to release the lock.
OVFile::~OVFile() { CloseForC(); }

void OVFile::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateFileImp(this) : nullptr);
}

bool OVFile::DoYouExist() const { return imp_ && imp_->DoYouExist(); }
bool OVFile::AreYouAFolder() const { return imp_ && imp_->AreYouAFolder(); }
bool OVFile::AreYouInTheTrash() const { return imp_ && imp_->AreYouInTheTrash(); }
bool OVFile::DoYouMatch(const OVFile& other) const { return imp_ && imp_->DoYouMatch(other); }
bool OVFile::GetFileName(std::string& text) const { return imp_ && imp_->GetFileName(text); }
bool OVFile::GetDisplayName(std::string& text) const { return imp_ && imp_->GetDisplayName(text); }
bool OVFile::GetFilePath(std::string& text) const { return imp_ && imp_->GetFilePath(text); }
bool OVFile::GetFullPath(std::string& text) const { return imp_ && imp_->GetFullPath(text); }
int32_t OVFile::GetParentFolder(OVFile& folder) const {
  return imp_ ? imp_->GetParentFolder(folder) : kOVFileErrNoPlatformObject;
}
OVAbsoluteTime OVFile::GetModificationDate() const {
  return imp_ ? imp_->GetModificationDate() : OVAbsoluteTime();
}
bool OVFile::GetPersistentRepresentation(void*& block, size_t& size) const {
  return imp_ && imp_->GetPersistentRepresentation(block, size);
}
bool OVFile::SetupFromPersistentRepresentation(const void* block, size_t size) {
  return imp_ && imp_->SetupFromPersistentRepresentation(block, size);
}

bool OVFile::GetExtension(std::string& text) const {
  std::string name;
  if (!GetFileName(name)) return false;
  OVExtractExtension(name, text);
  return true;
}

FILE* OVFile::OpenForC(const char* mode) {
  if (handle_) {
    OVPrintDebugMessage("OVFile::OpenForC() - File already open",
                        "The file is already open, close it with CloseForC() first.");
    return nullptr;
  }
  std::string path;
  if (!GetFullPath(path)) {
    OVPrintDebugMessage("OVFile::OpenForC() - Couldn't get file path",
                        "Couldn't get the file path to open the file.");
    return nullptr;
  }
  // When fopen fails, handle_ stays null and a later call can try again.
  handle_ = std::fopen(path.c_str(), mode);
  return handle_;
}

bool OVFile::LockFileForC() {
  if (locked_ || !imp_) return false;
  const bool ok = imp_->LockFileForC(handle_);
  // The flag follows the platform's answer, so a refused lock can be tried again.
  if (ok) locked_ = true;
  return ok;
}

bool OVFile::UnlockFileForC() {
  if (!locked_ || !imp_) return false;
  const bool ok = imp_->UnlockFileForC(handle_);
  if (ok) locked_ = false;
  return ok;
}

int OVFile::CloseForC() {
  // With nothing open this answers 0, so a second call does no harm.
  if (!handle_) return 0;
  // Unlocking needs the stream, so it comes before fclose.
  if (locked_) UnlockFileForC();
  const int result = std::fclose(handle_);
  // fclose ends the stream even when it reports an error, so the handle is dropped either way.
  handle_ = nullptr;
  locked_ = false;
  return result;
}

}  // namespace Orvane
