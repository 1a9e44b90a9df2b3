// Tests of the library database's connections, tables, seeding and single-row statements, on
// Linux (no location: always closed) and through the path seam.
#include "lvlib/library/ls_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lvlib/library/ls_database_testing.h"

namespace {

// Covers opening, seeding and single-row statements, partly through the public calls and partly
// through apLSDatabaseTestAccess, which reaches the internal steps on a connection the test
// opened. Checks with Rows, Count and TableExists use connections of their own, so they see what
// has reached the file. FileExists asks the file system instead, because merely opening the
// database can create the file. It fills in the size only when the file is there.
bool FileExists(const std::string& path, off_t* size = nullptr) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  if (size) *size = info.st_size;
  return true;
}

// The tables a new database has after Initialise (favourites waits for its first row).
const char* const kInitialisedTables[] = {
    "collection_item", "collection_map", "item_file", "item_type", "library_item",       "metadata",
    "preview_file",    "recently_added", "tags",      "tag_map",   "collections_inited",
};

// The built-in collection tree as (id, parent, name), written out from its insertion order.
const std::vector<std::string> kCollectionRows = {
    "1",  "0",  "!#!$COLLECTION_ROOT$!#!",
    "2",  "1",  "Objects",
    "3",  "2",  "Buildings",
    "4",  "2",  "Planets",
    "5",  "2",  "Plants",
    "6",  "5",  "Flowers",
    "7",  "5",  "Other",
    "8",  "5",  "Shrubs",
    "9",  "5",  "Trees",
    "10", "2",  "Rocks",
    "11", "2",  "Terrains",
    "12", "2",  "Vehicles",
    "13", "1",  "Shaders",
    "14", "13", "Atmosphere",
    "15", "13", "Grass",
    "16", "13", "Water",
};

// Without the fixture no test path is set, so the platform's location applies. Reads then answer
// empty and the other calls false or 0, without any of them needing an open connection first.
TEST(LSDatabaseLinux, WithoutALocationNothingOpensAndEveryOperationFails) {
  apLSDatabase db;
  db.Open(false);
  EXPECT_FALSE(db.IsOpen());
  db.Open(true);
  EXPECT_FALSE(db.IsOpen());
  db.Initialise();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(db.HasTable("tags"));
  EXPECT_FALSE(db.DeleteDatabaseFile());

  apLibraryItemInfo item;
  item.filePath = "/tmp/rock.obj";
  // The 77 shows that a failed add still writes its output: it has to become 0.
  uint32_t outID = 77;
  EXPECT_EQ(db.AddLibraryItem(item, &outID), 0u);
  EXPECT_EQ(outID, 0u);
  EXPECT_TRUE(db.LoadLibraryItems().empty());
  EXPECT_FALSE(db.DoesLibraryItemExist(1));
  EXPECT_FALSE(db.DeleteLibraryItem(1));
  EXPECT_FALSE(db.SetPreviewFile(1, "/tmp/p.png"));
  EXPECT_FALSE(db.AddTags({"rock"}));
  EXPECT_TRUE(db.GetAllTags().empty());
  EXPECT_FALSE(db.AddFavourite(1));
  EXPECT_TRUE(db.GetFavourites().empty());
  EXPECT_FALSE(db.AddRecentlyAdded(1));
  EXPECT_TRUE(db.GetRecentlyAdded().empty());
  EXPECT_TRUE(db.GetCollectionItems().empty());
  EXPECT_FALSE(db.DeleteCollectionItem(1));
}

TEST_F(LSDatabaseTest, InitialiseMakesTheTablesAndSeedsThemOnce) {
  apLSDatabase db;
  db.Initialise();
  // Initialise leaves the object closed, so the checks that follow work on the finished file.
  EXPECT_FALSE(db.IsOpen());
  for (const char* table : kInitialisedTables) EXPECT_TRUE(TableExists(table)) << table;
  EXPECT_FALSE(TableExists("favourites"));
  // "Unknown" has id 0, which AUTOINCREMENT would not hand out by itself, as it starts at 1.
  EXPECT_EQ(Rows("SELECT * FROM item_type ORDER BY P_ID"),
            (std::vector<std::string>{"0", "Unknown", "1", "Clip", "2", "Heightfield", "3", "Image",
                                      "4", "Object", "5", "Project"}));
  EXPECT_EQ(Rows("SELECT * FROM collection_item ORDER BY P_ID"), kCollectionRows);

  // A second run must add nothing; seeding again would give 12 types and 32 collections.
  db.Initialise();
  EXPECT_EQ(Count("item_type"), 6);
  EXPECT_EQ(Count("collection_item"), 16);
  EXPECT_TRUE(db.HasTable("collections_inited"));
  EXPECT_FALSE(db.HasTable("favourites"));
}

TEST_F(LSDatabaseTest, InitialiseClosesTheOwnConnectionEvenWhenItWasOpen) {
  apLSDatabase db;
  db.Open(false);
  // Makes sure there is an open connection to lose. Callers that go on working after Initialise
  // have to open the object again.
  ASSERT_TRUE(db.IsOpen());
  db.Initialise();
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(LSDatabaseTest, AReadOnlyLookUpOfAMissingFileLeavesAnEmptyFile) {
  // The fixture only chooses a path, so whatever exists afterwards was made by the look-up.
  ASSERT_FALSE(FileExists(DatabasePath()));
  apLSDatabase db;
  EXPECT_FALSE(db.HasTable("tags"));
  // Starting from -1 makes sure that the 0 below was really read from the file.
  off_t size = -1;
  ASSERT_TRUE(FileExists(DatabasePath(), &size));
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(db.IsOpen());  // the temporary connection is gone again
}

TEST_F(LSDatabaseTest, AFailedCollectionInsertLeavesNoTreeAndNoMarker) {
  // The table outlived an earlier attempt; one child cannot be inserted this time.
  ASSERT_TRUE(SqlScript(
      "CREATE TABLE collection_item (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, parent_ID INTEGER, "
      "name TEXT);"
      "CREATE TRIGGER no_rocks BEFORE INSERT ON collection_item WHEN NEW.name = 'Rocks' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  apLSDatabase db;
  // The seeding step is called directly and works on the connection it is given, so the test has
  // to open one.
  db.Open(false);
  EXPECT_FALSE(apLSDatabaseTestAccess::SeedCollections(db));
  db.Close();
  // A marker left behind would claim a finished tree; its absence is what lets a later attempt
  // seed again.
  EXPECT_FALSE(TableExists("collections_inited"));
  // "Rocks" is the tenth row in insertion order, so the nine before it must be gone as well.
  EXPECT_EQ(Count("collection_item"), 0);

  // Without the obstacle the same table is seeded whole.
  ASSERT_TRUE(SqlScript("DROP TRIGGER no_rocks;"));
  db.Open(false);
  EXPECT_TRUE(apLSDatabaseTestAccess::SeedCollections(db));
  db.Close();
  EXPECT_TRUE(TableExists("collections_inited"));
  // The ids run from 1 to 16 with no gap from the failed attempt, since a rollback also takes back
  // AUTOINCREMENT's counter.
  EXPECT_EQ(Rows("SELECT * FROM collection_item ORDER BY P_ID"), kCollectionRows);
}

TEST_F(LSDatabaseTest, AFailedItemTypeInsertLeavesNoTypes) {
  // A half-filled type table would never be filled again: all six rows come, or none.
  ASSERT_TRUE(
      SqlScript("CREATE TABLE item_type (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT);"
                "CREATE TRIGGER no_image BEFORE INSERT ON item_type WHEN NEW.type = 'Image' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  apLSDatabase db;
  db.Open(false);
  // In id order, "Unknown", "Clip" and "Heightfield" come before the refused "Image"; none of them
  // may remain.
  EXPECT_FALSE(apLSDatabaseTestAccess::SeedItemTypes(db));
  db.Close();
  EXPECT_EQ(Count("item_type"), 0);
}

TEST_F(LSDatabaseTest, SingleRowStatementsTakeOnlyTheFixedNames) {
  apLSDatabase db;
  db.Initialise();
  // Initialise closed the connection, and the internal statements below need an open one.
  db.Open(false);
  // A row that is not there: success, nothing changes.
  EXPECT_TRUE(
      apLSDatabaseTestAccess::UpdateField(db, "metadata", 42, "name", apLSValue::Text("x")));
  EXPECT_TRUE(apLSDatabaseTestAccess::DeleteRow(db, "collection_item", 4242));
  EXPECT_EQ(Count("collection_item"), 16);

  struct Case {
    const char* table;
    const char* column;
  };
  // The cases cover SQL appended to a valid table or column name, the id column of an updatable
  // table, a real column that is not on the list, and SQLite's own schema table.
  const Case kRefusedUpdates[] = {
      {"metadata; DROP TABLE tags; --", "name"},
      {"metadata", "name = 'x'; DROP TABLE tags; --"},
      {"metadata", "P_ID"},
      {"tags", "tag"},
      {"sqlite_master", "sql"},
  };
  for (const Case& c : kRefusedUpdates) {
    SCOPED_TRACE(std::string(c.table) + " / " + c.column);
    EXPECT_FALSE(
        apLSDatabaseTestAccess::UpdateField(db, c.table, 1, c.column, apLSValue::Text("x")));
  }
  // "collections_inited" does have a definition but is refused all the same, because the marker
  // table is not addressed by row.
  for (const char* table :
       {"metadata; DROP TABLE tags; --", "sqlite_master", "collections_inited", "no_such_table"}) {
    SCOPED_TRACE(table);
    EXPECT_FALSE(apLSDatabaseTestAccess::DeleteRow(db, table, 1));
  }
  // CreateTable takes a name to look up, not a statement, so both texts fail for want of a
  // definition.
  EXPECT_FALSE(apLSDatabaseTestAccess::CreateTable(db, "DROP TABLE tags"));
  EXPECT_FALSE(apLSDatabaseTestAccess::CreateTable(db, "sqlite_master"));
  db.Close();
  // A false answer alone would not prove that nothing ran, so the tables are inspected too.
  EXPECT_TRUE(TableExists("tags"));
  EXPECT_EQ(Count("collection_item"), 16);
}

TEST_F(LSDatabaseTest, DeleteDatabaseFileRemovesTheFile) {
  apLSDatabase db;
  db.Initialise();
  // Without this the final check would also pass if the file had never been made.
  ASSERT_TRUE(FileExists(DatabasePath()));
  EXPECT_TRUE(db.DeleteDatabaseFile());
  EXPECT_FALSE(FileExists(DatabasePath()));
}

}  // namespace
