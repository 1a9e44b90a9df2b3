// apWriteClipFile: asks for a file name and writes a clip file (its non-node section, then the
// nodes' elements) from a clip description.
#pragma once

#include <vector>

#include "lvlib/mainwindow/file_filter_item.h"
#include "nxlib/foundation/string.h"

struct apClipDescription;

// Asks for the name (nothing happens when none comes back), writes the clip and reports its
// failures itself.
void apWriteClipFile(const apClipDescription& clip);
// The types the save chooser offers: "Lumivale Clip Files" (lvc), then all files.
std::vector<apFileFilterItem> apClipFileFilters();

// The whole text of the clip file. A connection whose node path no longer names a node is
// left out.
nxString apClipFileText(const apClipDescription& clip);
// Writes the clip to `path` (the old file stays whole on a failure), records it as the newest
// recent clip and, when the preferences ask for it, describes it for the content library.
// False after reporting the failure.
bool apSaveClipFile(const apClipDescription& clip, const nxString& path);
