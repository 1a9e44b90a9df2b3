// Tests of the RAW16 writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "plugins/imagewriters/image_writer_raw16.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

using writer_test::Capture;
using writer_test::MakeMap;
using writer_test::ReadBytes;

// The dither values the writer is expected to add, from a generator in its default state. Scaling
// by 2 to the power -32 brings a 32-bit draw into 0 to 1. The upper end can be reached: 4294967295
// rounds up to 4294967296 as a float and gives exactly 1.0.
std::vector<float> Draws(int count) {
  nxMersenneTwister g;
  std::vector<float> d;
  for (int i = 0; i < count; ++i) d.push_back(static_cast<float>(g.genrand()) * 0x1p-32f);
  return d;
}

// Joins byte pairs with the low byte first: 255, 191 becomes 255 + 191 * 256 = 49151. An odd last
// byte is dropped, so the file length has to be checked separately where it matters.
std::vector<unsigned> Samples(const std::vector<unsigned char>& bytes) {
  std::vector<unsigned> s;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) s.push_back(bytes[i] | (bytes[i + 1] << 8));
  return s;
}

class Raw16Writer : public writer_test::ScratchFolder {};

TEST_F(Raw16Writer, SamplesAreLittleEndianRowZeroFirst) {
  const nxFloatMap map = MakeMap(2, 1, {0.0f, 1.0f});
  ImageWriterRAW16 writer;
  ASSERT_TRUE(writer.WriteFile(map, Path("a.raw"), nullptr));
  const std::vector<float> d = Draws(1);
  // A sample of 0 plus its draw truncates to 0 unless the draw was rounded up to 1.0. The sample
  // of 1 is already at 65535, where the clamp holds it whatever its draw.
  const unsigned char first = d[0] >= 1.0f ? 1 : 0;
  EXPECT_EQ(ReadBytes(Path("a.raw")), (std::vector<unsigned char>{first, 0, 255, 255}));

  // Rows 0 and 1 of a 3 x 2 map, dithered in file order.
  const nxFloatMap rows = MakeMap(3, 2, {0.1f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f});
  ASSERT_TRUE(writer.WriteFile(rows, Path("b.raw"), nullptr));
  // The same writer object has already written a file, yet the expected draws start from the
  // beginning again: each write must use a fresh generator.
  const std::vector<float> n = Draws(6);
  std::vector<unsigned> expected;
  const float values[6] = {0.1f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f};
  // The draw is added before truncation, so it decides the rounding: 0.1 * 65535 is about 6553.5
  // and becomes 6553 or 6554.
  for (int i = 0; i < 6; ++i)
    expected.push_back(static_cast<unsigned>(values[i] * 65535.0f + n[i]));
  EXPECT_EQ(Samples(ReadBytes(Path("b.raw"))), expected);
  EXPECT_EQ(ReadBytes(Path("b.raw")), ReadBytes(Path("b.raw")));
}

// The map is applied as value * scale + offset: 1.0 * 0.5 + 0.25 = 0.75, which is 49151.25 in 16
// bits. The draw then leaves 49151 or 49152, so both are accepted.
TEST_F(Raw16Writer, MultiplierOffsetAndClamping) {
  nxFloatMap mapped = MakeMap(1, 1, {1.0f});
  mapped.SetValueScale(0.5);
  mapped.SetValueOffset(0.25);
  ImageWriterRAW16 writer;
  ASSERT_TRUE(writer.WriteFile(mapped, Path("m.raw"), nullptr));
  const unsigned q = Samples(ReadBytes(Path("m.raw")))[0];
  EXPECT_TRUE(q == 49151 || q == 49152) << q;

  // The values of 1e30 in size check that clamping comes before the conversion to an integer,
  // which could not hold them.
  const nxFloatMap outside = MakeMap(4, 1, {-0.5f, -1e30f, 1.5f, 1e30f});
  ASSERT_TRUE(writer.WriteFile(outside, Path("c.raw"), nullptr));
  EXPECT_EQ(Samples(ReadBytes(Path("c.raw"))), (std::vector<unsigned>{0, 0, 65535, 65535}));

  // Equal maps give equal files.
  ASSERT_TRUE(writer.WriteFile(outside, Path("d.raw"), nullptr));
  EXPECT_EQ(ReadBytes(Path("c.raw")), ReadBytes(Path("d.raw")));
}

// Covers a refused source, a file that cannot be created and a device that takes no data. The map
// needs 256 * 256 * 2 = 131072 bytes.
TEST_F(Raw16Writer, FailuresAreReportedAndLeaveOldFilesAlone) {
  const nxFloatMap map = MakeMap(256, 256, std::vector<float>(256 * 256, 0.5f));
  nxBImage bytes;
  bytes.Init(0, 0, 2, 2);
  struct Case {
    const char* what;
    const nxImage* image;
    std::string path;
    // Despite the name, this is compared with the whole captured error text, so nothing may follow
    // it.
    std::string messageStart;
  };
  const Case kCases[] = {
      {"byte image", &bytes, Path("old.raw"),
       "ERROR: ImageWriterRAW16: Cannot save image: Only supports sources with floating point "
       "pixels.\n"},
      {"missing folder", &map, Path("none/x.raw"),
       "ERROR: ImageWriterRAW16: Unable to open file! " + Path("none/x.raw") +
           ": No such file or directory\n\nPossible causes: folder doesn't exist or disk full.\n"},
      {"full device", &map, "/dev/full",
       "ERROR: ImageWriterRAW16: Unable to write file /dev/full: No space left on device\n"},
  };
  // Four bytes, so the size check in the loop tells whether the old file was emptied or replaced.
  writer_test::WriteText(Path("old.raw"), "keep");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ImageWriterRAW16 writer;
    bool ok = true;
    const auto o = Capture([&] { ok = writer.WriteFile(*c.image, c.path, nullptr); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err, c.messageStart);
    // An exact list: neither a temporary nor a partial file may remain.
    EXPECT_EQ(Files(), std::vector<std::string>{"old.raw"});
    EXPECT_EQ(ReadBytes(Path("old.raw")).size(), 4u);
  }
}

TEST_F(Raw16Writer, AWriteThatFailsHalfwayLeavesTheOldFileAlone) {
  const nxFloatMap map = MakeMap(256, 256, std::vector<float>(256 * 256, 0.5f));
  writer_test::WriteText(Path("old.raw"), "keep");
  bool ok = true;
  writer_test::Output o;
  {
    // Far below the 131072 bytes needed, so the file opens normally and the failure comes during
    // writing. The inner block ends before the checks so that the limit object does not outlive
    // the write.
    writer_test::FileSizeLimit limit(1000);
    ImageWriterRAW16 writer;
    o = Capture([&] { ok = writer.WriteFile(map, Path("old.raw"), nullptr); });
  }
  EXPECT_FALSE(ok);
  // A search that must match at position 0, which makes it a prefix test. The path and the
  // system's reason after it are left open.
  EXPECT_EQ(o.err.rfind("ERROR: ImageWriterRAW16: Unable to write file ", 0), 0u) << o.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"old.raw"});
  EXPECT_EQ(ReadBytes(Path("old.raw")).size(), 4u);
}

TEST_F(Raw16Writer, EverySampleOfEveryPixelIsWrittenInOrder) {
  // A 2 x 2 RGB float image: 12 samples, pixel by pixel, each channel in turn, row 0 first.
  const nxImage rgb = writer_test::MakeFloatImage(
      2, 2, 3, [](int x, int y, int c) { return 0.05f * float(1 + c + 3 * x + 6 * y); });
  ASSERT_TRUE(ImageWriterRAW16().WriteFile(rgb, Path("rgb.raw"), nullptr));
  const std::vector<unsigned char> bytes = ReadBytes(Path("rgb.raw"));
  ASSERT_EQ(bytes.size(), 2u * 2u * 3u * 2u);
  const std::vector<float> n = Draws(12);
  std::vector<unsigned> expected;
  for (int i = 0; i < 12; ++i) {
    // The image formula 1 + c + 3x + 6y counts samples in file order, so it equals 1 + i: channel
    // 1 of pixel (0, 1) gives 8 and is sample 7. The multiplications keep the image's order so
    // that the floats round alike.
    expected.push_back(static_cast<unsigned>(0.05f * float(1 + i) * 65535.0f + n[i]));
  }
  EXPECT_EQ(Samples(bytes), expected);
}

}  // namespace
