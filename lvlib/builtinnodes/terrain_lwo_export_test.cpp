// Tests of the terrain export as LightWave object tiles: tilings, tile bytes, the scene file
// and the failures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/binary_file.h"
#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string NewDir() { return lvtest::ScratchFolders::Make("terrain_lwo"); }

// A missing file reads as an empty vector, so a tile that was not written shows up as a size or
// content mismatch.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Terrain_Init has to run first because Terrain_Allocate deletes the old `heights` pointer. The
// heights start at 0, so a test sets only the samples it cares about.
struct Grid {
  TERRAIN2 t;
  Grid(int xp, int yp) {
    Terrain_Init(&t);
    Terrain_Allocate(&t, xp, yp);
  }
  ~Grid() { delete[] t.heights; }
  float& At(int x, int y) { return t.heights[static_cast<size_t>(y) * t.xPoints + x]; }
};

// The point of a tile's "PNTS" chunk with the tile's own index.
// A tile missing or too short fails the test rather than reading past its bytes.
void TilePoint(const std::vector<uint8_t>& tile, int index, float out[3]) {
  out[0] = out[1] = out[2] = 0.0f;
  // Points start at byte 36: 12 bytes of FORM header, 16 of SRFS chunk, then the PNTS tag and
  // length. Point 0 therefore needs a tile of at least 48 bytes.
  if (tile.size() < 36 + 12 * static_cast<size_t>(index + 1)) {
    ADD_FAILURE() << "no point " << index << " in a tile of " << tile.size() << " bytes";
    return;
  }
  for (int k = 0; k < 3; ++k) out[k] = File_GetFloatBE(tile.data() + 36 + 12 * index + 4 * k);
}

TEST(TerrainExportLWO, TilesEvery254CellsWithSharedEdges) {
  struct Case {
    int points;
    std::vector<int> cells;  // per tile column (and row)
  };
  // The cases are a grid with a remainder after two full tiles (512 = 254 + 254 + 4), one that
  // fills a single tile exactly, and one that is a single cell too large for it.
  const Case kCases[] = {{513, {254, 254, 4}}, {255, {254}}, {256, {254, 1}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.points);
    const std::string dir = NewDir();
    Grid g(c.points, c.points);
    // Each height encodes its own position: column 254, row 2 holds 2254. Columns stay below 1000,
    // so no two samples are equal, and the values are small enough for a float to hold exactly.
    for (int y = 0; y < c.points; ++y)
      for (int x = 0; x < c.points; ++x) g.At(x, y) = static_cast<float>(x + 1000 * y);
    testing::internal::CaptureStdout();
    ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/terrain.lwo").c_str(), 0), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t n = c.cells.size();
    char count[64];
    std::snprintf(count, sizeof count, "Exported %d object files and one Lightwave scene file: \n",
                  static_cast<int>(n * n));
    EXPECT_NE(out.find(std::string(count) + dir + "/terrain.lws"), std::string::npos) << out;

    // The expected scene grows in the exporter's order, columns within rows, so the final
    // comparison also checks the order of the LoadObject lines.
    std::string scene = "LWSC\n1\n\n";
    int y0 = 0;
    for (size_t ty = 0; ty < n; ++ty) {
      int x0 = 0;
      for (size_t tx = 0; tx < n; ++tx) {
        char name[64];
        std::snprintf(name, sizeof name, "/terrain_x%02zuy%02zu.lwo", tx, ty);
        scene += "LoadObject " + dir + name + "\n";
        const std::vector<uint8_t> tile = ReadBytes(dir + name);
        const int nx = c.cells[tx], ny = c.cells[ty];
        const size_t points = static_cast<size_t>(nx + 1) * (ny + 1);
        // This has to be an ASSERT, since the reads below index the bytes directly. A full tile
        // has 36 + 12 * 65025 + 8 + 20 * 64516 = 2070664 bytes.
        ASSERT_EQ(tile.size(), 36 + 12 * points + 8 + 20 * static_cast<size_t>(nx) * ny) << name;
        EXPECT_EQ(File_GetULongBE(tile.data() + 4), tile.size() - 8);
        // Byte 32 holds the PNTS length, just ahead of the first point.
        EXPECT_EQ(File_GetULongBE(tile.data() + 32), 12 * points);
        // First and last points are the tile's corners in the whole grid's frame.
        float p[3];
        TilePoint(tile, 0, p);
        EXPECT_EQ(p[0], x0);
        EXPECT_EQ(p[1], x0 + 1000 * y0);
        EXPECT_EQ(p[2], y0);
        TilePoint(tile, static_cast<int>(points) - 1, p);
        EXPECT_EQ(p[0], x0 + nx);
        EXPECT_EQ(p[2], y0 + ny);
        // The step is in cells, not points, so the next tile is expected to start on the column
        // this one ended with.
        x0 += nx;
      }
      y0 += c.cells[ty];
    }
    EXPECT_EQ(ReadText(dir + "/terrain.lws"), scene);
  }
}

TEST(TerrainExportLWO, SmallTileIsWrittenByteForByte) {
  const std::string dir = NewDir();
  Grid g(2, 3);  // 1 x 2 cells
  // Three different scales make a swapped axis visible in the bytes.
  g.t.xScale = 2, g.t.yScale = 3, g.t.zScale = 0.5f;
  for (int i = 0; i < 6; ++i) g.t.heights[i] = static_cast<float>(i);
  {
    // The tile and then the scene, each on the disk before it takes its name.
    nxtest::SyncRecorder sync;
    testing::internal::CaptureStdout();
    ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/t.lwo").c_str(), 1), 1);
    testing::internal::GetCapturedStdout();
    // One data and folder pair belongs to the tile and the other to the scene, which is committed
    // last.
    EXPECT_EQ(sync.Synced(), (std::vector<std::string>{"data", "folder", "data", "folder"}));
  }

  // The expected bytes come from helpers of the test's own, so a mistake in the exporter's writers
  // is not repeated here.
  std::vector<uint8_t> want;
  auto tag = [&](const char* s) { want.insert(want.end(), s, s + 4); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) want.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
  };
  auto u16 = [&](unsigned v) {
    want.push_back(static_cast<uint8_t>(v >> 8));
    want.push_back(static_cast<uint8_t>(v));
  };
  auto f32 = [&](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    u32(u);
  };
  tag("FORM");
  // In order: the LWOB tag, the SRFS header and name, the PNTS header and 6 points of 12 bytes,
  // the POLS header and 4 triangles of 10 bytes, 148 in all.
  u32(4 + 8 + 8 + 8 + 72 + 8 + 40);
  tag("LWOB");
  tag("SRFS");
  u32(8);
  for (char ch : std::string("Default")) want.push_back(static_cast<uint8_t>(ch));
  want.push_back(0);
  tag("PNTS");
  u32(72);
  // The heights were set to their own index, y * 2 + x, so the last point, column 1 of row 2, is
  // 2, 2.5, 6.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) {
      f32(2.0f * x);
      f32(0.5f * (y * 2 + x));
      f32(3.0f * y);
    }
  tag("POLS");
  u32(40);
  // 0 and 2 are the first corners of the two cells. Each record is the corner count, three point
  // indices and the surface number; for the first cell, 3 0 2 1 1 and then 3 1 2 3 1.
  for (unsigned i : {0u, 2u}) {
    for (unsigned v : {3u, i, i + 2, i + 1, 1u}) u16(v);
    for (unsigned v : {3u, i + 1, i + 2, i + 3, 1u}) u16(v);
  }
  EXPECT_EQ(ReadBytes(dir + "/t_x00y00.lwo"), want);
  EXPECT_EQ(ReadText(dir + "/t.lws"), "LWSC\n1\n\nLoadObject " + dir + "/t_x00y00.lwo\n");
}

TEST(TerrainExportLWO, ScaledPointIsTheSameInEveryTileHoldingIt) {
  const std::string dir = NewDir();
  // 299 cells split into 254 and 45, so the second tile has 46 points to a row, and its column 0
  // is grid column 254.
  Grid g(300, 300);
  g.t.xScale = 30, g.t.yScale = 30, g.t.zScale = 10;
  g.At(254, 2) = 5;  // column 254 is the shared edge of tiles x00 and x01
  testing::internal::CaptureStdout();
  ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/t.lwo").c_str(), 1), 1);
  testing::internal::GetCapturedStdout();
  float p[3];
  TilePoint(ReadBytes(dir + "/t_x00y00.lwo"), 2 * 255 + 254, p);
  // Exact equality is intended: both tiles multiply the same whole-grid column and row by the
  // scale, giving 7620, 50 and 60.
  EXPECT_EQ(p[0], 254 * 30.0f);
  EXPECT_EQ(p[1], 50.0f);
  EXPECT_EQ(p[2], 60.0f);
  TilePoint(ReadBytes(dir + "/t_x01y00.lwo"), 2 * 46 + 0, p);
  EXPECT_EQ(p[0], 254 * 30.0f);
  EXPECT_EQ(p[1], 50.0f);
  EXPECT_EQ(p[2], 60.0f);
}

TEST(TerrainExportLWO, PercentInThePathStaysText) {
  // These sequences would be consumed or misread if the path ever reached a printf-style format.
  const std::string dir = NewDir() + "/100%d%s";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Grid g(2, 2);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/a.lwo").c_str(), 0), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Exists(dir + "/a_x00y00.lwo"));
  EXPECT_TRUE(Exists(dir + "/a.lws"));
}

TEST(TerrainExportLWO, UnwritableSceneStillWritesTilesAndUnwritableTileStops) {
  const std::string dir = NewDir();
  // The scene file's name is a folder: it cannot be created, the tiles still are.
  ASSERT_EQ(mkdir((dir + "/t.lws").c_str(), 0755), 0);
  Grid g(3, 3);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/t.lwo").c_str(), 0), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // The message carries the path as given, ending in ".lwo", not the scene's own name.
  EXPECT_NE(err.find("ERROR: ExportLWO: Unable to open scene file: " + dir + "/t.lwo"),
            std::string::npos);
  EXPECT_NE(out.find("No scene file was created. Lumivale will attempt to write the object files "
                     "anyway."),
            std::string::npos);
  EXPECT_NE(out.find("Exported 1 object files. Unable to save a scene file."), std::string::npos);
  EXPECT_TRUE(Exists(dir + "/t_x00y00.lwo"));

  // A tile whose name is a folder stops the export; the scene lists the tiles before it.
  Grid big(300, 2);
  // 299 x 1 cells make two tiles, so the blocked x01 fails after x00 has been written.
  ASSERT_EQ(mkdir((dir + "/u_x01y00.lwo").c_str(), 0755), 0);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Terrain_ExportLWO(&big.t, big.t.heights, (dir + "/u.lwo").c_str(), 0), 0);
  const std::string out2 = testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ExportLWO: Unable to open file: " + dir +
                                                        "/u_x01y00.lwo"),
            std::string::npos);
  // The failing tile returns before the summary is printed.
  EXPECT_EQ(out2.find("Exported"), std::string::npos);
  EXPECT_EQ(ReadText(dir + "/u.lws"), "LWSC\n1\n\nLoadObject " + dir + "/u_x00y00.lwo\n");
}

// A tile that opens but cannot be written whole (here past a file-size limit) stops the export
// with the tile and the reason named, and the tile written before stays whole.
TEST(TerrainExportLWO, TileThatCannotBeWrittenIsNamedAndTheOldOneStays) {
  const std::string dir = NewDir();
  const std::string path = dir + "/w.lwo", tile = dir + "/w_x00y00.lwo";
  Grid g(10, 10);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, path.c_str(), 0), 1);
  testing::internal::GetCapturedStdout();
  const std::vector<uint8_t> before = ReadBytes(tile);
  // 100 points and 81 cells give 2864 bytes, well over the limit set below. The check also proves
  // that the first export left a tile to compare with.
  ASSERT_GT(before.size(), 2000u);

  // A changed height makes the second export's bytes differ; without it, a replaced tile would
  // look the same as a kept one.
  g.At(1, 1) = 7;
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With it ignored the
  // write fails with an error instead, and the exporter can report it.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  rlimit small = saved;
  small.rlim_cur = 1024;  // the scene file and the captured lines fit, the tile does not
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The result is kept for later rather than asserted here, so that the process-wide limit and
  // handler are restored whatever it is.
  const int result = Terrain_ExportLWO(&g.t, g.t.heights, path.c_str(), 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  // The whole of stderr is compared, so a second message would fail the test too.
  EXPECT_EQ(err, "ERROR: ExportLWO: Unable to write file: " + tile + ": File too large\n");
  EXPECT_EQ(out.find("Exported"), std::string::npos);
  EXPECT_EQ(ReadBytes(tile), before);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u);  // the tile and the scene file, no temporary left behind
}

TEST(TerrainExportLWO, GridWithoutCellsWritesNoTiles) {
  const std::string dir = NewDir();
  // One row of points means ySize is 0: no tile is due, yet the export succeeds and the scene
  // holds its header alone.
  Grid g(5, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Terrain_ExportLWO(&g.t, g.t.heights, (dir + "/flat.lwo").c_str(), 0), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Exported 0 object files and one"),
            std::string::npos);
  EXPECT_FALSE(Exists(dir + "/flat_x00y00.lwo"));
  EXPECT_EQ(ReadText(dir + "/flat.lws"), "LWSC\n1\n\n");
}

}  // namespace
