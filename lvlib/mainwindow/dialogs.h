// Questions, reports' boxes and file dialogs of the application. Each first looks at the one
// switch of dialogs (apCommandLine.messageBoxesAllowed, cleared by the command line): while it
// is off nothing is shown and each answers at once with its fixed value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lvlib/mainwindow/file_filter_item.h"
#include "nxlib/foundation/string.h"

namespace Orvane {
class OVWindow;
}

// 0 for Yes, 1 for No, -1 for any other answer and while dialogs are off.
int apYesNo(Orvane::OVWindow* parent, const nxString& question);
// 0 for OK, 1 for Cancel, -1 for any other answer and while dialogs are off.
int apOKCancel(Orvane::OVWindow* parent, const nxString& question);
// 0 for Save, 1 for Discard (also while dialogs are off), 2 for Cancel and for any other
// answer, so that an unanswered box never saves.
int apSaveDiscardCancel(Orvane::OVWindow* parent, const nxString& text);
// 0 for Save and Quit, 1 for Quit (also while dialogs are off), 2 for Cancel and for any other
// answer.
int apSaveExitCancel(Orvane::OVWindow* parent, const nxString& text);
// The one-button box of a report: type 1 for a warning, 2 for an error; nothing while dialogs
// are off.
void apShowReportBox(int type, const nxString& text);
// The chosen file's full path, or an empty one (cancelled, failed, or dialogs off). The dialog
// offers only files whose paths `check` (when given and holding a function) accepts; a file
// whose path cannot be had is offered anyway. The text is not shown.
nxString apGetOpenFilename(Orvane::OVWindow* parent, const nxString& text,
                           std::vector<apFileFilterItem>& filters,
                           std::function<bool(const nxString&)>* check);
// The chosen full path, or an empty one. The suggested name is offered with the platform's
// separator for every "/" and "\"; `chosen` becomes the first filter that takes the chosen
// name's extension (unchanged when none does or there is none) and `cancelled` the dialog's
// answer, also when the dialog failed. While dialogs are off both stay as they are.
nxString apGetSaveFilename(Orvane::OVWindow* parent, const nxString& suggested,
                           std::vector<apFileFilterItem>& filters, apFileFilterItem& chosen,
                           unsigned char& cancelled);
// `name` with every "/" and then every "\" replaced by the platform's standard separator.
std::string apWithStandardSeparators(const std::string& name);
