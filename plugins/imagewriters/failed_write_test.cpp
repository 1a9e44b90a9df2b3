// Writes that fail, in every image writer: false, an error line naming the file and the system's
// reason, and the file that was there before untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/image_writer_hdr.h"
#include "plugins/imagewriters/image_writer_raw16.h"
#include "plugins/imagewriters/image_writer_tiff.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"
#include "plugins/imagewriters/writer_test_util.h"
#include "tests/support/unwritable_folder.h"

namespace {

// Makes the image writers fail on purpose and checks the return value, the error text and the
// scratch folder afterwards. Writers() puts the writers into one table of callables with their
// expected messages, so the first two tests run the same checks on five kinds of output. One test
// fails at the open, in folders that refuse new files; the other two fail later, under a file size
// limit, with an old file already at the target. ErrorLines() cuts the captured text down to what
// is compared.
class FailedWrite : public writer_test::ScratchFolder {};

using Write = std::function<bool(const std::string&)>;

// Each writer with the text its failures' error line begins with, for a file that cannot be made
// and for one cut short.
struct Writer {
  const char* what;
  Write write;
  const char* cannotOpen;
  const char* cannotWrite;
};

// The lambdas copy the two pointers, not the image or the layers, so both must outlive the
// returned table. Each call constructs a fresh writer and passes null format info.
std::vector<Writer> Writers(const nxFImage* image, const nxLayeredImageWriter::LayerDesc* layers) {
  return {
      {"exr", [=](const std::string& p) { return ImageWriterEXR().WriteFile(*image, p, nullptr); },
       "ImageWriterEXR: Error writing the EXR file.",
       "ImageWriterEXR: Error writing the EXR file."},
      {"layered exr",
       [=](const std::string& p) {
         return LayeredImageWriterEXR().WriteFile(p, layers, 2, nullptr);
       },
       "ImageWriterEXR: Error writing the EXR file.",
       "ImageWriterEXR: Error writing the EXR file."},
      {"tiff",
       [=](const std::string& p) { return ImageWriterTIFF().WriteFile(*image, p, nullptr); },
       "ImageWriterTIFF: Unable to open file!", "ImageWriterTIFF: Unable to write file"},
      {"hdr", [=](const std::string& p) { return ImageWriterHDR().WriteFile(*image, p, nullptr); },
       "ImageWriterHDR: Unable to save the image: Unable to open file for writing",
       "ImageWriterHDR: Unable to save the image:"},
      {"raw16",
       [=](const std::string& p) { return ImageWriterRAW16().WriteFile(*image, p, nullptr); },
       "ImageWriterRAW16: Unable to open file!", "ImageWriterRAW16: Unable to write file"},
  };
}

// The lines of standard error that begin with "ERROR: ".
std::vector<std::string> ErrorLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    // Searching back from position 0 can match only at the start of the line. The "Possible
    // causes" paragraph of the TIFF and RAW16 open errors is dropped here, being on a line of its
    // own.
    if (line.rfind("ERROR: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST_F(FailedWrite, TheErrorLineNamesTheFileAndTheReasonWhereverTheFolderRefusesIt) {
  const nxFImage image = writer_test::MakeImage(8, 2, [](int, int) { return nxFCol(1, 1, 1); });
  const nxLayeredImageWriter::LayerDesc layers[2] = {{"", &image}, {"second", &image}};
  std::string skipped;
  const auto kinds = lvtest::UnwritableFolders(folder_, &skipped);
  for (const lvtest::UnwritableFolder& kind : kinds) {
    for (const Writer& w : Writers(&image, layers)) {
      SCOPED_TRACE(std::string(kind.what) + ", " + w.what);
      const std::string path = kind.folder + "/x." + w.what;
      bool ok = true;
      const writer_test::Output o = writer_test::Capture([&] { ok = w.write(path); });
      EXPECT_FALSE(ok);
      // Comparing with a list of exactly one line also catches a writer that reports the same
      // error twice.
      EXPECT_EQ(ErrorLines(o.err),
                std::vector<std::string>{std::string("ERROR: ") + w.cannotOpen + " " + path + ": " +
                                         std::strerror(kind.error)})
          << o.err;
    }
  }
  // Skipping comes last, so the folders that could be tried have been checked before the test is
  // marked as skipped.
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(FailedWrite, LeavesTheOldFileAlone) {
  // Noise that does not compress into the size limit.
  const nxFImage image = writer_test::MakeImage(128, 128, [](int x, int y) {
    const unsigned h = static_cast<unsigned>(x * 73856093u ^ y * 19349663u);
    return nxFCol(float(h % 997) / 997.0f, float(h % 991) / 991.0f, float(h % 983) / 983.0f);
  });
  const nxLayeredImageWriter::LayerDesc layers[2] = {{"", &image}, {"second", &image}};
  writer_test::WriteText(Path("old"), "keep");
  for (const Writer& w : Writers(&image, layers)) {
    SCOPED_TRACE(w.what);
    bool ok = true;
    writer_test::Output o;
    {
      // The limit is scoped to the write alone. Even the 8-bit TIFF needs 128 x 128 x 3 = 49152
      // bytes of samples, far past 4000.
      writer_test::FileSizeLimit limit(4000);
      o = writer_test::Capture([&] { ok = w.write(Path("old")); });
    }
    EXPECT_FALSE(ok);
    const std::string line =
        std::string("ERROR: ") + w.cannotWrite + " " + Path("old") + ": " + std::strerror(EFBIG);
    EXPECT_EQ(ErrorLines(o.err), std::vector<std::string>{line}) << o.err;
    // A single name shows that no temporary was left behind. The writers all aim at the same file,
    // so one that replaced it would spoil the later rounds too.
    EXPECT_EQ(Files(), std::vector<std::string>{"old"});
    EXPECT_EQ(writer_test::ReadBytes(Path("old")).size(), 4u);
  }
}

}  // namespace

TEST_F(FailedWrite, ATiffCutShortBetweenStripsSaysWhyAndLeavesTheOldFileAlone) {
  // A tall grey map: a strip holds as many rows as the map is wide, so the limit is met while
  // scanlines are still being handed over, not when the file is finished.
  std::vector<float> values(16 * 2000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i % 251) / 251.0f;
  // Sixteen one-byte samples per row make 2000 x 16 = 32000 bytes, eight times the limit.
  const nxFloatMap map = writer_test::MakeMap(16, 2000, values);
  writer_test::WriteText(Path("old"), "keep");
  bool ok = true;
  writer_test::Output o;
  {
    writer_test::FileSizeLimit limit(4000);
    o = writer_test::Capture([&] { ok = ImageWriterTIFF().WriteFile(map, Path("old"), nullptr); });
  }
  EXPECT_FALSE(ok);
  // The 1 is the channel count, not a row number. The message goes to standard output, so
  // ErrorLines does not see it.
  EXPECT_NE(o.out.find("ImageWriterTIFF: TIFFWriteScanline 1 aborted"), std::string::npos) << o.out;
  const std::string line =
      "ERROR: ImageWriterTIFF: Unable to write file " + Path("old") + ": " + std::strerror(EFBIG);
  // TIFFClose still runs after the aborted scanline and may change errno; EFBIG is expected
  // because the writer's Sink keeps the first failure.
  EXPECT_EQ(ErrorLines(o.err), std::vector<std::string>{line}) << o.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"old"});
  EXPECT_EQ(writer_test::ReadBytes(Path("old")).size(), 4u);
}
