// OVBitmapList: bitmaps by index, each a copy the list owns.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orvane/resources/bitmap.h"

namespace Orvane {

class OVBitmapList {
 public:
  OVBitmapList() = default;
  virtual ~OVBitmapList() = default;

  virtual bool DoYouHaveThisImage(int32_t index) const;
  // Loads with OVBitmap::LoadFromResource and stores the bitmap under index on success.
  virtual bool LoadFromResource(const std::string& folder, const std::string& name, int32_t index,
                                bool readOnly);
  // False, the out bitmap untouched, when no image is stored under index.
  virtual bool GetImage(int32_t index, OVBitmap& bitmap) const;
  // Replaces an earlier image under the index.
  virtual void SetImage(int32_t index, const OVBitmap& bitmap);

 private:
  std::map<int32_t, OVBitmap> images_;
};

}  // namespace Orvane
