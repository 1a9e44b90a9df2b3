// Questions and the save-file chooser: asked only while message boxes are allowed.
#include "lvlib/mainwindow/dialogs.h"

#include <string>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "orvane/file.h"
#include "orvane/file_filter_item.h"
#include "orvane/file_manager.h"
#include "orvane/message_box.h"

namespace {

// A two-button question of type 1, the product's name as its message and the caller's text
// below: 0 for the first button, 1 for the second, -1 for any other answer and, without showing
// anything, while message boxes are off. The parent is not passed on.
int AskTwoButtons(const nxString& question, const char* first, const char* second) {
  if (apCommandLine.messageBoxesAllowed == 0) return -1;
  Orvane::OVMessageBox box(1, kApProductName, question.Str(), first, second, "", 1, 2);
  const int32_t answer = box.Show();
  return answer == 0 || answer == 1 ? answer : -1;
}

Orvane::OVFileFilterList FrameworkFilters(std::vector<apFileFilterItem>& filters) {
  Orvane::OVFileFilterList list;
  apFileFilterItem::CreateImplementationArray(filters, list);
  return list;
}

}  // namespace

int apYesNo(Orvane::OVWindow*, const nxString& question) {
  return AskTwoButtons(question, "Yes", "No");
}

int apOKCancel(Orvane::OVWindow*, const nxString& question) {
  return AskTwoButtons(question, Orvane::OVMessageBox::kDefaultTextForButton,
                       Orvane::OVMessageBox::kDefaultTextForButton);
}

namespace {
// The three-button boxes name their second button Cancel and their third the way on.
int AskThreeButtons(const nxString& text, const char* save, const char* onward) {
  if (apCommandLine.messageBoxesAllowed == 0) return 1;
  Orvane::OVMessageBox box(1, kApProductName, text.Str(), save, "&Cancel", onward, 1, 2);
  switch (box.Show()) {
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return 0;
  }
}
}  // namespace

int apSaveDiscardCancel(Orvane::OVWindow*, const nxString& text) {
  return AskThreeButtons(text, "&Save", "D&iscard");
}

int apSaveExitCancel(Orvane::OVWindow*, const nxString& text) {
  return AskThreeButtons(text, "Save and Quit", "Quit");
}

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
  const Orvane::OVFileFilterList list = FrameworkFilters(filters);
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
  // The first entry, in list order, that takes the chosen name's extension; none keeps what the
  // caller's item held.
  const nxString result(path.c_str());
  std::string ext;
  const nxString extension = file.GetExtension(ext) ? nxString(ext) : nxString();
  if (extension.Length() != 0) {
    for (const apFileFilterItem& f : filters) {
      if (f.IsThisYou(extension)) {
        chosen = f;
        break;
      }
    }
  }
  return result;
}
