// The clipboard platform base's collecting logic.
#include "orvane/input/clipboard_imp.h"

namespace Orvane::details {

bool OVClipboardImp::AddText(const std::string& text) {
  textAdded_ = true;
  addedText_ = text;
  return true;
}

bool OVClipboardImp::AddCustomData(uint32_t type, const void* bytes, uint32_t size) {
  dataAdded_ = true;
  return addedData_.AddData(type, bytes, size);
}

bool OVClipboardImp::DoYouHaveThisCustomDataType(uint32_t type) {
  OVDragData fetched;
  return GetCustomData(fetched) && fetched.DoYouHaveThisType(type);
}

uint32_t OVClipboardImp::GetCustomDataSize(uint32_t type) {
  OVDragData fetched;
  return GetCustomData(fetched) ? fetched.GetDataSize(type) : 0;
}

bool OVClipboardImp::CopyCustomData(uint32_t type, void* buffer, uint32_t size) {
  // One fetch for the size and the copy: a shared clipboard may change between two.
  OVDragData fetched;
  return GetCustomData(fetched) && fetched.GetDataSize(type) == size &&
         fetched.CopyData(type, buffer);
}

void OVClipboardImp::ResetAddedData() {
  textAdded_ = false;
  dataAdded_ = false;
  addedText_.clear();
  addedData_ = OVDragData();
}

}  // namespace Orvane::details
