// The key clipboard's two blocks: the number of keys copied, then one record per key.
#pragma once

#include <cstdint>
#include <vector>

class nxAnimKey;

// Type codes are four characters, the first in the most significant byte.
inline constexpr uint32_t kApKeyCountType = 0x4B595343;    // "KYSC"
inline constexpr uint32_t kApKeyRecordsType = 0x4B595331;  // "KYS1"
// The count: unsigned 32-bit, machine byte order.
inline constexpr uint32_t kApKeyCountSize = 4;
// Frame, value, tension, continuity and bias as native doubles, no padding.
inline constexpr uint32_t kApKeyRecordSize = 40;

// The byte size of count records; false when it does not fit a clipboard block.
bool apKeyRecordsSize(uint64_t count, uint32_t& size);
// One record per key, in order, into out, which holds keys.size() records.
void apEncodeKeyRecords(const std::vector<nxAnimKey*>& keys, uint8_t* out);
// Appends a new key per record of bytes (count records, the caller owns the keys); false, with
// keys as they were, when a key cannot be made.
bool apDecodeKeyRecords(const uint8_t* bytes, uint32_t count, std::vector<nxAnimKey*>& keys);
