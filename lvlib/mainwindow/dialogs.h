// Questions and the save-file chooser the nodes ask through the main window; with message boxes
// off (the command line) they answer neither and an empty name without showing anything.
#pragma once

#include <functional>
#include <vector>

#include "nxlib/foundation/string.h"

namespace Orvane {
class OVWindow;
}

// One entry of a chooser's type filter.
class apFileFilterItem {
 public:
  void SetID(int id) { id_ = id; }
  int GetID() const { return id_; }
  void SetDescription(const nxString& text) { description_ = text; }
  const nxString& GetDescription() const { return description_; }
  void AddExtension(const nxString& ext) { extensions_.push_back(ext); }
  void ClearExtensions() { extensions_.clear(); }
  // The "All Files" entry: the kind as identifier and the single extension "*".
  void MakeGeneric(int kind) {
    id_ = kind;
    description_ = "All Files";
    extensions_.assign(1, nxString("*"));
  }
  const std::vector<nxString>& GetExtensions() const { return extensions_; }

 private:
  int id_ = 0;
  nxString description_;
  std::vector<nxString> extensions_;
};

// 0 for Yes, 1 for No, -1 when no answer can be given (message boxes off).
int apYesNo(Orvane::OVWindow* parent, const nxString& question);
// 0 for OK, 1 for Cancel, -1 when no answer can be given (message boxes off).
int apOKCancel(Orvane::OVWindow* parent, const nxString& question);
// The chosen file's full path, or an empty one (cancelled, refused by validate, or message
// boxes off).
nxString apGetOpenFilename(Orvane::OVWindow* parent, const nxString& text,
                           std::vector<apFileFilterItem>& filters,
                           std::function<bool(const nxString&)>* validate);
// The chosen path, or an empty one; `cancelled` is set only when the chooser was shown.
nxString apGetSaveFilename(Orvane::OVWindow* parent, const nxString& suggested,
                           std::vector<apFileFilterItem>& filters, apFileFilterItem& chosen,
                           unsigned char& cancelled);
