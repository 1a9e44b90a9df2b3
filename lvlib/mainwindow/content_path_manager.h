// LV2ContentPathManager: the folders searched for a file a project names that is not where the
// project says, and the lookups through them (the user-resource hook and the gathering lookup).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/file.h"
#include "orvane/singleton.h"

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

// One searched folder. The sought name and the found file are scratch of the search under way.
class LV2ContentPath {
 public:
  LV2ContentPath() = default;
  LV2ContentPath(int32_t source, int32_t type, const Orvane::OVFile& folder, bool recursive);

  // The folder joined with the directory part and the name, then the name directly inside the
  // folder; true with result set when one exists.
  bool FindFile(const std::string& directory, const std::string& name, Orvane::OVFile& result);
  bool FindInFolder(Orvane::OVFile& parent);
  // Same source, type, recursive flag and folder (by full path).
  bool operator==(const LV2ContentPath& other) const;

  int32_t source = kContentPathSourceInvalid;
  int32_t type = kContentPathTypeInvalid;
  Orvane::OVFile folder;
  bool recursive = false;

 private:
  std::string soughtName_;
  bool found_ = false;
  Orvane::OVFile foundFile_;
};

// Main thread changes the list; lookups read it under the lookup lock of the free functions.
class LV2ContentPathManager : public Orvane::OVObject,
                              public Orvane::OVSingleton<LV2ContentPathManager> {
 public:
  // False for source or type 0; true without adding when an equal path is listed.
  bool AddContentPath(int32_t source, int32_t type, Orvane::OVFile& folder, bool recursive);
  // False when the folder does not exist; nothing is created.
  bool AddContentPathFromFolder(int32_t source, int32_t type, const std::string& folder,
                                bool recursive);
  // kContentPathSourceAny empties the list.
  void RemoveContentPaths(int32_t source);
  void Clear() { paths_.clear(); }
  bool IsListed(const LV2ContentPath& path) const;
  size_t Count() const { return paths_.size(); }

  // The project's own folders first, then the others, each in list order.
  bool FindFile(const std::string& directory, const std::string& name, std::string& fullPath);

 private:
  std::vector<LV2ContentPath> paths_;
};

// The render core's user-resource hook: true with the path unchanged when the file exists, true
// with the path replaced when a content folder holds it, else false.
bool apLocateUserResource(nxString& path);
// The same lookup for gathering: foundInPlace becomes true for a file at its path, false when
// the path was replaced, and stays as it was when the file is found nowhere.
bool LV2FindFileInContentPaths(nxString& path, bool& foundInPlace);
