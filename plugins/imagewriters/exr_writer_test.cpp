// Tests of the EXR and layered EXR writers, read back with the EXR library.
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfInputPart.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <gtest/gtest.h>

#include <Imath/half.h>
#include <cmath>
#include <string>
#include <vector>

#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

using writer_test::Capture;
using writer_test::MakeFloatImage;
using writer_test::MakeImage;
using writer_test::MakeMap;

using LayerDesc = nxLayeredImageWriter::LayerDesc;

// One channel of one part, read as floats, scanline 0 (the top) first.
std::vector<float> ReadChannel(const std::string& path, int part, const std::string& channel,
                               Imf::PixelType* type = nullptr) {
  // The multi-part reader also opens ordinary single-part files, as part 0, so one helper serves
  // the plain and the layered tests.
  Imf::MultiPartInputFile file(path.c_str());
  Imf::InputPart in(file, part);
  const Imath::Box2i dw = in.header().dataWindow();
  const int width = dw.max.x - dw.min.x + 1;
  const int height = dw.max.y - dw.min.y + 1;
  // Looking up a channel the file lacks throws here. A caller that passes no type skips the
  // lookup, and the library then fills a missing channel with zeros instead of failing.
  if (type) *type = in.header().channels()[channel.c_str()].type;
  std::vector<float> values(static_cast<size_t>(width) * height);
  Imf::FrameBuffer frame;
  // The library converts on reading, so half channels arrive as floats too. Make shifts the base
  // pointer by the data window's origin, which puts the window's first pixel at values[0] and
  // pixel (x, s) at s * width + x.
  frame.insert(channel, Imf::Slice::Make(Imf::FLOAT, values.data(), dw));
  in.setFrameBuffer(frame);
  in.readPixels(dw.min.y, dw.max.y);
  return values;
}

// The library keeps channels sorted by name, not in the order they were added, so expected lists
// must be in byte order: B, G, R, and capitals before lower case.
std::vector<std::string> ChannelNames(const Imf::Header& header) {
  std::vector<std::string> names;
  for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
    names.push_back(it.name());
  }
  return names;
}

// Makes strings of the literals so that EXPECT_EQ compares text rather than pointers.
std::vector<std::string> Names(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

class ExrWriter : public writer_test::ScratchFolder {};

TEST_F(ExrWriter, MapIsStoredAsYUnderMultiplierAndOffsetLastRowFirst) {
  // The values are listed row 0 first, so row 1 is 1, -2, 3.125. Under v * 2 + 1 it becomes 3, -3,
  // 7.25, which is what the file's first scanline must hold.
  nxFloatMap map = MakeMap(3, 2, {0.0f, 0.25f, 0.5f, 1.0f, -2.0f, 3.125f});
  map.SetValueScale(2.0);
  map.SetValueOffset(1.0);
  nxImageWriterFormatInfo info;
  info.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  ImageWriterEXR writer;
  ASSERT_TRUE(writer.WriteFile(map, Path("map.exr"), &info));
  // The finished file must be alone in the folder, with no working file left beside it.
  EXPECT_EQ(Files(), Names({"map.exr"}));

  Imf::InputFile file(Path("map.exr").c_str());
  const Imf::Header& h = file.header();
  EXPECT_EQ(ChannelNames(h), Names({"Y"}));
  // Window corners are inclusive: 3 x 2 pixels run from (0, 0) to (2, 1).
  EXPECT_EQ(h.dataWindow(), Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(2, 1)));
  EXPECT_EQ(h.displayWindow(), Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(2, 1)));
  EXPECT_EQ(h.compression(), Imf::ZIP_COMPRESSION);
  EXPECT_EQ(h.lineOrder(), Imf::INCREASING_Y);
  EXPECT_EQ(h.pixelAspectRatio(), 1.0f);
  EXPECT_EQ(h.screenWindowWidth(), 1.0f);
  EXPECT_EQ(h.screenWindowCenter(), Imath::V2f(0.0f, 0.0f));
  EXPECT_FALSE(h.channels()["Y"].pLinear);

  Imf::PixelType type;
  const std::vector<float> y = ReadChannel(Path("map.exr"), 0, "Y", &type);
  EXPECT_EQ(type, Imf::FLOAT);
  // Scanline 0 is the map's row 1.
  EXPECT_EQ(y, (std::vector<float>{3.0f, -3.0f, 7.25f, 1.0f, 1.5f, 2.0f}));
}

TEST_F(ExrWriter, RgbChannelsTakeThePixelTypeOfTheFormatInfo) {
  // 0.1, 0.3 and 1/3 have no exact half value, so a file written with the wrong sample type would
  // show in the values as well as in the header.
  const nxFImage image =
      MakeImage(2, 2, [](int x, int y) { return nxFCol(0.1f * x, 0.3f + y, 1.0f / 3.0f); });
  nxImageWriterFormatInfo half, single;
  half.SetExrPixelType(nxImageWriterFormatInfo::kExrHalf);
  single.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  struct Case {
    const char* what;
    const nxImageWriterFormatInfo* info;
    Imf::PixelType type;
  };
  // Without a format info the writer must fall back to half.
  const Case kCases[] = {{"half", &half, Imf::HALF},
                         {"float", &single, Imf::FLOAT},
                         {"no format info", nullptr, Imf::HALF}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".exr");
    ImageWriterEXR writer;
    ASSERT_TRUE(writer.WriteFile(image, path, c.info));
    Imf::InputFile file(path.c_str());
    EXPECT_EQ(ChannelNames(file.header()), Names({"B", "G", "R"}));
    for (int ch = 0; ch < 3; ++ch) {
      Imf::PixelType type;
      const std::vector<float> v = ReadChannel(path, 0, std::string(1, "RGB"[ch]), &type);
      EXPECT_EQ(type, c.type);
      for (int s = 0; s < 2; ++s) {
        for (int x = 0; x < 2; ++x) {
          // Row 1 - s undoes the flip in a two-row image: scanline 0 holds row 1 and scanline 1
          // holds row 0.
          const float stored = image.Pixel(x, 1 - s)[ch];
          // Rounding the source through half gives the exact number a half file can hold, so the
          // comparison needs no tolerance.
          const float expected = c.type == Imf::HALF ? float(Imath::half(stored)) : stored;
          EXPECT_EQ(v[static_cast<size_t>(s) * 2 + x], expected) << "channel " << ch;
        }
      }
    }
  }
}

TEST_F(ExrWriter, HugeValuesBecomeHalfInfinity) {
  // The largest finite half is 65504, so 1e6 overflows. The write must still succeed and store
  // positive infinity rather than clamp or refuse.
  const nxFloatMap map = MakeMap(1, 1, {1e6f});
  ImageWriterEXR writer;
  ASSERT_TRUE(writer.WriteFile(map, Path("inf.exr"), nullptr));
  const std::vector<float> y = ReadChannel(Path("inf.exr"), 0, "Y");
  EXPECT_TRUE(std::isinf(y[0]) && y[0] > 0);
}

TEST_F(ExrWriter, RefusalsComeBeforeAnyFile) {
  const nxImage four = MakeFloatImage(2, 2, 4, [](int, int, int) { return 0.5f; });
  const nxImage two = MakeFloatImage(2, 2, 2, [](int, int, int) { return 0.5f; });
  const nxFImage rgb = MakeImage(2, 2, [](int, int) { return nxFCol(1, 1, 1); });
  nxBImage bytes;
  bytes.Init(0, 0, 2, 2);
  nxImageWriterFormatInfo badType;
  // The cast forces in a number that stands for neither half nor float, to reach the writer's
  // check of the pixel type.
  badType.SetExrPixelType(static_cast<nxImageWriterFormatInfo::ExrPixelType>(3));
  struct Case {
    const char* what;
    const nxImage* image;
    const nxImageWriterFormatInfo* info;
    const char* message;
  };
  const Case kCases[] = {
      {"four channels", &four, nullptr, "ImageWriterEXR: Cannot save images with 4 channels."},
      {"two channels", &two, nullptr, "ImageWriterEXR: Cannot save images with 2 channels."},
      {"pixel type 3", &rgb, &badType, "ImageWriterEXR: Expected 16-bit (half) or 32-bit (float)."},
      {"byte image", &bytes, nullptr,
       "ImageWriterEXR: Cannot save image: Only supports sources with floating point pixels."},
  };
  // The destination exists beforehand, so the loop can tell a refusal that leaves it alone from
  // one that truncates or removes it first.
  writer_test::WriteText(Path("old.exr"), "a good file");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ImageWriterEXR writer;
    bool ok = true;
    const auto o = Capture([&] { ok = writer.WriteFile(*c.image, Path("old.exr"), c.info); });
    EXPECT_FALSE(ok);
    // The whole error output is compared, so a refusal prints this one line and nothing else.
    EXPECT_EQ(o.err, std::string("ERROR: ") + c.message + "\n");
    EXPECT_EQ(Files(), Names({"old.exr"}));
    // "a good file" is 11 bytes long, so an unchanged size shows that the old content was not cut
    // or replaced by an image.
    EXPECT_EQ(writer_test::ReadBytes(Path("old.exr")).size(), 11u);
  }
}

TEST_F(ExrWriter, LibraryFailuresGiveTheLibrarysText) {
  const nxFloatMap map = MakeMap(2, 2, {1, 2, 3, 4});
  struct Case {
    const char* what;
    std::string path;
    const char* cause;
  };
  // The two causes strike at different stages: the missing folder stops the file from being
  // created, while /dev/full, a Linux device, opens normally and fails when data is written to it.
  const Case kCases[] = {
      {"missing folder", Path("no/such/folder/x.exr"), "No such file or directory"},
      {"full device", "/dev/full", "No space left on device"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ImageWriterEXR writer;
    bool ok = true;
    const auto o = Capture([&] { ok = writer.WriteFile(map, c.path, nullptr); });
    EXPECT_FALSE(ok);
    // rfind with position 0 is a starts-with test. The line with path and system cause is fixed,
    // but the library's own text after the blank line may vary, so it is not compared.
    EXPECT_EQ(o.err.rfind("ERROR: ImageWriterEXR: Error writing the EXR file. " + c.path + ": " +
                              c.cause + "\n\n",
                          0),
              0u)
        << o.err;
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(ExrWriter, AWriteThatFailsHalfwayLeavesTheOldFileAlone) {
  std::vector<float> noise(128 * 128);
  // The multiplication scatters the samples over 0 to 999 (in 64-bit arithmetic i = 1 gives 761, i
  // = 2 gives 522). A smooth or constant map could compress to less than the 2000 bytes allowed
  // below, and the write would then succeed.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = float((i * 2654435761u) % 1000);
  const nxFloatMap map = MakeMap(128, 128, noise);
  writer_test::WriteText(Path("old.exr"), "a good file");
  bool ok = true;
  writer_test::Output o;
  {
    // The limit lives in this inner block, so it covers the write but not the checks after it.
    writer_test::FileSizeLimit limit(2000);
    ImageWriterEXR writer;
    o = Capture([&] { ok = writer.WriteFile(map, Path("old.exr"), nullptr); });
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(o.err.rfind("ERROR: ImageWriterEXR: Error writing the EXR file. " + Path("old.exr") +
                            ": File too large\n\n",
                        0),
            0u)
      << o.err;
  // Neither a partial image nor a working file may remain next to the old one.
  EXPECT_EQ(Files(), Names({"old.exr"}));
  EXPECT_EQ(writer_test::ReadBytes(Path("old.exr")).size(), 11u);
}

// ---- layered ----

class LayeredExrWriter : public writer_test::ScratchFolder {
 protected:
  // Beauty (x + 10y, 100 + x, -x), depth (grey 5 + x + 10y, one channel), normal (RGB).
  LayeredExrWriter()
      : beauty_(MakeImage(
            3, 2,
            [](int x, int y) { return nxFCol(float(x + 10 * y), float(100 + x), float(-x)); })),
        depth_(MakeMap(3, 2, {5, 6, 7, 15, 16, 17})),
        normal_(MakeImage(3, 2, [](int x, int y) { return nxFCol(0.5f, float(y), float(x)); })) {
    // The multiplier is set on the depth layer alone, so a writer that dropped it, or applied it
    // to the neighbouring layers, would fail the value checks.
    depth_.SetValueScale(2.0);
    // The layer descriptions point at the fixture's own images, which therefore have to outlive
    // every write. Layer 0 keeps its empty name, and so its channels are plain R, G and B.
    layers_[0].image = &beauty_;
    layers_[1].name = "lvSurfDepth";
    layers_[1].image = &depth_;
    layers_[2].name = "lvSurfNormal";
    layers_[2].image = &normal_;
  }

  // The value a layer's channel (0 R, 1 G, 2 B) holds at file scanline s.
  float Expected(int layer, int channel, int x, int s) const {
    // The images are two rows high and stored last row first, so scanline 0 maps to row 1.
    const int row = 1 - s;
    // Grey layers hold the same value in R, G and B, so the channel is ignored. At x = 0, s = 0
    // the depth is 15 and the file must hold 30.
    if (layer == 1) return depth_.Pixel(x, row) * 2.0f;
    return (layer == 0 ? beauty_ : normal_).Pixel(x, row)[channel];
  }

  // The prefix includes the dot ("lvSurfDepth."), or is empty for the unnamed layer. The part is
  // separate from the layer because with one part all layers are read from part 0.
  void ExpectLayerValues(const std::string& path, int part, int layer, const std::string& prefix,
                         Imf::PixelType type) {
    for (int c = 0; c < 3; ++c) {
      Imf::PixelType stored;
      const std::vector<float> v = ReadChannel(path, part, prefix + "RGB"[c], &stored);
      EXPECT_EQ(stored, type);
      for (int s = 0; s < 2; ++s) {
        for (int x = 0; x < 3; ++x) {
          // Exact comparison is sound because the fixture uses small whole numbers and 0.5, which
          // float and half both represent exactly.
          EXPECT_EQ(v[static_cast<size_t>(s) * 3 + x], Expected(layer, c, x, s))
              << prefix << "RGB"[c] << " at " << x << ", " << s;
        }
      }
    }
  }

  nxFImage beauty_;
  nxFloatMap depth_;
  nxFImage normal_;
  LayerDesc layers_[3];
};

TEST_F(LayeredExrWriter, OnePartHoldsEveryLayersChannels) {
  nxImageWriterFormatInfo info;
  info.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  info.SetExrPreferMultiPart(false);
  LayeredImageWriterEXR writer;
  ASSERT_TRUE(writer.WriteFile(Path("l.exr"), layers_, 3, &info));
  Imf::MultiPartInputFile file(Path("l.exr").c_str());
  ASSERT_EQ(file.parts(), 1);
  // Sorted by name, the unnamed layer's capitals come ahead of the lower-case prefixes. The
  // layers' own order therefore does not show in this list.
  EXPECT_EQ(ChannelNames(file.header(0)),
            Names({"B", "G", "R", "lvSurfDepth.B", "lvSurfDepth.G", "lvSurfDepth.R",
                   "lvSurfNormal.B", "lvSurfNormal.G", "lvSurfNormal.R"}));
  ExpectLayerValues(Path("l.exr"), 0, 0, "", Imf::FLOAT);
  ExpectLayerValues(Path("l.exr"), 0, 1, "lvSurfDepth.", Imf::FLOAT);
  ExpectLayerValues(Path("l.exr"), 0, 2, "lvSurfNormal.", Imf::FLOAT);
}

TEST_F(LayeredExrWriter, PreferringMultiPartGivesOnePartPerLayer) {
  nxImageWriterFormatInfo info;
  // The multi-part preference is left unset here, and the second case passes no info at all. Both
  // must give three parts, which pins multi-part as the default.
  info.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  struct Case {
    const char* what;
    const nxImageWriterFormatInfo* info;
    Imf::PixelType type;
  };
  const Case kCases[] = {{"float, multi-part", &info, Imf::FLOAT},
                         {"no format info", nullptr, Imf::HALF}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".exr");
    LayeredImageWriterEXR writer;
    ASSERT_TRUE(writer.WriteFile(path, layers_, 3, c.info));
    Imf::MultiPartInputFile file(path.c_str());
    ASSERT_EQ(file.parts(), 3);
    const char* kPrefixes[3] = {"", "lvSurfDepth.", "lvSurfNormal."};
    for (int part = 0; part < 3; ++part) {
      const Imf::Header& h = file.header(part);
      // name() throws when a header has no name attribute, so the first part must carry one even
      // though its layer name is empty.
      EXPECT_EQ(h.name(), std::string(layers_[part].name.Str()));
      EXPECT_EQ(h.type(), Imf::SCANLINEIMAGE);
      EXPECT_EQ(h.version(), 1);
      EXPECT_EQ(h.compression(), Imf::ZIP_COMPRESSION);
      const std::string p = kPrefixes[part];
      EXPECT_EQ(ChannelNames(h), (std::vector<std::string>{p + "B", p + "G", p + "R"}));
      // Every value of the fixture is exact in half too.
      ExpectLayerValues(path, part, part, p, c.type);
    }
  }
}

TEST_F(LayeredExrWriter, OneLayerIsAnOrdinaryFile) {
  struct Case {
    const char* what;
    LayerDesc layer;
    std::vector<std::string> channels;
  };
  const Case kCases[] = {
      {"RGB layer", layers_[2], Names({"lvSurfNormal.B", "lvSurfNormal.G", "lvSurfNormal.R"})},
      {"grey layer", layers_[1], Names({"Y"})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".exr");
    LayeredImageWriterEXR writer;
    // No format info means multi-part for several layers, so this also shows that the preference
    // has no effect on a single layer.
    ASSERT_TRUE(writer.WriteFile(path, &c.layer, 1, nullptr));
    Imf::MultiPartInputFile file(path.c_str());
    EXPECT_EQ(file.parts(), 1);
    EXPECT_FALSE(file.header(0).hasName());
    EXPECT_EQ(ChannelNames(file.header(0)), c.channels);
  }
}

TEST_F(LayeredExrWriter, FourChannelLayersAmongOthersAreGrey) {
  // Channels lie 100 apart, so the values reveal which one was taken as grey. The expected 10, 11,
  // 12, 0, 1, 2 is channel 0, row 1 first; channel 1 would give 110 and up.
  const nxImage four =
      MakeFloatImage(3, 2, 4, [](int x, int y, int c) { return float(x + 10 * y + 100 * c); });
  LayerDesc layers[2] = {layers_[0], {"rgba", &four}};
  nxImageWriterFormatInfo info;
  info.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  info.SetExrPreferMultiPart(false);
  LayeredImageWriterEXR writer;
  ASSERT_TRUE(writer.WriteFile(Path("g.exr"), layers, 2, &info));
  for (const char* channel : {"rgba.R", "rgba.G", "rgba.B"}) {
    EXPECT_EQ(ReadChannel(Path("g.exr"), 0, channel), (std::vector<float>{10, 11, 12, 0, 1, 2}))
        << channel;
  }
}

TEST_F(LayeredExrWriter, MismatchedLayersAreRefusedBeforeAnyFile) {
  const nxFImage small = MakeImage(2, 2, [](int, int) { return nxFCol(); });
  const nxImage four = MakeFloatImage(3, 2, 4, [](int, int, int) { return 0.0f; });
  nxImageWriterFormatInfo onePart, badType;
  // The writer's own duplicate-name message belongs to the one-part form, where both layers would
  // claim the same channel names. With the default multi-part form, equal names take the path
  // tested in EqualPartNamesFailWithTheLibrarysText.
  onePart.SetExrPreferMultiPart(false);
  badType.SetExrPixelType(static_cast<nxImageWriterFormatInfo::ExrPixelType>(0));
  const LayerDesc twoEmpty[2] = {{"", &beauty_}, {"", &normal_}};
  const LayerDesc sameName[2] = {{"lvSurfDepth", &beauty_}, {"lvSurfDepth", &normal_}};
  const LayerDesc sizes[2] = {{"", &beauty_}, {"small", &small}};
  // Four channels are refused for a lone layer, which is written like a plain image, although the
  // same layer among others is stored as grey.
  const LayerDesc oneFour[1] = {{"x", &four}};
  struct Case {
    const char* what;
    const LayerDesc* layers;
    int count;
    const nxImageWriterFormatInfo* info;
    const char* message;
  };
  const Case kCases[] = {
      {"two empty names", twoEmpty, 2, &onePart,
       "ImageWriterEXR: Cannot setup layers because multiple layers share the same name"},
      {"equal names, one part", sameName, 2, &onePart,
       "ImageWriterEXR: Cannot setup layers because multiple layers share the same name"},
      {"unequal sizes", sizes, 2, nullptr,
       "ImageWriterEXR: Need all layers to have the same width and height."},
      {"single four-channel layer", oneFour, 1, nullptr,
       "ImageWriterEXR: Cannot save images with 4 channels."},
      {"pixel type 0", layers_, 3, &badType,
       "LayeredImageWriterEXR: Expected 16-bit (half) or 32-bit (float)."},
      {"no layers", layers_, 0, nullptr, "ImageWriterEXR: No layers to write."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    LayeredImageWriterEXR writer;
    bool ok = true;
    const auto o =
        Capture([&] { ok = writer.WriteFile(Path("x.exr"), c.layers, c.count, c.info); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err, std::string("ERROR: ") + c.message + "\n");
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(LayeredExrWriter, EqualPartNamesFailWithTheLibrarysText) {
  // Parts of one file need distinct names. Without a format info these layers go to separate
  // parts, so the clash surfaces as an exception from the library and not as the writer's
  // duplicate-name message.
  const LayerDesc sameName[2] = {{"lvSurfDepth", &beauty_}, {"lvSurfDepth", &normal_}};
  LayeredImageWriterEXR writer;
  bool ok = true;
  const auto o = Capture([&] { ok = writer.WriteFile(Path("x.exr"), sameName, 2, nullptr); });
  EXPECT_FALSE(ok);
  // The library's refusal has no reason from the system: the line names the file, its text follows.
  EXPECT_EQ(o.err.rfind(
                "ERROR: ImageWriterEXR: Error writing the EXR file. " + Path("x.exr") + "\n\n", 0),
            0u)
      << o.err;
  // Although the failure comes from the library, nothing may be left in the folder.
  EXPECT_TRUE(Files().empty());
}

}  // namespace

namespace {

// Each of R, G and B is 2v + 1 of its own stored value, and a grey layer's value goes through
// the same map into all three; the first scanline is the last row.
TEST_F(ExrWriter, EveryColourChannelIsStoredUnderTheMultiplierAndOffset) {
  // The three channels start from different bases and rows differ by 10, so swapped channels,
  // swapped rows or a multiplier applied to one channel alone would each change the result.
  nxFImage rgb = MakeImage(2, 2, [](int x, int y) {
    return nxFCol(0.25f + x + 10 * y, -1.5f + x + 10 * y, 3.0f + x + 10 * y);
  });
  rgb.SetValueScale(2.0);
  rgb.SetValueOffset(1.0);
  nxFloatMap grey = MakeMap(2, 2, {0.5f, 1.5f, -4.0f, 8.0f});
  grey.SetValueScale(2.0);
  grey.SetValueOffset(1.0);
  nxImageWriterFormatInfo info;
  info.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  info.SetExrPreferMultiPart(false);
  ASSERT_TRUE(ImageWriterEXR().WriteFile(rgb, Path("rgb.exr"), &info));
  const LayerDesc layers[2] = {{"", &rgb}, {"grey", &grey}};
  // The same RGB image goes through both writers, and its channels must come out identical from
  // the plain and the layered file.
  ASSERT_TRUE(LayeredImageWriterEXR().WriteFile(Path("layers.exr"), layers, 2, &info));

  // One row per channel in R, G, B order, with image row 1 first. R at (0, 1) is 0.25 + 10 =
  // 10.25, stored as 21.5. All inputs are multiples of a quarter, so the float results are exact.
  const std::vector<float> kColour[3] = {
      {2 * 10.25f + 1, 2 * 11.25f + 1, 2 * 0.25f + 1, 2 * 1.25f + 1},
      {2 * 8.5f + 1, 2 * 9.5f + 1, 2 * -1.5f + 1, 2 * -0.5f + 1},
      {2 * 13.0f + 1, 2 * 14.0f + 1, 2 * 3.0f + 1, 2 * 4.0f + 1}};
  // Row 1 of the grey map is -4 and 8, stored as -7 and 17; row 0 follows as 2 and 4.
  const std::vector<float> kGrey = {2 * -4.0f + 1, 2 * 8.0f + 1, 2 * 0.5f + 1, 2 * 1.5f + 1};
  for (int c = 0; c < 3; ++c) {
    const std::string name(1, "RGB"[c]);
    EXPECT_EQ(ReadChannel(Path("rgb.exr"), 0, name), kColour[c]) << name;
    EXPECT_EQ(ReadChannel(Path("layers.exr"), 0, name), kColour[c]) << name;
    EXPECT_EQ(ReadChannel(Path("layers.exr"), 0, "grey." + name), kGrey) << name;
  }
}

}  // namespace
