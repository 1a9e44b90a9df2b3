// The library views' global filters.
#include "lvlib/library/library_window_global_filter.h"

#include <ctime>
#include <initializer_list>

#include "lvlib/app/library_manager.h"
#include "orvane/core/absolute_time.h"

namespace {

// Decides which library items a view shows and builds the type list for its file dialog. Accept
// applies the date test first and the missing-file test last; the five kinds go through
// AcceptOfType, which puts a type test between them. The clock is one pointer shared by all
// filters in the process, so a replaced clock stays in force until SetNowSource is called again.
// The dialog lists are built by FilterItems from small tables written at the call.
int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }

apLibraryWindowGlobalFilter::NowSource gNow = &SystemNow;

// Indexed by the period code; codes past the table give an empty period.
constexpr int64_t kPeriodMicros[] = {0, 86400000000LL, 172800000000LL, 604800000000LL,
                                     2678400000000LL};
// Must equal the number of entries in kPeriodMicros, because it is the bound that keeps
// addedWithin inside that table.
constexpr uint32_t kPeriodCount = 5;

// The extensions are not owned: an initializer_list only refers to its array, so a FileType must
// not be kept beyond the call it is passed to.
struct FileType {
  const char* description;
  std::initializer_list<const char*> extensions;
};

// One item re-described per entry, then turned into the generic one.
std::vector<apFileFilterItem> FilterItems(std::initializer_list<FileType> types) {
  std::vector<apFileFilterItem> items;
  apFileFilterItem item;
  for (const FileType& type : types) {
    item.SetDescription(type.description);
    // The same item is used again for the next type, so without this the TIFF entry would still
    // carry bmp from the entry before it.
    item.ClearExtensions();
    for (const char* ext : type.extensions) item.AddExtension(ext);
    items.push_back(item);
  }
  item.MakeGeneric(0);
  items.push_back(item);
  return items;
}

}  // namespace

void apLibraryWindowGlobalFilter::SetNowSource(NowSource source) {
  gNow = source != nullptr ? source : &SystemNow;
}

apLibraryWindowGlobalFilter::~apLibraryWindowGlobalFilter() = default;

bool apLibraryWindowGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  if (!AcceptDateAdded(item)) return false;
  if (missingFilesOnly == 1) return item.filePath.Length() == 0;
  return true;
}

bool apLibraryWindowGlobalFilter::AcceptOfType(const apLibraryItemInfo& item,
                                               apLibraryItemType type) const {
  // AcceptDateAdded is virtual, so a kind that overrides it changes this step here and in the
  // base's Accept alike.
  if (!AcceptDateAdded(item)) return false;
  if (item.itemType != type) return false;
  if (missingFilesOnly == 1) return item.filePath.Length() == 0;
  return true;
}

bool apLibraryWindowGlobalFilter::AcceptManagedItem() const {
  const apLibraryItemInfo item;  // what the manager would fill; it holds no items here
  apLibraryManager::Instance();
  return false;
}

bool apLibraryWindowGlobalFilter::AcceptDateAdded(const apLibraryItemInfo& item) const {
  if (addedWithin == 0) return true;
  // Once a period is set, an item without a date is rejected; with code 0 it has already passed.
  // The test must also stand before the date is dereferenced below.
  if (!item.dateAdded) return false;
  // Both sides in UTC: the stored date is universal time, so the clock must be too.
  const int64_t added = item.dateAdded->GetPOSIXTime() * 1000000LL;
  const int64_t now = gNow() * 1000000LL;
  // A code of 5 or more gives a span of 0. The lower bound is then now and the upper bound now -
  // 1, so no item passes.
  const int64_t span = addedWithin < kPeriodCount ? kPeriodMicros[addedWithin] : 0;
  // Both ends are included, and the present moment is not. With code 1 and now at 200000 seconds,
  // an item added at 113600 passes, while 113599 is too old and 200000 is too new.
  return added >= now - span && added <= now - 1;
}

std::vector<apFileFilterItem> apLibraryWindowGlobalFilter::GetFileFilterItems() const {
  // With no types given, the list holds just the generic item.
  return FilterItems({});
}

apLibraryWindowClipGlobalFilter::~apLibraryWindowClipGlobalFilter() = default;
bool apLibraryWindowClipGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  return AcceptOfType(item, kLibraryItemClip);
}
std::vector<apFileFilterItem> apLibraryWindowClipGlobalFilter::GetFileFilterItems() const {
  return FilterItems({{"Lumivale Clips", {"lvc"}}});
}

apLibraryWindowHeightfieldGlobalFilter::~apLibraryWindowHeightfieldGlobalFilter() = default;
bool apLibraryWindowHeightfieldGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  return AcceptOfType(item, kLibraryItemHeightfield);
}
std::vector<apFileFilterItem> apLibraryWindowHeightfieldGlobalFilter::GetFileFilterItems() const {
  // The dialog offers more than a folder scan finds: ScanFile describes only lvt files as
  // heightfields.
  return FilterItems({{"Lumivale Heightfield Files", {"lvt"}},
                      {"Windows or OS/2 Bitmap", {"bmp"}},
                      {"TIFF or GeoTIFF", {"tif", "tiff"}},
                      {"Truevision Targa", {"tga", "targa"}}});
}

apLibraryWindowImageGlobalFilter::~apLibraryWindowImageGlobalFilter() = default;
// This kind does not override GetFileFilterItems, so its dialog gets the base's list with the
// generic item alone.
bool apLibraryWindowImageGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  return AcceptOfType(item, kLibraryItemImage);
}

apLibraryWindowObjectGlobalFilter::~apLibraryWindowObjectGlobalFilter() = default;
bool apLibraryWindowObjectGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  return AcceptOfType(item, kLibraryItemObject);
}
std::vector<apFileFilterItem> apLibraryWindowObjectGlobalFilter::GetFileFilterItems() const {
  // These are the same three extensions that ScanFile takes as objects; one added only here would
  // not be found by a folder scan.
  return FilterItems(
      {{"Lumivale Object", {"lvo"}}, {"Wavefront OBJ", {"obj"}}, {"Lightwave LWO", {"lwo"}}});
}

apLibraryWindowProjectGlobalFilter::~apLibraryWindowProjectGlobalFilter() = default;
bool apLibraryWindowProjectGlobalFilter::Accept(const apLibraryItemInfo& item) const {
  return AcceptOfType(item, kLibraryItemProject);
}
std::vector<apFileFilterItem> apLibraryWindowProjectGlobalFilter::GetFileFilterItems() const {
  // Here xml can be chosen as well, while a folder scan takes only lvd as a project.
  return FilterItems({{"Lumivale 4 project", {"lvd", "xml"}}});
}
