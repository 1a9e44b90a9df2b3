// Populator4: the deleted set and the modified map in the node's custom data of a project file,
// each as one blob of little-endian version-1 payload.
#include <cstring>
#include <vector>

#include "lvlib/population/populator4.h"
#include "nxlib/foundation/byte_order.h"
#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/xml.h"

namespace {

// WriteXMLCustomData puts these names into project files and HandleXMLCustomElement matches them
// on reading. Changing one would leave the blobs in existing files unrecognised.
constexpr char kDeletedElement[] = "deletedInstances";
constexpr char kModifiedElement[] = "modifiedInstances";
constexpr uint32_t kPayloadVersion = 1;
constexpr int kCompressionLevel = 9;
// Two 32-bit words: the version, then the number of entries.
constexpr size_t kHeaderSize = 8;
// Id, then triples 0 to 3; the generated triples are computed again when applied.
constexpr size_t kModifiedEntrySize = 52;
// 4 id bytes plus 4 triples of 3 four-byte floats make 52, so this count and kModifiedEntrySize
// must change together.
constexpr int kStoredTriples = 4;

enum ReadState : int32_t { kReadingNone = 0, kReadingDeleted = 1, kReadingModified = 2 };

// One pointer for the whole process: AppendElement reads it on each call, so a replacement affects
// every Populator4 until it is reset.
Populator4::BlobEncoder gEncoder = &nxXML::EncodeBlobForXML;

void PutU32(std::vector<unsigned char>& out, uint32_t value) {
  const uint32_t little = Orvane::OVSwapUInt32_n2l(value);
  const size_t at = out.size();
  out.resize(at + 4);
  std::memcpy(out.data() + at, &little, 4);
}

void PutF32(std::vector<unsigned char>& out, float value) {
  const float little = Orvane::OVSwapFloat32_n2l(value);
  const size_t at = out.size();
  out.resize(at + 4);
  std::memcpy(out.data() + at, &little, 4);
}

// Copies the bytes out, so `at` needs no alignment, but four readable bytes must follow it;
// callers check the size first.
uint32_t GetU32(const unsigned char* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return Orvane::OVSwapUInt32_l2n(value);
}

float GetF32(const unsigned char* at) {
  float value = 0.0f;
  std::memcpy(&value, at, 4);
  return Orvane::OVSwapFloat32_l2n(value);
}

// False, appending nothing, when the payload does not encode.
bool AppendElement(const char* element, std::vector<unsigned char>& payload, const nxString& indent,
                   nxString& out) {
  const nxString encoded = gEncoder(payload.data(), payload.size(), kCompressionLevel);
  // An empty string means failure here. It cannot stand for an empty payload, because both callers
  // put the header in first.
  if (encoded.Length() == 0) return false;
  out += indent + "<" + element + ">" + encoded + "</" + element + ">\n";
  return true;
}

}  // namespace

void Populator4::SetBlobEncoderForTests(BlobEncoder encoder) {
  gEncoder = encoder ? encoder : &nxXML::EncodeBlobForXML;
}

bool Populator4::WriteXMLCustomData(nxString indent, nxString& out) {
  // A failed part leaves the whole custom block out of this save rather than half of it.
  if (!WriteDeletedInstancesXML(indent, out)) return false;
  // When this part fails, `out` may already hold the deleted element, so a caller must discard
  // `out` on false.
  return WriteModifiedInstancesXML(indent, out);
}

bool Populator4::WriteDeletedInstancesXML(const nxString& indent, nxString& out) const {
  // Nothing to write counts as success, so a count of 0, which ReadDeletedInstancesXML refuses, is
  // not produced here.
  if (deleted_.empty()) return true;
  std::vector<unsigned char> payload;
  payload.reserve(kHeaderSize + 4 * deleted_.size());
  PutU32(payload, kPayloadVersion);
  PutU32(payload, static_cast<uint32_t>(deleted_.size()));
  for (uint32_t id : deleted_) PutU32(payload, id);
  return AppendElement(kDeletedElement, payload, indent, out);
}

bool Populator4::WriteModifiedInstancesXML(const nxString& indent, nxString& out) const {
  if (modified_.empty()) return true;
  std::vector<unsigned char> payload;
  payload.reserve(kHeaderSize + kModifiedEntrySize * modified_.size());
  PutU32(payload, kPayloadVersion);
  PutU32(payload, static_cast<uint32_t>(modified_.size()));
  for (const auto& [id, record] : modified_) {
    // The count is already in the header, so skipping a null record would break the exact size
    // match the reader demands.
    if (!record) return false;
    PutU32(payload, id);
    for (int t = 0; t < kStoredTriples; ++t)
      for (int k = 0; k < 3; ++k) PutF32(payload, (*record)[t][k]);
  }
  return AppendElement(kModifiedElement, payload, indent, out);
}

void Populator4::HandleXMLCustomElement(const nxString& element, const char**) {
  // Reset on each opening tag, so an unknown element drops whatever an earlier one had begun.
  xmlReadState_ = kReadingNone;
  customText_ = nxString();
  if (element == nxString(kDeletedElement))
    xmlReadState_ = kReadingDeleted;
  else if (element == nxString(kModifiedElement))
    xmlReadState_ = kReadingModified;
}

void Populator4::HandleXMLCustomElementClosed(const nxString&) {
  // The state set by the opening tag picks the reader; the closing name is ignored.
  if (xmlReadState_ == kReadingDeleted)
    ReadDeletedInstancesXML(customText_);
  else if (xmlReadState_ == kReadingModified)
    ReadModifiedInstancesXML(customText_);
  xmlReadState_ = kReadingNone;
  customText_ = nxString();
}

bool Populator4::ReadDeletedInstancesXML(const nxString& text) {
  // Cleared before decoding, so a refused blob leaves an empty set and not the earlier ids.
  deleted_.clear();
  nxDataBlock block;
  size_t size = 0;
  if (!nxXML::DecodeBlobForXML(text.Str(), block, size) || size < kHeaderSize) return false;
  const unsigned char* bytes = block.Data();
  if (GetU32(bytes) != kPayloadVersion || GetU32(bytes + 4) == 0) return false;
  // The decoded size, not the stored count, bounds the ids, and only whole ids are read.
  for (size_t at = kHeaderSize; at + 4 <= size; at += 4) deleted_.insert(GetU32(bytes + at));
  deletedSetLoaded_ = true;
  // Deleted ids ask for a new population, whereas modified records are only marked as pending.
  needsPopulation_ = true;
  UpdateEditingInfo();
  return true;
}

bool Populator4::ReadModifiedInstancesXML(const nxString& text) {
  modified_.clear();
  nxDataBlock block;
  size_t size = 0;
  if (!nxXML::DecodeBlobForXML(text.Str(), block, size) || size < kHeaderSize) return false;
  const unsigned char* bytes = block.Data();
  const uint32_t count = GetU32(bytes + 4);
  // In 64 bits, so that a huge count cannot wrap round into a match.
  const uint64_t expected = kHeaderSize + uint64_t{kModifiedEntrySize} * count;
  // Two entries need exactly 8 + 2 * 52 = 112 bytes. This match is what keeps the entry reads
  // below inside the block. A count of 0 with 8 bytes passes.
  if (GetU32(bytes) != kPayloadVersion || expected != size) return false;
  for (uint32_t k = 0; k < count; ++k) {
    const unsigned char* entry = bytes + kHeaderSize + kModifiedEntrySize * k;
    auto record = std::make_shared<PopulatorParticle4ExtraData>();
    // Component 1 of triple 2 lies at 4 + 24 + 4 = 32. Later triples keep a new record's values.
    for (int t = 0; t < kStoredTriples; ++t)
      for (int c = 0; c < 3; ++c) (*record)[t][c] = GetF32(entry + 4 + 12 * t + 4 * c);
    modified_[GetU32(entry)] = record;
  }
  modificationsPending_ = true;
  UpdateEditingInfo();
  return true;
}
