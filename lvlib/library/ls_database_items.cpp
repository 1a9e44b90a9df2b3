// The library database's whole items: adding one in a transaction, loading them all, asking
// whether one is stored and deleting one with the rows that belong to it.
#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <string>

#include "lvlib/library/library_formatting.h"
#include "lvlib/library/ls_database.h"
#include "lvlib/library/ls_database_session.h"
#include "lvlib/library/ls_schema.h"
#include "nxlib/foundation/console.h"
#include "orvane/core/absolute_time.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace {

// Decimal seconds; text that is no number gives 0.
uint64_t ParseSeconds(const nxString& text) {
  // Parsing stops at the first character that is no digit, so "12ab" gives 12. Text with more
  // digits than 64 bits can hold makes from_chars report an error, and the result is 0 as for no
  // number at all.
  uint64_t seconds = 0;
  const char* begin = text.Str();
  const char* end = begin + text.Length();
  // The empty text is ruled out before the first character is read. The cast matters because
  // isdigit is undefined for a negative char, which a byte of non-ASCII text can be.
  if (begin == end || !std::isdigit(static_cast<unsigned char>(*begin))) return 0;
  if (std::from_chars(begin, end, seconds).ec != std::errc()) return 0;
  return seconds;
}

// The values of a row id column as the integer statements bind.
int64_t RowID(const nxString& value) { return value.ToInt32(); }

}  // namespace

// ---- look-ups ----

int64_t apLSDatabase::GetItemTypeID(apLSDatabase& db, const apLibraryItemType& type) {
  // The type is looked up by its text, not by its enum value. A failed query or a text that has no
  // row gives type row 1, so the caller always has some row id to store; 0 is a real result here,
  // not a sign of failure.
  if (!db.Execute("SELECT P_ID FROM item_type WHERE type = ?1",
                  {apLSValue::Text(apLibraryItemTypeToString(type))}) ||
      apLSRowValues.empty())
    return 1;
  return RowID(apLSRowValues[0]);
}

// The reverse of GetItemTypeID. A row id that is not found keeps the preset "Unknown", so loading
// an item goes on with that text instead of failing.
nxString apLSDatabase::GetItemTypeName(apLSDatabase& db, int64_t typeRowID) {
  nxString name("Unknown");
  if (db.Execute("SELECT type FROM item_type WHERE P_ID = ?1", {apLSValue::Integer(typeRowID)}) &&
      !apLSRowValues.empty())
    name = apLSRowValues[0];
  return name;
}

// A result of 0 stands for a failed query as well as for an item that is not stored. The setters
// use it as their test of whether there is an item to edit.
uint32_t apLSDatabase::GetMetadataID(apLSDatabase& db, const uint32_t& itemID) {
  if (!db.Execute("SELECT metadata FROM library_item WHERE P_ID = ?1",
                  {apLSValue::Integer(itemID)}) ||
      apLSColumnNames.empty() || apLSRowValues.empty())
    return 0;
  return static_cast<uint32_t>(apLSRowValues[0].ToInt32());
}

// Works as GetMetadataID does, for the preview row. SetPreviewFile takes 0 as the sign that it
// must add a new row.
uint32_t apLSDatabase::GetPreviewFileID(apLSDatabase& db, const uint32_t& itemID) {
  if (!db.Execute("SELECT preview_file FROM library_item WHERE P_ID = ?1",
                  {apLSValue::Integer(itemID)}) ||
      apLSColumnNames.empty() || apLSRowValues.empty())
    return 0;
  return static_cast<uint32_t>(apLSRowValues[0].ToInt32());
}

// The return value tells whether the query ran, not whether the path is stored. The answer is in
// outID: the first value of the first matching row, or 0 when no row matches. A caller that passes
// no outID learns only that the query worked.
bool apLSDatabase::DoesItemFileExist(apLSDatabase& db, const nxString& path, uint32_t* outID) {
  static constexpr const char kQuery[] = "SELECT * FROM item_file WHERE file_path = ?1";
  nxPrintDebugMessage(nxString(kLSItemFileQuery) + kQuery);
  if (!db.Execute(kQuery, {apLSValue::Text(path)})) return false;
  if (!outID) return true;
  *outID = apLSRowValues.empty() ? 0 : static_cast<uint32_t>(apLSRowValues[0].ToInt32());
  nxPrintDebugMessage(nxString(kLSItemFileID) + apIntToString(*outID));
  return true;
}

// ---- adding ----

int64_t apLSDatabase::AddItemFile(apLSDatabase& db, const nxString& path) {
  // The row holds the path and a persistent representation of the file. The path serves the
  // duplicate check in DoesItemFileExist, while LoadItemFile finds the file through the
  // representation alone. When either step fails nothing is inserted and the 0 makes
  // AddLibraryItem roll back.
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path.Str(), file, false) != 0) return 0;
  void* block = nullptr;
  size_t size = 0;
  if (!file.GetPersistentRepresentation(block, size)) return 0;
  // The block is owned from here on, so it is released on return, but only after InsertRow has run
  // with the pointer to it.
  const std::unique_ptr<char[]> owned(static_cast<char*>(block));
  return db.InsertRow("INSERT INTO item_file VALUES (?1, ?2, ?3)",
                      {apLSValue::Null(), apLSValue::Text(path), apLSValue::Blob(block, size)});
}

// An empty path gets a row too. LoadLibraryItem needs a preview row for each item, so an item
// without a preview still has to point at one.
int64_t apLSDatabase::AddPreviewFile(apLSDatabase& db, const nxString& path) {
  return db.InsertRow("INSERT INTO preview_file VALUES (?1, ?2)",
                      {apLSValue::Null(), apLSValue::Text(path)});
}

int64_t apLSDatabase::AddMetadata(apLSDatabase& db, const apLibraryItemInfo& item,
                                  int64_t libraryItemID) {
  // AddLibraryItem sets the date before it calls this, so the other branch serves only an item
  // that comes without one. The order of the values below must match the indexes LoadMetadata
  // reads: name at 1, rating at 5, count at 6, seconds at 8. The category at 2 is stored as empty
  // text.
  const int64_t seconds =
      item.dateAdded ? item.dateAdded->GetPOSIXTime() : Orvane::OVAbsoluteTime().GetPOSIXTime();
  return db.InsertRow("INSERT INTO metadata VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                      {apLSValue::Null(), apLSValue::Text(item.name), apLSValue::Text(""),
                       apLSValue::Text(item.description), apLSValue::Text(item.otherInfo),
                       apLSValue::Integer(item.rating), apLSValue::Integer(item.count),
                       apLSValue::Integer(libraryItemID), apLSValue::Integer(seconds)});
}

int64_t apLSDatabase::AddLibraryItemRow(apLSDatabase& db, const apLibraryItemType& type,
                                        int64_t fileID, int64_t previewID, int64_t metadataID) {
  // The order of the five values is relied on elsewhere: LoadLibraryItems and DeleteLibraryItem
  // read file, preview and metadata row ids by position, at 2, 3 and 4.
  const int64_t typeRow = GetItemTypeID(db, type);
  return db.InsertRow("INSERT INTO library_item VALUES (?1, ?2, ?3, ?4, ?5)",
                      {apLSValue::Null(), apLSValue::Integer(typeRow), apLSValue::Integer(fileID),
                       apLSValue::Integer(previewID), apLSValue::Integer(metadataID)});
}

// Returns the new item's id, or 0 when nothing was added. For a path that is already stored the
// return is 0 as well, but outID then holds the id found by DoesItemFileExist, so a caller can
// tell a duplicate from a failure. The caller's item is changed: it gets the current date and, if
// its name was empty, the file name.
uint32_t apLSDatabase::AddLibraryItem(apLibraryItemInfo& item, uint32_t* outID) {
  if (outID) *outID = 0;
  Open(false);
  if (!connection_) return 0;
  const nxString path = item.filePath;
  if (path.Length() == 0) return 0;
  uint32_t existing = 0;
  if (!DoesItemFileExist(*this, path, &existing)) return 0;
  if (existing != 0) {
    if (outID) *outID = existing;
    Close();
    return 0;
  }

  // A date already in the item is overwritten, so the stored date is the time of this call.
  Orvane::OVAbsoluteTime now;
  now.UpdateToNow();
  item.SetDateAdded(now);
  if (item.name.Length() == 0) {
    nxString folder, fileName;
    nxExtractFilePathAndName(path, folder, fileName);
    item.name = fileName;
  }

  if (!Begin()) return 0;
  // Each insert returns its row id, or 0 on failure. The steps run on after a failure, because the
  // check below looks at all ids together and the rollback removes whatever was inserted.
  const int64_t fileID = AddItemFile(*this, path);
  const int64_t previewID = AddPreviewFile(*this, item.previewFile);
  const int64_t metadataID = AddMetadata(*this, item, 0);
  const int64_t itemID = AddLibraryItemRow(*this, item.itemType, fileID, previewID, metadataID);
  // The metadata row and the item row refer to each other, so neither can be written complete at
  // first. The metadata goes in with item id 0, the item row takes the metadata id, and this
  // update then replaces the 0 with the real item id.
  const bool linked =
      UpdateField(*this, "metadata", metadataID, "library_item_id", apLSValue::Integer(itemID));
  uint32_t result = 0;
  if (itemID != 0 && metadataID != 0 && fileID != 0 && previewID != 0 && linked) {
    // The result is set only after a successful commit, so an id that reaches the caller belongs
    // to a stored item.
    if (Commit()) result = static_cast<uint32_t>(itemID);
  } else {
    Rollback();
  }
  if (outID) *outID = result;
  Close();
  return result;
}

// ---- loading ----

bool apLSDatabase::LoadItemFile(apLSDatabase& db, apLibraryItemInfo& item, int64_t fileRowID) {
  // The statement is stepped here directly because the representation is binary and is needed as a
  // pointer and a size. A null or empty blob counts as not found, which makes the whole item fail
  // to load.
  sqlite3_stmt* query = db.Prepare("SELECT persistent_file FROM item_file WHERE P_ID = ?1");
  if (!query) return false;
  bool found = false;
  bool resolved = false;
  Orvane::OVFile file;
  if (db.Bind(query, {apLSValue::Integer(fileRowID)}) && sqlite3_step(query) == SQLITE_ROW) {
    const void* block = sqlite3_column_blob(query, 0);
    const int size = sqlite3_column_bytes(query, 0);
    if (block && size > 0) {
      found = true;
      // This must run before the statement is finalized, since SQLite's blob pointer is not valid
      // after that.
      resolved = file.SetupFromPersistentRepresentation(block, static_cast<size_t>(size));
    }
  }
  sqlite3_finalize(query);
  if (!found) return false;
  // From here the result is true even if the file cannot be reached. The item then loads with an
  // empty path, which is also what a file in the trash gets.
  item.filePath = "";
  std::string fullPath;
  // A reference to a file that is gone does not resolve: the item's file is missing.
  if (resolved && file.DoYouExist() && !file.AreYouInTheTrash() && file.GetFullPath(fullPath))
    item.filePath = nxString(fullPath);
  return true;
}

bool apLSDatabase::LoadPreviewFile(apLSDatabase& db, apLibraryItemInfo& item,
                                   int64_t previewRowID) {
  // Both columns are needed, the path being the second. A missing row gives false and keeps the
  // item out of the map.
  if (!db.Execute("SELECT * FROM preview_file WHERE P_ID = ?1",
                  {apLSValue::Integer(previewRowID)}) ||
      apLSColumnNames.size() < 2 || apLSRowValues.size() < 2)
    return false;
  item.previewFile = apLSRowValues[1];
  return true;
}

bool apLSDatabase::LoadMetadata(apLSDatabase& db, apLibraryItemInfo& item, int64_t metadataRowID) {
  // Values are read from the first row only, whatever the table's shape.
  if (!db.Execute("SELECT * FROM metadata WHERE P_ID = ?1", {apLSValue::Integer(metadataRowID)}))
    return false;
  const size_t columns = apLSColumnNames.size();
  if (columns < 7 || apLSRowValues.size() < columns) return false;
  // This is a reference to the shared result list, so no query may run while the values are being
  // read.
  const std::vector<nxString>& v = apLSRowValues;
  item.name = v[1];
  item.category = kLibraryCategoryNone;
  item.description = v[3];
  item.otherInfo = v[4];
  item.rating = static_cast<uint32_t>(v[5].ToInt32());
  item.count = static_cast<uint32_t>(v[6].ToInt32());
  // A table with seven or eight columns is accepted; its items load without a date being set here.
  if (columns >= 9) {
    Orvane::OVAbsoluteTime date;
    date.SetFromPOSIXTime(ParseSeconds(v[8]));
    item.SetDateAdded(date);
  }
  return true;
}

bool apLSDatabase::LoadTags(apLSDatabase& db, apLibraryItemInfo& item, int64_t metadataRowID) {
  if (!db.Execute("SELECT tags_ID FROM tag_map WHERE metadata_ID = ?1",
                  {apLSValue::Integer(metadataRowID)}))
    return false;
  // An item without tags is a success, not an error, and item.tags is left as it was.
  if (apLSRowValues.empty()) return true;
  const std::vector<nxString> tagIDs = apLSRowValues;  // each look-up clears the lists
  std::set<nxString> tags;
  for (const nxString& id : tagIDs) {
    // A tag id that has no row in tags is skipped without failing the item.
    if (db.Execute("SELECT tag FROM tags WHERE P_ID = ?1", {apLSValue::Integer(RowID(id))}) &&
        apLSRowValues.size() == 1)
      tags.insert(apLSRowValues[0]);
  }
  item.tags = tags;
  return true;
}

bool apLSDatabase::LoadLibraryItem(apLSDatabase& db, uint32_t itemID, int64_t typeRowID,
                                   int64_t fileRowID, int64_t previewRowID, int64_t metadataRowID,
                                   apLibraryItemMap& items) {
  apLibraryItemInfo item;
  item.itemID = itemID;
  item.itemType = apLibraryItemTypeFromString(GetItemTypeName(db, typeRowID));
  // File, preview and metadata are required: if one fails, the item is not put into the map.
  if (!LoadItemFile(db, item, fileRowID) || !LoadPreviewFile(db, item, previewRowID) ||
      !LoadMetadata(db, item, metadataRowID))
    return false;
  // Tags are not required. If they cannot be read the item is still added, and false only makes
  // the caller print its message.
  const bool tagsRead = LoadTags(db, item, metadataRowID);
  items.emplace(itemID, item);
  return tagsRead;
}

apLibraryItemMap apLSDatabase::LoadLibraryItems() {
  apLibraryItemMap items;
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  if (!db || !db->Execute("SELECT * FROM library_item", {})) return items;
  const size_t columns = apLSColumnNames.size();
  if (columns < 5 || apLSRowValues.empty()) return items;
  const std::vector<nxString> rows = apLSRowValues;  // each item's look-ups clear the lists
  // The rows lie end to end in one list. Two rows of 5 columns make 10 values: k = 0 and k = 1
  // pass, the second row starting at value 5, and k = 2 stops because 15 is more than 10. An item
  // that fails is reported and the loop goes on with the next.
  for (size_t k = 0; (k + 1) * columns <= rows.size(); ++k) {
    const nxString* row = &rows[k * columns];
    if (!LoadLibraryItem(*db, static_cast<uint32_t>(row[0].ToInt32()), RowID(row[1]), RowID(row[2]),
                         RowID(row[3]), RowID(row[4]), items))
      nxPrintDebugMessage(kLSErrorLoadingItem);
  }
  return items;
}

bool apLSDatabase::DoesLibraryItemExist(const uint32_t& itemID) {
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  // EXISTS yields a row for a missing item too, holding 0, so the value has to be compared and not
  // just the presence of a row. A database that cannot be opened also gives false.
  return db &&
         db->Execute("SELECT EXISTS (SELECT 1 FROM library_item WHERE P_ID = ?1)",
                     {apLSValue::Integer(itemID)}) &&
         !apLSRowValues.empty() && apLSRowValues[0] == nxString("1");
}

// ---- deleting ----

bool apLSDatabase::DeleteLibraryItem(const uint32_t& itemID) {
  Session session(*this, kLSOpenReadWrite);
  apLSDatabase* db = session.Database();
  if (!db ||
      !db->Execute("SELECT * FROM library_item WHERE P_ID = ?1", {apLSValue::Integer(itemID)}) ||
      apLSRowValues.size() < 5)
    return false;
  // The row ids are taken out as numbers first, because the deletes below run further queries that
  // replace the result list.
  const int64_t fileRowID = RowID(apLSRowValues[2]);
  const int64_t previewRowID = RowID(apLSRowValues[3]);
  const int64_t metadataRowID = RowID(apLSRowValues[4]);
  const apLSValue item = apLSValue::Integer(itemID);
  const apLSValue metadata = apLSValue::Integer(metadataRowID);

  // All rows of the item go, or none: a half-deleted item would load broken or not at all.
  if (!db->Begin()) return false;
  // The tables use different keys: recently_added goes by the item id, collection_map and tag_map
  // by the metadata row id. The chain stops at the first failure, and the rollback then restores
  // what was already deleted.
  bool ok = DeleteRow(*db, "metadata", metadataRowID) &&
            DeleteRow(*db, "preview_file", previewRowID) &&
            DeleteRow(*db, "item_file", fileRowID) &&
            db->Execute("DELETE FROM recently_added WHERE library_item_ID = ?1", {item}) &&
            db->Execute("DELETE FROM collection_map WHERE metadata_ID = ?1", {metadata}) &&
            db->Execute("DELETE FROM tag_map WHERE metadata_ID = ?1", {metadata});
  // The favourites table is created only when AddFavourite first needs it. Deleting from a missing
  // table would be an error and would roll back the whole deletion.
  if (ok && DoesTableExist(*db, "favourites"))
    ok = db->Execute("DELETE FROM favourites WHERE item = ?1", {item});
  ok = ok && DeleteRow(*db, "library_item", itemID);
  if (!ok) {
    db->Rollback();
    return false;
  }
  return db->Commit();
}
