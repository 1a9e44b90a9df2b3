// apLibrarySearchCriteria: the library window's own matcher of a search text against an item's
// name or tags.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "nxlib/foundation/string.h"

class apLibrarySearchCriteria {
 public:
  apLibrarySearchCriteria() = default;

  void SetSearchText(const nxString& text) { searchText = text.Str(); }
  void SetSearchBy(const uint32_t& by) { searchBy = by; }
  void SetIgnoreCase(const unsigned char& on) { ignoreCase = on; }
  void SetMatchMode(const uint32_t& mode) { matchMode = mode; }
  void SetTagMatch(const uint32_t& match) { tagMatch = match; }

  // Byte for byte by matchMode, without case folding.
  bool MatchText(const std::string& needle, const std::string& text) const;
  // The comma-separated search tags against the item's tags, any or all by tagMatch.
  bool MatchTags(const std::set<nxString>& itemTags) const;
  // The item's name and tags come from the library manager, which supplies none here.
  bool Matches() const;

  std::map<nxString, uint32_t> extra;  // held for the library window; unused here
  std::string searchText;
  uint32_t searchBy = 0;         // 0 the item's name, 1 its tags
  unsigned char ignoreCase = 1;  // 1 lower-cases the compared texts
  uint32_t matchMode = 0;        // 0 contains, 1 starts with, 2 whole word, 3 ends with
  uint32_t tagMatch = 0;         // 0 any search tag, 1 all search tags
};
