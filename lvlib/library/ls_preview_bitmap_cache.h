// apLSPreviewBitmapCache: the application-wide store of loaded library preview bitmaps, shared
// by id so that each preview is loaded once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "orvane/core/singleton.h"
#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

class apLSPreviewBitmapCache : public Orvane::OVObject,
                               public Orvane::OVSingleton<apLSPreviewBitmapCache> {
 public:
  using Bitmap = std::shared_ptr<Orvane::OVBitmap>;

  apLSPreviewBitmapCache();
  ~apLSPreviewBitmapCache() override;

  // A share of the stored bitmap, or null when the id has no entry.
  Bitmap GetBitmap(const uint32_t& id) const;
  // The cache never loads or evicts: entries stay until replaced, removed or cleared.
  void SetBitmap(const uint32_t& id, const Bitmap& bitmap);
  void RemoveBitmap(const uint32_t& id);
  void Clear();

 private:
  std::map<uint32_t, Bitmap> bitmaps_;
};
