// LWO2Buffer: the byte order, the index form and the fixed chunks.
#include "plugins/corenodes/objects/lwo2_buffer.h"

#include <cerrno>
#include <utility>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/string.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/report.h"

namespace {
// The surface colour the files have always carried: the float nearest 0.78431, not 200/255.
constexpr float kSurfaceColour = 0.78431f;
// Eight bytes with the terminator, so the name is already of even length and no pad byte follows
// it. TAGS and SURF both write this array, which keeps the surface's name equal to the tag that
// polygons refer to.
constexpr char kSurfaceName[] = "Default";
}  // namespace

LWO2Buffer::LWO2Buffer(uint64_t reserve) { bytes_.reserve(static_cast<size_t>(reserve)); }

void LWO2Buffer::AppendIndex(std::vector<uint8_t>& out, uint32_t index) {
  // A first byte of 0xFF marks the long form, so no short index may begin with it: 0xFEFF becomes
  // FE FF, while 0xFF00 becomes FF 00 FF 00.
  if (index < kLongIndexFrom) {
    out.push_back(static_cast<uint8_t>(index >> 8));
    out.push_back(static_cast<uint8_t>(index));
    return;
  }
  out.push_back(0xFF);
  out.push_back(static_cast<uint8_t>(index >> 16));
  out.push_back(static_cast<uint8_t>(index >> 8));
  out.push_back(static_cast<uint8_t>(index));
}

void LWO2Buffer::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
}

void LWO2Buffer::U32(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
}

size_t LWO2Buffer::BeginChunk(const char* id) {
  Id(id);
  // An offset rather than a pointer, because later appends may reallocate the vector.
  const size_t at = bytes_.size();
  U32(0);
  return at;
}

void LWO2Buffer::EndChunk(size_t sizeAt) {
  // The size leaves out the id and the size word itself: LAYR's 18 payload bytes give 18.
  const uint64_t size = bytes_.size() - sizeAt - 4;
  for (int i = 0; i < 4; ++i) bytes_[sizeAt + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
}

void LWO2Buffer::Header() {
  // The returned offset is dropped because FORM stays open around all other chunks until Finish
  // closes it.
  BeginChunk("FORM");
  Id("LWO2");
  const size_t tags = BeginChunk("TAGS");
  bytes_.insert(bytes_.end(), kSurfaceName, kSurfaceName + sizeof kSurfaceName);
  EndChunk(tags);
  // Layer 0, flags 0, pivot at the origin, an empty name and its pad byte.
  const size_t layr = BeginChunk("LAYR");
  bytes_.insert(bytes_.end(), 18, 0);
  EndChunk(layr);
}

void LWO2Buffer::Tags(uint64_t polygons) {
  const size_t ptag = BeginChunk("PTAG");
  Id("SURF");
  for (uint64_t i = 0; i < polygons; ++i) {
    Index(static_cast<uint32_t>(i));
    // Tag 0 is the one name in TAGS, so every polygon gets the same surface.
    U16(0);
  }
  EndChunk(ptag);
}

void LWO2Buffer::Surface() {
  const size_t surf = BeginChunk("SURF");
  bytes_.insert(bytes_.end(), kSurfaceName, kSurfaceName + sizeof kSurfaceName);
  U16(0);  // an empty source name and its pad byte
  Id("COLR");
  // Three 4-byte floats and a 2-byte envelope index of 0 make 14; DIFF below has one float, hence
  // 6.
  U16(14);
  for (int i = 0; i < 3; ++i) Float(kSurfaceColour);
  U16(0);
  Id("DIFF");
  U16(6);
  Float(1.0f);
  U16(0);
  EndChunk(surf);
}

std::vector<uint8_t> LWO2Buffer::Finish() {
  // FORM is the first chunk, so its size word lies at offset 4, right after the id. This must run
  // last, once everything the size covers is appended.
  EndChunk(4);
  return std::move(bytes_);
}

bool LWO2Buffer::Save(const std::vector<uint8_t>& bytes, const nxString& path,
                      const char* cannotOpen, const char* cannotWrite) {
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(nxWriteFailureText(cannotOpen, path, errno));
    return false;
  }
  // Commit runs only after a complete write; if either fails, the temporary file is abandoned.
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
    file.Abandon();
    nxError(nxString(cannotWrite) + path);
    return false;
  }
  return true;
}
