// Writes that fail halfway, as on a full disk, in every image writer: false, an error, and the
// file that was there before untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/image_writer_hdr.h"
#include "plugins/imagewriters/image_writer_raw16.h"
#include "plugins/imagewriters/image_writer_tiff.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

class FailedWrite : public writer_test::ScratchFolder {};

TEST_F(FailedWrite, LeavesTheOldFileAlone) {
  // Noise that does not compress into the size limit.
  const nxFImage image = writer_test::MakeImage(128, 128, [](int x, int y) {
    const unsigned h = static_cast<unsigned>(x * 73856093u ^ y * 19349663u);
    return nxFCol(float(h % 997) / 997.0f, float(h % 991) / 991.0f, float(h % 983) / 983.0f);
  });
  const nxLayeredImageWriter::LayerDesc layers[2] = {{"", &image}, {"second", &image}};
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> write;
    const char* error;  // a line of standard error
  };
  const Case kCases[] = {
      {"exr", [&](const std::string& p) { return ImageWriterEXR().WriteFile(image, p, nullptr); },
       "ERROR: ImageWriterEXR: Error writing the EXR file.\n\n"},
      {"layered exr",
       [&](const std::string& p) {
         return LayeredImageWriterEXR().WriteFile(p, layers, 2, nullptr);
       },
       "ERROR: ImageWriterEXR: Error writing the EXR file.\n\n"},
      {"tiff", [&](const std::string& p) { return ImageWriterTIFF().WriteFile(image, p, nullptr); },
       "ERROR: ImageWriterTIFF: Unable to write file "},
      {"hdr", [&](const std::string& p) { return ImageWriterHDR().WriteFile(image, p, nullptr); },
       "RGBE write error"},
      {"raw16",
       [&](const std::string& p) { return ImageWriterRAW16().WriteFile(image, p, nullptr); },
       "ERROR: ImageWriterRAW16: Unable to write file "},
  };
  writer_test::WriteText(Path("old"), "keep");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bool ok = true;
    writer_test::Output o;
    {
      writer_test::FileSizeLimit limit(4000);
      o = writer_test::Capture([&] { ok = c.write(Path("old")); });
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    EXPECT_EQ(Files(), std::vector<std::string>{"old"});
    EXPECT_EQ(writer_test::ReadBytes(Path("old")).size(), 4u);
  }
}

}  // namespace
