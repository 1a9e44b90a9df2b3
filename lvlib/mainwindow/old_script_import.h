// apImportOldScript: turns the camera statements of a script of the old program version into
// keys of the project's active camera, with the script's frame range.
#pragma once

#include "nxlib/foundation/string.h"

class apApplicationWindow;
class apProject;

// 1 when the script was read, 0 otherwise (no render node or camera, an unopenable file). The
// window may be null; with one, its project views are not updated while reading.
int apImportOldScript(apApplicationWindow* window, apProject* project, const nxString& path);
// The reading itself, against the camera and project chosen by apImportOldScript (none chosen:
// the statements change nothing but the reader's own frame counters). True when read.
bool apReadOldScript(const char* path);
