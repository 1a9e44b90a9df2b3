// The one door to zlib: one-shot inflation of a buffer of known inflated size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// True when data inflates to exactly `size` bytes, which then fill out; out is empty otherwise.
bool lvInflateExactly(const uint8_t* data, size_t length, size_t size, std::vector<uint8_t>& out);
