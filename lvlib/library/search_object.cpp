// The text search of the search panes.
#include "lvlib/library/search_object.h"

#include <algorithm>

// Keeps an ordered list of filters and joins their answers as all-of or any-of. SetSearchText
// overwrites the text of each filter, and AddFilter does so for a new one, so a text set on a
// filter directly has to come after both.
void apSearchObject::SetSearchText(const nxString& text) {
  searchText_ = text;
  for (const auto& filter : filters_) filter->SetSearchText(text);
}

int apSearchObject::AddFilter(const std::shared_ptr<apSearchFilterBase>& filter) {
  filter->SetSearchText(searchText_);
  filters_.push_back(filter);
  return GetFilterCount();
}

void apSearchObject::RemoveFilter(const int& id) {
  const auto it = std::find_if(filters_.begin(), filters_.end(),
                               [id](const auto& filter) { return filter->id == id; });
  if (it != filters_.end()) filters_.erase(it);
}

bool apSearchObject::Matches(const nxString& text) const {
  if (filters_.empty()) return true;
  bool all = true;
  for (const auto& filter : filters_) {
    const bool matched = filter->Matches(text, *this);
    // Match any is settled by the first hit, so later filters are not asked.
    if (!matchAll_ && matched) return true;
    all = all && matched;
  }
  return matchAll_ && all;
}
