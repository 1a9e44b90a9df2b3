// Tests of the library search criteria's text and tag matching.
#include "lvlib/library/library_search_criteria.h"

#include <gtest/gtest.h>

namespace {

// Checks the matcher through its setters: MatchText by a table of modes, then tag matching with
// and without case folding and by any or all, and last Matches itself. A table row gets a new
// criteria object, but the other tests keep changing one object, so their statements depend on the
// setters called before them.
struct Case {
  uint32_t mode;
  const char* needle;
  const char* text;
  bool matches;
};

TEST(LibrarySearchCriteria, MatchTextByMode) {
  // Mode 7 is unknown, so even an empty needle fails there, though mode 0 would find it in any
  // text.
  const Case kCases[] = {
      {0, "ran", "granite", true},       {0, "Ran", "granite", false},
      {1, "gran", "granite", true},      {1, "granites", "granite", false},
      {1, "ite", "granite", false},      {2, "rock", "granite;rock.moss", true},
      {2, "rock", "rocks", false},       {2, "a rock", "a rock", false},
      {2, "moss", "rock\tmoss", true},   {3, "ite", "granite", true},
      {3, "xgranite", "granite", false}, {7, "", "granite", false},
      {7, "granite", "granite", false},  {2, "rock", "granite:rock", true},
      {2, "moss", "rock moss", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.needle << " " << c.text);
    apLibrarySearchCriteria criteria;
    criteria.SetMatchMode(c.mode);
    EXPECT_EQ(criteria.MatchText(c.needle, c.text), c.matches);
  }
}

TEST(LibrarySearchCriteria, OnlyTheItemTagsAreLowerCased) {
  apLibrarySearchCriteria criteria;
  criteria.SetSearchBy(1);
  criteria.SetSearchText("ROCK");
  EXPECT_FALSE(criteria.MatchTags({"Rock", "rock"}));
  criteria.SetSearchText("rock");
  EXPECT_TRUE(criteria.MatchTags({"ROCK"}));
  criteria.SetIgnoreCase(0);
  EXPECT_FALSE(criteria.MatchTags({"ROCK"}));
}

TEST(LibrarySearchCriteria, AnyOrAllSearchTags) {
  apLibrarySearchCriteria criteria;
  // Splits into two distinct tags, rock and moss.
  criteria.SetSearchText(" rock , moss,rock ");
  EXPECT_TRUE(criteria.MatchTags({"moss"}));
  EXPECT_FALSE(criteria.MatchTags({"sand"}));
  criteria.SetTagMatch(1);
  // Only moss is found, which is one of the two search tags.
  EXPECT_FALSE(criteria.MatchTags({"moss"}));
  EXPECT_TRUE(criteria.MatchTags({"mossy", "rocks"}));  // contains, per tag
  criteria.SetTagMatch(2);
  EXPECT_FALSE(criteria.MatchTags({"mossy", "rocks"}));
  // With no search tags the answer is true before tagMatch is read, so the unknown value 2 set
  // above has no effect.
  criteria.SetSearchText("");
  EXPECT_TRUE(criteria.MatchTags({}));
}

TEST(LibrarySearchCriteria, MatchesIsTrueForAnEmptyTextAndElseFalseWithoutSuppliedItems) {
  apLibrarySearchCriteria criteria;
  // The 5 names no search target, so it takes the last return of Matches once the text is not
  // empty.
  for (uint32_t by : {0u, 1u, 5u}) {
    criteria.SetSearchBy(by);
    criteria.SetSearchText("");
    EXPECT_TRUE(criteria.Matches()) << by;
    criteria.SetSearchText("rock");
    EXPECT_FALSE(criteria.Matches()) << by;
  }
}

}  // namespace
