// Questions, report boxes and file dialogs: asked only while dialogs are allowed.
#include "lvlib/mainwindow/dialogs.h"

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/paramview/choose_file_button_file_validation_func_adapter.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_filter_item.h"
#include "orvane/files/file_manager.h"
#include "orvane/windows/message_box.h"

namespace {

// Turns the framework's message box and file manager into functions that return plain codes and
// paths. The questions go through AskTwoButtons or AskThreeButtons, which look at the switch, call
// Ask and translate a button position into the caller's code. The report box and the two file
// dialogs look at the switch themselves, and the file dialogs first convert the caller's filters
// into the framework's list. The switch is read afresh at every call.
bool DialogsAllowed() { return apCommandLine.messageBoxesAllowed != 0; }

// A box of type 1 with the product's name as its message and the caller's text below, default
// button 1 and cancel button 2: the 0-based position of the button chosen. The parent is not
// passed on.
int32_t Ask(const nxString& text, const char* first, const char* second, const char* third) {
  Orvane::OVMessageBox box(1, kApProductName, text.Str(), first, second, third, 1, 2);
  return box.Show();
}

int AskTwoButtons(const nxString& question, const char* first, const char* second) {
  if (!DialogsAllowed()) return -1;
  const int32_t answer = Ask(question, first, second, "");
  // Positions 0 and 1 are returned as they are. A 2 or a -1 from the box becomes -1, so callers
  // can tell a missing answer from No.
  return answer == 0 || answer == 1 ? answer : -1;
}

// The three-button boxes name their second button Cancel and their third the way on without
// saving.
int AskThreeButtons(const nxString& text, const char* save, const char* onward) {
  if (!DialogsAllowed()) return 1;
  // Positions and codes differ here: Cancel is position 1 but code 2, and the third button is
  // position 2 but code 1. The default case takes Cancel together with out-of-range answers such
  // as -1 or 7.
  switch (Ask(text, save, "&Cancel", onward)) {
    case 0:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

Orvane::OVFileFilterList FrameworkFilters(std::vector<apFileFilterItem>& filters) {
  Orvane::OVFileFilterList list;
  apFileFilterItem::CreateImplementationArray(filters, list);
  return list;
}

void ReplaceAll(std::string& text, char from, const std::string& to) {
  // The search resumes behind the inserted text. Otherwise replacing "/" by "/" would find its own
  // result again and never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, 1, to);
}

}  // namespace

int apYesNo(Orvane::OVWindow*, const nxString& question) {
  return AskTwoButtons(question, "Yes", "No");
}

int apOKCancel(Orvane::OVWindow*, const nxString& question) {
  return AskTwoButtons(question, Orvane::OVMessageBox::kDefaultTextForButton,
                       Orvane::OVMessageBox::kDefaultTextForButton);
}

int apSaveDiscardCancel(Orvane::OVWindow*, const nxString& text) {
  return AskThreeButtons(text, "&Save", "D&iscard");
}

int apSaveExitCancel(Orvane::OVWindow*, const nxString& text) {
  return AskThreeButtons(text, "Save and Quit", "Quit");
}

void apShowReportBox(int type, const nxString& text) {
  if (!DialogsAllowed()) return;
  Orvane::OVMessageBox box(type, kApProductName, text.Str(),
                           Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 2);
  box.Show();
}

std::string apWithStandardSeparators(const std::string& name) {
  std::string separator;
  Orvane::OVFileManager::Instance()->GetStandardPathSeparator(separator);
  std::string text = name;
  // With "/" as separator this pass changes nothing and the next does the work, so "a\b/c.lvd"
  // becomes "a/b/c.lvd".
  ReplaceAll(text, '/', separator);
  ReplaceAll(text, '\\', separator);
  return text;
}

nxString apGetOpenFilename(Orvane::OVWindow* parent, const nxString&,
                           std::vector<apFileFilterItem>& filters,
                           std::function<bool(const nxString&)>* check) {
  if (!DialogsAllowed()) return nxString();
  const Orvane::OVFileFilterList list = FrameworkFilters(filters);
  Orvane::OVFileAcceptPredicate predicate;
  // An empty function counts as no check, since calling one would throw std::bad_function_call.
  if (check && *check) predicate = apChooseFileButtonFileValidationFuncAdapter(*check);
  Orvane::OVFile file;
  int32_t accepted = 0;
  std::string path;
  // The path is asked for only after the call succeeded and a file was accepted. All three
  // failures give the same empty answer, so the caller cannot tell them apart.
  if (!Orvane::OVFileManager::Instance()->GetFileForOpening("", list, nullptr, file, accepted,
                                                            parent, predicate) ||
      !accepted || !file.GetFullPath(path))
    return nxString();
  return nxString(path);
}

nxString apGetSaveFilename(Orvane::OVWindow* parent, const nxString& suggested,
                           std::vector<apFileFilterItem>& filters, apFileFilterItem& chosen,
                           unsigned char& cancelled) {
  if (!DialogsAllowed()) return nxString();
  const Orvane::OVFileFilterList list = FrameworkFilters(filters);
  const std::string name =
      apWithStandardSeparators(std::string(suggested.Str(), suggested.Length()));
  Orvane::OVFile file;
  int32_t accepted = 0;
  nxString result;
  if (Orvane::OVFileManager::Instance()->GetFileForSaving("", name, "", list, file, accepted,
                                                          parent) &&
      accepted) {
    std::string path;
    if (file.GetFullPath(path)) result = nxString(path);
    // The file to save usually does not exist yet; its reference names it all the same.
    std::string extension;
    // This does not depend on the path above: `chosen` can change even when the result stays
    // empty.
    if (file.GetExtension(extension) && !extension.empty()) {
      for (const apFileFilterItem& filter : filters) {
        // The first match wins, so of two filters for "tif" the earlier one is copied.
        if (filter.IsThisYou(nxString(extension))) {
          chosen = filter;
          break;
        }
      }
    }
  }
  // `accepted` starts at 0, so a failed call that leaves it alone counts as cancelled. An accepted
  // file without a path gives 0 here and an empty result.
  cancelled = accepted ? 0 : 1;
  return result;
}
