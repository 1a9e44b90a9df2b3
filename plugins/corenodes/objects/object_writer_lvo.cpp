// Writing the own object format: the header, the node chunks and the scene's geometry chunks.
#include "plugins/corenodes/objects/object_writer_lvo.h"

#include <sys/types.h>

#include <cerrno>
#include <limits>

#include "lvlib/builtinnodes/binary_file.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "plugins/corenodes/objects/lvo_format.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace lvo {
namespace {

// A size of 0 succeeds without touching the stream, so an empty text is no failure; otherwise
// anything short of the full size is one. The stream buffers, so true means the bytes were
// accepted: a device error may show only at a later write, seek or flush.
bool Put(FILE* stream, const void* data, size_t size) {
  return size == 0 || std::fwrite(data, 1, size, stream) == size;
}
// The cast changes only how the sign is read: a length such as 0x80000000 keeps its 32 bits.
bool PutU32(FILE* stream, uint32_t value) {
  return File_WriteLongLE(stream, static_cast<int32_t>(value));
}
bool PutFloat(FILE* stream, float value) { return File_WriteFloatLE(stream, value); }
bool PutPadding(FILE* stream, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    if (!File_WriteByte(stream, kPadByte)) return false;
  return true;
}

// A chunk under construction: its id and a length word written once the payload is out.
class Chunk {
 public:
  // Writes the 4 id bytes, remembers where the length word starts and holds its place with 0. If
  // any of this fails, ok_ is false and End refuses.
  Chunk(FILE* stream, const char* id) : stream_(stream) {
    ok_ = Put(stream, id, 4);
    if (ok_) lengthAt_ = ftello(stream);
    ok_ = ok_ && lengthAt_ >= 0 && PutU32(stream, 0);
  }
  bool ok() const { return ok_; }
  // Back-patches the payload's length L; false on a failed write or seek, or a payload too
  // long for the length word.
  bool End(uint64_t* length = nullptr) {
    // ok_ covers the constructor alone. A failed payload write isn't seen here, so callers must
    // test their own writes before they call End.
    if (!ok_) return false;
    const off_t end = ftello(stream_);
    // Also catches ftello's -1, because lengthAt_ is at least 0 once ok_ holds.
    if (end < lengthAt_ + 4) return false;
    // The length leaves out the id and the length word itself. With the word at offset 32 and the
    // payload ending at 160, L is 160 - 32 - 4 = 124.
    const uint64_t l = static_cast<uint64_t>(end - lengthAt_ - 4);
    if (l > std::numeric_limits<uint32_t>::max()) return false;
    // Going back to the end matters for nesting: an inner chunk ends while its group is still
    // open, and the next write and the group's own ftello must carry on after the payload, not
    // after the patched word.
    if (fseeko(stream_, lengthAt_, SEEK_SET) != 0 || !PutU32(stream_, static_cast<uint32_t>(l)) ||
        fseeko(stream_, 0, SEEK_END) != 0)
      return false;
    if (length) *length = l;
    return true;
  }

 private:
  FILE* stream_;
  off_t lengthAt_ = -1;
  bool ok_ = false;
};

// The terminating NUL is not written, unlike a material's name, which keeps it.
bool PutText(FILE* stream, const nxString& text) { return Put(stream, text.Str(), text.Length()); }

// "SHAD" and "NODE": text padded with line feeds to a multiple of 4.
bool WriteTextChunk(FILE* stream, const char* id, const nxString& text) {
  Chunk chunk(stream, id);
  uint64_t length = 0;
  // End must run before the padding, since L is measured from the current position and must not
  // count the fill. "Leaf2" gives L = 5 and then three line feeds.
  return chunk.ok() && PutText(stream, text) && chunk.End(&length) &&
         PutPadding(stream, PadOf(length));
}

}  // namespace

bool WriteHeader(FILE* stream) {
  static const uint8_t kZero[4] = {0, 0, 0, 0};
  static const uint8_t kEncoding[4] = {kEncodingWritten, 0, 0, 0};
  // The four zero bytes land at offset 20 and hold the place of the header's size, patched below.
  if (!Put(stream, kMagic, kMagicSize) || !Put(stream, kDataMarker, 4) || !Put(stream, kZero, 4) ||
      !Put(stream, kEncoding, 4))
    return false;
  // The size is the stream position after the encoding word, 28 with these constants. The seek to
  // 20 is absolute, so the header must be the first thing in the stream.
  const off_t end = ftello(stream);
  return end >= 0 && fseeko(stream, 20, SEEK_SET) == 0 &&
         PutU32(stream, static_cast<uint32_t>(end)) && fseeko(stream, 0, SEEK_END) == 0;
}

bool WriteSurfaceShader(FILE* stream, const nxBase& node) {
  int index = -1;
  if (!node.FindParam(index, "surface_shader")) return true;
  nxString text;
  // Takes the parameter's text as it stands, without looking up a node it may name. A parameter
  // that exists but is empty still gives a chunk, with L = 0.
  node.GetParam(index, text, nullptr);
  return WriteTextChunk(stream, kShad, text);
}

// Builds the whole clip in memory, in child order, before any of it is written. A node without
// children still gets a chunk holding just the opening and closing text.
bool WriteChildNodes(FILE* stream, const nxBase& node) {
  nxString text(kClipOpen);
  for (int i = 0; i < node.NumChildren(); ++i)
    text += nxBaseXML::GetElement(*node.Child(i), true, "", nullptr);
  text += kClipClose;
  return WriteTextChunk(stream, kNode, text);
}

// Empty lists leave no chunk at all, so an empty scene adds no bytes. WriteGroup calls back into
// this function, so groups inside groups become chunks inside chunks.
bool WriteSceneContents(FILE* stream, const nxScene& scene) {
  if (scene.NumMaterials() >= 1 && !WriteMaterialSet(stream, scene)) return false;
  if (scene.NumPts() >= 1 && !WritePointSet(stream, scene)) return false;
  if (scene.NumTexVerts() >= 1 && !WriteUVSet(stream, scene)) return false;
  if (scene.NumNormals() >= 1 && !WriteNormalSet(stream, scene)) return false;
  if (scene.NumTris() >= 1 && !WriteTriSet(stream, scene)) return false;
  for (uint32_t g = 1; g <= scene.NumGroups(); ++g) {
    const nxGeomGroup* group = scene.GetPGroup(static_cast<int32_t>(g));
    // A group without a scene is passed over, so the groups after it move up one place in the
    // file.
    if (group->scene && !WriteGroup(stream, *group->scene)) return false;
  }
  return true;
}

// The group's length covers its inner chunks whole, with their ids, length words and record
// padding. An empty group scene still gives a chunk, with L = 0.
bool WriteGroup(FILE* stream, const nxScene& groupScene) {
  Chunk chunk(stream, kGgrp);
  return chunk.ok() && WriteSceneContents(stream, groupScene) && chunk.End();
}

bool WriteMaterialSet(FILE* stream, const nxScene& scene) {
  Chunk chunk(stream, kMats);
  if (!chunk.ok()) return false;
  // A failed element returns without End and leaves the length word at 0; WriteFile then abandons
  // the whole file. The other set writers do the same.
  for (uint32_t i = 1; i <= scene.NumMaterials(); ++i)
    if (!WriteMaterial(stream, scene, i)) return false;
  return chunk.End();
}

// No count is stored; at 12 bytes a point, L gives it: three points make 36.
bool WritePointSet(FILE* stream, const nxScene& scene) {
  Chunk chunk(stream, kPnts);
  if (!chunk.ok()) return false;
  for (uint32_t i = 1; i <= scene.NumPts(); ++i)
    if (!WritePoint(stream, scene, i)) return false;
  return chunk.End();
}

bool WriteUVSet(FILE* stream, const nxScene& scene) {
  Chunk chunk(stream, kTuvs);
  if (!chunk.ok()) return false;
  for (uint32_t i = 1; i <= scene.NumTexVerts(); ++i)
    if (!WriteUV(stream, scene, i)) return false;
  return chunk.End();
}

bool WriteNormalSet(FILE* stream, const nxScene& scene) {
  Chunk chunk(stream, kNrms);
  if (!chunk.ok()) return false;
  for (uint32_t i = 1; i <= scene.NumNormals(); ++i)
    if (!WriteNormal(stream, scene, i)) return false;
  return chunk.End();
}

bool WriteTriSet(FILE* stream, const nxScene& scene) {
  Chunk chunk(stream, kTris);
  if (!chunk.ok() || !PutU32(stream, scene.NumTris())) return false;
  // These flags shape both the descriptor and every row, so they are worked out once and passed on
  // to WriteTri.
  const bool points = scene.NumPts() > 0;
  const bool texVerts = scene.NumTexVerts() > 0;
  const bool normals = scene.NumNormals() > 0;
  const bool material = scene.NumMaterials() > 0;
  uint8_t descriptor[kDescriptorSize] = {};
  size_t at = 0;
  // Packs the used fields as pairs of code and size, without gaps; the rest of the descriptor
  // stays 0. Points and material alone give 'P', 12, 'M', 4 and rows of 16 bytes.
  const auto entry = [&](bool used, char code, uint8_t size) {
    if (!used) return;
    descriptor[at++] = static_cast<uint8_t>(code);
    descriptor[at++] = size;
  };
  // This order must match the order in which WriteTri puts out the fields.
  entry(points, kFieldPoints, kIndexFieldSize);
  entry(texVerts, kFieldTexVerts, kIndexFieldSize);
  entry(normals, kFieldNormals, kIndexFieldSize);
  entry(material, kFieldMaterial, kMaterialFieldSize);
  if (!Put(stream, descriptor, sizeof descriptor)) return false;
  for (uint32_t i = 1; i <= scene.NumTris(); ++i)
    if (!WriteTri(stream, scene, i, points, texVerts, normals, material)) return false;
  return chunk.End();
}

bool WriteMaterial(FILE* stream, const nxScene& scene, uint32_t index) {
  const nxMaterial& material = *scene.GetPMaterial(index);
  // Counts the id (4), the name and its NUL (1), but neither this word nor the padding: "abcd"
  // gives 9, followed by three line feeds. The sum is 64-bit so that a huge name length can't wrap
  // before the check.
  const uint64_t r = uint64_t{material.name.Length()} + 5;
  if (r > std::numeric_limits<uint32_t>::max()) return false;
  return PutU32(stream, static_cast<uint32_t>(r)) && PutU32(stream, material.id) &&
         Put(stream, material.name.Str(), material.name.Length() + 1) &&
         PutPadding(stream, PadOf(r));
}

bool WritePoint(FILE* stream, const nxScene& scene, uint32_t index) {
  const nxPoint& p = *scene.GetPPoint(index);
  // z goes before y: the point (1, 2, 3) is stored as 1, 3, 2.
  return PutFloat(stream, p.x) && PutFloat(stream, p.z) && PutFloat(stream, p.y);
}

bool WriteUV(FILE* stream, const nxScene& scene, uint32_t index) {
  const nxTexVert& t = *scene.GetPTexVert(index);
  return PutFloat(stream, t.u) && PutFloat(stream, t.v);
}

bool WriteNormal(FILE* stream, const nxScene& scene, uint32_t index) {
  const nxNormal& n = *scene.GetPNormal(index);
  // Swapped like the points, so that normals and points stay in the same axes.
  return PutFloat(stream, n.x) && PutFloat(stream, n.z) && PutFloat(stream, n.y);
}

bool WriteTri(FILE* stream, const nxScene& scene, uint32_t index, bool points, bool texVerts,
              bool normals, bool material) {
  const nxTri& tri = *scene.GetPTri(index);
  const auto triple = [stream](const uint32_t* v) {
    return PutU32(stream, v[0]) && PutU32(stream, v[1]) && PutU32(stream, v[2]);
  };
  if (points && !triple(tri.points)) return false;
  if (texVerts && !triple(tri.texVerts)) return false;
  if (normals && !triple(tri.normals)) return false;
  if (material) {
    // A triangle holds the material's 1-based place in the list, while the file wants its id.
    // Place 1 with id 7 writes 7; place 0, or one past the end, writes 1.
    const uint32_t number = (tri.material >= 1 && tri.material <= scene.NumMaterials())
                                ? scene.GetPMaterial(tri.material)->id
                                : 1;
    if (!PutU32(stream, number)) return false;
  }
  return true;
}

}  // namespace lvo

bool ObjectWriterLVO::WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) {
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(nxWriteFailureText(lvo::kWriterCannotOpen, path, errno));
    return false;
  }
  FILE* stream = file.Stream();
  bool ok = lvo::WriteHeader(stream);
  // Without a maker the file has neither "SHAD" nor "NODE".
  if (ok && maker)
    ok = lvo::WriteSurfaceShader(stream, *maker) && lvo::WriteChildNodes(stream, *maker);
  // Commit comes last in the chain, so a file with any failed chunk never replaces the older one.
  ok = ok && lvo::WriteSceneContents(stream, scene) && file.Commit();
  if (!ok) {
    file.Abandon();
    nxError(nxString(lvo::kWriterCannotWrite) + path);
    return false;
  }
  // The catalogue hears of the file only once it is in place.
  nxLibraryAddOption option;
  option.value = 1;
  nxLibraryAddObject(path, option);
  return true;
}

nxBase* ObjectWriterLVO_create() { return CreateNode<ObjectWriterLVO>(); }
void ObjectWriterLVO_destroy(nxBase* node) { DestroyNode(node); }
