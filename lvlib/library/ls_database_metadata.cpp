// The library database's edits of stored items and the lists around them: metadata fields,
// preview paths, tags, favourites, recently added items and the collection tree.
#include <sqlite3.h>

#include <map>

#include "lvlib/library/ls_database.h"
#include "lvlib/library/ls_database_session.h"
#include "lvlib/library/ls_schema.h"
#include "nxlib/foundation/console.h"

// ---- metadata fields ----

void apLSDatabase::UpdateMetadata(const uint32_t& itemID, const char* column,
                                  const apLSValue& value) {
  // The setters below share this way: from the item id to its metadata row, then one field is
  // updated. Nothing is returned, so an id that is not stored or a database that does not open is
  // passed over in silence. The column name is not a bindable value in SQLite, and the callers
  // here pass literals.
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db) return;
  const uint32_t metadataID = GetMetadataID(*db, itemID);
  if (metadataID == 0) return;
  UpdateField(*db, "metadata", metadataID, column, value);
}

// The text is stored as it is. Unlike in AddLibraryItem, an empty name is not replaced by the file
// name.
void apLSDatabase::SetName(const uint32_t& itemID, const nxString& text) {
  UpdateMetadata(itemID, "name", apLSValue::Text(text));
}

void apLSDatabase::SetDescription(const uint32_t& itemID, const nxString& text) {
  UpdateMetadata(itemID, "description", apLSValue::Text(text));
}

void apLSDatabase::SetOtherInfo(const uint32_t& itemID, const nxString& text) {
  UpdateMetadata(itemID, "other_info", apLSValue::Text(text));
}

void apLSDatabase::SetRating(const uint32_t& itemID, const uint32_t& value) {
  UpdateMetadata(itemID, "rating", apLSValue::Integer(value));
}

void apLSDatabase::SetCount(const uint32_t& itemID, const uint32_t& value) {
  UpdateMetadata(itemID, "count", apLSValue::Integer(value));
}

// Writes the same empty text that a new item gets. LoadMetadata does not read this column and
// gives each item the category none.
void apLSDatabase::ClearCategory(const uint32_t& itemID) {
  UpdateMetadata(itemID, "category", apLSValue::Text(""));
}

// True only when the new path is committed. The look-up of the item comes before Begin, so leaving
// early for an unknown id leaves no transaction open.
bool apLSDatabase::SetPreviewFile(const uint32_t& itemID, const nxString& path) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db) return false;
  // An item that is not stored gets no preview row, and a new row is linked or not kept.
  if (GetMetadataID(*db, itemID) == 0 || !db->Begin()) return false;
  // An existing preview row is reused and its text replaced, which keeps one row for the item.
  // Only an item whose preview id reads as 0 gets a new row.
  int64_t previewID = GetPreviewFileID(*db, itemID);
  if (previewID == 0) previewID = AddPreviewFile(*db, path);
  bool ok =
      previewID != 0 &&
      UpdateField(*db, "library_item", itemID, "preview_file", apLSValue::Integer(previewID)) &&
      UpdateField(*db, "preview_file", previewID, "file_name", apLSValue::Text(path));
  if (!ok) {
    db->Rollback();
    return false;
  }
  return db->Commit();
}

// ---- tags ----

bool apLSDatabase::AddTags(const std::set<nxString>& tags) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db) return false;
  // The table is made on first use, so a database without it can still take tags.
  if (!DoesTableExist(*db, "tags") && !CreateTable(*db, "tags")) return false;
  // A tag already stored is refused by the table and stays once.
  for (const nxString& tag : tags)
    db->Execute("INSERT INTO tags VALUES (?1, ?2)", {apLSValue::Null(), apLSValue::Text(tag)});
  return true;
}

std::set<nxString> apLSDatabase::GetAllTags() {
  std::set<nxString> tags;
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  if (!db || !DoesTableExist(*db, "tags") || !db->Execute("SELECT * FROM tags", {})) return tags;
  const size_t columns = apLSColumnNames.size();
  if (columns < 2) return tags;
  // The tag is the second column of each row. With 2 columns and 3 tags the list has 6 values, and
  // the tags are at 1, 3 and 5.
  for (size_t k = 0; (k + 1) * columns <= apLSRowValues.size(); ++k)
    tags.insert(apLSRowValues[k * columns + 1]);
  return tags;
}

// Replaces the whole set of an item's tags rather than adding to it. All changes are in one
// transaction, so an error while reading or writing leaves the former tags in place.
void apLSDatabase::SetTags(const uint32_t& itemID, const std::set<nxString>& tags) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db) return;
  const uint32_t metadataID = GetMetadataID(*db, itemID);
  if (metadataID == 0) return;
  // The old tags stay unless the new ones are all stored.
  if (!db->Begin()) return;
  const apLSValue metadata = apLSValue::Integer(metadataID);
  if (!db->Execute("DELETE FROM tag_map WHERE metadata_ID = ?1", {metadata})) {
    nxPrintDebugMessage(kLSErrorTagMap);
    db->Rollback();
    return;
  }
  // An empty set is a valid request to remove all tags, so the deletion alone is committed.
  if (tags.empty()) {
    db->Commit();
    return;
  }
  // One prepared statement serves all the tags and is bound anew for each.
  sqlite3_stmt* query = db->Prepare("SELECT * FROM tags WHERE tag = ?1");
  if (!query) {
    nxPrintDebugMessage(kLSUnableToPrepareTags);
    db->Rollback();
    return;
  }
  // The ids are collected before the inserts, because each query replaces the shared result list.
  std::map<nxString, int32_t> tagIDs;
  bool readAll = true;
  for (const nxString& tag : tags) {
    if (!db->Bind(query, {apLSValue::Text(tag)}) || !db->RunQuery(query)) {
      nxPrintDebugMessage(kLSErrorReadingTags);
      readAll = false;
      break;
    }
    // Two values mean one row with its id and text. A tag that is not stored gives none and is
    // only reported; it does not stop the loop.
    if (apLSRowValues.size() == 2)
      tagIDs.emplace(apLSRowValues[1], apLSRowValues[0].ToInt32());
    else
      nxPrintDebugMessage(kLSUnexpectedTagColumns);  // also a tag that is not stored
  }
  // Finalized before the outcome is looked at, so the statement is released after a failed read as
  // well as a complete one.
  sqlite3_finalize(query);
  if (!readAll) {
    db->Rollback();
    return;
  }
  for (const nxString& tag : tags) {
    const auto found = tagIDs.find(tag);
    // A tag without an id is left out while the others are linked. For "granite" and "moss" with
    // only "granite" stored, one row is inserted.
    if (found == tagIDs.end() || found->second == 0) continue;
    if (!db->Execute("INSERT INTO tag_map VALUES (?1, ?2)",
                     {metadata, apLSValue::Integer(found->second)})) {
      db->Rollback();
      return;
    }
  }
  db->Commit();
}

// ---- favourites and recently added items ----

bool apLSDatabase::AddFavourite(const uint32_t& itemID) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db) return false;
  // The table may not exist until the first favourite is added, so other code has to expect a
  // database without it. The item id is not checked against library_item.
  if (!DoesTableExist(*db, "favourites") && !CreateTable(*db, "favourites")) return false;
  return db->Execute("INSERT INTO favourites VALUES (?1, ?2)",
                     {apLSValue::Null(), apLSValue::Integer(itemID)});
}

bool apLSDatabase::RemoveFavourite(const uint32_t& itemID) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  return db && db->Execute("DELETE FROM favourites WHERE item = ?1", {apLSValue::Integer(itemID)});
}

// The query must select a single column, because every value in the list is taken as an id. A
// query that fails gives an empty list, the same as one without rows.
std::vector<uint32_t> apLSDatabase::GetItemList(const char* sql) {
  std::vector<uint32_t> ids;
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  if (!db || !db->Execute(sql, {})) return ids;
  for (const nxString& value : apLSRowValues) ids.push_back(static_cast<uint32_t>(value.ToInt32()));
  return ids;
}

std::vector<uint32_t> apLSDatabase::GetFavourites() {
  return GetItemList("SELECT item FROM favourites");
}

// Unlike AddFavourite this does not create its table, so the insert fails and gives false if the
// table is missing.
bool apLSDatabase::AddRecentlyAdded(const uint32_t& itemID) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  return db && db->Execute("INSERT INTO recently_added VALUES (?1, ?2)",
                           {apLSValue::Null(), apLSValue::Integer(itemID)});
}

std::vector<uint32_t> apLSDatabase::GetRecentlyAdded() {
  // The query asks for no order, so callers must not take the list as sorted by time.
  return GetItemList("SELECT library_item_ID FROM recently_added");
}

// ---- collections ----

std::set<apLibraryCollectionItem> apLSDatabase::GetCollectionItems() {
  std::set<apLibraryCollectionItem> collections;
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  if (!db || !DoesTableExist(*db, "collection_item") ||
      !db->Execute("SELECT * FROM collection_item", {}))
    return collections;
  const size_t columns = apLSColumnNames.size();
  if (columns < 3) return collections;
  for (size_t k = 0; (k + 1) * columns <= apLSRowValues.size(); ++k) {
    // No query runs inside the loop, so the pointer into the shared list stays valid and no copy
    // is needed, unlike in LoadLibraryItems. With 3 columns the second row starts at value 3.
    const nxString* row = &apLSRowValues[k * columns];
    collections.emplace(static_cast<uint32_t>(row[0].ToInt32()),
                        static_cast<uint32_t>(row[1].ToInt32()), row[2]);
  }
  return collections;
}

bool apLSDatabase::DeleteCollectionItem(const uint32_t& collectionID) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db || !db->Begin()) return false;
  const apLSValue id = apLSValue::Integer(collectionID);
  // The links to the collection go together with its own row, so none is left pointing at a
  // missing collection. The items that were in it stay in the library, and no other row of
  // collection_item is touched here.
  if (!db->Execute("DELETE FROM collection_map WHERE collection_item_ID = ?1", {id}) ||
      !db->Execute("DELETE FROM collection_item WHERE P_ID = ?1", {id})) {
    db->Rollback();
    return false;
  }
  return db->Commit();
}
