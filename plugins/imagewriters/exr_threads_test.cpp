// The EXR writers on the library's threads: the bytes of a file do not depend on how many threads
// compress it, nor on how many lines each call hands over.
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputPart.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfMultiPartOutputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfOutputPart.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/ImfVersion.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

using LayerDesc = nxLayeredImageWriter::LayerDesc;
using writer_test::MakeFloatImage;
using writer_test::ReadBytes;

// The library's thread count for a scope, put back afterwards.
class LibraryThreads {
 public:
  explicit LibraryThreads(int count) : previous_(Imf::globalThreadCount()) {
    Imf::setGlobalThreadCount(count);
  }
  ~LibraryThreads() { Imf::setGlobalThreadCount(previous_); }

 private:
  int previous_;
};

// One part's pixels as stored, per channel, scanline 0 first.
struct StoredPart {
  Imf::Header header;
  std::vector<std::vector<char>> channels;
};

// The file's headers and pixels written again by the library on the calling thread, one
// scanline per call: the bytes the file must have whatever its writer's threads and calls.
std::vector<unsigned char> WrittenLineByLine(const std::string& path) {
  Imf::MultiPartInputFile in(path.c_str());
  std::vector<StoredPart> parts(static_cast<size_t>(in.parts()));
  for (int p = 0; p < in.parts(); ++p) {
    StoredPart& part = parts[static_cast<size_t>(p)];
    part.header = in.header(p);
    // The reader gives a single part file's header the part type the file does not hold.
    if (!Imf::isMultiPart(in.version())) part.header.erase("type");
    const Imath::Box2i dw = part.header.dataWindow();
    const size_t pixels = static_cast<size_t>(dw.max.x - dw.min.x + 1) * (dw.max.y - dw.min.y + 1);
    Imf::FrameBuffer frame;
    for (auto it = part.header.channels().begin(); it != part.header.channels().end(); ++it) {
      const size_t size = it.channel().type == Imf::HALF ? 2 : 4;
      part.channels.emplace_back(pixels * size);
      frame.insert(it.name(), Imf::Slice::Make(it.channel().type, part.channels.back().data(), dw));
    }
    Imf::InputPart reader(in, p);
    reader.setFrameBuffer(frame);
    reader.readPixels(dw.min.y, dw.max.y);
  }

  Imf::StdOSStream stream;
  auto writeLines = [](const StoredPart& part, auto& out) {
    const Imath::Box2i dw = part.header.dataWindow();
    const int width = dw.max.x - dw.min.x + 1;
    for (int s = dw.min.y; s <= dw.max.y; ++s) {
      Imf::FrameBuffer frame;
      size_t c = 0;
      for (auto it = part.header.channels().begin(); it != part.header.channels().end();
           ++it, ++c) {
        const size_t size = it.channel().type == Imf::HALF ? 2 : 4;
        const char* row =
            part.channels[c].data() + static_cast<size_t>(s - dw.min.y) * width * size;
        frame.insert(it.name(),
                     Imf::Slice::Make(it.channel().type, row, Imath::V2i(dw.min.x, s), width, 1));
      }
      out.setFrameBuffer(frame);
      out.writePixels(1);
    }
  };
  if (!Imf::isMultiPart(in.version())) {
    Imf::OutputFile out(stream, parts[0].header, 0);
    writeLines(parts[0], out);
  } else {
    std::vector<Imf::Header> headers;
    for (const StoredPart& part : parts) headers.push_back(part.header);
    Imf::MultiPartOutputFile out(stream, headers.data(), static_cast<int>(headers.size()), false,
                                 0);
    for (size_t p = 0; p < parts.size(); ++p) {
      Imf::OutputPart part(out, static_cast<int>(p));
      writeLines(parts[p], part);
    }
  }
  const std::string s = stream.str();
  return std::vector<unsigned char>(s.begin(), s.end());
}

// Samples that do not repeat, so every line block compresses to its own bytes.
float Noise(int x, int y, int c) {
  const unsigned h =
      (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (unsigned(c) * 83492791u);
  return float(h % 100000u) / 997.0f - 20.0f;
}

class ExrThreads : public writer_test::ScratchFolder {
 protected:
  // The writer gives the library its threads at its first write; after this one a test's own
  // count holds.
  void SetUp() override {
    writer_test::ScratchFolder::SetUp();
    const nxImage one = MakeFloatImage(1, 1, 1, Noise);
    ASSERT_TRUE(ImageWriterEXR().WriteFile(one, Path("first.exr"), nullptr));
    std::filesystem::remove(Path("first.exr"));
  }
};

// In a fresh process the first write starts a library thread for each core the renderer may
// use, and none for one core: that write compresses on the calling thread.
TEST(ExrLibraryThreads, TheFirstWriteGivesTheLibraryTheCoresToUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int cores;
    int libraryThreads;
  };
  const Case kCases[] = {{1, 0}, {3, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cores) + " cores");
    EXPECT_EXIT(
        {
          nxSetFinalOverrideNumCores(true, c.cores);
          const nxImage image = MakeFloatImage(4, 40, 3, Noise);
          const std::string path = "/tmp/lv_exr_threads_" + std::to_string(getpid()) + ".exr";
          const bool ok = ImageWriterEXR().WriteFile(image, path, nullptr);
          std::remove(path.c_str());
          std::_Exit(ok && Imf::globalThreadCount() == c.libraryThreads ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Every way the writers store a frame, on frames of one line, of a part of a line block and of
// several calls' worth of lines with a part block at the end, on 0 to 8 threads of the library.
TEST_F(ExrThreads, EveryPathGivesTheBytesOfALineByLineWriteOnAnyThreadCount) {
  struct Size {
    int width, height;
  };
  const Size kSizes[] = {{5, 1}, {7, 13}, {61, 203}};
  const int kThreads[] = {0, 1, 3, 8};
  for (const Size& size : kSizes) {
    const nxImage grey = MakeFloatImage(size.width, size.height, 1, Noise);
    const nxImage rgb = MakeFloatImage(size.width, size.height, 3, Noise);
    const nxImage four = MakeFloatImage(size.width, size.height, 4,
                                        [](int x, int y, int c) { return Noise(y, x, c); });
    nxImage scaled = MakeFloatImage(size.width, size.height, 3,
                                    [](int x, int y, int c) { return Noise(x + 1, y, c); });
    scaled.SetValueScale(0.5);
    scaled.SetValueOffset(2.0);
    const LayerDesc layers[4] = {
        {"", &rgb}, {"lvSurfDepth", &grey}, {"rgba", &four}, {"scaled", &scaled}};
    using Write = std::function<bool(const std::string&, nxImageWriterFormatInfo&)>;
    struct Case {
      const char* what;
      Write write;
    };
    const Case kCases[] = {
        {"grey",
         [&](const std::string& p, nxImageWriterFormatInfo& i) {
           return ImageWriterEXR().WriteFile(grey, p, &i);
         }},
        {"rgb", [&](const std::string& p,
                    nxImageWriterFormatInfo& i) { return ImageWriterEXR().WriteFile(rgb, p, &i); }},
        {"one layer",
         [&](const std::string& p, nxImageWriterFormatInfo& i) {
           return LayeredImageWriterEXR().WriteFile(p, &layers[3], 1, &i);
         }},
        {"layers, one part",
         [&](const std::string& p, nxImageWriterFormatInfo& i) {
           i.SetExrPreferMultiPart(false);
           return LayeredImageWriterEXR().WriteFile(p, layers, 4, &i);
         }},
        {"layers, one part each",
         [&](const std::string& p, nxImageWriterFormatInfo& i) {
           i.SetExrPreferMultiPart(true);
           return LayeredImageWriterEXR().WriteFile(p, layers, 4, &i);
         }},
    };
    for (const Case& c : kCases) {
      for (const auto type :
           {nxImageWriterFormatInfo::kExrHalf, nxImageWriterFormatInfo::kExrFloat}) {
        std::vector<unsigned char> first;
        for (const int threads : kThreads) {
          SCOPED_TRACE(std::string(c.what) +
                       (type == nxImageWriterFormatInfo::kExrHalf ? ", half" : ", float") + ", " +
                       std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                       std::to_string(threads) + " threads");
          const std::string path = Path("t.exr");
          nxImageWriterFormatInfo info;
          info.SetExrPixelType(type);
          {
            LibraryThreads scope(threads);
            ASSERT_TRUE(c.write(path, info));
          }
          const std::vector<unsigned char> bytes = ReadBytes(path);
          if (first.empty()) {
            first = bytes;
            EXPECT_TRUE(WrittenLineByLine(path) == bytes);
          } else {
            EXPECT_TRUE(bytes == first);
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// A write cut short while the library's threads still compress its later blocks fails as on one
// thread and leaves the file that was there.
TEST_F(ExrThreads, AWriteThatFailsHalfwayOnThreadsLeavesTheOldFileAlone) {
  const nxImage image = MakeFloatImage(128, 300, 3, Noise);
  for (const int threads : {0, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    writer_test::WriteText(Path("old.exr"), "a good file");
    bool ok = true;
    writer_test::Output o;
    {
      LibraryThreads scope(threads);
      writer_test::FileSizeLimit limit(20000);
      o = writer_test::Capture(
          [&] { ok = ImageWriterEXR().WriteFile(image, Path("old.exr"), nullptr); });
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.err.rfind("ERROR: ImageWriterEXR: Error writing the EXR file. " + Path("old.exr") +
                              ": File too large\n\n",
                          0),
              0u)
        << o.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"old.exr"}));
    EXPECT_EQ(ReadBytes(Path("old.exr")).size(), 11u);
  }
}

}  // namespace

namespace {

// A channel of a part read back as floats, scanline 0 first.
std::vector<float> ReadFloats(const std::string& path, int part, const std::string& channel) {
  Imf::MultiPartInputFile file(path.c_str());
  Imf::InputPart in(file, part);
  const Imath::Box2i dw = in.header().dataWindow();
  std::vector<float> values(static_cast<size_t>(dw.max.x + 1) * (dw.max.y + 1));
  Imf::FrameBuffer frame;
  frame.insert(channel, Imf::Slice::Make(Imf::FLOAT, values.data(), dw));
  in.setFrameBuffer(frame);
  in.readPixels(dw.min.y, dw.max.y);
  return values;
}

// Frames taller than one call's lines: every scanline holds its own row (the last row first),
// in every layer, after the first call as in it.
TEST_F(ExrThreads, TallFramesKeepEveryRowInPlaceOverSeveralCalls) {
  const int kWidth = 9, kHeight = 203;
  const nxImage grey = MakeFloatImage(kWidth, kHeight, 1, Noise);
  const nxImage rgb = MakeFloatImage(kWidth, kHeight, 3, Noise);
  nxImage scaled =
      MakeFloatImage(kWidth, kHeight, 3, [](int x, int y, int c) { return Noise(y, x, c); });
  scaled.SetValueScale(0.5);
  scaled.SetValueOffset(2.0);
  const LayerDesc layers[3] = {{"", &rgb}, {"lvSurfDepth", &grey}, {"scaled", &scaled}};
  // The value the file holds at (x, scanline s) for a layer's channel c.
  auto expected = [&](int layer, int c, int x, int s) {
    const int y = kHeight - 1 - s;
    if (layer == 1) return Noise(x, y, 0);
    if (layer == 2) return Noise(y, x, c) * 0.5f + 2.0f;
    return Noise(x, y, c);
  };
  nxImageWriterFormatInfo onePart, partEach;
  onePart.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  onePart.SetExrPreferMultiPart(false);
  partEach.SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
  partEach.SetExrPreferMultiPart(true);
  const char* kPrefixes[3] = {"", "lvSurfDepth.", "scaled."};
  // On 3 threads a call takes 192 lines: two calls, the second one short.
  LibraryThreads scope(3);
  ASSERT_TRUE(ImageWriterEXR().WriteFile(grey, Path("grey.exr"), &onePart));
  ASSERT_TRUE(LayeredImageWriterEXR().WriteFile(Path("one.exr"), layers, 3, &onePart));
  ASSERT_TRUE(LayeredImageWriterEXR().WriteFile(Path("each.exr"), layers, 3, &partEach));
  auto check = [&](const std::string& file, int part, const std::string& channel, int layer,
                   int c) {
    const std::vector<float> v = ReadFloats(Path(file), part, channel);
    int wrong = 0;
    for (int s = 0; s < kHeight; ++s) {
      for (int x = 0; x < kWidth; ++x) {
        if (v[static_cast<size_t>(s) * kWidth + x] != expected(layer, c, x, s) && wrong++ < 3) {
          ADD_FAILURE() << file << " " << channel << " at " << x << ", " << s;
        }
      }
    }
  };
  check("grey.exr", 0, "Y", 1, 0);
  for (int layer = 0; layer < 3; ++layer) {
    for (int c = 0; c < 3; ++c) {
      const std::string channel = std::string(kPrefixes[layer]) + "RGB"[c];
      check("one.exr", 0, channel, layer, c);
      check("each.exr", layer, channel, layer, c);
    }
  }
}

}  // namespace
