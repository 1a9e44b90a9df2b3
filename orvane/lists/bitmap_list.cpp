// Bitmap lists.
#include "orvane/lists/bitmap_list.h"

namespace Orvane {

// Keeps bitmaps in a map from index to copy, so loading, storing and fetching all go through the
// same entry for an index.
bool OVBitmapList::DoYouHaveThisImage(int32_t index) const { return images_.count(index) != 0; }

bool OVBitmapList::LoadFromResource(const std::string& folder, const std::string& name,
                                    int32_t index, bool readOnly) {
  // Loaded into a local bitmap, so a failed load leaves the image already stored under index as it
  // was.
  OVBitmap bitmap;
  if (!bitmap.LoadFromResource(folder, name, readOnly)) return false;
  SetImage(index, bitmap);
  return true;
}

bool OVBitmapList::GetImage(int32_t index, OVBitmap& bitmap) const {
  auto found = images_.find(index);
  if (found == images_.end()) return false;
  bitmap = found->second;
  return true;
}

void OVBitmapList::SetImage(int32_t index, const OVBitmap& bitmap) {
  auto found = images_.find(index);
  if (found == images_.end())
    images_.emplace(index, bitmap);
  else
    found->second = bitmap;
}

}  // namespace Orvane
