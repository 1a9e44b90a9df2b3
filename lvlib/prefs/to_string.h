// LV2ToString: a count as plain decimal text.
#pragma once

#include <string>

// No sign, spaces or leading zeros.
std::string LV2ToString(unsigned long value);
