// Tests of the text search: the basic filter's match types and the search object's options.
#include "lvlib/library/search_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the filter and the search object from outside: a table of literal cases for the match
// types, call counts for the all-of and any-of logic, and share counts for ownership. The table
// cases ask a filter directly and use the search object just for its ignore-case option; the later
// tests put filters into a search object and ask that instead.
struct Case {
  int matchType;
  const char* search;
  const char* text;
  bool ignoreCase;
  bool matches;
};

TEST(SearchFilterBasic, MatchTypesOverTheirCases) {
  // The whole-word rows also settle what parts words: dot, semicolon, colon, space and tab do,
  // while hyphen and comma do not. A separator at either end of a text yields an empty word, which
  // is why the search "tree " needs "big tree " or "big tree." and fails on "big tree".
  const Case kCases[] = {
      {kSearchMatchContains, "ROCK", "big rock", true, true},
      {kSearchMatchContains, "ROCK", "big rock", false, false},
      {kSearchMatchContains, "\xC3\x84", "\xC3\xA4", true, false},  // only A to Z fold
      {kSearchMatchContains, "ee", "tree", true, true},
      {kSearchMatchDoesNotContain, "ee", "tree", true, false},
      {kSearchMatchDoesNotContain, "x", "", true, true},
      {kSearchMatchStartsWith, "tree", "tre", true, false},
      {kSearchMatchStartsWith, "tree", "tree", true, true},
      {kSearchMatchStartsWith, "tr", "a tree", true, false},
      {kSearchMatchEndsWith, "ree", "tree", true, true},
      {kSearchMatchEndsWith, "tree", "ree", true, false},
      {kSearchMatchEndsWith, "tre", "tree", true, false},
      {kSearchMatchWholeWords, "tree big", "big.tree", true, true},
      {kSearchMatchWholeWords, "tree big", "big;;  tree", true, true},
      {kSearchMatchWholeWords, "TREE big", "Big:Tree", true, true},
      {kSearchMatchWholeWords, "tree big", "big-tree", true, false},
      {kSearchMatchWholeWords, "tree big", "big trees", true, false},
      {kSearchMatchWholeWords, "tree ", "big tree", true, false},
      {kSearchMatchWholeWords, "tree ", "big tree ", true, true},
      {kSearchMatchWholeWords, "tree ", "big tree.", true, true},
      {kSearchMatchWholeWords, " ", "", true, true},
      {kSearchMatchWholeWords, " ", " big", true, true},
      {kSearchMatchWholeWords, " ", "big\t", true, true},
      {kSearchMatchWholeWords, " ", "big tree", true, false},
      {kSearchMatchWholeWords, "a a", "a", true, true},
      {kSearchMatchWholeWords, "a,b", "a,b c", true, true},  // commas belong to the words
      {0, "rock", "rock", true, false},
      {6, "rock", "rock", true, false},
  };
  for (const Case& c : kCases) {
    // All cases share one expectation, so the trace is what tells which row failed.
    SCOPED_TRACE(testing::Message() << c.matchType << " '" << c.search << "' '" << c.text << "'");
    apSearchObject search;
    search.SetIgnoreCase(c.ignoreCase);
    apSearchFilterBasic filter;
    filter.SetMatchType(c.matchType);
    filter.SetSearchText(c.search);
    EXPECT_EQ(filter.Matches(c.text, search), c.matches);
  }
}

TEST(SearchFilterBasic, EmptySearchTextMatchesEverythingForEveryType) {
  apSearchObject search;
  // The filter never gets a search text here. Both the unknown types 0 and 99 and "does not
  // contain" must pass, so the test for an empty text has to come before the match type is looked
  // at.
  for (int type : {0, 1, 2, 3, 4, 5, 99}) {
    apSearchFilterBasic filter;
    filter.SetMatchType(type);
    EXPECT_TRUE(filter.Matches("anything", search)) << type;
    EXPECT_TRUE(filter.Matches("", search)) << type;
  }
}

TEST(SearchFilterBasic, NewFiltersTakeIncreasingIdsAndTheBasicKind) {
  apSearchFilterBasic first, second;
  // Holds because the two are constructed one after the other with no other filter in between.
  EXPECT_EQ(second.id, first.id + 1);
  EXPECT_GE(first.id, 1);
  EXPECT_EQ(first.kindName, "basic");
  EXPECT_EQ(first.GetMatchType(), kSearchMatchContains);
  EXPECT_EQ(first.GetDescription(), "");
}

// Counts the texts it is asked about.
class CountingFilter : public apSearchFilterBasic {
 public:
  // Counts first and then leaves the answer to the real filter, so the results stay those of a
  // basic filter. The counter is mutable because Matches is const.
  bool Matches(const nxString& text, const apSearchObject& search) const override {
    ++asked;
    return apSearchFilterBasic::Matches(text, search);
  }
  mutable int asked = 0;
};

TEST(SearchObject, MatchAllAndMatchAnyOverTwoFilters) {
  apSearchObject search;
  EXPECT_TRUE(search.Matches(""));  // no filters
  auto a = std::make_shared<CountingFilter>();
  auto b = std::make_shared<CountingFilter>();
  search.AddFilter(a);
  search.AddFilter(b);
  // Set after AddFilter, which would have replaced both texts with the search object's own.
  a->SetSearchText("a");
  b->SetSearchText("b");
  EXPECT_TRUE(search.Matches("ab"));
  EXPECT_FALSE(search.Matches("a"));
  EXPECT_FALSE(search.Matches("b"));
  EXPECT_EQ(b->asked, 3);  // every filter is asked under match all, also after a failure

  search.SetMatchAll(false);
  b->asked = 0;
  // The first filter matches "a", so the second is not reached and its count stays 0. For "b" the
  // first fails and the second decides.
  EXPECT_TRUE(search.Matches("a"));
  EXPECT_EQ(b->asked, 0);
  EXPECT_TRUE(search.Matches("b"));
  EXPECT_FALSE(search.Matches("c"));
}

TEST(SearchObject, AddFilterCountsAndHandsOnTheSearchText) {
  apSearchObject search;
  auto first = std::make_shared<apSearchFilterBasic>();
  EXPECT_EQ(search.AddFilter(first), 1);
  EXPECT_EQ(search.AddFilter(std::make_shared<apSearchFilterBasic>()), 2);
  search.SetSearchText("x");
  // The first filter was in the list when the text changed, the third is added afterwards: the two
  // ways a text reaches a filter.
  EXPECT_EQ(first->GetSearchText(), "x");
  auto third = std::make_shared<apSearchFilterBasic>();
  EXPECT_EQ(search.AddFilter(third), 3);
  EXPECT_EQ(third->GetSearchText(), "x");
  EXPECT_EQ(search.GetSearchText(), "x");
}

TEST(SearchObject, RemoveFilterDropsOnlyTheFirstWithTheId) {
  apSearchObject search;
  auto a = std::make_shared<apSearchFilterBasic>();
  auto b = std::make_shared<apSearchFilterBasic>();
  auto c = std::make_shared<apSearchFilterBasic>();
  // Gives two filters the same id. The list order a, b, c then decides which of them RemoveFilter
  // finds.
  b->id = a->id;
  a->SetMatchType(0);  // matches nothing while present
  for (const auto& f : {a, b, c}) search.AddFilter(f);
  search.SetSearchText("rock");
  search.RemoveFilter(-12345);
  EXPECT_EQ(search.GetFilterCount(), 3);
  // Match all is the default, so the one filter of type 0 fails the whole search although the
  // other two match.
  EXPECT_FALSE(search.Matches("rock"));
  search.RemoveFilter(a->id);
  EXPECT_EQ(search.GetFilterCount(), 2);
  EXPECT_TRUE(search.Matches("rock"));  // a went, b stayed
  search.RemoveFilter(a->id);
  EXPECT_EQ(search.GetFilterCount(), 1);
  // The copies in the braced list of the loop above ended with that loop, and the search object's
  // copy went with the first removal.
  EXPECT_EQ(a.use_count(), 1);  // the caller's share lives on
}

}  // namespace
