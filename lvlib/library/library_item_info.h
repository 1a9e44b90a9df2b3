// apLibraryItemInfo: the in-memory description of one content-library entry, and
// apClipLibraryItemInfo, a clip's description with the names clip insertion connects by.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "nxlib/foundation/string.h"

namespace Orvane {
class OVAbsoluteTime;
}

using apLibraryItemType = int32_t;
inline constexpr apLibraryItemType kLibraryItemUnknown = 0;
inline constexpr apLibraryItemType kLibraryItemClip = 1;
inline constexpr apLibraryItemType kLibraryItemHeightfield = 2;
inline constexpr apLibraryItemType kLibraryItemImage = 3;
inline constexpr apLibraryItemType kLibraryItemObject = 4;
inline constexpr apLibraryItemType kLibraryItemProject = 5;

// "Clip" … "Project" for 1 to 5, "Unknown" for every other value.
nxString apLibraryItemTypeToString(const apLibraryItemType& type);
// The type whose text equals the argument exactly (case-sensitive); 0 for any other text.
apLibraryItemType apLibraryItemTypeFromString(const nxString& text);

// The category numbers the system assigns or acts on.
inline constexpr uint32_t kLibraryCategoryNone = 1;
inline constexpr uint32_t kLibraryCategoryAtmosphere = 2;
inline constexpr uint32_t kLibraryCategoryObjects = 5;
inline constexpr uint32_t kLibraryCategoryShaders = 7;
inline constexpr uint32_t kLibraryCategoryTerrains = 8;

class apLibraryItemInfo {
 public:
  apLibraryItemInfo();
  apLibraryItemInfo(const apLibraryItemInfo& other);
  // Dates are copied into new objects, never shared.
  apLibraryItemInfo& operator=(const apLibraryItemInfo& other);
  virtual ~apLibraryItemInfo();

  // The name, else the file-name part of the path.
  nxString GetDisplayName() const;
  void SetModificationDate(const Orvane::OVAbsoluteTime& date);
  void SetDateAdded(const Orvane::OVAbsoluteTime& date);
  // The stored date (shared), else the date of the file at filePath, else null; a looked-up
  // date is not stored.
  std::shared_ptr<Orvane::OVAbsoluteTime> GetModificationDate() const;

  uint32_t itemID = 0;
  apLibraryItemType itemType = kLibraryItemUnknown;
  uint32_t category = kLibraryCategoryNone;
  nxString filePath;
  nxString previewFile;
  nxString name;
  nxString description;
  nxString otherInfo;
  uint32_t rating = 0;
  uint32_t count = 0;
  std::set<nxString> tags;
  std::shared_ptr<Orvane::OVAbsoluteTime> modificationDate;
  std::shared_ptr<Orvane::OVAbsoluteTime> dateAdded;
};

class apClipLibraryItemInfo : public apLibraryItemInfo {
 public:
  apClipLibraryItemInfo();
  apClipLibraryItemInfo(const apClipLibraryItemInfo& other);
  apClipLibraryItemInfo& operator=(const apClipLibraryItemInfo& other);
  ~apClipLibraryItemInfo() override;

  nxString connectionTips;
  nxString inputConnectionNode;   // receives the insertion point
  nxString inputConnectionParam;  // the parameter of that node set to the insertion point
  nxString outputConnectionNode;  // takes the insertion point's place at its consumers
};

// The descriptions made when a file could be offered to the library: a heightfield just saved,
// and an object just loaded with its triangle count.
apLibraryItemInfo apDescribeSavedHeightfield(const nxString& path);
apLibraryItemInfo apDescribeLoadedObject(const nxString& path, uint32_t triangleCount);

// Less-than orderings for sorting descriptions; "by name" is natural order of the display names,
// ignoring case and white space.
struct apLibraryItemSortName_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
// Rating ascending, equal ratings by name.
struct apLibraryItemSortRating_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
// Item type ascending, equal types by name.
struct apLibraryItemSortType_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
// Item type ascending; two objects by triangle count, then name; other equal types by name.
struct apLibraryItemSortTypeDetail_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
// Date added ascending when both have one, else (and for equal dates) by name.
struct apLibraryItemSortDateAdded_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
// As the date-added order, with the dates GetModificationDate gives.
struct apLibraryItemSortDateModified_Less {
  bool operator()(const apLibraryItemInfo& a, const apLibraryItemInfo& b) const;
};
