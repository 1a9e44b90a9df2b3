// The content library's number-to-text helpers, which other subsystems use as well.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

// Decimal digits, as a string stream writes the value.
nxString apIntToString(unsigned int value);
nxString apInt64ToString(int64_t value);
