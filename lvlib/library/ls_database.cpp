// The library database: connections, statements, the shared result lists, the tables and their
// seeding, single-row updates and deletes.
#include "lvlib/library/ls_database.h"

#include <sqlite3.h>

#include <string>

#include "lvlib/library/ls_database_session.h"
#include "lvlib/library/ls_schema.h"
#include "nxlib/foundation/console.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

// Runs SQL on one SQLite file and gathers the rows as text in two lists shared by all database
// objects. SQL goes either through Execute in one call, or through Prepare, Bind and then
// RunStatement or RunQuery when a statement is used repeatedly. Work runs on the object's own
// connection if it is open; otherwise a Session opens a temporary one and closes it at its end.
// Initialise opens the file, creates and seeds the missing tables and closes it. Results must be
// read before the next Execute, which empties both lists, and Begin, Commit and Rollback go
// through it too.
std::vector<nxString> apLSColumnNames;
// The values lie flat, so a reader needs the column count: with three columns, column 1 of row 2
// (both from 0) is at 2 * 3 + 1 = 7.
std::vector<nxString> apLSRowValues;

namespace {

// Set only by tests and fuzzing; production code never names the file.
nxString& TestingPath() {
  // A static inside the function is built on first use, so it does not depend on the order in
  // which globals are set up. Empty means that no override is set.
  static nxString path;
  return path;
}

// The tables Initialise makes, in its order (favourites waits for the first favourite).
constexpr const char* kInitialTables[] = {
    "collection_item", "collection_map", "item_file",      "item_type", "library_item",
    "metadata",        "preview_file",   "recently_added", "tags",      "tag_map",
};

// The built-in collection tree in insertion order. A parent is the id of an earlier row that
// remembers itself in a slot: 0 the root, 1 "Objects", 2 "Plants", 3 "Shaders".
struct CollectionSeed {
  const char* name;
  int parentSlot;
  int remembersSlot;  // -1: no later row hangs below it
};
// SeedCollections inserts the root on its own, with id 1 and parent 0, before it walks the tree
// below.
constexpr const char kCollectionRootName[] = "!#!$COLLECTION_ROOT$!#!";
constexpr CollectionSeed kCollectionTree[] = {
    {"Objects", 0, 1},     {"Buildings", 1, -1}, {"Planets", 1, -1},  {"Plants", 1, 2},
    {"Flowers", 2, -1},    {"Other", 2, -1},     {"Shrubs", 2, -1},   {"Trees", 2, -1},
    {"Rocks", 1, -1},      {"Terrains", 1, -1},  {"Vehicles", 1, -1}, {"Shaders", 0, 3},
    {"Atmosphere", 3, -1}, {"Grass", 3, -1},     {"Water", 3, -1},
};
// Types 0 to 5 each get a row in item_type.
constexpr int kItemTypeCount = 6;

// A NULL (or a value that cannot be had as text) reads as empty text.
nxString ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return nxString(text ? text : "");
}

}  // namespace

apLSValue apLSValue::Integer(int64_t value) {
  apLSValue v;
  v.kind = Kind::kInteger;
  v.integer = value;
  return v;
}

apLSValue apLSValue::Text(const nxString& text) {
  apLSValue v;
  v.kind = Kind::kText;
  // The value keeps its own copy of the bytes, so the source text may go away before Bind runs.
  v.bytes.assign(text.Str(), text.Length());
  return v;
}

apLSValue apLSValue::Blob(const void* data, size_t size) {
  apLSValue v;
  v.kind = Kind::kBlob;
  v.bytes.assign(static_cast<const char*>(data), size);
  return v;
}

apLSDatabase::apLSDatabase() = default;

apLSDatabase::~apLSDatabase() { Close(); }

void apLSDatabase::SetDatabasePathForTesting(const nxString& path) { TestingPath() = path; }

// ---- statements ----

bool apLSDatabase::Execute(const char* sql) {
  // The lists are emptied before the connection is checked, so a call that fails cannot leave
  // older rows to be taken for its result.
  apLSColumnNames.clear();
  apLSRowValues.clear();
  if (!connection_) return false;
  char* error = nullptr;
  // SQLite calls CollectRow once for each row. This form binds no values, so it suits fixed SQL.
  if (sqlite3_exec(connection_, sql, &apLSDatabase::CollectRow, nullptr, &error) == SQLITE_OK)
    return true;
  if (error) {
    nxPrintDebugMessage(error);
    // SQLite allocated the message, so it has to be released with its own function.
    sqlite3_free(error);
  }
  return false;
}

bool apLSDatabase::Execute(const char* sql, const std::vector<apLSValue>& values) {
  apLSColumnNames.clear();
  apLSRowValues.clear();
  sqlite3_stmt* statement = Prepare(sql);
  if (!statement) return false;
  if (!Bind(statement, values)) {
    // Each way out after Prepare finalizes the statement; one left over would keep sqlite3_close
    // from closing the connection.
    sqlite3_finalize(statement);
    return false;
  }
  int result = sqlite3_step(statement);
  while (result == SQLITE_ROW) {
    const int count = sqlite3_column_count(statement);
    // Names are taken with the first row, so a query without rows leaves both lists empty.
    if (apLSColumnNames.empty()) {
      for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        apLSColumnNames.emplace_back(name ? name : "");
      }
    }
    for (int i = 0; i < count; ++i) apLSRowValues.push_back(ColumnText(statement, i));
    result = sqlite3_step(statement);
  }
  // The message is printed before the finalize, while the connection's last error is still that of
  // the step.
  if (result != SQLITE_DONE) PrintError();
  sqlite3_finalize(statement);
  return result == SQLITE_DONE;
}

int apLSDatabase::CollectRow(void*, int count, char** values, char** names) {
  if (apLSColumnNames.empty()) {
    for (int i = 0; i < count; ++i) apLSColumnNames.emplace_back(names[i] ? names[i] : "");
  }
  for (int i = 0; i < count; ++i) apLSRowValues.emplace_back(values[i] ? values[i] : "");
  // Any other answer would make sqlite3_exec stop and report an abort.
  return 0;
}

// Answers null without a connection or when the SQL does not compile. Otherwise the caller owns
// the statement and must finalize it before the connection is closed.
sqlite3_stmt* apLSDatabase::Prepare(const char* sql) {
  if (!connection_) return nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    PrintError();
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool apLSDatabase::Bind(sqlite3_stmt* statement, const std::vector<apLSValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite counts parameters from 1, so values[0] goes to ?1.
    const int index = static_cast<int>(i) + 1;
    const apLSValue& v = values[i];
    int result = SQLITE_OK;
    switch (v.kind) {
      case apLSValue::Kind::kNull:
        result = sqlite3_bind_null(statement, index);
        break;
      case apLSValue::Kind::kInteger:
        result = sqlite3_bind_int64(statement, index, v.integer);
        break;
      case apLSValue::Kind::kText:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the values need not outlive this call.
        // An empty string still has a data pointer and is stored as empty text, not as NULL.
        result = sqlite3_bind_text(statement, index, v.bytes.data(),
                                   static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        break;
      case apLSValue::Kind::kBlob:
        result = sqlite3_bind_blob(statement, index, v.bytes.data(),
                                   static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    if (result != SQLITE_OK) {
      PrintError();
      return false;
    }
  }
  return true;
}

bool apLSDatabase::RunStatement(sqlite3_stmt* statement) {
  // Meant for statements that give no rows: a returned row is not SQLITE_DONE and counts as
  // failure.
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done) PrintError();
  // A reset alone keeps the old bindings. Clearing them as well means that a parameter left
  // unbound in the next round is NULL instead of the previous row's value.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

bool apLSDatabase::RunQuery(sqlite3_stmt* statement) {
  // Only the values are cleared and refilled. The column names stay as the last Execute left them,
  // so these results are read by position.
  apLSRowValues.clear();
  int result = sqlite3_step(statement);
  while (result == SQLITE_ROW) {
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) apLSRowValues.push_back(ColumnText(statement, i));
    result = sqlite3_step(statement);
  }
  if (result != SQLITE_DONE) PrintError();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return result == SQLITE_DONE;
}

int64_t apLSDatabase::LastInsertRowID() const {
  return connection_ ? sqlite3_last_insert_rowid(connection_) : 0;
}

int64_t apLSDatabase::InsertRow(const char* sql, const std::vector<apLSValue>& values) {
  // SQLite keeps the last row id even when a later insert fails, so it is asked for only after
  // success; otherwise an older row's id would come back.
  return Execute(sql, values) ? LastInsertRowID() : 0;
}

void apLSDatabase::PrintError() const {
  if (connection_) nxPrintDebugMessage(sqlite3_errmsg(connection_));
}

bool apLSDatabase::Begin() { return Execute("BEGIN"); }

bool apLSDatabase::Commit() {
  if (Execute("COMMIT")) return true;
  // A failed COMMIT can leave the transaction open; nothing of it may stay.
  Rollback();
  return false;
}

void apLSDatabase::Rollback() { Execute("ROLLBACK"); }

// ---- connections ----

bool apLSDatabase::GetDatabasePath(nxString& path) {
  // The library's folder is not known on Linux.
  path = "";
  // With this answer, and no test path set, LocateDatabase fails, OpenConnection gives null and
  // HasTable answers false.
  return false;
}

bool apLSDatabase::LocateDatabase(nxString& path) {
  if (TestingPath().Length() > 0) {
    path = TestingPath();
    return true;
  }
  return GetDatabasePath(path);
}

sqlite3* apLSDatabase::OpenConnection(apLSOpenMode mode) {
  nxString path;
  if (!LocateDatabase(path)) return nullptr;
  // Opened read-write first so that the file exists for the open in the requested mode.
  sqlite3* handle = nullptr;
  if (sqlite3_open(path.Str(), &handle) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must be closed; closing a
    // null one does nothing.
    sqlite3_close(handle);
    return nullptr;
  }
  sqlite3_close(handle);
  handle = nullptr;
  // Neither mode includes the create flag, so this second open would fail on a file that does not
  // exist.
  const int flags = mode == kLSOpenReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(path.Str(), &handle, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return nullptr;
  }
  // The file may come from anywhere: its schema may not run functions with side effects, and
  // statements may not corrupt it on purpose.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  return handle;
}

void apLSDatabase::Open(const bool& readOnly) {
  // The mode counts only when a connection is made: one that is already open read-only stays so
  // when read-write is asked for.
  if (!connection_) connection_ = OpenConnection(readOnly ? kLSOpenReadOnly : kLSOpenReadWrite);
}

void apLSDatabase::Close() {
  if (!connection_) return;
  if (sqlite3_close(connection_) != SQLITE_OK) nxPrintDebugMessage(sqlite3_errmsg(connection_));
  connection_ = nullptr;
}

void apLSDatabase::ReleaseConnection(apLSDatabase& temporary) {
  // A connection that is also this object's own is not closed, only forgotten by the temporary, so
  // that the temporary's destructor cannot close it later.
  if (temporary.connection_ && temporary.connection_ != connection_) temporary.Close();
  temporary.connection_ = nullptr;
}

apLSDatabase::Session::Session(apLSDatabase& owner, apLSOpenMode mode) : owner_(owner) {
  // The mode applies to a temporary connection only; an open owner is used in whatever mode it
  // has.
  if (!owner_.connection_) temporary_.connection_ = OpenConnection(mode);
}

apLSDatabase::Session::~Session() { owner_.ReleaseConnection(temporary_); }

apLSDatabase* apLSDatabase::Session::Database() {
  // The answer is null when no connection could be opened, so callers test it. The pointer must
  // not be kept longer than the session, which closes the temporary connection.
  if (owner_.connection_) return &owner_;
  return temporary_.connection_ ? &temporary_ : nullptr;
}

// ---- tables ----

bool apLSDatabase::DoesTableExist(apLSDatabase& db, const nxString& name) {
  if (!db.Execute("SELECT tbl_name FROM sqlite_master WHERE type = 'table' AND tbl_name = ?1",
                  {apLSValue::Text(name)}))
    return false;
  return !apLSRowValues.empty() && apLSRowValues[0] == name;
}

bool apLSDatabase::CreateTable(apLSDatabase& db, const nxString& name) {
  // The SQL comes from the schema's own definitions and the name serves only as the key, so an
  // unknown name creates nothing.
  const char* definition = apLSTableDefinition(name);
  if (!definition) return false;
  return db.Execute(definition);
}

bool apLSDatabase::HasTable(const nxString& name) {
  nxString path;
  if (!LocateDatabase(path)) return false;
  // During Initialise the own connection is open, so the session borrows it and opens no second
  // one.
  Session session(*this, kLSOpenReadOnly);
  apLSDatabase* db = session.Database();
  return db && DoesTableExist(*db, name);
}

void apLSDatabase::Initialise() {
  Open(false);
  if (!connection_) return;
  for (const char* table : kInitialTables) {
    const nxString name(table);
    // Existing tables are skipped, so a repeated run only adds what is missing.
    if (HasTable(name)) continue;
    if (name == nxString("collection_item"))
      SeedCollections(*this);
    else if (name == nxString("item_type"))
      SeedItemTypes(*this);
    else
      CreateTable(*this, name);
  }
  // This also closes a connection that was already open before the call.
  Close();
}

bool apLSDatabase::SeedItemTypes(apLSDatabase& db) {
  // One transaction: a half-filled type table would never be filled again.
  if (!db.Begin()) return false;
  if (!CreateTable(db, "item_type")) {
    // In SQLite creating a table is part of the transaction, so the rollback removes the new table
    // too and the next Initialise tries again.
    db.Rollback();
    return false;
  }
  sqlite3_stmt* insert = db.Prepare("INSERT INTO item_type VALUES (?1, ?2)");
  if (!insert) {
    nxPrintDebugMessage(kLSUnableToInsertItemTypes);
    db.Rollback();
    return false;
  }
  bool ok = true;
  // The type's number is stored beside its name, from 0 to 5, and the loop ends at the first
  // failed row.
  for (apLibraryItemType type = 0; ok && type < kItemTypeCount; ++type) {
    const nxString text = apLibraryItemTypeToString(type);
    ok = db.Bind(insert, {apLSValue::Integer(type), apLSValue::Text(text)}) &&
         db.RunStatement(insert);
  }
  // The statement is released before the outcome is tested, so both ways out are covered.
  sqlite3_finalize(insert);
  if (!ok) {
    db.Rollback();
    return false;
  }
  return db.Commit();
}

bool apLSDatabase::SeedCollections(apLSDatabase& db) {
  // One transaction: the marker says the whole tree is there, so it comes with the last row.
  if (!db.Begin()) return false;
  if (!CreateTable(db, "collection_item")) {
    db.Rollback();
    return false;
  }
  // The marker table tells that the tree was seeded before. A collection_item table created just
  // now is then committed without the built-in rows.
  if (DoesTableExist(db, "collections_inited")) return db.Commit();
  sqlite3_stmt* insert = db.Prepare("INSERT INTO collection_item VALUES (?1, ?2, ?3)");
  if (!insert) {
    nxPrintDebugMessage(kLSUnableToInsertCollections);
    db.Rollback();
    return false;
  }
  bool ok = db.Bind(insert, {apLSValue::Integer(1), apLSValue::Integer(0),
                             apLSValue::Text(kCollectionRootName)}) &&
            db.RunStatement(insert);
  // Slot 0 holds the root's id, and the others are filled as their rows go in, before a later seed
  // uses them as parent.
  int64_t slots[4] = {db.LastInsertRowID(), 0, 0, 0};
  for (const CollectionSeed& seed : kCollectionTree) {
    if (!ok) break;
    ok = InsertCollectionRow(db, insert, slots[seed.parentSlot], seed.name);
    // For example, "Objects" goes in under slot 0 and its new id is kept in slot 1, "Buildings"
    // then takes slot 1 as parent, and "Plants" does so too and fills slot 2 for "Flowers".
    if (seed.remembersSlot >= 0) slots[seed.remembersSlot] = db.LastInsertRowID();
  }
  sqlite3_finalize(insert);
  if (!ok || !CreateTable(db, "collections_inited")) {
    db.Rollback();
    return false;
  }
  return db.Commit();
}

bool apLSDatabase::InsertCollectionRow(apLSDatabase& db, sqlite3_stmt* insert, int64_t parent,
                                       const char* name) {
  // No id is passed for the new row; the caller reads the one it got from LastInsertRowID.
  return db.Bind(insert, {apLSValue::Null(), apLSValue::Integer(static_cast<int32_t>(parent)),
                          apLSValue::Text(name)}) &&
         db.RunStatement(insert);
}

// ---- single rows ----

bool apLSDatabase::UpdateField(apLSDatabase& db, const nxString& table, int64_t rowID,
                               const nxString& column, const apLSValue& value) {
  // Names go into the text, so only the fixed ones are taken.
  if (!apLSIsUpdatableColumn(table, column)) return false;
  // SQL parameters can stand for values but not for table or column names, so the value and the
  // row id are bound while the names are joined in.
  const std::string sql =
      std::string("UPDATE ") + table.Str() + " SET " + column.Str() + " = ?1 WHERE P_ID = ?2";
  // A row id that matches nothing changes no row but still answers true, because the statement
  // itself succeeded.
  return db.Execute(sql.c_str(), {value, apLSValue::Integer(rowID)});
}

bool apLSDatabase::DeleteRow(apLSDatabase& db, const nxString& table, int64_t rowID) {
  if (!apLSIsRowTable(table)) return false;
  // _rowid_ is SQLite's built-in row number, so this works whatever a table's key column is
  // called.
  const std::string sql = std::string("DELETE FROM ") + table.Str() + " WHERE _rowid_ = ?1";
  return db.Execute(sql.c_str(), {apLSValue::Integer(rowID)});
}

bool apLSDatabase::DeleteDatabaseFile() {
  nxString path;
  if (!LocateDatabase(path)) return false;
  // An empty path names no file, so there is nothing to delete and that counts as success.
  if (path.Length() == 0) return true;
  Orvane::OVFile file;
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path.Str(), file, false) != 0)
    return false;
  // The file manager answers 0 on success, which is turned into true here.
  return Orvane::OVFileManager::Instance()->DeleteAFile(file) == 0;
}
