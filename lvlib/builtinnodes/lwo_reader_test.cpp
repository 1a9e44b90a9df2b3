// Tests of the LWO2 reader on files written by the test: layers, index forms, flags, polygon
// sizes, chunk types, the three errors, bad indices and truncation.
#include "lvlib/builtinnodes/lwo_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "orvane/testing/recording_platform.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The helpers from here to Form build an LWO2 file in memory, from big-endian numbers up to chunks
// and the enclosing form, so each test can state its file in a line or two. Load then writes the
// bytes to disk and reads them back through LoadLWO2.
void U16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
// Byte by byte: a range insert into an empty vector trips GCC 12's -Wstringop-overflow at -O3.
void Id(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
void F32(Bytes& b, float f) {
  uint32_t bits;
  // Copies the bit pattern, so the float is written by the same big-endian path as the integers.
  std::memcpy(&bits, &f, 4);
  U32(b, bits);
}

Bytes Chunk(const char* id, const Bytes& data) {
  Bytes b;
  Id(b, id);
  // The size leaves out the pad byte added below, just as the reader expects: three data bytes are
  // stored as size 3 followed by four bytes.
  U32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() % 2) b.push_back(0);
  return b;
}

// Point i is (offset + i, 2i, -1), so a test can tell from x which layer a point came from.
Bytes Points(int count, float offset = 0) {
  Bytes b;
  for (int i = 0; i < count; ++i) {
    F32(b, offset + i);
    F32(b, 2.0f * i);
    F32(b, -1.0f);
  }
  return Chunk("PNTS", b);
}

// Polygons given as index lists; an index of 0x10000 or above uses the 4-byte form.
Bytes Pols(const std::vector<std::vector<uint32_t>>& polys, const char* type = "FACE",
           uint32_t flags = 0) {
  Bytes b;
  Id(b, type);
  for (const auto& poly : polys) {
    // The flags share the 16-bit word with the count, so 0xFC00 with three corners is written as
    // 0xFC03.
    U16(b, static_cast<uint32_t>(poly.size()) | flags);
    for (uint32_t i : poly) {
      // The long form has to start at 0xFF00, since a two-byte index with 0xFF as its first byte
      // would be read as the start of a four-byte one.
      if (i >= 0xFF00) {
        U32(b, 0xFF000000u | i);
      } else {
        U16(b, i);
      }
    }
  }
  return Chunk("POLS", b);
}

Bytes Form(const std::vector<Bytes>& chunks, const char* type = "LWO2") {
  Bytes body;
  Id(body, type);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  Id(b, "FORM");
  // The form's size covers the four type bytes as well as the chunks, so an empty form has size 4.
  U32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The scene is held by pointer and travels with the result, so a test can inspect it after Load
// has returned.
struct Result {
  bool ok = false;
  std::unique_ptr<nxScene> scene;
  std::string err;
};

// Each call uses a new temporary file and a new scene, so nothing carries over between loads. Only
// the LoadLWO2 call runs with stderr captured, which lets a test compare the whole error text.
Result Load(const Bytes& bytes, bool flip = false) {
  std::string patternText = lvtest::TemporaryPattern("lwo_reader_test_");
  // mkstemp writes the final name into this buffer, so it must be writable, and patternText must
  // outlive the load and the unlink.
  char* pattern = patternText.data();
  const int fd = mkstemp(pattern);
  if (!bytes.empty()) {
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  close(fd);
  Result r;
  r.scene = std::make_unique<nxScene>();
  r.scene->Init();
  testing::internal::CaptureStderr();
  r.ok = LoadLWO2(*r.scene, pattern, nxMaterial(), flip);
  r.err = testing::internal::GetCapturedStderr();
  unlink(pattern);
  return r;
}

TEST(LWOReader, TwoLayersReferToTheirOwnPoints) {
  // Both polygons start at index 0, but the second must use the points of the second "PNTS" chunk.
  Result r = Load(Form({Points(3), Pols({{0, 1, 2}}), Points(4, 10), Pols({{0, 1, 2, 3}})}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.scene->NumPts(), 7u);
  ASSERT_EQ(r.scene->NumTris(), 3u);
  EXPECT_EQ(r.scene->NumMaterials(), 1u);
  EXPECT_FALSE(r.scene->AllowsTriSubdivision());
  const nxTri& first = *r.scene->GetPTri(1);
  // Scene points are numbered from 1, so file index 2 becomes point 3.
  EXPECT_EQ(first.points[2], 3u);
  // The second layer's points are 4 to 7. The quad's corners 0, 1, 3 and 3, 1, 2 therefore become
  // 4, 5, 7 and 7, 5, 6.
  const uint32_t kQuad[2][3] = {{4, 5, 7}, {7, 5, 6}};
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.scene->GetPTri(2 + t)->points[k], kQuad[t][k]);
  EXPECT_EQ(r.scene->GetPPoint(4)->x, 10.0f);
  EXPECT_EQ(r.scene->GetPPoint(2)->z, -1.0f);  // coordinates unchanged
}

TEST(LWOReader, FlippedOrders) {
  Result r = Load(Form({Points(4), Pols({{0, 1, 2}, {0, 1, 2, 3}})}), true);
  // With flip, the triangle 0, 1, 2 is added as 0, 2, 1, and the quad as 0, 3, 1 and 3, 2, 1; each
  // number here is one higher because scene points start at 1.
  const uint32_t kExpected[3][3] = {{1, 3, 2}, {1, 4, 2}, {4, 3, 2}};
  ASSERT_EQ(r.scene->NumTris(), 3u);
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.scene->GetPTri(t + 1)->points[k], kExpected[t][k]);
}

TEST(LWOReader, TwentyFourBitIndex) {
  // Index 69999 does not fit in two bytes, so this polygon mixes both index forms.
  Result r = Load(Form({Points(70000), Pols({{0, 1, 69999}})}));
  ASSERT_EQ(r.scene->NumTris(), 1u);
  EXPECT_EQ(r.scene->GetPTri(1)->points[2], 70000u);
  uint32_t index = 0;
  const uint8_t fourBytes[] = {0xFF, 0x01, 0x11, 0x6F};
  EXPECT_EQ(ReadLWO2Index(fourBytes, 4, index), 4u);
  EXPECT_EQ(index, 0x01116Fu);
  // The 0xFF promises four bytes and only three are offered, so nothing is used.
  EXPECT_EQ(ReadLWO2Index(fourBytes, 3, index), 0u);
}

TEST(LWOReader, PolygonCases) {
  struct Case {
    const char* name;
    Bytes file;
    uint32_t tris;
  };
  // Polygons without three or four corners, or with a bad index, are dropped one at a time: the
  // good triangles after them must still be counted, which shows that the reader stayed in step.
  // The three-byte "SURF" chunk checks that the pad byte is skipped too.
  const Case kCases[] = {
      {"flag bits", Form({Points(3), Pols({{0, 1, 2}}, "FACE", 0xFC00)}), 1},
      {"one and two vertices", Form({Points(4), Pols({{0}, {1, 2}, {0, 1, 2}, {5}, {1, 2, 3}})}),
       2},
      {"pentagon", Form({Points(5), Pols({{0, 1, 2, 3, 4}, {0, 1, 2}})}), 1},
      {"other chunk type then faces",
       Form({Points(4), Pols({{0, 1, 2, 3}}, "PTCH"), Chunk("SURF", {1, 2, 3}), Pols({{0, 1, 2}})}),
       1},
      {"no polygons", Form({Points(4)}), 0},
      {"index out of range", Form({Points(3), Pols({{0, 1, 3}, {0, 1, 2}})}), 1},
      {"polygons before points", Form({Pols({{0, 1, 2}}), Points(3)}), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = Load(c.file);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.scene->NumTris(), c.tris);
    // The material is added before any chunk is read, so it is there even when no triangle is.
    EXPECT_EQ(r.scene->NumMaterials(), 1u);
  }
}

TEST(LWOReader, ErrorsAndTruncation) {
  Bytes full = Form({Points(3), Pols({{0, 1, 2}})});
  Bytes truncatedPoints = Form({Points(3)});
  // The chunk still claims 36 bytes of points but only 31 are left.
  truncatedPoints.resize(truncatedPoints.size() - 5);
  Bytes hugePointCount = Form({Points(3)});
  // Bytes 0 to 11 are the form header and 12 to 15 the "PNTS" id, so byte 16 is the top byte of
  // the size: 36 becomes 0x7F000024.
  hugePointCount[16] = 0x7F;  // the "PNTS" size far beyond the file
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  const Case kCases[] = {
      {"not FORM",
       {'F', 'O', 'R', 'X', 0, 0, 0, 4, 'L', 'W', 'O', '2'},
       "ERROR: LWO2 Loader: File is not a Lightwave object\n"},
      {"not LWO2", Form({}, "LWOB"),
       "ERROR: LWO2 Loader: File is not a Lightwave object (format 2)\n"},
      {"empty", {}, "ERROR: LWO2 Loader: File is not a Lightwave object\n"},
      {"truncated points", truncatedPoints,
       "ERROR: LWO2 Loader: File is cut short inside a chunk\n"},
      {"huge point count", hugePointCount,
       "ERROR: LWO2 Loader: File is cut short inside a chunk\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = Load(c.file);
    EXPECT_FALSE(r.ok);
    // The full text is compared, so a second message would fail the test as well.
    EXPECT_EQ(r.err, c.error);
  }
  nxScene scene;
  scene.Init();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadLWO2(scene, "/tmp/lwo_reader_test_absent.lwo", nxMaterial(), false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: LWO2 Loader: Unable to open file\n");
}

TEST(LWOReader, PolygonRunningPastItsChunkStopsThatChunk) {
  // A 4-vertex count with only two indices left in the chunk, then a good layer.
  Bytes pols;
  Id(pols, "FACE");
  U16(pols, 3);
  U16(pols, 0);
  U16(pols, 1);
  U16(pols, 2);
  // This polygon needs four indices, but the chunk ends after two. The reader drops it and leaves
  // the chunk.
  U16(pols, 4);
  U16(pols, 0);
  U16(pols, 1);
  Result r = Load(Form({Points(3), Chunk("POLS", pols), Points(3), Pols({{0, 1, 2}})}));
  EXPECT_TRUE(r.ok);
  // One triangle comes from before the broken polygon and one from the layer after it, so the load
  // went on with the next chunk.
  EXPECT_EQ(r.scene->NumTris(), 2u);
}

TEST(LWOReader, TheOpenDialogOffersTheFormatAndAGenericCopyOfIt) {
  const std::vector<apFileFilterItem> filters = LWOReader::FileFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].GetDescription(), nxString("Lightwave LWO Files"));
  ASSERT_EQ(filters[0].GetNumExtensions(), 1);
  nxString extension;
  ASSERT_TRUE(filters[0].GetExtension(0, extension));
  EXPECT_EQ(extension, nxString("lwo"));
  EXPECT_FALSE(filters[0].AreYouGeneric());
  EXPECT_TRUE(filters[1].AreYouGeneric());
  EXPECT_EQ(filters[1].GetID(), 0);
}

TEST(LWOReader, FirstCreationAsksForAFileOnlyWhenItHasNone) {
  const std::string dir = lvtest::ScratchFolders::Make("lwo_reader_test");
  const std::string picked = dir + "/picked.lwo", given = dir + "/given.lwo";
  // LoadLWO2 would refuse these four-byte files, as they lack the "LWO2" type.
  for (const std::string& path : {picked, given}) std::ofstream(path, std::ios::binary) << "FORM";
  struct Case {
    const char* name;
    std::string given;
    int accepted;
    bool asked;
    std::string filename;
  };
  const Case kCases[] = {
      {"picked", "", 1, true, picked},
      {"cancelled", "", 0, true, ""},
      {"already named", given, 1, false, given},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int savedBoxes = apCommandLine.messageBoxesAllowed;
    apCommandLine.messageBoxesAllowed = 1;
    // Made anew for each case, so its log holds only the dialogs of that case.
    Orvane::recording::RecordingPlatform platform;
    platform.dialogFiles = {picked};
    platform.dialogAccepted = c.accepted;
    objtest::FrameRoot root;
    auto* reader = objtest::MakeNode<LWOReader>("lwo_reader_first_creation", &root);
    if (!c.given.empty()) reader->SetParam("filename", nxString(c.given.c_str()), nullptr);
    const nxString name = reader->Name();
    EXPECT_TRUE(reader->OnFirstCreate());
    // Restored before the checks, because a failing ASSERT returns from the test at once and would
    // leave the shared setting changed for later tests.
    apCommandLine.messageBoxesAllowed = savedBoxes;
    if (c.asked) {
      ASSERT_EQ(platform.log.size(), 1u);
      // rfind with position 0 matches only at the start, so this checks how the log entry begins
      // and ignores the rest.
      EXPECT_EQ(platform.log[0].rfind("OpenDialog ||Lightwave LWO Files;", 0), 0u)
          << platform.log[0];
    } else {
      EXPECT_TRUE(platform.log.empty());
    }
    nxString filename;
    reader->GetParam("filename", filename, nullptr);
    EXPECT_EQ(std::string(filename.Str()), c.filename);
    EXPECT_EQ(reader->Name(), name);  // the node keeps its own name
    EXPECT_EQ(reader->NumChildren(), 0);
  }
}

}  // namespace
