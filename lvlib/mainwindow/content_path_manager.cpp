// The content paths and the lookups through them.
#include "lvlib/mainwindow/content_path_manager.h"

#include <atomic>
#include <mutex>

#include "orvane/core/utilities.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/folder_scanner.h"

namespace {

// Serialises every lookup and every change of the list. A lookup holds it from its first step,
// the existence test of the file where it is named, to its answer; render workers look up files
// while the main thread may change the list, so the changes take it too.
std::timed_mutex gLookupLock;
// A loader waits this long before it treats its file as missing.
constexpr std::chrono::milliseconds kDefaultLookupDeadline = std::chrono::seconds(300);
std::atomic<std::chrono::milliseconds::rep> gLookupDeadlineMs{kDefaultLookupDeadline.count()};

using ListLock = std::lock_guard<std::timed_mutex>;

struct Name {
  int32_t value;
  const char* word;
};
constexpr Name kSourceNames[] = {
    {kContentPathSourceInvalid, "Invalid"},
    {kContentPathSourcePreferences, "Preferences"},
    {kContentPathSourceProject, "Project"},
    {kContentPathSourceAny, "Any"},
};
constexpr Name kTypeNames[] = {
    {kContentPathTypeInvalid, "Invalid"},
    {kContentPathTypeLibrary, "Library"},
    {kContentPathTypeUserContent, "User Content"},
    {kContentPathTypeProject, "Project"},
    {kContentPathTypeAny, "Any"},
};

template <size_t N>
const char* WordOf(const Name (&names)[N], int32_t value) {
  for (const Name& name : names)
    if (name.value == value) return name.word;
  return "Undefined";
}

// Steps shared by both lookups; placed is set when the file exists at its path, replaced when a
// content folder's file took its place. The whole lookup holds the lock, so one that cannot take
// it in time answers false even for a file in place.
bool Locate(nxString& path, bool& placed, bool& replaced) {
  // Taken on the system clock: that timed wait is pthread_mutex_timedlock, which the thread
  // checker follows; the steady-clock form goes through a call it cannot see.
  const auto deadline =
      std::chrono::system_clock::now() + std::chrono::milliseconds(gLookupDeadlineMs.load());
  placed = replaced = false;
  std::unique_lock<std::timed_mutex> lock(gLookupLock, deadline);
  if (!lock.owns_lock()) return false;
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path.Str(), file, false) != 0)
    return false;
  if (file.DoYouExist()) {
    placed = true;
    return true;
  }
  nxString directory, name;
  nxExtractFilePathAndName(path, directory, name);
  std::string found;
  if (!LV2ContentPathManager::Instance()->FindFile(directory.Str(), name.Str(), found))
    return false;
  path = nxString(found);
  replaced = true;
  return true;
}

}  // namespace

const char* LV2ContentPathSourceName(int32_t source) { return WordOf(kSourceNames, source); }
const char* LV2ContentPathTypeName(int32_t type) { return WordOf(kTypeNames, type); }

LV2ContentPath::LV2ContentPath(int32_t source_, int32_t type_, const Orvane::OVFile& folder_,
                               bool recursive_)
    : source(source_), type(type_), folder(folder_), recursive(recursive_) {}

bool LV2ContentPath::FindInFolder(Orvane::OVFile& parent) {
  Orvane::OVFile candidate;
  if (Orvane::OVFileManager::Instance()->CreateFileWithParent(parent, soughtName_, candidate,
                                                              false) != 0 ||
      !candidate.DoYouExist())
    return false;
  found_ = true;
  foundFile_ = candidate;
  return true;
}

unsigned char LV2ContentPath::VisitScannedFolder(Orvane::OVFile* visited) {
  if (visited == nullptr) return 1;
  return FindInFolder(*visited) ? 0 : 1;
}

bool LV2ContentPath::FindFile(const std::string& directory, const std::string& name,
                              Orvane::OVFile& result, Orvane::OVFolderScanner* scanner) {
  found_ = false;
  soughtName_ = name;
  if (!folder.DoYouExist()) return false;
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  std::string base;
  if (folder.GetFullPath(base)) {
    if (!files->CheckPathForTerminatingSeparator(base)) {
      std::string separator;
      files->GetStandardPathSeparator(separator);
      base += separator;
    }
    // The directory part is taken as it stands, "../" included.
    Orvane::OVFile candidate;
    if (files->CreateFileFromPath(base + directory + name, candidate, false) == 0 &&
        candidate.DoYouExist()) {
      result = candidate;
      return true;
    }
  }
  if (FindInFolder(folder)) {
    result = foundFile_;
    return true;
  }
  if (!recursive) return false;
  std::unique_ptr<Orvane::OVFolderScanner> platformScanner;
  if (scanner == nullptr) {
    platformScanner = std::make_unique<Orvane::OVFolderScanner>();
    scanner = platformScanner.get();
  }
  // The scanner answers false (0) when its walk ran; the visitor stopped it at a find.
  const bool scanFailed = scanner->ScanFolder(
      kScanFlags, folder, [this](Orvane::OVFile& visited) { return VisitScannedFolder(&visited); });
  if (!scanFailed && found_) {
    result = foundFile_;
    return true;
  }
  return false;
}

bool LV2ContentPath::operator==(const LV2ContentPath& other) const {
  return source == other.source && type == other.type && recursive == other.recursive &&
         folder.DoYouMatch(other.folder);
}

void LV2ContentPath::Dump() const {
  Orvane::OVPrintMessage(
      std::string("LV2ContentPath : Source = ") + LV2ContentPathSourceName(source) +
      ", Type = " + LV2ContentPathTypeName(type) + (recursive ? ", Recursive" : ", Not Recursive"));
  std::string path;
  Orvane::OVPrintMessage(folder.GetFullPath(path) ? "\tPath = " + path
                                                  : std::string("\tPath could not be created"));
}

LV2ContentPathManager::LV2ContentPathManager() = default;
LV2ContentPathManager::~LV2ContentPathManager() = default;

bool LV2ContentPathManager::AddContentPath(int32_t source, int32_t type, Orvane::OVFile& folder,
                                           bool recursive) {
  if (source == kContentPathSourceInvalid || type == kContentPathTypeInvalid) return false;
  LV2ContentPath path(source, type, folder, recursive);
  ListLock lock(gLookupLock);
  if (!IsListed(path)) paths_.push_back(path);
  return true;
}

bool LV2ContentPathManager::AddContentPathFromFolder(int32_t source, int32_t type,
                                                     const std::string& folderPath,
                                                     bool recursive) {
  Orvane::OVFile folder;
  if (Orvane::OVFileManager::Instance()->CreateFolderFromPath(folderPath, folder, false) != 0 ||
      !folder.DoYouExist())
    return false;
  return AddContentPath(source, type, folder, recursive);
}

namespace {
template <class Drop>
void RemoveIf(std::vector<LV2ContentPath>& paths, Drop drop) {
  ListLock lock(gLookupLock);
  std::vector<LV2ContentPath> kept;
  for (const LV2ContentPath& path : paths)
    if (!drop(path)) kept.push_back(path);
  paths.swap(kept);
}
}  // namespace

void LV2ContentPathManager::RemoveContentPaths(int32_t source) {
  RemoveIf(paths_, [source](const LV2ContentPath& path) {
    return source == kContentPathSourceAny || path.source == source;
  });
}

void LV2ContentPathManager::RemoveContentPathsOfType(int32_t type) {
  RemoveIf(paths_, [type](const LV2ContentPath& path) {
    return type == kContentPathTypeAny || path.type == type;
  });
}

void LV2ContentPathManager::RemoveContentPaths(int32_t source, int32_t type) {
  // Any in either argument is a wildcard for the whole list, not for its own field only.
  const bool all = source == kContentPathSourceAny || type == kContentPathTypeAny;
  RemoveIf(paths_, [all, source, type](const LV2ContentPath& path) {
    return all || (path.source == source && path.type == type);
  });
}

void LV2ContentPathManager::RemoveContentPath(int32_t source, int32_t type, Orvane::OVFile& folder,
                                              bool recursive) {
  if (paths_.empty()) return;
  const LV2ContentPath gone(source, type, folder, recursive);
  RemoveIf(paths_, [&gone](const LV2ContentPath& path) { return path == gone; });
}

void LV2ContentPathManager::RemoveContentPathFromFolder(int32_t source, int32_t type,
                                                        const std::string& folderPath,
                                                        bool recursive) {
  if (paths_.empty()) return;
  Orvane::OVFile folder;
  if (Orvane::OVFileManager::Instance()->CreateFolderFromPath(folderPath, folder, false) != 0)
    return;
  RemoveContentPath(source, type, folder, recursive);
}

void LV2ContentPathManager::Clear() {
  ListLock lock(gLookupLock);
  paths_.clear();
}

bool LV2ContentPathManager::IsListed(const LV2ContentPath& path) const {
  for (const LV2ContentPath& listed : paths_)
    if (listed == path) return true;
  return false;
}

bool LV2ContentPathManager::FindFile(const std::string& directory, const std::string& name,
                                     std::string& fullPath) {
  fullPath.clear();
  if (paths_.empty() || name.empty()) return false;
  // Without a scanner set, each walk makes the platform's own: a kept one would outlive the
  // platform that made it.
  Orvane::OVFile found;
  for (LV2ContentPath& path : paths_) {
    if (path.source != kContentPathSourceProject) continue;
    if (path.FindFile(directory, name, found, scanner_.get())) {
      if (found.GetFullPath(fullPath)) return true;
      fullPath.clear();
      break;
    }
  }
  for (LV2ContentPath& path : paths_) {
    if (path.source == kContentPathSourceProject) continue;
    if (path.FindFile(directory, name, found, scanner_.get())) {
      if (found.GetFullPath(fullPath)) return true;
      fullPath.clear();
      return false;
    }
  }
  return false;
}

void LV2ContentPathManager::Dump() const {
  Orvane::OVPrintMessage("\rLV2ContentPathManager : Dumping...");
  if (paths_.empty()) Orvane::OVPrintMessage("No Paths");
  Orvane::OVPrintMessage("Num paths = " + std::to_string(paths_.size()));
  for (const LV2ContentPath& path : paths_) path.Dump();
  Orvane::OVPrintMessage("\r\r");
}

void LV2ContentPathManager::SetFolderScanner(std::unique_ptr<Orvane::OVFolderScanner> scanner) {
  ListLock lock(gLookupLock);
  scanner_ = std::move(scanner);
}

bool apLocateUserResource(nxString& path) {
  bool placed = false, replaced = false;
  return Locate(path, placed, replaced);
}

bool LV2FindFileInContentPaths(nxString& path, bool& foundInPlace) {
  bool placed = false, replaced = false;
  const bool result = Locate(path, placed, replaced);
  if (placed) foundInPlace = true;
  if (replaced) foundInPlace = false;
  return result;
}

std::chrono::milliseconds LV2ContentPathLookupDeadline() {
  return std::chrono::milliseconds(gLookupDeadlineMs.load());
}

void LV2SetContentPathLookupDeadline(std::chrono::milliseconds deadline) {
  gLookupDeadlineMs.store(deadline.count());
}
