// Console output: plain message lines, silent debug messages and clock-time stamps.
#pragma once

#include "nxlib/foundation/string.h"

// The text and a line feed on standard output, flushed, as one whole line.
void nxPrintMessage(const nxString& text);
void nxPrintMessage(const char* text);  // null prints an empty line

// Debug messages are silent in this system.
void nxPrintDebugMessage(const nxString& text);
void nxPrintDebugMessage(const nxString& text, const nxString& more);
void nxPrintDebugMessage(const char* text);
void nxPrintDebugMessage(const char* text, const char* more);

// Local wall-clock time as "HH:MM:SS " (trailing space), for the front of a log line.
nxString nxTimestamp();
