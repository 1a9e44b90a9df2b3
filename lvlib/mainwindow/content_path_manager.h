// LV2ContentPathManager: the folders searched for a file a project names that is not where the
// project says, and the lookups through them (the user-resource hook and the gathering lookup).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/core/singleton.h"
#include "orvane/files/file.h"

namespace Orvane {
class OVFolderScanner;
}

enum LV2ContentPathSource : int32_t {
  kContentPathSourceInvalid = 0,
  kContentPathSourcePreferences = 1,
  kContentPathSourceProject = 2,
  kContentPathSourceAny = 0xFFFF,
};

enum LV2ContentPathType : int32_t {
  kContentPathTypeInvalid = 0,
  kContentPathTypeLibrary = 1,
  kContentPathTypeUserContent = 2,
  kContentPathTypeProject = 3,
  kContentPathTypeAny = 0xFFFF,
};

// The words the dumps print; "Undefined" for a value outside the enumeration.
const char* LV2ContentPathSourceName(int32_t source);
const char* LV2ContentPathTypeName(int32_t type);

// One searched folder. The sought name and the found file are scratch of the search under way.
class LV2ContentPath {
 public:
  // The scanner's flags for a walk over the sub-folders of a content folder.
  static constexpr uint32_t kScanFlags = 3;

  LV2ContentPath() = default;
  LV2ContentPath(int32_t source, int32_t type, const Orvane::OVFile& folder, bool recursive);

  // The folder joined with the directory part and the name, then the name directly inside the
  // folder, then (recursive paths) the name inside each folder the scanner visits; true with
  // result set at the first that exists. Without a scanner a platform one is used.
  bool FindFile(const std::string& directory, const std::string& name, Orvane::OVFile& result,
                Orvane::OVFolderScanner* scanner = nullptr);
  // Whether the sought name exists directly inside parent; sets the found file when it does.
  bool FindInFolder(Orvane::OVFile& parent);
  // The scanner's visitor: true (go on) until the sought name is found in a visited folder.
  unsigned char VisitScannedFolder(Orvane::OVFile* folder);
  // Same source, type, recursive flag and folder (by full path); the scratch is ignored.
  bool operator==(const LV2ContentPath& other) const;
  void Dump() const;

  bool Found() const { return found_; }

  int32_t source = kContentPathSourceInvalid;
  int32_t type = kContentPathTypeInvalid;
  Orvane::OVFile folder;
  bool recursive = false;

 private:
  std::string soughtName_;
  bool found_ = false;
  Orvane::OVFile foundFile_;
};

// The list changes on the main thread only. Every change and every lookup through the free
// functions below takes one process-wide lookup lock, so a render worker's lookup never reads
// a list that is being changed; nothing else takes that lock and it is never nested.
class LV2ContentPathManager : public Orvane::OVObject,
                              public Orvane::OVSingleton<LV2ContentPathManager> {
 public:
  LV2ContentPathManager();
  ~LV2ContentPathManager() override;

  // False for source or type 0; true without adding when an equal path is listed. Whether the
  // folder exists is not tested.
  bool AddContentPath(int32_t source, int32_t type, Orvane::OVFile& folder, bool recursive);
  // False when the folder does not exist; nothing is created.
  bool AddContentPathFromFolder(int32_t source, int32_t type, const std::string& folder,
                                bool recursive);
  // kContentPathSourceAny empties the list.
  void RemoveContentPaths(int32_t source);
  // kContentPathTypeAny empties the list.
  void RemoveContentPathsOfType(int32_t type);
  // The paths of both that source and that type; Any in either argument empties the list.
  void RemoveContentPaths(int32_t source, int32_t type);
  // Every path equal to the one described.
  void RemoveContentPath(int32_t source, int32_t type, Orvane::OVFile& folder, bool recursive);
  // As RemoveContentPath; nothing when no folder reference can be made from the path.
  void RemoveContentPathFromFolder(int32_t source, int32_t type, const std::string& folder,
                                   bool recursive);
  void Clear();
  bool IsListed(const LV2ContentPath& path) const;
  size_t Count() const { return paths_.size(); }
  // Main thread only, like every change.
  const std::vector<LV2ContentPath>& Paths() const { return paths_; }

  // The project's own folders first, then the others, each in list order. The caller holds the
  // lookup lock when other threads may look up at the same time.
  bool FindFile(const std::string& directory, const std::string& name, std::string& fullPath);
  void Dump() const;

  // The scanner that recursive paths walk their sub-folders with; none: the platform's.
  void SetFolderScanner(std::unique_ptr<Orvane::OVFolderScanner> scanner);

 private:
  std::vector<LV2ContentPath> paths_;
  std::unique_ptr<Orvane::OVFolderScanner> scanner_;
};

// The render core's user-resource hook: true with the path unchanged when the file exists, true
// with the path replaced when a content folder holds it, else false.
bool apLocateUserResource(nxString& path);
// The same lookup for gathering: foundInPlace becomes true for a file at its path, false when
// the path was replaced, and stays as it was when the file is found nowhere.
bool LV2FindFileInContentPaths(nxString& path, bool& foundInPlace);

// How long a lookup waits for the lookup lock before it answers false: 300 seconds unless
// changed (tests shorten it).
std::chrono::milliseconds LV2ContentPathLookupDeadline();
void LV2SetContentPathLookupDeadline(std::chrono::milliseconds deadline);
