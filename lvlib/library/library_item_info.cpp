// The content library's item descriptions.
#include "lvlib/library/library_item_info.h"

#include "orvane/absolute_time.h"

namespace {
// Indexed by apLibraryItemType.
constexpr const char* kItemTypeTexts[] = {"Unknown", "Clip",   "Heightfield",
                                          "Image",   "Object", "Project"};
constexpr apLibraryItemType kItemTypeCount = 6;

std::shared_ptr<Orvane::OVAbsoluteTime> CopyOf(const std::shared_ptr<Orvane::OVAbsoluteTime>& t) {
  return t ? std::make_shared<Orvane::OVAbsoluteTime>(*t) : nullptr;
}
}  // namespace

nxString apLibraryItemTypeToString(const apLibraryItemType& type) {
  return nxString(kItemTypeTexts[type > 0 && type < kItemTypeCount ? type : 0]);
}

apLibraryItemType apLibraryItemTypeFromString(const nxString& text) {
  for (apLibraryItemType type = 1; type < kItemTypeCount; ++type)
    if (text == nxString(kItemTypeTexts[type])) return type;
  return kLibraryItemUnknown;
}

apLibraryItemInfo::apLibraryItemInfo() = default;

apLibraryItemInfo::apLibraryItemInfo(const apLibraryItemInfo& other) : apLibraryItemInfo() {
  *this = other;
}

apLibraryItemInfo& apLibraryItemInfo::operator=(const apLibraryItemInfo& other) {
  if (this == &other) return *this;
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
  if (name.Length() > 0) return name;
  nxString folder, fileName;
  nxExtractFilePathAndName(filePath, folder, fileName);
  return fileName;
}

void apLibraryItemInfo::SetModificationDate(const Orvane::OVAbsoluteTime& date) {
  modificationDate = std::make_shared<Orvane::OVAbsoluteTime>(date);
}

void apLibraryItemInfo::SetDateAdded(const Orvane::OVAbsoluteTime& date) {
  dateAdded = std::make_shared<Orvane::OVAbsoluteTime>(date);
}

apClipLibraryItemInfo::apClipLibraryItemInfo() { itemType = kLibraryItemClip; }

apClipLibraryItemInfo::apClipLibraryItemInfo(const apClipLibraryItemInfo& other)
    : apLibraryItemInfo(other),
      connectionTips(other.connectionTips),
      inputConnectionNode(other.inputConnectionNode),
      inputConnectionParam(other.inputConnectionParam),
      outputConnectionNode(other.outputConnectionNode) {}

apClipLibraryItemInfo& apClipLibraryItemInfo::operator=(const apClipLibraryItemInfo& other) {
  if (this == &other) return *this;
  apLibraryItemInfo::operator=(other);
  connectionTips = other.connectionTips;
  inputConnectionNode = other.inputConnectionNode;
  inputConnectionParam = other.inputConnectionParam;
  outputConnectionNode = other.outputConnectionNode;
  return *this;
}

apClipLibraryItemInfo::~apClipLibraryItemInfo() = default;
