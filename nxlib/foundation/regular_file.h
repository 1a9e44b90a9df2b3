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

// The same with the caller's open flags (O_RDWR, O_CREAT, O_APPEND, ...; a file made gets mode
// 0666 less the umask), for writers and libraries that open files of their own. `kind`, when
// given, is set to the kind of a file refused for it (nxFileKindName), else null.
int nxOpenRegularFileWithFlags(const char* path, int flags, nxString* refusal = nullptr,
                               const char** kind = nullptr);

// What a file of the given status is when it is no regular file, for messages: "a named pipe",
// "a character device", "a block device", "a folder", "a socket".
const char* nxFileKindName(unsigned mode);

// The same as a binary standard stream; null on failure.
FILE* nxOpenRegularFileStream(const char* path, nxString* refusal = nullptr);

// For libraries that open a name themselves: false, with `refusal` set, when the path exists and
// is no regular file; true otherwise (a missing file is the library's to report).
bool nxRegularFileCheck(const char* path, nxString* refusal = nullptr);
