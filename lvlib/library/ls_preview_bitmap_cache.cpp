// The library's preview bitmap cache.
#include "lvlib/library/ls_preview_bitmap_cache.h"

// Holds one shared reference per id; removing or replacing an entry frees the bitmap only when
// nobody else still holds it.
apLSPreviewBitmapCache::apLSPreviewBitmapCache() = default;

apLSPreviewBitmapCache::~apLSPreviewBitmapCache() = default;

apLSPreviewBitmapCache::Bitmap apLSPreviewBitmapCache::GetBitmap(const uint32_t& id) const {
  const auto it = bitmaps_.find(id);
  return it == bitmaps_.end() ? nullptr : it->second;
}

void apLSPreviewBitmapCache::SetBitmap(const uint32_t& id, const Bitmap& bitmap) {
  // A null bitmap is stored as well, and GetBitmap then answers as for a missing id.
  bitmaps_[id] = bitmap;
}

void apLSPreviewBitmapCache::RemoveBitmap(const uint32_t& id) { bitmaps_.erase(id); }

void apLSPreviewBitmapCache::Clear() { bitmaps_.clear(); }
