// Errors and warnings meant for the user: printed, and shown in a message box while boxes are
// allowed.
#pragma once

#include "nxlib/foundation/string.h"

// "ERROR: " and the text on standard error.
void apReportError(const nxString& text);
// "Warning: " and the text on standard output.
void apReportWarning(const nxString& text);
