// Tests of the dispatch to the writers of the image-writer plug-in, with fake writer classes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/class_pool.h"
#include "tests/support/test_paths.h"

namespace {

// What the fake writers saw, in call order.
struct WriteCall {
  std::string className;
  std::string path;
  // Plain addresses, kept for identity checks against the fixture's own objects; nothing here owns
  // them.
  const nxImage* image;
  const nxImageWriterFormatInfo* info;
};
// Global because the class pool calls plain functions, which leaves the fakes no other way to
// report to a test. SetUp resets it.
std::vector<WriteCall> gCalls;
// Counts calls of DestroyFake, so a test can tell that each created node was given back, also
// after a refusal or a failed write.
int gDestroyed = 0;
// Creating a node does not clear the flag; it holds until a test or SetUp changes it.
bool gMakeUntagged = false;  // the next creation makes a node without the writer tag
bool gWriteResult = true;

// The order matters: CreateFake<K> and RegisterFakeWriters both use the index into this table. The
// names must match those the image classes ask for.
const char* const kWriterClasses[] = {"image_writer_exr", "image_writer_tiff", "image_writer_hdr",
                                      "image_writer_raw16"};

// Writes its class name into the file, so a test can tell which writer made it.
class FakeWriter : public nxImageWriter {
 public:
  explicit FakeWriter(const char* className) : className_(className) {}
  bool WriteFile(const nxImage& image, const nxString& path,
                 const nxImageWriterFormatInfo* info) override {
    // Recorded before the file is touched, so the call shows up even if the file cannot be opened.
    gCalls.push_back({className_, path.Str(), &image, info});
    if (std::FILE* f = std::fopen(path.Str(), "w")) {
      std::fputs(className_.c_str(), f);
      std::fclose(f);
    }
    // The result comes from the test's switch alone, not from how the file output went.
    return gWriteResult;
  }

 private:
  std::string className_;
};

// A node of a writer's name that is no writer.
class PlainNode : public nxBase {};

int gLayersSeen = 0;
class FakeLayeredWriter : public nxLayeredImageWriter {
 public:
  bool WriteFile(const nxString& path, const LayerDesc* layers, int count,
                 const nxImageWriterFormatInfo* info) override {
    // Keeps only the first layer's image, so the caller must pass at least one layer. Unlike
    // FakeWriter it creates no file.
    gCalls.push_back({"layered_image_writer_exr", path.Str(), layers[0].image, info});
    gLayersSeen = count;
    return gWriteResult;
  }
};

nxBase* CreateFakeLayered() {
  // Returns a genuine image writer rather than a PlainNode, so the refusal is shown to depend on
  // the layered tag and not on just any writer tag.
  if (gMakeUntagged) return new FakeWriter("not layered");
  return new FakeLayeredWriter;
}

// A creator is a function pointer without arguments, so the class index has to be a template
// parameter; each K yields a separate function.
template <int K>
nxBase* CreateFake() {
  if (gMakeUntagged) return new PlainNode;
  return new FakeWriter(kWriterClasses[K]);
}
void DestroyFake(nxBase* node) {
  ++gDestroyed;
  delete node;
}

// Registers the fakes once per process: the class pool never forgets a class.
void RegisterFakeWriters() {
  static bool registered = false;
  if (registered) return;
  // Set before the assertions, so a failed registration is not tried again by the next test.
  registered = true;
  nxBase* (*const creators[])() = {CreateFake<0>, CreateFake<1>, CreateFake<2>, CreateFake<3>};
  for (int k = 0; k < 4; ++k) {
    // AddClass reports failure as 0. ASSERT_NE returns from the function on failure, which is why
    // this function must be void.
    ASSERT_NE(
        nxClasses.AddClass("hidden/image_writer", kWriterClasses[k], creators[k], DestroyFake, ""),
        0u);
  }
  ASSERT_NE(nxClasses.AddClass("hidden/layered_image_writer", "layered_image_writer_exr",
                               CreateFakeLayered, DestroyFake, ""),
            0u);
}

// A file that cannot be opened reads as an empty string, which then fails the comparison with a
// writer's name.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WriterDispatchTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterFakeWriters();
    gCalls.clear();
    gDestroyed = 0;
    gMakeUntagged = false;
    gWriteResult = true;
    std::string patternText = lvtest::TemporaryPattern("lv_image_dispatch_");
    // mkdtemp replaces the end of the template in place, so it needs a writable buffer; dir_ then
    // takes its own copy of the result.
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The images need pixels, because WriteFile refuses an empty one before it reaches any writer.
    bytes_.Init(0, 0, 2, 2);
    bytes_.Fill(nxBCol(1, 2, 3));
    floats_.Init(0, 0, 2, 2);
    floats_.Fill(nxFCol(0.5f, 0.25f, 1.0f));
    map_.Init(0, 0, 2, 2);
    map_.Fill(0.5f);
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the files go first. They are found through gCalls,
    // so a test that clears the list must remove its own files.
    for (const WriteCall& call : gCalls) std::remove(call.path.c_str());
    rmdir(dir_.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  nxBImage bytes_;
  nxFImage floats_;
  nxFloatMap map_;
};

enum Kind { kBytes, kFloats, kMap, kFloatsAsType };

// Runs every row of the table through the real WriteFile methods and checks the message, the
// chosen class, the arguments and the file. Byte images appear only with TIFF endings, since their
// BMP and SGI writers are not plug-in classes.
TEST_F(WriterDispatchTest, EachKindChoosesItsWriterByItsOwnEnding) {
  // Only its address matters: the fakes record the pointer and never read the contents.
  nxImageWriterFormatInfo info;
  const int frame = 12;
  struct Case {
    Kind kind;
    const char* pattern;
    const char* typeName;  // kFloatsAsType only
    const int* frame;
    const char* written;
    const char* writer;
    bool passesInfo;
  };
  const Case kCases[] = {
      {kBytes, "b.tif", nullptr, nullptr, "b.tif", "image_writer_tiff", true},
      {kBytes, "b%04d.TIFF", nullptr, &frame, "b0012.TIFF", "image_writer_tiff", true},
      {kFloats, "a.exr", nullptr, nullptr, "a.exr", "image_writer_exr", true},
      {kFloats, "a.TIFF", nullptr, nullptr, "a.TIFF", "image_writer_tiff", true},
      {kFloats, "a.Hdr", nullptr, nullptr, "a.Hdr", "image_writer_hdr", true},
      {kFloats, "a.png", nullptr, nullptr, "a.png", "image_writer_exr", true},
      {kFloats, "x", nullptr, nullptr, "x", "image_writer_exr", true},
      {kFloats, "f%d.tif", nullptr, &frame, "f12.tif", "image_writer_tiff", true},
      // The type name picks the writer, the pattern names the file.
      {kFloatsAsType, "t%d.img", "any.hdr", &frame, "t12.img", "image_writer_hdr", true},
      {kFloatsAsType, "u.tif", "any.exr", nullptr, "u.tif", "image_writer_exr", true},
      {kMap, "h.R16", nullptr, nullptr, "h.R16", "image_writer_raw16", false},
      {kMap, "h.raw", nullptr, nullptr, "h.raw", "image_writer_raw16", false},
      {kMap, "h%02d.raw16", nullptr, &frame, "h12.raw16", "image_writer_raw16", false},
      {kMap, "h.tiff", nullptr, nullptr, "h.tiff", "image_writer_tiff", true},
      {kMap, "h.png", nullptr, nullptr, "h.png", "image_writer_exr", true},
      // Only frame placeholders are replaced; every other '%' stays as it is.
      {kFloats, "p%s%n%.exr", nullptr, &frame, "p%s%n%.exr", "image_writer_exr", true},
      {kMap, "q%.tif", nullptr, &frame, "q%.tif", "image_writer_tiff", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    // Cleared for each row, because the checks below expect exactly one call and one destroyed
    // node per write.
    gCalls.clear();
    gDestroyed = 0;
    const std::string pattern = Path(c.pattern);
    const std::string written = Path(c.written);
    testing::internal::CaptureStdout();
    bool ok = false;
    const nxImage* image = nullptr;
    switch (c.kind) {
      case kBytes:
        ok = bytes_.WriteFile(pattern.c_str(), c.frame, &info);
        image = &bytes_;
        break;
      case kFloats:
        ok = floats_.WriteFile(pattern.c_str(), c.frame, &info);
        image = &floats_;
        break;
      case kFloatsAsType:
        ok = floats_.WriteFileAsType(pattern.c_str(), c.typeName, c.frame, &info);
        image = &floats_;
        break;
      case kMap:
        ok = map_.WriteFile(pattern.c_str(), c.frame, &info);
        image = &map_;
        break;
    }
    // An exact match: the attempt line appears once, with the frame number already filled in, and
    // nothing else is printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Attempting to write image: " + written + "\n");
    EXPECT_TRUE(ok);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].className, c.writer);
    EXPECT_EQ(gCalls[0].path, written);
    // Comparing addresses shows that the writer got the caller's image itself, not a converted
    // copy.
    EXPECT_EQ(gCalls[0].image, image);
    // RAW16 rows expect null, as that path drops the format info.
    EXPECT_EQ(gCalls[0].info, c.passesInfo ? &info : nullptr);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(ReadAll(written), c.writer);
    // Removed here because the next row clears gCalls, and TearDown would no longer know the path.
    std::remove(written.c_str());
  }
}

TEST_F(WriterDispatchTest, TheWritersResultIsTheResult) {
  gWriteResult = false;
  testing::internal::CaptureStdout();
  // Calls the format method directly, so no attempt line is expected on stdout. The node must
  // still be destroyed although the write failed.
  EXPECT_FALSE(floats_.WriteEXR(Path("no.exr").c_str(), nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(WriterDispatchTest, AClassWithoutTheWriterTagIsDestroyedAndRefused) {
  gMakeUntagged = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(floats_.WriteRadianceHDR(Path("h.hdr").c_str(), nullptr));
  const std::string err = testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(err.rfind("ERROR: ", 0), 0u);
  EXPECT_NE(err.find("image_writer_hdr"), std::string::npos);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(WriterDispatchTest, LayeredWritersNeedTheLayeredTag) {
  nxImageWriterFormatInfo info;
  // Two different image classes travel as layers in one call; the fake reports the first image and
  // the count.
  const nxLayeredImageWriter::LayerDesc layers[2] = {{"", &floats_}, {"lvSurfDepth", &map_}};
  EXPECT_TRUE(nxWriteLayersWithClass("layered_image_writer_exr", Path("l.exr"), layers, 2, &info));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].path, Path("l.exr"));
  EXPECT_EQ(gCalls[0].image, &floats_);
  EXPECT_EQ(gCalls[0].info, &info);
  EXPECT_EQ(gLayersSeen, 2);
  EXPECT_EQ(gDestroyed, 1);
  // A plain image writer under the layered name is refused.
  gCalls.clear();
  // From now on the creator returns a FakeWriter under the layered name.
  gMakeUntagged = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(nxWriteLayersWithClass("layered_image_writer_exr", Path("l.exr"), layers, 2, &info));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "ERROR: WriteFile: class layered_image_writer_exr"),
            std::string::npos);
  EXPECT_TRUE(gCalls.empty());
  // Not reset in between, so this is one node from the accepted call plus one from the refused
  // call.
  EXPECT_EQ(gDestroyed, 2);
}

TEST_F(WriterDispatchTest, OverLongNamesReachNoWriter) {
  // The last component has 304 characters, more than a NAME_MAX of 255, so the name is refused
  // before a writer is created.
  const std::string name = Path(std::string(300, 'n') + ".exr");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(floats_.WriteFile(name.c_str(), nullptr, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("ERROR: ", 0), 0u);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(WriterDispatchTest, F4ImagesReachNoWriter) {
  nxF4Image image;
  ASSERT_TRUE(image.Init(0, 0, 1, 1));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(image.WriteFile(Path("a.exr").c_str(), nullptr, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: nxF4Image::WriteFile not implemented\n");
  EXPECT_TRUE(gCalls.empty());
}

// Runs in a fresh process, where no fake writer has been registered.
TEST(WriterDispatch, AMissingWriterClassWarnsAndFails) {
  // The threadsafe style starts the test program anew and runs only this test in the child, so the
  // class pool holds no fakes even if the fixture registered them earlier. For the same reason
  // this is a plain TEST without the fixture.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected text is matched against the child's stderr only, so the captured stdout is copied
  // there first. Exit code 0 means that WriteFile returned false.
  EXPECT_EXIT(
      {
        nxFImage image;
        image.Init(0, 0, 1, 1);
        testing::internal::CaptureStdout();
        const bool ok = image.WriteFile("/tmp/lv_never_written.exr", nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        std::fputs(out.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(ok ? 1 : 0);
      },
      testing::ExitedWithCode(0),
      "Attempting to write image: /tmp/lv_never_written.exr\n"
      "Warning: CreateObject: Unrecognised class: image_writer_exr\n");
  // Checked in the parent: the failed write must not leave a file behind.
  EXPECT_NE(access("/tmp/lv_never_written.exr", F_OK), 0);
}

}  // namespace
