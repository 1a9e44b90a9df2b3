// Tests of type-ahead selection against a clock the test drives.
#include "orvane/controls/type_selector.h"

#include <gtest/gtest.h>

#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

class TypeSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.testClock = true;
    platform_.now = 100000;
  }
  std::vector<std::string> Names(const OVTypeSelector::Pairs& pairs) {
    std::vector<std::string> names;
    for (const auto& pair : pairs) names.push_back(pair.first);
    return names;
  }
  recording::RecordingPlatform platform_;
};

TEST_F(TypeSelector, TypedTextNarrowsTheCandidatesAndAPauseStartsOver) {
  OVTypeSelector selector;
  selector.SetSelectionPairs({{"Apple", 1}, {"apricot", 2}, {"Banana", 3}});
  struct Step {
    int32_t pause;  // milliseconds since the previous key
    std::string typed;
    std::string search;
    std::vector<std::string> candidates;
    uint32_t first;
  };
  const Step kSteps[] = {
      {0, "a", "a", {"apple", "apricot"}, 1}, {500, "p", "ap", {"apple", "apricot"}, 1},
      {1000, "R", "apr", {"apricot"}, 2},  // exactly the delay still appends
      {1001, "b", "b", {"banana"}, 3},        {10, "x", "bx", {}, 0},
      {10, "\xc3\xa9", "bx", {}, 0},  // not ASCII: nothing changes
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.typed);
    platform_.now += step.pause;
    selector.AddSearchChar(step.typed);
    EXPECT_EQ(selector.GetSearchText(), step.search);
    EXPECT_EQ(Names(selector.GetCandidates()), step.candidates);
    uint32_t value = 99;
    EXPECT_EQ(selector.GetFirstCandidateValue(value), !step.candidates.empty());
    if (!step.candidates.empty()) {
      EXPECT_EQ(value, step.first);
    }
  }
  selector.AddSearchChar("");
  EXPECT_EQ(selector.GetSearchText(), "bx");

  selector.Reset();
  uint32_t value = 0;
  EXPECT_FALSE(selector.GetFirstCandidateValue(value));
  EXPECT_EQ(selector.GetPairs().size(), 3u);
  platform_.now += 1;  // a fresh time lies far back: the next key starts over
  selector.AddSearchChar("B");
  EXPECT_TRUE(selector.GetFirstCandidateValue(value));
  EXPECT_EQ(value, 3u);

  OVTypeSelector copy(selector);
  EXPECT_EQ(Names(copy.GetCandidates()), (std::vector<std::string>{"banana"}));
  selector.Clear();
  EXPECT_TRUE(selector.GetPairs().empty());
  EXPECT_EQ(selector.GetSearchText(), "");
  copy = selector;
  EXPECT_TRUE(copy.GetPairs().empty());
}

TEST_F(TypeSelector, NamesSortNaturallyAndEqualNamesKeepTheirOrder) {
  OVTypeSelector selector;
  selector.SetSelectionStrings({"item 10", "item 2", "Item 1"});
  EXPECT_EQ(Names(selector.GetPairs()), (std::vector<std::string>{"item 1", "item 2", "item 10"}));
  std::vector<uint32_t> values;
  for (const auto& pair : selector.GetPairs()) values.push_back(pair.second);
  EXPECT_EQ(values, (std::vector<uint32_t>{2, 1, 0}));

  selector.SetSelectionPairs({{"Same", 7}, {"same", 4}, {"ab", 1}});
  selector.AddSearchChar("s");
  values.clear();
  for (const auto& pair : selector.GetCandidates()) values.push_back(pair.second);
  EXPECT_EQ(values, (std::vector<uint32_t>{7, 4}));

  // A name shorter than the typed text never matches; nor does empty text.
  selector.SetSelectionPairs({{"a", 1}, {"abc", 2}});
  selector.AddSearchChar("b");  // search text "sb": nothing
  uint32_t value = 0;
  EXPECT_FALSE(selector.GetFirstCandidateValue(value));
  platform_.now += 5000;
  selector.AddSearchChar("a");
  selector.AddSearchChar("b");
  EXPECT_EQ(Names(selector.GetCandidates()), (std::vector<std::string>{"abc"}));
  selector.Reset();
  selector.Refine();
  EXPECT_TRUE(selector.GetCandidates().empty());
}

TEST_F(TypeSelector, KeypadCodesBecomeTextAndOtherCodesAreIgnored) {
  OVTypeSelector selector;
  selector.SetSelectionPairs({{"*star", 1}, {"+plus", 2}, {" space", 3}, {".dot", 4}});
  const struct {
    uint32_t code;
    std::string search;
  } kCases[] = {
      {0x10017, "*"}, {0x10018, ""},  {0x10013, "+"}, {0x10014, "-"}, {0x10015, "="},
      {0x10016, "/"}, {0x10019, "."}, {0x10059, " "}, {0x10000, ""},  {0x10049, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    selector.Reset();
    platform_.now += 5000;
    selector.AddSearchKey(c.code);
    EXPECT_EQ(selector.GetSearchText(), c.search);
  }
  selector.Reset();
  selector.AddSearchKey(0x10017);
  uint32_t value = 0;
  ASSERT_TRUE(selector.GetFirstCandidateValue(value));
  EXPECT_EQ(value, 1u);
}

TEST_F(TypeSelector, DumpLines) {
  OVTypeSelector selector;
  testing::internal::CaptureStdout();
  selector.DumpStrings();
  selector.DumpCandidates();
  selector.SetSelectionPairs({{"Beta", 2}, {"alpha", 10}});
  selector.AddSearchChar("a");
  selector.DumpStrings();
  selector.DumpCandidates();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Type Selector: No strings\n"
            "Type selector search string = \n"
            "Type Selector: No candidates\n"
            "Type Selector strings:\n"
            "alpha, 10\n"
            "beta, 2\n"
            "Type selector search string = a\n"
            "Type Selector candidates:\n"
            "alpha, 10\n");
}

}  // namespace
}  // namespace Orvane
