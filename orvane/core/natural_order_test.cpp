// Tests of Orvane's natural-order comparisons and sort predicates.
#include "orvane/core/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using CoreFn = int (*)(const char*, const char*);

// Pairs on which the four comparisons tell each other apart.
const char* const kPairs[][2] = {
    {"file2", "file10"}, {"a b", "ab"}, {" abc", "abc"}, {"ABC", "abc"},
    {"ABC", "abd"},      {"x01", "x1"}, {"x01", "x02"},  {"_", "a"},
    {"", "a"},           {"", "\xE9"},  {"A 1", "a 1"},  {"same", "same"},
};

// Sets the three overloads of one compare function beside the render-core function they must agree
// with. The overloads share a name, so the pointer type of each member is what picks the right one
// in the table.
struct Binding {
  const char* name;
  int (*onChars)(const char*, const char*);
  int (*onStd)(const std::string&, const std::string&);
  int (*onNx)(const nxString&, const nxString&);
  CoreFn core;
};

const Binding kBindings[] = {
    {"OVNaturalOrderCompare", Orvane::OVNaturalOrderCompare, Orvane::OVNaturalOrderCompare,
     Orvane::OVNaturalOrderCompare, strnatcmp},
    {"OVNaturalOrderCompareCase", Orvane::OVNaturalOrderCompareCase,
     Orvane::OVNaturalOrderCompareCase, Orvane::OVNaturalOrderCompareCase, strnatcasecmp},
    // Skips white space like OVNaturalOrderCompare, whatever its name suggests.
    {"OVNaturalOrderCompareSpace", Orvane::OVNaturalOrderCompareSpace,
     Orvane::OVNaturalOrderCompareSpace, Orvane::OVNaturalOrderCompareSpace, strnatcmp},
    {"OVNaturalOrderCompareSpaceCase", Orvane::OVNaturalOrderCompareSpaceCase,
     Orvane::OVNaturalOrderCompareSpaceCase, Orvane::OVNaturalOrderCompareSpaceCase,
     strnatcasespacecmp},
};

TEST(OVNaturalOrder, CompareFunctionsAnswerTheirComparisonInEveryForm) {
  for (const Binding& f : kBindings) {
    for (const auto& pair : kPairs) {
      SCOPED_TRACE(std::string(f.name) + "(\"" + pair[0] + "\", \"" + pair[1] + "\")");
      // The expected answer is taken from the render core at run time, so this test pins the
      // forwarding and not the ordering itself; the tests with literal results cover some of the
      // ordering.
      const int expected = f.core(pair[0], pair[1]);
      EXPECT_EQ(f.onChars(pair[0], pair[1]), expected);
      // The C texts convert to temporary std::string objects here, while the nxString arguments
      // below are built explicitly.
      EXPECT_EQ(f.onStd(pair[0], pair[1]), expected);
      EXPECT_EQ(f.onNx(nxString(pair[0]), nxString(pair[1])), expected);
    }
  }
}

TEST(OVNaturalOrder, CompareCaseIgnoresCaseAndSkipsWhiteSpace) {
  EXPECT_EQ(Orvane::OVNaturalOrderCompareCase("ABC", "abc"), 0);
  EXPECT_EQ(Orvane::OVNaturalOrderCompareCase("ABC", "abd"), -1);
  // After folding, both texts start with "file", then 10 is compared with 9 as a number and is
  // greater, which gives 1. A character comparison would put '1' before '9' and give the opposite
  // sign.
  EXPECT_EQ(Orvane::OVNaturalOrderCompareCase("File10", "file9"), 1);
  EXPECT_EQ(Orvane::OVNaturalOrderCompareCase("a b", "AB"), 0);
}

// These adapters give predicates with different argument types one plain function signature, so
// they can all sit in a single table.
template <typename Pred>
bool OnStd(const char* a, const char* b) {
  return Pred()(std::string(a), std::string(b));
}
template <typename Pred>
bool OnNx(const char* a, const char* b) {
  return Pred()(nxString(a), nxString(b));
}
template <typename Pred>
bool OnChars(const char* a, const char* b) {
  // The predicate takes its characters by reference, so the address it takes is the start of the
  // whole text. Passing copies of the characters would leave it reading on from a lone char with
  // no terminator.
  return Pred()(*a, *b);
}

// Pairs a predicate, already wrapped by one of the adapters, with the core comparison whose
// negative answer it must mirror.
struct Predicate {
  const char* name;
  bool (*less)(const char*, const char*);
  CoreFn core;
};

// The Space predicates are tied to strnatspacecmp, where the compare function with Space in its
// name is tied to strnatcmp, so the two tables differ on purpose.
const Predicate kPredicates[] = {
    {"OVNaturalOrderSort_Less std", OnStd<Orvane::OVNaturalOrderSort_Less>, strnatcmp},
    {"OVNaturalOrderSort_Less nx", OnNx<Orvane::OVNaturalOrderSort_Less>, strnatcmp},
    {"OVNaturalOrderSortCase_Less std", OnStd<Orvane::OVNaturalOrderSortCase_Less>, strnatcasecmp},
    {"OVNaturalOrderSortCase_Less nx", OnNx<Orvane::OVNaturalOrderSortCase_Less>, strnatcasecmp},
    {"OVNaturalOrderSortSpace_Less std", OnStd<Orvane::OVNaturalOrderSortSpace_Less>,
     strnatspacecmp},
    {"OVNaturalOrderSortSpace_Less nx", OnNx<Orvane::OVNaturalOrderSortSpace_Less>, strnatspacecmp},
    {"OVNaturalOrderSortCaseSpace_Less std", OnStd<Orvane::OVNaturalOrderSortCaseSpace_Less>,
     strnatcasespacecmp},
    {"OVNaturalOrderSortCaseSpace_Less nx", OnNx<Orvane::OVNaturalOrderSortCaseSpace_Less>,
     strnatcasespacecmp},
    {"OVNaturalOrderSortChar_Less", OnChars<Orvane::OVNaturalOrderSortChar_Less>, strnatcmp},
    {"OVNaturalOrderSortCharCase_Less", OnChars<Orvane::OVNaturalOrderSortCharCase_Less>,
     strnatcasecmp},
    {"OVNaturalOrderSortCharSpace_Less", OnChars<Orvane::OVNaturalOrderSortCharSpace_Less>,
     strnatspacecmp},
    {"OVNaturalOrderSortCharCaseSpace_Less", OnChars<Orvane::OVNaturalOrderSortCharCaseSpace_Less>,
     strnatcasespacecmp},
};

TEST(OVNaturalOrder, PredicatesAreTrueExactlyWhenTheComparisonIsNegative) {
  for (const Predicate& p : kPredicates) {
    for (const auto& pair : kPairs) {
      SCOPED_TRACE(std::string(p.name) + "(\"" + pair[0] + "\", \"" + pair[1] + "\")");
      EXPECT_EQ(p.less(pair[0], pair[1]), p.core(pair[0], pair[1]) < 0);
      // The swapped order is checked too: for "same" and "same" both directions must be false, as
      // std::sort and std::map require of a strict ordering.
      EXPECT_EQ(p.less(pair[1], pair[0]), p.core(pair[1], pair[0]) < 0);
    }
  }
}

TEST(OVNaturalOrder, CaseSpacePredicateSortsMenuNames) {
  // Sorted by hand: case folded, spaces compared as characters.
  const std::vector<std::string> expected = {
      "Add",    "Boolean", "Clamp",   "Colour Shader", "Constant", "Convert", "Debug",
      "Divide", "Get",     "Inverse", "Mix",           "Multiply", "Noise",   "Power",
      "Rotate", "Round",   "Step",    "Subtract",      "Trig"};
  std::vector<std::string> names = expected;
  // The fixed seed repeats the same shuffle on every run with a given standard library, so a
  // failure can be reproduced.
  std::shuffle(names.begin(), names.end(), std::mt19937(3));
  std::sort(names.begin(), names.end(), Orvane::OVNaturalOrderSortCaseSpace_Less());
  EXPECT_EQ(names, expected);
}

TEST(OVNaturalOrder, CaseSpacePredicateKeepsSpacesApartAndFoldsCaseInAMap) {
  // The map treats two keys as one when neither sorts before the other, so the predicate alone
  // decides which spellings collide.
  std::map<std::string, int, Orvane::OVNaturalOrderSortCaseSpace_Less> items;
  items["Layer 10"] = 1;
  items["layer 9"] = 2;
  items["LAYER 9"] = 3;  // the same key as "layer 9": the first spelling stays
  items["Layer9"] = 4;   // the space counts
  std::vector<std::string> keys;
  for (const auto& item : items) keys.push_back(item.first);
  // 9 comes before 10 as a number, and a space sorts below the digit '9', so both keys with a
  // space come before "Layer9".
  EXPECT_EQ(keys, (std::vector<std::string>{"layer 9", "Layer 10", "Layer9"}));
  // A fourth spelling still finds the entry, whose value went from 2 to 3 when "LAYER 9" was
  // assigned while its key stayed as it was.
  EXPECT_EQ(items.at("Layer 9"), 3);
}

}  // namespace
