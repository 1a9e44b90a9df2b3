// Base64 through libmodpbase64: the only file that includes it. Our own rules on length,
// alphabet and padding are checked here, whatever the library would accept.
#include "nxlib/foundation/base64.h"

#include <modp_b64.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

bool IsAlphabet(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool IsWellFormed(const char* text, size_t length) {
  if (length % 4 != 0) return false;
  size_t padding = 0;
  while (padding < 2 && padding < length && text[length - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i + padding < length; ++i)
    if (!IsAlphabet(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

constexpr size_t kErrorLength = static_cast<size_t>(-1);

}  // namespace

nxString nxBase64Encode(const void* data, size_t size) {
  if (!data || size == 0) return nxString();
  // modp_b64_encode_len must not wrap.
  if (size > (SIZE_MAX - 8) / 4 * 3) return nxString();
  try {
    std::vector<char> buffer(modp_b64_encode_len(size));
    const size_t written = modp_b64_encode(buffer.data(), static_cast<const char*>(data), size);
    if (written == kErrorLength || written == 0 || written >= buffer.size()) return nxString();
    nxString text;
    if (!text.Reserve(written)) return nxString();
    // Reserve sized the text; its buffer is ours to fill.
    char* out = const_cast<char*>(text.Str());
    std::memcpy(out, buffer.data(), written);
    out[written] = '\0';
    return text;
  } catch (const std::bad_alloc&) {
    return nxString();
  }
}

bool nxBase64Decode(const char* text, size_t length, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!text || !IsWellFormed(text, length)) return false;
  if (length == 0) return true;
  try {
    bytes.resize(modp_b64_decode_len(length));
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return false;
  }
  const size_t decoded = modp_b64_decode(reinterpret_cast<char*>(bytes.data()), text, length);
  if (decoded == kErrorLength || decoded > bytes.size()) {
    bytes.clear();
    return false;
  }
  bytes.resize(decoded);
  return true;
}
