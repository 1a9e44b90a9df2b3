// The adapter to the FreeImage library: its message callback and the list of formats it knows.
#pragma once

#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"

// Prints "FreeImage error: " and the message as one line on standard output (flushed); a null
// message prints nothing. The format identifier is ignored.
void nxFreeImageErrorHandler(int format, const char* message);

// Hands nxFreeImageErrorHandler to FreeImage as its message callback.
void nxInstallFreeImageMessageHandler();

// Every format FreeImage knows, in its own order: (description, comma-separated extensions).
std::vector<std::pair<nxString, nxString>> nxFreeImageFormatList();
