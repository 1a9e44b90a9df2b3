// Tests of the library views' global filters: types, recent periods, missing files and lists.
#include "lvlib/library/library_window_global_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvane/core/absolute_time.h"

namespace {

// The item's extensions in order.
std::vector<nxString> Extensions(const apFileFilterItem& item) {
  // The list is sized first because GetExtension fills a string it is given, so each index must
  // already exist when the loop reaches it.
  std::vector<nxString> out(static_cast<size_t>(item.GetNumExtensions()));
  for (int i = 0; i < item.GetNumExtensions(); ++i)
    item.GetExtension(i, out[static_cast<size_t>(i)]);
  return out;
}

// Test dates are offsets from this value, which keeps the results independent of the machine's
// clock.
constexpr int64_t kNow = 1700000000;  // a fixed "now", in POSIX seconds
int64_t FixedNow() { return kNow; }

// The now source is set through static calls, so it is shared by all filters and outlives a single
// test. SetUp installs the fixed clock before each test and TearDown takes it away again, so that
// no later test in the same program runs on it.
class LibraryWindowGlobalFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { apLibraryWindowGlobalFilter::SetNowSource(&FixedNow); }
  void TearDown() override { apLibraryWindowGlobalFilter::SetNowSource(nullptr); }
};

// The default path is not empty, so an item counts as having its file unless a test passes "". No
// date is set here, which the undated checks in the period test rely on.
apLibraryItemInfo Item(apLibraryItemType type, const char* path = "/c/item") {
  apLibraryItemInfo item;
  item.itemType = type;
  item.filePath = path;
  return item;
}

// The cast to unsigned means the time must not be negative. The smallest value used is 5, and the
// oldest date in the period test, 32 days before kNow, is 1697235200.
apLibraryItemInfo AddedAt(int64_t seconds) {
  apLibraryItemInfo item = Item(kLibraryItemObject);
  Orvane::OVAbsoluteTime t;
  t.SetFromPOSIXTime(static_cast<uint64_t>(seconds));
  item.SetDateAdded(t);
  return item;
}

TEST_F(LibraryWindowGlobalFilterTest, FreshFiltersAcceptTheirTypeOnly) {
  // The base filter is kept out of this array because it takes items of all types, while each of
  // these takes just one.
  const std::unique_ptr<apLibraryWindowGlobalFilter> kinds[] = {
      std::make_unique<apLibraryWindowClipGlobalFilter>(),
      std::make_unique<apLibraryWindowHeightfieldGlobalFilter>(),
      std::make_unique<apLibraryWindowImageGlobalFilter>(),
      std::make_unique<apLibraryWindowObjectGlobalFilter>(),
      std::make_unique<apLibraryWindowProjectGlobalFilter>()};
  apLibraryWindowGlobalFilter base;
  // The kinds answer types 1 to 5, so in the round for type 0 all five must refuse and only the
  // base filter accepts.
  for (apLibraryItemType type = 0; type <= 5; ++type) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(base.Accept(Item(type)));
    // An empty path makes no difference as long as the missing-files step is off.
    EXPECT_TRUE(base.Accept(Item(type, "")));
    for (const auto& kind : kinds) {
      // Comparing with the type test checks both directions at once: a kind must take its own type
      // and refuse the other five.
      EXPECT_EQ(kind->Accept(Item(type)), kind->GetItemType() == type);
      EXPECT_EQ(kind->Accept(Item(type, "")), kind->GetItemType() == type);
    }
  }
  // Five seconds after the epoch is decades before kNow, so this passes only because a fresh
  // filter has no period set.
  apLibraryItemInfo dated = AddedAt(5);
  EXPECT_TRUE(apLibraryWindowObjectGlobalFilter().Accept(dated));
  EXPECT_FALSE(base.AcceptManagedItem());
}

TEST_F(LibraryWindowGlobalFilterTest, ConstantAnswersOfEachKind) {
  struct Row {
    std::unique_ptr<apLibraryWindowGlobalFilter> filter;
    apLibraryItemType type;
    const char* shortName;
    const char* longName;
    // These two flags differ between the kinds; the other four are expected to be true for all
    // rows and are checked together below.
    bool flag4, flag5;
  };
  Row rows[] = {
      {std::make_unique<apLibraryWindowGlobalFilter>(), 0, "", "All Library Items", true, true},
      {std::make_unique<apLibraryWindowClipGlobalFilter>(), 1, "Clips", "All Clips", false, true},
      {std::make_unique<apLibraryWindowHeightfieldGlobalFilter>(), 2, "Heightfields",
       "All Heightfields", false, false},
      {std::make_unique<apLibraryWindowImageGlobalFilter>(), 3, "Images", "All Images", false,
       true},
      {std::make_unique<apLibraryWindowObjectGlobalFilter>(), 4, "Objects", "All Objects", false,
       false},
      {std::make_unique<apLibraryWindowProjectGlobalFilter>(), 5, "Projects", "All Projects", false,
       true},
  };
  // A row owns its filter through a unique_ptr and cannot be copied, so the loop takes it by
  // reference.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.longName);
    const apLibraryWindowGlobalFilter& f = *row.filter;
    EXPECT_EQ(f.GetItemType(), row.type);
    EXPECT_EQ(f.GetShortName(), row.shortName);
    EXPECT_EQ(f.GetLongName(), row.longName);
    EXPECT_TRUE(f.GetViewFlag1() && f.GetViewFlag2() && f.GetViewFlag3() && f.GetViewFlag6());
    EXPECT_EQ(f.GetViewFlag4(), row.flag4);
    EXPECT_EQ(f.GetViewFlag5(), row.flag5);
    const auto items = f.GetFileFilterItems();
    // This stops the test on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(items.empty());
    // The catch-all entry closes the list of each kind and has the id 0.
    EXPECT_EQ(items.back().GetDescription(), "All Files");
    EXPECT_EQ(Extensions(items.back()), std::vector<nxString>{"*"});
    EXPECT_EQ(items.back().GetID(), 0);
  }
}

TEST_F(LibraryWindowGlobalFilterTest, FileDialogListsOfTheKinds) {
  const auto heightfield = apLibraryWindowHeightfieldGlobalFilter().GetFileFilterItems();
  // The size is asserted before indexing, so a shorter list fails here instead of being read past
  // its end.
  ASSERT_EQ(heightfield.size(), 5u);
  EXPECT_EQ(heightfield[1].GetDescription(), "Windows or OS/2 Bitmap");
  EXPECT_EQ(Extensions(heightfield[1]), std::vector<nxString>{"bmp"});
  EXPECT_EQ(Extensions(heightfield[2]), (std::vector<nxString>{"tif", "tiff"}));
  EXPECT_EQ(heightfield[3].GetDescription(), "Truevision Targa");
  // Images have no formats of their own in the dialog, only the catch-all entry.
  EXPECT_EQ(apLibraryWindowImageGlobalFilter().GetFileFilterItems().size(), 1u);
  const auto project = apLibraryWindowProjectGlobalFilter().GetFileFilterItems();
  ASSERT_EQ(project.size(), 2u);
  EXPECT_EQ(project[0].GetDescription(), "Lumivale 4 project");
  EXPECT_EQ(Extensions(project[0]), (std::vector<nxString>{"lvd", "xml"}));
  const auto object = apLibraryWindowObjectGlobalFilter().GetFileFilterItems();
  ASSERT_EQ(object.size(), 4u);
  EXPECT_EQ(object[2].GetDescription(), "Lightwave LWO");
  EXPECT_EQ(Extensions(object[2]), std::vector<nxString>{"lwo"});
  const auto clip = apLibraryWindowClipGlobalFilter().GetFileFilterItems();
  ASSERT_EQ(clip.size(), 2u);
  EXPECT_EQ(Extensions(clip[0]), std::vector<nxString>{"lvc"});
}

TEST_F(LibraryWindowGlobalFilterTest, RecentPeriodsEndOneMicrosecondBeforeNow) {
  struct Case {
    // Code 0 sets no limit, so even a date an hour in the future passes. Codes 1 to 4 reach back
    // 1, 2, 7 and 31 days, and a code outside these, such as 7, lets nothing through. The start of
    // a period belongs to it but now itself does not: for code 1, 1700000000 - 86400 = 1699913600
    // passes, 1699913599 is too old, and 1700000000 fails.
    uint32_t code;
    int64_t secondsAgo;
    bool passes;
  };
  const Case kCases[] = {
      {1, 23 * 3600, true},
      {1, 25 * 3600, false},
      {1, 0, false},
      {1, -10, false},
      {1, 86400, true},
      {1, 86401, false},
      {2, 47 * 3600, true},
      {2, 49 * 3600, false},
      {3, 6 * 86400, true},
      {3, 8 * 86400, false},
      {4, 30 * 86400, true},
      {4, 32 * 86400, false},
      {7, 3600, false},
      {0, -3600, true},
      // Each period's edges: its whole span passes, one second more does not.
      {2, 172800, true},
      {2, 172801, false},
      {3, 604800, true},
      {3, 604801, false},
      {4, 2678400, true},
      {4, 2678401, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.secondsAgo);
    // A new filter for each case keeps one code from carrying over into the next. The item's type
    // matches the filter, so only the date can decide the result.
    apLibraryWindowObjectGlobalFilter filter;
    filter.SetAddedWithin(c.code);
    EXPECT_EQ(filter.GetAddedWithin(), c.code);
    EXPECT_EQ(filter.Accept(AddedAt(kNow - c.secondsAgo)), c.passes);
  }
  // AcceptDateAdded is called directly here, so neither type nor path has a part in the answer.
  apLibraryWindowGlobalFilter filter;
  filter.SetAddedWithin(1);
  EXPECT_FALSE(filter.AcceptDateAdded(Item(kLibraryItemObject)));  // no date never passes
  filter.SetAddedWithin(0);
  // With no period set the date is not needed, so the same undated item passes.
  EXPECT_TRUE(filter.AcceptDateAdded(Item(kLibraryItemObject)));
}

TEST_F(LibraryWindowGlobalFilterTest, MissingFilesOnlyPassesEmptyPathsOfTheType) {
  apLibraryWindowObjectGlobalFilter filter;
  filter.SetMissingFilesOnly(1);
  EXPECT_EQ(filter.GetMissingFilesOnly(), 1);
  EXPECT_TRUE(filter.Accept(Item(kLibraryItemObject, "")));
  EXPECT_FALSE(filter.Accept(Item(kLibraryItemObject, "/c/tree.lvo")));
  // The file is missing but the type is wrong: the missing-files step narrows the type test and
  // does not replace it.
  EXPECT_FALSE(filter.Accept(Item(kLibraryItemImage, "")));
}

// Every kind's whole file-dialog list, each entry with its description and extensions.
TEST_F(LibraryWindowGlobalFilterTest, EveryFileDialogListEntryInOrder) {
  using Entry = std::pair<std::string, std::vector<std::string>>;
  using List = std::vector<Entry>;
  // This entry ends each expected list, and for the base and image filters it is the whole list.
  const Entry all{"All Files", {"*"}};
  struct Case {
    const char* kind;
    std::unique_ptr<apLibraryWindowGlobalFilter> filter;
    List list;
  };
  Case cases[] = {
      {"base", std::make_unique<apLibraryWindowGlobalFilter>(), {all}},
      {"image", std::make_unique<apLibraryWindowImageGlobalFilter>(), {all}},
      {"clip",
       std::make_unique<apLibraryWindowClipGlobalFilter>(),
       {{"Lumivale Clips", {"lvc"}}, all}},
      {"heightfield",
       std::make_unique<apLibraryWindowHeightfieldGlobalFilter>(),
       {{"Lumivale Heightfield Files", {"lvt"}},
        {"Windows or OS/2 Bitmap", {"bmp"}},
        {"TIFF or GeoTIFF", {"tif", "tiff"}},
        {"Truevision Targa", {"tga", "targa"}},
        all}},
      {"object",
       std::make_unique<apLibraryWindowObjectGlobalFilter>(),
       {{"Lumivale Object", {"lvo"}}, {"Wavefront OBJ", {"obj"}}, {"Lightwave LWO", {"lwo"}}, all}},
      {"project",
       std::make_unique<apLibraryWindowProjectGlobalFilter>(),
       {{"Lumivale 4 project", {"lvd", "xml"}}, all}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The list is rebuilt from standard strings so that one comparison covers the number of
    // entries, their order, descriptions and extensions.
    List list;
    for (const apFileFilterItem& item : c.filter->GetFileFilterItems()) {
      std::vector<std::string> extensions;
      for (const nxString& extension : Extensions(item)) extensions.push_back(extension.Str());
      list.emplace_back(item.GetDescription().Str(), extensions);
    }
    EXPECT_EQ(list, c.list);
  }
}

// The base filter's missing-files step holds for items of every type.
TEST_F(LibraryWindowGlobalFilterTest, TheBaseFilterMissingFilesOnlyPassesEmptyPaths) {
  apLibraryWindowGlobalFilter filter;
  filter.SetMissingFilesOnly(1);
  // Two different types show that the base filter decides by the path alone.
  for (apLibraryItemType type : {kLibraryItemUnknown, kLibraryItemImage}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(filter.Accept(Item(type, "")));
    EXPECT_FALSE(filter.Accept(Item(type, "/c/pic.tif")));
  }
}

}  // namespace
