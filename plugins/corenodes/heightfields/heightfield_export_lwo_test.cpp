// Tests of the LWO export: an empty name, spacings and height scale in the written tile, the
// record shrunk afterwards, downstream unchanged, the point limit and a path holding '%'.
#include "plugins/corenodes/heightfields/heightfield_export_lwo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/binary_file.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// A fresh folder, removed with what was written into it when the test process ends.
std::string NewDir() {
  // The destructor does the cleanup: it walks the recorded folders and removes each with its
  // contents.
  struct Folders {
    std::vector<std::string> made;
    ~Folders() {
      for (const std::string& dir : made) std::filesystem::remove_all(dir);
    }
  };
  // Being static, the list spans all calls and is destroyed at normal process exit, so folders of
  // failed tests are removed too.
  static Folders folders;
  std::string patternText = lvtest::TemporaryPattern("hf_export_lwo_");
  char* pattern = patternText.data();
  // mkdtemp fills in the pattern's buffer and returns that same pointer. The list stores its own
  // copy of the name, which outlives patternText.
  folders.made.emplace_back(mkdtemp(pattern));
  return folders.made.back();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A file that cannot be opened gives an empty vector, so callers check the size before reading at
// fixed offsets.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Point index of a tile's "PNTS" chunk, after the 36 bytes of header and surface list.
void TilePoint(const std::vector<uint8_t>& tile, int index, float out[3]) {
  // A point is three big-endian floats of 4 bytes, 12 in all. For index 1 the third coordinate
  // starts at 36 + 12 + 8 = 56.
  for (int k = 0; k < 3; ++k) out[k] = File_GetFloatBE(tile.data() + 36 + 12 * index + 4 * k);
}

// Builds the chain source, exporter, vertical adjustment. The last node stands for whatever lies
// downstream, so tests can compare what it sees before and after an export.
class HeightfieldExportLWOTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    export_ = Make<HeightfieldExportLWO>("hftest_export", "Export");
    Link(export_, "Source");
    adjust_ = Make<HeightfieldAdjustVertical>("hftest_adjust", "Below");
    Link(adjust_, "Export");
  }
  // Clicks the button with the console output captured. Tests that check messages pass out; the
  // others leave it null.
  void Press(nxtest::Output* out = nullptr) {
    const nxtest::Output o = nxtest::Capture([&] { export_->exportButton.OnClick(); });
    if (out) *out = o;
  }
  hftest::Source* src_ = nullptr;
  HeightfieldExportLWO* export_ = nullptr;
  HeightfieldAdjustVertical* adjust_ = nullptr;
};

TEST_F(HeightfieldExportLWOTest, AnEmptyFilenameWritesNothing) {
  src_->Fill(3, 3, [](int, int) { return 1.0; });
  Press();
  EXPECT_FALSE(export_->ExportHeightfield());
  EXPECT_TRUE(export_->HfIsValid());  // the button computed the chain
  // The empty name is rejected before WriteLWO runs, so not even a starting report appears.
  EXPECT_TRUE(root_.progress.empty());
}

TEST_F(HeightfieldExportLWOTest, SpacingsAndHeightScaleOfTheGridAndARecordOfOnePointAfter) {
  const std::string dir = NewDir();
  // Two samples stand out: height 2 at column 1 of row 0, and height 1 at column 0 of row 1. The Z
  // scale of 3 differs from both spacings of 10, so using it by mistake would show in the written
  // heights.
  src_->Fill(
      1000, 1000, [](int i, int j) { return i == 1 && j == 0 ? 2.0 : (i == 0 && j == 1); }, 10, 10,
      3);
  ASSERT_EQ(Operate(adjust_), 1);
  const std::vector<float> before = Samples(adjust_);
  Set(export_, "filename", nxString((dir + "/terrain.lwo").c_str()));
  ASSERT_EQ(Operate(adjust_), 1);
  nxtest::Output out;
  Press(&out);
  const std::vector<uint8_t> tile = ReadBytes(dir + "/terrain_x00y00.lwo");
  // Points up to index 255 are read below, which takes 36 + 12 * 256 = 3108 bytes.
  ASSERT_GT(tile.size(), 36u + 12 * 256);
  float p[3];
  TilePoint(tile, 1, p);  // column 1, row 0: height 2
  EXPECT_EQ(p[0], 10.0f);
  EXPECT_EQ(p[1], 20.0f);  // height scale sqrt(10 * 10), not the input's Z scale 3
  EXPECT_EQ(p[2], 0.0f);
  // Index 255 is the start of the second row, as a full tile is 255 points wide. Height 1 times
  // the scale of 10 is expected in the middle coordinate.
  TilePoint(tile, 255, p);  // column 0, row 1
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], 10.0f);
  EXPECT_EQ(p[2], 10.0f);
  // At 255 points per tile, 1000 points need four tiles each way, so the last one is numbered 03
  // in both directions.
  EXPECT_TRUE(Exists(dir + "/terrain_x03y03.lwo"));
  EXPECT_TRUE(Exists(dir + "/terrain.lws"));
  EXPECT_EQ(export_->Record().xPoints, 1);
  EXPECT_EQ(export_->Record().yPoints, 1);
  EXPECT_EQ(root_.progress.front().text, "Writing LWO file: " + dir + "/terrain.lwo");
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
  // Downstream: the same samples and the input's scale, before and after.
  ASSERT_EQ(Operate(adjust_), 1);
  EXPECT_EQ(Samples(adjust_), before);
  // The exporter holds no samples of its own, so downstream reads through it to the source.
  EXPECT_FALSE(export_->HasPixels());
  EXPECT_EQ(adjust_->HfXScale(), 10.0);
  EXPECT_EQ(adjust_->HfZScale(), 3.0);
}

TEST_F(HeightfieldExportLWOTest, MoreThan32767PointsAreRefused) {
  const std::string dir = NewDir();
  // One row is enough, since a single dimension over the limit refuses the export. The refusal
  // must come before the scene file or the first tile is created.
  src_->Fill(40000, 1, [](int, int) { return 0.0; });
  Set(export_, "filename", nxString((dir + "/wide.lwo").c_str()));
  nxtest::Output out;
  Press(&out);
  EXPECT_NE(out.err.find("ERROR: Export: a heightfield of more than 32767 points"),
            std::string::npos)
      << out.err;
  EXPECT_FALSE(Exists(dir + "/wide.lws"));
  EXPECT_FALSE(Exists(dir + "/wide_x00y00.lwo"));
}

// Folder and file name each carry a format specifier, so passing either through a formatting call
// would change the created names or the progress text.
TEST_F(HeightfieldExportLWOTest, APathHoldingAPercentIsWrittenUnderItsLiteralName) {
  const std::string dir = NewDir() + "/100%d";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  src_->Fill(3, 3, [](int i, int j) { return i + j; });
  Set(export_, "filename", nxString((dir + "/t%s.lwo").c_str()));
  Press();
  EXPECT_TRUE(Exists(dir + "/t%s_x00y00.lwo"));
  EXPECT_TRUE(Exists(dir + "/t%s.lws"));
  EXPECT_EQ(root_.progress.front().text, "Writing LWO file: " + dir + "/t%s.lwo");
}

TEST_F(HeightfieldExportLWOTest, DeclaresAHiddenFilenameAndTheExportButton) {
  const std::vector<std::string> expected = {"[13]", "filename=", "[4]", "button export_button"};
  EXPECT_EQ(corenodestest::ParamTable(*export_, "filename", 1), expected);
  EXPECT_TRUE(export_->filename.IsHidden());
}

TEST_F(HeightfieldExportLWOTest, ProgressRunsFromNoneToThreeQuartersToDone) {
  const std::string dir = NewDir();
  src_->Fill(3, 3, [](int i, int j) { return i + j; });
  Set(export_, "filename", nxString((dir + "/small.lwo").c_str()));
  Press();
  ASSERT_TRUE(Exists(dir + "/small.lws"));
  std::vector<float> fractions;
  for (const auto& report : root_.progress) fractions.push_back(report.fraction);
  // The whole sequence is compared, so an additional or repeated report fails the test as well.
  EXPECT_EQ(fractions, (std::vector<float>{0.0f, 0.75f, 1.0f}));
}

TEST_F(HeightfieldExportLWOTest, AFolderThatDoesNotExistFailsWithProgressDoneAndTheRecordShrunk) {
  src_->Fill(3, 3, [](int i, int j) { return i + j; });
  // WriteLWO is called directly below, without the button's evaluation, so the chain is computed
  // here first.
  ASSERT_EQ(Operate(export_), 1);
  bool ok = true;
  nxtest::Capture([&] { ok = export_->WriteLWO((NewDir() + "/missing/t.lwo").c_str()); });
  EXPECT_FALSE(ok);
  ASSERT_FALSE(root_.progress.empty());
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
  // Three quarters is reported only after the terrain routine succeeds, so a failed export goes
  // from 0 straight to 1.
  for (const auto& report : root_.progress) EXPECT_NE(report.fraction, 0.75f);
  EXPECT_EQ(export_->Record().xPoints, 1);
  EXPECT_EQ(export_->Record().yPoints, 1);
}

TEST_F(HeightfieldExportLWOTest, ATileThatCannotBeWrittenFailsTheExportWithItsName) {
  // /dev/full is a Linux device on which writes fail for lack of space. The test is skipped where
  // it is absent or not writable.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  src_->Fill(3, 3, [](int i, int j) { return i + j; });
  ASSERT_EQ(Operate(export_), 1);
  const std::string dir = NewDir();
  // A full disk: the tile's name leads to a device that takes no byte.
  ASSERT_EQ(symlink("/dev/full", (dir + "/t_x00y00.lwo").c_str()), 0);
  bool ok = true;
  const nxtest::Output out =
      nxtest::Capture([&] { ok = export_->WriteLWO((dir + "/t.lwo").c_str()); });
  EXPECT_FALSE(ok);
  // The match is exact: the message names the tile, not the path passed in, and nothing else is
  // printed as an error.
  EXPECT_EQ(out.err, "ERROR: ExportLWO: Unable to write file: " + dir +
                         "/t_x00y00.lwo: No space left on device\n");
  EXPECT_EQ(out.out.find("Exported"), std::string::npos);
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
  EXPECT_EQ(export_->Record().xPoints, 1);
}

// The node is linked to nothing, so no rows are copied. The test checks the record and the final
// progress, and leaves open what is written.
TEST_F(HeightfieldExportLWOTest, WithoutInputTheExportDoesNotCrashAndShrinksTheRecord) {
  auto* lone = Make<HeightfieldExportLWO>("hftest_export", "Lone");
  const std::string dir = NewDir();
  Set(lone, "filename", nxString((dir + "/none.lwo").c_str()));
  nxtest::Capture([&] { lone->exportButton.OnClick(); });
  EXPECT_EQ(lone->Record().xPoints, 1);
  EXPECT_EQ(lone->Record().yPoints, 1);
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
}

}  // namespace
