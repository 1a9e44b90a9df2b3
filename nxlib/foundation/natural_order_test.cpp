// Tests of the natural-order comparison core, its public functions and the sort predicates.
#include "nxlib/foundation/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using CoreFn = int (*)(const char*, const char*);

// Expected answers of strnatcmp, strnatcasecmp, strnatspacecmp and strnatcasespacecmp.
struct Case {
  // The expected values are for a as the first argument and b as the second. The reversed call
  // must give the negated value, so a pair needs only one row. Neither text may be null, because
  // the tests build std::string traces from both and dereference them.
  const char* a;
  const char* b;
  int nat;
  int natCase;
  int natSpace;
  int natCaseSpace;
};

// A hex escape takes in every hex digit that follows it, so a row that continues after \xE9 with a
// digit or a letter from a to f must split the literal in two.
const Case kCases[] = {
    {"file9", "file10", -1, -1, -1, -1},
    {"file2", "file10", -1, -1, -1, -1},
    {"file10", "file10", 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0},
    {"a 1", "a1", 0, 0, -1, -1},    // a blank (32) sorts before "1"
    {"a\t1", "a1", 0, 0, -1, -1},   // tab is white space too
    {"a b", "ab", 0, 0, -1, -1},    // a blank sorts before "b"
    {" abc", "abc", 0, 0, -1, -1},  // leading white space
    {"a ", "a", 0, 0, 1, 1},        // trailing white space
    {"x 2", "x 10", -1, -1, -1, -1},
    {"x01", "x1", -1, -1, -1, -1},    // leading zero: left-aligned
    {"x001", "x01", -1, -1, -1, -1},  // left-aligned, digit by digit
    {"x01", "x02", -1, -1, -1, -1},
    {"x0", "x00", -1, -1, -1, -1},  // left-aligned: the shorter run first
    {"a01", "a1", -1, -1, -1, -1},
    {"2.5", "2.10", -1, -1, -1, -1},
    {"x123", "x99", 1, 1, 1, 1},          // right-aligned: the longer run is larger
    {"x123", "x124", -1, -1, -1, -1},     // equal lengths: first differing digit
    {"x1a", "x12", -1, -1, -1, -1},       // a run that ends first is smaller
    {"1 2", "12", -1, -1, -1, -1},        // white space ends a run even when skipped
    {"x10y2", "x10y10", -1, -1, -1, -1},  // equal runs go on byte by byte
    {"x99999999999999999999", "x100000000000000000000", -1, -1, -1, -1},  // no overflow
    {"abc", "abd", -1, -1, -1, -1},
    {"ABC", "abc", -1, 0, -1, 0},
    {"ABC", "abd", -1, -1, -1, -1},
    {"A 1", "a 1", -1, 0, -1, 0},
    {"File9", "file10", -1, -1, -1, -1},
    {"_", "a", -1, 1, -1, 1},  // folding to upper case puts "_" (95) after letters
    {"", "a", -1, -1, -1, -1},
    {"", "0", -1, -1, -1, -1},
    {"", "\xE9", 1, 1, 1, 1},  // bytes from 128 up sort before NUL
    {"a\xE9", "a", -1, -1, -1, -1},
    {"a\xE9", "aZ", -1, -1, -1, -1},
    {"\xE9", "\xC9", 1, 1, 1, 1},  // no folding beyond A to Z
    {"\xFF", "\x80", 1, 1, 1, 1},
};

struct Core {
  const char* name;
  CoreFn fn;
  // Pointer to member that picks this core's column of Case, so one loop can hold four cores to
  // one table.
  int Case::*expected;
};

const Core kCores[] = {
    {"strnatcmp", strnatcmp, &Case::nat},
    {"strnatcasecmp", strnatcasecmp, &Case::natCase},
    {"strnatspacecmp", strnatspacecmp, &Case::natSpace},
    {"strnatcasespacecmp", strnatcasespacecmp, &Case::natCaseSpace},
};

TEST(NaturalOrder, CoresAnswerTheCaseTableBothWays) {
  for (const Core& core : kCores) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(core.name) + "(\"" + c.a + "\", \"" + c.b + "\")");
      EXPECT_EQ(core.fn(c.a, c.b), c.*core.expected);
      // The parentheses are needed: unary minus binds tighter than .* and would otherwise apply to
      // the Case itself. For "file9" and "file10" the table says -1, so the swapped call must give
      // 1.
      EXPECT_EQ(core.fn(c.b, c.a), -(c.*core.expected));
      EXPECT_EQ(core.fn(c.a, c.a), 0);
    }
  }
}

// Null texts are tested apart from kCases, whose loops append the texts to a std::string, which is
// undefined for a null pointer.
TEST(NaturalOrder, NullPointerCountsAsEmptyText) {
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    EXPECT_EQ(core.fn(nullptr, nullptr), 0);
    EXPECT_EQ(core.fn(nullptr, ""), 0);
    EXPECT_EQ(core.fn(nullptr, "a"), -1);
    EXPECT_EQ(core.fn("a", nullptr), 1);
  }
}

TEST(NaturalOrder, EmptyTextSortsBeforeEveryTextStartingWithNonBlankAscii) {
  // Byte 0 is left out because it would make the text empty, and bytes from 128 up because they
  // sort the other way.
  for (int byte = 1; byte < 128; ++byte) {
    const char text[2] = {static_cast<char>(byte), '\0'};
    const bool blank = byte == ' ' || (byte >= '\t' && byte <= '\r');
    SCOPED_TRACE(byte);
    // With white space skipped, a text of one blank has nothing left to compare and equals the
    // empty text. The next check keeps the blank, so there even " " sorts after "".
    EXPECT_EQ(strnatcmp("", text), blank ? 0 : -1);
    EXPECT_EQ(strnatspacecmp("", text), -1);
  }
}

// Every public function is one core; the string and the character forms agree.
struct Binding {
  const char* name;
  int (*onChars)(const char*, const char*);
  int (*onStrings)(const nxString&, const nxString&);
  CoreFn core;
};

// Each function name stands twice in a row: the type of the member being initialised selects the
// character overload first and the string overload second.
const Binding kCompareBindings[] = {
    {"nxNaturalOrderCompare", nxNaturalOrderCompare, nxNaturalOrderCompare, strnatcmp},
    {"nxNaturalOrderCompareCase", nxNaturalOrderCompareCase, nxNaturalOrderCompareCase,
     strnatcasecmp},
    // "Space" here still skips white space: the same comparison as nxNaturalOrderCompare.
    {"nxNaturalOrderCompareSpace", nxNaturalOrderCompareSpace, nxNaturalOrderCompareSpace,
     strnatcmp},
    {"nxNaturalOrderCompareSpaceCase", nxNaturalOrderCompareSpaceCase,
     nxNaturalOrderCompareSpaceCase, strnatcasespacecmp},
};

TEST(NaturalOrder, CompareFunctionsUseTheirCore) {
  for (const Binding& f : kCompareBindings) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(f.name) + "(\"" + c.a + "\", \"" + c.b + "\")");
      // The expected value comes from the core, not from the table, so this checks only that the
      // function answers as its core does. The cores themselves are held to the table in the first
      // test.
      EXPECT_EQ(f.onChars(c.a, c.b), f.core(c.a, c.b));
      EXPECT_EQ(f.onStrings(nxString(c.a), nxString(c.b)), f.core(c.a, c.b));
    }
  }
}

struct LessBinding {
  const char* name;
  bool (*onChars)(const char*, const char*);
  bool (*onStrings)(const nxString&, const nxString&);
  CoreFn core;
};

// In contrast to kCompareBindings, the "Space" row here is bound to strnatspacecmp, so
// nxNaturalOrderLessSpace is not simply nxNaturalOrderCompareSpace below zero. For "a 1" and "a1"
// the former is true while the latter gives 0.
const LessBinding kLessBindings[] = {
    {"nxNaturalOrderLess", nxNaturalOrderLess, nxNaturalOrderLess, strnatcmp},
    {"nxNaturalOrderLessCase", nxNaturalOrderLessCase, nxNaturalOrderLessCase, strnatcasecmp},
    {"nxNaturalOrderLessSpace", nxNaturalOrderLessSpace, nxNaturalOrderLessSpace, strnatspacecmp},
    {"nxNaturalOrderLessSpaceCase", nxNaturalOrderLessSpaceCase, nxNaturalOrderLessSpaceCase,
     strnatcasespacecmp},
};

template <typename Pred>
bool OnStrings(const char* a, const char* b) {
  return Pred()(nxString(a), nxString(b));
}
template <typename Pred>
bool OnChars(const char* a, const char* b) {
  // The predicate takes the addresses of these references and reads on from there, so they must
  // refer into the texts themselves; a copied char would have no text behind it. An empty text
  // works too, as *a is then its NUL.
  return Pred()(*a, *b);
}

struct PredicateBinding {
  const char* name;
  // Instances of OnStrings and OnChars share this plain signature, which lets predicates of
  // unrelated types sit in one table.
  bool (*less)(const char*, const char*);
  CoreFn core;
};

const PredicateBinding kPredicates[] = {
    {"nxNaturalOrderSort_Less", OnStrings<nxNaturalOrderSort_Less>, strnatcmp},
    {"nxNaturalOrderSortCase_Less", OnStrings<nxNaturalOrderSortCase_Less>, strnatcasecmp},
    {"nxNaturalOrderSortSpace_Less", OnStrings<nxNaturalOrderSortSpace_Less>, strnatspacecmp},
    {"nxNaturalOrderSortCaseSpace_Less", OnStrings<nxNaturalOrderSortCaseSpace_Less>,
     strnatcasespacecmp},
    {"nxNaturalOrderSortChar_Less", OnChars<nxNaturalOrderSortChar_Less>, strnatcmp},
    {"nxNaturalOrderSortCharCase_Less", OnChars<nxNaturalOrderSortCharCase_Less>, strnatcasecmp},
    {"nxNaturalOrderSortCharSpace_Less", OnChars<nxNaturalOrderSortCharSpace_Less>, strnatspacecmp},
    {"nxNaturalOrderSortCharCaseSpace_Less", OnChars<nxNaturalOrderSortCharCaseSpace_Less>,
     strnatcasespacecmp},
};

TEST(NaturalOrder, LessFunctionsAndPredicatesAreTrueExactlyWhenTheCoreGivesMinusOne) {
  for (const LessBinding& f : kLessBindings) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(f.name) + "(\"" + c.a + "\", \"" + c.b + "\")");
      EXPECT_EQ(f.onChars(c.a, c.b), f.core(c.a, c.b) == -1);
      EXPECT_EQ(f.onStrings(nxString(c.a), nxString(c.b)), f.core(c.a, c.b) == -1);
      // A text must not sort before itself: std::sort and std::map rely on that.
      EXPECT_FALSE(f.onChars(c.a, c.a));
    }
  }
  for (const PredicateBinding& p : kPredicates) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(p.name) + "(\"" + c.a + "\", \"" + c.b + "\")");
      EXPECT_EQ(p.less(c.a, c.b), p.core(c.a, c.b) == -1);
      EXPECT_EQ(p.less(c.b, c.a), p.core(c.b, c.a) == -1);
    }
  }
}

TEST(NaturalOrder, LessSpaceKeepsWhiteSpaceAndIsFalseForEqualTexts) {
  EXPECT_TRUE(nxNaturalOrderLessSpace("x 2", "x 10"));
  EXPECT_FALSE(nxNaturalOrderLessSpace("x 10", "x 2"));
  EXPECT_FALSE(nxNaturalOrderLessSpace("file10", "file10"));
  EXPECT_FALSE(nxNaturalOrderLessSpace(nxString("file10"), nxString("file10")));
}

TEST(NaturalOrder, StringFormComparesTheTextUpToItsFirstNul) {
  // Explicit length of the string plays no part: the texts are NUL-terminated.
  const std::string withNul("ab\0c", 4);
  // The text was built with an explicit length because a bare literal would end at the NUL,
  // leaving "ab" compared with "ab" and nothing tested.
  EXPECT_EQ(nxNaturalOrderCompare(nxString(withNul), nxString("ab")), 0);
}

// Every pair of texts made of a few telling bytes, up to four bytes long.
std::vector<std::string> SmallTexts() {
  // An array of single characters, not a string literal, so the loop over it meets no terminating
  // NUL.
  const char alphabet[] = {'0', '1', '9', ' ', 'a', 'A', '\xE9'};
  std::vector<std::string> texts{""};
  size_t begin = 0;
  for (int length = 1; length <= 4; ++length) {
    // The end is fixed before the inner loop appends. Texts from begin to end are those one byte
    // shorter, and each gets seven successors: 1 + 7 + 49 + 343 + 2401 = 2801 texts in all.
    const size_t end = texts.size();
    for (size_t i = begin; i < end; ++i) {
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
    begin = end;
  }
  return texts;
}

// A relation is a strict weak ordering exactly when a < b is the same as rank(a) < rank(b),
// rank being the number of texts below; checked over all pairs instead of all triples.
TEST(NaturalOrder, EveryCoreIsAStrictWeakOrderingOnSmallTexts) {
  const std::vector<std::string> texts = SmallTexts();
  const size_t n = texts.size();
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    // One byte per ordered pair, about 7.8 million for 2801 texts. The type is signed char because
    // plain char may be unsigned and would lose the -1.
    std::vector<signed char> result(n * n);
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        result[i * n + j] = static_cast<signed char>(core.fn(texts[i].c_str(), texts[j].c_str()));
      }
    }
    std::vector<size_t> rank(n, 0);
    int failures = 0;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        // The counter goes up on each failure, but only the first five, counted over both checks,
        // print a message. With i equal to j this demands 0.
        if (result[i * n + j] != -result[j * n + i] && failures++ < 5) {
          ADD_FAILURE() << "not antisymmetric: \"" << texts[i] << "\" \"" << texts[j] << "\"";
        }
        if (result[j * n + i] < 0) ++rank[i];
      }
    }
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        // The ranks must be complete before this pass. Were x < y, y < z and z < x, each would
        // have one text below it, so equal ranks would contradict x < y. Texts that compare equal,
        // such as "a" and " a" with white space skipped, must share a rank.
        if ((result[i * n + j] < 0) != (rank[i] < rank[j]) && failures++ < 5) {
          ADD_FAILURE() << "not a strict weak ordering: \"" << texts[i] << "\" \"" << texts[j]
                        << "\"";
        }
      }
    }
    EXPECT_EQ(failures, 0);
  }
}

template <typename Pred>
std::vector<std::string> SortedWith(std::vector<std::string> texts) {
  std::vector<nxString> strings(texts.begin(), texts.end());
  // The fixed seed keeps runs repeatable. The result must not depend on the shuffle, so the names
  // passed in must not tie under Pred: std::sort does not keep the order of equal elements.
  std::shuffle(strings.begin(), strings.end(), std::mt19937(7));
  std::sort(strings.begin(), strings.end(), Pred());
  std::vector<std::string> out;
  for (const nxString& s : strings) out.emplace_back(s.Str());
  return out;
}

TEST(NaturalOrder, StdSortWithEachPredicateGivesItsOrder) {
  const std::vector<std::string> names = {"img10.tif", "img2.tif", "img1.tif",
                                          "img01.tif", "Img3.tif", "img 4.tif"};
  // "I" (73) sorts before "i" (105), which puts Img3 first. The blank in "img 4" is skipped, so it
  // falls between 2 and 10.
  EXPECT_EQ(SortedWith<nxNaturalOrderSort_Less>(names),
            (std::vector<std::string>{"Img3.tif", "img01.tif", "img1.tif", "img2.tif", "img 4.tif",
                                      "img10.tif"}));
  EXPECT_EQ(SortedWith<nxNaturalOrderSortCase_Less>(names),
            (std::vector<std::string>{"img01.tif", "img1.tif", "img2.tif", "Img3.tif", "img 4.tif",
                                      "img10.tif"}));
  // The blank now counts and sorts before the digits, so "img 4" moves ahead of "img01"; Img3
  // still leads by its capital.
  EXPECT_EQ(SortedWith<nxNaturalOrderSortSpace_Less>(names),
            (std::vector<std::string>{"Img3.tif", "img 4.tif", "img01.tif", "img1.tif", "img2.tif",
                                      "img10.tif"}));
  EXPECT_EQ(SortedWith<nxNaturalOrderSortCaseSpace_Less>(names),
            (std::vector<std::string>{"img 4.tif", "img01.tif", "img1.tif", "img2.tif", "Img3.tif",
                                      "img10.tif"}));
}

TEST(NaturalOrder, StdSortOfManyNumberedNamesOrdersFramesByValue) {
  // Enough elements for std::sort to leave insertion sort behind.
  std::vector<nxString> names;
  for (int frame = 1; frame <= 200; ++frame) {
    names.push_back(nxString("frame") + nxString().SetInt(frame, "%d") + ".exr");
  }
  // Copied before the shuffle, since the loop already produces the names in ascending frame order.
  // Plain byte order would put frame10 ahead of frame2.
  const std::vector<nxString> expected = names;
  std::shuffle(names.begin(), names.end(), std::mt19937(11));
  std::sort(names.begin(), names.end(), nxNaturalOrderSort_Less());
  EXPECT_TRUE(names == expected);
}

TEST(NaturalOrder, MapKeyedByPredicateMergesTextsThatCompareEqual) {
  std::map<nxString, int, nxNaturalOrderSort_Less> skipping;
  skipping[nxString("a1")] = 1;
  skipping[nxString("a 1")] = 2;  // white space skipped: the same key
  EXPECT_EQ(skipping.size(), 1u);
  // The map treats two keys as one when neither sorts before the other. The second assignment
  // therefore replaces the value, while the stored key remains "a1".
  EXPECT_EQ(skipping.begin()->second, 2);

  std::map<nxString, int, nxNaturalOrderSortCaseSpace_Less> folding;
  folding[nxString("Node 1")] = 1;
  folding[nxString("node 1")] = 2;  // case folded: the same key
  folding[nxString("node1")] = 3;   // white space significant: another key
  // "Node 1" and "node 1" share an entry, now holding 2, and "node1" has its own, holding 3.
  EXPECT_EQ(folding.size(), 2u);
}

}  // namespace
