// The list of readable image formats, written as lines for the application's help pages.
#pragma once

#include "nxlib/foundation/string.h"

// One line per format, "<description> - <extensions><br />", in natural order of the
// descriptions. Nothing is written or reported when the file cannot be opened.
void nxWriteSupportedImageFormats(const nxString& path);
