// The Linux file and persistent-file platform objects.
#include "orvane/linux/lin_file_imp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cstring>
#include <new>

#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/linux/lin_time_imp.h"

namespace fs = boost::filesystem;

namespace Orvane::details {

namespace {

// A block the caller frees with delete[]; false when the path is empty or memory runs out.
bool CopyPathToBlock(const std::string& path, void*& block, size_t& size) {
  if (path.empty()) return false;
  char* bytes = new (std::nothrow) char[path.size()];
  if (!bytes) return false;
  std::memcpy(bytes, path.data(), path.size());
  block = bytes;
  // The block carries no terminating null, so its size must be kept with it. On failure neither
  // output is written.
  size = path.size();
  return true;
}

// Sets or releases a record lock on the whole file. Such locks belong to the process, not to the
// stream: they do not keep out other threads of this process, and closing any descriptor of the
// same file here drops them.
bool LockStream(FILE* stream, short type, int command) {
  if (!stream) return false;
  struct flock record = {};
  record.l_type = type;
  record.l_whence = SEEK_SET;
  record.l_start = 0;
  record.l_len = 0;  // to the end of the file, however it grows
  record.l_pid = getpid();
  return fcntl(fileno(stream), command, &record) != -1;
}

}  // namespace

// Sends a Linux source on to the typed overload, which copies the path. A source of another class
// passes on only its base part and leaves path_ as it was.
OVFileImp& OVLinFileImp::operator=(const OVFileImp& other) {
  if (const auto* lin = dynamic_cast<const OVLinFileImp*>(&other)) return operator=(*lin);
  OVFileImp::operator=(other);
  return *this;
}

OVLinFileImp& OVLinFileImp::operator=(const OVLinFileImp& other) {
  if (this != &other) {
    OVFileImp::operator=(other);
    path_ = other.path_;
  }
  return *this;
}

bool OVLinFileImp::DoYouExist() const {
  // Symbolic links are followed, so a link whose target is gone counts as absent.
  const fs::file_status status = fs::status(fs::path(path_));
  return fs::exists(status);
}

bool OVLinFileImp::AreYouAFolder() const {
  return DoYouExist() && fs::is_directory(fs::status(fs::path(path_)));
}

// Compares the path texts exactly: /a/b and /a/./b do not match, though they name the same file.
bool OVLinFileImp::DoYouMatch(const OVFile& other) const {
  std::string otherPath;
  if (!other.GetFullPath(otherPath)) return false;
  return otherPath == path_;
}

bool OVLinFileImp::GetFileName(std::string& text) const {
  // A name is the path's last part, whether or not the file is there yet: lists of missing
  // files and files about to be saved name them too.
  if (path_.empty()) return false;
  text = fs::path(path_).filename().string();
  return true;
}

bool OVLinFileImp::GetFilePath(std::string& text) const {
  try {
    text = fs::path(path_).parent_path().string();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool OVLinFileImp::GetFullPath(std::string& text) const {
  text = path_;
  return true;
}

// Passes false for create, so the parent is only looked up, not made. A bare name such as "a" has
// an empty parent path, which is handed on as it is.
int32_t OVLinFileImp::GetParentFolder(OVFile& parent) const {
  if (!DoYouExist()) return kOVFileErrNotFound;
  std::string folder;
  if (!GetFilePath(folder)) return kOVFileErrFailed;
  return OVFileManager::Instance()->CreateFolderFromPath(folder, parent, false);
}

// A failed look-up is not reported: the result then stays as default-constructed.
OVAbsoluteTime OVLinFileImp::GetModificationDate() const {
  OVAbsoluteTime time;
  boost::system::error_code error;
  const std::time_t seconds = fs::last_write_time(fs::path(path_), error);
  if (!error) {
    if (auto* imp = dynamic_cast<OVLinAbsoluteTimeImp*>(time.GetImplementation()))
      imp->SetTime(static_cast<int64_t>(seconds));
  }
  return time;
}

// F_SETLKW waits until conflicting locks of other processes are gone, so this call can block. A
// write lock needs a stream open for writing.
bool OVLinFileImp::LockFileForC(FILE* stream) { return LockStream(stream, F_WRLCK, F_SETLKW); }
bool OVLinFileImp::UnlockFileForC(FILE* stream) { return LockStream(stream, F_UNLCK, F_SETLK); }

bool OVLinFileImp::GetPersistentRepresentation(void*& block, size_t& size) const {
  return CopyPathToBlock(path_, block, size);
}

// Takes exactly size bytes, with no search for a terminator and no check that the path exists.
// Refused input leaves the old path in place.
bool OVLinFileImp::SetupFromPersistentRepresentation(const void* block, size_t size) {
  if (!block || size == 0) return false;
  path_.assign(static_cast<const char*>(block), size);
  return true;
}

OVPersistentFileImp& OVLinPersistentFileImp::operator=(const OVPersistentFileImp& other) {
  if (const auto* lin = dynamic_cast<const OVLinPersistentFileImp*>(&other)) {
    if (lin != this) path_ = lin->path_;
  }
  return *this;
}

// Any stat failure counts as absence, including denied permission, so unlike
// OVLinFileImp::DoYouExist this does not throw for it.
bool OVLinPersistentFileImp::DoYouExist() const {
  struct stat info;
  return ::stat(path_.c_str(), &info) == 0;
}

bool OVLinPersistentFileImp::CreateFromFile(const OVFile& file) {
  // Cleared first, so that a failed call leaves no earlier path behind.
  path_.clear();
  if (!file.DoYouExist()) return false;
  std::string path;
  if (!file.GetFullPath(path)) return false;
  path_ = path;
  return true;
}

bool OVLinPersistentFileImp::CreateFileFrom(OVFile& file) const {
  auto* imp = dynamic_cast<OVLinFileImp*>(file.GetImplementation());
  if (!imp) return false;
  // The path is stored before existence is checked: on a false result for a missing file, the
  // object still names it.
  imp->SetFSPath(path_);
  return file.DoYouExist();
}

bool OVLinPersistentFileImp::GetPersistentRepresentation(void*& block, size_t& size) const {
  return CopyPathToBlock(path_, block, size);
}

bool OVLinPersistentFileImp::SetupFromPersistentRepresentation(const void* block, size_t size) {
  if (!block || size == 0) return false;
  path_.assign(static_cast<const char*>(block), size);
  return true;
}

}  // namespace Orvane::details
