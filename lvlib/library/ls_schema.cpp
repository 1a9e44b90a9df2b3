// The library database's table definitions and assembled names.
#include "lvlib/library/ls_schema.h"

namespace {

struct TableDefinition {
  const char* table;
  const char* sql;
};

// Ids never come back after a delete (AUTOINCREMENT), so a row that still names an old id (a
// child collection of a deleted one) never ends up pointing at a newer row. IF NOT EXISTS lets
// a table that outlived an interrupted seeding be seeded again.
constexpr TableDefinition kDefinitions[] = {
    {"collection_item",
     "CREATE TABLE IF NOT EXISTS collection_item (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "parent_ID INTEGER, name TEXT);"},
    {"collection_map",
     "CREATE TABLE IF NOT EXISTS collection_map (collection_item_ID INTEGER, metadata_ID "
     "INTEGER);"},
    {"item_file",
     "CREATE TABLE IF NOT EXISTS item_file (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, file_path "
     "TEXT, persistent_file BLOB);"
     "CREATE INDEX IF NOT EXISTS item_file_path ON item_file (file_path);"},
    {"item_type",
     "CREATE TABLE IF NOT EXISTS item_type (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT);"},
    {"library_item",
     "CREATE TABLE IF NOT EXISTS library_item (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "item_type_ID INTEGER, item_file_ID INTEGER, preview_file INTEGER, metadata INTEGER);"},
    {"metadata",
     "CREATE TABLE IF NOT EXISTS metadata (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
     "category TEXT, description TEXT, other_info TEXT, rating INTEGER, count INTEGER, "
     "library_item_id INTEGER, date_added INTEGER);"},
    {"preview_file",
     "CREATE TABLE IF NOT EXISTS preview_file (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, file_name "
     "TEXT);"},
    {"recently_added",
     "CREATE TABLE IF NOT EXISTS recently_added (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
     "library_item_ID INTEGER);"},
    {"tags",
     "CREATE TABLE IF NOT EXISTS tags (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, tag TEXT "
     "UNIQUE);"},
    {"tag_map",
     "CREATE TABLE IF NOT EXISTS tag_map (metadata_ID INTEGER, tags_ID INTEGER);"
     "CREATE INDEX IF NOT EXISTS tag_map_metadata ON tag_map (metadata_ID);"},
    {"favourites",
     "CREATE TABLE IF NOT EXISTS favourites (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, item "
     "INTEGER);"},
    {"collections_inited", "CREATE TABLE IF NOT EXISTS collections_inited (inited INTEGER);"},
};

struct UpdatableColumn {
  const char* table;
  const char* column;
};

// The only columns the operations set one at a time.
constexpr UpdatableColumn kUpdatableColumns[] = {
    {"metadata", "name"},
    {"metadata", "description"},
    {"metadata", "other_info"},
    {"metadata", "rating"},
    {"metadata", "count"},
    {"metadata", "category"},
    {"metadata", "library_item_id"},
    {"library_item", "preview_file"},
    {"preview_file", "file_name"},
};

bool Equals(const nxString& a, const char* b) { return a == nxString(b); }

}  // namespace

const char* apLSTableDefinition(const nxString& table) {
  for (const TableDefinition& d : kDefinitions)
    if (Equals(table, d.table)) return d.sql;
  return nullptr;
}

bool apLSIsRowTable(const nxString& table) {
  // Every table but the marker is addressed by row.
  return apLSTableDefinition(table) != nullptr && !Equals(table, "collections_inited");
}

bool apLSIsUpdatableColumn(const nxString& table, const nxString& column) {
  for (const UpdatableColumn& c : kUpdatableColumns)
    if (Equals(table, c.table) && Equals(column, c.column)) return true;
  return false;
}
