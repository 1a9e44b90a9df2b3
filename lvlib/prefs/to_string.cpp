// Plain decimal text of a count.
#include "lvlib/prefs/to_string.h"

std::string LV2ToString(unsigned long value) { return std::to_string(value); }
