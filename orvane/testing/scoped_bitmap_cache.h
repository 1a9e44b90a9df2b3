// A bitmap cache of a test's own while it lives, so the bitmaps a test loads or keeps reach no
// other test.
#pragma once

#include "orvane/resources/bitmap.h"
#include "orvane/resources/resource_manager.h"

namespace Orvane {
namespace recording {

class ScopedBitmapCache {
 public:
  ScopedBitmapCache() { OVResourceManager::Instance()->SwapBitmapCache(before_); }
  ~ScopedBitmapCache() { OVResourceManager::Instance()->SwapBitmapCache(before_); }
  ScopedBitmapCache(const ScopedBitmapCache&) = delete;
  ScopedBitmapCache& operator=(const ScopedBitmapCache&) = delete;

 private:
  OVResourceManager::BitmapCache before_;  // the cache in place before; the test's while it runs
};

}  // namespace recording
}  // namespace Orvane
