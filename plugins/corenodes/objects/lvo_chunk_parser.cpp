// The object file parser. Every length read from the file is checked against the bytes left in
// the file, group, chunk or buffer that holds it before anything is read or allocated, so a
// truncated or crafted file adds less, never reads past its data.
#include "plugins/corenodes/objects/lvo_chunk_parser.h"

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/project.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lvo_format.h"
#include "plugins/corenodes/objects/zlib_inflate.h"

namespace lvo {
namespace {

uint32_t Le32(const uint8_t* b) {
  const char* cursor = reinterpret_cast<const char*>(b);
  uint32_t value;
  nxGetIntelLong(cursor, value);
  return value;
}
float LeFloat(const uint8_t* b) {
  const char* cursor = reinterpret_cast<const char*>(b);
  float value;
  nxGetIntelFloat(cursor, value);
  return value;
}

// Bytes read in order from a file or a buffer of known size; reads never pass its end.
class Source {
 public:
  virtual ~Source() = default;
  uint64_t Size() const { return size_; }
  uint64_t Tell() const { return pos_; }
  uint64_t Left(uint64_t end) const { return end > pos_ ? end - pos_ : 0; }
  // False when fewer than count bytes remain.
  bool Read(void* out, uint64_t count) {
    if (count > size_ - pos_ || !DoRead(out, count)) return false;
    pos_ += count;
    return true;
  }
  bool ReadU32(uint32_t& value) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    value = Le32(b);
    return true;
  }
  // Clamped to the end.
  bool Seek(uint64_t pos) {
    if (pos > size_) pos = size_;
    if (!DoSeek(pos)) return false;
    pos_ = pos;
    return true;
  }

 protected:
  virtual bool DoRead(void* out, uint64_t count) = 0;
  virtual bool DoSeek(uint64_t pos) = 0;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
};

class FileSource : public Source {
 public:
  FileSource(FILE* file, uint64_t size) : file_(file) { size_ = size; }

 protected:
  bool DoRead(void* out, uint64_t count) override {
    return std::fread(out, 1, static_cast<size_t>(count), file_) == count;
  }
  bool DoSeek(uint64_t pos) override {
    return fseeko(file_, static_cast<off_t>(pos), SEEK_SET) == 0;
  }

 private:
  FILE* file_;
};

class MemorySource : public Source {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data) { size_ = size; }

 protected:
  bool DoRead(void* out, uint64_t count) override {
    if (count > 0) std::memcpy(out, data_ + pos_, static_cast<size_t>(count));
    return true;
  }
  bool DoSeek(uint64_t) override { return true; }

 private:
  const uint8_t* data_;
};

enum class ChunkHeader { kNone, kFits, kPastEnd };

struct ChunkInfo {
  char id[4];
  uint64_t start = 0;  // of the payload
  uint64_t length = 0;
  uint64_t End() const { return start + length; }
  bool Is(const char* other) const { return std::memcmp(id, other, 4) == 0; }
};

// The next chunk of the container ending at end. kPastEnd when its length runs past the
// container, which ends the container.
ChunkHeader NextChunk(Source& source, uint64_t end, ChunkInfo& chunk) {
  if (source.Left(end) < 8) return ChunkHeader::kNone;
  uint8_t header[8];
  if (!source.Read(header, 8)) return ChunkHeader::kNone;
  std::memcpy(chunk.id, header, 4);
  chunk.length = Le32(header + 4);
  chunk.start = source.Tell();
  return chunk.length > source.Left(end) ? ChunkHeader::kPastEnd : ChunkHeader::kFits;
}

// Moves to the end of the chunk's payload and its padding: past the whole of an unknown chunk,
// and past whatever a known chunk's reader left unread.
bool SkipUnknownChunkContents(Source& source, const ChunkInfo& chunk, uint64_t end) {
  uint64_t next = chunk.End() + PadOf(chunk.length);
  if (next > end) next = end;
  return source.Seek(next);
}

// Where one group's elements start in the one scene everything is read into: the file's
// indices are 1-based within their group.
struct GroupBases {
  uint32_t points = 0;
  uint32_t texVerts = 0;
  uint32_t normals = 0;
  std::vector<uint32_t> materials;  // scene indices of the group's materials, in file order
  // Triangles whose M value waits for the group's end: a later "MATS" of the same group may
  // hold the material it names. Scene triangle index and M value.
  std::vector<std::pair<uint32_t, uint32_t>> pendingMaterials;
};

// The fields of a "TRIS" descriptor: which known ones a record holds and its whole size.
struct TriFields {
  bool p = false, u = false, n = false, m = false;
  size_t recordSize = 0;
};

// The readers of the chunks and of their elements. One parser serves both the file and the
// inflated contents of a "COMP" chunk, through Source.
class Parser {
 public:
  Parser(nxBase* node, nxScene& scene, const nxMaterial& material, bool flip, bool nodesOnly)
      : node_(node), scene_(scene), material_(material), flip_(flip), nodesOnly_(nodesOnly) {}

  // Top-level chunks up to end; "COMP" is read only where allowed (the file itself).
  void ReadDataChunks(Source& source, uint64_t end, bool allowCompressed) {
    ChunkInfo chunk;
    for (;;) {
      const ChunkHeader header = NextChunk(source, end, chunk);
      if (header == ChunkHeader::kNone) return;
      if (header == ChunkHeader::kPastEnd) {
        if (nodesOnly_ && chunk.length > 0 && (chunk.Is(kShad) || chunk.Is(kNode)))
          nxError(kReadError);
        return;
      }
      if (allowCompressed && chunk.Is(kComp)) {
        ReadCompressedChunk(source, chunk);
      } else if (nodesOnly_) {
        if (chunk.Is(kNode)) {
          ReadChildNodes(source, chunk);
        } else if (chunk.Is(kShad)) {
          ReadSurfaceShader(source, chunk);
        }
      } else if (chunk.Is(kGgrp)) {
        ReadGroupContents(source, chunk, 1);
      }
      if (!SkipUnknownChunkContents(source, chunk, end)) return;
    }
  }

 private:
  bool ReadText(Source& source, const ChunkInfo& chunk, std::string& text) {
    text.resize(static_cast<size_t>(chunk.length));
    if (!source.Read(text.data(), chunk.length)) {
      nxError(kReadError);
      return false;
    }
    return true;
  }

  void ReadSurfaceShader(Source& source, const ChunkInfo& chunk) {
    std::string text;
    if (!node_ || !ReadText(source, chunk, text)) return;
    int index = -1;
    if (node_->FindParam(index, "surface_shader"))
      node_->SetParam(index, nxString(text.c_str()), node_);
  }

  void ReadChildNodes(Source& source, const ChunkInfo& chunk) {
    std::string text;
    if (!node_ || !ReadText(source, chunk, text)) return;
    if (auto* project = dynamic_cast<apProject*>(node_->Root())) {
      unsigned int state = 0;
      std::vector<nxString> names;
      project->PreNodePaste(state, false);
      nxBaseXML::ReadBuffer(*node_, text.c_str(), kNxClipRootName);
      project->PostNodePaste(names, state, false);
    } else {
      nxBaseXML::ReadBuffer(*node_, text.c_str(), kNxClipRootName);
    }
  }

  void ReadCompressedChunk(Source& source, const ChunkInfo& chunk) {
    uint32_t kind = 0;
    if (chunk.length < 4 || !source.ReadU32(kind)) return;
    if (kind == kCompPlain) {
      std::vector<uint8_t> data(static_cast<size_t>(chunk.length - 4));
      if (!source.Read(data.data(), data.size())) return;
      MemorySource inner(data.data(), data.size());
      ReadDataChunks(inner, inner.Size(), false);
    } else if (kind == kCompZlib) {
      uint32_t size = 0, reserved = 0;
      if (chunk.length < 12 || !source.ReadU32(size) || !source.ReadU32(reserved)) return;
      const uint64_t packed = chunk.length - 12;
      if (size > kMaxInflatedSize || size > kMaxInflateRatio * packed) return;
      std::vector<uint8_t> data(static_cast<size_t>(packed));
      if (!source.Read(data.data(), data.size())) return;
      std::vector<uint8_t> inflated;
      if (!lvInflateExactly(data.data(), data.size(), size, inflated)) return;
      data = std::vector<uint8_t>();
      MemorySource inner(inflated.data(), inflated.size());
      ReadDataChunks(inner, inner.Size(), false);
    }
  }

  void ReadGroupContents(Source& source, const ChunkInfo& group, int depth) {
    GroupBases bases;
    bases.points = scene_.NumPts();
    bases.texVerts = scene_.NumTexVerts();
    bases.normals = scene_.NumNormals();
    const uint64_t end = group.End();
    ChunkInfo chunk;
    while (NextChunk(source, end, chunk) == ChunkHeader::kFits) {
      if (chunk.Is(kMats)) {
        ReadMaterialSet(source, chunk, bases);
      } else if (chunk.Is(kPnts)) {
        ReadPointSet(source, chunk);
      } else if (chunk.Is(kTuvs)) {
        ReadUVSet(source, chunk);
      } else if (chunk.Is(kTxvs)) {
        ReadTexVertSet(source, chunk);
      } else if (chunk.Is(kNrms)) {
        ReadNormalSet(source, chunk);
      } else if (chunk.Is(kTris)) {
        const uint32_t defaultMaterial =
            bases.materials.empty() ? scene_.AddMaterial(material_) : 0;
        ReadTriSet(source, chunk, bases, defaultMaterial);
      } else if (chunk.Is(kGgrp) && depth < kMaxGroupDepth) {
        ReadGroupContents(source, chunk, depth + 1);
      }
      if (!SkipUnknownChunkContents(source, chunk, end)) break;
    }
    // M counts the group's own materials in file order, the caller's default not among them.
    for (const auto& [tri, m] : bases.pendingMaterials)
      if (tri <= scene_.NumTris())
        scene_.GetPTri(tri)->material =
            (m >= 1 && m <= bases.materials.size()) ? bases.materials[m - 1] : 0;
  }

  // Elements of size bytes, each handed to read, until the chunk ends or the scene refuses one.
  template <class ReadOne>
  void ReadElements(Source& source, const ChunkInfo& chunk, size_t size, ReadOne read) {
    uint8_t b[12];
    while (source.Left(chunk.End()) >= size) {
      if (!source.Read(b, size) || !(this->*read)(b)) return;
    }
  }
  void ReadPointSet(Source& source, const ChunkInfo& chunk) {
    ReadElements(source, chunk, 12, &Parser::ReadPoint);
  }
  void ReadUVSet(Source& source, const ChunkInfo& chunk) {
    ReadElements(source, chunk, 8, &Parser::ReadUV);
  }
  void ReadTexVertSet(Source& source, const ChunkInfo& chunk) {
    ReadElements(source, chunk, 12, &Parser::ReadTexVert);
  }
  void ReadNormalSet(Source& source, const ChunkInfo& chunk) {
    ReadElements(source, chunk, 12, &Parser::ReadNormal);
  }

  // Each answers whether the scene accepted the element.
  bool ReadPoint(const uint8_t* b) {  // x, z, y
    return scene_.AddPoint({LeFloat(b), LeFloat(b + 8), LeFloat(b + 4)}) != 0;
  }
  bool ReadUV(const uint8_t* b) {  // u, v; no w is stored
    return scene_.AddTexVert({LeFloat(b), LeFloat(b + 4), 0.0f}) != 0;
  }
  bool ReadTexVert(const uint8_t* b) {  // u, w, v
    return scene_.AddTexVert({LeFloat(b), LeFloat(b + 8), LeFloat(b + 4)}) != 0;
  }
  bool ReadNormal(const uint8_t* b) {  // x, z, y
    return scene_.AddNormal({LeFloat(b), LeFloat(b + 8), LeFloat(b + 4)}) != 0;
  }

  void ReadMaterialSet(Source& source, const ChunkInfo& chunk, GroupBases& bases) {
    const uint64_t end = chunk.End();
    while (source.Left(end) >= 8) {
      if (!ReadMaterial(source, end, bases)) return;
    }
  }

  // One record ending no later than end; false when it does not fit or the scene refuses it.
  bool ReadMaterial(Source& source, uint64_t end, GroupBases& bases) {
    uint32_t r = 0, number = 0;
    if (!source.ReadU32(r)) return false;
    const uint64_t recordStart = source.Tell();
    if (r < 4 || r > source.Left(end) || !source.ReadU32(number)) return false;
    // The name runs to its zero byte, within the record; longer names keep their start.
    std::string name;
    const uint64_t nameEnd = recordStart + r;
    uint8_t c = 0;
    while (source.Tell() < nameEnd && source.Read(&c, 1) && c != 0)
      if (name.size() < kMaxMaterialName) name.push_back(static_cast<char>(c));
    nxMaterial material = material_;
    material.id = number;
    material.name = nxString(name.c_str());
    const uint32_t index = scene_.AddMaterial(material);
    if (index == 0) return false;
    bases.materials.push_back(index);
    uint64_t next = nameEnd + PadOf(r);
    if (next > end) next = end;
    return source.Seek(next);
  }

  void ReadTriSet(Source& source, const ChunkInfo& chunk, GroupBases& bases,
                  uint32_t defaultMaterial) {
    const uint64_t end = chunk.End();
    uint8_t head[4 + kDescriptorSize];
    if (source.Left(end) < sizeof head || !source.Read(head, sizeof head)) return;
    const uint8_t* descriptor = head + 4;
    TriFields fields;
    for (int e = 0; e < kDescriptorEntries; ++e) {
      const char code = static_cast<char>(descriptor[2 * e]);
      if (code == 0 || code == ' ') continue;
      fields.recordSize += descriptor[2 * e + 1];
      fields.p |= code == kFieldPoints;
      fields.u |= code == kFieldTexVerts;
      fields.n |= code == kFieldNormals;
      fields.m |= code == kFieldMaterial;
    }
    // The known fields are read in a fixed order ahead of any others; a record too short to
    // hold them (or of size 0, which would never advance) makes the chunk unreadable.
    const size_t known = (fields.p + fields.u + fields.n) * size_t{kIndexFieldSize} +
                         (fields.m ? size_t{kMaterialFieldSize} : 0);
    if (fields.recordSize == 0 || known > fields.recordSize) return;
    while (source.Left(end) >= fields.recordSize) {
      if (!ReadTri(source, fields, bases, defaultMaterial)) return;
    }
  }

  // One record; false when it cannot be read or the scene refuses the triangle. A triangle
  // without a point or naming an element its group does not have is left out.
  bool ReadTri(Source& source, const TriFields& fields, GroupBases& bases,
               uint32_t defaultMaterial) {
    uint8_t record[kDescriptorEntries * 255];
    if (!source.Read(record, fields.recordSize)) return false;
    const uint8_t* at = record;
    const auto triple = [&at](bool present, uint32_t* out) {
      out[0] = out[1] = out[2] = 0;
      if (!present) return;
      for (int i = 0; i < 3; ++i) out[i] = Le32(at + 4 * i);
      at += 12;
    };
    nxTri tri{};
    triple(fields.p, tri.points);
    triple(fields.u, tri.texVerts);
    triple(fields.n, tri.normals);
    tri.material = fields.m ? 0 : defaultMaterial;
    if (!Rebase(tri.points, bases.points, scene_.NumPts(), false) ||
        !Rebase(tri.texVerts, bases.texVerts, scene_.NumTexVerts(), true) ||
        !Rebase(tri.normals, bases.normals, scene_.NumNormals(), true))
      return true;
    if (flip_) {
      std::swap(tri.points[0], tri.points[2]);
      std::swap(tri.texVerts[0], tri.texVerts[2]);
      std::swap(tri.normals[0], tri.normals[2]);
    }
    tri.lastRayStamp = -1;
    tri.renderTri = nullptr;
    const uint32_t added = scene_.AddTri(tri);
    if (added == 0) return false;
    if (fields.m) bases.pendingMaterials.emplace_back(added, Le32(at));
    return true;
  }

  // Group indices to scene indices; false when one lies outside the group's list so far, or
  // is a missing point.
  static bool Rebase(uint32_t* indices, uint32_t base, uint32_t count, bool zeroAllowed) {
    for (int i = 0; i < 3; ++i) {
      if (indices[i] == 0) {
        if (!zeroAllowed) return false;
        continue;
      }
      if (indices[i] > count - base) return false;
      indices[i] += base;
    }
    return true;
  }

  nxBase* node_;
  nxScene& scene_;
  const nxMaterial& material_;
  bool flip_;
  bool nodesOnly_;
};

// The file's size, the stream left at its start; false when it cannot be found.
bool SizeOf(FILE* file, uint64_t& size) {
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(file);
  if (end < 0 || fseeko(file, 0, SEEK_SET) != 0) return false;
  size = static_cast<uint64_t>(end);
  return true;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool LoadFile(nxBase* node, nxScene& scene, const char* path, const nxMaterial& material, bool flip,
              bool nodesOnly) {
  if (!path || !*path) return false;
  nxOutMsg(nxString(kAttempting) + path);
  nxString refusal;
  std::unique_ptr<FILE, FileCloser> file(nxOpenRegularFileStream(path, &refusal));
  uint64_t size = 0;
  if (!file || !SizeOf(file.get(), size)) {
    if (refusal.Length() > 0) nxError(refusal);
    nxError(kCannotOpen);
    return false;
  }
  FileSource source(file.get(), size);
  uint8_t magic[kMagicSize];
  if (!source.Read(magic, kMagicSize) || std::memcmp(magic, kMagic, kMagicSize) != 0) {
    nxError(kNotLvo);
    return false;
  }
  uint8_t marker[4];
  if (!source.Read(marker, 4) || std::memcmp(marker, kDataMarker, 4) != 0) {
    nxError(nxString(kNoDataMarker) + path);
    return false;
  }
  uint32_t firstChunk = 0;
  if (!source.ReadU32(firstChunk)) {
    nxError(kNotLvo);
    return false;
  }
  if (source.Tell() < firstChunk) {
    uint8_t encoding[4];
    if (!source.Read(encoding, 4) ||
        (encoding[0] != kEncodingWritten && encoding[0] != kEncodingAlso)) {
      nxError(kBadEncoding);
      return false;
    }
  }
  Parser parser(node, scene, material, flip, nodesOnly);
  if (source.Seek(firstChunk)) parser.ReadDataChunks(source, source.Size(), true);
  file.reset();
  scene.SetAllowsTriSubdivision(false);
  return true;
}

void ReadDataChunks(const uint8_t* data, size_t size, nxBase* node, nxScene& scene,
                    const nxMaterial& material, bool flip, bool nodesOnly) {
  MemorySource source(data, size);
  Parser(node, scene, material, flip, nodesOnly).ReadDataChunks(source, source.Size(), false);
}

}  // namespace lvo
