// The library window's search criteria.
#include "lvlib/library/library_search_criteria.h"

#include <cctype>
#include <vector>

namespace {

// Matches a search text against an item's name or tags. MatchText compares one needle with one
// text by matchMode, while MatchTags splits the search text at commas and calls MatchText for
// pairs of search tag and item tag, leaving tagMatch to decide how many search tags must be found.
// Matches accepts an empty search text first and then chooses between the two by searchBy.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsWordDelimiter(char c) { return c == '\t' || c == ' ' || c == ';' || c == ':' || c == '.'; }

// The needle must equal a whole piece between delimiters. The loop goes one step past the last
// character so that the final piece is compared too: "granite;rock.moss" gives granite, rock and
// moss. A needle that itself contains a delimiter, such as "a rock", cannot match.
bool HasWord(const std::string& text, const std::string& needle) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsWordDelimiter(text[i])) {
      if (text.compare(start, i - start, needle) == 0) return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

bool apLibrarySearchCriteria::MatchText(const std::string& needle, const std::string& text) const {
  switch (matchMode) {
    case 0:
      return text.find(needle) != std::string::npos;
    case 1:
      return text.size() >= needle.size() && text.compare(0, needle.size(), needle) == 0;
    case 2:
      return HasWord(text, needle);
    case 3:
      // The length test must come first: with a longer needle the unsigned subtraction would wrap
      // and compare would throw.
      return text.size() >= needle.size() &&
             text.compare(text.size() - needle.size(), needle.size(), needle) == 0;
    default:
      return false;
  }
}

bool apLibrarySearchCriteria::MatchTags(const std::set<nxString>& itemTags) const {
  // Being a set, it holds a repeated search tag once.
  std::set<nxString> searchTags;
  for (const nxString& piece : nxStringTokenise(nxString(searchText.c_str()), ",", 1))
    searchTags.insert(piece);
  if (searchTags.empty()) return true;
  auto pairMatches = [&](const nxString& searchTag, const nxString& itemTag) {
    const std::string item = ignoreCase == 1 ? Lower(itemTag.Str()) : std::string(itemTag.Str());
    return MatchText(searchTag.Str(), item);
  };
  if (tagMatch == 0) {
    for (const nxString& searchTag : searchTags)
      for (const nxString& itemTag : itemTags)
        if (pairMatches(searchTag, itemTag)) return true;
    return false;
  }
  if (tagMatch == 1) {
    // A search tag counts once however many item tags it matches, so found reaches the set's size
    // only when no search tag is left without a match.
    size_t found = 0;
    for (const nxString& searchTag : searchTags) {
      bool any = false;
      for (const nxString& itemTag : itemTags) any = any || pairMatches(searchTag, itemTag);
      if (any) ++found;
    }
    return found == searchTags.size();
  }
  return false;
}

bool apLibrarySearchCriteria::Matches() const {
  if (searchText.empty()) return true;
  const std::string needle = ignoreCase == 1 ? Lower(searchText) : searchText;
  if (searchBy == 0) {
    const std::string name;  // the library manager supplies no item names
    return MatchText(needle, name);
  }
  if (searchBy == 1) return MatchTags({});  // nor item tags
  return false;
}
