// Opening files named by projects and command lines for reading: regular files only, never
// blocking on a named pipe or a device.
#pragma once

#include <cstdio>

#include "nxlib/foundation/string.h"

// Opens `path` read-only when it names a regular file (links followed). A named pipe, device,
// directory or socket is refused before it is opened; the open itself does not block, and what
// it opened is checked again, so a name swapped for a pipe in between is refused too. Answers
// the descriptor, or -1 with errno set and, when given, `refusal` set to a message naming the
// file for a path that exists but is no regular file (left empty for a missing or unreadable
// one, which the caller reports in its own words).
int nxOpenRegularFile(const char* path, nxString* refusal = nullptr);

// The same as a binary standard stream; null on failure.
FILE* nxOpenRegularFileStream(const char* path, nxString* refusal = nullptr);

// For libraries that open a name themselves: false, with `refusal` set, when the path exists and
// is no regular file; true otherwise (a missing file is the library's to report).
bool nxRegularFileCheck(const char* path, nxString* refusal = nullptr);
