// apLibraryCollectionItem: one node of the content library's collection tree.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class apLibraryCollectionItem {
 public:
  apLibraryCollectionItem() = default;
  apLibraryCollectionItem(uint32_t collection, uint32_t parent, const nxString& text)
      : collectionID(collection), parentID(parent), name(text) {}
  apLibraryCollectionItem(const apLibraryCollectionItem& other);
  apLibraryCollectionItem& operator=(const apLibraryCollectionItem& other);
  virtual ~apLibraryCollectionItem();

  // All three fields equal, names compared by their characters.
  bool operator==(const apLibraryCollectionItem& other) const;
  // By collection id, then parent id, then name (strcmp order): the order of the tree as a set.
  bool operator<(const apLibraryCollectionItem& other) const;

  uint32_t collectionID = 0;
  uint32_t parentID = 0;  // 0 for the root
  nxString name;
};
