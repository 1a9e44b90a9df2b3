// nxPathManager: registered and default folders by key.
#include "nxlib/foundation/path_manager.h"

#include <iterator>

// Keeps two separate maps from key to folder, registered and default, and answers lookups from
// them. FindPath reads the registered map alone and reports a miss with nxDefaultFilePath;
// nxPathManagerFindPath turns that marker into the key's default. The free functions all work on
// the object from Instance, while a manager constructed directly has maps of its own.
nxPathManager* nxPathManager::ms_instance = nullptr;

nxPathManager* nxPathManager::Instance() {
  if (!ms_instance) ms_instance = new nxPathManager();
  return ms_instance;
}

nxPathManager::nxPathManager() { SetupDefaultsMap(); }

nxPathManager::~nxPathManager() = default;

// The application sets the defaults from its environment; the library adds none.
void nxPathManager::SetupDefaultsMap() {}

void nxPathManager::RegisterPath(const nxString& key, const nxString& folder) {
  if (key.Length() == 0) return;
  // Pointer and length together keep a zero byte inside the key. FindPath builds its key the same
  // way, so the two must change together.
  registered_[std::string(key.Str(), key.Length())] = folder;
}

nxString nxPathManager::FindPath(const nxString& key) const {
  const auto it = registered_.find(std::string(key.Str(), key.Length()));
  return it == registered_.end() ? nxDefaultFilePath : it->second;
}

void nxPathManager::RemovePath(const nxString&) {}

void nxPathManager::RemoveAllPaths() { registered_.clear(); }

int nxPathManager::GetNumPaths() const { return static_cast<int>(registered_.size()); }

bool nxPathManager::GetPathInfoAtIndex(const int& index, nxString& key, nxString& folder) const {
  if (index < 0 || index >= GetNumPaths()) return false;
  // Map iterators move one entry at a time, so the cost grows with the index. Registering a key
  // that sorts earlier shifts the later indexes.
  const auto it = std::next(registered_.begin(), index);
  key = nxString(it->first);
  folder = it->second;
  return true;
}

nxString nxPathManager::GetKeyForPathAtIndex(const int& index) const {
  nxString key, folder;
  return GetPathInfoAtIndex(index, key, folder) ? key : nxString();
}

void nxPathManager::SetDefaultPathForKey(const nxString& key, const nxString& folder) {
  defaults_[key] = folder;
}

nxString nxPathManager::GetDefaultPathForKey(const nxString& key) const {
  const auto it = defaults_.find(key);
  return it == defaults_.end() ? nxString() : it->second;
}

nxString nxPathManager::GeneratePathKeyID(const nxString& key) const {
  return nxString("pathManager_path_") + key;
}

void nxPathManager::GetPathsForWriting(std::map<std::string, nxString>& paths) const {
  paths.clear();
  for (const auto& entry : registered_) {
    const nxString id = GeneratePathKeyID(nxString(entry.first));
    paths[std::string(id.Str(), id.Length())] = entry.second;
  }
}

nxString nxPathManagerFindPath(const nxString& key) {
  nxPathManager* manager = nxPathManager::Instance();
  const nxString found = manager->FindPath(key);
  // Only the marker leads to the default. With "/data/frames" registered and "/tmp/out" as default
  // the result is "/data/frames"; after RemoveAllPaths it is "/tmp/out".
  return found == nxDefaultFilePath ? manager->GetDefaultPathForKey(key) : found;
}

nxString nxPathManagerGetTemporaryOutputFilesPath() {
  return nxPathManagerFindPath(nxTemporaryOutputFilesPathKey);
}

nxString nxPathManagerGetSequenceOutputPath() {
  return nxPathManagerFindPath(nxSequenceOutputPathKey);
}

nxString nxPathManagerGetRenderOutputPath() { return nxPathManagerFindPath(nxRenderOutputPathKey); }
