// Tests of the library database: a fresh database file per test through the path seam, and
// access to the internal operations and to raw SQL for set-up and for reading rows back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lvlib/library/ls_database.h"
#include "orvane/testing/scoped_test_environment.h"

class apLSDatabaseTestAccess {
 public:
  static bool Execute(apLSDatabase& db, const char* sql) { return db.Execute(sql); }
  static bool Execute(apLSDatabase& db, const std::string& sql,
                      const std::vector<apLSValue>& values) {
    return db.Execute(sql.c_str(), values);
  }
  static bool SeedCollections(apLSDatabase& db) { return apLSDatabase::SeedCollections(db); }
  static bool SeedItemTypes(apLSDatabase& db) { return apLSDatabase::SeedItemTypes(db); }
  static bool CreateTable(apLSDatabase& db, const nxString& name) {
    return apLSDatabase::CreateTable(db, name);
  }
  static bool DoesTableExist(apLSDatabase& db, const nxString& name) {
    return apLSDatabase::DoesTableExist(db, name);
  }
  static int64_t GetItemTypeID(apLSDatabase& db, apLibraryItemType type) {
    return apLSDatabase::GetItemTypeID(db, type);
  }
  static bool UpdateField(apLSDatabase& db, const nxString& table, int64_t rowID,
                          const nxString& column, const apLSValue& value) {
    return apLSDatabase::UpdateField(db, table, rowID, column, value);
  }
  static bool DeleteRow(apLSDatabase& db, const nxString& table, int64_t rowID) {
    return apLSDatabase::DeleteRow(db, table, rowID);
  }
};

// Each test gets its own folder and database file; the seam is cleared afterwards, so the
// platform's (closed) location is back for the next test.
class LSDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = env_.Root() + "/" + kLSDatabaseFileName;
    apLSDatabase::SetDatabasePathForTesting(nxString(path_));
  }
  void TearDown() override { apLSDatabase::SetDatabasePathForTesting(nxString("")); }

  const std::string& DatabasePath() const { return path_; }
  std::string Folder() const { return env_.Root(); }

  // A file with some bytes in the test folder; answers its full path.
  std::string MakeFile(const std::string& name) const {
    const std::string file = env_.Root() + "/" + name;
    std::ofstream(file) << "content of " << name;
    return file;
  }

  // Runs raw SQL on a connection of its own.
  bool Sql(const std::string& sql, const std::vector<apLSValue>& values = {}) {
    apLSDatabase db;
    db.Open(false);
    return apLSDatabaseTestAccess::Execute(db, sql, values);
  }
  bool SqlScript(const char* sql) {
    apLSDatabase db;
    db.Open(false);
    return apLSDatabaseTestAccess::Execute(db, sql);
  }
  // Every value of the query's rows, row after row.
  std::vector<std::string> Rows(const std::string& sql, const std::vector<apLSValue>& values = {}) {
    std::vector<std::string> rows;
    if (!Sql(sql, values)) {
      ADD_FAILURE() << "query failed: " << sql;
      return rows;
    }
    for (const nxString& v : apLSRowValues) rows.emplace_back(v.Str());
    return rows;
  }
  int Count(const std::string& table) {
    const std::vector<std::string> rows = Rows("SELECT COUNT(*) FROM " + table);
    return rows.empty() ? -1 : std::stoi(rows[0]);
  }
  bool TableExists(const std::string& table) {
    apLSDatabase db;
    db.Open(true);
    return apLSDatabaseTestAccess::DoesTableExist(db, nxString(table));
  }

 private:
  Orvane::testing::ScopedTestEnvironment env_;
  std::string path_;
};
