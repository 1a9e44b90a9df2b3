// The resource manager.
#include "orvane/resources/resource_manager.h"

#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

// Resource paths, localised strings and bitmap copies are served from one object. Path lookups go
// to the implementation given to the constructor; string lookups go to strings_, which comes back
// through this object's GetResourcePath to find its table files. Bitmaps are kept under a text key
// built from name and flags, so storing and fetching must both use MakeBitmapCacheKey.
OVResourceManager* OVResourceManager::instance = nullptr;
const char OVResourceManager::ms_bitmapIDStringReadOnlySuffix[] = "_RDONLY#*!";
const char OVResourceManager::ms_bitmapIDStringLoadedForOGLSuffix[] = "_OGLLODE#*!";

OVResourceManager* OVResourceManager::Instance() {
  if (!instance) instance = new OVResourceManager();  // lives until exit
  return instance;
}

OVResourceManager::OVResourceManager()
    : OVResourceManager(std::make_unique<details::OVLinResManagerImp>()) {}

// strings_ receives this before construction has finished, which works because it just stores the
// pointer.
OVResourceManager::OVResourceManager(std::unique_ptr<details::OVResManagerImp> imp)
    : imp_(std::move(imp)), strings_(this) {
  if (imp_) imp_->Initialise();
}

OVResourceManager::~OVResourceManager() {
  // Destroying a manager that was built separately leaves the shared pointer alone.
  if (instance == this) instance = nullptr;
}

bool OVResourceManager::GetResourcePath(const std::string& folder, const std::string& name,
                                        const std::string& extension, std::string& path) {
  std::string resourceFolder = folder;
  if (resourceFolder.empty()) {
    OVApplication* application = OVApplication::Instance();
    if (application) resourceFolder = application->GetApplicationName();
  }
  // A null implementation counts as not found. Clearing path on failure keeps an earlier result
  // from being mistaken for this one.
  if (!imp_ || !imp_->GetResourcePath(resourceFolder, name, extension, path)) {
    path.clear();
    return false;
  }
  return true;
}

bool OVResourceManager::CopyLocalisedString(const std::string& folder, const std::string& table,
                                            const std::string& key, std::string& text) {
  if (strings_.CopyString(folder, table, key, text)) return true;
  text = key;
  return false;
}

void OVResourceManager::DisposeOfLocalisedStrings(const std::string& folder,
                                                  const std::string& table) {
  strings_.DisposeOfStrings(folder, table);
}

void OVResourceManager::Dump() const { strings_.Dump(); }

std::string OVResourceManager::MakeBitmapCacheKey(const std::string& name, bool readOnly,
                                                  bool loadedForOpenGL) {
  std::string key = name;
  // The suffixes keep the four flag combinations of a name apart.
  if (readOnly) key += ms_bitmapIDStringReadOnlySuffix;
  if (loadedForOpenGL) key += ms_bitmapIDStringLoadedForOGLSuffix;
  return key;
}

bool OVResourceManager::GetBitmapFromCache(const std::string& name, OVBitmap& bitmap, bool readOnly,
                                           bool loadedForOpenGL) const {
  auto found = bitmapCache_.find(MakeBitmapCacheKey(name, readOnly, loadedForOpenGL));
  if (found == bitmapCache_.end()) return false;
  bitmap = *found->second;
  return true;
}

void OVResourceManager::AddBitmapToCache(const std::string& name, const OVBitmap& bitmap) {
  // The flags come from the bitmap itself, so a later fetch must ask with the same two flags.
  const std::string key = MakeBitmapCacheKey(name, bitmap.IsReadOnly(), bitmap.IsLoadedForOpenGL());
  // Checking first avoids copying a bitmap that would not be stored.
  if (bitmapCache_.count(key)) return;
  bitmapCache_.emplace(key, std::make_unique<OVBitmap>(bitmap));
}

}  // namespace Orvane
