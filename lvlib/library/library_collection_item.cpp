// The content library's collection entries.
#include "lvlib/library/library_collection_item.h"

// Copies, compares and orders collection entries by two ids and a name. The copy constructor hands
// over to assignment, so a new field must be added there, and to both comparisons if equality and
// order are to agree.
apLibraryCollectionItem::apLibraryCollectionItem(const apLibraryCollectionItem& other) {
  *this = other;
}

apLibraryCollectionItem& apLibraryCollectionItem::operator=(const apLibraryCollectionItem& other) {
  if (this == &other) return *this;
  collectionID = other.collectionID;
  parentID = other.parentID;
  name = other.name;
  return *this;
}

apLibraryCollectionItem::~apLibraryCollectionItem() = default;

bool apLibraryCollectionItem::operator==(const apLibraryCollectionItem& other) const {
  return collectionID == other.collectionID && parentID == other.parentID && name == other.name;
}

bool apLibraryCollectionItem::operator<(const apLibraryCollectionItem& other) const {
  // Later fields count only on a tie: (2, 9) precedes (3, 1).
  if (collectionID != other.collectionID) return collectionID < other.collectionID;
  if (parentID != other.parentID) return parentID < other.parentID;
  return name < other.name;
}
