// Tests of the library database's whole items: adding, loading, looking up and deleting, with
// the failures that must leave no partial item behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lvlib/library/ls_database.h"
#include "lvlib/library/ls_database_testing.h"
#include "orvane/core/absolute_time.h"

namespace {

// Each test starts with a database set up by Initialise. The counts and SQL helpers look at the
// tables directly, so stored rows are checked apart from what the class itself reports.
class LSDatabaseItemsTest : public LSDatabaseTest {
 protected:
  void SetUp() override {
    LSDatabaseTest::SetUp();
    db.Initialise();
  }

  // The item's file is really created, since adding takes a persistent reference to it. The
  // preview path is only text, and no file is made for it.
  apLibraryItemInfo MakeItem(const std::string& fileName) {
    apLibraryItemInfo item;
    item.itemType = kLibraryItemObject;
    item.filePath = nxString(MakeFile(fileName));
    item.previewFile = nxString(Folder() + "/" + fileName + ".png");
    item.name = "Granite boulder";
    item.description = "A weathered rock";
    item.otherInfo = "scanned";
    item.rating = 4;
    item.count = 12000;
    return item;
  }
  // The item is taken by value, so the date and name that adding fills in do not reach the caller.
  // Tests that look at them call db.AddLibraryItem themselves.
  uint32_t Add(apLibraryItemInfo item) { return db.AddLibraryItem(item, nullptr); }

  // Rows of every table an item is spread over.
  std::vector<int> ItemRowCounts() {
    return {Count("library_item"), Count("item_file"), Count("preview_file"), Count("metadata")};
  }

  apLSDatabase db;
};

TEST_F(LSDatabaseItemsTest, AddingAnItem) {
  struct Case {
    const char* what;
    bool emptyPath;
    bool emptyName;
    bool noPreview;
    bool added;
  };
  const Case kCases[] = {
      {"every field", false, false, false, true},
      {"empty path", true, false, false, false},
      {"empty name", false, true, false, true},
      {"no preview", false, false, true, true},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The counter gives each case its own path, as a repeated one would be treated as already
    // stored. The empty name case is the third, with n = 2, which is why its name is expected to
    // become item2.obj.
    apLibraryItemInfo item = MakeItem("item" + std::to_string(n++) + ".obj");
    if (c.emptyPath) item.filePath = "";
    if (c.emptyName) item.name = "";
    if (c.noPreview) item.previewFile = "";
    const std::vector<int> before = ItemRowCounts();
    // The odd start value shows that outID is written even when nothing is added: for the empty
    // path it must end as 0, equal to the returned id.
    uint32_t outID = 99;
    const uint32_t id = db.AddLibraryItem(item, &outID);
    EXPECT_EQ(outID, id);
    if (!c.added) {
      EXPECT_EQ(id, 0u);
      EXPECT_EQ(ItemRowCounts(), before);
      EXPECT_TRUE(db.IsOpen());  // an empty path stops before anything, the connection included
      db.Close();
      continue;
    }
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(db.IsOpen());
    for (size_t i = 0; i < before.size(); ++i) {
      // One add must give exactly one new row in each of the four tables.
      EXPECT_EQ(ItemRowCounts()[i], before[i] + 1);
    }
    // Follows the link from the item to its metadata row and reads the link back. It would show 0
    // if the update after the inserts had not been made.
    EXPECT_EQ(Rows("SELECT library_item_id FROM metadata WHERE P_ID = "
                   "(SELECT metadata FROM library_item WHERE P_ID = ?1)",
                   {apLSValue::Integer(id)}),
              std::vector<std::string>{std::to_string(id)});
    // The date is set in the caller's own item, though MakeItem leaves it out.
    ASSERT_TRUE(item.dateAdded);
    if (c.emptyName) {
      EXPECT_EQ(item.name, nxString("item2.obj"));  // left in the caller's item
    }
    if (c.noPreview) {
      // A missing preview is stored as a row with empty text, not as a missing row, since an item
      // without a preview row would not load.
      EXPECT_EQ(Rows("SELECT file_name FROM preview_file WHERE P_ID = "
                     "(SELECT preview_file FROM library_item WHERE P_ID = ?1)",
                     {apLSValue::Integer(id)}),
                std::vector<std::string>{""});
    }
  }
}

// Only the path decides what counts as the same item: the second one has another name and is still
// refused. The return is 0 because nothing was added, while outID leads to the stored item.
TEST_F(LSDatabaseItemsTest, TheSamePathTwiceGivesTheFirstIdAndAddsNothing) {
  const apLibraryItemInfo item = MakeItem("rock.obj");
  const uint32_t first = Add(item);
  ASSERT_NE(first, 0u);
  const std::vector<int> before = ItemRowCounts();
  apLibraryItemInfo again = item;
  again.name = "another name";
  uint32_t outID = 0;
  EXPECT_EQ(db.AddLibraryItem(again, &outID), 0u);
  EXPECT_EQ(outID, first);
  EXPECT_EQ(ItemRowCounts(), before);
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(LSDatabaseItemsTest, ALoadedItemHasEveryStoredField) {
  apLibraryItemInfo item = MakeItem("boulder.obj");
  // Category and tags are filled in to show that adding ignores them. The metadata row gets an
  // empty category, and tags are linked only through SetTags, so the loaded item has neither.
  item.category = kLibraryCategoryObjects;
  item.tags = {"ignored until set"};
  const uint32_t id = db.AddLibraryItem(item, nullptr);
  ASSERT_NE(id, 0u);

  const apLibraryItemMap items = db.LoadLibraryItems();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items.count(id), 1u);
  const apLibraryItemInfo& loaded = items.at(id);
  EXPECT_EQ(loaded.itemID, id);
  EXPECT_EQ(loaded.itemType, kLibraryItemObject);
  EXPECT_EQ(loaded.category, kLibraryCategoryNone);
  EXPECT_EQ(loaded.filePath, item.filePath);
  EXPECT_EQ(loaded.previewFile, item.previewFile);
  EXPECT_EQ(loaded.name, nxString("Granite boulder"));
  EXPECT_EQ(loaded.description, nxString("A weathered rock"));
  EXPECT_EQ(loaded.otherInfo, nxString("scanned"));
  EXPECT_EQ(loaded.rating, 4u);
  EXPECT_EQ(loaded.count, 12000u);
  EXPECT_TRUE(loaded.tags.empty());
  ASSERT_TRUE(loaded.dateAdded);
  // The item passed in carries the date that was stored, so the two must agree to the second after
  // the trip through the database as text.
  EXPECT_EQ(loaded.dateAdded->GetPOSIXTime(), item.dateAdded->GetPOSIXTime());
  EXPECT_FALSE(db.IsOpen());
}

// With two rows in the table, a wrong step from one row to the next would mix up their values.
// Different types make that visible.
TEST_F(LSDatabaseItemsTest, ItemsLoadInIdOrderWithTheirOwnTypes) {
  apLibraryItemInfo image = MakeItem("a.png");
  image.itemType = kLibraryItemImage;
  apLibraryItemInfo project = MakeItem("b.lvd");
  project.itemType = kLibraryItemProject;
  const uint32_t imageID = Add(image);
  const uint32_t projectID = Add(project);
  const apLibraryItemMap items = db.LoadLibraryItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.at(imageID).itemType, kLibraryItemImage);
  EXPECT_EQ(items.at(projectID).itemType, kLibraryItemProject);
}

TEST_F(LSDatabaseItemsTest, AnItemWhoseFileIsGoneLoadsWithAnEmptyPath) {
  const apLibraryItemInfo item = MakeItem("gone.obj");
  const uint32_t id = Add(item);
  ASSERT_NE(id, 0u);
  // The row keeps its persistent reference, but it no longer leads to an existing file. That is a
  // different case from a row with no reference, which the next test covers.
  ASSERT_EQ(unlink(item.filePath.Str()), 0);
  const apLibraryItemMap items = db.LoadLibraryItems();
  ASSERT_EQ(items.count(id), 1u);
  EXPECT_EQ(items.at(id).filePath, nxString(""));
  EXPECT_EQ(items.at(id).name, nxString("Granite boulder"));
}

TEST_F(LSDatabaseItemsTest, AnItemWithoutAFileReferenceIsNotLoaded) {
  const uint32_t kept = Add(MakeItem("kept.obj"));
  const uint32_t broken = Add(MakeItem("broken.obj"));
  // With a null blob LoadItemFile finds nothing and the item is dropped before it reaches the map.
  // The other item must load all the same.
  ASSERT_TRUE(
      Sql("UPDATE item_file SET persistent_file = NULL WHERE P_ID = "
          "(SELECT item_file_ID FROM library_item WHERE P_ID = ?1)",
          {apLSValue::Integer(broken)}));
  const apLibraryItemMap items = db.LoadLibraryItems();
  EXPECT_EQ(items.size(), 1u);
  EXPECT_EQ(items.count(kept), 1u);
}

TEST_F(LSDatabaseItemsTest, AMissingTypeTextGivesTypeRowOne) {
  db.Open(true);
  EXPECT_EQ(apLSDatabaseTestAccess::GetItemTypeID(db, kLibraryItemObject), 4);
  // 77 is no item type, so it becomes the text "Unknown", whose row has the id 0. This 0 is a
  // stored row id and not the fallback.
  EXPECT_EQ(apLSDatabaseTestAccess::GetItemTypeID(db, 77), 0);  // "Unknown"
  db.Close();
  ASSERT_TRUE(Sql("DELETE FROM item_type WHERE type = 'Image'"));
  db.Open(true);
  // With its row gone the type text is not found, and the fallback row 1 is returned instead.
  EXPECT_EQ(apLSDatabaseTestAccess::GetItemTypeID(db, kLibraryItemImage), 1);
  db.Close();
}

TEST_F(LSDatabaseItemsTest, ExistsOnlyForAStoredId) {
  const uint32_t id = Add(MakeItem("rock.obj"));
  EXPECT_TRUE(db.DoesLibraryItemExist(id));
  EXPECT_FALSE(db.DoesLibraryItemExist(id + 1));
  // 0 is the value that stands for no item in the results of adding, so it must never be found as
  // one.
  EXPECT_FALSE(db.DoesLibraryItemExist(0));
}

TEST_F(LSDatabaseItemsTest, DeletingAnItemRemovesEveryRowOfItAndNothingElse) {
  // The second round drops the favourites table, so deletion has to succeed by skipping it. A
  // failure there would roll back every other delete too.
  for (const bool withFavourites : {true, false}) {
    SCOPED_TRACE(withFavourites ? "with favourites" : "without favourites");
    if (!withFavourites) {
      ASSERT_TRUE(Sql("DROP TABLE IF EXISTS favourites"));
    }
    const uint32_t other = Add(MakeItem(withFavourites ? "other1.obj" : "other2.obj"));
    const uint32_t id = Add(MakeItem(withFavourites ? "doomed1.obj" : "doomed2.obj"));
    ASSERT_NE(id, 0u);
    // The tags must be stored first, because SetTags links only those it finds in the tags table.
    // In the second round they are there already, and AddTags still returns true.
    ASSERT_TRUE(db.AddTags({"granite", "grey"}));
    db.SetTags(id, {"granite", "grey"});
    db.SetTags(other, {"grey"});
    if (withFavourites) {
      ASSERT_TRUE(db.AddFavourite(id));
      ASSERT_TRUE(db.AddFavourite(other));
    }
    ASSERT_TRUE(db.AddRecentlyAdded(id));
    ASSERT_TRUE(db.AddRecentlyAdded(other));
    // Puts one entry in for each stored item, two in all, keyed by the metadata row id as the
    // deletion expects.
    ASSERT_TRUE(Sql("INSERT INTO collection_map SELECT 10, metadata FROM library_item"));
    const std::vector<int> before = ItemRowCounts();

    EXPECT_TRUE(db.DeleteLibraryItem(id));
    EXPECT_FALSE(db.DoesLibraryItemExist(id));
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(ItemRowCounts()[i], before[i] - 1);
    }
    // There were three links, two of the deleted item and one of the other. One shared tag,
    // "grey", shows that the links go by item and not by tag.
    EXPECT_EQ(Count("tag_map"), 1);  // the other item's tag
    EXPECT_EQ(Count("collection_map"), 1);
    EXPECT_EQ(db.GetRecentlyAdded(), std::vector<uint32_t>{other});
    if (withFavourites) {
      EXPECT_EQ(db.GetFavourites(), std::vector<uint32_t>{other});
    }
    const apLibraryItemMap items = db.LoadLibraryItems();
    ASSERT_EQ(items.count(other), 1u);
    EXPECT_EQ(items.at(other).tags, std::set<nxString>{"grey"});
    EXPECT_EQ(items.count(id), 0u);

    // An id that is not stored: false, nothing deleted.
    const std::vector<int> after = ItemRowCounts();
    EXPECT_FALSE(db.DeleteLibraryItem(id));
    EXPECT_EQ(ItemRowCounts(), after);
    // The other item goes as well, so that the next round starts without items and its counts of 1
    // hold again.
    ASSERT_TRUE(db.DeleteLibraryItem(other));
    ASSERT_TRUE(Sql("DELETE FROM collection_map"));
    ASSERT_TRUE(Sql("DELETE FROM recently_added"));
    EXPECT_EQ(Count("tag_map"), 0);
  }
}

TEST_F(LSDatabaseItemsTest, AFailedCommitLeavesNoItem) {
  // A constraint checked only at COMMIT: the insert of the item row leaves a dangling deferred
  // reference, so COMMIT fails after every insert succeeded.
  db.Open(false);
  // In SQLite the foreign_keys setting belongs to the connection and not to the file, so it is set
  // on the one that the add below will use. The trigger stays in the database, but a later
  // connection without the setting does not check the reference, which is why the last add can
  // succeed.
  ASSERT_TRUE(apLSDatabaseTestAccess::Execute(
      db,
      "PRAGMA foreign_keys = ON;"
      "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
      "CREATE TABLE child (parent_id INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY "
      "DEFERRED);"
      "CREATE TRIGGER dangling AFTER INSERT ON library_item BEGIN INSERT INTO child VALUES "
      "(999); END;"));
  apLibraryItemInfo item = MakeItem("rock.obj");
  // A start value other than 0 shows that the failed add resets it.
  uint32_t outID = 5;
  EXPECT_EQ(db.AddLibraryItem(item, &outID), 0u);
  EXPECT_EQ(outID, 0u);
  EXPECT_FALSE(db.IsOpen());
  // The file, preview, metadata and item rows were all inserted before the commit failed, so zeros
  // here mean the whole transaction was undone.
  EXPECT_EQ(ItemRowCounts(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(db.LoadLibraryItems().empty());

  // The failed transaction is gone: the next add on a fresh connection works.
  EXPECT_NE(Add(item), 0u);
}

TEST_F(LSDatabaseItemsTest, AFailedInsertLeavesNoItem) {
  // The file and preview rows are already in when the metadata insert is refused. RAISE(ABORT)
  // undoes only its own statement and leaves the transaction open, so those two rows disappear
  // only through the rollback.
  ASSERT_TRUE(
      SqlScript("CREATE TRIGGER no_metadata BEFORE INSERT ON metadata BEGIN SELECT RAISE(ABORT, "
                "'refused'); END;"));
  EXPECT_EQ(Add(MakeItem("rock.obj")), 0u);
  EXPECT_EQ(ItemRowCounts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(LSDatabaseItemsTest, ADeleteThatFailsPartWayLeavesTheItemWhole) {
  const uint32_t id = Add(MakeItem("rock.obj"));
  ASSERT_TRUE(db.AddTags({"granite"}));
  db.SetTags(id, {"granite"});
  ASSERT_TRUE(db.AddFavourite(id));
  // Taken before the trigger exists, as the state the item must still have after the failed
  // delete.
  const apLibraryItemMap before = db.LoadLibraryItems();
  // metadata and preview_file rows go first; the file row refuses.
  ASSERT_TRUE(
      SqlScript("CREATE TRIGGER keep_files BEFORE DELETE ON item_file BEGIN SELECT RAISE(ABORT, "
                "'refused'); END;"));
  EXPECT_FALSE(db.DeleteLibraryItem(id));
  const apLibraryItemMap after = db.LoadLibraryItems();
  ASSERT_EQ(after.count(id), 1u);
  const apLibraryItemInfo& a = before.at(id);
  const apLibraryItemInfo& b = after.at(id);
  // Name and preview come from the two rows that had been deleted before the failure, so they
  // prove that the rollback brought them back.
  EXPECT_EQ(b.name, a.name);
  EXPECT_EQ(b.previewFile, a.previewFile);
  EXPECT_EQ(b.filePath, a.filePath);
  EXPECT_EQ(b.tags, std::set<nxString>{"granite"});
  EXPECT_EQ(db.GetFavourites(), std::vector<uint32_t>{id});
}

TEST_F(LSDatabaseItemsTest, TextsWithQuotesAreStoredAndFoundAsTheyAre) {
  // The path holds quotes and a semicolon but no slash, so it is still one file name. It has to
  // work in the insert and in the look-up for the duplicate.
  apLibraryItemInfo item = MakeItem("it's a \"rock\"; DROP TABLE tags; --.obj");
  item.name = "O'Brien's \"rock\"";
  item.description = "'); DELETE FROM metadata; --";
  const uint32_t id = Add(item);
  ASSERT_NE(id, 0u);
  uint32_t outID = 0;
  apLibraryItemInfo again = item;
  EXPECT_EQ(db.AddLibraryItem(again, &outID), 0u);
  EXPECT_EQ(outID, id);
  const apLibraryItemMap items = db.LoadLibraryItems();
  ASSERT_EQ(items.count(id), 1u);
  EXPECT_EQ(items.at(id).filePath, item.filePath);
  EXPECT_EQ(items.at(id).name, item.name);
  EXPECT_EQ(items.at(id).description, item.description);
  // The texts are bound as values and never become part of the SQL, so the statements written
  // inside them do not run and the table is still there.
  EXPECT_TRUE(TableExists("tags"));
}

}  // namespace
