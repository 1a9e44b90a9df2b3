// Questions and the save-file chooser: answered only while message boxes are allowed.
#include "lvlib/mainwindow/dialogs.h"

#include <string>

#include "lvlib/app/command_line.h"
#include "orvane/file.h"
#include "orvane/file_filter_item.h"
#include "orvane/file_manager.h"

// The platform has no message boxes of its own: a question shown is never answered.
int apYesNo(Orvane::OVWindow*, const nxString&) { return -1; }

int apOKCancel(Orvane::OVWindow*, const nxString&) { return -1; }

namespace {

Orvane::OVFileFilterList FrameworkFilters(const std::vector<apFileFilterItem>& filters) {
  Orvane::OVFileFilterList list;
  for (const apFileFilterItem& f : filters) {
    Orvane::OVFileFilterItem item;
    item.SetKind(static_cast<uint32_t>(f.GetID()));
    item.SetDescription(f.GetDescription().Str());
    for (const nxString& ext : f.GetExtensions()) item.AddExtension(ext.Str());
    list.push_back(item);
  }
  return list;
}

}  // namespace

nxString apGetOpenFilename(Orvane::OVWindow* parent, const nxString& text,
                           std::vector<apFileFilterItem>& filters,
                           std::function<bool(const nxString&)>* validate) {
  if (apCommandLine.messageBoxesAllowed == 0) return nxString();
  Orvane::OVFile file;
  int32_t accepted = 0;
  if (!Orvane::OVFileManager::Instance()->GetFileForOpening(text.Str(), FrameworkFilters(filters),
                                                            nullptr, file, accepted, parent) ||
      !accepted) {
    return nxString();
  }
  std::string path;
  if (!file.GetFullPath(path)) return nxString();
  const nxString chosen(path.c_str());
  if (validate && *validate && !(*validate)(chosen)) return nxString();
  return chosen;
}

nxString apGetSaveFilename(Orvane::OVWindow* parent, const nxString& suggested,
                           std::vector<apFileFilterItem>& filters, apFileFilterItem& chosen,
                           unsigned char& cancelled) {
  if (apCommandLine.messageBoxesAllowed == 0) return nxString();
  Orvane::OVFileFilterList list;
  for (const apFileFilterItem& f : filters) {
    Orvane::OVFileFilterItem item;
    item.SetKind(static_cast<uint32_t>(f.GetID()));
    item.SetDescription(f.GetDescription().Str());
    for (const nxString& ext : f.GetExtensions()) item.AddExtension(ext.Str());
    list.push_back(item);
  }
  Orvane::OVFile file;
  int32_t accepted = 0;
  if (!Orvane::OVFileManager::Instance()->GetFileForSaving("", suggested.Str(), nullptr, list, file,
                                                           accepted, parent)) {
    return nxString();
  }
  if (!accepted) {
    cancelled = 1;
    return nxString();
  }
  cancelled = 0;
  std::string path;
  if (!file.GetFullPath(path)) return nxString();
  if (!filters.empty()) chosen = filters.front();
  return nxString(path.c_str());
}
