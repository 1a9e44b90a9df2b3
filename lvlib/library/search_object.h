// apSearchObject: one text search, its options and its ordered filters.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/library/search_filter.h"
#include "nxlib/foundation/string.h"

class apSearchObject {
 public:
  apSearchObject() = default;

  // Stores the text and hands it to every filter in list order.
  void SetSearchText(const nxString& text);
  const nxString& GetSearchText() const { return searchText_; }
  // The filter inherits the current search text; returns the new number of filters.
  int AddFilter(const std::shared_ptr<apSearchFilterBase>& filter);
  // Drops the first filter with this id, if any.
  void RemoveFilter(const int& id);
  int GetFilterCount() const { return static_cast<int>(filters_.size()); }
  // True without filters; otherwise all of them (match all) or any of them must match.
  bool Matches(const nxString& text) const;

  bool GetIgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(const bool& on) { ignoreCase_ = on; }
  bool GetMatchAll() const { return matchAll_; }
  void SetMatchAll(const bool& on) { matchAll_ = on; }

 private:
  bool ignoreCase_ = true;
  bool matchAll_ = true;
  nxString searchText_;
  std::vector<std::shared_ptr<apSearchFilterBase>> filters_;
};
