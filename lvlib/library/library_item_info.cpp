// The content library's item descriptions.
#include "lvlib/library/library_item_info.h"

#include "nxlib/foundation/natural_order.h"
#include "orvane/core/absolute_time.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"

namespace {
// Indexed by apLibraryItemType.
constexpr const char* kItemTypeTexts[] = {"Unknown", "Clip",   "Heightfield",
                                          "Image",   "Object", "Project"};
// Must equal the number of texts in the table above: both conversions use it as their bound, and a
// larger value would read past the end.
constexpr apLibraryItemType kItemTypeCount = 6;

// A missing date stays missing. A present one gets its own object, so changing the copy's date
// does not reach the source.
std::shared_ptr<Orvane::OVAbsoluteTime> CopyOf(const std::shared_ptr<Orvane::OVAbsoluteTime>& t) {
  return t ? std::make_shared<Orvane::OVAbsoluteTime>(*t) : nullptr;
}

// Digits compare as numbers, so "rock 2" comes before "Rock 10". Names that the comparison treats
// as equal are not less in either direction.
bool NameLess(const apLibraryItemInfo& a, const apLibraryItemInfo& b) {
  return nxNaturalOrderCompareSpaceCase(a.GetDisplayName(), b.GetDisplayName()) < 0;
}

// Millisecond times compared unsigned, as the stored dates are; equal or missing dates by name.
bool DateLess(const std::shared_ptr<Orvane::OVAbsoluteTime>& da,
              const std::shared_ptr<Orvane::OVAbsoluteTime>& db, const apLibraryItemInfo& a,
              const apLibraryItemInfo& b) {
  // Dates decide only when both are present; if one is missing, an undated "aardvark" comes before
  // a dated "zebra".
  if (da && db) {
    // Taken as unsigned, a negative time becomes a huge value and sorts after every non-negative
    // one.
    const auto ta = static_cast<uint64_t>(da->GetTimeAsMilliseconds());
    const auto tb = static_cast<uint64_t>(db->GetTimeAsMilliseconds());
    if (ta != tb) return ta < tb;
  }
  return NameLess(a, b);
}
}  // namespace

nxString apLibraryItemTypeToString(const apLibraryItemType& type) {
  // The range is tested before indexing, so -1, 6 and 1000 all use entry 0.
  return nxString(kItemTypeTexts[type > 0 && type < kItemTypeCount ? type : 0]);
}

apLibraryItemType apLibraryItemTypeFromString(const nxString& text) {
  // Starts at 1 because "Unknown" ends at the same result, 0, through the fallthrough.
  for (apLibraryItemType type = 1; type < kItemTypeCount; ++type)
    if (text == nxString(kItemTypeTexts[type])) return type;
  return kLibraryItemUnknown;
}

apLibraryItemInfo::apLibraryItemInfo() = default;

// Delegating to the default constructor gives every member its starting value before the
// assignment copies into it.
apLibraryItemInfo::apLibraryItemInfo(const apLibraryItemInfo& other) : apLibraryItemInfo() {
  *this = other;
}

apLibraryItemInfo& apLibraryItemInfo::operator=(const apLibraryItemInfo& other) {
  // Without this test a self-assignment would replace both date objects with copies, parting them
  // from pointers already handed out.
  if (this == &other) return *this;
  // Fields are copied one by one, so a new member must be added here or copies will silently lack
  // it.
  itemID = other.itemID;
  itemType = other.itemType;
  category = other.category;
  filePath = other.filePath;
  previewFile = other.previewFile;
  name = other.name;
  description = other.description;
  otherInfo = other.otherInfo;
  rating = other.rating;
  count = other.count;
  tags = other.tags;
  modificationDate = CopyOf(other.modificationDate);
  dateAdded = CopyOf(other.dateAdded);
  return *this;
}

apLibraryItemInfo::~apLibraryItemInfo() = default;

nxString apLibraryItemInfo::GetDisplayName() const {
  // Only an empty name falls back to the path; a name of blanks still counts.
  // "/content/rocks/granite.lvo" then gives "granite.lvo".
  if (name.Length() > 0) return name;
  nxString folder, fileName;
  nxExtractFilePathAndName(filePath, folder, fileName);
  return fileName;
}

void apLibraryItemInfo::SetModificationDate(const Orvane::OVAbsoluteTime& date) {
  // Makes a new object instead of changing the old one, so a pointer obtained earlier from
  // GetModificationDate keeps the earlier date.
  modificationDate = std::make_shared<Orvane::OVAbsoluteTime>(date);
}

void apLibraryItemInfo::SetDateAdded(const Orvane::OVAbsoluteTime& date) {
  dateAdded = std::make_shared<Orvane::OVAbsoluteTime>(date);
}

std::shared_ptr<Orvane::OVAbsoluteTime> apLibraryItemInfo::GetModificationDate() const {
  // The caller receives the item's own object, so a change made through it changes this item.
  if (modificationDate) return modificationDate;
  // With no stored date the file is consulted on every call, and each success returns a separate
  // object.
  Orvane::OVFile file;
  // The lookup succeeds for a path that names no file yet; such a file has no date.
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(filePath.Str(), file, false) == 0 &&
      file.DoYouExist())
    return std::make_shared<Orvane::OVAbsoluteTime>(file.GetModificationDate());
  return nullptr;
}

bool apLibraryItemSortName_Less::operator()(const apLibraryItemInfo& a,
                                            const apLibraryItemInfo& b) const {
  return NameLess(a, b);
}

bool apLibraryItemSortRating_Less::operator()(const apLibraryItemInfo& a,
                                              const apLibraryItemInfo& b) const {
  if (a.rating != b.rating) return a.rating < b.rating;
  return NameLess(a, b);
}

bool apLibraryItemSortType_Less::operator()(const apLibraryItemInfo& a,
                                            const apLibraryItemInfo& b) const {
  if (a.itemType != b.itemType) return a.itemType < b.itemType;
  return NameLess(a, b);
}

bool apLibraryItemSortTypeDetail_Less::operator()(const apLibraryItemInfo& a,
                                                  const apLibraryItemInfo& b) const {
  if (a.itemType != b.itemType) return a.itemType < b.itemType;
  // Counts matter between two objects only; two images with different counts are ordered by name.
  if (a.itemType == kLibraryItemObject && a.count != b.count) return a.count < b.count;
  return NameLess(a, b);
}

bool apLibraryItemSortDateAdded_Less::operator()(const apLibraryItemInfo& a,
                                                 const apLibraryItemInfo& b) const {
  return DateLess(a.dateAdded, b.dateAdded, a, b);
}

bool apLibraryItemSortDateModified_Less::operator()(const apLibraryItemInfo& a,
                                                    const apLibraryItemInfo& b) const {
  // Items without a stored date cause a file lookup in each comparison, which adds up when sorting
  // a long list.
  return DateLess(a.GetModificationDate(), b.GetModificationDate(), a, b);
}

// The base constructor has already set the type to unknown, so it is changed in the body.
apClipLibraryItemInfo::apClipLibraryItemInfo() { itemType = kLibraryItemClip; }

// The base copy constructor brings the type and separate date objects. The clip's own fields are
// listed both here and in the assignment, so a new one belongs in both.
apClipLibraryItemInfo::apClipLibraryItemInfo(const apClipLibraryItemInfo& other)
    : apLibraryItemInfo(other),
      connectionTips(other.connectionTips),
      inputConnectionNode(other.inputConnectionNode),
      inputConnectionParam(other.inputConnectionParam),
      outputConnectionNode(other.outputConnectionNode) {}

apClipLibraryItemInfo& apClipLibraryItemInfo::operator=(const apClipLibraryItemInfo& other) {
  if (this == &other) return *this;
  // The qualified call reaches the base version; unqualified, it would call this operator again
  // without end.
  apLibraryItemInfo::operator=(other);
  connectionTips = other.connectionTips;
  inputConnectionNode = other.inputConnectionNode;
  inputConnectionParam = other.inputConnectionParam;
  outputConnectionNode = other.outputConnectionNode;
  return *this;
}

apClipLibraryItemInfo::~apClipLibraryItemInfo() = default;

// The name stays empty and no date is stored, so the display name and modification date both come
// from the path. The category keeps its default, kLibraryCategoryNone.
apLibraryItemInfo apDescribeSavedHeightfield(const nxString& path) {
  apLibraryItemInfo item;
  item.itemType = kLibraryItemHeightfield;
  item.filePath = path;
  return item;
}

apLibraryItemInfo apDescribeLoadedObject(const nxString& path, uint32_t triangleCount) {
  apLibraryItemInfo item;
  item.itemType = kLibraryItemObject;
  item.category = kLibraryCategoryObjects;
  item.filePath = path;
  // The triangle count is what the type-detail ordering compares between objects.
  item.count = triangleCount;
  return item;
}
