// Tests of the heightfield save node: terrain files with their scales, EXR heights in metres,
// normalised images and a missing input.
#include "lvlib/builtinnodes/heightfield_save.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/heightfield_load.h"
#include "lvlib/builtinnodes/heightfield_test_util.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string TempDir() {
  // The folder is made on the first call and shared by the tests of this process, so a file name
  // used twice means the same file.
  static const std::string dir = lvtest::ScratchFolders::Make("heightfield_save_test");
  return dir;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// What the last image write handed its writer: the values as the writer maps them.
struct WriteCall {
  std::string writer;
  std::vector<double> values;
  int tiffBits = 0;
  int tiffCompression = -1;
  int exrType = 0;
  bool hadInfo = false;
};
// The writers are created through the class registry, so a test has no pointer to them and reads
// the outcome here. Each write replaces the record of the one before.
WriteCall gCall;

class RecordingWriter : public nxImageWriter {
 public:
  explicit RecordingWriter(const char* name) : name_(name) {}
  // Nothing goes to disk: the image tests judge the recorded values and options, and the result is
  // success each time.
  bool WriteFile(const nxImage& image, const nxString&,
                 const nxImageWriterFormatInfo* info) override {
    gCall = WriteCall();
    gCall.writer = name_;
    // The writers stay registered for the rest of the process, where other tests write byte
    // images through them: only float samples are recorded.
    const int rows = image.BytesPerChannel() == sizeof(float) ? image.Height() : 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < image.Width(); ++c) {
        float v;
        // Copying the bytes into a float avoids reading through a cast pointer, which alignment
        // and aliasing rules could forbid.
        std::memcpy(&v, image.PixelAddress(c, r), sizeof v);
        // SaveImage's temporary scale and offset are still set on the map during this call, so the
        // recorded values are the mapped ones, not the raw heights.
        gCall.values.push_back(v * image.ValueScale() + image.ValueOffset());
      }
    gCall.hadInfo = info != nullptr;
    if (info) {
      gCall.tiffBits = info->GetTiffBitsPerChannel();
      gCall.tiffCompression = info->GetTiffCompression();
      gCall.exrType = info->GetExrPixelType();
    }
    return true;
  }

 private:
  // Not owned: it points to one of the string literals in CreateWriter, which live as long as the
  // process.
  const char* name_;
};

// AddClass takes a plain function without arguments, so the writer's name is chosen by the
// template argument. The order of kNames must match the numbers used in RegisterWriters.
template <int K>
nxBase* CreateWriter() {
  static const char* const kNames[] = {"image_writer_exr", "image_writer_tiff",
                                       "image_writer_raw16"};
  return new RecordingWriter(kNames[K]);
}
void DestroyWriter(nxBase* node) { delete node; }

// SetUp calls this before each test while the registry lasts for the whole process, so each name
// is looked up first and added only once. The id found is not used.
void RegisterWriters() {
  int id = -1;
  if (!nxClasses.FindClassIdFromClassName(id, "image_writer_exr"))
    nxClasses.AddClass("image_writer", "image_writer_exr", &CreateWriter<0>, &DestroyWriter,
                       nxString());
  if (!nxClasses.FindClassIdFromClassName(id, "image_writer_tiff"))
    nxClasses.AddClass("image_writer", "image_writer_tiff", &CreateWriter<1>, &DestroyWriter,
                       nxString());
  if (!nxClasses.FindClassIdFromClassName(id, "image_writer_raw16"))
    nxClasses.AddClass("image_writer", "image_writer_raw16", &CreateWriter<2>, &DestroyWriter,
                       nxString());
}

class HeightfieldSaveTest : public ::testing::Test {
 protected:
  // The classes must be registered before the load node can be created by its class name. The save
  // node is not a registered class and is constructed directly, then attached to the same root.
  void SetUp() override {
    apRegisterBuiltInClasses();
    RegisterWriters();
    nxtest::Capture([&] {
      input_ = dynamic_cast<HeightfieldLoad*>(nxCreateObjectLean("heightfield_load", &root_, 1));
      input_->SetName("Source");
      save_ = std::make_unique<HeightfieldSave>();
      save_->Init(&root_, 0);
    });
  }
  // The save node is disconnected and destroyed here, while the input node and root_ still exist.
  void TearDown() override {
    nxtest::Capture([&] {
      save_->SetParam("input_node", nxString(), nxWhoSystem);
      save_.reset();
    });
  }

  // A valid 3 x 2 input holding the given raw heights and scales.
  void MakeInput(const std::vector<float>& heights, double sx, double sy, double sz) {
    // The grid must exist at 3 x 2 before its pixels can be filled.
    MakeFlatInput(3, 2);
    // Heights run row by row: index 4 is column 1 of row 1.
    for (int i = 0; i < 6; ++i) input_->Pixel(i % 3, i / 3) = heights[static_cast<size_t>(i)];
    // The pixels were changed directly, so the range is searched again; normalised images are
    // scaled by it.
    input_->HfFindZRange();
    input_->HfSetScale(sx, sy, sz);
  }
  // A valid input of that size, connected to the save node.
  void MakeFlatInput(int width, int height) {
    nxtest::Capture([&] {
      input_->SetParam("read_from_file", static_cast<unsigned char>(0), nxWhoUser, false);
      input_->SetParam("size_in_pixels", nx2Vector(width, height), nxWhoUser, false);
      input_->SetParam("new_heightfield", static_cast<unsigned char>(1), nxWhoUser, false);
      // A failed ASSERT leaves only this lambda, so the caller goes on to its next step.
      ASSERT_EQ(input_->HfOperateTS(), 1);
    });
    // The connection is made by name, which must be the one SetUp gave the input.
    nxtest::Capture([&] { save_->SetParam("input_node", nxString("Source"), nxWhoSystem); });
  }
  // The save runs through an evaluation, not a direct call of the node's Save. A node that is
  // still valid returns success without writing, which is why tests with several saves invalidate
  // it in between.
  nxtest::Output Save(const std::string& path, bool* ok) {
    return nxtest::Capture([&] {
      save_->SetParam("filename", nxString(path.c_str()), nxWhoSystem);
      *ok = save_->HfOperateTS() == 1;
    });
  }

  // Declared first, so it is destroyed last, after the save node that was initialised with it.
  hfnodetest::ProgressRoot root_;
  HeightfieldLoad* input_ = nullptr;
  std::unique_ptr<HeightfieldSave> save_;
};

// The four bytes from `at` must lie inside the buffer; the caller checks the size first.
float FloatAt(const std::vector<uint8_t>& bytes, size_t at) {
  float v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST_F(HeightfieldSaveTest, TerrainFileScalesAreXYAndTheirGeometricMean) {
  struct Case {
    double sx, sy, sz;
    bool message;
    float want[3];
  };
  // The second case differs in z alone: the message appears, yet the file gets 30 as its third
  // scale. The third case stores sqrt(10 * 40) = 20.
  const Case kCases[] = {
      {30, 30, 30, false, {30, 30, 30}},
      {30, 30, 1, true, {30, 30, 30}},
      {10, 40, 1, true, {10, 40, 20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy << ", " << c.sz);
    MakeInput({0, 1, 2, 3, 4, 5}, c.sx, c.sy, c.sz);
    const std::string path = TempDir() + "/out.lvt";
    bool ok = false;
    const nxtest::Output out = Save(path, &ok);
    ASSERT_TRUE(ok);
    // Comparing the search result with the flag also proves that equal scales give no message.
    EXPECT_EQ(out.out.find("The X, Y and Z scaling are not equal in this heightfield.\n\nOlder "
                           "versions of Lumivale and other software may not read this file "
                           "correctly.") != std::string::npos,
              c.message);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 56u);
    // The three scales are floats at bytes 44, 48 and 52, so they end at 56, the size asserted
    // above. Whole numbers this small are exact in a float, so no tolerance is needed.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(bytes, 44 + 4 * k), c.want[k]);
    // The raw heights, read back by the loader.
    TERRAIN2 t;
    Terrain_Init(&t);
    // The file is opened twice: the first call, with 0, supplies the grid size for
    // Terrain_Allocate, and the second, with 1, reads the heights into that grid.
    ASSERT_EQ(Terrain_OpenFile(&t, t.heights, path.c_str(), 0), 1);
    Terrain_Allocate(&t, t.xPoints, t.yPoints);
    ASSERT_EQ(Terrain_OpenFile(&t, t.heights, path.c_str(), 1), 1);
    EXPECT_EQ(t.xPoints, 3);
    EXPECT_NEAR(t.heights[4], 4, 1e-3);
    delete[] t.heights;
    EXPECT_TRUE(save_->HfIsValid());
    // The successful save left the node valid, so without this the next case would write nothing
    // and check the old file.
    nxtest::Capture([&] { save_->HfInvalidate(); });
  }
}

TEST_F(HeightfieldSaveTest, ProgressNamesTheFileAndRunsThroughTheFiguresOfItsFormat) {
  struct Case {
    const char* name;
    const char* label;
    std::vector<float> fractions;
  };
  const Case kCases[] = {
      {"progress.lvt", "Saving heightfield: ", {0.0f, 0.75f, 1.0f}},
      {"progress.tif", "Saving heightfield image: ", {0.0f, 1.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeInput({0, 1, 2, 3, 4, 5}, 30, 30, 30);
    const std::string path = TempDir() + "/" + c.name;
    // Cleared after MakeInput, so that progress from evaluating the input cannot mix with that of
    // the save.
    root_.progress.clear();
    bool ok = false;
    Save(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(root_.progress, hfnodetest::ProgressRoot::Run(c.label + path, c.fractions, true));
  }
}

TEST_F(HeightfieldSaveTest, ImagesAreMetresForExrAndNormalisedOtherwise) {
  MakeInput({10, 20, 30, 40, 50, 60}, 1, 1, 7);
  bool ok = false;
  Save(TempDir() + "/first.lvt", &ok);  // a terrain save before leaves no stale scale behind
  ASSERT_TRUE(ok);
  // The terrain save left a z scale of 7 enabled on the save node. If it still applied, the first
  // height would be written as 70 instead of 10 * 2.5 = 25.
  input_->HfSetScale(1, 1, 2.5);
  nxtest::Capture([&] { save_->HfInvalidate(); });
  // The upper-case extension must still select metres.
  Save(TempDir() + "/heights.EXR", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(gCall.writer, "image_writer_exr");
  EXPECT_EQ(gCall.exrType, nxImageWriterFormatInfo::kExrFloat);
  ASSERT_EQ(gCall.values.size(), 6u);
  EXPECT_DOUBLE_EQ(gCall.values[0], 25);
  EXPECT_DOUBLE_EQ(gCall.values[5], 150);

  nxtest::Capture([&] { save_->HfInvalidate(); });
  Save(TempDir() + "/heights.tiff", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(gCall.writer, "image_writer_tiff");
  EXPECT_EQ(gCall.tiffBits, 16);
  EXPECT_DOUBLE_EQ(gCall.values[0], 0);
  EXPECT_DOUBLE_EQ(gCall.values[5], 1);
  // (30 - 10) / 50 is 0.4, but 1 / 50 has no exact binary form, hence the tolerance.
  EXPECT_NEAR(gCall.values[2], 0.4, 1e-12);
  // The input's own map keeps its mapping.
  EXPECT_EQ(input_->ValueScale(), 1);
  EXPECT_EQ(input_->ValueOffset(), 0);

  MakeInput({7, 7, 7, 7, 7, 7}, 1, 1, 1);  // flat: multiplier 1000000, every value 0
  nxtest::Capture([&] { save_->HfInvalidate(); });
  Save(TempDir() + "/flat.tif", &ok);
  ASSERT_TRUE(ok);
  for (double v : gCall.values) EXPECT_EQ(v, 0);
}

TEST_F(HeightfieldSaveTest, NoInputReportsOncePerEvaluationAndWritesNothing) {
  // One name for each branch of Save, as both SaveTerrainFile and SaveImage check for the input
  // themselves.
  for (const char* name : {"none.lvt", "none.exr"}) {
    SCOPED_TRACE(name);
    const std::string path = TempDir() + "/" + name;
    // Starts as true, so the check fails if the evaluation never sets it.
    bool ok = true;
    const nxtest::Output out = Save(path, &ok);
    EXPECT_FALSE(ok);
    // The whole error output is compared, not searched, so a second report would fail the test.
    EXPECT_EQ(out.err,
              "ERROR: Cannot save heightfield. No input is connected to the HeightfieldSave "
              "node!\n");
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(save_->HfIsValid());
  }
}

TEST_F(HeightfieldSaveTest, NearlyFlatImagesUseTheFixedMultiplierBelowAMicrometre) {
  struct Case {
    const char* name;
    float low, high;
    double want;  // the value written for `high`
  };
  const Case kCases[] = {
      // 0.5 mm of range is still stretched to 0 ... 1.
      {"half a millimetre", 100.0f, 100.0005f, 1.0},
      // 0.477 micrometres (7.0000005 in single precision) times 1000000.
      {"below a micrometre", 7.0f, 7.0000005f, 0.476837158203125},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the last point is high, so values[5] shows the top of the range and values[0] the
    // bottom.
    MakeInput({c.low, c.low, c.low, c.low, c.low, c.high}, 1, 1, 1);
    nxtest::Capture([&] { save_->HfInvalidate(); });
    bool ok = false;
    Save(TempDir() + "/nearly_flat.tif", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(gCall.values.size(), 6u);
    EXPECT_NEAR(gCall.values[0], 0, 1e-9);
    EXPECT_NEAR(gCall.values[5], c.want, 1e-6);
    // Evaluation passes no format options, so this is the default that SaveImage fills in.
    EXPECT_EQ(gCall.tiffCompression, nxImageWriterFormatInfo::kTiffDeflate);
  }
}

TEST_F(HeightfieldSaveTest, ExrTakesTheSaveNodesOwnHeightOffset) {
  MakeInput({10, 20, 30, 40, 50, 60}, 1, 1, 2);
  // The offset is set on the save node, not on its input, and is added after scaling: 10 * 2 + 5 =
  // 25 and 60 * 2 + 5 = 125.
  save_->HfSetHeightOffset(5);
  bool ok = false;
  Save(TempDir() + "/offset.exr", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(gCall.values.size(), 6u);
  EXPECT_DOUBLE_EQ(gCall.values[0], 25);
  EXPECT_DOUBLE_EQ(gCall.values[5], 125);
}

TEST_F(HeightfieldSaveTest, UpperCaseLvtIsATerrainFileAndTheNodeTakesItsRange) {
  MakeInput({0, 1, 2, 3, 4, 5}, 30, 30, 30);
  const std::string path = TempDir() + "/UPPER.LVT";
  bool ok = false;
  Save(path, &ok);
  ASSERT_TRUE(ok);
  std::ifstream in(path, std::ios::binary);
  // The string gets its full length first because read writes straight into it. The trailing space
  // is part of the 16 bytes compared.
  std::string magic(16, '\0');
  in.read(&magic[0], 16);
  EXPECT_EQ(magic, "LUMIVALETERRAIN ");
  // After a terrain save the node carries the scale and range of what it wrote.
  EXPECT_TRUE(save_->HfIsScaleEnabled());
  EXPECT_EQ(save_->HfMinZ(), 0);
  EXPECT_NEAR(save_->HfMaxZ(), 5, 1e-3);
}

}  // namespace

namespace {

// RAW16 names go to the RAW16 writer, normalised to 0 ... 1 and without format options.
TEST_F(HeightfieldSaveTest, Raw16NamesAreNormalisedImagesWithoutOptions) {
  for (const char* name : {"heights.r16", "heights.raw", "heights.raw16"}) {
    SCOPED_TRACE(name);
    MakeInput({10, 20, 30, 40, 50, 60}, 1, 1, 7);
    nxtest::Capture([&] { save_->HfInvalidate(); });
    // Cleared for each name, so a save that reached no writer cannot pass on the record of the
    // previous one.
    gCall = WriteCall();
    bool ok = false;
    Save(TempDir() + "/" + name, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(gCall.writer, "image_writer_raw16");
    // SaveImage hands over its defaults for this format too, but they do not reach the RAW16
    // writer.
    EXPECT_FALSE(gCall.hadInfo);
    ASSERT_EQ(gCall.values.size(), 6u);
    EXPECT_DOUBLE_EQ(gCall.values[0], 0);
    EXPECT_NEAR(gCall.values[2], 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(gCall.values[5], 1);
  }
}

// A terrain file holds at most 32767 points each way: one more is refused and writes nothing.
TEST_F(HeightfieldSaveTest, TerrainFilesAboveTheirPointLimitAreRefused) {
  struct Case {
    int width, height;
    bool saved;
  };
  // 65537 would wrap round to 1 in the 16-bit counts, and save a cut grid.
  const Case kCases[] = {{32767, 2, true}, {32768, 2, false}, {2, 32768, false}, {65537, 2, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Only the size matters here, so the heights stay as the new grid has them.
    MakeFlatInput(c.width, c.height);
    const std::string path =
        TempDir() + "/limit_" + std::to_string(c.width) + "_" + std::to_string(c.height) + ".lvt";
    // A file left under this name would make a refused size look as if it had been written.
    std::remove(path.c_str());
    nxtest::Capture([&] { save_->HfInvalidate(); });
    // Starts as the opposite of the expected result, so a save that never sets it fails the check.
    bool ok = !c.saved;
    const nxtest::Output out = Save(path, &ok);
    EXPECT_EQ(ok, c.saved);
    EXPECT_EQ(Exists(path), c.saved);
    // A refusal must give exactly this one error, and a size within the limit none at all.
    EXPECT_EQ(out.err, c.saved ? "" : std::string("ERROR: ") + terrain_text::kSaveBadSize + "\n");
  }
}

}  // namespace
