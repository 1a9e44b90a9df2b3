// One-shot inflation through zlib's uncompress.
#include "plugins/corenodes/objects/zlib_inflate.h"

#include <zlib.h>

#include <limits>

bool lvInflateExactly(const uint8_t* data, size_t length, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (length > std::numeric_limits<uLong>::max() || size > std::numeric_limits<uLongf>::max())
    return false;
  // One spare byte: a stream longer than announced then fails instead of fitting exactly.
  out.resize(size + 1);
  uLongf produced = static_cast<uLongf>(out.size());
  const int result = uncompress(out.data(), &produced, data, static_cast<uLong>(length));
  if (result != Z_OK || produced != size) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}
