// Tests of the name sequence detector and the numbered-name helpers.
#include "nxlib/foundation/name_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the detector first as a whole, through CollectSequence and the frame map it leaves
// behind, then one step at a time, and last the splitting and appending of name numbers. Most
// tests run a table of cases, with SCOPED_TRACE naming the row that failed. Small converters turn
// the library's strings and segments into standard types, which the assertions can compare and
// print. The two printing functions are tested by capturing standard output.
std::vector<nxString> Strings(const std::vector<std::string>& texts) {
  return std::vector<nxString>(texts.begin(), texts.end());
}

std::vector<std::string> Texts(const std::vector<nxString>& strings) {
  std::vector<std::string> out;
  for (const nxString& s : strings) out.emplace_back(s.Str());
  return out;
}

// Interleaves several sequences with near misses and is deliberately out of order, so a right
// answer depends on the detector's own sorting. It holds the same names as kDetectorTestFiles,
// which the self-test uses; a change here does not reach that list.
const std::vector<std::string> kFolder = {
    "file.txt",           "file001.txt",           "file002.txt",           "003 green bottles.img",
    "file003.txt",        "file003_id.001.txt",    "bigjobs 10000",         "file003_id.002.txt",
    "file003_id.003.txt", "001 green bottles.img", "files001.txt",          "files002.txt",
    "bigjobs 10010",      "file004.txt",           "002 green bottles.img", "file005.txt",
    "file003_id.004.txt", "bigjobs 10020",         "file003_id.005",        "005 green bottles.img",
    "file003_id.006.txt", "006 green bottles.img",
};

// The frames are the expected keys of the sequence map, in the same order as the expected names.
struct SequenceCase {
  const char* name;
  std::vector<std::string> expected;
  std::vector<int> frames;
};

TEST(NameSequenceDetector, FindsEachSequenceOfTheExampleFolder) {
  // For "file003.txt" the prefix "file" and suffix ".txt" also admit "file.txt" and
  // "files001.txt". The first has one segment instead of three and the second begins with "files",
  // so neither may appear in the result.
  const SequenceCase kCases[] = {
      {"file003.txt",
       {"file001.txt", "file002.txt", "file003.txt", "file004.txt", "file005.txt"},
       {1, 2, 3, 4, 5}},
      // "file003_id.005" lacks the ending; the gap at 5 stays a gap.
      {"file003_id.001.txt",
       {"file003_id.001.txt", "file003_id.002.txt", "file003_id.003.txt", "file003_id.004.txt",
        "file003_id.006.txt"},
       {1, 2, 3, 4, 6}},
      {"006 green bottles.img",
       {"001 green bottles.img", "002 green bottles.img", "003 green bottles.img",
        "005 green bottles.img", "006 green bottles.img"},
       {1, 2, 3, 5, 6}},
      // Not among the names: found through its neighbour, never returned itself.
      {"bigjobs 100", {"bigjobs 10000", "bigjobs 10010", "bigjobs 10020"}, {10000, 10010, 10020}},
  };
  const std::vector<nxString> folder = Strings(kFolder);
  for (const SequenceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    nxNameSequenceDetector detector;
    EXPECT_EQ(Texts(detector.CollectSequence(nxString(c.name), folder)), c.expected);
    std::vector<int> frames;
    // The map belongs to the last CollectSequence call, so it is read after the names have been
    // collected.
    for (const auto& entry : detector.GetSequenceMap()) frames.push_back(entry.first);
    EXPECT_EQ(frames, c.frames);
  }
  EXPECT_EQ(Texts(folder), kFolder);  // the caller's list is left alone
}

TEST(NameSequenceDetector, NamesThatFormNoSequenceGiveAnEmptyList) {
  struct Case {
    const char* name;
    std::vector<std::string> folder;
  };
  // The rows stop at different steps. The empty name has no pattern, and "0012" does find a
  // varying neighbour but ends with no prefix or suffix to filter by. The others fail at the
  // neighbour check, by text, by segment count, by the number of varying runs or for want of a
  // neighbour.
  const Case kCases[] = {
      {"0012", {"0011", "0012", "0013"}},        // digits only: nothing around the frame
      {"", {"a1", "a2"}},                        // empty name
      {"a1b1", {"a1b1", "a2b2"}},                // two runs vary
      {"cat1.tif", {"cat1.tif", "dog2.tif"}},    // the text differs
      {"b2.txt", {"a1.txt", "b2.txt"}},          // last, predecessor unlike it
      {"img1.tif", {"img1.tif", "img001.tif"}},  // equal values do not vary
      {"shot.exr", {"shot.exr", "shot1.exr"}},   // different segment counts
      {"alone7.png", {"alone7.png"}},            // no neighbours at all
      {"alone7.png", {}},                        // not there, nothing else
      {"x1.tif", {"x1.tif", "x1.tif"}},          // only itself, twice
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxNameSequenceDetector detector;
    EXPECT_TRUE(detector.CollectSequence(nxString(c.name), Strings(c.folder)).empty());
    EXPECT_TRUE(detector.GetSequenceMap().empty());
  }
}

// A leading zero makes digit runs compare from the left, so "img001.tif" sorts before "img002.tif"
// and both before "img1.tif". Frame 1 therefore goes to "img001.tif" even when "img1.tif" is the
// name looked up, and that name is then absent from its own result.
TEST(NameSequenceDetector, FirstNameInNaturalOrderTakesARepeatedFrameNumber) {
  const std::vector<nxString> folder = Strings({"img1.tif", "img002.tif", "img001.tif"});
  for (const char* name : {"img002.tif", "img001.tif", "img1.tif"}) {
    SCOPED_TRACE(name);
    nxNameSequenceDetector detector;
    EXPECT_EQ(Texts(detector.CollectSequence(nxString(name), folder)),
              (std::vector<std::string>{"img001.tif", "img002.tif"}));
    EXPECT_EQ(std::string(detector.GetSequenceMap().at(1).Str()), "img001.tif");
  }
}

// Plain text order would give r10, r100, r8, r9. The expected order comes from the map's integer
// keys, and no zero padding is needed for the names to belong together.
TEST(NameSequenceDetector, DigitCountsMayDifferAndFramesOrderByValue) {
  nxNameSequenceDetector detector;
  const std::vector<nxString> folder = Strings({"r10.exr", "r9.exr", "r100.exr", "r8.exr"});
  EXPECT_EQ(Texts(detector.CollectSequence(nxString("r9.exr"), folder)),
            (std::vector<std::string>{"r8.exr", "r9.exr", "r10.exr", "r100.exr"}));
}

// One detector serves three lookups: a name not in the folder, one that is, and one without a
// sequence. Each must see none of the state left by the call before.
TEST(NameSequenceDetector, ReuseStartsFromACleanState) {
  nxNameSequenceDetector detector;
  const std::vector<nxString> folder = Strings(kFolder);
  EXPECT_EQ(detector.CollectSequence(nxString("bigjobs 100"), folder).size(), 3u);
  // The added-name flag of the first call must not remove the name of the second.
  EXPECT_EQ(Texts(detector.CollectSequence(nxString("file001.txt"), folder)).front(),
            "file001.txt");
  // Five frames, 1 to 5: the three bigjobs entries of the previous call must be gone.
  EXPECT_EQ(detector.GetSequenceMap().size(), 5u);
  EXPECT_TRUE(detector.CollectSequence(nxString("0012"), folder).empty());
  // This lookup returns before anything is stored, so the map is empty only because it is cleared
  // at the start of the call.
  EXPECT_TRUE(detector.GetSequenceMap().empty());
}

// Turns segments into pairs, since nxNameSegment defines no comparison of its own. In the expected
// values 1 is kText and 2 is kDigits.
std::vector<std::pair<int32_t, std::string>> Segments(const nxNamePattern& pattern) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (const nxNameSegment& s : pattern) out.emplace_back(s.kind, s.text.Str());
  return out;
}

// The last row shows that bytes from 128 up belong to text runs. Its space before the 7 matters to
// the literal too: a hex escape takes in every hex digit that follows, so without the space the 7
// would become part of the escape.
TEST(NameSequenceDetector, PatternSplitsIntoMaximalRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> segments;
  };
  const Case kCases[] = {
      {"img_0012.tif", {{1, "img_"}, {2, "0012"}, {1, ".tif"}}},
      {"", {}},
      {"0012", {{2, "0012"}}},
      {"12ab3", {{2, "12"}, {1, "ab"}, {2, "3"}}},
      {"\xE9t\xE9 7", {{1, "\xE9t\xE9 "}, {2, "7"}}},
  };
  nxNameSequenceDetector detector;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Segments(detector.GeneratePattern(nxString(c.name))), c.segments);
  }
}

// The failing pairs differ in one respect each: the text after the digits, the segment count, and
// the order of kinds at equal count.
TEST(NameSequenceDetector, PatternsAgreeOnKindsAndTextWhileDigitsMayDiffer) {
  nxNameSequenceDetector d;
  EXPECT_TRUE(d.ComparePatternsGeneral(d.GeneratePattern("a1.b"), d.GeneratePattern("a22.b")));
  EXPECT_TRUE(d.ComparePatternsGeneral(nxNamePattern(), nxNamePattern()));
  EXPECT_FALSE(d.ComparePatternsGeneral(d.GeneratePattern("a1.b"), d.GeneratePattern("a1.c")));
  EXPECT_FALSE(d.ComparePatternsGeneral(d.GeneratePattern("a1"), d.GeneratePattern("a1b")));
  EXPECT_FALSE(d.ComparePatternsGeneral(d.GeneratePattern("1a"), d.GeneratePattern("a1")));
}

// The index counts all segments, not just digit runs: "f1_2" splits into "f", "1", "_", "2", so
// its second number is at 3.
TEST(NameSequenceDetector, VaryingDigitsSegmentMustBeUnique) {
  struct Case {
    const char* a;
    const char* b;
    bool found;
    int index;
  };
  const Case kCases[] = {
      {"f1_2", "f1_3", true, 3},   {"f001_2", "f1_3", true, 3},  // "001" equals "1"
      {"f1_2", "f2_3", false, -1},                               // two vary
      {"f1_2", "f1_2", false, -1},                               // none varies
      {"f1", "f1_2", false, -1},                                 // counts differ
      {"", "", false, -1},                                       // no segments
  };
  nxNameSequenceDetector d;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    int index = -1;
    EXPECT_EQ(d.FindVaryingDigitsSegment(d.GeneratePattern(c.a), d.GeneratePattern(c.b), index),
              c.found);
    // The index is compared only for pairs that are found; the -1 in the other rows is just a
    // filler.
    if (c.found) {
      EXPECT_EQ(index, c.index);
    }
  }
}

// The strings start out filled to show that text is appended and nothing is cleared. Index 3 is
// "22"; the other digit runs, "1" and "3", stay in the prefix and suffix as ordinary text.
TEST(NameSequenceDetector, PrefixAndSuffixAppendTheTextAroundTheIndex) {
  nxNameSequenceDetector d;
  nxString prefix("dir/");
  nxString suffix("~");
  d.GeneratePrefixSuffixStrings(d.GeneratePattern("a1b22c3d"), 3, prefix, suffix);
  EXPECT_EQ(std::string(prefix.Str()), "dir/a1b");
  EXPECT_EQ(std::string(suffix.Str()), "~c3d");
}

TEST(NameSequenceDetector, MatchNeedsEqualSegmentsAndDigitsAtTheIndex) {
  nxNameSequenceDetector d;
  // Splits into "s", "01", "_v", "2", ".exr", so index 1 is the first number. Index 0 is text and
  // fails although the rest of the name agrees, while 9 and -1 lie outside the pattern.
  const nxNamePattern pattern = d.GeneratePattern("s01_v2.exr");
  struct Case {
    const char* name;
    int index;
    bool matches;
  };
  const Case kCases[] = {
      {"s07_v2.exr", 1, true},  {"s7_v2.exr", 1, true},    {"s07_v3.exr", 1, false},
      {"s07_v2.tif", 1, false}, {"s07_v2.exr", 0, false},  {"s07.exr", 1, false},
      {"s07_v2.exr", 9, false}, {"s07_v2.exr", -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(c.index));
    nxNamePattern found;
    EXPECT_EQ(d.Match(nxString(c.name), pattern, c.index, found), c.matches);
    if (c.matches) {
      // The returned pattern is the candidate's own, with "07" rather than the "01" it was matched
      // against; CollectFinalSequence reads the frame number from it.
      EXPECT_EQ(Segments(found), Segments(d.GeneratePattern(nxString(c.name))));
    }
  }
}

// The results keep the input order, and digits play no part at this step.
TEST(NameSequenceDetector, FinalCandidatesTestOnlyNonEmptyPrefixAndSuffix) {
  nxNameSequenceDetector d;
  const std::vector<nxString> names = Strings({"a1.txt", "A2.txt", "a3.TXT", "b4.txt", "a5"});
  struct Case {
    const char* prefix;
    const char* suffix;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"a", ".txt", {"a1.txt"}},  // case-sensitive both ways
      {"a", "", {"a1.txt", "a3.TXT", "a5"}},
      {"", ".txt", {"a1.txt", "A2.txt", "b4.txt"}},
      {"", "", {}},  // nothing to tell a sequence by
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.prefix) + "|" + c.suffix);
    EXPECT_EQ(Texts(d.CollectFinalCandidates(names, nxString(c.prefix), nxString(c.suffix))),
              c.expected);
  }
}

// The expected text opens with a newline because the dump begins with an empty message. Capturing
// has to start before the call, and fetching the text ends it.
TEST(NameSequenceDetector, DumpPatternPrintsCountSegmentsAndEnd) {
  nxNameSequenceDetector d;
  testing::internal::CaptureStdout();
  d.DumpPattern(d.GeneratePattern("img_0012.tif"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nPattern - num segments = 3\n1 : img_\n2 : 0012\n1 : .tif\nPattern end\n");
}

TEST(NameSequenceDetector, SelfTestPrintsTheSequencesItFinds) {
  testing::internal::CaptureStdout();
  nxRunNameSequenceDetectorTests();
  const std::string out = testing::internal::GetCapturedStdout();
  // Finding the title at position 0 means that the output begins with it.
  EXPECT_EQ(out.rfind("Sequence detector test\n", 0), 0u);
  EXPECT_NE(out.find("  file005.txt\n"), std::string::npos);
  EXPECT_NE(out.find("  file003_id.006.txt\n"), std::string::npos);
  EXPECT_NE(out.find("  001 green bottles.img\n"), std::string::npos);
  EXPECT_NE(out.find("  bigjobs 10020\n"), std::string::npos);
  // The two spaces and the newline make this a search for a whole result line. Without the newline
  // it would hit "bigjobs 10000"; the heading that repeats the name has a colon after it and does
  // not match.
  EXPECT_EQ(out.find("  bigjobs 100\n"), std::string::npos);
}

TEST(NumberedName, SplitTakesATrailingNumberInParentheses) {
  struct Case {
    const char* name;
    bool split;
    const char* base;
    int number;
  };
  // In "Node (-2)" the walk back over the digits stops at the minus sign, which is not the "(" it
  // needs. "(5)" is accepted with an empty base, and "Node (12) " fails because the parenthesis
  // must be the last character.
  const Case kCases[] = {
      {"Node (12)", true, "Node ", 12},
      {"Node(3)", true, "Node", 3},
      {"(5)", true, "", 5},
      {"a (007)", true, "a ", 7},
      {"Node ()", false, "", 0},
      {"Node (1a)", false, "", 0},
      {"Node (12) ", false, "", 0},
      {"12)", false, "", 0},
      {"Node", false, "", 0},
      {"", false, "", 0},
      {")", false, "", 0},
      {"Node (-2)", false, "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starting from "stale" and -1 shows that a failed split also overwrites both outputs.
    nxString base("stale");
    int number = -1;
    EXPECT_EQ(nxSplitNumberedName(nxString(c.name), base, number), c.split);
    EXPECT_EQ(std::string(base.Str()), c.base);
    EXPECT_EQ(number, c.number);
  }
}

// "Node" and "Node " give the same result, so a base that kept its space after a split does not
// gain a second one.
TEST(NumberedName, AppendAddsASpaceOnlyWhereNeeded) {
  struct Case {
    const char* name;
    int number;
    const char* expected;
  };
  const Case kCases[] = {
      {"Node", 3, "Node (3)"},
      {"Node ", 3, "Node (3)"},
      {"", 3, "(3)"},
      {"Node", -1, "Node (-1)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxString name(c.name);
    nxAppendNameNumber(name, c.number);
    EXPECT_EQ(std::string(name.Str()), c.expected);
  }
}

}  // namespace
