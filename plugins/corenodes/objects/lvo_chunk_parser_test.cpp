// Tests of the object file parser: round trips through the writer, the file-level messages,
// the two modes, "COMP" chunks and a table of malformed files.
#include "plugins/corenodes/objects/lvo_chunk_parser.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lvo_test_util.h"
#include "plugins/corenodes/objects/object_writer_lvo.h"

namespace {

using lvotest::Bytes;

// A node with the parameter the "SHAD" chunk sets; children come from "NODE".
class HolderNode : public nxBase {
 public:
  // ReadSurfaceShader looks the parameter up by this name and sets nothing when a node lacks it,
  // so the name here must stay equal to the one the parser asks for. Tests read the bound field
  // directly to see what the chunk did.
  HolderNode() { Param(surface_shader, "surface_shader", nxString()); }
  nxString surface_shader;
};

// The node class that the clip text of MixedFile names. The parameter name has to match the
// attribute in that text, where value = "3.5" is what ends up in the field.
class ChildNode : public nxBase {
 public:
  ChildNode() { Param(value, "value", 0.0); }
  double value = 0.0;
};

// Must run before a "NODE" chunk naming this class is read, since the child is created through the
// class pool. The lookup first makes repeated calls harmless: the class is added only when its
// name is not found.
void RegisterChildClass() {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, nxString("lvo_test_child")))
    nxClasses.AddClass(
        nxString(), nxString("lvo_test_child"), [] { return static_cast<nxBase*>(new ChildNode); },
        [](nxBase* n) { delete n; }, nxString());
}

// Result and messages of one load. ok starts false, so a load that never ran cannot pass for a
// successful one.
struct Loaded {
  bool ok = false;
  nxtest::Output output;
};

// Runs LoadFile with its messages captured, so that a test can compare the exact text. The default
// material is a temporary that lives until the calling expression ends, which is long enough
// because the parser that refers to it is gone by then.
Loaded Load(nxScene& scene, const std::string& path, bool flip = false, bool nodesOnly = false,
            nxBase* node = nullptr, const nxMaterial& material = nxMaterial()) {
  Loaded l;
  l.output = nxtest::Capture(
      [&] { l.ok = lvo::LoadFile(node, scene, path.c_str(), material, flip, nodesOnly); });
  return l;
}

// Uses the same three indices for points, texture vertices and normals, so it fits only a group
// that has as many of each. The reader leaves out a triangle naming an element its group does not
// have.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 0) {
  nxTri t{};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.texVerts[0] = t.normals[0] = a;
  t.texVerts[1] = t.normals[1] = b;
  t.texVerts[2] = t.normals[2] = c;
  t.material = material;
  return t;
}

// Group 1: two materials, four points with texture vertices and normals, two triangles, and a
// nested group of one triangle; group 2: three points and one triangle, no materials.
void RoundTripScene(nxScene& scene) {
  // The order of calls matters: elements go into the group that is open, and the nested group is
  // added through the first group's own scene after that group has been closed.
  scene.Init();
  scene.BeginGroup();
  nxMaterial a, b;
  a.name = "first";
  a.id = 1;
  b.name = "second";
  b.id = 2;
  scene.AddMaterial(a);
  scene.AddMaterial(b);
  for (int i = 0; i < 4; ++i) {
    // The three coordinates differ for each point, so a mix-up of y and z shows: the file keeps x,
    // z, y and the reader has to swap them back. Point 2 is (1, 11, 21).
    scene.AddPoint({float(i), float(10 + i), float(20 + i)});
    // w is 0.9 rather than 0, so that the 0 read back proves it was dropped and not merely copied.
    scene.AddTexVert({0.1f * i, 0.2f * i, 0.9f});
    scene.AddNormal({0, 1, float(i)});
  }
  scene.AddTri(Tri(1, 2, 3, 1));
  scene.AddTri(Tri(2, 3, 4, 2));
  scene.EndGroup();
  nxScene& first = *scene.GetPGroup(1)->scene;
  first.BeginGroup();
  for (int i = 0; i < 3; ++i) first.AddPoint({100.0f + i, 0, 0});
  // Only the points are set, because this group has neither texture vertices nor normals. An index
  // of 0 means none for those two lists, while a point of 0 would make the reader drop the
  // triangle.
  nxTri nested{};
  nested.points[0] = 1;
  nested.points[1] = 2;
  nested.points[2] = 3;
  first.AddTri(nested);
  first.EndGroup();
  scene.BeginGroup();
  for (int i = 0; i < 3; ++i) scene.AddPoint({-1.0f - i, 0, 0});
  nxTri second{};
  second.points[0] = 3;
  // The order 3, 1, 2 differs from the order of the points, so a reader that sorted or renumbered
  // corners would be noticed.
  second.points[1] = 1;
  second.points[2] = 2;
  scene.AddTri(second);
  scene.EndGroup();
}

std::vector<uint32_t> Points(const nxTri& t) { return {t.points[0], t.points[1], t.points[2]}; }

TEST(LVOParser, RoundTripsEveryGroupIntoOneSceneWithItsOwnIndices) {
  lvotest::TempDir dir;
  nxScene written;
  RoundTripScene(written);
  ObjectWriterLVO writer;
  const std::string path = dir.Path("round.lvo");
  nxtest::Capture([&] { ASSERT_TRUE(writer.WriteFile(written, nullptr, nxString(path.c_str()))); });

  // The reader copies this material for each one it adds and replaces name and id with the file's
  // when the group has its own. The tolerance is no part of the file, so finding 0.5 on "second"
  // shows where the copy started.
  nxMaterial caller;
  caller.displacementTolerance = 0.5f;
  caller.name = "caller";
  caller.id = 42;
  // Each turn loads into a fresh scene; a second load into the same one would append after the
  // first and shift all indices.
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "flipped" : "as written");
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, path, flip, false, nullptr, caller);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.output.out, "LVOReader: Attempting to open file: " + path + "\n");
    EXPECT_EQ(l.output.err, "");
    EXPECT_FALSE(scene.AllowsTriSubdivision());
    // Groups are flattened while reading: their elements are appended to the one scene and no
    // group is recreated in it.
    EXPECT_EQ(scene.NumGroups(), 0u);
    // Group 1's two materials, then the caller's for the nested group and for group 2, which
    // have none.
    ASSERT_EQ(scene.NumMaterials(), 4u);
    EXPECT_EQ(scene.GetPMaterial(1)->name, nxString("first"));
    EXPECT_EQ(scene.GetPMaterial(2)->name, nxString("second"));
    EXPECT_EQ(scene.GetPMaterial(2)->id, 2u);
    EXPECT_FLOAT_EQ(scene.GetPMaterial(2)->displacementTolerance, 0.5f);
    // The nested group gets the caller's material although its parent has two of its own, because
    // the list of materials starts empty for each group and is not inherited.
    EXPECT_EQ(scene.GetPMaterial(3)->name, nxString("caller"));
    EXPECT_EQ(scene.GetPMaterial(3)->id, 42u);
    EXPECT_EQ(scene.GetPMaterial(4)->name, nxString("caller"));
    // 4 points of group 1, 3 of the nested group, 3 of group 2.
    ASSERT_EQ(scene.NumPts(), 10u);
    // This is the second point written, (1, 11, 21), with y and z back in their places.
    EXPECT_EQ(scene.GetPPoint(2)->y, 11.0f);
    EXPECT_EQ(scene.GetPPoint(2)->z, 21.0f);
    EXPECT_EQ(scene.GetPPoint(5)->x, 100.0f);
    EXPECT_EQ(scene.GetPPoint(8)->x, -1.0f);
    ASSERT_EQ(scene.NumTexVerts(), 4u);
    EXPECT_FLOAT_EQ(scene.GetPTexVert(3)->u, 0.2f);
    EXPECT_FLOAT_EQ(scene.GetPTexVert(3)->v, 0.4f);
    EXPECT_EQ(scene.GetPTexVert(3)->w, 0.0f);  // w is not stored
    ASSERT_EQ(scene.NumNormals(), 4u);
    EXPECT_EQ(scene.GetPNormal(4)->z, 3.0f);
    ASSERT_EQ(scene.NumTris(), 4u);
    // Flipping exchanges the first and last corner and keeps the middle one, so {2, 3, 4} becomes
    // {4, 3, 2}. Texture vertices and normals are exchanged the same way, which keeps them with
    // their points.
    const auto order = [flip](std::vector<uint32_t> v) {
      if (flip) std::swap(v[0], v[2]);
      return v;
    };
    EXPECT_EQ(Points(*scene.GetPTri(1)), order({1, 2, 3}));
    EXPECT_EQ(Points(*scene.GetPTri(2)), order({2, 3, 4}));
    EXPECT_EQ(scene.GetPTri(2)->texVerts[0], flip ? 4u : 2u);
    EXPECT_EQ(scene.GetPTri(2)->normals[2], flip ? 2u : 4u);
    EXPECT_EQ(Points(*scene.GetPTri(3)), order({5, 6, 7}));  // the nested group
    // Group 2 starts after 4 + 3 = 7 points, so its indices 3, 1, 2 become 10, 8, 9.
    EXPECT_EQ(Points(*scene.GetPTri(4)), order({10, 8, 9}));
    // The written M values are material numbers, read as the group's material positions.
    EXPECT_EQ(scene.GetPTri(1)->material, 1u);
    EXPECT_EQ(scene.GetPTri(2)->material, 2u);
    // The last two triangles carry no M value and therefore hold the caller's material that was
    // added for their group, at scene indices 3 and 4.
    EXPECT_EQ(scene.GetPTri(3)->material, 3u);
    EXPECT_EQ(scene.GetPTri(4)->material, 4u);
    EXPECT_EQ(scene.GetPTri(1)->lastRayStamp, -1);
    EXPECT_EQ(scene.GetPTri(1)->renderTri, nullptr);
  }
}

TEST(LVOParser, FileLevelFaultsReportTheirMessageAndLeaveTheSceneUnchanged) {
  lvotest::TempDir dir;
  // The header is 28 bytes: 16 of magic, the 4-byte marker, the 4-byte offset of the first chunk
  // and the 4-byte encoding field. Byte 3 lies in the magic, and byte 18 below lies in the marker.
  Bytes notLvo = lvotest::Header();
  notLvo[3] = 'x';
  Bytes noData = lvotest::Header();
  noData[18] = 'x';
  struct Case {
    const char* name;
    Bytes bytes;
    std::string err;  // with the path appended when it ends in a space
  };
  const Bytes header = lvotest::Header();
  // The checks run in the order of the header, so the first field that is wrong or cut decides the
  // message. 10 bytes cannot hold the magic; 18 hold the magic but half the marker; 24 end right
  // where the encoding field should start, though the offset says there is one.
  const std::vector<Case> cases = {
      {"missing", {}, "ERROR: LVOReader: Unable to open file\n"},
      {"empty",
       {},
       "ERROR: LVOReader: The geometry file is not a valid Lumivale Object (LVO) file\n"},
      {"short", Bytes(notLvo.begin(), notLvo.begin() + 10),
       "ERROR: LVOReader: The geometry file is not a valid Lumivale Object (LVO) file\n"},
      {"magic", notLvo,
       "ERROR: LVOReader: The geometry file is not a valid Lumivale Object (LVO) file\n"},
      {"data", noData, "ERROR: LVOReader: Could not find DATA marker in object file "},
      {"data_cut", Bytes(noData.begin(), noData.begin() + 18),
       "ERROR: LVOReader: Could not find DATA marker in object file "},
      {"encoding", lvotest::Header(28, 'B'),
       "ERROR: LVOReader: The file uses an encoding that cannot be read by this version of "
       "Lumivale.\n"},
      {"encoding_cut", Bytes(header.begin(), header.begin() + 24),
       "ERROR: LVOReader: The file uses an encoding that cannot be read by this version of "
       "Lumivale.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "missing" case must not be written at all, since "empty" has the same bytes but does
    // open and fails later, at the magic.
    const std::string path =
        std::string(c.name) == "missing" ? dir.Path("none.lvo") : dir.Write(c.name, c.bytes);
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, path);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.output.out, "LVOReader: Attempting to open file: " + path + "\n");
    // back() needs a non-empty string, so a new case has to expect some message. The marker
    // message is the one completed with the path.
    EXPECT_EQ(l.output.err, c.err.back() == ' ' ? c.err + path + "\n" : c.err);
    EXPECT_EQ(scene.NumMaterials(), 0u);
    // Subdivision is switched off as the last step of a successful load, so a refused file leaves
    // it on.
    EXPECT_TRUE(scene.AllowsTriSubdivision());
  }
  nxScene scene;
  scene.Init();
  // An empty path is turned away before the "Attempting" line is printed, hence no output on
  // either stream.
  const Loaded l = Load(scene, "");
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.output.out, "");
  EXPECT_EQ(l.output.err, "");
}

// x marks the group: all three points share it, so a test can tell from a point which group was
// read. Without a "MATS" chunk, the triangles also make the reader add one copy of the caller's
// material.
Bytes OneTriangleGroup(float x = 0) {
  Bytes group;
  lvotest::Add(group, lvotest::Points({{x, 0, 0}, {x, 1, 0}, {x, 0, 1}}));
  lvotest::Add(group, lvotest::PointTris({{1, 2, 3}}));
  return lvotest::Chunk("GGRP", group);
}

TEST(LVOParser, HeaderFormsTheWriterDoesNotMakeAreRead) {
  lvotest::TempDir dir;
  // Offset 24: no encoding field at all.
  const Bytes header = lvotest::Header();
  Bytes noEncoding(header.begin(), header.begin() + 24);
  // Lowers the little-endian offset of the first chunk to 24 through its low byte. The reader
  // stands at 24 after reading the offset, and as 24 < 24 is false it looks for no encoding field.
  noEncoding[20] = 24;
  lvotest::Add(noEncoding, OneTriangleGroup());
  // Extra bytes between the encoding field and the first chunk.
  Bytes extra = lvotest::Header(40, 'C');
  // 28 header bytes and these 12 make the 40 announced as the offset. The reader seeks there
  // without looking at them.
  lvotest::Add(extra, Bytes(12, 0xEE));
  lvotest::Add(extra, OneTriangleGroup());
  // An offset past the end of the file reads nothing.
  Bytes pastEnd = lvotest::Header(1000);
  // The number beside each file is the count of triangles expected. The offset of 1000 is clamped
  // to the file's end, where no chunk header fits, so that load succeeds with nothing added.
  const std::vector<std::pair<const char*, std::pair<Bytes, uint32_t>>> cases = {
      {"header only", {lvotest::Header(), 0}},
      {"offset 24", {noEncoding, 1}},
      {"encoding C, extra header", {extra, 1}},
      {"offset past the end", {pastEnd, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, dir.Write("h.lvo", c.second.first));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.output.err, "");
    EXPECT_EQ(scene.NumTris(), c.second.second);
  }
}

// A file with every kind of top-level chunk.
Bytes MixedFile() {
  // Without the class, the "NODE" text below would name a node that the pool cannot make.
  RegisterChildClass();
  Bytes shad, node;
  lvotest::Str(shad, "Leaf");
  lvotest::Str(node,
               "\n<lumivale_clip>\n<lvo_test_child\n\tname = \"Leaf\"\n\tvalue = \"3.5\"\n\t>\n"
               "</lvo_test_child>\n</lumivale_clip>\n\n");
  // The loose point and triangle chunks stand outside any group and are skipped in both modes.
  // Their coordinates differ from the group's 5, so reading them by mistake would show in the
  // first point as well as in the counts.
  return lvotest::File({lvotest::Chunk("SHAD", shad), lvotest::Chunk("NODE", node),
                        lvotest::Points({{9, 9, 9}, {8, 8, 8}, {7, 7, 7}}),
                        lvotest::PointTris({{1, 2, 3}}), OneTriangleGroup(5)});
}

TEST(LVOParser, GeometryModeReadsOnlyGroupsAndNodesOnlyModeOnlyNodeChunks) {
  lvotest::TempDir dir;
  const std::string path = dir.Write("mixed.lvo", MixedFile());
  {
    HolderNode holder;
    nxScene scene;
    scene.Init();
    // The holder is passed in geometry mode too, to show that the mode and not a null node keeps
    // the node chunks from being read.
    const Loaded l = Load(scene, path, false, false, &holder);
    EXPECT_TRUE(l.ok);
    ASSERT_EQ(scene.NumPts(), 3u);
    EXPECT_EQ(scene.GetPPoint(1)->x, 5.0f);
    EXPECT_EQ(scene.NumTris(), 1u);
    EXPECT_EQ(holder.NumChildren(), 0);
    EXPECT_EQ(holder.surface_shader, nxString());
  }
  {
    HolderNode holder;
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, path, false, true, &holder);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(scene.NumPts(), 0u);
    EXPECT_EQ(scene.NumTris(), 0u);
    EXPECT_EQ(scene.NumMaterials(), 0u);
    EXPECT_EQ(holder.surface_shader, nxString("Leaf"));
    ASSERT_EQ(holder.NumChildren(), 1);
    EXPECT_EQ(holder.Child(0)->Name(), nxString("Leaf"));
    EXPECT_DOUBLE_EQ(static_cast<ChildNode*>(holder.Child(0))->value, 3.5);
    // The child came from the class pool during the load and is destroyed here, before the holder
    // leaves scope, with any messages kept out of the test output.
    nxtest::Capture([&] { holder.DestroyChild(0, true); });
  }
}

// The buffer starts at zlib's upper bound and is cut to the size actually written, so no unused
// bytes follow the stream in the payload.
Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, data.data(), data.size()), Z_OK);
  out.resize(size);
  return out;
}

// Builds both layouts: kind 1 is followed by the inflated size, a reserved word and the zlib
// stream; other kinds are followed by the bytes as they are. sizeDelta falsifies the stated size
// alone, and the reader demands an exact match.
Bytes Comp(uint32_t kind, const Bytes& data, int64_t sizeDelta = 0) {
  Bytes payload;
  lvotest::U32(payload, kind);
  if (kind == 1) {
    lvotest::U32(payload, static_cast<uint32_t>(data.size() + sizeDelta));
    lvotest::U32(payload, 0);
    lvotest::Add(payload, Deflate(data));
  } else {
    lvotest::Add(payload, data);
  }
  return lvotest::Chunk("COMP", payload);
}

TEST(LVOParser, CompressedChunksOfBothKindsHoldFurtherTopLevelChunks) {
  lvotest::TempDir dir;
  Bytes inner = OneTriangleGroup(1);
  lvotest::Add(inner, OneTriangleGroup(2));
  // A compressed chunk within a compressed chunk is skipped as unknown, because the inner reading
  // is started with compressed chunks disallowed. This bounds the recursion to one level.
  const Bytes nestedComp = Comp(0, OneTriangleGroup(3));
  struct Case {
    const char* name;
    Bytes chunk;
    uint32_t tris;
  };
  const std::vector<Case> cases = {
      {"plain", Comp(0, inner), 2},
      {"zlib", Comp(1, inner), 2},
      {"zlib, size one too many", Comp(1, inner, 1), 0},
      {"zlib, size one too few", Comp(1, inner, -1), 0},
      {"unknown kind", Comp(7, inner), 0},
      {"empty plain", Comp(0, {}), 0},
      {"empty zlib", Comp(1, {}), 0},
      {"compressed data holds no compressed chunk", Comp(0, nestedComp), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    // The group after the chunk is read in every case.
    const Loaded l = Load(scene, dir.Write("c.lvo", lvotest::File({c.chunk, OneTriangleGroup(9)})));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.output.err, "");
    // The 1 added is for the group that follows the chunk. Indices are 1-based, so NumPts() names
    // the last point, and its x of 9 shows that reading resumed at the right place even when the
    // chunk was refused.
    ASSERT_EQ(scene.NumTris(), c.tris + 1);
    EXPECT_EQ(scene.GetPPoint(scene.NumPts())->x, 9.0f);
  }
  // Node chunks inside compressed data are read in nodes-only mode.
  Bytes shad;
  lvotest::Str(shad, "Inner");
  HolderNode holder;
  nxScene scene;
  scene.Init();
  Load(scene, dir.Write("n.lvo", lvotest::File({Comp(1, lvotest::Chunk("SHAD", shad))})), false,
       true, &holder);
  EXPECT_EQ(holder.surface_shader, nxString("Inner"));
}

Bytes Group(const std::vector<Bytes>& chunks) {
  Bytes g;
  for (const Bytes& c : chunks) lvotest::Add(g, c);
  return lvotest::Chunk("GGRP", g);
}

// The leading word is read over by the parser and never looked at. After it come the descriptor
// and then the records as 32-bit words, so the caller has to supply whole records: {1, 2, 3, 77,
// 77} is one record of 12 + 8 bytes.
Bytes TrisWith(const Bytes& descriptor, const std::vector<uint32_t>& words) {
  Bytes b;
  lvotest::U32(b, 1);
  lvotest::Add(b, descriptor);
  for (uint32_t w : words) lvotest::U32(b, w);
  return lvotest::Chunk("TRIS", b);
}

// Overwrites the length in bytes 4 to 7 of the chunk, after its id, and leaves the payload as it
// was, so that header and contents disagree.
Bytes WithLength(Bytes chunk, uint32_t length) {
  for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return chunk;
}

TEST(LVOParser, MalformedFilesAddWhatFitsAndNeverReadPastTheirData) {
  const Bytes pts = lvotest::Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const Bytes tri = lvotest::PointTris({{1, 2, 3}});
  // Holds a kind and a size but no reserved word: 8 bytes, where the zlib layout needs at least
  // 12.
  Bytes shortComp;
  lvotest::U32(shortComp, 1);
  lvotest::U32(shortComp, 100);
  Bytes hugeU;
  lvotest::U32(hugeU, 1);
  // The stated size is compared with the limits before anything is inflated, so a tiny stream
  // cannot ask for 2 GB.
  lvotest::U32(hugeU, 0x7FFFFFFF);
  lvotest::U32(hugeU, 0);
  lvotest::Add(hugeU, Deflate(OneTriangleGroup()));
  Bytes ratioU;
  lvotest::U32(ratioU, 1);
  // Deflate expands by at most about 1032 to 1, so 4 packed bytes justify 4128 at most; this asks
  // for one more.
  lvotest::U32(ratioU, 1032 * 4 + 1);
  lvotest::U32(ratioU, 0);
  lvotest::Add(ratioU, Bytes{1, 2, 3, 4});
  const std::string longName(1100, 'n');
  Bytes longMats = lvotest::Material(1, longName);
  // The second record shows that the reader goes past the whole long name, and not just past the
  // part it keeps.
  lvotest::Add(longMats, lvotest::Material(2, "after"));
  Bytes shortRecord;
  lvotest::U32(shortRecord, 2);  // R below the number field
  lvotest::U32(shortRecord, 1);

  struct Case {
    const char* name;
    Bytes file;
    uint32_t points, tris, materials;
  };
  // The counts are points, triangles and materials. A material may be counted without a triangle,
  // because the caller's is added before the triangle chunk is examined. A length of 30 gives two
  // points of 12 bytes and leaves 6 unread. Of the triangles {0, 1, 2}, {1, 2, 4} and {3, 2, 1}
  // over three points, the first misses a point, the second names a fourth, and the last is kept.
  std::vector<Case> cases = {
      {"group length past the end",
       lvotest::File({WithLength(Group({pts, tri}), 5000)}), 0, 0, 0},
      {"point chunk past its group",
       lvotest::File({Group({WithLength(pts, 1000), tri}), OneTriangleGroup()}), 3, 1, 1},
      {"point chunk not a multiple of 12", lvotest::File({Group({WithLength(pts, 30)})}), 2, 0, 0},
      {"zero record size",
       lvotest::File({Group({pts, TrisWith(lvotest::Descriptor({}), {1, 2, 3})})}), 3, 0, 1},
      {"record smaller than its fields",
       lvotest::File({Group({pts, TrisWith(lvotest::Descriptor({{'P', 4}}), {1, 2, 3})})}), 3, 0,
       1},
      {"space entries are empty",
       lvotest::File(
           {Group({pts, TrisWith(lvotest::Descriptor({{' ', 12}, {'P', 12}}), {1, 2, 3})})}),
       3, 1, 1},
      {"unknown codes are skipped after the known fields",
       lvotest::File({Group(
           {pts, TrisWith(lvotest::Descriptor({{'P', 12}, {'X', 8}}), {1, 2, 3, 77, 77})})}),
       3, 1, 1},
      {"short tri chunk", lvotest::File({Group({pts, lvotest::Chunk("TRIS", Bytes(20, 0))})}), 3,
       0, 1},
      {"missing and out-of-range points",
       lvotest::File({Group({pts, lvotest::PointTris({{0, 1, 2}, {1, 2, 4}, {3, 2, 1}})})}), 3, 1,
       1},
      {"short COMP", lvotest::File({lvotest::Chunk("COMP", shortComp), OneTriangleGroup()}), 3, 1,
       1},
      {"tiny COMP", lvotest::File({lvotest::Chunk("COMP", Bytes{0, 0}), OneTriangleGroup()}), 3,
       1, 1},
      {"huge U", lvotest::File({lvotest::Chunk("COMP", hugeU), OneTriangleGroup()}), 3, 1, 1},
      {"U beyond the zlib ratio", lvotest::File({lvotest::Chunk("COMP", ratioU)}), 0, 0, 0},
      {"a name of 1100 characters",
       lvotest::File({Group({lvotest::Chunk("MATS", longMats)})}), 0, 0, 2},
      {"material record shorter than its number",
       lvotest::File({Group({lvotest::Chunk("MATS", shortRecord)})}), 0, 0, 0},
      {"material record past its chunk",
       lvotest::File({Group({WithLength(lvotest::Chunk("MATS", lvotest::Material(1, "abc")), 8)})}),
       0, 0, 0},
      {"chunk header cut short", [] {
         Bytes b = lvotest::File({OneTriangleGroup()});
         // 5 bytes are left after the group, fewer than the 8 of a chunk header, which is a plain
         // end and no error.
         lvotest::Add(b, Bytes{'G', 'G', 'R', 'P', 1});
         return b;
       }(), 3, 1, 1},
  };
  // Groups nested deeper than 64 levels are skipped.
  Bytes deep = OneTriangleGroup();
  // 69 wrappings around the innermost group make 70 levels. The outer 64 are read, each adding 3
  // points, one triangle and one copy of the caller's material, which gives 192, 64 and 64.
  for (int i = 1; i < 70; ++i) deep = Group({pts, tri, deep});
  cases.push_back({"groups 70 deep", lvotest::File({deep}), 64 * 3, 64, 64});

  lvotest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, dir.Write("bad.lvo", c.file));
    // Faults inside chunks do not fail the load: once the header has been accepted the answer is
    // true, and in geometry mode nothing is reported.
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.output.err, "");
    EXPECT_EQ(scene.NumPts(), c.points);
    EXPECT_EQ(scene.NumTris(), c.tris);
    EXPECT_EQ(scene.NumMaterials(), c.materials);
    // The failed expectations above do not stop the test, so the count is checked again before
    // materials are fetched by index.
    if (std::string(c.name) == "a name of 1100 characters" && scene.NumMaterials() == 2) {
      EXPECT_EQ(scene.GetPMaterial(1)->name, nxString(longName.substr(0, 1022).c_str()));
      EXPECT_EQ(scene.GetPMaterial(2)->name, nxString("after"));
      EXPECT_EQ(scene.GetPMaterial(2)->id, 2u);
    }
  }
}

TEST(LVOParser, EveryTruncationOfAFileReadsWithoutFault) {
  lvotest::TempDir dir;
  nxScene written;
  RoundTripScene(written);
  ObjectWriterLVO writer;
  const std::string full = dir.Path("full.lvo");
  nxtest::Capture([&] { writer.WriteFile(written, nullptr, nxString(full.c_str())); });
  Bytes bytes = lvotest::ReadAll(full);
  // The added chunk lets the cuts also fall inside a compressed payload and its header fields.
  lvotest::Add(bytes, Comp(1, OneTriangleGroup()));
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    nxScene scene;
    scene.Init();
    const Loaded l = Load(scene, dir.Write("cut.lvo", Bytes(bytes.begin(), bytes.begin() + n)));
    // 28 bytes are the complete header; from there on, a cut only reduces what is added.
    EXPECT_EQ(l.ok, n >= 28);
    for (uint32_t t = 1; t <= scene.NumTris(); ++t)
      for (uint32_t p : scene.GetPTri(t)->points) ASSERT_TRUE(p >= 1 && p <= scene.NumPts());
  }
}

TEST(LVOParser, TrianglesTakeTheDefaultOrTheirGroupsMaterials) {
  lvotest::TempDir dir;
  const Bytes pts = lvotest::Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The ids 5 and 6 differ from the positions 1 and 2, so the test can tell that M selects by
  // position in the group.
  Bytes mats = lvotest::Material(5, "a");
  lvotest::Add(mats, lvotest::Material(6, "b"));
  const Bytes withM = TrisWith(lvotest::Descriptor({{'P', 12}, {'M', 4}}), {1, 2, 3, 2});
  const Bytes beyondM = TrisWith(lvotest::Descriptor({{'P', 12}, {'M', 4}}), {1, 2, 3, 3});
  const Bytes noM = lvotest::PointTris({{1, 2, 3}});
  // Group 1: materials, then triangles with and without M; group 2: triangles before any
  // materials, then materials.
  const Bytes file = lvotest::File(
      {Group({lvotest::Chunk("MATS", mats), pts, withM, beyondM, noM}),
       Group({pts, noM, lvotest::Chunk("MATS", lvotest::Material(1, "late")), withM})});
  nxScene scene;
  scene.Init();
  nxMaterial caller;
  caller.name = "caller";
  ASSERT_TRUE(Load(scene, dir.Write("m.lvo", file), false, false, nullptr, caller).ok);
  // In order: a and b of group 1, the caller's for the triangles of group 2 that precede its
  // materials, then "late".
  ASSERT_EQ(scene.NumMaterials(), 4u);
  EXPECT_EQ(scene.GetPMaterial(3)->name, nxString("caller"));
  EXPECT_EQ(scene.GetPMaterial(4)->name, nxString("late"));
  ASSERT_EQ(scene.NumTris(), 5u);
  EXPECT_EQ(scene.GetPTri(1)->material, 2u);  // M 2: the group's second material
  EXPECT_EQ(scene.GetPTri(2)->material, 0u);  // beyond the group's materials
  EXPECT_EQ(scene.GetPTri(3)->material, 0u);  // no M in a group with materials
  EXPECT_EQ(scene.GetPTri(4)->material, 3u);  // before any materials: the caller's
  EXPECT_EQ(scene.GetPTri(5)->material, 0u);  // M 2 of a group with one material
  // The triangle is kept although its M value names nothing; its points are shifted by the 3 of
  // group 1.
  EXPECT_EQ(Points(*scene.GetPTri(5)), (std::vector<uint32_t>{4, 5, 6}));
}

TEST(LVOParser, MValuesNameTheGroupsMaterialsInFileOrderWhereverTheyAreRead) {
  lvotest::TempDir dir;
  const Bytes pts = lvotest::Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Each record is 16 bytes, three point indices and an M value, so the eight words make two
  // triangles that differ in M alone.
  const auto withM = [](uint32_t m1, uint32_t m2) {
    return TrisWith(lvotest::Descriptor({{'P', 12}, {'M', 4}}), {1, 2, 3, m1, 1, 2, 3, m2});
  };
  // Group 1: triangles before the group's only "MATS"; group 2: M names the material of a
  // second "MATS" that follows the triangles.
  const Bytes file = lvotest::File(
      {Group({pts, withM(1, 2), lvotest::Chunk("MATS", lvotest::Material(7, "early"))}),
       Group({lvotest::Chunk("MATS", lvotest::Material(8, "a")), pts, withM(2, 3),
              lvotest::Chunk("MATS", lvotest::Material(9, "b"))})});
  nxScene scene;
  scene.Init();
  nxMaterial caller;
  caller.name = "caller";
  ASSERT_TRUE(Load(scene, dir.Write("late.lvo", file), false, false, nullptr, caller).ok);
  // The caller's material is added in group 1 because no material is known when its triangles are
  // reached, even though their M values then replace it. That puts "early" at 2, "a" at 3 and "b"
  // at 4.
  ASSERT_EQ(scene.NumMaterials(), 4u);  // caller, early, a, b
  EXPECT_EQ(scene.GetPMaterial(1)->name, nxString("caller"));
  EXPECT_EQ(scene.GetPMaterial(2)->name, nxString("early"));
  EXPECT_EQ(scene.GetPMaterial(4)->name, nxString("b"));
  ASSERT_EQ(scene.NumTris(), 4u);
  EXPECT_EQ(scene.GetPTri(1)->material, 2u);  // the group's first material, read after it
  EXPECT_EQ(scene.GetPTri(2)->material, 0u);  // beyond the group's one material
  EXPECT_EQ(scene.GetPTri(3)->material, 4u);  // the group's second material, read after it
  EXPECT_EQ(scene.GetPTri(4)->material, 0u);
}

TEST(LVOParser, ThreeComponentTextureVerticesAreStoredAsUWV) {
  lvotest::TempDir dir;
  Bytes txvs;
  lvotest::F32(txvs, 1);
  lvotest::F32(txvs, 2);
  lvotest::F32(txvs, 3);
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(
      Load(scene, dir.Write("t.lvo", lvotest::File({Group({lvotest::Chunk("TXVS", txvs)})}))).ok);
  ASSERT_EQ(scene.NumTexVerts(), 1u);
  // The file order is u, w, v, so the values 1, 2, 3 must come out as u 1, w 2 and v 3.
  EXPECT_EQ(scene.GetPTexVert(1)->u, 1.0f);
  EXPECT_EQ(scene.GetPTexVert(1)->v, 3.0f);
  EXPECT_EQ(scene.GetPTexVert(1)->w, 2.0f);
}

TEST(LVOParser, GroupsNestedDeeperThanSixtyFourAreSkippedSilently) {
  lvotest::TempDir dir;
  // 65 levels, each with one triangle of its own points.
  Bytes group = OneTriangleGroup(65);
  // Builds from the inside out, so the group left at the end is level 1. Level 65 is the innermost
  // one and lies just beyond the limit.
  for (int level = 64; level >= 1; --level) {
    Bytes contents(group);
    lvotest::Add(contents, lvotest::Points({{float(level), 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    lvotest::Add(contents, lvotest::PointTris({{1, 2, 3}}));
    group = lvotest::Chunk("GGRP", contents);
  }
  nxScene scene;
  scene.Init();
  const Loaded l = Load(scene, dir.Write("deep.lvo", lvotest::File({group})));
  EXPECT_TRUE(l.ok);
  EXPECT_EQ(l.output.err, "");
  ASSERT_EQ(scene.NumTris(), 64u);
  for (uint32_t t = 1; t <= scene.NumTris(); ++t)
    for (uint32_t p : scene.GetPTri(t)->points) ASSERT_TRUE(p >= 1 && p <= scene.NumPts());
  EXPECT_EQ(scene.NumPts(), 64u * 3);
}

TEST(LVOParser, APathThatIsNoRegularFileSaysSoBeforeTheOpenError) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  // The folder exists but is refused on opening. The reason for the refusal is printed first and
  // the general message second, and the order is part of what is checked.
  const Loaded l = Load(scene, dir.Root());
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.output.err, "ERROR: " + dir.Root() +
                              " is a folder, not a regular file\n"
                              "ERROR: LVOReader: Unable to open file\n");
}

TEST(LVOParser, TheMemoryFormReadsChunksWithoutCompressedOnes) {
  Bytes data = OneTriangleGroup(1);
  lvotest::Add(data, Comp(0, OneTriangleGroup(2)));
  lvotest::Add(data, Bytes{'G', 'G'});  // fewer than 4 bytes left: the end
  nxScene scene;
  scene.Init();
  // A null node is accepted here: geometry mode does not use it. The compressed chunk is passed
  // over, so of the two groups the first alone adds its triangle.
  lvo::ReadDataChunks(data.data(), data.size(), nullptr, scene, nxMaterial(), false, false);
  EXPECT_EQ(scene.NumTris(), 1u);
  EXPECT_EQ(scene.GetPPoint(1)->x, 1.0f);
}

TEST(LVOParser, NodeChunksCutShortReportTheReadErrorInNodesOnlyMode) {
  lvotest::TempDir dir;
  Bytes shad;
  lvotest::Str(shad, "Leaf");
  // The stated 400 bytes run past the end of the file, which ends the reading before the text is
  // touched. That is why the holder keeps its old value while the load still answers true.
  const Bytes file = lvotest::File({WithLength(lvotest::Chunk("SHAD", shad), 400)});
  HolderNode holder;
  holder.surface_shader = "kept";
  nxScene scene;
  scene.Init();
  const Loaded nodes = Load(scene, dir.Write("s.lvo", file), false, true, &holder);
  EXPECT_TRUE(nodes.ok);
  EXPECT_EQ(nodes.output.err, "ERROR: An error occurred while reading the object file.\n");
  EXPECT_EQ(holder.surface_shader, nxString("kept"));
  // The same file in geometry mode is silent, since a cut chunk is reported only for the two node
  // chunks in nodes-only mode.
  const Loaded geometry = Load(scene, dir.Write("s.lvo", file), false, false, &holder);
  EXPECT_EQ(geometry.output.err, "");
}

}  // namespace
