// File dialog type filters.
#include "orvane/files/file_filter_item.h"

namespace Orvane {

namespace {
// Matches extensions against the filters of a file dialog. Extensions are lower-cased when added
// and again when asked for, so plain comparison is enough. The two constants both build the
// generic filter and recognise it.
const char kGenericDescription[] = "All Files";
const char kGenericExtension[] = "*";

std::string ToLowerAscii(std::string text) {
  // Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 letters, are
  // kept.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
}  // namespace

void OVFileFilterItem::AddExtension(const std::string& ext) {
  extensions_.push_back(ToLowerAscii(ext));
}

void OVFileFilterItem::MakeGeneric(uint32_t kind) {
  kind_ = kind;
  description_ = kGenericDescription;
  extensions_.clear();
  AddExtension(kGenericExtension);
}

bool OVFileFilterItem::AreYouGeneric() const {
  if (extensions_.empty()) return false;
  // Only the first extension is compared, and the kind plays no part.
  return description_ == kGenericDescription && extensions_.front() == kGenericExtension;
}

bool OVFileFilterItem::GetExtension(size_t index, std::string& text) const {
  text.clear();
  if (index >= extensions_.size()) return false;
  text = extensions_[index];
  return true;
}

bool OVFileFilterItem::IsThisYou(const std::string& ext) const {
  const std::string lower = ToLowerAscii(ext);
  for (const std::string& e : extensions_)
    if (e == lower) return true;
  return false;
}

uint32_t OVFindIndexOfFileFilter(const std::vector<OVFileFilterItem>& filters,
                                 const std::string& ext) {
  uint32_t found = 0;
  // The loop doesn't stop at a match: if filters 0 and 2 both match, found goes from 1 to 3.
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i].IsThisYou(ext)) found = static_cast<uint32_t>(i + 1);
  return found;
}

}  // namespace Orvane
