// One entry of a file dialog's type filter: a kind, a description and lower-case extensions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

class OVFileFilterItem {
 public:
  OVFileFilterItem() = default;
  OVFileFilterItem(const OVFileFilterItem&) = default;
  OVFileFilterItem& operator=(const OVFileFilterItem&) = default;
  virtual ~OVFileFilterItem() = default;

  // Stored lower-case; duplicates are kept.
  void AddExtension(const std::string& ext);
  void ClearExtensions() { extensions_.clear(); }
  // "All Files" with the single extension "*".
  void MakeGeneric(uint32_t kind);
  bool AreYouGeneric() const;
  bool GetExtension(size_t index, std::string& text) const;
  // Case-insensitive exact match; "*" matches only "*".
  bool IsThisYou(const std::string& ext) const;

  void SetKind(uint32_t kind) { kind_ = kind; }
  uint32_t GetKind() const { return kind_; }
  void SetDescription(const std::string& text) { description_ = text; }
  const std::string& GetDescription() const { return description_; }
  size_t GetNumExtensions() const { return extensions_.size(); }

 private:
  uint32_t kind_ = 0;
  std::string description_;
  std::vector<std::string> extensions_;
};

// The 1-based position of the last filter that takes the extension; 0 when none does.
uint32_t OVFindIndexOfFileFilter(const std::vector<OVFileFilterItem>& filters,
                                 const std::string& ext);

}  // namespace Orvane
