// Tests of the Radiance HDR writer and its RGBE encoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugins/imagewriters/image_writer_hdr.h"
#include "plugins/imagewriters/rgbe.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

using writer_test::Capture;
using writer_test::MakeImage;
using writer_test::MakeMap;
using writer_test::ReadBytes;
using Bytes = std::vector<unsigned char>;

// Checks the Radiance writer at two levels: the encoding routines on their own, through temporary
// streams, and whole files made by ImageWriterHDR in a scratch folder. Expected files are put
// together from a text header and scanline bytes and compared entire, so a change in layout or row
// order shows up. Scanlines hold the red, green, blue and exponent planes in turn when the width
// allows run-length coding, and plain four-byte pixels otherwise.
const std::string kHeader16x2 =
    "#?RADIANCE\nGAMMA=1\nEXPOSURE=1\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 16\n";

Bytes Rgbe(float r, float g, float b) {
  unsigned char out[4];
  rgbe::FloatToRgbe(out, r, g, b);
  return Bytes(out, out + 4);
}

// What the plane encoder writes for a plane.
Bytes EncodePlane(const Bytes& plane) {
  FILE* f = std::tmpfile();
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns Bytes. An empty plane gives size 0, which the read below matches.
  EXPECT_TRUE(rgbe::WritePlaneRle(f, plane.data(), static_cast<int>(plane.size())));
  const long size = std::ftell(f);
  std::rewind(f);
  Bytes out(static_cast<size_t>(size));
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The exponent byte is the exponent of the largest component plus 128, and mantissas are cut, not
// rounded. For 0.75, 3, 0: 3 = 0.75 x 2^2 gives 130 and a scale of 256 / 4 = 64, so the mantissas
// are 48, 192 and 0. The largest is taken with its sign: for -1, 0.5, 0 it is 0.5, the scale is
// 256, and -256 wraps to 0.
TEST(Rgbe, PixelsShareTheExponentOfTheLargestComponent) {
  struct Case {
    float r, g, b;
    Bytes expected;
  };
  const Case kCases[] = {
      {1.0f, 0.5f, 0.25f, {128, 64, 32, 129}},
      {0.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
      {1e-33f, 0.0f, 5e-33f, {0, 0, 0, 0}},
      {0.75f, 3.0f, 0.0f, {48, 192, 0, 130}},
      {-1.0f, 0.5f, 0.0f, {0, 128, 0, 128}},  // negative mantissas wrap to 8 bits
      // Just above the black limit: 1e-31 = 0.507 x 2^-102.
      {1e-31f, 0.0f, 0.0f, {129, 0, 0, 26}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
    EXPECT_EQ(Rgbe(c.r, c.g, c.b), c.expected);
  }
}

// A count byte above 128 means a run of count - 128 copies of the next byte; up to 128 it means
// that many literal bytes follow. Runs start at four equal bytes, except that the pair of twos
// right before a real run is coded as a run too. Three hundred nines split as 127 + 127 + 46,
// giving 255, 255 and 174.
TEST(Rgbe, PlaneEncoderFindsRunsGreedily) {
  Bytes distinct200, same300, mixed;
  for (int i = 0; i < 200; ++i) distinct200.push_back(static_cast<unsigned char>(i));
  same300.assign(300, 9);
  struct Case {
    const char* what;
    Bytes plane;
    Bytes expected;
  };
  // A literal block holds at most 128 bytes, so 200 distinct ones become blocks of 128 and 72,
  // each behind its count.
  Bytes literal200 = {128};
  literal200.insert(literal200.end(), distinct200.begin(), distinct200.begin() + 128);
  literal200.push_back(72);
  literal200.insert(literal200.end(), distinct200.begin() + 128, distinct200.end());
  const Case kCases[] = {
      {"short run before a run", {2, 2, 5, 5, 5, 5}, {130, 2, 132, 5}},
      {"run of sixteen", Bytes(16, 7), {144, 7}},
      {"200 distinct bytes", distinct200, literal200},
      {"runs longer than 127 split", same300, {255, 9, 255, 9, 174, 9}},
      {"short run at the end is literal", {1, 4, 4}, {3, 1, 4, 4}},
      {"literal then run", {1, 2, 3, 6, 6, 6, 6, 6}, {3, 1, 2, 3, 133, 6}},
      {"one byte", {42}, {1, 42}},
      {"three equal bytes are no run", {1, 2, 3, 3, 3, 4, 5, 6}, {8, 1, 2, 3, 3, 3, 4, 5, 6}},
      {"empty", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodePlane(c.plane), c.expected);
  }
}

TEST(Rgbe, HeaderLinesCarryTheRecordOrTheDefaults) {
  FILE* f = std::tmpfile();
  RgbeHeaderInfo info{};
  // Gamma is not flagged, so the second header must still carry the default GAMMA=1.
  info.valid = RgbeHeaderInfo::kValidProgramType | RgbeHeaderInfo::kValidExposure;
  std::snprintf(info.programType, sizeof info.programType, "%s", "TEST");
  info.exposure = 0.5f;
  ASSERT_EQ(RGBE_WriteHeader(f, 640, 480, nullptr), 0);
  ASSERT_EQ(RGBE_WriteHeader(f, 3, 4, &info), 0);
  std::rewind(f);
  char text[256] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, n),
            "#?RADIANCE\nGAMMA=1\nEXPOSURE=1\nFORMAT=32-bit_rle_rgbe\n\n-Y 480 +X 640\n"
            "#?TEST\nGAMMA=1\nEXPOSURE=0.5\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 3\n");
}

class HdrWriter : public writer_test::ScratchFolder {};

TEST_F(HdrWriter, ConstantImageGivesOneRunPerPlane) {
  const nxFImage image = MakeImage(16, 2, [](int, int) { return nxFCol(1.0f, 0.5f, 0.25f); });
  ImageWriterHDR writer;
  ASSERT_TRUE(writer.WriteFile(image, Path("c.hdr"), nullptr));
  // The leading 2, 2, 0, 16 marks the scanline and gives its width. Then 144 = 128 + 16 is a run
  // over the full row, followed by the plane's byte, so 64 bytes of pixels take 12.
  const Bytes scanline = {2, 2, 0, 16, 144, 128, 144, 64, 144, 32, 144, 129};
  const Bytes header(kHeader16x2.begin(), kHeader16x2.end());
  EXPECT_EQ(ReadBytes(Path("c.hdr")), Concat({header, scanline, scanline}));
}

TEST_F(HdrWriter, RowsAreWrittenLastFirst) {
  const nxFImage image = MakeImage(8, 2, [](int, int y) {
    return y == 0 ? nxFCol(0.0f, 0.0f, 0.0f) : nxFCol(1.0f, 1.0f, 1.0f);
  });
  ImageWriterHDR writer;
  ASSERT_TRUE(writer.WriteFile(image, Path("r.hdr"), nullptr));
  const std::string header =
      "#?RADIANCE\nGAMMA=1\nEXPOSURE=1\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
  // Width 8 is the narrowest that is run-length coded; 136 = 128 + 8. White is image row 1, yet
  // comes first.
  const Bytes white = {2, 2, 0, 8, 136, 128, 136, 128, 136, 128, 136, 129};
  const Bytes black = {2, 2, 0, 8, 136, 0, 136, 0, 136, 0, 136, 0};
  EXPECT_EQ(ReadBytes(Path("r.hdr")), Concat({Bytes(header.begin(), header.end()), white, black}));
}

TEST_F(HdrWriter, WidthsOutsideTheRunLengthFormAreFlatRowsReversed) {
  // Run-length coding covers widths 8 to 32767; 7 and 32768 lie just outside it, 4 and 40000
  // farther out.
  for (int width : {4, 7, 32768, 40000}) {
    SCOPED_TRACE(width);
    const nxFImage image = MakeImage(
        width, 2, [](int x, int y) { return nxFCol(float(y + 1), 0.0f, x % 2 ? 1.0f : 0.5f); });
    const std::string path = Path("w" + std::to_string(width) + ".hdr");
    ImageWriterHDR writer;
    ASSERT_TRUE(writer.WriteFile(image, path, nullptr));
    const std::string header =
        "#?RADIANCE\nGAMMA=1\nEXPOSURE=1\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X " +
        std::to_string(width) + "\n";
    Bytes expected(header.begin(), header.end());
    for (int row : {1, 0}) {
      for (int x = 0; x < width; ++x) {
        const nxFCol& c = image.Pixel(x, row);
        // The expected pixels come from the same encoder, so this checks the layout only; the
        // encoding has its own test.
        const Bytes p = Rgbe(c.r, c.g, c.b);
        expected.insert(expected.end(), p.begin(), p.end());
      }
    }
    EXPECT_EQ(ReadBytes(path), expected);
  }
}

TEST_F(HdrWriter, MultiplierAndOffsetOnlyWarn) {
  nxFImage image = MakeImage(16, 2, [](int, int) { return nxFCol(1.0f, 0.5f, 0.25f); });
  image.SetValueScale(2.0);
  ImageWriterHDR writer;
  bool ok = false;
  const auto o = Capture([&] { ok = writer.WriteFile(image, Path("m.hdr"), nullptr); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(o.out, "Warning: ImageWriterHDR: value multiplier and offset will be ignored.\n");
  // The bytes are those of the unscaled image: a multiplier of 2 would raise the exponent byte
  // from 129 to 130.
  const Bytes scanline = {2, 2, 0, 16, 144, 128, 144, 64, 144, 32, 144, 129};
  EXPECT_EQ(ReadBytes(Path("m.hdr")),
            Concat({Bytes(kHeader16x2.begin(), kHeader16x2.end()), scanline, scanline}));
  image.SetValueScale(1.0);
  const auto quiet = Capture([&] { ok = writer.WriteFile(image, Path("m.hdr"), nullptr); });
  EXPECT_EQ(quiet.out, "");
}

TEST_F(HdrWriter, RefusalsAndFailures) {
  const nxFloatMap map = MakeMap(8, 1, std::vector<float>(8, 1.0f));
  const nxFImage rgb = MakeImage(8, 1, [](int, int) { return nxFCol(1, 1, 1); });
  nxBImage bytes;
  bytes.Init(0, 0, 8, 1);
  struct Case {
    const char* what;
    const nxImage* image;
    std::string path;
    std::string message;
  };
  const Case kCases[] = {
      {"byte image", &bytes, Path("old.hdr"),
       "ImageWriterHDR: Cannot save image: Only supports sources with floating point pixels."},
      {"one channel", &map, Path("old.hdr"),
       "ImageWriterHDR: Cannot save image: Only supports sources with 3 channels."},
      {"missing folder", &rgb, Path("none/x.hdr"),
       "ImageWriterHDR: Unable to save the image: Unable to open file for writing " +
           Path("none/x.hdr") + ": No such file or directory"},
  };
  writer_test::WriteText(Path("old.hdr"), "keep");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ImageWriterHDR writer;
    bool ok = true;
    const auto o = Capture([&] { ok = writer.WriteFile(*c.image, c.path, nullptr); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err, std::string("ERROR: ") + c.message + "\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"old.hdr"});
    EXPECT_EQ(ReadBytes(Path("old.hdr")).size(), 4u);
  }
  ImageWriterHDR writer;
  bool ok = true;
  // /dev/full can be opened but fails writes with ENOSPC, which reaches the path behind a
  // successful open. So small a picture can stay in the stdio buffer until the writer's own
  // fflush, which prints the same RGBE line and then restores errno for the second message.
  const auto o = Capture([&] { ok = writer.WriteFile(rgb, "/dev/full", nullptr); });
  EXPECT_FALSE(ok);
  // The routine's own line, then the writer's naming the file.
  EXPECT_EQ(
      o.err,
      "RGBE write error: No space left on device\n"
      "ERROR: ImageWriterHDR: Unable to save the image: /dev/full: No space left on device\n");
}

TEST(Rgbe, TheScanlineHeaderCarriesTheWidthHighByteFirst) {
  // 300 = 1 x 256 + 44 gives the bytes 1 and 44; 32767, the largest width in this form, gives 127
  // and 255.
  for (int width : {8, 300, 32767}) {
    SCOPED_TRACE(width);
    const std::vector<float> pixels(static_cast<size_t>(width) * 3, 0.0f);
    FILE* f = std::tmpfile();
    ASSERT_EQ(RGBE_WritePixels_RLE(f, pixels.data(), width, 1, 1), 0);
    std::rewind(f);
    Bytes start(4);
    EXPECT_EQ(std::fread(start.data(), 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_EQ(start, (Bytes{2, 2, static_cast<unsigned char>(width / 256),
                            static_cast<unsigned char>(width % 256)}));
  }
}

}  // namespace
