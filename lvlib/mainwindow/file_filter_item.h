// apFileFilterItem: one entry of a file dialog's type list, kept apart from the framework's own
// filter type so that callers outside the framework never touch it.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/string.h"

namespace Orvane {
class OVFileFilterItem;
}

class apFileFilterItem {
 public:
  // An empty item: identifier 0, no description, no extensions.
  apFileFilterItem();
  // Copies are deep: two items never share a framework item.
  apFileFilterItem(const apFileFilterItem& other);
  explicit apFileFilterItem(const Orvane::OVFileFilterItem& other);
  apFileFilterItem& operator=(const apFileFilterItem& other);
  apFileFilterItem& operator=(const Orvane::OVFileFilterItem& other);
  ~apFileFilterItem();

  void SetDescription(const nxString& text);
  nxString GetDescription() const;
  // Appended lower-cased (ASCII letters only); duplicates stay.
  void AddExtension(const nxString& ext);
  int GetNumExtensions() const;
  // `out` is emptied first; false for an index outside the list.
  bool GetExtension(int index, nxString& out) const;
  // Description and identifier stay.
  void ClearExtensions();
  // "All Files" with the single extension "*", the kind as identifier.
  void MakeGeneric(int kind);
  bool AreYouGeneric() const;
  // Whether `extension` (a name's text after its last dot) is one of the item's, ignoring the
  // case of ASCII letters; "*" matches only "*".
  bool IsThisYou(nxString extension) const;
  void SetID(int id);
  int GetID() const;
  // The held framework item; the wrapper keeps owning it.
  Orvane::OVFileFilterItem* Implementation() const { return item_.get(); }

  // Appends to `out`, in order, a copy of each item's framework item; `out` is not cleared.
  static void CreateImplementationArray(std::vector<apFileFilterItem>& items,
                                        std::vector<Orvane::OVFileFilterItem>& out);

 private:
  std::unique_ptr<Orvane::OVFileFilterItem> item_;  // never null
};
