// The resource manager: finds resource files beside the executable and serves localised
// strings from their string tables.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/strings_resource_manager.h"

namespace Orvane {

class OVBitmap;

class OVResourceManager {
 public:
  // Made on the first call with the Linux lookup; never destroyed.
  static OVResourceManager* Instance();

  OVResourceManager();
  // A manager over another lookup (tests and other platforms); Initialise is called on it.
  explicit OVResourceManager(std::unique_ptr<details::OVResManagerImp> imp);
  OVResourceManager(const OVResourceManager&) = delete;
  OVResourceManager& operator=(const OVResourceManager&) = delete;
  virtual ~OVResourceManager();

  // An empty folder stands for the application's name.
  bool GetResourcePath(const std::string& folder, const std::string& name,
                       const std::string& extension, std::string& path);
  // The key itself (and false) when the table or the key is missing.
  bool CopyLocalisedString(const std::string& folder, const std::string& table,
                           const std::string& key, std::string& text);
  void DisposeOfLocalisedStrings(const std::string& folder, const std::string& table);
  void Dump() const;

  // The bitmap cache's key: the name, then the read-only and loaded-for-OpenGL suffixes.
  static std::string MakeBitmapCacheKey(const std::string& name, bool readOnly,
                                        bool loadedForOpenGL);
  // Copies the bitmap cached under the name and flags into bitmap; false when there is none.
  bool GetBitmapFromCache(const std::string& name, OVBitmap& bitmap, bool readOnly,
                          bool loadedForOpenGL) const;
  // Keeps a copy under the name and the bitmap's own flags; an existing entry stays.
  void AddBitmapToCache(const std::string& name, const OVBitmap& bitmap);
  using BitmapCache = std::map<std::string, std::unique_ptr<OVBitmap>>;
  // Exchanges the kept bitmaps with cache's (tests keep a cache of their own for a while).
  void SwapBitmapCache(BitmapCache& cache) { bitmapCache_.swap(cache); }
  static const char ms_bitmapIDStringReadOnlySuffix[];
  static const char ms_bitmapIDStringLoadedForOGLSuffix[];

  details::OVResManagerImp* GetImplementation() const { return imp_.get(); }
  details::OVStringsResourceManager& GetStringsManager() { return strings_; }

 private:
  static OVResourceManager* instance;
  std::unique_ptr<details::OVResManagerImp> imp_;
  details::OVStringsResourceManager strings_;
  BitmapCache bitmapCache_;
};

}  // namespace Orvane
