// Tests of the library database's edits of stored items: metadata fields, previews, tags,
// favourites, recently added items and the collection tree.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lvlib/library/ls_database.h"
#include "lvlib/library/ls_database_testing.h"

namespace {

// Every test here starts from one stored item, "Rock", and edits it through the closed database
// object by its id. Results are read back by two routes: Load goes through the library's own
// loading, while Rows, Count and Sql look at the tables over separate connections to the same
// file. The second route shows what Load hides, such as duplicate or orphaned rows. Triggers and
// raw updates create the states that the public calls cannot produce.
class LSDatabaseMetadataTest : public LSDatabaseTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since it points the path seam at this test's own file,
    // which Initialise then fills.
    LSDatabaseTest::SetUp();
    db.Initialise();
    apLibraryItemInfo item;
    item.itemType = kLibraryItemObject;
    // The object file really exists on disk, whereas the preview is only a name that no test
    // creates.
    item.filePath = nxString(MakeFile("rock.obj"));
    item.previewFile = "rock.png";
    item.name = "Rock";
    item.rating = 1;
    item.count = 2;
    id = db.AddLibraryItem(item, nullptr);
    // AddLibraryItem answers 0 on failure. A fatal failure in SetUp keeps the test body from
    // running with a useless id.
    ASSERT_NE(id, 0u);
  }

  // A missing item is reported as a failure but yields a default item, so the caller's checks go
  // on instead of at() throwing.
  apLibraryItemInfo Load() {
    const apLibraryItemMap items = db.LoadLibraryItems();
    EXPECT_EQ(items.count(id), 1u);
    return items.count(id) ? items.at(id) : apLibraryItemInfo();
  }
  // Flattens five tables into one list for before-and-after comparison. The "|" after each table
  // keeps a value from moving between neighbouring tables unnoticed; an empty table shows as
  // nothing before its mark.
  std::vector<std::string> Everything() {
    std::vector<std::string> all;
    for (const char* table : {"metadata", "preview_file", "library_item", "tag_map", "tags"}) {
      const std::vector<std::string> rows = Rows(std::string("SELECT * FROM ") + table);
      all.insert(all.end(), rows.begin(), rows.end());
      all.push_back("|");
    }
    return all;
  }

  apLSDatabase db;
  uint32_t id = 0;
};

TEST_F(LSDatabaseMetadataTest, SettersOnAnUnknownIdChangeNothing) {
  // The tag is stored first so that SetTags below names one that could be mapped. The unknown id
  // is then the only reason for nothing to happen.
  ASSERT_TRUE(db.AddTags({"rock"}));
  const std::vector<std::string> before = Everything();
  // Only one item is stored, so id + 10 belongs to no row.
  const uint32_t unknown = id + 10;
  db.SetName(unknown, "x");
  db.SetDescription(unknown, "x");
  db.SetOtherInfo(unknown, "x");
  db.SetRating(unknown, 5);
  db.SetCount(unknown, 5);
  db.ClearCategory(unknown);
  db.SetTags(unknown, {"rock"});
  EXPECT_FALSE(db.SetPreviewFile(unknown, "x.png"));
  EXPECT_EQ(Everything(), before);
}

TEST_F(LSDatabaseMetadataTest, FieldsReadBackAfterSetting) {
  db.SetName(id, "Granite");
  db.SetDescription(id, "A boulder");
  db.SetOtherInfo(id, "from the quarry");
  // 4000000000 lies above 2147483647, the largest signed 32-bit value; passing through an int32_t
  // would turn it into -294967296.
  db.SetRating(id, 4000000000u);  // unsigned all the way
  db.SetCount(id, 123456);
  db.ClearCategory(id);
  const apLibraryItemInfo item = Load();
  EXPECT_EQ(item.name, nxString("Granite"));
  EXPECT_EQ(item.description, nxString("A boulder"));
  EXPECT_EQ(item.otherInfo, nxString("from the quarry"));
  EXPECT_EQ(item.rating, 4000000000u);
  EXPECT_EQ(item.count, 123456u);
  EXPECT_EQ(item.category, kLibraryCategoryNone);
  // The row has to be a single one, with the cleared category reading as an empty text and both
  // numbers stored as SQLite integers.
  EXPECT_EQ(Rows("SELECT category, typeof(rating), typeof(count) FROM metadata"),
            (std::vector<std::string>{"", "integer", "integer"}));
  // The test never opens db itself, so each call above ran on a temporary connection and left the
  // object closed.
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(LSDatabaseMetadataTest, APreviewRowIsUpdatedInPlaceOrAddedAndLinked) {
  // The link is the id of the preview_file row. An unchanged link together with a row count of 1
  // proves that the old row was rewritten, not replaced by a second one.
  const std::vector<std::string> previewID =
      Rows("SELECT preview_file FROM library_item WHERE P_ID = ?1", {apLSValue::Integer(id)});
  EXPECT_TRUE(db.SetPreviewFile(id, "/previews/rock 2.png"));
  EXPECT_EQ(Load().previewFile, nxString("/previews/rock 2.png"));
  EXPECT_EQ(Rows("SELECT preview_file FROM library_item WHERE P_ID = ?1", {apLSValue::Integer(id)}),
            previewID);
  EXPECT_EQ(Count("preview_file"), 1);

  // An item whose link was lost gets a new row.
  ASSERT_TRUE(Sql("UPDATE library_item SET preview_file = 0"));
  EXPECT_TRUE(db.SetPreviewFile(id, "/previews/rock 3.png"));
  // The row that lost its link stays in the table, so the new one makes two.
  EXPECT_EQ(Count("preview_file"), 2);
  EXPECT_NE(Rows("SELECT preview_file FROM library_item WHERE P_ID = ?1", {apLSValue::Integer(id)}),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(Load().previewFile, nxString("/previews/rock 3.png"));
}

TEST_F(LSDatabaseMetadataTest, AddedTagsAreListedOnceEach) {
  EXPECT_TRUE(db.AddTags({"granite", "grey"}));
  // "grey" is already stored and the tag column is UNIQUE, yet the call succeeds and still adds
  // "moss": four names given, three rows kept.
  EXPECT_TRUE(db.AddTags({"grey", "moss"}));
  EXPECT_EQ(db.GetAllTags(), (std::set<nxString>{"granite", "grey", "moss"}));
  EXPECT_EQ(Count("tags"), 3);
}

TEST_F(LSDatabaseMetadataTest, SetTagsMapsOnlyStoredTagsAndTheEmptySetRemovesAll) {
  ASSERT_TRUE(db.AddTags({"granite", "grey"}));
  db.SetTags(id, {"granite", "grey", "never added"});
  EXPECT_EQ(Load().tags, (std::set<nxString>{"granite", "grey"}));
  EXPECT_EQ(Count("tag_map"), 2);
  EXPECT_EQ(db.GetAllTags(), (std::set<nxString>{"granite", "grey"}));  // none created

  // SetTags replaces the whole set, so "granite" loses its mapping while its row in tags remains.
  db.SetTags(id, {"grey"});
  EXPECT_EQ(Load().tags, std::set<nxString>{"grey"});
  db.SetTags(id, {});
  EXPECT_TRUE(Load().tags.empty());
  EXPECT_EQ(Count("tag_map"), 0);
}

TEST_F(LSDatabaseMetadataTest, AFailedSetTagsKeepsTheOldTags) {
  ASSERT_TRUE(db.AddTags({"granite", "grey"}));
  db.SetTags(id, {"granite"});
  // Only the mapping of "grey" is refused. RAISE(ABORT) undoes just the failing statement, so the
  // trigger itself does not bring back anything that earlier statements of SetTags removed.
  ASSERT_TRUE(SqlScript(
      "CREATE TRIGGER no_grey BEFORE INSERT ON tag_map WHEN NEW.tags_ID = (SELECT P_ID FROM tags "
      "WHERE tag = 'grey') BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  db.SetTags(id, {"granite", "grey"});
  EXPECT_EQ(Load().tags, std::set<nxString>{"granite"});
  // The row count catches a doubled "granite" mapping, which the set from Load would hide.
  EXPECT_EQ(Count("tag_map"), 1);
}

TEST_F(LSDatabaseMetadataTest, FavouritesTwiceAreListedTwiceAndRemovedTogether) {
  EXPECT_FALSE(TableExists("favourites"));
  // Listing before the table exists gives an empty list.
  EXPECT_TRUE(db.GetFavourites().empty());
  EXPECT_TRUE(db.AddFavourite(5));
  EXPECT_TRUE(db.AddFavourite(7));
  EXPECT_TRUE(db.AddFavourite(5));
  // The list follows the order of adding and keeps repeats. Only one item is stored, so adding
  // does not require the id to name an existing item.
  EXPECT_EQ(db.GetFavourites(), (std::vector<uint32_t>{5, 7, 5}));
  // Removal goes by item id, not by row, so both entries for 5 disappear in one call.
  EXPECT_TRUE(db.RemoveFavourite(5));
  EXPECT_EQ(db.GetFavourites(), std::vector<uint32_t>{7});
}

TEST_F(LSDatabaseMetadataTest, RecentlyAddedKeepsEveryEntryInOrder) {
  EXPECT_TRUE(db.AddRecentlyAdded(3));
  EXPECT_TRUE(db.AddRecentlyAdded(1));
  EXPECT_TRUE(db.AddRecentlyAdded(3));
  // Neither sorted nor reduced to distinct ids: the second 3 stays behind the 1.
  EXPECT_EQ(db.GetRecentlyAdded(), (std::vector<uint32_t>{3, 1, 3}));
}

TEST_F(LSDatabaseMetadataTest, TheCollectionSetStartsAtTheRoot) {
  const std::set<apLibraryCollectionItem> collections = db.GetCollectionItems();
  // Fatal on purpose, because begin() of an empty set must not be dereferenced below.
  ASSERT_EQ(collections.size(), 16u);
  EXPECT_EQ(*collections.begin(), apLibraryCollectionItem(1, 0, "!#!$COLLECTION_ROOT$!#!"));
  EXPECT_EQ(collections.count(apLibraryCollectionItem(16, 13, "Water")), 1u);
}

TEST_F(LSDatabaseMetadataTest, DeletingACollectionLeavesItsChildrenWithTheirParentId) {
  // Two mappings belong to the collection about to be deleted and one to its child "Flowers", so
  // the last check can tell them apart.
  ASSERT_TRUE(Sql("INSERT INTO collection_map VALUES (5, 1), (5, 2), (6, 1)"));
  EXPECT_TRUE(db.DeleteCollectionItem(5));  // "Plants"
  const std::set<apLibraryCollectionItem> collections = db.GetCollectionItems();
  EXPECT_EQ(collections.size(), 15u);
  EXPECT_EQ(collections.count(apLibraryCollectionItem(5, 2, "Plants")), 0u);
  // The four children still name 5 as their parent although that row is gone; the delete neither
  // cascades nor moves them up.
  for (const apLibraryCollectionItem& child :
       {apLibraryCollectionItem(6, 5, "Flowers"), apLibraryCollectionItem(7, 5, "Other"),
        apLibraryCollectionItem(8, 5, "Shrubs"), apLibraryCollectionItem(9, 5, "Trees")})
    EXPECT_EQ(collections.count(child), 1u) << child.name.Str();
  EXPECT_EQ(Rows("SELECT * FROM collection_map"), (std::vector<std::string>{"6", "1"}));
}

TEST_F(LSDatabaseMetadataTest, TextsWithQuotesAreBoundNotPasted) {
  // Pasted between single quotes, this text would end the literal and start a DROP statement. As a
  // bound value it is stored like any other name.
  const nxString hostile("x'); DROP TABLE tags; --");
  const nxString quoted("O'Brien's \"grey\"");
  ASSERT_TRUE(db.AddTags({quoted, hostile}));
  db.SetTags(id, {quoted, hostile});
  db.SetName(id, hostile);
  EXPECT_TRUE(db.SetPreviewFile(id, quoted));
  const apLibraryItemInfo item = Load();
  EXPECT_EQ(item.name, hostile);
  EXPECT_EQ(item.previewFile, quoted);
  EXPECT_EQ(item.tags, (std::set<nxString>{quoted, hostile}));
  EXPECT_TRUE(TableExists("tags"));
}

}  // namespace
