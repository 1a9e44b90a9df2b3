// The content library's number-to-text helpers.
#include "lvlib/library/library_formatting.h"

#include <sstream>

// Writes integers as decimal text, each through its own new stream, so no formatting flags carry
// over.
nxString apIntToString(unsigned int value) {
  std::ostringstream out;
  out << value;
  return nxString(out.str());
}

nxString apInt64ToString(int64_t value) {
  std::ostringstream out;
  out << value;
  return nxString(out.str());
}
