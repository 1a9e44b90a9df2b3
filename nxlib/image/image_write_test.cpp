// Tests of BMP and SGI RGB writing, the name dispatch of byte images, failures and the format list.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nxlib/foundation/natural_order.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/image/supported_image_formats.h"
#include "tests/support/test_paths.h"
#include "tests/support/unwritable_folder.h"

namespace {

// Writes small images with known pixels through the byte and float image classes and compares the
// results with golden files, the exact console text and the names left in the folder. Tests on the
// fixture work in their own temporary folder, and Files() then shows whether a refused or failed
// write left anything behind. Console text is checked by pairing a capture call with a later
// fetch; the fetch ends the capture, so it must come before the next capture of the same stream.
// The tests at the end cover the format list and the defaults of the writer options.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take raw bytes, so whitespace and zero bytes survive. A file that
  // cannot be opened yields an empty string rather than a failure, so callers that need the file
  // must check for that.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) {
  return ReadAll(lvtest::SourcePath("nxlib/image/testdata/" + name));
}

// The golden files' test image (see scripts/make-image-goldens.py).
nxBImage TestImage(int width, int height) {
  nxBImage image;
  image.Init(0, 0, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The three formulas differ, so a swapped channel, a flipped row or a mirrored column
      // changes the bytes. Pixel (0, 0) is (10, 50, 255) and pixel (2, 1) is (10 * 3 + 100, 50 + 2
      // + 10, 255 - 40 - 60) = (130, 62, 155). Up to 3 x 2 the values fit a byte, so the casts cut
      // nothing off.
      image.Pixel(x, y) = nxBCol(static_cast<uint8_t>(10 * (x + 1) + 100 * y),
                                 static_cast<uint8_t>(50 + x + 10 * y),
                                 static_cast<uint8_t>(255 - 20 * x - 60 * y));
    }
  }
  return image;
}

// A fresh folder per test, removed with everything in it.
class ImageWriteTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_image_write_");
    // mkdtemp writes the generated name into the buffer it is given, so it needs this writable
    // string and not a literal.
    char* pattern = patternText.data();
    // A fatal failure here makes gtest skip the test body, so no test runs with an empty dir_,
    // where Path would point into the root folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Every entry but the two standard ones counts, hidden names included, so a leftover
        // temporary shows up whatever it is called.
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    // readdir promises no order; sorting lets tests compare the whole list with an expected one.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(ImageWriteTest, BmpAndSgiMatchTheGoldenFilesByteForByte) {
  struct Case {
    int width, height;
  };
  // BMP rows are padded to a multiple of 4 bytes, and these widths need different padding: 3 bytes
  // grow to 4, 6 to 8 and 9 to 12. The last case also has two rows, which brings the row order
  // into the comparison.
  const Case kCases[] = {{1, 1}, {2, 1}, {3, 2}};
  for (const Case& c : kCases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    const nxBImage image = TestImage(c.width, c.height);
    const std::string bmp = Path("direct_" + size + ".bmp");
    const std::string sgi = Path("direct_" + size + ".sgi");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(image.WriteBMP(bmp.c_str()));
    ASSERT_TRUE(image.WriteSGIRGB(sgi.c_str()));
    // The whole output is compared, so the wording, the order of the lines and the line with the
    // path are all fixed by this test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WriteBMP: attempting to write file\n" + bmp + "\nWriteBMP successful\n" +
                  "WriteSGIRGB: attempting to write file\n" + sgi + "\nWriteSGIRGB successful\n");
    const std::string goldenBmp = Golden("rgb_" + size + ".bmp");
    const std::string goldenSgi = Golden("rgb_" + size + ".sgi");
    // A missing golden file reads as empty; stopping here gives a clear failure and keeps two
    // empty strings from comparing equal.
    ASSERT_FALSE(goldenBmp.empty());
    ASSERT_FALSE(goldenSgi.empty());
    EXPECT_EQ(ReadAll(bmp), goldenBmp);
    EXPECT_EQ(ReadAll(sgi), goldenSgi);
  }
  // Rows of a 1-wide BMP take 4 bytes; the 2 x 1 SGI is the header and six samples.
  EXPECT_EQ(Golden("rgb_1x1.bmp").size(), 54u + 4u);
  EXPECT_EQ(Golden("rgb_2x1.sgi").size(), 512u + 6u);
}

TEST_F(ImageWriteTest, ByteImagesChooseTheFormatByTheFormedName) {
  const nxBImage image = TestImage(3, 2);
  const int frame = 7;
  // A null frame means the name is used without a frame number. The field golden names the file
  // whose bytes show which format was chosen.
  struct Case {
    std::string pattern;
    const int* frame;
    std::string written;
    const char* golden;
  };
  // With frame 7, "out%03d.BMP" becomes "out007.BMP", and the ending counts as BMP in capitals
  // too. Every other name here, even one ending in .png or without an ending, gets SGI bytes.
  const Case kCases[] = {
      {"out%03d.BMP", &frame, "out007.BMP", "rgb_3x2.bmp"},
      {"plain.bmp", nullptr, "plain.bmp", "rgb_3x2.bmp"},
      {"out.rgb", nullptr, "out.rgb", "rgb_3x2.sgi"},
      {"out.sgi", &frame, "out.sgi", "rgb_3x2.sgi"},
      {"f%d.png", &frame, "f7.png", "rgb_3x2.sgi"},
      {"x", nullptr, "x", "rgb_3x2.sgi"},
      // Only frame placeholders are replaced; every other '%' stays as it is.
      {"a%s%n%.bmp", &frame, "a%s%n%.bmp", "rgb_3x2.bmp"},
      {"%", &frame, "%", "rgb_3x2.sgi"},
      {"b%x%d.bmp", &frame, "b%x7.bmp", "rgb_3x2.bmp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    const std::string pattern = Path(c.pattern);
    const std::string written = Path(c.written);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(image.WriteFile(pattern.c_str(), c.frame, nullptr));
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this is a prefix test; the chosen
    // writer's own lines may follow.
    EXPECT_EQ(out.rfind("Attempting to write image: " + written + "\n", 0), 0u) << out;
    EXPECT_EQ(ReadAll(written), Golden(c.golden));
    // Removing the expected file after each case lets the check after the loop catch a file
    // written under some other name.
    std::remove(written.c_str());
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(ImageWriteTest, OverLongNamesAreRefused) {
  const nxBImage image = TestImage(1, 1);
  // Each name breaks one limit only: here a single component of 304 characters, above the usual
  // 255, in a path that is short overall.
  const std::string longComponent = Path(std::string(300, 'n') + ".bmp");
  // This path grows by 101 characters a turn until it passes 5000, above Linux's limit of 4096,
  // while each added component stays at a legal 100.
  std::string longPath = dir_;
  while (longPath.size() < 5000) longPath += "/" + std::string(100, 'd');
  for (const std::string& name : {longComponent, longPath + "/x.bmp"}) {
    SCOPED_TRACE(name.size());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.WriteFile(name.c_str(), nullptr, nullptr));
    // Empty output shows that the refusal comes before the "Attempting to write image" line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("ERROR: ", 0), 0u);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(ImageWriteTest, ImagesWithoutPixelsWriteNothing) {
  // Init is not called, so the image has no pixels. WriteFile must fail without a word on stdout,
  // while the two direct writers must each name themselves in an error.
  const nxBImage empty;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(empty.WriteFile(Path("e.bmp").c_str(), nullptr, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  struct Case {
    bool sgi;
    const char* error;
  };
  for (const Case& c : {Case{false, "ERROR: WriteBMP: image is null!\n"},
                        Case{true, "ERROR: WriteSGIRGB: image is null!\n"}}) {
    SCOPED_TRACE(c.error);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.sgi ? empty.WriteSGIRGB(Path("e").c_str()) : empty.WriteBMP(Path("e").c_str()));
    // The text is dropped on purpose; the call is needed to end the capture before the next turn
    // starts another.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
  }
  EXPECT_TRUE(Files().empty());
}

// The error line names the file and the system's reason, for each way a folder refuses it.
TEST_F(ImageWriteTest, AFolderThatRefusesTheFileGivesTheOpenErrorsWithFileAndReason) {
  const nxBImage image = TestImage(2, 1);
  std::string skipped;
  for (const lvtest::UnwritableFolder& kind : lvtest::UnwritableFolders(dir_, &skipped)) {
    SCOPED_TRACE(kind.what);
    // The expected reason is built from the error number, so the test follows the system's own
    // wording.
    const std::string reason = std::strerror(kind.error);
    const std::string bmp = kind.folder + "/out.bmp";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.WriteBMP(bmp.c_str()));
    // The BMP message carries the reason twice, after the file name and again in a closing "ERROR:
    // " line. The SGI message below has it only once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: WriteBMP: Unable to open file! " + bmp + ": " + reason +
                  "\n\nPossible causes: folder doesn't exist or disk full.\nERROR: " + reason +
                  "\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WriteBMP: attempting to write file\n" + bmp + "\n");

    const std::string sgi = kind.folder + "/out.rgb";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.WriteSGIRGB(sgi.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: WriteSGIRGB: Unable to open file " + sgi + ": " + reason +
                  "\n\nPossible causes: folder doesn't exist or disk full.\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("successful"), std::string::npos);
  }
  // Skipping comes after the loop, so the folder kinds that were available have been checked by
  // then, and the test still reports that some were left out.
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(ImageWriteTest, AFullDeviceFailsWithAnError) {
  const nxBImage image = TestImage(3, 2);
  for (bool sgi : {false, true}) {
    SCOPED_TRACE(sgi ? "SGI" : "BMP");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // /dev/full opens normally and refuses the data with "No space left on device", so this
    // reaches the write errors and not the open errors. So small an image can sit in a stdio
    // buffer until it is flushed, so a writer must check the flush or close as well.
    EXPECT_FALSE(sgi ? image.WriteSGIRGB("/dev/full") : image.WriteBMP("/dev/full"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("ERROR: ") + (sgi ? "WriteSGIRGB" : "WriteBMP") +
                       ": Unable to write file /dev/full: No space left on device\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("successful"), std::string::npos);
  }
}

TEST_F(ImageWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string path = Path("keep.bmp");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(TestImage(1, 1).WriteBMP(path.c_str()));
  testing::internal::GetCapturedStdout();
  const std::string before = ReadAll(path);
  // A file-size limit makes the pixel rows fail after the header went out.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write call return an error instead.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The 3 x 2 BMP takes 54 header bytes and two rows of 12, 78 in all, so a limit of 60 is crossed
  // within the first row. Only the soft limit is lowered, so it can be raised again without
  // privileges.
  small.rlim_cur = 60;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = TestImage(3, 2).WriteBMP(path.c_str());
  // Limit and handler belong to the whole process, so both are restored before any check can print
  // or end the test.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadAll(path), before);
  // A temporary file left by the failed write would appear here as a second name.
  EXPECT_EQ(Files(), std::vector<std::string>{"keep.bmp"});
}

TEST_F(ImageWriteTest, SgiRefusesSidesOver65535) {
  nxBImage wide;
  // SGI headers store each side in 16 bits, where 65536 would wrap to 0; this is the smallest
  // width that no longer fits. The image has valid pixels, so the refusal must come from its size.
  ASSERT_TRUE(wide.Init(0, 0, 65536, 1));
  wide.Fill(nxBCol(1, 2, 3));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(wide.WriteSGIRGB(Path("wide.sgi").c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("ERROR: WriteSGIRGB: ", 0), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("successful"), std::string::npos);
  EXPECT_TRUE(Files().empty());
}

TEST_F(ImageWriteTest, ReplacingAFileKeepsItsPermissions) {
  const std::string path = Path("mode.sgi");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(TestImage(1, 1).WriteSGIRGB(path.c_str()));
  // The mode is set between the two writes, so the second one has to keep it while replacing the
  // contents.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(TestImage(2, 1).WriteSGIRGB(path.c_str()));
  testing::internal::GetCapturedStdout();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions alone.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadAll(path), Golden("rgb_2x1.sgi"));
}

TEST(F4Image, EveryWriteFailsAsNotImplemented) {
  nxF4Image image;
  ASSERT_TRUE(image.Init(0, 0, 1, 1));
  struct Case {
    // Selects the call: 0 for WriteFile, 1 for WriteEXR, 2 for WriteTIFF.
    int which;
    const char* error;
  };
  const Case kCases[] = {{0, "ERROR: nxF4Image::WriteFile not implemented\n"},
                         {1, "ERROR: nxF4Image::WriteEXR not implemented\n"},
                         {2, "ERROR: nxF4Image::WriteTIFF not implemented\n"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    testing::internal::CaptureStderr();
    const bool ok = c.which == 0   ? image.WriteFile("/tmp/never.exr", nullptr, nullptr)
                    : c.which == 1 ? image.WriteEXR("/tmp/never.exr", nullptr)
                                   : image.WriteTIFF("/tmp/never.tif", nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
  }
}

TEST_F(ImageWriteTest, SupportedFormatsAreListedInNaturalOrderWithTheSystemsSgiEntry) {
  const std::string path = Path("formats.txt");
  nxWriteSupportedImageFormats(path.c_str());
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_GT(lines.size(), 5u);
  int sgiLines = 0;
  std::vector<nxString> descriptions;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_GE(line.size(), 6u);
    EXPECT_EQ(line.substr(line.size() - 6), "<br />");
    // Searching from the end finds the separator before the extensions, so everything ahead of it
    // is the description.
    const size_t dash = line.rfind(" - ");  // descriptions may hold " - " themselves
    ASSERT_NE(dash, std::string::npos);
    descriptions.push_back(nxString(line.substr(0, dash)));
    sgiLines += line.rfind("SGI Image Format - ", 0) == 0;
  }
  // Exactly one line is allowed: the system's own entry must replace a library entry of the same
  // description, not join it.
  EXPECT_EQ(sgiLines, 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SGI Image Format - sgi,rgb,bw,gba<br />"),
            lines.end());
  for (size_t i = 1; i < descriptions.size(); ++i) {
    // Each description must sort strictly before the next, which also rules out duplicates.
    EXPECT_TRUE(nxNaturalOrderSort_Less()(descriptions[i - 1], descriptions[i]))
        << descriptions[i - 1].Str() << " / " << descriptions[i].Str();
  }
  // An unopenable path writes and reports nothing.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Opening for writing creates a file but not its folder, so this open fails.
  nxWriteSupportedImageFormats(Path("missing/formats.txt").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

TEST(ImageWriterFormatInfo, DefaultsAndTheRequiredOptions) {
  using Info = nxImageWriterFormatInfo;
  Info info;
  EXPECT_EQ(info.GetExrPixelType(), 1) << "16-bit half";
  EXPECT_TRUE(info.GetExrPreferMultiPart());
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 0);
  EXPECT_EQ(info.GetTiffCompression(), 0) << "none";
  EXPECT_EQ(info.GetToneMapAndGammaFilter(), nullptr);
  info.SetExrRequiredOptions(Info::kExrFloat);
  EXPECT_EQ(info.GetExrPixelType(), 2);
  info.SetTiffRequiredOptions(16, Info::kTiffDeflate);
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(info.GetTiffCompression(), 2);
  // No setter call above uses this value, so its number is checked directly.
  EXPECT_EQ(Info::kTiffLZW, 1);
  EXPECT_TRUE(info.GetExrPreferMultiPart()) << "the required options leave the others";
}
