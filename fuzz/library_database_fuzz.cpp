// Fuzzes the content library's database: any bytes may be the file "LV_Library.db". Every
// operation reads it without crashing; loaded items carry their own ids and category 1, an
// added item exists afterwards and a deleted one does not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "lvlib/library/ls_database.h"

namespace {

// Each transaction syncs the file, so it lives in memory-backed storage when there is some.
const std::string& DatabaseFile(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(folder) + "/library_database_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

// A real file for the item the target adds, beside the database file, for the whole run.
const std::string& ItemFile(const std::string& databasePath) {
  static const std::string path = [&databasePath] {
    const std::string made = databasePath + ".obj";
    FILE* file = std::fopen(made.c_str(), "wb");
    if (!file) std::abort();
    std::fclose(file);
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = DatabaseFile(data, size);
  const std::string& itemFile = ItemFile(path);
  // A journal left by an earlier input would be rolled into this one.
  std::remove((path + "-journal").c_str());
  apLSDatabase::SetDatabasePathForTesting(nxString(path));

  apLSDatabase db;
  const apLibraryItemMap items = db.LoadLibraryItems();
  for (const auto& [id, item] : items)
    if (item.itemID != id || item.category != kLibraryCategoryNone) std::abort();
  db.GetAllTags();
  db.GetFavourites();
  db.GetRecentlyAdded();
  db.GetCollectionItems();
  db.HasTable("tags");
  db.DoesLibraryItemExist(1);

  // Changes run on a file the reads above may have found broken.
  db.Initialise();
  apLibraryItemInfo item;
  item.filePath = nxString(itemFile);
  item.itemType = static_cast<apLibraryItemType>(size % 7);
  uint32_t outID = 0;
  const uint32_t added = db.AddLibraryItem(item, &outID);
  db.Close();
  if (added != 0 && (outID != added || !db.DoesLibraryItemExist(added))) std::abort();
  const uint32_t target = added != 0 ? added : outID;
  db.AddTags({"fuzz", "rock"});
  db.SetTags(target, {"rock"});
  db.SetName(target, "name");
  db.SetRating(target, 3);
  db.SetPreviewFile(target, "preview.png");
  db.AddFavourite(target);
  db.DeleteCollectionItem(static_cast<uint32_t>(size % 17));
  for (const auto& entry : items) {
    if (db.DeleteLibraryItem(entry.first) && db.DoesLibraryItemExist(entry.first)) std::abort();
  }
  if (target != 0 && db.DeleteLibraryItem(target) && db.DoesLibraryItemExist(target)) std::abort();
  return 0;
}
