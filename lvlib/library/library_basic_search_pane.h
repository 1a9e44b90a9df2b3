// apLibraryBasicSearchPane: the library window's search bar: the basic search pane with
// searching by name or by tags, and matching any or all of the searched tags.
#pragma once

#include <cstdint>
#include <set>

#include "lvlib/library/basic_search_pane.h"

inline constexpr uint32_t kSearchMenuByName = 2006;
inline constexpr uint32_t kSearchMenuByTags = 2007;
inline constexpr uint32_t kSearchMenuAnyTag = 2008;
inline constexpr uint32_t kSearchMenuAllTags = 2009;

class apLibraryBasicSearchPane : public apBasicSearchPane {
 public:
  apLibraryBasicSearchPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~apLibraryBasicSearchPane() override;

  void BuildOptionsMenu() override;
  void UpdateOptionsMenu() override;
  void HandleOptionsMenuChoice() override;

  // The item's name and tags would come from the library manager, which supplies none here.
  virtual bool MatchesLibraryItem();
  // The pane's search run with `searchText` in place of its own, which is restored after.
  virtual bool MatchesWithSearchText(const nxString& itemText, const nxString& searchText);
  // The field's comma-separated tags against the item's, any or all by tagMatch.
  virtual bool MatchesTags(const std::set<nxString>& itemTags);

  uint32_t searchBy = 0;  // 0 by name, 1 by tags
  uint32_t tagMatch = 0;  // 0 any tag, 1 all tags
};
