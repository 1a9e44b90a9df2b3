// Encoding and decoding the key clipboard's records.
#include "lvlib/animation/key_clipboard.h"

#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "nxlib/nodes/anim_key.h"

namespace {
// Turns animation keys into a flat run of five-double records and back. A caller gets the byte
// size first, provides the buffer and then encodes; decoding creates new keys that belong to the
// caller.
constexpr size_t kFieldsPerRecord = 5;
static_assert(kFieldsPerRecord * sizeof(double) == kApKeyRecordSize, "records are five doubles");
}  // namespace

// Dividing the limit avoids overflow in the product: at 40 bytes a record, 107374182 keys still
// fit. On false, size is left untouched.
bool apKeyRecordsSize(uint64_t count, uint32_t& size) {
  if (count > std::numeric_limits<uint32_t>::max() / kApKeyRecordSize) return false;
  size = static_cast<uint32_t>(count * kApKeyRecordSize);
  return true;
}

// The order of the fields here must match the order in which decoding reads them.
void apEncodeKeyRecords(const std::vector<nxAnimKey*>& keys, uint8_t* out) {
  for (const nxAnimKey* key : keys) {
    const double fields[kFieldsPerRecord] = {key->Frame(), key->Value(), key->Tension(),
                                             key->Continuity(), key->Bias()};
    std::memcpy(out, fields, kApKeyRecordSize);
    out += kApKeyRecordSize;
  }
}

// Appends all keys or none; on failure the vector holds just what it held before.
bool apDecodeKeyRecords(const uint8_t* bytes, uint32_t count, std::vector<nxAnimKey*>& keys) {
  const size_t before = keys.size();
  // Room for every key first, so that appending below cannot fail half-way.
  try {
    keys.reserve(before + count);
  } catch (const std::exception&) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    nxAnimKey* key = new (std::nothrow) nxAnimKey();
    if (key == nullptr) {
      for (size_t k = before; k < keys.size(); ++k) delete keys[k];
      keys.resize(before);
      return false;
    }
    double fields[kFieldsPerRecord];
    std::memcpy(fields, bytes + static_cast<size_t>(i) * kApKeyRecordSize, kApKeyRecordSize);
    key->SetFrame(fields[0]);
    key->SetValue(fields[1]);
    key->SetTCB(fields[2], fields[3], fields[4]);
    keys.push_back(key);
  }
  return true;
}
