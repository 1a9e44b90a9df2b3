// Tests of the library item descriptions: type texts, display names, dates and orderings.
#include "lvlib/library/library_item_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lvlib/library/library_collection_item.h"
#include "orvane/core/absolute_time.h"

namespace {

// Checks library descriptions from their type texts through copying and dates to the sort orders,
// and the collection entries' comparisons as well. Two helpers build the input: one makes an item
// with a name, type and count, the other a time from whole seconds. The ordering tests mostly give
// the items names that would sort the other way, so a comparison that skipped its main key would
// fail. Stored dates are used wherever an exact time is expected, as a file's own date varies.
TEST(LibraryItemType, TextsOfTheTableAndUnknownForEveryOtherValue) {
  const char* const kTexts[] = {"Unknown", "Clip", "Heightfield", "Image", "Object", "Project"};
  for (apLibraryItemType type = 0; type <= 5; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(apLibraryItemTypeToString(type), nxString(kTexts[type]));
    // Type 0 makes the round trip too, although the lookup never compares with "Unknown": an
    // unmatched text yields 0.
    EXPECT_EQ(apLibraryItemTypeFromString(kTexts[type]), type);
  }
  // The first value past the table, a negative one and a distant one.
  for (apLibraryItemType type : {6, -1, 1000})
    EXPECT_EQ(apLibraryItemTypeToString(type), "Unknown");
  // Near misses: a longer word, no text, and the right words in the wrong case.
  for (const char* text : {"Unknown", "Clips", "", "clip", "OBJECT"})
    EXPECT_EQ(apLibraryItemTypeFromString(text), kLibraryItemUnknown) << text;
}

// Sets only what the orderings read; everything else keeps its default, so ratings are 0 and dates
// are null.
apLibraryItemInfo Named(const char* name, apLibraryItemType type = kLibraryItemUnknown,
                        uint32_t count = 0) {
  apLibraryItemInfo info;
  info.name = name;
  info.itemType = type;
  info.count = count;
  return info;
}

Orvane::OVAbsoluteTime AtSeconds(uint64_t seconds) {
  Orvane::OVAbsoluteTime t;
  t.SetFromPOSIXTime(seconds);
  return t;
}

TEST(LibraryItemInfo, DisplayNameIsTheNameElseTheFileNameOfThePath) {
  apLibraryItemInfo info;
  // With neither a name nor a path the result is empty.
  EXPECT_EQ(info.GetDisplayName(), "");
  info.filePath = "/content/rocks/granite.lvo";
  EXPECT_EQ(info.GetDisplayName(), "granite.lvo");
  info.name = "Grey granite";
  EXPECT_EQ(info.GetDisplayName(), "Grey granite");
}

TEST(LibraryItemInfo, CopiesOwnTheirDatesAndKeepNullDatesNull) {
  apLibraryItemInfo plain;
  plain.name = "plain";
  plain.tags = {"moss", "rock"};
  // Copying must cope with null dates and leave them null.
  apLibraryItemInfo copy(plain);
  EXPECT_EQ(copy.modificationDate, nullptr);
  EXPECT_EQ(copy.dateAdded, nullptr);
  EXPECT_EQ(copy.tags, plain.tags);

  apLibraryItemInfo dated;
  dated.SetModificationDate(AtSeconds(1000));
  dated.SetDateAdded(AtSeconds(2000));
  apLibraryItemInfo other;
  other = dated;
  ASSERT_NE(other.modificationDate, nullptr);
  ASSERT_NE(other.dateAdded, nullptr);
  // These compare pointers, not times: the copy must hold other objects, and the next check shows
  // that the time itself came across.
  EXPECT_NE(other.modificationDate, dated.modificationDate);
  EXPECT_NE(other.dateAdded, dated.dateAdded);
  EXPECT_EQ(other.dateAdded->GetPOSIXTime(), 2000);
  // Moving the copy's date to 5 must leave the source at 2000, which would fail if the two shared
  // one object.
  other.dateAdded->SetFromPOSIXTime(5);
  EXPECT_EQ(dated.dateAdded->GetPOSIXTime(), 2000);

  other = other;  // self-assignment keeps everything
  EXPECT_EQ(other.dateAdded->GetPOSIXTime(), 5);

  apClipLibraryItemInfo clip;
  EXPECT_EQ(clip.itemType, kLibraryItemClip);
  clip.connectionTips = "connect to the terrain";
  clip.SetDateAdded(AtSeconds(7));
  apClipLibraryItemInfo clipCopy(clip);
  EXPECT_EQ(clipCopy.connectionTips, "connect to the terrain");
  // The clip's copy constructor gets separate dates through its base.
  EXPECT_NE(clipCopy.dateAdded, clip.dateAdded);
}

TEST(LibraryItemInfo, ModificationDateIsTheStoredOneElseNullForAMissingFile) {
  apLibraryItemInfo info;
  info.filePath = "/no/such/folder/missing.lvd";
  EXPECT_EQ(info.GetModificationDate(), nullptr);
  info.filePath = "/proc/self/exe";  // present on every run
  const auto looked = info.GetModificationDate();
  ASSERT_NE(looked, nullptr);
  // The file's real date is unknown here, so it is only required to lie after 1970.
  EXPECT_GT(looked->GetPOSIXTime(), 0);
  EXPECT_EQ(info.modificationDate, nullptr);  // not stored
  info.filePath = "/no/such/folder/missing.lvd";
  // A stored date is returned without looking at the file, so it works even for a path that does
  // not exist.
  info.SetModificationDate(AtSeconds(1234));
  const auto date = info.GetModificationDate();
  EXPECT_EQ(date, info.modificationDate);  // shared, not copied
  EXPECT_EQ(date->GetPOSIXTime(), 1234);
}

TEST(LibraryItemSort, OrderingsByTheirKeysThenByNaturalName) {
  // Read as characters, '1' would come before '2' and put "Rock 10" first; read as numbers, 2 is
  // less than 10.
  EXPECT_TRUE(apLibraryItemSortName_Less()(Named("rock 2"), Named("Rock 10")));
  EXPECT_FALSE(apLibraryItemSortName_Less()(Named("Rock 10"), Named("rock 2")));

  // The names run against the ratings, so the first check passes only if the rating is compared
  // first.
  apLibraryItemInfo low = Named("b"), high = Named("a");
  low.rating = 1;
  high.rating = 3;
  EXPECT_TRUE(apLibraryItemSortRating_Less()(low, high));
  // With both ratings at 1 the names decide, and "b" is not less than "a".
  high.rating = 1;
  EXPECT_FALSE(apLibraryItemSortRating_Less()(low, high));

  // Type 1 precedes type 5 although "z" follows "a"; the next line has equal types and falls back
  // to the names.
  EXPECT_TRUE(apLibraryItemSortType_Less()(Named("z", 1), Named("a", 5)));
  EXPECT_TRUE(apLibraryItemSortType_Less()(Named("a", 5), Named("b", 5)));
}

TEST(LibraryItemSort, TypeDetailPutsImagesFirstAndObjectsByCount) {
  std::vector<apLibraryItemInfo> items = {
      Named("tree", kLibraryItemObject, 10),  Named("bush", kLibraryItemObject, 9),
      Named("sky", kLibraryItemImage),        Named("b-rock", kLibraryItemObject, 4),
      Named("a-rock", kLibraryItemObject, 4), Named("cloud", kLibraryItemImage)};
  // Images are type 3 and objects type 4, so "cloud" and "sky" lead by name. The objects follow by
  // count: the two with 4 in name order, then "bush" with 9 and "tree" with 10.
  std::sort(items.begin(), items.end(), apLibraryItemSortTypeDetail_Less());
  const char* const kOrder[] = {"cloud", "sky", "a-rock", "b-rock", "bush", "tree"};
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].name, kOrder[i]) << i;
}

TEST(LibraryItemSort, DatesOrderOnlyWhenBothAreSet) {
  // The later item has the earlier name, so each result shows whether the date or the name
  // decided.
  apLibraryItemInfo early = Named("zebra"), late = Named("aardvark");
  early.SetDateAdded(AtSeconds(100));
  EXPECT_TRUE(apLibraryItemSortDateAdded_Less()(late, early));  // only one dated: by name
  late.SetDateAdded(AtSeconds(200));
  EXPECT_TRUE(apLibraryItemSortDateAdded_Less()(early, late));
  EXPECT_FALSE(apLibraryItemSortDateAdded_Less()(late, early));
  late.SetDateAdded(AtSeconds(100));
  EXPECT_TRUE(apLibraryItemSortDateAdded_Less()(late, early));  // equal dates: by name

  // Neither item has a path; the stored dates are enough for this ordering.
  early.SetModificationDate(AtSeconds(100));
  late.SetModificationDate(AtSeconds(200));
  EXPECT_TRUE(apLibraryItemSortDateModified_Less()(early, late));
}

TEST(LibraryCollectionItem, NamesDifferingOnlyInCaseAreDistinctAndStrcmpOrdered) {
  const apLibraryCollectionItem upper(3, 1, "Rocks"), lower(3, 1, "rocks");
  EXPECT_FALSE(upper == lower);
  EXPECT_TRUE(upper < lower);  // 'R' < 'r'
  EXPECT_FALSE(lower < upper);
  EXPECT_TRUE(apLibraryCollectionItem(3, 1, "Rocks") == upper);
  // The smaller collection id wins although parent 9 is greater than 1.
  EXPECT_TRUE(apLibraryCollectionItem(2, 9, "z") < upper);
  // With equal collections, parent 0 precedes parent 1 although "z" follows "Rocks".
  EXPECT_TRUE(apLibraryCollectionItem(3, 0, "z") < upper);
  apLibraryCollectionItem fresh;
  EXPECT_EQ(fresh.collectionID, 0u);
  EXPECT_EQ(fresh.parentID, 0u);
  EXPECT_EQ(fresh.name, "");
}

// The fields a description starts with, and those of the descriptions made for saved
// heightfields and loaded objects.
TEST(LibraryItemInfo, NewAndMadeDescriptionsHoldTheirFields) {
  struct Case {
    const char* what;
    apLibraryItemInfo info;
    apLibraryItemType type;
    uint32_t category, count;
    const char* path;
  };
  // The table below stores this clip as a plain apLibraryItemInfo, which keeps the base fields and
  // the clip type but drops the four connection texts. Those are therefore checked on this object
  // at the end.
  const apClipLibraryItemInfo clip;
  const Case cases[] = {
      {"new", apLibraryItemInfo(), kLibraryItemUnknown, 1, 0, ""},
      {"new clip", clip, kLibraryItemClip, 1, 0, ""},
      {"heightfield", apDescribeSavedHeightfield("/t/hills.lvt"), kLibraryItemHeightfield, 1, 0,
       "/t/hills.lvt"},
      {"object", apDescribeLoadedObject("/o/tree.obj", 1234), kLibraryItemObject, 5, 1234,
       "/o/tree.obj"},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message, since all cases share the same checks.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.info.itemID, 0u);
    EXPECT_EQ(c.info.itemType, c.type);
    EXPECT_EQ(c.info.category, c.category);
    EXPECT_EQ(c.info.rating, 0u);
    EXPECT_EQ(c.info.count, c.count);
    EXPECT_EQ(c.info.filePath, c.path);
    EXPECT_EQ(c.info.previewFile, "");
    EXPECT_EQ(c.info.name, "");
    EXPECT_EQ(c.info.description, "");
    EXPECT_EQ(c.info.otherInfo, "");
    EXPECT_TRUE(c.info.tags.empty());
    EXPECT_EQ(c.info.modificationDate, nullptr);
    EXPECT_EQ(c.info.dateAdded, nullptr);
  }
  for (const nxString* text : {&clip.connectionTips, &clip.inputConnectionNode,
                               &clip.inputConnectionParam, &clip.outputConnectionNode})
    EXPECT_EQ(*text, "");
}

}  // namespace
