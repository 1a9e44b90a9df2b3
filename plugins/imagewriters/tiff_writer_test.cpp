// Tests of the TIFF writer, read back with libtiff.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/colour_filter.h"
#include "plugins/imagewriters/image_writer_tiff.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

using writer_test::Capture;
using writer_test::MakeFloatImage;
using writer_test::MakeImage;
using writer_test::MakeMap;
using writer_test::ReadBytes;

// What the tests need from a file, copied out so that it outlives the libtiff handle. A field
// still 0 after reading means that its tag was absent, as TIFFGetField leaves the variable
// untouched then.
struct TiffFile {
  uint32_t width = 0, height = 0, rowsPerStrip = 0;
  uint16_t samples = 0, bits = 0, orientation = 0, planar = 0, photometric = 0, compression = 0;
  std::vector<uint16_t> extraSamples;
  std::vector<std::vector<uint16_t>> scanlines;  // samples widened to 16 bits
};

TiffFile ReadTiff(const std::string& path) {
  TiffFile t;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // EXPECT, because ASSERT cannot be used in a function that returns a value. The explicit return
  // below does its work.
  EXPECT_NE(tif, nullptr);
  if (!tif) return t;
  // TIFFGetField takes untyped pointers, so each field must have exactly the width libtiff stores:
  // 32 bits for the dimensions and rows per strip, 16 for the others.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
  TIFFGetField(tif, TIFFTAG_ORIENTATION, &t.orientation);
  TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
  // The defaulted form reports no compression for a file that lacks the tag, where the plain call
  // would leave 0.
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &t.compression);
  TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
  uint16_t count = 0;
  uint16_t* extra = nullptr;
  // The array belongs to libtiff and is gone after TIFFClose, so its entries are copied.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra)) {
    t.extraSamples.assign(extra, extra + count);
  }
  std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(tif)));
  for (uint32_t s = 0; s < t.height; ++s) {
    // Rows are read from the top down without gaps, as compressed strips cannot be entered at an
    // arbitrary row.
    EXPECT_EQ(TIFFReadScanline(tif, line.data(), s, 0), 1);
    std::vector<uint16_t> v(static_cast<size_t>(t.width) * t.samples);
    for (size_t i = 0; i < v.size(); ++i) {
      // libtiff hands 16-bit samples over in the machine's own byte order, so they can be read
      // directly. Widening 8-bit samples lets the tests compare both depths with one type.
      v[i] = t.bits == 8 ? line[i] : reinterpret_cast<const uint16_t*>(line.data())[i];
    }
    t.scanlines.push_back(v);
  }
  TIFFClose(tif);
  return t;
}

// The draws of a default-state generator, as the writer takes them.
std::vector<float> Draws(int count) {
  // Position i is the draw with number i, not the one for sample i: the 8-bit colour path hands
  // out each pixel's draws in reverse, and the tests index accordingly.
  nxMersenneTwister g;
  std::vector<float> d;
  for (int i = 0; i < count; ++i) d.push_back(static_cast<float>(g.genrand()) * 0x1p-32f);
  return d;
}

// Options for one write; each call gives a record of its own.
std::unique_ptr<nxImageWriterFormatInfo> Options(
    int bits, nxImageWriterFormatInfo::TiffCompression compression) {
  // Callers pass the record as Options(...).get(). The temporary owner lives to the end of the
  // full expression, so the pointer is valid for the whole write but must not be kept.
  auto info = std::make_unique<nxImageWriterFormatInfo>();
  info->SetTiffRequiredOptions(bits, compression);
  return info;
}

class TiffWriter : public writer_test::ScratchFolder {};

// Three cases cover the three channel counts, both depths and the three compressions between them.
// The pixel values do not matter here.
TEST_F(TiffWriter, TagsDescribeTheImage) {
  const nxFImage rgb = MakeImage(5, 3, [](int, int) { return nxFCol(0.5f, 0.5f, 0.5f); });
  const nxFloatMap grey = MakeMap(5, 3, std::vector<float>(15, 0.5f));
  const nxImage rgba = MakeFloatImage(5, 3, 4, [](int, int, int) { return 0.5f; });
  struct Case {
    const char* what;
    const nxImage* image;
    int bits;
    nxImageWriterFormatInfo::TiffCompression compression;
    // Raw tag values: photometric 1 is grey with black at 0 and 2 is RGB; compression 1 is none, 5
    // LZW and 8 Deflate.
    uint16_t samples, photometric, compressionTag;
    // Only RGBA has a fourth sample to describe. The value 2 marks it as alpha that is not
    // multiplied into the colour.
    std::vector<uint16_t> extra;
  };
  const Case kCases[] = {
      {"grey 8 none", &grey, 8, nxImageWriterFormatInfo::kTiffNone, 1, 1, 1, {}},
      {"rgb 16 lzw", &rgb, 16, nxImageWriterFormatInfo::kTiffLZW, 3, 2, 5, {}},
      {"rgba 8 deflate", &rgba, 8, nxImageWriterFormatInfo::kTiffDeflate, 4, 2, 8, {2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".tif");
    ImageWriterTIFF writer;
    ASSERT_TRUE(writer.WriteFile(*c.image, path, Options(c.bits, c.compression).get()));
    const TiffFile t = ReadTiff(path);
    EXPECT_EQ(t.width, 5u);
    EXPECT_EQ(t.height, 3u);
    EXPECT_EQ(t.samples, c.samples);
    EXPECT_EQ(t.bits, c.bits);
    EXPECT_EQ(t.orientation, ORIENTATION_TOPLEFT);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(t.photometric, c.photometric);
    EXPECT_EQ(t.compression, c.compressionTag);
    EXPECT_EQ(t.extraSamples, c.extra);
    EXPECT_GE(t.rowsPerStrip, 3u);  // the default strip size holds these few rows
  }
  EXPECT_EQ(Files().size(), 3u);
}

// Passing no options must give 8 bits without compression, as checked below.
TEST_F(TiffWriter, GreyHalfIsDitheredTheSameOnEveryWrite) {
  const nxFloatMap map = MakeMap(1, 1, {0.5f});
  ImageWriterTIFF writer;
  ASSERT_TRUE(writer.WriteFile(map, Path("a.tif"), nullptr));
  ASSERT_TRUE(writer.WriteFile(map, Path("b.tif"), nullptr));
  const TiffFile t = ReadTiff(Path("a.tif"));
  EXPECT_EQ(t.bits, 8);
  EXPECT_EQ(t.compression, COMPRESSION_NONE);
  // 0.5 * 255 is 127.5, so a draw of at least 0.5 lifts the sample to 128 and a smaller one leaves
  // 127.
  const uint16_t expected = 127.5f + Draws(1)[0] >= 128.0f ? 128 : 127;
  EXPECT_EQ(t.scanlines[0][0], expected);
  // Whole files are compared, so neither the dither nor any tag may differ between two writes of
  // the same map.
  EXPECT_EQ(ReadBytes(Path("a.tif")), ReadBytes(Path("b.tif")));
}

TEST_F(TiffWriter, SamplesFollowTheDrawsAndTheLastRowComesFirst) {
  // Row 0 holds (0.2, 0.5, 0.7), row 1 (0.9, 0.1, 0.3): scanline 0 is row 1.
  const nxFImage image = MakeImage(1, 2, [](int, int y) {
    return y == 0 ? nxFCol(0.2f, 0.5f, 0.7f) : nxFCol(0.9f, 0.1f, 0.3f);
  });
  // Two pixels of three samples each. The draws follow the file and not the image in memory: row 1
  // is written first and takes draws 0 to 2, row 0 takes 3 to 5.
  const std::vector<float> d = Draws(6);
  ImageWriterTIFF writer;
  ASSERT_TRUE(
      writer.WriteFile(image, Path("8.tif"), Options(8, nxImageWriterFormatInfo::kTiffNone).get()));
  ASSERT_TRUE(writer.WriteFile(image, Path("16.tif"),
                               Options(16, nxImageWriterFormatInfo::kTiffNone).get()));
  const TiffFile t8 = ReadTiff(Path("8.tif"));
  const TiffFile t16 = ReadTiff(Path("16.tif"));
  // The draw is added before truncation. 0.9 at 8 bits is about 229.5 and becomes 229 or 230,
  // depending on the draw.
  auto q8 = [](float v, float n) { return static_cast<uint16_t>(v * 255.0f + n); };
  auto q16 = [](float v, float n) { return static_cast<uint16_t>(v * 65535.0f + n); };
  // 8 bits: red takes the third draw of the pixel, blue the first.
  EXPECT_EQ(t8.scanlines[0],
            (std::vector<uint16_t>{q8(0.9f, d[2]), q8(0.1f, d[1]), q8(0.3f, d[0])}));
  EXPECT_EQ(t8.scanlines[1],
            (std::vector<uint16_t>{q8(0.2f, d[5]), q8(0.5f, d[4]), q8(0.7f, d[3])}));
  EXPECT_EQ(t16.scanlines[0],
            (std::vector<uint16_t>{q16(0.9f, d[0]), q16(0.1f, d[1]), q16(0.3f, d[2])}));
  EXPECT_EQ(t16.scanlines[1],
            (std::vector<uint16_t>{q16(0.2f, d[3]), q16(0.5f, d[4]), q16(0.7f, d[5])}));
}

// Writes the same image at scale 1 and 2 and compares the files. The dither repeats from one write
// to the next, so a difference can come only from the scale.
TEST_F(TiffWriter, MultiplierChangesSixteenBitColourOnly) {
  nxFImage image = MakeImage(3, 2, [](int x, int y) { return nxFCol(0.1f * x, 0.2f * y, 0.3f); });
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    ImageWriterTIFF writer;
    image.SetValueScale(1.0);
    ASSERT_TRUE(writer.WriteFile(image, Path("one.tif"),
                                 Options(bits, nxImageWriterFormatInfo::kTiffNone).get()));
    image.SetValueScale(2.0);
    ASSERT_TRUE(writer.WriteFile(image, Path("two.tif"),
                                 Options(bits, nxImageWriterFormatInfo::kTiffNone).get()));
    // One line for both depths: the files must be equal at 8 bits and must differ at 16, where a
    // blue of 0.3 moves from about 19660 to about 39321.
    EXPECT_EQ(ReadBytes(Path("one.tif")) == ReadBytes(Path("two.tif")), bits == 8);
  }
}

// Covers the grey, RGB and RGBA paths, each at both depths, with alpha included in the
// four-channel images.
TEST_F(TiffWriter, ValuesOutsideTheRangeClamp) {
  const nxImage low = MakeFloatImage(2, 1, 4, [](int, int, int) { return -0.5f; });
  const nxImage high = MakeFloatImage(2, 1, 4, [](int, int, int) { return 7.0f; });
  const nxImage lowGrey = MakeFloatImage(2, 1, 1, [](int, int, int) { return -3.0f; });
  // Large enough that converting it to an integer without clamping first would be out of range.
  const nxImage highRgb = MakeFloatImage(2, 1, 3, [](int, int, int) { return 1e30f; });
  struct Case {
    const nxImage* image;
    int bits;
    uint16_t expected;
  };
  // Unclamped, 7.0 at 8 bits would be 1785, which does not fit the sample.
  const Case kCases[] = {{&low, 8, 0},       {&low, 16, 0},        {&high, 8, 255},
                         {&high, 16, 65535}, {&lowGrey, 8, 0},     {&lowGrey, 16, 0},
                         {&highRgb, 8, 255}, {&highRgb, 16, 65535}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.image->Channels()) + " channels, " + std::to_string(c.bits));
    ImageWriterTIFF writer;
    ASSERT_TRUE(writer.WriteFile(*c.image, Path("c.tif"),
                                 Options(c.bits, nxImageWriterFormatInfo::kTiffLZW).get()));
    const TiffFile t = ReadTiff(Path("c.tif"));
    // The expected row takes its length from the row read, so one value serves images of 1, 3 and
    // 4 channels.
    EXPECT_EQ(t.scanlines[0], std::vector<uint16_t>(t.scanlines[0].size(), c.expected));
  }
}

TEST_F(TiffWriter, ByteImagesAreCopiedAndFiltersApplyToColour) {
  nxBImage bytes;
  bytes.Init(0, 0, 2, 2);
  // Twelve different values, so that a swapped row, pixel or channel shows up.
  bytes.Pixel(0, 0) = {1, 2, 3};
  bytes.Pixel(1, 0) = {4, 5, 6};
  bytes.Pixel(0, 1) = {7, 8, 9};
  bytes.Pixel(1, 1) = {10, 11, 12};
  ImageWriterTIFF writer;
  ASSERT_TRUE(writer.WriteFile(bytes, Path("b.tif"), nullptr));
  const TiffFile t = ReadTiff(Path("b.tif"));
  // Exact values: bytes get no dither. The row with y = 1 comes first, as it does for float
  // images.
  EXPECT_EQ(t.scanlines[0], (std::vector<uint16_t>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(t.scanlines[1], (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));

  // A filter that blackens everything: the colour is filtered, the alpha is not.
  struct Black : nxFColFilter {
    // Ignores its input, so any colour left in the file would show that the filter was bypassed.
    nxFCol operator()(const nxFCol&) const override { return nxFCol(); }
  } black;
  nxImageWriterFormatInfo info;
  info.SetTiffRequiredOptions(8, nxImageWriterFormatInfo::kTiffNone);
  // The record is given the filter's address, so the filter must live until the write is done.
  info.SetToneMapAndGammaFilter(&black);
  // All four channels start at 2.0. Colour ends at 0 through the filter, while alpha skips it and
  // clamps to 255.
  const nxImage rgba = MakeFloatImage(1, 1, 4, [](int, int, int) { return 2.0f; });
  ASSERT_TRUE(writer.WriteFile(rgba, Path("f.tif"), &info));
  EXPECT_EQ(ReadTiff(Path("f.tif")).scanlines[0], (std::vector<uint16_t>{0, 0, 0, 255}));
}

// Three sources or options the writer does not support and one path it cannot create. The first
// three aim at an existing file, which must survive.
TEST_F(TiffWriter, RefusalsComeBeforeAnyFile) {
  const nxImage two = MakeFloatImage(2, 2, 2, [](int, int, int) { return 0.5f; });
  const nxFloatMap map = MakeMap(1, 1, {0.5f});
  nxBImage bytes;
  bytes.Init(0, 0, 1, 1);
  struct Case {
    const char* what;
    const nxImage* image;
    const nxImageWriterFormatInfo* info;
    std::string path;
    std::string message;
  };
  // These two own the records that the table refers to by plain pointer, so they must stay in
  // scope as long as the loop runs. Setting 12 bits is accepted by the record; the refusal is the
  // writer's.
  const auto bits12 = Options(12, nxImageWriterFormatInfo::kTiffNone);
  const auto bits16 = Options(16, nxImageWriterFormatInfo::kTiffNone);
  const Case kCases[] = {
      {"two channels", &two, nullptr, Path("old.tif"),
       "ImageWriterTIFF: Unsupported image depth\n\nImageWriterTIFF only supports 1, 3 or 4 "
       "channel images."},
      {"12 bits", &map, bits12.get(), Path("old.tif"),
       "ImageWriterTIFF: Unsupported bits per channel\n\nImageWriterTIFF only supports 8 or 16 "
       "bits per channel."},
      {"bytes at 16 bits", &bytes, bits16.get(), Path("old.tif"),
       "ImageWriterTIFF: Unsupported source\n\nImageWriterTIFF writes byte images at 8 bits and "
       "floating point images at 8 or 16 bits per channel."},
      {"missing folder", &map, nullptr, Path("none/x.tif"),
       "ImageWriterTIFF: Unable to open file! " + Path("none/x.tif") +
           ": No such file or directory\n\nPossible causes: folder doesn't exist or disk full."},
  };
  // Four bytes, matched by the size check at the end of the loop.
  writer_test::WriteText(Path("old.tif"), "keep");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ImageWriterTIFF writer;
    bool ok = true;
    const auto o = Capture([&] { ok = writer.WriteFile(*c.image, c.path, c.info); });
    EXPECT_FALSE(ok);
    // The complete error output is compared, so a second message, for example one from libtiff,
    // would fail the case.
    EXPECT_EQ(o.err, std::string("ERROR: ") + c.message + "\n");
    // Shows both that the old file is still there and that no temporary was left beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"old.tif"});
    EXPECT_EQ(ReadBytes(Path("old.tif")).size(), 4u);
  }
}

// The device opens normally but refuses data for lack of space, so the failure arises while
// writing or closing.
TEST_F(TiffWriter, AFullDeviceFails) {
  const nxFloatMap map = MakeMap(64, 64, std::vector<float>(64 * 64, 0.5f));
  ImageWriterTIFF writer;
  bool ok = true;
  const auto o = Capture([&] { ok = writer.WriteFile(map, "/dev/full", nullptr); });
  EXPECT_FALSE(ok);
  // Only the presence of an error is checked, not its wording or the number of messages.
  EXPECT_NE(o.err.find("ERROR: "), std::string::npos);
}

TEST_F(TiffWriter, EverySampleFollowsItsDrawMultiplierAndOffset) {
  // One pixel (0.1, 0.2, 0.3) with alpha 0.4, under multiplier 2 and offset 0.125: 16-bit colour
  // and grey take the map, alpha and 8-bit colour do not.
  const float m = 2.0f, o = 0.125f;
  // Sets the scale and offset on a copy, and returns it by value so that the tables below can
  // point to named images.
  auto mapped = [&](const nxImage& source) {
    nxImage copy = source;
    copy.SetValueScale(m);
    copy.SetValueOffset(o);
    return copy;
  };
  const nxImage grey = mapped(MakeFloatImage(1, 1, 1, [](int, int, int) { return 0.1f; }));
  const nxImage rgb =
      mapped(MakeFloatImage(1, 1, 3, [](int, int, int c) { return 0.1f * float(c + 1); }));
  const nxImage rgba =
      mapped(MakeFloatImage(1, 1, 4, [](int, int, int c) { return 0.1f * float(c + 1); }));
  // One set of four draws serves all cases, because each write starts the sequence anew.
  const std::vector<float> d = Draws(4);
  auto q8 = [](float v, float n) { return static_cast<uint16_t>(v * 255.0f + n); };
  auto q16 = [](float v, float n) { return static_cast<uint16_t>(v * 65535.0f + n); };
  // 0.1 becomes 0.1 * 2 + 0.125 = 0.325, which is about 82.9 at 8 bits and 21298.9 at 16. Without
  // the map it would be 25.5 and 6553.5, far outside what dither could explain.
  auto map = [&](float v) { return v * m + o; };
  struct Case {
    const char* what;
    const nxImage* image;
    int bits;
    // In file order: red, green, blue, then alpha. The index into d shows which draw each sample
    // takes, and a missing map() marks the samples that stay unscaled.
    std::vector<uint16_t> samples;
  };
  const Case kCases[] = {
      {"grey 8", &grey, 8, {q8(map(0.1f), d[0])}},
      {"grey 16", &grey, 16, {q16(map(0.1f), d[0])}},
      {"rgb 16", &rgb, 16, {q16(map(0.1f), d[0]), q16(map(0.2f), d[1]), q16(map(0.3f), d[2])}},
      {"rgba 16",
       &rgba,
       16,
       {q16(map(0.1f), d[0]), q16(map(0.2f), d[1]), q16(map(0.3f), d[2]), q16(0.4f, d[3])}},
      // Alpha takes the first draw, then blue, green and red.
      {"rgba 8", &rgba, 8, {q8(0.1f, d[3]), q8(0.2f, d[2]), q8(0.3f, d[1]), q8(0.4f, d[0])}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".tif");
    ASSERT_TRUE(ImageWriterTIFF().WriteFile(
        *c.image, path, Options(c.bits, nxImageWriterFormatInfo::kTiffNone).get()));
    // Exact equality, so the lambdas must do the same float arithmetic as the writer: multiply,
    // add the draw, truncate.
    EXPECT_EQ(ReadTiff(path).scanlines[0], c.samples);
  }
}

TEST_F(TiffWriter, RowsPerStripIsTheScanlinesByteCount) {
  // libtiff's default strip size hands back a positive request as it is, so a strip holds as
  // many rows as a scanline has bytes.
  const nxFloatMap grey = MakeMap(5, 3, std::vector<float>(15, 0.5f));
  const nxFImage rgb = MakeImage(7, 2, [](int, int) { return nxFCol(0.5f, 0.5f, 0.5f); });
  const nxImage rgba = MakeFloatImage(3, 2, 4, [](int, int, int) { return 0.5f; });
  struct Case {
    const nxImage* image;
    int bits;
    // Width * channels * bytes per sample. It exceeds the two or three rows of these images, so
    // each file holds a single strip.
    uint32_t rowsPerStrip;
  };
  // The RGB image 7 pixels wide has 7 * 3 = 21 bytes per scanline at 8 bits and 42 at 16. LZW is
  // on for all cases, and the number still follows the uncompressed size.
  const Case kCases[] = {{&grey, 8, 5},  {&grey, 16, 10}, {&rgb, 8, 21},
                         {&rgb, 16, 42}, {&rgba, 8, 12},  {&rgba, 16, 24}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.image->Channels()) + " channels, " + std::to_string(c.bits));
    ASSERT_TRUE(ImageWriterTIFF().WriteFile(
        *c.image, Path("s.tif"), Options(c.bits, nxImageWriterFormatInfo::kTiffLZW).get()));
    // The tag keeps the requested number of rows even though the image has fewer, so it is
    // compared exactly.
    EXPECT_EQ(ReadTiff(Path("s.tif")).rowsPerStrip, c.rowsPerStrip);
  }
}

}  // namespace
