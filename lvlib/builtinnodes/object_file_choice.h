// The file a reading object node starts from on first creation: the open dialog's type list and
// the question for a file when the node has none yet.
#pragma once

#include <vector>

#include "lvlib/mainwindow/file_filter_item.h"
#include "nxlib/foundation/string.h"

// The format's item (its description and one extension), then a generic copy of it.
std::vector<apFileFilterItem> apObjectFileFilters(const char* description, const char* extension);
// `name` when it is set; otherwise the file picked in an open dialog (no window, no title) that
// offers `filters`, or an empty name when none is picked or dialogs are off.
nxString apObjectFileOrAsk(const nxString& name, std::vector<apFileFilterItem>& filters);
