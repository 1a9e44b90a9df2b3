// The Linux file-manager platform object.
#include "orvane/linux/lin_file_manager_imp.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <vector>

#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/linux/lin_environment.h"
#include "orvane/linux/lin_file_imp.h"

namespace fs = boost::filesystem;

namespace Orvane::details {

namespace {

// Creates, copies, deletes and locates files and folders, reporting results as file-layer codes or
// as true and false. The creating calls work out a path, make the entry if asked, and only then
// store the path in the caller's object, so a failure leaves that object unchanged. Special
// folders are found as text from the environment or user database and then go through the owner's
// folder creation. Filesystem exceptions are turned into failure results at the public calls that
// touch the disk directly.
constexpr char kSeparator[] = "/";
// First buffer for the executable's link; it grows until the whole target fits, so a deep
// install folder is never cut short.
constexpr size_t kExeLinkFirstSize = 512;
// Doubling from 512 up to this bound allows twelve tries, the last with 1048576 bytes.
constexpr size_t kExeLinkMaxSize = 1 << 20;
// Fresh names tried for a temporary file before giving up.
constexpr int kTempNameAttempts = 16;

// Null when the file has no Linux platform object. The result is writable even for a const file.
OVLinFileImp* LinImp(const OVFile& file) {
  return dynamic_cast<OVLinFileImp*>(file.GetImplementation());
}

// Throws when the path cannot be examined for a reason other than absence, so callers run it
// inside a try block.
bool PathExists(const std::string& path) { return fs::exists(fs::status(fs::path(path))); }

// Creates an empty file without truncating one that appears meanwhile.
bool CreateEmptyFile(const std::string& path) {
  // With neither O_EXCL nor O_TRUNC, an existing file is simply opened and keeps its contents. The
  // umask narrows the mode 0666.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

// The user database's home folder, for a process started without HOME.
bool HomeFromUserDatabase(std::string& home) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, so a fixed one is used.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<size_t>(size));
  struct passwd entry;
  struct passwd* result = nullptr;
  // A user without an entry gives return code 0 and a null result, so both are tested. The entry's
  // strings live in buffer, which is why the folder is copied out before returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
      !result->pw_dir || !*result->pw_dir)
    return false;
  home = result->pw_dir;
  return true;
}

// HOME when set (even empty), else the user database's; false when neither gives one.
bool HomeFolder(std::string& home) {
  if (OVLGetEnvVar("HOME", home, "")) return true;
  return HomeFromUserDatabase(home);
}

// Adds a separator only where one is lacking: "/tmp" and "/tmp/" with "a" both give "/tmp/a".
std::string ChildPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += kSeparator;
  return path + name;
}

// The file's path after the common checks of the parent forms.
int32_t ParentChildPath(const OVFile& folder, const std::string& name, const OVFile& child,
                        std::string& path) {
  // Checking the child here as well lets SetFileAt use its platform object without a null test.
  if (!LinImp(folder) || !LinImp(child)) return kOVFileErrNoPlatformObject;
  if (!folder.DoYouExist()) return kOVFileErrNotFound;
  std::string folderPath;
  folder.GetFullPath(folderPath);
  path = ChildPath(folderPath, name);
  return kOVFileErrNone;
}

// The caller must already have checked that file has a Linux platform object. An existing entry is
// left alone, and without create the path is stored even if nothing is there.
int32_t SetFileAt(const std::string& path, OVFile& file, bool create) {
  OVLinFileImp* imp = LinImp(file);
  if (!PathExists(path) && create) {
    if (!CreateEmptyFile(path)) return kOVFileErrCreateFailed;
  }
  imp->SetFSPath(path);
  return kOVFileErrNone;
}

}  // namespace

int32_t OVLinFileManagerImp::CreateFileFromPath(const std::string& path, OVFile& file,
                                                bool create) {
  if (!LinImp(file)) return kOVFileErrNoPlatformObject;
  // A closing separator marks a folder path, which is refused before the disk is touched.
  if (GetOwner()->CheckPathForTerminatingSeparator(path)) return kOVFileErrPathIsFolder;
  try {
    return SetFileAt(path, file, create);
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::CreateFileWithParent(const OVFile& folder, const std::string& name,
                                                  OVFile& file, bool create) {
  try {
    std::string path;
    const int32_t checked = ParentChildPath(folder, name, file, path);
    if (checked != kOVFileErrNone) return checked;
    return SetFileAt(path, file, create);
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::CreateFolderFromPath(const std::string& path, OVFile& folder,
                                                  bool create) {
  OVLinFileImp* imp = LinImp(folder);
  if (!imp) return kOVFileErrNoPlatformObject;
  try {
    if (create && !PathExists(path)) {
      // One level only: a missing parent is an error of the filesystem.
      if (!fs::create_directory(fs::path(path))) return kOVFileErrCreateFailed;
    }
    imp->SetFSPath(path);
    return kOVFileErrNone;
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::CreateFolderWithParent(const OVFile& folder, const std::string& name,
                                                    OVFile& child, bool create) {
  try {
    std::string path;
    const int32_t checked = ParentChildPath(folder, name, child, path);
    if (checked != kOVFileErrNone) return checked;
    // Runs the existence check and the creation again for the joined path, so both folder forms
    // give the same codes.
    return CreateFolderFromPath(path, child, create);
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

// The file is made exclusively and never through a link: in a shared temporary folder an
// existing entry of the name may belong to someone else.
bool OVLinFileManagerImp::CreateTempFile(const std::string& name, const std::string& extension,
                                         OVFile& file) {
  OVFile folder;
  // Passing false means the temporary folder must already exist; the test below also refuses a
  // path that is not a folder.
  if (GetOwner()->GetSpecialFolder(OVFileManager::kTemporaryFolder, OVFileManager::kUserDomain,
                                   false, folder) != kOVFileErrNone)
    return false;
  if (!LinImp(file)) return false;
  try {
    if (!folder.AreYouAFolder()) return false;
  } catch (const std::exception&) {
    return false;
  }
  std::string folderPath;
  folder.GetFullPath(folderPath);
  // A given name cannot be varied, so it gets one try, while generated names get up to 16.
  const int attempts = name.empty() ? kTempNameAttempts : 1;
  for (int i = 0; i < attempts; ++i) {
    std::string fileName;
    try {
      fileName = name.empty() ? "temp-" + OVCreateGUIDString() : name;
    } catch (const std::exception&) {
      return false;
    }
    // The dot is added here, so callers pass "txt" rather than ".txt".
    if (!extension.empty()) fileName += "." + extension;
    const std::string path = ChildPath(folderPath, fileName);
    // O_EXCL joins the existence check and the creation into one step, so two processes cannot
    // both make the same name. Mode 0600 keeps the file to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      LinImp(file)->SetFSPath(path);
      return true;
    }
    // Only a name already taken is worth another try; a missing folder or denied permission would
    // fail the same way again.
    if (errno != EEXIST) return false;
  }
  return false;
}

int32_t OVLinFileManagerImp::CopyFileToFolder(const OVFile& source, const OVFile& folder,
                                              const std::string& name, bool replace) {
  try {
    if (!source.DoYouExist() || !folder.DoYouExist()) return kOVFileErrNotFound;
    OVLinFileImp* sourceImp = LinImp(source);
    OVLinFileImp* folderImp = LinImp(folder);
    if (!sourceImp || !folderImp) return kOVFileErrNoPlatformObject;
    if (!folder.AreYouAFolder()) return kOVFileErrFailed;
    const std::string& sourcePath = sourceImp->GetFSPath();
    // An empty name keeps the source's own: "/a/b.txt" is copied as "b.txt".
    const std::string targetName = name.empty() ? fs::path(sourcePath).filename().string() : name;
    const std::string target = folderImp->GetFSPath() + kSeparator + targetName;
    if (source.AreYouAFolder()) {
      if (replace && PathExists(target)) fs::remove_all(fs::path(target));
      // Without replace, an existing target is refused inside DoFolderCopy and ends here as
      // kOVFileErrFailed.
      return DoFolderCopy(sourcePath, target) ? kOVFileErrNone : kOVFileErrFailed;
    }
    // Nothing copied is not a success.
    if (!replace && PathExists(target)) return kOVFileErrFailed;
    // If a target appears after the check above, fail_if_exists makes the copy throw instead of
    // overwriting it.
    fs::copy_file(fs::path(sourcePath), fs::path(target),
                  replace ? fs::copy_option::overwrite_if_exists : fs::copy_option::fail_if_exists);
    return kOVFileErrNone;
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::DeleteFile(OVFile& file) {
  OVLinFileImp* imp = LinImp(file);
  if (!imp) return kOVFileErrNoPlatformObject;
  try {
    if (!file.DoYouExist()) return kOVFileErrNotFound;
    // Removes a single entry: a symbolic link goes rather than its target, and a folder with
    // contents throws and gives kOVFileErrFailed.
    fs::remove(fs::path(imp->GetFSPath()));
    return kOVFileErrNone;
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::DeleteFolder(OVFile& folder) {
  OVLinFileImp* imp = LinImp(folder);
  if (!imp) return kOVFileErrNoPlatformObject;
  try {
    if (!folder.DoYouExist()) return kOVFileErrNotFound;
    // Deletes the whole tree. Links inside it are removed without being followed, and a failure
    // midway leaves the rest in place.
    fs::remove_all(fs::path(imp->GetFSPath()));
    return kOVFileErrNone;
  } catch (const std::exception&) {
    return kOVFileErrFailed;
  }
}

int32_t OVLinFileManagerImp::GetApplicationFolder(OVFile& folder) {
  // The kernel keeps this link pointing at the running executable.
  const std::string link = "/proc/" + std::to_string(getpid()) + "/exe";
  std::string target;
  for (size_t size = kExeLinkFirstSize; size <= kExeLinkMaxSize; size *= 2) {
    std::vector<char> buffer(size);
    // readlink adds no terminator, so the returned length alone marks the end of the text.
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return kOVFileErrFailed;
    // A result that fills the buffer may have been cut: try again with more room.
    if (static_cast<size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      break;
    }
  }
  if (target.empty()) return kOVFileErrFailed;
  OVLinFileImp* imp = LinImp(folder);
  if (!imp) return kOVFileErrNoPlatformObject;
  // An executable at /opt/app/bin/tool gives /opt/app/bin.
  imp->SetFSPath(fs::path(target).parent_path());
  return kOVFileErrNone;
}

// Empty text means that no path was found or that the folder kind is not handled; GetSpecialFolder
// turns it into kOVFileErrFailed.
std::string OVLinFileManagerImp::GetSpecialFolderPath(uint32_t which) {
  std::string text;
  switch (which) {
    case OVFileManager::kHomeFolder:
      if (!HomeFolder(text)) text.clear();
      break;
    case OVFileManager::kConfigurationFolder: {
      if (OVLGetEnvVar("XDG_CONFIG_HOME", text, "")) break;
      std::string home;
      text = HomeFolder(home) ? home + "/.config" : std::string();
      break;
    }
    case OVFileManager::kTemporaryFolder:
      OVLGetEnvVar("TMPDIR", text, "/tmp");
      // The default above applies only when TMPDIR is unset; a variable set to empty text needs
      // this second step.
      if (text.empty()) text = "/tmp";
      break;
    default:
      break;
  }
  return text;
}

// The domain argument is ignored, so each domain gives the same folder.
int32_t OVLinFileManagerImp::GetSpecialFolder(uint32_t which, uint32_t, bool create,
                                              OVFile& folder) {
  const std::string text = GetSpecialFolderPath(which);
  if (text.empty()) return kOVFileErrFailed;
  return GetOwner()->CreateFolderFromPath(text, folder, create);
}

// Copies a tree from the top down into a destination that must not exist yet. The first failure
// stops the copy, and entries already copied stay.
bool OVLinFileManagerImp::DoFolderCopy(const std::string& source, const std::string& destination) {
  try {
    const fs::path from(source);
    const fs::path to(destination);
    if (!fs::exists(from) || !fs::is_directory(from)) {
      OVPrintDebugMessage("Source directory " + source + " does not exist or is not a directory.");
      return false;
    }
    if (fs::exists(to)) {
      OVPrintDebugMessage("Destination directory " + destination + " already exists.");
      return false;
    }
    if (!fs::create_directory(to)) {
      OVPrintDebugMessage("Unable to create destination directory " + destination);
      return false;
    }
    for (fs::directory_iterator it(from), end; it != end; ++it) {
      const fs::path entry = it->path();
      const fs::path target = to / entry.filename();
      // The status follows links, so a link to a folder is copied as a real folder with its
      // contents.
      if (fs::is_directory(fs::status(entry))) {
        if (!DoFolderCopy(entry.string(), target.string())) return false;
      } else {
        fs::copy_file(entry, target, fs::copy_option::fail_if_exists);
      }
    }
    return true;
  } catch (const fs::filesystem_error& error) {
    // Only filesystem errors are caught here; other exceptions go up to CopyFileToFolder, which
    // turns them into a failure code.
    OVPrintDebugMessage(std::string(error.what()));
    return false;
  }
}

}  // namespace Orvane::details
