// The search filters: the abstract base and the five-way text filter.
#include "lvlib/library/search_filter.h"

#include <string>
#include <vector>

#include "lvlib/library/search_object.h"

namespace {

int gNextFilterID = 1;  // never reset: ids stay unique for the whole process

// POSIX-locale folding: only A to Z change, so UTF-8 sequences stay intact.
void FoldAsciiCase(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool IsWordDelimiter(char c) { return c == '\t' || c == ' ' || c == '.' || c == ':' || c == ';'; }

// Cut at every maximal run of delimiters: a leading or trailing run gives an empty word, and
// the empty text one empty word.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < text.size();) {
    if (IsWordDelimiter(text[i])) {
      while (i < text.size() && IsWordDelimiter(text[i])) ++i;
      words.emplace_back();
    } else {
      words.back() += text[i++];
    }
  }
  return words;
}

bool AllWordsFound(const std::string& search, const std::string& text) {
  const std::vector<std::string> items = SplitWords(text);
  for (const std::string& word : SplitWords(search)) {
    bool found = false;
    for (const std::string& item : items) found = found || item == word;
    if (!found) return false;
  }
  return true;
}

}  // namespace

apSearchFilterBase::apSearchFilterBase() : id(gNextFilterID++) {}

apSearchFilterBase::~apSearchFilterBase() = default;

void apSearchFilterBase::SetSearchText(const nxString&) {}

apSearchFilterBasic::apSearchFilterBasic() { kindName = "basic"; }

bool apSearchFilterBasic::Matches(const nxString& text, const apSearchObject& search) const {
  if (searchText_.Length() == 0) return true;
  std::string s(searchText_.Str(), searchText_.Length());
  std::string t(text.Str(), text.Length());
  if (search.GetIgnoreCase()) {
    FoldAsciiCase(s);
    FoldAsciiCase(t);
  }
  switch (matchType_) {
    case kSearchMatchContains:
      return t.find(s) != std::string::npos;
    case kSearchMatchDoesNotContain:
      return t.find(s) == std::string::npos;
    case kSearchMatchStartsWith:
      return s.size() <= t.size() && t.compare(0, s.size(), s) == 0;
    case kSearchMatchEndsWith:
      return s.size() <= t.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
    case kSearchMatchWholeWords:
      return AllWordsFound(s, t);
    default:
      return false;
  }
}

void apSearchFilterBasic::SetSearchText(const nxString& text) { searchText_ = text; }

nxString apSearchFilterBasic::GetDescription() const { return nxString(); }

void apSearchFilterBasic::SetMatchType(const int& type) { matchType_ = type; }
