// apLSDatabase: the content library's catalogue in one SQLite file, "LV_Library.db": items with
// their files, previews and metadata, tags, favourites, recently added items and collections.
// The only file that speaks SQLite. All operations run on one thread: the result lists are
// shared by every object and unguarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lvlib/library/library_collection_item.h"
#include "lvlib/library/library_item_info.h"
#include "nxlib/foundation/string.h"

struct sqlite3;
struct sqlite3_stmt;

enum apLSOpenMode : int { kLSOpenReadOnly = 1, kLSOpenReadWrite = 2 };

inline constexpr const char kLSDatabaseFileName[] = "LV_Library.db";

// The last result that gave rows: its column names once, then every value row after row (a
// NULL as empty text). Each statement that gives rows clears them first.
extern std::vector<nxString> apLSColumnNames;
extern std::vector<nxString> apLSRowValues;

// A value bound into a statement: never pasted into SQL text.
struct apLSValue {
  enum class Kind { kNull, kInteger, kText, kBlob };
  static apLSValue Null() { return apLSValue(); }
  static apLSValue Integer(int64_t value);
  static apLSValue Text(const nxString& text);
  static apLSValue Blob(const void* data, size_t size);

  Kind kind = Kind::kNull;
  int64_t integer = 0;
  std::string bytes;  // of a text or a blob
};

using apLibraryItemMap = std::map<uint32_t, apLibraryItemInfo>;

class apLSDatabase {
 public:
  apLSDatabase();
  apLSDatabase(const apLSDatabase&) = delete;
  apLSDatabase& operator=(const apLSDatabase&) = delete;
  ~apLSDatabase();

  // Opens the own connection (read-only or read-write); nothing when it is open already.
  void Open(const bool& readOnly);
  void Close();
  bool IsOpen() const { return connection_ != nullptr; }
  // Creates every missing table but favourites and seeds the item types and the collection
  // tree; the own connection is closed afterwards.
  void Initialise();
  bool HasTable(const nxString& name);
  bool DeleteDatabaseFile();

  // Whole items. AddLibraryItem answers the new id (0 when nothing was added; outID then holds
  // the id of an item with the same path, or 0) and sets the item's date added, and its name
  // when it was empty.
  uint32_t AddLibraryItem(apLibraryItemInfo& item, uint32_t* outID);
  apLibraryItemMap LoadLibraryItems();
  bool DoesLibraryItemExist(const uint32_t& itemID);
  bool DeleteLibraryItem(const uint32_t& itemID);

  // Metadata of stored items; an unknown id changes nothing.
  void SetName(const uint32_t& itemID, const nxString& text);
  void SetDescription(const uint32_t& itemID, const nxString& text);
  void SetOtherInfo(const uint32_t& itemID, const nxString& text);
  void SetRating(const uint32_t& itemID, const uint32_t& value);
  void SetCount(const uint32_t& itemID, const uint32_t& value);
  void ClearCategory(const uint32_t& itemID);
  bool SetPreviewFile(const uint32_t& itemID, const nxString& path);

  // The tag vocabulary, and an item's tags chosen from it.
  bool AddTags(const std::set<nxString>& tags);
  std::set<nxString> GetAllTags();
  void SetTags(const uint32_t& itemID, const std::set<nxString>& tags);

  bool AddFavourite(const uint32_t& itemID);
  bool RemoveFavourite(const uint32_t& itemID);
  std::vector<uint32_t> GetFavourites();
  bool AddRecentlyAdded(const uint32_t& itemID);
  std::vector<uint32_t> GetRecentlyAdded();
  std::set<apLibraryCollectionItem> GetCollectionItems();
  // Child collections keep their parent id.
  bool DeleteCollectionItem(const uint32_t& collectionID);

  // Tests and fuzzing only: the database is this file instead of the platform's, whose
  // location is unknown on Linux. An empty path goes back to the platform's.
  static void SetDatabasePathForTesting(const nxString& path);

 private:
  friend class apLSDatabaseTestAccess;
  class Session;

  // Statements on this object's connection.
  bool Execute(const char* sql);
  bool Execute(const char* sql, const std::vector<apLSValue>& values);
  static int CollectRow(void* context, int count, char** values, char** names);
  sqlite3_stmt* Prepare(const char* sql);
  bool Bind(sqlite3_stmt* statement, const std::vector<apLSValue>& values);
  bool RunStatement(sqlite3_stmt* statement);
  bool RunQuery(sqlite3_stmt* statement);
  int64_t LastInsertRowID() const;
  // Runs an insert; the new row's id, 0 when it failed.
  int64_t InsertRow(const char* sql, const std::vector<apLSValue>& values);
  void PrintError() const;
  // BEGIN, COMMIT (rolling back when the commit fails) and ROLLBACK.
  bool Begin();
  bool Commit();
  void Rollback();

  // Where the file is: on Linux nowhere.
  static bool GetDatabasePath(nxString& path);
  static bool LocateDatabase(nxString& path);
  static sqlite3* OpenConnection(apLSOpenMode mode);
  void ReleaseConnection(apLSDatabase& temporary);

  static bool DoesTableExist(apLSDatabase& db, const nxString& name);
  static bool CreateTable(apLSDatabase& db, const nxString& name);
  static bool SeedItemTypes(apLSDatabase& db);
  static bool SeedCollections(apLSDatabase& db);
  static bool InsertCollectionRow(apLSDatabase& db, sqlite3_stmt* insert, int64_t parent,
                                  const char* name);
  static bool UpdateField(apLSDatabase& db, const nxString& table, int64_t rowID,
                          const nxString& column, const apLSValue& value);
  static bool DeleteRow(apLSDatabase& db, const nxString& table, int64_t rowID);

  // Items.
  static bool DoesItemFileExist(apLSDatabase& db, const nxString& path, uint32_t* outID);
  static int64_t GetItemTypeID(apLSDatabase& db, const apLibraryItemType& type);
  static nxString GetItemTypeName(apLSDatabase& db, int64_t typeRowID);
  static int64_t AddItemFile(apLSDatabase& db, const nxString& path);
  static int64_t AddPreviewFile(apLSDatabase& db, const nxString& path);
  static int64_t AddMetadata(apLSDatabase& db, const apLibraryItemInfo& item,
                             int64_t libraryItemID);
  static int64_t AddLibraryItemRow(apLSDatabase& db, const apLibraryItemType& type, int64_t fileID,
                                   int64_t previewID, int64_t metadataID);
  static uint32_t GetMetadataID(apLSDatabase& db, const uint32_t& itemID);
  static uint32_t GetPreviewFileID(apLSDatabase& db, const uint32_t& itemID);
  static bool LoadItemFile(apLSDatabase& db, apLibraryItemInfo& item, int64_t fileRowID);
  static bool LoadPreviewFile(apLSDatabase& db, apLibraryItemInfo& item, int64_t previewRowID);
  static bool LoadMetadata(apLSDatabase& db, apLibraryItemInfo& item, int64_t metadataRowID);
  static bool LoadTags(apLSDatabase& db, apLibraryItemInfo& item, int64_t metadataRowID);
  static bool LoadLibraryItem(apLSDatabase& db, uint32_t itemID, int64_t typeRowID,
                              int64_t fileRowID, int64_t previewRowID, int64_t metadataRowID,
                              apLibraryItemMap& items);
  // The metadata setters' common form.
  void UpdateMetadata(const uint32_t& itemID, const char* column, const apLSValue& value);
  std::vector<uint32_t> GetItemList(const char* sql);

  sqlite3* connection_ = nullptr;
};
