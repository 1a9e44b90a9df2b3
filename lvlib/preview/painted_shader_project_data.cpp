// The painted shader's paint in project files: the "blobs", "blobData" and "strokeIndices"
// elements of its custom data, and the stroke rebuild at the end of it.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lvlib/preview/painted_shader.h"
#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/xml.h"

namespace {

// These values stay in memory; the project text identifies elements by name. kNone marks an
// element whose name is not known, and closing it reads nothing.
enum Element { kNone = 0, kBlobs = 1, kBlobData = 2, kStrokeIndices = 3 };

// A 4-byte tag and four 8-byte doubles, packed without padding.
constexpr size_t kBlobSize = 36;
constexpr size_t kOldBlobSize = 40;  // the tag padded to 8 bytes
// Six floats of 4 bytes each.
constexpr size_t kRecordSize = 24;
constexpr size_t kIndexSize = 4;
constexpr size_t kOldIndexSize = 8;

// Little-endian packing, whatever the host's byte order.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  // The lowest byte goes first, so 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU64(std::vector<unsigned char>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutF32(std::vector<unsigned char>& out, float v) {
  uint32_t bits = 0;
  // Copying the bits keeps the value exact, so records read back compare equal to those written.
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}
void PutF64(std::vector<unsigned char>& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  PutU64(out, bits);
}
uint32_t GetU32(const unsigned char* p) {
  uint32_t v = 0;
  // Bytes are taken from the highest down, which undoes PutU32. Reading byte by byte also means p
  // needs no alignment, as packed items cannot promise any.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t GetU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
float GetF32(const unsigned char* p) {
  const uint32_t bits = GetU32(p);
  float v = 0.0f;
  std::memcpy(&v, &bits, 4);
  return v;
}
double GetF64(const unsigned char* p) {
  const uint64_t bits = GetU64(p);
  double v = 0.0;
  std::memcpy(&v, &bits, 8);
  return v;
}

// One element on its own line; nothing when the encoder gives no text.
void AppendElement(nxString& out, const nxString& prefix, const char* name, size_t count,
                   std::vector<unsigned char>& bytes) {
  const nxString text = nxXML::EncodeBlobForXML(bytes.data(), bytes.size(), 9);
  if (text.Length() == 0) return;
  nxString n;
  n.SetInt(static_cast<int>(count), "%d");
  out +=
      prefix + "<" + name + " version=\"1\" numItems=\"" + n + "\">" + text + "</" + name + ">\n";
}

// The block holds exactly count items of size bytes each; the division keeps a huge count
// from wrapping round to a small product.
bool HoldsExactly(size_t size, int64_t count, size_t item) {
  // For a count of 4611686018427387906, multiplying by 36 would wrap to 72 and match a two-item
  // block; 72 / 36 = 2 does not match it. A count of 0 fits an empty block alone.
  return count >= 0 && size % item == 0 && size / item == static_cast<uint64_t>(count);
}

bool Decode(const nxString& text, nxDataBlock& block, size_t& size) {
  size = 0;
  return nxXML::DecodeBlobForXML(text.Str(), block, size);
}

}  // namespace

bool PaintedShader::WriteXMLCustomData(nxString prefix, nxString& out) {
  StateNotice();
  std::vector<nxTaggedSphere> blobs;
  PaintedShader_GatheringFunctor gather(&blobs, this);
  // This visits what the tree reports, so the blobs of a stroke still being painted are missing
  // even though its record is written below.
  tree_.Loop(gather);
  std::vector<unsigned char> bytes;
  // Empty parts write no element at all, so a shader without paint adds nothing to the project.
  if (!blobs.empty()) {
    bytes.reserve(blobs.size() * kBlobSize);
    for (const nxTaggedSphere& blob : blobs) {
      // The field order is the file format: ReadBlobs takes the same fields at fixed offsets, so
      // both must change together.
      PutU32(bytes, blob.tag);
      PutF64(bytes, blob.centre.x);
      PutF64(bytes, blob.centre.y);
      PutF64(bytes, blob.centre.z);
      PutF64(bytes, blob.radius);
    }
    AppendElement(out, prefix, "blobs", blobs.size(), bytes);
  }
  if (!blobData_.empty()) {
    bytes.clear();
    for (const PaintBlobData& d : blobData_) {
      // ReadBlobData expects this order of the six floats.
      for (float v : {d.sharpness, d.flow, d.red, d.green, d.blue, d.alpha}) PutF32(bytes, v);
    }
    AppendElement(out, prefix, "blobData", blobData_.size(), bytes);
  }
  if (!strokeIndices_.empty()) {
    bytes.clear();
    for (uint32_t index : strokeIndices_) PutU32(bytes, index);
    AppendElement(out, prefix, "strokeIndices", strokeIndices_.size(), bytes);
  }
  return true;
}

void PaintedShader::ResetPending() {
  // Version 0 makes the closing handler refuse the element, so one without a version attribute is
  // never read.
  pendingElement_ = kNone;
  pendingVersion_ = 0;
  pendingCount_ = 0;
  pendingText_ = nxString();
}

void PaintedShader::HandleXMLCustomElement(const nxString& element, const char** attributes) {
  ResetPending();
  if (element == nxString("blobs"))
    pendingElement_ = kBlobs;
  else if (element == nxString("blobData"))
    pendingElement_ = kBlobData;
  else if (element == nxString("strokeIndices"))
    pendingElement_ = kStrokeIndices;
  else
    return;
  // Without attributes the version stays 0 and the element is ignored when it closes.
  if (!attributes) return;
  // Names and values alternate up to a null pointer. Checking both halves stops the loop at a name
  // without a value.
  for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
    const char* name = attributes[i];
    if (std::strcmp(name, "version") == 0) {
      const long version = std::strtol(attributes[i + 1], nullptr, 10);
      // A version beyond int must not wrap round to 1.
      pendingVersion_ = version >= INT_MIN && version <= INT_MAX ? static_cast<int>(version) : 0;
    } else if (std::strcmp(name, "numItems") == 0) {
      // Text that is not a number gives 0, which the blob and stroke readers refuse unless the
      // block is empty too.
      pendingCount_ = std::strtol(attributes[i + 1], nullptr, 10);
    }
  }
}

// The parser may deliver the text in several pieces, so they are joined here and decoded only when
// the element closes.
void PaintedShader::HandleXMLCustomCharacterData(const nxString& text) { pendingText_ += text; }

void PaintedShader::HandleXMLCustomElementClosed(const nxString&) {
  // An element of another version is skipped before any reader runs, so it leaves what an earlier
  // element delivered in place.
  if (pendingVersion_ == 1) {
    if (pendingElement_ == kBlobs) ReadBlobs();
    if (pendingElement_ == kBlobData) ReadBlobData();
    if (pendingElement_ == kStrokeIndices) ReadStrokeIndices();
  }
  ResetPending();
}

void PaintedShader::ReadBlobs() {
  StateNotice();
  ChangeScope change(*this);
  // Old paint goes before the new block is checked, so a refused element leaves an empty tree and
  // not the previous paint.
  tree_.Clear();
  nxDataBlock block;
  size_t size = 0;
  if (!Decode(pendingText_, block, size)) return;
  size_t item = 0;
  // Size and count together tell the two layouts apart: two items take 72 bytes packed and 80 in
  // the older form.
  if (HoldsExactly(size, pendingCount_, kBlobSize))
    item = kBlobSize;
  else if (HoldsExactly(size, pendingCount_, kOldBlobSize))
    item = kOldBlobSize;
  else
    return;
  const size_t count = size / item;
  const size_t skip = item - kBlobSize;  // the older items pad the tag
  stagedBlobs_.reserve(stagedBlobs_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = block.Data() + i * item;
    nxTaggedSphere blob;
    blob.tag = GetU32(p);
    // The centre starts at byte 4 in a packed item and at byte 8 in an older one.
    p += 4 + skip;
    blob.centre = nxVector(GetF64(p), GetF64(p + 8), GetF64(p + 16));
    blob.radius = GetF64(p + 24);
    // Blobs are only staged here, because sorting them into strokes needs the indices and records,
    // which come in other elements. ExitedXMLCustomData does that.
    stagedBlobs_.push_back(blob);
  }
}

void PaintedShader::ReadBlobData() {
  StateNotice();
  ChangeScope change(*this);
  blobData_.clear();
  nxDataBlock block;
  size_t size = 0;
  if (!Decode(pendingText_, block, size)) return;
  // Surplus bytes are accepted but a short block is not: 31 bytes hold one record, while 24 bytes
  // with a count of 2 are refused. Dividing avoids overflow and keeps the reserve below within the
  // data that is there.
  if (pendingCount_ < 0 || size / kRecordSize < static_cast<uint64_t>(pendingCount_)) return;
  const auto count = static_cast<size_t>(pendingCount_);
  blobData_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = block.Data() + i * kRecordSize;
    PaintBlobData d;
    d.sharpness = GetF32(p);
    d.flow = GetF32(p + 4);
    d.red = GetF32(p + 8);
    d.green = GetF32(p + 12);
    d.blue = GetF32(p + 16);
    d.alpha = GetF32(p + 20);
    blobData_.push_back(d);
  }
}

void PaintedShader::ReadStrokeIndices() {
  StateNotice();
  ChangeScope change(*this);
  strokeIndices_.clear();
  nxDataBlock block;
  size_t size = 0;
  if (!Decode(pendingText_, block, size)) return;
  size_t item = 0;
  if (HoldsExactly(size, pendingCount_, kIndexSize))
    item = kIndexSize;
  else if (HoldsExactly(size, pendingCount_, kOldIndexSize))
    item = kOldIndexSize;
  else
    return;
  const size_t count = size / item;
  strokeIndices_.reserve(count);
  // An older 8-byte index is little-endian, so its first four bytes hold the low half; the rest is
  // skipped.
  for (size_t i = 0; i < count; ++i) strokeIndices_.push_back(GetU32(block.Data() + i * item));
}

void PaintedShader::ExitedXMLCustomData() {
  if (stagedBlobs_.empty()) return;
  StateNotice();
  ChangeScope change(*this);
  // A blob whose tag has no record (its "blobData" refused, say) is left out: the render
  // threads index the records by tag unchecked.
  const auto records = static_cast<uint64_t>(blobData_.size());
  std::vector<nxTaggedSphere> stroke;
  for (size_t i = 0; i < strokeIndices_.size(); ++i) {
    // A stroke owns the tags from its own index up to the next stroke's, and the last one has no
    // upper end. With indices 0 and 2, tags 0 and 1 join the first stroke and tag 2 the second.
    // Tags below the first index belong to no stroke and are dropped. The 64-bit bounds let the
    // open end lie above any 32-bit tag.
    const uint64_t first = strokeIndices_[i];
    const uint64_t end = i + 1 < strokeIndices_.size() ? strokeIndices_[i + 1] : UINT64_MAX;
    stroke.clear();
    for (const nxTaggedSphere& blob : stagedBlobs_)
      if (blob.tag >= first && blob.tag < end && blob.tag < records) stroke.push_back(blob);
    // A stroke left without blobs is still passed on under its index.
    tree_.InsertStroke(strokeIndices_[i], stroke);
  }
  // The rebuild comes once, after the last stroke is in.
  tree_.Rebuild();
}
