// Tests of reading image files: dispatch by name, the SGI, TGA and MOLA readers and FreeImage.
#include "nxlib/image/image_read.h"

#include <FreeImage.h>
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "nxlib/image/free_image.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/host_hooks.h"
#include "tests/support/test_paths.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Output {
  std::string out, err;
};
// Runs f with both streams captured and returns what it wrote. An ASSERT failing inside f leaves
// the lambda only, so the captures are still ended here.
template <class F>
Output Capture(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

// Overwrites two bytes that must already exist; nothing is appended. 474 becomes 0x01, 0xda.
void PutBE16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
// The shifts run 24, 16, 8, 0, so the highest byte lands first, as BE32 expects.
void PutBE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// A 512-byte SGI header.
Bytes SgiHeader(int storage, int bytes, int width, int height, int channels) {
  Bytes b(512, 0);
  PutBE16(b, 0, 474);
  b[2] = static_cast<unsigned char>(storage);
  b[3] = static_cast<unsigned char>(bytes);
  // Bytes 4 and 5 are filled in for the format's sake; ReadSGI does not look at them.
  PutBE16(b, 4, 3);
  PutBE16(b, 6, static_cast<unsigned>(width));
  PutBE16(b, 8, static_cast<unsigned>(height));
  PutBE16(b, 10, static_cast<unsigned>(channels));
  return b;
}

// Verbatim: samples[c][y][x].
Bytes SgiVerbatim(int bytes, int width, int height,
                  const std::vector<std::vector<std::vector<unsigned>>>& samples) {
  Bytes b = SgiHeader(0, bytes, width, height, static_cast<int>(samples.size()));
  for (const auto& plane : samples) {
    for (const auto& row : plane) {
      for (unsigned v : row) {
        if (bytes == 2) b.push_back(static_cast<unsigned char>(v >> 8));
        b.push_back(static_cast<unsigned char>(v));
      }
    }
  }
  return b;
}

// Encoded: rows[c * height + y] are the compressed values of each row.
Bytes SgiEncoded(int bytes, int width, int height, int channels,
                 const std::vector<std::vector<unsigned>>& rows) {
  Bytes b = SgiHeader(1, bytes, width, height, channels);
  const size_t entries = rows.size();
  // The tables take their room before a row is appended, so b.size() in the loop is the place of
  // the next row. For a single row the tables end at 520: that is its offset.
  b.resize(512 + 8 * entries, 0);
  for (size_t i = 0; i < entries; ++i) {
    PutBE32(b, 512 + 4 * i, static_cast<uint32_t>(b.size()));
    // The length counts bytes, not values: three 16-bit values make 6.
    PutBE32(b, 512 + 4 * (entries + i), static_cast<uint32_t>(rows[i].size() * bytes));
    for (unsigned v : rows[i]) {
      if (bytes == 2) b.push_back(static_cast<unsigned char>(v >> 8));
      b.push_back(static_cast<unsigned char>(v));
    }
  }
  return b;
}

// height goes into the header and rows is what gets written, so a file can promise more than it
// holds. Pixels take three bytes whatever bits says; a test that needs real 32-bit pixels passes 0
// rows and appends its own.
Bytes Tga(int type, int bits, int width, int height, int rows, int idLength = 0) {
  Bytes b(18, 0);
  b[0] = static_cast<unsigned char>(idLength);
  b[2] = static_cast<unsigned char>(type);
  b[12] = static_cast<unsigned char>(width);
  b[13] = static_cast<unsigned char>(width >> 8);
  b[14] = static_cast<unsigned char>(height);
  b[15] = static_cast<unsigned char>(height >> 8);
  b[16] = static_cast<unsigned char>(bits);
  b.insert(b.end(), static_cast<size_t>(idLength), 'i');
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      // Blue, green, red in the file.
      b.push_back(static_cast<unsigned char>(x));
      b.push_back(static_cast<unsigned char>(y));
      b.push_back(static_cast<unsigned char>(100 + x + y));
    }
  }
  return b;
}

// Gives each test a directory of its own. Files made there must be listed in made_, by Write or by
// hand, because TearDown removes the listed paths and then the directory, which rmdir does only
// when it is empty.
class ImageRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the end of its pattern in place, so it gets a string that can be written
    // to.
    std::string patternText = lvtest::TemporaryPattern("lv_image_read_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Cleared here, not at the end of a test, so that a test stopped by an ASSERT cannot leave its
    // hook to the next one.
    nxCallBackLoadUserResource = nullptr;
    // A name written several times is listed several times; the later unlinks fail and do no harm.
    for (const std::string& p : made_) unlink(p.c_str());
    rmdir(dir_.c_str());
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before a reader opens it. An earlier file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    made_.push_back(path);
    return path;
  }
  static std::string Fixture(const char* name) {
    return lvtest::SourcePath(std::string("nxlib/image/testdata/read/") + name);
  }
  // The raw sample, not scaled. Two-byte samples are read in the machine's own order, the order in
  // which ReadSGI stores them. Meant for one or two bytes per channel: of a wider sample it would
  // return just the first two bytes.
  static unsigned Sample(const nxImage& image, int x, int y, int c) {
    const unsigned char* p = image.PixelAddress(x, y) + c * image.BytesPerChannel();
    if (image.BytesPerChannel() == 1) return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  std::string dir_;
  std::vector<std::string> made_;
};

TEST_F(ImageRead, SgiVerbatimAndEncodedInEveryLayout) {
  struct Case {
    const char* name;
    Bytes file;
    int channels;  // in the image
    int bytes;
    std::vector<unsigned> pixel10;  // samples of pixel (1, 0)
    std::vector<unsigned> pixel01;  // samples of pixel (0, 1)
  };
  // In "encoded 8" the first row repeats 7 twice and the second copies 5 and 6 by two runs of one.
  // In the last case the rows go channel by channel: pixel (1, 0) takes its green from entry 1 * 2
  // + 0 = 2, the value 3, and entries 6 and 7 belong to the dropped fourth channel.
  const Case kCases[] = {
      {"grey 8", SgiVerbatim(1, 2, 2, {{{1, 2}, {3, 4}}}), 1, 1, {2}, {3}},
      {"rgb 16",
       SgiVerbatim(2, 2, 2, {{{1, 2}, {3, 4}}, {{500, 600}, {700, 800}}, {{65535, 0}, {9, 8}}}),
       3,
       2,
       {2, 600, 0},
       {3, 700, 9}},
      {"rgba 8 reads rgb",
       SgiVerbatim(1, 2, 2,
                   {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, {{9, 10}, {11, 12}}, {{13, 14}, {15, 16}}}),
       3,
       1,
       {2, 6, 10},
       {3, 7, 11}},
      {"encoded 8",
       SgiEncoded(1, 2, 2, 1, {{0x02, 7, 0x00}, {0x81, 5, 0x81, 6, 0x00}}),
       1,
       1,
       {7},
       {5}},
      {"encoded 16, rgba reads rgb",
       SgiEncoded(2, 2, 2, 4,
                  {{0x02, 1000, 0},
                   {0x82, 1, 2, 0},
                   {0x02, 3, 0},
                   {0x02, 4, 0},
                   {0x02, 5, 0},
                   {0x02, 6, 0},
                   {0x02, 7, 0},
                   {0x02, 8, 0}}),
       3,
       2,
       {1000, 3, 5},
       {1, 4, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("a.sgi", c.file);
    nxImage image;
    Output o = Capture([&] { EXPECT_TRUE(image.ReadSGI(path.c_str())); });
    EXPECT_EQ(o.err, "");
    // Sizes are asserted, not just expected: a wrong size would let Sample reach pixels that do
    // not exist.
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 2);
    EXPECT_EQ(image.Channels(), c.channels);
    EXPECT_EQ(image.BytesPerChannel(), c.bytes);
    EXPECT_FALSE(image.IsSigned());
    for (int ch = 0; ch < c.channels; ++ch) {
      EXPECT_EQ(Sample(image, 1, 0, ch), c.pixel10[ch]) << ch;
      EXPECT_EQ(Sample(image, 0, 1, ch), c.pixel01[ch]) << ch;
    }
  }
}

TEST_F(ImageRead, SgiEncodedRowCopiesThenRepeats) {
  // 0x83 is bit 7 with a count of 3, so three values are copied; 0x02 then repeats 40 twice, which
  // fills the five pixels exactly.
  const std::string path =
      Write("row.sgi", SgiEncoded(1, 5, 1, 1, {{0x83, 10, 20, 30, 0x02, 40, 0x00}}));
  nxImage image;
  Capture([&] { ASSERT_TRUE(image.ReadSGI(path.c_str())); });
  std::vector<unsigned> row;
  for (int x = 0; x < 5; ++x) row.push_back(Sample(image, x, 0, 0));
  EXPECT_EQ(row, (std::vector<unsigned>{10, 20, 30, 40, 40}));
  // 16-bit samples decode as value / 65535.
  const std::string wide = Write("wide.sgi", SgiVerbatim(2, 1, 1, {{{65535}}}));
  Capture([&] { ASSERT_TRUE(image.ReadSGI(wide.c_str())); });
  EXPECT_FLOAT_EQ(image.FColFromPixel(image.PixelAddress(0, 0)).r, 1.0f);
}

TEST_F(ImageRead, DamagedSgiFilesAreRefused) {
  Bytes tablePastEnd = SgiEncoded(1, 2, 1, 1, {{0x02, 7, 0x00}});
  // With one table entry its offset lies at 512 and its length at 516.
  PutBE32(tablePastEnd, 512, 100000);
  Bytes lengthPastEnd = SgiEncoded(1, 2, 1, 1, {{0x02, 7, 0x00}});
  // 0xfffffff0 plus the offset 520 is 504 in 32 bits, well inside the 523-byte file; the entry is
  // refused only because the reader adds in 64 bits.
  PutBE32(lengthPastEnd, 516, 0xfffffff0u);
  Bytes truncatedVerbatim =
      SgiVerbatim(1, 4, 4, {{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}});
  // 15 of the 16 samples are left, so the size check fails before a row is read.
  truncatedVerbatim.resize(truncatedVerbatim.size() - 1);
  // Nothing follows the 512 bytes of these two headers, so even the smallest claim would be too
  // much for them.
  Bytes hugeHeader = SgiHeader(0, 2, 65535, 65535, 3);
  Bytes hugeEncoded = SgiHeader(1, 2, 65535, 65535, 4);
  Bytes shortHeader = SgiHeader(0, 1, 1, 1, 1);
  // The magic is intact and the length is below 512, so this is a damaged SGI file and not a
  // foreign one.
  shortHeader.resize(100);
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // In a row of width 2 both 0x03 and 0x83 ask for three samples, one by repeating and one by
  // copying. 0x84 asks for four values where two are left. The bad magic, 0x01 0xdb, is 475.
  const Case kCases[] = {
      {"run past the row", SgiEncoded(1, 2, 1, 1, {{0x03, 7, 0x00}}),
       "ReadSGI: File is damaged or truncated: "},
      {"copy past the row", SgiEncoded(1, 2, 1, 1, {{0x83, 1, 2, 3, 0x00}}),
       "ReadSGI: File is damaged or truncated: "},
      {"copy past the data", SgiEncoded(1, 4, 1, 1, {{0x84, 1, 2}}),
       "ReadSGI: File is damaged or truncated: "},
      {"repeat without its value", SgiEncoded(1, 4, 1, 1, {{0x04}}),
       "ReadSGI: File is damaged or truncated: "},
      {"offset past the end", tablePastEnd, "ReadSGI: File is damaged or truncated: "},
      {"length past the end", lengthPastEnd, "ReadSGI: File is damaged or truncated: "},
      {"truncated planes", truncatedVerbatim, "ReadSGI: File is damaged or truncated: "},
      {"dimensions the file cannot hold", hugeHeader, "ReadSGI: File is damaged or truncated: "},
      {"tables the file cannot hold", hugeEncoded, "ReadSGI: File is damaged or truncated: "},
      {"short header", shortHeader, "ReadSGI: File is damaged or truncated: "},
      {"no channels", SgiHeader(0, 1, 1, 1, 0), "ReadSGI: File is damaged or truncated: "},
      {"three bytes per sample", SgiHeader(0, 3, 1, 1, 1),
       "ReadSGI: Only verbatim and run-length encoded images of 1 or 2 bytes per sample can be "
       "read: "},
      {"bad magic", Bytes{0x01, 0xdb, 0, 0},
       "ReadSGI: File is not an SGI image (not found magic 474): \n\n"},
      {"empty file", Bytes{}, "ReadSGI: File is not an SGI image (not found magic 474): \n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.sgi", c.file);
    nxImage image;
    bool ok = true;
    const Output o = Capture([&] { ok = image.ReadSGI(path.c_str()); });
    EXPECT_FALSE(ok);
    // The whole error output is compared, so a second message would fail the case too.
    EXPECT_EQ(o.err, "ERROR: " + std::string(c.message) + path + "\n");
  }
  nxImage image;
  const std::string missing = dir_ + "/missing.sgi";
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadSGI(missing.c_str())); });
  EXPECT_EQ(o.err, "ERROR: ReadSGI: Unable to open image file" + missing + "\n");
}

TEST_F(ImageRead, TgaType2At24BitsOnly) {
  // The 4 identification bytes stand between header and pixels; if they were not skipped, the
  // colours checked below would be shifted.
  const std::string good = Write("a.tga", Tga(2, 24, 3, 2, 2, 4));
  nxImage image;
  Capture([&] { ASSERT_TRUE(image.ReadTGA(good.c_str())); });
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Channels(), 3);
  // Red is the third byte of the file's pixel; file rows go to image rows in order.
  const unsigned char* p = image.PixelAddress(2, 1);
  // Tga writes red as 100 + x + y, green as y and blue as x: 103, 1 and 2 for pixel (2, 1).
  EXPECT_EQ(p[0], 103);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(p[2], 2);

  struct Case {
    const char* name;
    Bytes file;
    std::string message;  // the path follows, then the tail
    std::string tail;
    // True where the reader drops the earlier picture: the row errors call Cleanup, the header
    // errors return before the image is touched.
    bool emptied;
  };
  Bytes mapped = Tga(2, 24, 1, 1, 1);
  mapped[1] = 1;  // a colour map of zero entries
  // The short row case has 9 of the 18 bytes that 3 x 2 pixels need. The colour map case announces
  // a map whose entry count and entry size are both 0, so there is nothing to skip, and that is
  // refused.
  const Case kCases[] = {
      {"run-length encoded", Tga(10, 24, 1, 1, 1), "Unable to read TGA file ",
       "\nThis library only supports Type 2 Targa 24 images (Unmapped/Uncompressed RGB format)",
       false},
      {"32 bits", Tga(2, 32, 1, 1, 1), "Unable to read TGA file ",
       "\nThis library only supports Type 2 Targa 24 images (Unmapped/Uncompressed RGB format)",
       false},
      {"short header", Bytes(10, 0), "Error reading TGA header in file ", "", false},
      {"short row", Tga(2, 24, 3, 2, 1), "Error reading scanline from TGA file ", "", true},
      {"huge size, no rows", Tga(2, 24, 65535, 65535, 0), "Error reading scanline from TGA file ",
       "", true},
      {"empty colour map", mapped, "Error while attempting to skip TGA Color Map in file ",
       ".\nTGA file may be invalid", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.tga", c.file);
    // A good picture is read first, so that there is something to keep or lose.
    nxImage kept;
    Capture([&] { kept.ReadTGA(good.c_str()); });
    bool ok = true;
    const Output o = Capture([&] { ok = kept.ReadTGA(path.c_str()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err, "ERROR: " + c.message + path + c.tail + "\n");
    EXPECT_EQ(kept.HasPixels(), !c.emptied);
  }
  Bytes idPastEnd = Tga(2, 24, 1, 1, 0);
  // 200 identification bytes are claimed after an 18-byte header that ends the file: position 218
  // is past the end.
  idPastEnd[0] = 200;
  const std::string path = Write("id.tga", idPastEnd);
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadTGA(path.c_str())); });
  EXPECT_EQ(
      o.err,
      "ERROR: Error while attempting to skip TGA Image Identification Field.\nTGA file may be "
      "invalid.\n" +
          path + "\n");
}

TEST_F(ImageRead, MolaSizesAndRowOrder) {
  // Two bytes a sample and no header: 1440 * 720 * 2 = 2073600. An entry with a slip in one of its
  // three numbers would fail here.
  for (const nxMolaSize& size : kNxMolaSizes) {
    EXPECT_EQ(static_cast<uint64_t>(size.width) * size.height * 2, size.fileSize);
  }
  // The smallest size, with the first (top) row and the last row marked.
  Bytes file(2073600, 0);
  file[0] = 0x12;
  file[1] = 0x34;
  file[file.size() - 2] = 0xff;
  file[file.size() - 1] = 0xfe;
  // The upper-case ending also shows that ReadFile compares without regard to case.
  const std::string path = Write("mars.IMG", file);
  nxImage image;
  const Output o = Capture([&] { ASSERT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
  EXPECT_EQ(o.out, "nxImage attempting to read file " + path + "\n");
  ASSERT_EQ(image.Width(), 1440);
  ASSERT_EQ(image.Height(), 720);
  EXPECT_TRUE(image.IsSigned());
  int16_t top, bottom;
  // File row 0 is stored at y = 720 - 1 - 0 = 719 and the last row at y = 0. 0xff 0xfe reads as -2
  // because the samples are signed.
  std::memcpy(&top, image.PixelAddress(0, 719), 2);
  std::memcpy(&bottom, image.PixelAddress(1439, 0), 2);
  EXPECT_EQ(top, 0x1234);
  EXPECT_EQ(bottom, -2);

  // 1000 bytes match no entry, and without a header there is nothing else to take a size from.
  const std::string odd = Write("odd.img", Bytes(1000, 0));
  const Output bad = Capture([&] { EXPECT_FALSE(image.ReadMOLA(odd.c_str())); });
  EXPECT_EQ(bad.err, "ERROR: Unable to read MOLA file " + odd +
                         "\nUnknown file size from which to determine dimensions\n");
}

TEST_F(ImageRead, FreeImageLayouts) {
  struct Case {
    const char* file;
    int channels;
    int bytes;
    std::vector<float> pixel00;  // r, g, b of pixel (0, 0) decoded
    std::vector<float> pixel10;
  };
  // The palette file has four channels because ReadFreeImage widens palettes to 32 bits; the 5-6-5
  // file has three because it is converted to 24. The value -2.5 shows that float samples are
  // decoded without being clamped.
  const Case kCases[] = {
      {"palette8.png", 4, 1, {0, 0, 1}, {1, 1, 1}},
      {"grey16.png", 1, 2, {40000 / 65535.0f, 40000 / 65535.0f, 40000 / 65535.0f}, {1, 1, 1}},
      {"float.tif", 1, 4, {0.25f, 0.25f, 0.25f}, {-2.5f, -2.5f, -2.5f}},
      {"rgb565.bmp", 3, 1, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    nxImage image;
    const std::string path = Fixture(c.file);
    const Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
    // The TIFF library may print notes of its own on its first use; no report of ours.
    EXPECT_EQ(o.err.find("ERROR: "), std::string::npos) << o.err;
    EXPECT_EQ(image.Channels(), c.channels);
    EXPECT_EQ(image.BytesPerChannel(), c.bytes);
    const nxFCol p0 = image.FColFromPixel(image.PixelAddress(0, 0));
    const nxFCol p1 = image.FColFromPixel(image.PixelAddress(1, 0));
    EXPECT_NEAR(p0.r, c.pixel00[0], 1e-6);
    EXPECT_NEAR(p0.g, c.pixel00[1], 1e-6);
    EXPECT_NEAR(p0.b, c.pixel00[2], 1e-6);
    EXPECT_NEAR(p1.r, c.pixel10[0], 1e-6);
    EXPECT_NEAR(p1.g, c.pixel10[1], 1e-6);
    EXPECT_NEAR(p1.b, c.pixel10[2], 1e-6);
  }
  nxImage image;
  const std::string junk = Write("junk.png", Bytes{'n', 'o', 't'});
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(junk.c_str())); });
  EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to load image: \n\n" + junk + "\n");
}

// A PNG whose header claims width x height 8-bit RGBA pixels, with no pixel data.
Bytes PngHeaderOnly(uint32_t width, uint32_t height) {
  // The last four bytes are the chunk's length, 13: two 4-byte sizes and the five bytes added
  // after them.
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
  // The checksum covers the chunk's type and data but not its length, so its range starts here.
  const size_t chunk = png.size();
  const auto be32 = [&png](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<unsigned char>(v >> shift));
  };
  for (char c : std::string("IHDR")) png.push_back(static_cast<unsigned char>(c));
  be32(width);
  be32(height);
  for (unsigned char b : {8, 6, 0, 0, 0}) png.push_back(b);
  be32(static_cast<uint32_t>(crc32(0, png.data() + chunk, static_cast<uInt>(png.size() - chunk))));
  // An empty data chunk: a header reader stops at it, a decoder finds no pixels.
  be32(0);
  const size_t data = png.size();
  for (char c : std::string("IDAT")) png.push_back(static_cast<unsigned char>(c));
  // An empty chunk still has a checksum, over the 4 bytes of its type.
  be32(static_cast<uint32_t>(crc32(0, png.data() + data, 4)));
  return png;
}

TEST_F(ImageRead, FreeImageRefusesAHeaderLargerThanMemoryBeforeDecoding) {
  // 900000 x 900000 RGBA is three terabytes: no machine here holds it, and nothing may try to.
  const std::string huge = Write("huge.png", PngHeaderOnly(900000, 900000));
  nxImage image;
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(huge.c_str())); });
  EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to (re)allocate image (file " + huge + ")\n");
  // A small image whose pixels are missing still reaches the decoder, which reports it.
  const std::string small = Write("small.png", PngHeaderOnly(4, 4));
  const Output s = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(small.c_str())); });
  EXPECT_NE(s.err.find("ERROR: "), std::string::npos);
  EXPECT_EQ(s.err.find("allocate"), std::string::npos) << s.err;
}

// Found by fuzzing: a 70-byte bit-field BMP claiming one row of 671 million pixels.
TEST_F(ImageRead, FreeImageRefusesABmpWhoseRowsTheFileCannotHold) {
  const Bytes bmp = {0x42, 0x4d, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00,
                     0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x28, 0x01, 0x00,
                     0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00,
                     0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf8, 0x00, 0x00, 0xe0, 0x07,
                     0x00, 0x00, 0x1f, 0x00, 0x00, 0x00, 0x00, 0xf8, 0xe0, 0x07};
  const std::string path = Write("wide.bmp", bmp);
  nxImage image;
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(path.c_str())); });
  EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to load image: \n\n" + path + "\n");
  // The same header with its two pixels in the file reads.
  Bytes fits = bmp;
  fits[21] = 0x00;  // width 2
  fits.resize(0x42 + 4, 0);
  const std::string small = Write("fits.bmp", fits);
  Capture([&] { EXPECT_TRUE(image.ReadFreeImage(small.c_str())); });
  EXPECT_EQ(image.Width(), 2);
}

// Little-endian byte builders for the EXR and TIFF fixtures below, made from the formats' layout.
struct LeBytes {
  Bytes b;
  // Names in an EXR file end with a zero byte; the byte-order mark of a TIFF does not, so it
  // passes false.
  LeBytes& Str(const std::string& s, bool terminated = true) {
    b.insert(b.end(), s.begin(), s.end());
    if (terminated) b.push_back(0);
    return *this;
  }
  LeBytes& U8(unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  // The wider builders are all made from U8, so the bytes come out low end first on a machine of
  // either order.
  LeBytes& U16(unsigned v) { return U8(v & 0xff).U8((v >> 8) & 0xff); }
  LeBytes& U32(uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
  LeBytes& U64(uint64_t v) {
    return U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32));
  }
  LeBytes& F32(float f) {
    // Copies the float's bit pattern; a plain conversion would turn 0.5 into 0.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return U32(u);
  }
  // The size field is taken from the finished value, so the value has to be built before it is
  // passed in.
  LeBytes& Attribute(const char* name, const char* type, const LeBytes& value) {
    Str(name).Str(type).U32(static_cast<uint32_t>(value.b.size()));
    b.insert(b.end(), value.b.begin(), value.b.end());
    return *this;
  }
};

// An uncompressed scanline OpenEXR file of 2 x 2 float RGB pixels; pixel (x, y) has red x + 2y,
// green 0.5 and blue 10 + y.
Bytes ExrRgbFloat2x2() {
  LeBytes channels;
  // OpenEXR keeps channels in alphabetical order, and the pixel data of a row follows the same
  // order: blue, green, red.
  for (const char* name : {"B", "G", "R"})
    channels.Str(name).U32(2).U8(0).U8(0).U8(0).U8(0).U32(1).U32(1);
  channels.U8(0);
  LeBytes window;
  // Both corners belong to the window: 0, 0 to 1, 1 is two pixels each way.
  window.U32(0).U32(0).U32(1).U32(1);
  LeBytes e;
  e.U8(0x76).U8(0x2f).U8(0x31).U8(0x01).U32(2);
  e.Attribute("channels", "chlist", channels)
      .Attribute("compression", "compression", LeBytes().U8(0))
      .Attribute("dataWindow", "box2i", window)
      .Attribute("displayWindow", "box2i", window)
      .Attribute("lineOrder", "lineOrder", LeBytes().U8(0))
      .Attribute("pixelAspectRatio", "float", LeBytes().F32(1))
      .Attribute("screenWindowCenter", "v2f", LeBytes().F32(0).F32(0))
      .Attribute("screenWindowWidth", "float", LeBytes().F32(1));
  e.U8(0);
  // A row block is its y (4 bytes), its data size (4) and 3 channels * 2 pixels * 4 bytes = 24, so
  // 32 in all. The offset table has two 8-byte entries, which puts the first block at table + 16.
  const uint64_t table = e.b.size(), line = 4 + 4 + 3 * 2 * 4;
  e.U64(table + 16).U64(table + 16 + line);
  for (int y = 0; y < 2; ++y) {
    e.U32(static_cast<uint32_t>(y)).U32(24);
    for (int x = 0; x < 2; ++x) e.F32(10.0f + y);
    for (int x = 0; x < 2; ++x) e.F32(0.5f);
    for (int x = 0; x < 2; ++x) e.F32(static_cast<float>(x + 2 * y));
  }
  return e.b;
}

TEST_F(ImageRead, ExrReadsAndOneCutInsideItsHeaderIsRefusedAtOnce) {
  const Bytes exr = ExrRgbFloat2x2();
  nxImage image;
  const std::string good = Write("good.exr", exr);
  Output o = Capture([&] { EXPECT_TRUE(image.ReadFreeImage(good.c_str())); });
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(image.Channels(), 3);
  EXPECT_EQ(image.BytesPerChannel(), 4);
  // FreeImage's scanline 0 is the bottom row: the file's row y = 1.
  const nxFCol p = image.FColFromPixel(image.PixelAddress(1, 0));
  // x = 1 and file row y = 1 give red 1 + 2 * 1 = 3 and blue 10 + 1 = 11.
  EXPECT_EQ(p.r, 3.0f);
  EXPECT_EQ(p.g, 0.5f);
  EXPECT_EQ(p.b, 11.0f);
  // Cut inside the channel list (30 to 60 bytes), FreeImage's header reading spun for ever.
  for (const size_t length : {size_t{30}, size_t{41}, size_t{52}, size_t{60}, exr.size() / 2}) {
    SCOPED_TRACE(length);
    const std::string cut = Write("cut.exr", Bytes(exr.begin(), exr.begin() + length));
    o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(cut.c_str())); });
    EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to load image: \n\n" + cut + "\n");
  }
}

// A TIFF of 4 x 4 RGB bytes in four strips of one row, built from the tag layout.
Bytes Tiff4x4(unsigned compression, bool lastStripPastTheEnd) {
  LeBytes t;
  // The 0 holds the place of the directory's offset, known only when everything before the
  // directory has been written.
  t.Str("II", false).U16(42).U32(0);
  const uint32_t pixels = static_cast<uint32_t>(t.b.size());
  // The largest value is 47 * 5 = 235, so the samples stay distinct within a byte.
  for (int i = 0; i < 48; ++i) t.U8(static_cast<unsigned>(i * 5));
  const uint32_t offsets = static_cast<uint32_t>(t.b.size());
  // The strips are 12 bytes each from byte 8 on: 8, 20, 32 and 44. With the flag set the last one
  // points to 100044, far outside the file.
  for (uint32_t s = 0; s < 4; ++s)
    t.U32(pixels + 12 * s + (lastStripPastTheEnd && s == 3 ? 100000 : 0));
  const uint32_t counts = static_cast<uint32_t>(t.b.size());
  for (int s = 0; s < 4; ++s) t.U32(12);
  const uint32_t bits = static_cast<uint32_t>(t.b.size());
  t.U16(8).U16(8).U16(8);
  const uint32_t directory = static_cast<uint32_t>(t.b.size());
  std::memcpy(t.b.data() + 4, &directory, 4);
  struct Entry {
    unsigned tag, type;
    uint32_t count, value;
  };
  // TIFF wants the tags in ascending order. A new tag has to go in at its place; the entry count
  // follows by itself.
  const Entry entries[] = {
      {256, 3, 1, 4},      {257, 3, 1, 4},       {258, 3, 3, bits}, {259, 3, 1, compression},
      {262, 3, 1, 2},      {273, 4, 4, offsets}, {277, 3, 1, 3},    {278, 3, 1, 1},
      {279, 4, 4, counts}, {284, 3, 1, 1}};
  t.U16(sizeof entries / sizeof entries[0]);
  for (const Entry& e : entries) {
    t.U16(e.tag).U16(e.type).U32(e.count);
    // A single 16-bit value is kept in the entry, in the first two of its four bytes. The lists
    // here are too long for that, so their entries carry an offset.
    if (e.type == 3 && e.count == 1) {
      t.U16(e.value).U16(0);
    } else {
      t.U32(e.value);
    }
  }
  t.U32(0);
  return t.b;
}

// FreeImage hands back a bitmap for a TIFF whose strips it could not read: blank or partial
// pixels that passed as an image.
TEST_F(ImageRead, DamagedTiffIsAnErrorAsOtherDamagedImagesAre) {
  nxImage image;
  const std::string good = Write("good.tif", Tiff4x4(1, false));
  Output o = Capture([&] { EXPECT_TRUE(image.ReadFreeImage(good.c_str())); });
  EXPECT_EQ(o.err.find("ERROR: "), std::string::npos) << o.err;
  // Pixel 1 of that row starts at byte 3, and 3 * 5 = 15.
  EXPECT_EQ(Sample(image, 1, 3, 0), 15u);  // scanline 3 is the file's first row
  // The whole file is 220 bytes: cut at 30 it ends among the pixels, which run from 8 to 56, and
  // cut at 110 it ends inside the directory, which starts at 94.
  const Bytes whole = Tiff4x4(1, false);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case kCases[] = {
      {"strips past the end", Tiff4x4(1, true)},
      {"unknown compression", Tiff4x4(12345, false)},
      {"cut inside the pixels", Bytes(whole.begin(), whole.begin() + 30)},
      {"cut in half", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("damaged.tif", c.bytes);
    o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(path.c_str())); });
    EXPECT_NE(o.err.find("ERROR: ReadImage: Unable to load image: \n\n" + path + "\n"),
              std::string::npos)
        << o.err;
  }
}

// Tiny files whose headers claim images of gigabytes are refused before anything is decoded or
// allocated: the bound is 4096 times the file's size.
TEST_F(ImageRead, HeaderClaimingFarMoreThanTheFileCanHoldIsRefused) {
  auto padded = [](std::string text, size_t size) {
    text.resize(size, ' ');
    return Bytes(text.begin(), text.end());
  };
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x3b};
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case kCases[] = {
      {"huge.png", PngHeaderOnly(50000, 50000)},
      {"huge.ppm", padded("P6\n40000 40000\n255\n", 119)},
      {"huge.pgm", padded("P2\n40000 40000\n255\n", 119)},
      {"huge.gif", gif},
  };
  nxImage image;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    const Output o = Capture([&] { EXPECT_FALSE(image.ReadFreeImage(path.c_str())); });
    EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to (re)allocate image (file " + path + ")\n");
  }
  // An encoded SGI file whose 3000 table entries all name one row of runs claims 65535 x 1000
  // RGB: 196 MB from 26 KB.
  Bytes sgi = SgiHeader(1, 1, 65535, 1000, 3);
  const uint32_t row = 512 + 3000 * 8;
  // The shortest coding of 65535 samples is 517 * 2 + 1 = 1035 values, so 1100 bytes get past the
  // check for a damaged file. The file then has 25612 bytes, and 4096 times that is about 105
  // million, below the 196.6 million claimed.
  sgi.resize(row + 1100, 0);
  for (size_t i = 0; i < 3000; ++i) {
    PutBE32(sgi, 512 + 4 * i, row);
    PutBE32(sgi, 512 + 4 * (3000 + i), 1100);
  }
  const std::string path = Write("wide.sgi", sgi);
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadSGI(path.c_str())); });
  EXPECT_EQ(o.err, "ERROR: ReadSGI: Unable to (re)allocate image (file " + path + ")\n");
  // The bound itself: a ratio of the file's size, with no fixed cap on a large file.
  EXPECT_TRUE(nxImageFitsReadBound(4096, 1));
  EXPECT_FALSE(nxImageFitsReadBound(4097, 1));
  EXPECT_TRUE(nxImageFitsReadBound(uint64_t{4096} << 30, uint64_t{1} << 30));
  EXPECT_TRUE(nxImageFitsReadBound(uint64_t{64} << 30, uint64_t{64} << 30));
  EXPECT_FALSE(nxImageFitsReadBound(UINT64_MAX, 1000));
}

// A PNG of one colour: every sample byte is `fill`, in one deflate stream at level 9.
Bytes FlatPng(uint32_t width, uint32_t height, int depth, int colourType, unsigned char fill,
              const Bytes& palette) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto be32 = [&png](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<unsigned char>(v >> shift));
  };
  // Writes length, type, data and checksum. start lies behind the length, so the checksum covers
  // type and data.
  const auto chunk = [&](const char* type, const Bytes& data) {
    be32(static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be32(
        static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
  };
  Bytes header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<unsigned char>(v >> shift));
  for (int b : {depth, colourType, 0, 0, 0}) header.push_back(static_cast<unsigned char>(b));
  chunk("IHDR", header);
  // The palette has to stand before the pixel data that refer to it.
  if (!palette.empty()) chunk("PLTE", palette);
  // Rounded up to whole bytes, for one sample per pixel: 512 pixels of 1 bit take 64 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rowBytes, fill);
  }
  // compress2 takes the room it is given in packedSize and returns the length used there, so the
  // buffer is cut to it afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  EXPECT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9),
            Z_OK);
  packed.resize(packedSize);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

// Flat masks and one-colour textures pack past a thousand to one; they are ordinary images.
TEST_F(ImageRead, FlatCompressibleImagesLoad) {
  struct Case {
    const char* name;
    Bytes bytes;
    int width, channels;
    float value[4];
  };
  // Index 0 of the palette gives 10, 20, 30. The mask's 1-bit white is widened to 8-bit grey,
  // hence one channel and 1 in r, g and b. Black expands from a few kilobytes to 4 million
  // samples.
  const Case kCases[] = {
      {"palette.png",
       FlatPng(256, 256, 8, 3, 0, {10, 20, 30}),
       256,
       4,
       {10 / 255.f, 20 / 255.f, 30 / 255.f, 1}},
      {"mask.png", FlatPng(512, 512, 1, 0, 0xff, {}), 512, 1, {1, 1, 1, 1}},
      {"black.png", FlatPng(2000, 2000, 8, 0, 0, {}), 2000, 1, {0, 0, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    nxImage image;
    const Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.width);
    EXPECT_EQ(image.Channels(), c.channels);
    EXPECT_EQ(image.BytesPerChannel(), 1);
    // Opposite corners are checked, so a palette or mask picture filled only in part would be
    // noticed.
    for (int at : {0, c.width - 1}) {
      const nxFCol p = image.FColFromPixel(image.PixelAddress(at, at));
      EXPECT_FLOAT_EQ(p.r, c.value[0]);
      EXPECT_FLOAT_EQ(p.g, c.value[1]);
      EXPECT_FLOAT_EQ(p.b, c.value[2]);
    }
  }
}

// A flat frame under a DCT coder is far smaller than any fixed ratio allows, yet valid.
TEST_F(ImageRead, AFlatDwaCompressedExrLoads) {
  const std::string path = dir_ + "/flat_dwab.exr";
  // Write is not used for this file, so it is listed by hand; otherwise the directory could not be
  // removed.
  made_.push_back(path);
  constexpr int kSize = 2048;
  {
    // The inner block closes the output file: its size is asked for below, and that must be the
    // finished size.
    std::vector<Imf::Rgba> pixels(kSize * kSize, Imf::Rgba(0.5f, 0.25f, 0.125f, 1.0f));
    Imf::RgbaOutputFile out(path.c_str(), kSize, kSize, Imf::WRITE_RGBA, 1, Imath::V2f(0, 0), 1,
                            Imf::INCREASING_Y, Imf::DWAB_COMPRESSION);
    out.setFrameBuffer(pixels.data(), 1, kSize);
    out.writePixels(kSize);
  }
  // Guards the test's own premise. The pixels are 2048 * 2048 * 8 = 33554432 bytes, so the file
  // has to be smaller than 8192 for the ratio of 4096 to be passed.
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Beyond the ratio the other formats are held to.
  ASSERT_GT(uint64_t{kSize} * kSize * 4 * 2,
            kNxImageExpansionLimit * static_cast<uint64_t>(st.st_size));
  nxImage image;
  const Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
  EXPECT_EQ(o.err, "");
  ASSERT_EQ(image.Width(), kSize);
  ASSERT_EQ(image.Height(), kSize);
  const nxFCol p = image.FColFromPixel(image.PixelAddress(kSize - 1, kSize - 1));
  // The coder is lossy.
  EXPECT_NEAR(p.r, 0.5f, 2e-3f);
  EXPECT_NEAR(p.g, 0.25f, 2e-3f);
  EXPECT_NEAR(p.b, 0.125f, 2e-3f);
}

// A named pipe given as an image would hold every reader's open until a writer came.
TEST_F(ImageRead, NamedPipeIsRefusedByEveryReaderWithoutWaiting) {
  const std::string fifo = dir_ + "/pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Listed for TearDown like a plain file; unlink removes a pipe as well.
  made_.push_back(fifo);
  const std::string refusal = "ERROR: " + fifo + " is a named pipe, not a regular file\n";
  nxImage image;
  struct Case {
    bool (nxImage::*read)(const char*);
    std::string next;  // the reader's own line after the refusal
  };
  const Case kCases[] = {
      {&nxImage::ReadFreeImage, "ERROR: ReadImage: Unable to load image: \n\n" + fifo + "\n"},
      {&nxImage::ReadSGI, "ERROR: ReadSGI: Unable to open image file" + fifo + "\n"},
      {&nxImage::ReadTGA, "ERROR: ReadTGA: Unable to open image file" + fifo + "\n"},
      {&nxImage::ReadMOLA, "ERROR: ReadMOLA: Unable to open image file" + fifo + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.next);
    const Output o = Capture([&] { EXPECT_FALSE((image.*c.read)(fifo.c_str())); });
    EXPECT_EQ(o.err, refusal + c.next);
  }
}

// Plays the host's part: the name Rename answers with, or empty for a file it does not find. It
// outlives a test, so a test sets it before use.
std::string gRenamedTo;
// Changes name through the reference, which is how ReadFile learns the new one; false makes
// ReadFile stop before a reader is chosen.
bool Rename(nxString& name) {
  if (gRenamedTo.empty()) return false;
  name = gRenamedTo.c_str();
  return true;
}

TEST_F(ImageRead, ReadFileDispatchesByEndingAfterTheHostLookup) {
  const std::string sgi = Write("pic.RGBA", SgiVerbatim(1, 1, 1, {{{9}}}));
  const std::string tga = Write("pic.tga", Tga(2, 24, 1, 1, 1));
  nxImage image;
  Capture([&] { EXPECT_TRUE(image.ReadFile(sgi.c_str(), nullptr)); });
  EXPECT_EQ(image.Channels(), 1);
  Capture([&] { EXPECT_TRUE(image.ReadFile(tga.c_str(), nullptr)); });
  EXPECT_EQ(image.Channels(), 3);
  // A two-character name goes to FreeImage, a frame placeholder is expanded first.
  Output o = Capture([&] { EXPECT_FALSE(image.ReadFile("ab", nullptr)); });
  EXPECT_EQ(o.out, "nxImage attempting to read file ab\n");
  EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to load image: \n\nab\n");
  int frame = 7;
  // The name in ReadSGI's error proves that %03d was expanded with 7 before the file was opened.
  o = Capture([&] { EXPECT_FALSE(image.ReadFile((dir_ + "/f%03d.bw").c_str(), &frame)); });
  EXPECT_EQ(o.err, "ERROR: ReadSGI: Unable to open image file" + dir_ + "/f007.bw\n");
  o = Capture([&] { EXPECT_FALSE(image.ReadFile((dir_ + "/x.img").c_str(), nullptr)); });
  EXPECT_EQ(o.err, "ERROR: ReadMOLA: Unable to open image file" + dir_ + "/x.img\n");

  // One character over the limit. Nothing is printed on standard output, since the length is
  // checked before the attempt is announced.
  const std::string longName(16001, 'a');
  o = Capture([&] { EXPECT_FALSE(image.ReadFile(longName.c_str(), nullptr)); });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "ERROR: nxImage ReadFile: Filename is longer than 16000 characters\n");

  // The host finds and renames, or does not find.
  nxCallBackLoadUserResource = Rename;
  gRenamedTo = sgi;
  // The message still names short.name, being printed before the hook runs, but the reader is
  // chosen by the new name, which ends in RGBA.
  o = Capture([&] { EXPECT_TRUE(image.ReadFile("short.name", nullptr)); });
  EXPECT_EQ(o.out, "nxImage attempting to read file short.name\n");
  EXPECT_EQ(image.Channels(), 1);
  // With an empty answer the hook returns false, and ReadFile reports the name itself without
  // calling ReadSGI.
  gRenamedTo.clear();
  o = Capture([&] { EXPECT_FALSE(image.ReadFile("lost.sgi", nullptr)); });
  EXPECT_EQ(o.out, "nxImage attempting to read file lost.sgi\n");
  EXPECT_EQ(o.err, "ERROR: nxImage : Cannot locate file lost.sgi\n");
}

TEST(ImageReadHooks, RegisterGdalCallsTheHostHookWhenInstalled) {
  // Static, so the lambda can count without a capture; set to 0 by hand because it would keep its
  // value if the test were repeated.
  static int calls;
  calls = 0;
  // With no hook installed this call must do nothing, which is why one call is expected in the
  // end.
  nxRegisterGDAL();
  nxCallbackRegisterGDAL = [] { ++calls; };
  nxRegisterGDAL();
  // This test has no fixture to clear the hook.
  nxCallbackRegisterGDAL = nullptr;
  EXPECT_EQ(calls, 1);
}

// Each ending goes to its reader, told apart by the reader's own open error on a missing file.
TEST_F(ImageRead, ReadFileChoosesTheReaderByTheLastThreeCharacters) {
  const std::string sgi = "ERROR: ReadSGI: Unable to open image file";
  const std::string mola = "ERROR: ReadMOLA: Unable to open image file";
  const std::string freeImage = "ERROR: ReadImage: Unable to load image: \n\n";
  const struct {
    const char* name;
    const std::string& reader;
  } kCases[] = {
      {"a.sgi", sgi},       {"a.SGI", sgi},      {"a.rgb", sgi},       {"a.Rgb", sgi},
      {"a.rgba", sgi},      {"a.bw", sgi},       {"a.BW", sgi},        {"xbw", freeImage},
      {"a.img", mola},      {"a.IMG", mola},     {"a.tga", freeImage}, {"a.TGA", freeImage},
      {"a.png", freeImage}, {"a.sg", freeImage},
  };
  nxImage image;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // No file is made, so each reader stops at its opening error, and that names the reader. xbw
    // goes to FreeImage because ".bw" needs the dot.
    const std::string path = dir_ + "/" + c.name;
    const Output o = Capture([&] { EXPECT_FALSE(image.ReadFile(path.c_str(), nullptr)); });
    EXPECT_EQ(o.err, c.reader + path + "\n");
  }
}

// The descriptor byte is not examined: a top-left origin reads as the same rows, so the picture
// is stored upside down relative to a bottom-left one.
TEST_F(ImageRead, TgaIgnoresTheOriginInTheDescriptor) {
  Bytes bottomLeft = Tga(2, 24, 2, 3, 3);
  Bytes topLeft = bottomLeft;
  // Bit 5 of the descriptor marks a top-left origin; it is the one byte in which the files differ.
  topLeft[17] = 0x20;
  nxImage a, b;
  Capture([&] { ASSERT_TRUE(a.ReadTGA(Write("bl.tga", bottomLeft).c_str())); });
  Capture([&] { ASSERT_TRUE(b.ReadTGA(Write("tl.tga", topLeft).c_str())); });
  ASSERT_EQ(b.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    // File row y (green = y) is image row y in both.
    EXPECT_EQ(b.PixelAddress(1, y)[1], y);
    // 6 bytes are a whole row: 2 pixels of 3 channels.
    EXPECT_EQ(std::memcmp(a.PixelAddress(0, y), b.PixelAddress(0, y), 6), 0) << y;
  }
}

// Every size of the table reads with its dimensions (sparse files: zeros cost no disk).
TEST_F(ImageRead, EveryMolaFileSizeGivesItsDimensions) {
  // Written out apart from kNxMolaSizes, so that a changed or missing entry there fails the test.
  const struct {
    off_t size;
    int width, height;
  } kSizes[] = {
      {2073600, 1440, 720},     {8294400, 2880, 1440},    {33177600, 5760, 2880},
      {129761280, 11520, 5632}, {132710400, 11520, 5760},
  };
  for (const auto& s : kSizes) {
    SCOPED_TRACE(s.size);
    const std::string path = Write("m.img", Bytes{});
    // Makes the empty file longer without writing; the added bytes read as zeros.
    ASSERT_EQ(truncate(path.c_str(), s.size), 0);
    nxImage image;
    Capture([&] { ASSERT_TRUE(image.ReadMOLA(path.c_str())); });
    EXPECT_EQ(image.Width(), s.width);
    EXPECT_EQ(image.Height(), s.height);
    EXPECT_EQ(image.Channels(), 1);
    EXPECT_EQ(image.BytesPerChannel(), 2);
    // One byte more or less is no MOLA file.
    ASSERT_EQ(truncate(path.c_str(), s.size + 2), 0);
    const Output o = Capture([&] { EXPECT_FALSE(image.ReadMOLA(path.c_str())); });
    EXPECT_NE(o.err.find("\nUnknown file size from which to determine dimensions"),
              std::string::npos);
  }
}

TEST(FreeImageMessages, EachMessageIsOneLineOnStandardOutput) {
  testing::internal::CaptureStdout();
  nxFreeImageErrorHandler(3, "bad chunk");
  // A null message prints nothing, not even the prefix; the format number of the first call does
  // not show in the line.
  nxFreeImageErrorHandler(0, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FreeImage error: bad chunk\n");
}

// Through FreeImage a 32-bit TGA is four byte channels, reordered from blue, green, red, alpha;
// the system's own TGA reader would refuse it.
TEST_F(ImageRead, ReadFileSendsTgaToFreeImageWhichKeepsAlpha) {
  // 0 rows, because Tga would write pixels of three bytes; the two pixels of four bytes are
  // appended below.
  Bytes tga = Tga(2, 32, 2, 1, 0);
  tga[17] = 0x08;  // eight alpha bits
  for (unsigned char b : {10, 20, 30, 40, 11, 21, 31, 41}) tga.push_back(b);
  const std::string path = Write("alpha.tga", tga);
  nxImage image;
  const Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
  EXPECT_EQ(o.err, "");
  ASSERT_EQ(image.Channels(), 4);
  ASSERT_EQ(image.Width(), 2);
  const unsigned char* p = image.PixelAddress(1, 0);
  // The second pixel, 11, 21, 31, 41 in the file, has its blue and red exchanged and its alpha
  // left in place.
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{31, 21, 11, 41}));
  // The same file is refused by ReadTGA, which takes 24 bits and nothing else.
  nxImage own;
  Capture([&] { EXPECT_FALSE(own.ReadTGA(path.c_str())); });
}

// A colour map is skipped by whole bytes per entry: 15-bit entries take one byte each.
TEST_F(ImageRead, TgaSkipsTheColourMapByWholeBytesPerEntry) {
  Bytes tga = Tga(2, 24, 1, 1, 0);
  tga[1] = 1;
  tga[5] = 8;  // eight entries
  tga[7] = 15;
  tga.insert(tga.end(), 8, 0xee);
  for (unsigned char b : {1, 2, 3}) tga.push_back(b);
  const std::string path = Write("map.tga", tga);
  nxImage image;
  Capture([&] { ASSERT_TRUE(image.ReadTGA(path.c_str())); });
  const unsigned char* p = image.PixelAddress(0, 0);
  EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{3, 2, 1}));
}

// Three characters are enough to be an ending of their own.
TEST_F(ImageRead, AThreeCharacterNameIsItsOwnEnding) {
  nxImage image;
  // Length 3 is not below 3, so the ending is cut from position 0 and is the whole name.
  Output o = Capture([&] { EXPECT_FALSE(image.ReadFile("rgb", nullptr)); });
  EXPECT_EQ(o.err, "ERROR: ReadSGI: Unable to open image filergb\n");
  o = Capture([&] { EXPECT_FALSE(image.ReadFile("IMG", nullptr)); });
  EXPECT_EQ(o.err, "ERROR: ReadMOLA: Unable to open image fileIMG\n");
}

// Every image type FreeImage hands back gets its layout: a TIFF of each, written by FreeImage,
// with sample 0 of pixel (1, 0) marked.
TEST_F(ImageRead, FreeImageTypesGiveTheirLayouts) {
  const struct {
    FREE_IMAGE_TYPE type;
    int channels, bytes;
    bool isSigned;
  } kCases[] = {
      {FIT_UINT16, 1, 2, false}, {FIT_INT16, 1, 2, true},   {FIT_FLOAT, 1, 4, false},
      {FIT_RGB16, 3, 2, false},  {FIT_RGBA16, 4, 2, false}, {FIT_RGBF, 3, 4, false},
      {FIT_RGBAF, 4, 4, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    FIBITMAP* bitmap = FreeImage_AllocateT(c.type, 2, 1);
    ASSERT_NE(bitmap, nullptr);
    BYTE* line = FreeImage_GetScanLine(bitmap, 0);
    const size_t pixelBytes = static_cast<size_t>(c.channels) * c.bytes;
    // Every other sample is 0, so a pixel read from the wrong place does not show the mark.
    std::memset(line, 0, 2 * pixelBytes);
    if (c.bytes == 2) {
      // The top bit is set: as a signed sample it is negative, yet the same two bytes must come
      // back, so they are compared as bits.
      const uint16_t v = 0x8123;
      std::memcpy(line + pixelBytes, &v, 2);
    } else {
      const float v = 0.625f;
      std::memcpy(line + pixelBytes, &v, 4);
    }
    const std::string path = dir_ + "/typed.tif";
    made_.push_back(path);
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, bitmap, path.c_str(), 0));
    FreeImage_Unload(bitmap);
    nxImage image;
    const Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(path.c_str(), nullptr)); });
    EXPECT_EQ(o.err.find("ERROR: "), std::string::npos) << o.err;
    EXPECT_EQ(image.Channels(), c.channels);
    EXPECT_EQ(image.BytesPerChannel(), c.bytes);
    EXPECT_EQ(image.IsSigned(), c.isSigned);
    ASSERT_EQ(image.Width(), 2);
    if (c.bytes == 2) {
      uint16_t v = 0;
      std::memcpy(&v, image.PixelAddress(1, 0), 2);
      EXPECT_EQ(v, 0x8123);
    } else {
      float v = 0;
      std::memcpy(&v, image.PixelAddress(1, 0), 4);
      EXPECT_EQ(v, 0.625f);
    }
    EXPECT_EQ(image.PixelAddress(0, 0)[0], 0);
  }
  // A type of no layout: 32-bit integers.
  FIBITMAP* bitmap = FreeImage_AllocateT(FIT_UINT32, 2, 1);
  const std::string path = dir_ + "/uint32.tif";
  made_.push_back(path);
  ASSERT_TRUE(FreeImage_Save(FIF_TIFF, bitmap, path.c_str(), 0));
  FreeImage_Unload(bitmap);
  nxImage image;
  const Output o = Capture([&] { EXPECT_FALSE(image.ReadFile(path.c_str(), nullptr)); });
  // The TIFF library may print notes of its own first; ours is the last line.
  const std::string line =
      "ERROR: ReadImage: Please convert image to SGI for non-standard bit depths.\n\n" + path +
      "\n";
  // Without this check a shorter output would make the start position below wrap.
  ASSERT_GE(o.err.size(), line.size());
  EXPECT_EQ(o.err.substr(o.err.size() - line.size()), line);
}

// A zero control value ends the row: what follows it is not decoded, the rest stays 0.
TEST_F(ImageRead, SgiZeroControlEndsTheRow) {
  // 0x02, 7 fills two of the three pixels and 0 ends the row. Had decoding gone on, the copy of 9
  // would have reached pixel 2.
  const std::string path =
      Write("end.sgi", SgiEncoded(1, 3, 1, 1, {{0x02, 7, 0x00, 0x81, 9, 0x00}}));
  nxImage image;
  Capture([&] { ASSERT_TRUE(image.ReadSGI(path.c_str())); });
  EXPECT_EQ(Sample(image, 1, 0, 0), 7u);
  EXPECT_EQ(Sample(image, 2, 0, 0), 0u);
}

// A format FreeImage cannot tell by its bytes (WBMP has no signature) is known by its name.
TEST_F(ImageRead, FreeImageFallsBackToTheFileNameForTheFormat) {
  const Bytes wbmp{0, 0, 8, 1, 0xaa};  // 8 x 1 pixels, 1 bit each: white, black, ...
  const std::string named = Write("bits.wbmp", wbmp);
  nxImage image;
  Output o = Capture([&] { EXPECT_TRUE(image.ReadFile(named.c_str(), nullptr)); });
  EXPECT_EQ(o.err, "");
  ASSERT_EQ(image.Width(), 8);
  // The 1-bit picture becomes 8-bit grey, so white is 255 and not 1.
  EXPECT_EQ(image.Channels(), 1);
  EXPECT_EQ(Sample(image, 0, 0, 0), 255u);
  EXPECT_EQ(Sample(image, 1, 0, 0), 0u);
  // The same bytes under an ending that names no format: Load finds none and returns null.
  const std::string unnamed = Write("bits.bin", wbmp);
  o = Capture([&] { EXPECT_FALSE(image.ReadFile(unnamed.c_str(), nullptr)); });
  EXPECT_EQ(o.err, "ERROR: ReadImage: Unable to load image: \n\n" + unnamed + "\n");
}

}  // namespace
