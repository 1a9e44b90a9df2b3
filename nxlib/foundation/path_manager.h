// nxPathManager: the registry of named folders (temporary files, sequence and render output).
#pragma once

#include <map>
#include <string>

#include "nxlib/foundation/string.h"

// The fixed keys and the marker FindPath answers for a key without a registered folder (never a
// real folder). Defined with nxlib's other load-time globals.
extern const nxString nxTemporaryOutputFilesPathKey;
extern const nxString nxSequenceOutputPathKey;
extern const nxString nxRenderOutputPathKey;
extern const nxString nxDefaultFilePath;

class nxPathManager {
 public:
  // The single instance, created on the first call and kept until the process ends.
  static nxPathManager* Instance();

  nxPathManager();
  ~nxPathManager();
  nxPathManager(const nxPathManager&) = delete;
  nxPathManager& operator=(const nxPathManager&) = delete;

  // Replaces an earlier folder of the key; an empty key is ignored.
  void RegisterPath(const nxString& key, const nxString& folder);
  // The registered folder, or nxDefaultFilePath.
  nxString FindPath(const nxString& key) const;
  // Folders are removed only all together: this does nothing.
  void RemovePath(const nxString& key);
  // Empties the registered folders; the defaults stay.
  void RemoveAllPaths();
  int GetNumPaths() const;
  // In key order; false (key and folder untouched) outside 0 .. count - 1.
  bool GetPathInfoAtIndex(const int& index, nxString& key, nxString& folder) const;
  // The key at that index in key order, or the empty string.
  nxString GetKeyForPathAtIndex(const int& index) const;

  // Replaces an earlier default of the key (the empty key included).
  void SetDefaultPathForKey(const nxString& key, const nxString& folder);
  // The key's default folder, or the empty string.
  nxString GetDefaultPathForKey(const nxString& key) const;

  // The preference name of a registered folder: "pathManager_path_" and the key.
  nxString GeneratePathKeyID(const nxString& key) const;
  // Clears `paths`, then maps GeneratePathKeyID of every registered key to its folder.
  void GetPathsForWriting(std::map<std::string, nxString>& paths) const;

 private:
  struct ByteOrder {
    bool operator()(const nxString& a, const nxString& b) const { return a < b; }
  };

  void SetupDefaultsMap();

  // Owned by nobody: created on first use and never destroyed.
  static nxPathManager* ms_instance;

  std::map<std::string, nxString> registered_;
  std::map<nxString, nxString, ByteOrder> defaults_;
};

// FindPath of the key, falling back to the key's default folder (empty when it has none).
nxString nxPathManagerFindPath(const nxString& key);
nxString nxPathManagerGetTemporaryOutputFilesPath();
nxString nxPathManagerGetSequenceOutputPath();
nxString nxPathManagerGetRenderOutputPath();
