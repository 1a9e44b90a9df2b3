// Questions and the save-file chooser the nodes ask through the main window; with message boxes
// off (the command line) they answer neither and an empty name without showing anything.
#pragma once

#include <functional>
#include <vector>

#include "lvlib/mainwindow/file_filter_item.h"
#include "nxlib/foundation/string.h"

namespace Orvane {
class OVWindow;
}

// 0 for Yes, 1 for No, -1 when no answer can be given (message boxes off).
int apYesNo(Orvane::OVWindow* parent, const nxString& question);
// 0 for OK, 1 for Cancel, -1 when no answer can be given (message boxes off).
int apOKCancel(Orvane::OVWindow* parent, const nxString& question);
// 0 for Save, 1 for Discard (also without showing anything while message boxes are off), 2 for
// Cancel; any other answer counts as Save.
int apSaveDiscardCancel(Orvane::OVWindow* parent, const nxString& text);
// 0 for Save and Quit, 1 for Quit (also while message boxes are off), 2 for Cancel; any other
// answer counts as Save and Quit.
int apSaveExitCancel(Orvane::OVWindow* parent, const nxString& text);
// The chosen file's full path, or an empty one (cancelled, refused by validate, or message
// boxes off).
nxString apGetOpenFilename(Orvane::OVWindow* parent, const nxString& text,
                           std::vector<apFileFilterItem>& filters,
                           std::function<bool(const nxString&)>* validate);
// The chosen path, or an empty one; `cancelled` is set only when the chooser was shown.
nxString apGetSaveFilename(Orvane::OVWindow* parent, const nxString& suggested,
                           std::vector<apFileFilterItem>& filters, apFileFilterItem& chosen,
                           unsigned char& cancelled);
