// Standard base64 (A-Z, a-z, 0-9, "+", "/", "=" padding, one line) for the whole system.
#pragma once

#include <cstddef>
#include <vector>

#include "nxlib/foundation/string.h"

// The text of `size` bytes; the empty string when there is nothing to encode or encoding fails.
nxString nxBase64Encode(const void* data, size_t size);

// Decodes `length` characters into `bytes`. The text must be a multiple of four characters of
// the alphabet, with at most two "=" and only at its end; white space and line breaks are
// refused. On failure returns false with `bytes` empty.
bool nxBase64Decode(const char* text, size_t length, std::vector<unsigned char>& bytes);
