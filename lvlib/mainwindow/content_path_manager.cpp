// The content paths and the lookups through them.
#include "lvlib/mainwindow/content_path_manager.h"

#include <chrono>
#include <mutex>

#include "orvane/file_manager.h"

namespace {

// Serialises every lookup; the list itself changes on the main thread only.
std::timed_mutex gLookupLock;
// A loader waits this long before it treats its file as missing.
constexpr std::chrono::seconds kLookupDeadline(300);

// Steps shared by both lookups; placed is set when the file exists at its path, replaced when a
// content folder's file took its place.
bool Locate(nxString& path, bool& placed, bool& replaced) {
  placed = replaced = false;
  std::unique_lock<std::timed_mutex> lock(gLookupLock, kLookupDeadline);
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

bool LV2ContentPath::FindFile(const std::string& directory, const std::string& name,
                              Orvane::OVFile& result) {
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
  // Sub-folders are searched through the framework's folder scanner, which visits nothing on
  // Linux, so a recursive path finds no more than the folder itself.
  return false;
}

bool LV2ContentPath::operator==(const LV2ContentPath& other) const {
  return source == other.source && type == other.type && recursive == other.recursive &&
         folder.DoYouMatch(other.folder);
}

bool LV2ContentPathManager::AddContentPath(int32_t source, int32_t type, Orvane::OVFile& folder,
                                           bool recursive) {
  if (source == 0 || type == 0) return false;
  LV2ContentPath path(source, type, folder, recursive);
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

void LV2ContentPathManager::RemoveContentPaths(int32_t source) {
  if (source == kContentPathSourceAny) {
    paths_.clear();
    return;
  }
  std::vector<LV2ContentPath> kept;
  for (const LV2ContentPath& path : paths_)
    if (path.source != source) kept.push_back(path);
  paths_.swap(kept);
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
  Orvane::OVFile found;
  for (LV2ContentPath& path : paths_) {
    if (path.source != kContentPathSourceProject) continue;
    if (path.FindFile(directory, name, found)) {
      if (found.GetFullPath(fullPath)) return true;
      fullPath.clear();
      break;
    }
  }
  for (LV2ContentPath& path : paths_) {
    if (path.source == kContentPathSourceProject) continue;
    if (path.FindFile(directory, name, found)) {
      if (found.GetFullPath(fullPath)) return true;
      fullPath.clear();
      return false;
    }
  }
  return false;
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
