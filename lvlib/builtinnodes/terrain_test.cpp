// Tests of terrain files: the bytes written, reading back, the reader's chunk rules and refusals,
// the File_ helpers and the two interpolators.
#include "lvlib/builtinnodes/terrain.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/binary_file.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string TempDir() {
  static const std::string dir = lvtest::ScratchFolders::Make("terrain_test");
  return dir;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Builds terrain bytes by the layout table, independently of the writer.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& Tag(const char* t) {
    b.insert(b.end(), t, t + std::strlen(t));
    return *this;
  }
  Bytes& S16(int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  Bytes& F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
};

Bytes Header(int xp, int yp, float sx = 30, float sy = 30, float sz = 30) {
  Bytes h;
  h.Tag("LUMIVALETERRAIN ");
  h.Tag("SIZE").S16(std::min(xp, yp) - 1).S16(0);
  h.Tag("XPTS").S16(xp).S16(0).Tag("YPTS").S16(yp).S16(0);
  h.Tag("SCAL").F32(sx).F32(sy).F32(sz).Tag("CRAD").F32(6370).Tag("CRVM").S16(0).S16(0);
  return h;
}

struct Record {
  TERRAIN2 t;
  Record() {
    Terrain_Init(&t);
    t.heights = nullptr;
  }
  ~Record() { delete[] t.heights; }
  void Set(int xp, int yp, const std::vector<float>& heights) {
    Terrain_Allocate(&t, xp, yp);
    std::copy(heights.begin(), heights.end(), t.heights);
  }
};

// The three-call read of the nodes.
bool Load(Record& r, const std::string& path) {
  return Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 0) == 1 &&
         Terrain_Allocate(&r.t, r.t.xPoints, r.t.yPoints) == 1 &&
         Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 1) == 1;
}

TEST(TerrainFile, WriterEmitsTheLayoutByteForByte) {
  struct Case {
    const char* name;
    int xp, yp;
    std::vector<float> heights;
    int hs, bh;
    std::vector<int> words;
  };
  const Case kCases[] = {
      // 0 ... 10: BH 5, HS 10; the top height is clamped to 32767.
      {"range", 3, 1, {0, 5, 10}, 10, 5, {-32768, 0, 32767}},
      {"odd count pads",
       3,
       3,
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       8,
       4,
       {-32768, -24576, -16384, -8192, 0, 8192, 16384, 24576, 32767}},
      {"even count", 2, 2, {1, 1, 1, 4}, 4, 2, {-16384, -16384, -16384, 32767}},
      {"flat whole", 2, 2, {7, 7, 7, 7}, 0, 7, {0, 0, 0, 0}},
      {"flat negative", 2, 1, {-5, -5}, 2, -4, {-32768, -32768}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record r;
    r.Set(c.xp, c.yp, c.heights);
    const std::string path = TempDir() + "/golden.lvt";
    ASSERT_EQ(Terrain_SaveFile(&r.t, r.t.heights, path.c_str()), 1);
    Bytes want = Header(c.xp, c.yp);
    want.Tag("ALTW").S16(c.hs).S16(c.bh);
    for (int w : c.words) want.S16(w);
    if (c.words.size() % 2 == 1) want.S16(0);
    want.Tag("EOF ");
    EXPECT_EQ(ReadBytes(path), want.b);
  }
}

TEST(TerrainFile, ReadBackGivesEveryHeightWithinTheHeightScale) {
  struct Case {
    const char* name;
    int xp, yp;
    std::vector<float> heights;
  };
  const Case kCases[] = {
      {"range", 3, 2, {0.25f, 10, 3.5f, -2.75f, 7, 9.99f}},
      {"negative", 2, 2, {-100.5f, -300, -250, -101}},
      {"flat whole", 3, 1, {12, 12, 12}},
      {"flat negative", 1, 2, {-5, -5}},
      {"wide", 5, 1, {1000, -2000, 3000, 0.5f, 16000}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record w;
    w.Set(c.xp, c.yp, c.heights);
    w.t.xScale = 10, w.t.yScale = 20, w.t.zScale = 5, w.t.radius = 3390, w.t.curveMode = 2;
    const std::string path = TempDir() + "/roundtrip.lvt";
    ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const int16_t hs = static_cast<int16_t>(bytes[76] | (bytes[77] << 8));
    Record r;
    ASSERT_TRUE(Load(r, path));
    ASSERT_EQ(r.t.xPoints, c.xp);
    ASSERT_EQ(r.t.yPoints, c.yp);
    EXPECT_EQ(r.t.xScale, 10);
    EXPECT_EQ(r.t.yScale, 20);
    EXPECT_EQ(r.t.zScale, 5);
    EXPECT_EQ(r.t.radius, 3390);
    EXPECT_EQ(r.t.curveMode, 2);
    for (size_t i = 0; i < c.heights.size(); ++i)
      EXPECT_NEAR(r.t.heights[i], c.heights[i], hs / 65536.0 + 1e-4) << i;
  }
}

TEST(TerrainFile, FlatAndTopHeightsReadBackExactly) {
  Record w;
  w.Set(3, 1, {0, 5, 10});
  const std::string path = TempDir() + "/top.lvt";
  {
    nxtest::SyncRecorder sync;
    ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
    EXPECT_EQ(sync.Synced(), sync.OneDurableSave());
  }
  Record r;
  ASSERT_TRUE(Load(r, path));
  EXPECT_NEAR(r.t.heights[2], 9.99985f, 1e-5);  // never wrapped round to 0
  EXPECT_EQ(r.t.heights[1], 5.0f);

  w.Set(2, 1, {-5, -5});
  ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
  ASSERT_TRUE(Load(r, path));
  EXPECT_EQ(r.t.heights[0], -5.0f);
  EXPECT_EQ(r.t.heights[1], -5.0f);
  EXPECT_EQ(r.t.minZ, -5.0f);
  EXPECT_EQ(r.t.zRange, 4.0f);
}

TEST(TerrainFile, HeaderModeLeavesHeightsAndGivesTheNominalRange) {
  Record w;
  w.Set(3, 1, {0, 5, 10});
  const std::string path = TempDir() + "/header.lvt";
  ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
  Record r;
  r.Set(1, 1, {42});
  float* before = r.t.heights;
  ASSERT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 0), 1);
  EXPECT_EQ(r.t.heights, before);
  EXPECT_EQ(r.t.heights[0], 42);
  EXPECT_EQ(r.t.xPoints, 3);
  EXPECT_EQ(r.t.yPoints, 1);
  EXPECT_EQ(r.t.minSize, 0);
  EXPECT_EQ(r.t.maxSize, 2);
  EXPECT_EQ(r.t.minZ, -5);
  EXPECT_EQ(r.t.maxZ, 5);
}

TEST(TerrainFile, ReaderTakesChunksByTheirRules) {
  const std::vector<int> words = {0, 16384, -16384, 32767};
  auto heights = [&](Bytes b) {
    b.Tag("ALTW").S16(8).S16(1);
    for (int w : words) b.S16(w);
    return b.Tag("EOF ");
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int xp, yp;
    float sx, sz, radius;
  };
  Bytes sizeOnly;
  sizeOnly.Tag("LUMIVALETERRAIN ").Tag("SIZE").S16(1).S16(0);
  Bytes countsAfterSize;
  countsAfterSize.Tag("LUMIVALETERRAIN ").Tag("SIZE").S16(0).S16(0);
  countsAfterSize.Tag("XPTS").S16(4).S16(0).Tag("YPTS").S16(1).S16(0);
  Bytes countsBeforeSize;
  countsBeforeSize.Tag("LUMIVALETERRAIN ").Tag("XPTS").S16(2).S16(0);
  countsBeforeSize.Tag("YPTS").S16(2).S16(0).Tag("SIZE").S16(7).S16(0);
  Bytes unknownChunk = Header(2, 2, 1, 2, 3);
  unknownChunk.Tag("JUNK").S16(1).S16(2).F32(3).F32(4);
  Bytes noScaleNoRadius;
  noScaleNoRadius.Tag("LUMIVALETERRAIN ").Tag("XPTS").S16(2).S16(0).Tag("YPTS").S16(2).S16(0);
  const Case kCases[] = {
      {"only SIZE n gives (n+1)^2", heights(sizeOnly), 2, 2, 30, 30, 6370},
      {"counts after SIZE win", heights(countsAfterSize), 4, 1, 30, 30, 6370},
      {"counts before SIZE win", heights(countsBeforeSize), 2, 2, 30, 30, 6370},
      {"unknown chunk skipped", heights(unknownChunk), 2, 2, 1, 3, 6370},
      {"defaults", heights(noScaleNoRadius), 2, 2, 30, 30, 6370},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempDir() + "/chunks.lvt";
    WriteBytes(path, c.bytes.b);
    Record r;
    ASSERT_TRUE(Load(r, path));
    EXPECT_EQ(r.t.xPoints, c.xp);
    EXPECT_EQ(r.t.yPoints, c.yp);
    EXPECT_EQ(r.t.xScale, c.sx);
    EXPECT_EQ(r.t.zScale, c.sz);
    EXPECT_EQ(r.t.radius, c.radius);
    const float want[] = {1.0f, 3.0f, -1.0f, 8 * 32767 / 65536.0f + 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r.t.heights[i], want[i]) << i;
  }
}

TEST(TerrainFile, HeaderWithoutHeightsReadsAndKeepsTheArray) {
  Bytes b = Header(2, 2);
  b.Tag("EOF ");
  const std::string path = TempDir() + "/noheights.lvt";
  WriteBytes(path, b.b);
  Record r;
  ASSERT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 0), 1);
  Terrain_Allocate(&r.t, r.t.xPoints, r.t.yPoints);
  r.t.heights[3] = 9;
  ASSERT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 1), 1);
  EXPECT_EQ(r.t.heights[3], 9);
  EXPECT_EQ(r.t.maxZ, 9);
}

TEST(TerrainFile, BrokenFilesAreRefusedAndLeaveTheRecord) {
  auto withHeights = [](int xp, int yp, int wordsPresent) {
    Bytes b = Header(xp, yp);
    b.Tag("ALTW").S16(2).S16(0);
    for (int i = 0; i < wordsPresent; ++i) b.S16(i);
    return b.b;
  };
  Bytes badMagic;
  badMagic.Tag("LUMIVALETERRAIX ").Tag("XPTS").S16(2).S16(0);
  Bytes noCounts;
  noCounts.Tag("LUMIVALETERRAIN ").Tag("SCAL").F32(1).F32(1).F32(1).Tag("EOF ");
  Bytes zeroCounts = Header(0, 2);
  zeroCounts.Tag("EOF ");
  Bytes negativeCounts = Header(-3, 2);
  negativeCounts.Tag("ALTW").S16(2).S16(0);
  Bytes cutScale;
  cutScale.Tag("LUMIVALETERRAIN ").Tag("XPTS").S16(2).S16(0).Tag("SCAL").F32(1);
  // Whole files whose spacings would make the terrain vanish.
  auto withScales = [](float sx, float sy, float sz) {
    Bytes b = Header(2, 2, sx, sy, sz);
    b.Tag("ALTW").S16(2).S16(0).S16(1).S16(2).S16(3).S16(4).Tag("EOF ");
    return b.b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case kCases[] = {
      {"short magic", {'L', 'U', 'M'}, "This is not a Lumivale terrain file"},
      {"wrong magic", badMagic.b, "This is not a Lumivale terrain file"},
      {"no point counts", noCounts.b, "This is not a Lumivale terrain file"},
      {"zero count", zeroCounts.b, "This is not a Lumivale terrain file"},
      {"negative count (over 32767 in the file)", negativeCounts.b,
       "This is not a Lumivale terrain file"},
      {"chunk cut short", cutScale.b, "This is not a Lumivale terrain file"},
      {"heights cut short", withHeights(3, 3, 8), "This is not a Lumivale terrain file"},
      {"no heights after ALTW", withHeights(100, 100, 0), "This is not a Lumivale terrain file"},
      {"NaN X scale", withScales(NAN, 30, 30), "This is not a Lumivale terrain file"},
      {"infinite Y scale", withScales(30, INFINITY, 30), "This is not a Lumivale terrain file"},
      {"negative infinite Z scale", withScales(30, 30, -INFINITY),
       "This is not a Lumivale terrain file"},
      {"zero Y scale", withScales(30, 0, 30), "This is not a Lumivale terrain file"},
      {"zero X scale", withScales(0, 30, 30), "This is not a Lumivale terrain file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempDir() + "/broken.lvt";
    WriteBytes(path, c.bytes);
    Record r;
    r.Set(1, 1, {4});
    r.t.xScale = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("ERROR: ") + c.message + " " + path + "\n");
    EXPECT_EQ(r.t.xPoints, 1);
    EXPECT_EQ(r.t.xScale, 7);
  }
}

TEST(TerrainFile, HeightModeRefusesAFileThatNoLongerMatchesTheRecord) {
  Record w;
  w.Set(2, 2, {1, 2, 3, 4});
  const std::string path = TempDir() + "/changed.lvt";
  ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
  Record r;
  r.Set(1, 1, {0});  // a grid smaller than the file's
  testing::internal::CaptureStderr();
  EXPECT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 1), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a Lumivale terrain"),
            std::string::npos);
  EXPECT_EQ(r.t.heights[0], 0);
}

TEST(TerrainFile, OpenAndSaveFailuresReportAndChangeNothing) {
  Record r;
  r.Set(2, 1, {1, 2});
  EXPECT_EQ(Terrain_OpenFile(&r.t, r.t.heights, "", 0), 0);  // silent

  // A file that cannot be opened is named with the reason.
  const std::string folder = TempDir() + "/folder.lvt";
  ASSERT_TRUE(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST);
  const std::string locked = TempDir() + "/locked.lvt";
  ASSERT_EQ(Terrain_SaveFile(&r.t, r.t.heights, locked.c_str()), 1);
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  struct Case {
    std::string path;
    std::string err;
  };
  std::vector<Case> cases = {
      {TempDir() + "/missing.lvt", "ERROR: Unable to open terrain file " + TempDir() +
                                       "/missing.lvt: No such file or directory\n"},
      {folder, "ERROR: " + folder + " is a folder, not a regular file\nERROR: Unable to open " +
                   "terrain file " + folder + ": Is a directory\n"},
  };
  // Permissions do not hold back the superuser.
  if (geteuid() != 0)
    cases.push_back(
        {locked, "ERROR: Unable to open terrain file " + locked + ": Permission denied\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    r.t.minZ = 123;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Terrain_OpenFile(&r.t, r.t.heights, c.path.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(r.t.minZ, 123);
  }

  testing::internal::CaptureStderr();
  const std::string noFolder = TempDir() + "/no/such/folder/out.lvt";
  EXPECT_EQ(Terrain_SaveFile(&r.t, r.t.heights, noFolder.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Terrain Save: Unable to open output file " + noFolder +
                ": No such file or directory\n");
  struct stat st;
  EXPECT_NE(stat(noFolder.c_str(), &st), 0);

  // A span the 16-bit words cannot hold is refused and the good file stays.
  const std::string good = TempDir() + "/keep.lvt";
  ASSERT_EQ(Terrain_SaveFile(&r.t, r.t.heights, good.c_str()), 1);
  const std::vector<uint8_t> before = ReadBytes(good);
  for (const std::vector<float>& bad :
       {std::vector<float>{-20000, 20000}, std::vector<float>{40000, 40001},
        std::vector<float>{NAN, 1}, std::vector<float>{INFINITY, 1}}) {
    r.Set(2, 1, bad);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Terrain_SaveFile(&r.t, r.t.heights, good.c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Terrain Save:"), std::string::npos);
    EXPECT_EQ(ReadBytes(good), before);
  }
}

TEST(TerrainRecord, AllocateResetsScalesAndKeepsTheRange) {
  Record r;
  r.Set(2, 2, {1, 2, 3, 4});
  r.t.xScale = 5, r.t.radius = 1, r.t.curveMode = 3, r.t.minZ = -7, r.t.maxZ = 7;
  ASSERT_EQ(Terrain_Allocate(&r.t, 4, 3), 1);
  EXPECT_EQ(r.t.xSize, 3);
  EXPECT_EQ(r.t.ySize, 2);
  EXPECT_EQ(r.t.minSize, 2);
  EXPECT_EQ(r.t.maxSize, 3);
  EXPECT_EQ(r.t.xScale, 30);
  EXPECT_EQ(r.t.radius, 6370);
  EXPECT_EQ(r.t.curveMode, 0);
  EXPECT_EQ(r.t.zRange, 4);
  EXPECT_EQ(r.t.minZ, -7);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r.t.heights[i], 0);
  Terrain_FindZRange(&r.t, r.t.heights);
  EXPECT_EQ(r.t.zRange, 4);  // never below 4
  r.t.heights[5] = 10;
  Terrain_FindZRange(&r.t, r.t.heights);
  EXPECT_EQ(r.t.maxZ, 10);
  EXPECT_EQ(r.t.zRange, 10);
}

TEST(TerrainInterpolation, TrianglesMatchSamplesAndSplitAlongTheDiagonal) {
  Record r;
  r.Set(3, 3, {0, 1, 2, 10, 20, 30, 100, 200, 300});
  struct Case {
    double x, y;
    float want;
  };
  const Case kCases[] = {
      {0, 0, 0},
      {1, 0, 1},
      {2, 2, 300},
      {1, 2, 200},                                              // samples
      {0.5, 0.5, 5.5f},                                         // mean of z10 and z01
      {0.25, 0.25, 0.25f * 1 + 0.25f * 10},                     // lower triangle
      {0.75, 0.75, 20 + 0.25f * (10 - 20) + 0.25f * (1 - 20)},  // upper triangle
      {3, 1, 130},  // the edge cell's upper plane extended past the grid
      {-1, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_FLOAT_EQ(Terrain_InterAlt(&r.t, c.x, c.y), c.want);
  }
  // Far outside, the cell index conversion stays defined (the sanitizer build checks it).
  EXPECT_EQ(Terrain_InterAlt(&r.t, -1e300, 0.0), -INFINITY);
}

TEST(TerrainInterpolation, SmoothHeightIsFlatInsideAndFallsNearTheBorder) {
  Record r;
  r.Set(6, 6, std::vector<float>(36, 8.0f));
  for (double x : {1.0, 1.5, 2.25, 3.99})
    for (double y : {1.0, 2.5, 3.5})
      EXPECT_NEAR(Terrain_SmoothInterAlt(&r.t, x, y, nullptr), 8, 1e-12);
  EXPECT_LT(Terrain_SmoothInterAlt(&r.t, 0.5, 2, nullptr), 8);
  EXPECT_LT(Terrain_SmoothInterAlt(&r.t, 2, 4.5, nullptr), 8);
  EXPECT_EQ(Terrain_SmoothInterAlt(&r.t, 1e12, -1e12, nullptr), 0);
  double n[3];
  Terrain_SmoothInterAlt(&r.t, 2.5, 2.5, n);
  EXPECT_DOUBLE_EQ(n[2], 1.0);

  // A slope of 2 per sample across: the normal leans against it.
  std::vector<float> slope(36);
  for (int i = 0; i < 36; ++i) slope[i] = 2.0f * (i % 6);
  r.Set(6, 6, slope);
  Terrain_SmoothInterAlt(&r.t, 2.3, 1.7, n);
  EXPECT_NEAR(n[0], -2 / std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(n[1], 0, 1e-12);
  EXPECT_NEAR(n[2], 1 / std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(Terrain_SmoothInterAlt(&r.t, 2.3, 2, nullptr), 4.6, 1e-9);
}

TEST(BinaryFile, NumbersKeepTheirByteOrderAndShortReadsFail) {
  const std::string path = TempDir() + "/numbers.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  EXPECT_TRUE(File_WriteShortLE(f, 0x1234));
  EXPECT_TRUE(File_WriteShortBE(f, 0x1234));
  EXPECT_TRUE(File_WriteLongLE(f, 0x01020304));
  EXPECT_TRUE(File_WriteLongBE(f, 0x01020304));
  EXPECT_TRUE(File_WriteFloatLE(f, 1.5f));
  EXPECT_TRUE(File_WriteFloatBE(f, 1.5f));
  EXPECT_TRUE(File_WriteByte(f, 0xAB));
  std::fclose(f);
  const std::vector<uint8_t> want = {0x34, 0x12, 0x12, 0x34, 4,    3,    2,    1, 1, 2,   3,
                                     4,    0,    0,    0xC0, 0x3F, 0x3F, 0xC0, 0, 0, 0xAB};
  EXPECT_EQ(ReadBytes(path), want);

  f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  int16_t s = 0;
  uint16_t us = 0;
  int32_t l = 0;
  uint32_t ul = 0;
  float fl = 0;
  uint8_t byte = 0;
  EXPECT_TRUE(File_ReadShort(f, &s));
  EXPECT_EQ(s, 0x1234);
  EXPECT_TRUE(File_ReadShortBE(f, &us));
  EXPECT_EQ(us, 0x1234);
  EXPECT_TRUE(File_ReadLongLE(f, &l));
  EXPECT_EQ(l, 0x01020304);
  EXPECT_TRUE(File_ReadULongBE(f, &ul));
  EXPECT_EQ(ul, 0x01020304u);
  EXPECT_TRUE(File_ReadLong(f, &fl));
  EXPECT_EQ(fl, 1.5f);
  EXPECT_TRUE(File_ReadLongBE(f, &fl));
  EXPECT_EQ(fl, 1.5f);
  EXPECT_TRUE(File_ReadByte(f, &byte));
  EXPECT_EQ(byte, 0xAB);
  l = 77;
  EXPECT_FALSE(File_ReadLongBE(f, &l));
  EXPECT_EQ(l, 77);
  std::fclose(f);
  File_SwapShort(&s);
  EXPECT_EQ(s, 0x3412);
}

}  // namespace

namespace {

// On z = x y the cell from (1, 1) has corners 1, 2, 2, 4: at (1.25, 1.5) the gradient is
// gx = 0.5 * 1 + 0.5 * 2 = 1.5 across and gy = 0.75 * 1 + 0.25 * 2 = 1.25 down.
TEST(TerrainInterpolation, TheNormalFollowsBothGradientsOfABilinearCell) {
  Record r;
  std::vector<float> z(16);
  for (int i = 0; i < 16; ++i) z[i] = static_cast<float>((i % 4) * (i / 4));
  r.Set(4, 4, z);
  double n[3];
  Terrain_SmoothInterAlt(&r.t, 1.25, 1.5, n);
  const double len = std::sqrt(1.5 * 1.5 + 1.25 * 1.25 + 1.0);
  EXPECT_NEAR(n[0], -1.5 / len, 1e-12);
  EXPECT_NEAR(n[1], -1.25 / len, 1e-12);
  EXPECT_NEAR(n[2], 1.0 / len, 1e-12);
}

// A mode other than 0 and 1 takes the scales, the radius and the curve mode, and neither
// converts heights nor finds their range.
TEST(TerrainFile, AnotherModeTakesTheFieldsButNoHeightsNorRange) {
  Record w;
  w.Set(2, 2, {0, 5, 10, 20});
  w.t.xScale = 10, w.t.yScale = 20, w.t.zScale = 5, w.t.radius = 3390, w.t.curveMode = 3;
  const std::string path = TempDir() + "/mode2.lvt";
  ASSERT_EQ(Terrain_SaveFile(&w.t, w.t.heights, path.c_str()), 1);
  Record r;
  r.Set(2, 2, {1, 2, 3, 4});
  r.t.minZ = -77, r.t.maxZ = 77;
  ASSERT_EQ(Terrain_OpenFile(&r.t, r.t.heights, path.c_str(), 2), 1);
  EXPECT_EQ(std::vector<float>(r.t.heights, r.t.heights + 4), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(r.t.minZ, -77);
  EXPECT_EQ(r.t.maxZ, 77);
  EXPECT_EQ(r.t.xScale, 10);
  EXPECT_EQ(r.t.yScale, 20);
  EXPECT_EQ(r.t.zScale, 5);
  EXPECT_EQ(r.t.radius, 3390);
  EXPECT_EQ(r.t.curveMode, 3);
}

}  // namespace
