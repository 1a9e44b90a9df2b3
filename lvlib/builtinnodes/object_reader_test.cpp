// Tests of the object-reader base through a test reader: sequence numbers, file names, MDD
// point caches written by the test, population contexts and failures.
#include "lvlib/builtinnodes/object_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/mdd_file.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/foundation/byte_order.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/param_hint.h"
#include "tests/support/scratch_folder.h"

namespace {

using objtest::FrameRoot;
using objtest::MakeNode;

// Reads nothing from the file: any file that exists gives one triangle over three points.
class TestReader : public apObjectReader {
 public:
  TestReader() : apObjectReader(true) {}
  // Records the call and its path before anything else, so tests can count load attempts and see
  // the path after numbering and locating.
  bool LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                unsigned char) override {
    ++loads;
    lastPath = path;
    if (fail) return false;
    scene.AddPoint({0, 0, 0});
    scene.AddPoint({1, 0, 0});
    scene.AddPoint({0, 1, 0});
    for (int i = 0; i < 3; ++i) scene.AddNormal({0, 0, 1});
    // The reader adds the material itself, so LoadNow finds one present and does not add its
    // default.
    const uint32_t m = scene.AddMaterial(material);
    scene.AddTri({{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, m, -1, nullptr});
    return true;
  }
  int loads = 0;
  bool fail = false;
  std::string lastPath;
};

// Takes the place of the host's locator. It leaves the name unchanged and checks readability
// alone, so a folder passes as well, which the test of a cache that does not open relies on.
bool FileExists(nxString& name) { return access(name.Str(), R_OK) == 0; }

std::string TempDir() {
  // The static makes the folder once, on first use; later calls in the same process share it.
  static const std::string dir = lvtest::ScratchFolders::Make("object_reader_test");
  return dir;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  // An empty vector skips the write and leaves a file of zero bytes.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Writes the high byte first: 3 becomes 00 00 00 03.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutFloat(std::vector<uint8_t>& out, float f) {
  // Copies the bit pattern instead of converting the value, so 1.0f is written as 3F 80 00 00.
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}

// F frames of N points; point i of frame k is (k, i, 10 k + i).
std::vector<uint8_t> MddBytes(uint32_t frames, uint32_t points) {
  // Layout: frame count, point count, one time per frame, then the points frame by frame. Two
  // frames of three points take 8 + 8 + 72 = 88 bytes; zero frames leave just the 8 bytes of
  // counts.
  std::vector<uint8_t> out;
  PutU32(out, frames);
  PutU32(out, points);
  for (uint32_t k = 0; k < frames; ++k) PutFloat(out, k / 30.0f);
  for (uint32_t k = 0; k < frames; ++k)
    for (uint32_t i = 0; i < points; ++i) {
      PutFloat(out, static_cast<float>(k));
      PutFloat(out, static_cast<float>(i));
      PutFloat(out, static_cast<float>(10 * k + i));
    }
  return out;
}

// Gives each test a frame root, a reader under it and a small object file, with FileExists as the
// locator. Tests move time through root and trigger loading through Make.
class ObjectReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locator is a global shared with other tests in the process, so the earlier one is kept
    // and put back in TearDown.
    savedLocator = nxCallBackLoadUserResource;
    nxCallBackLoadUserResource = FileExists;
    root = std::make_unique<FrameRoot>();
    reader = MakeNode<TestReader>("test_reader", root.get());
    objectFile = WriteFile("object.obj", {'x'});
  }
  void TearDown() override {
    // The nodes go while the test's locator is still installed; it is restored after them.
    root.reset();
    nxCallBackLoadUserResource = savedLocator;
  }
  void SetSequence(int first, int last, bool loop, bool pingPong, int offset = 0) {
    reader->SetParam("file_seq_first", first, nullptr, false);
    reader->SetParam("file_seq_last", last, nullptr, false);
    // The switches are stored as unsigned char, so the bool is cast to that type before it is
    // passed.
    reader->SetParam("loop_file_seq", static_cast<unsigned char>(loop), nullptr, false);
    reader->SetParam("pingpong_file_seq", static_cast<unsigned char>(pingPong), nullptr, false);
    reader->SetParam("file_seq_offset", offset, nullptr, false);
  }
  // Both ends are included, so 0 to 9 gives ten numbers. Nothing is loaded, as the number is asked
  // for directly.
  std::vector<int> Numbers(int from, int to) {
    std::vector<int> out;
    for (int f = from; f <= to; ++f) {
      root->SetFrame(f);
      out.push_back(reader->SequenceFrameNumber_());
    }
    return out;
  }
  void UseMdd(const std::string& path, bool reverseZ = false) {
    reader->SetParam("MDD_filename", nxString(path.c_str()), nullptr);
    // The name above is set without a user changer, so it does not switch reading on; that has to
    // be done here.
    reader->SetParam("read_MDD_file", static_cast<unsigned char>(1), nullptr, false);
    reader->SetParam("MDD_reverse_Z", static_cast<unsigned char>(reverseZ), nullptr, false);
  }
  // Loads at the frame and answers the loaded scene.
  const nxScene* LoadAt(double frame) {
    // The frame must be set before Make, since both the sequence number and the cache frame are
    // taken from it during the load.
    root->SetFrame(frame);
    reader->SetParam("filename", nxString(objectFile.c_str()), nullptr);
    nxScene scene;
    scene.Init();
    reader->Make(scene, nxSceneMaker::kContextRender);
    // A plain pointer to the reader's scene: the next load replaces that scene, so the pointer
    // must not be used after it.
    return reader->LoadedScene().get();
  }

  bool (*savedLocator)(nxString&) = nullptr;
  std::unique_ptr<FrameRoot> root;
  TestReader* reader = nullptr;
  std::string objectFile;
};

TEST_F(ObjectReaderTest, SequenceLoops) {
  SetSequence(1, 4, true, false);
  // Four numbers repeat with period 4. Frame 0 lies one before the first and wraps to 4; frame 5
  // starts over at 1.
  EXPECT_EQ(Numbers(0, 9), (std::vector<int>{4, 1, 2, 3, 4, 1, 2, 3, 4, 1}));
}

TEST_F(ObjectReaderTest, SequencePingPongsBeforeLooping) {
  // Both switches are on, and the expected numbers turn round at 4 instead of jumping to 1, which
  // shows that ping-pong has priority.
  SetSequence(1, 4, true, true);
  // The period is 6, and the end numbers 1 and 4 are not doubled at the turns. Frame 0 mirrors to
  // 2.
  EXPECT_EQ(Numbers(0, 8), (std::vector<int>{2, 1, 2, 3, 4, 3, 2, 1, 2}));
}

TEST_F(ObjectReaderTest, SequenceClampsWithoutLoopOrPingPong) {
  SetSequence(1, 4, false, false);
  root->SetFrame(10);
  EXPECT_EQ(reader->SequenceFrameNumber_(), 4);
  root->SetFrame(-3);
  EXPECT_EQ(reader->SequenceFrameNumber_(), 1);
  SetSequence(5, 2, false, false);
  // The frame is still -3, below first, so the answer is first even though last is smaller.
  EXPECT_EQ(reader->SequenceFrameNumber_(), 5);
}

TEST_F(ObjectReaderTest, LoopWithLastBeforeFirstGivesANumber) {
  // The period would be 2 - 5 + 1 = -2, so no remainder is taken and 5 is given for frames on both
  // sides of the bounds.
  SetSequence(5, 2, true, false);
  for (int f : {-2, 0, 3, 9}) {
    root->SetFrame(f);
    EXPECT_EQ(reader->SequenceFrameNumber_(), 5);
  }
}

TEST_F(ObjectReaderTest, FramesBeyondAnyNumberStillPickAFileOfTheSequence) {
  struct Mode {
    const char* name;
    bool loop, pingPong;
  };
  const Mode kModes[] = {{"loop", true, false}, {"ping-pong", true, true}, {"clamp", false, false}};
  // Covers values that no integer can hold, one that is not a number, and 3e9, which fits a 64-bit
  // integer but not a 32-bit one.
  const double kFrames[] = {1e300, -1e300, std::nan(""), 3e9, -3e9};
  for (const Mode& m : kModes) {
    SetSequence(2, 6, m.loop, m.pingPong, 5);
    for (double f : kFrames) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(f));
      root->SetFrame(f);
      const int n = reader->SequenceFrameNumber_();
      // For these frames the test asks just for a number within 2 to 6, whichever one it is.
      EXPECT_GE(n, 2);
      EXPECT_LE(n, 6);
    }
  }
  // Out of range counts as the lowest frame, as for a point cache.
  root->SetFrame(1e300);
  // The sequence still has the settings of the last mode in the table, clamping from 2 to 6, so a
  // lowest frame shows up as first, 2, and not as last.
  EXPECT_EQ(reader->SequenceFrameNumber_(), 2);
  EXPECT_EQ(apMddFile::FrameIndex(1e300, 10), 0u);
}

TEST_F(ObjectReaderTest, HalfFramesRoundUpForTheSequence) {
  SetSequence(1, 1000, false, false, 0);
  root->SetFrame(2.5);
  // The sequence rounds 2.5 + 0.5 to 3 while the point cache floors 2.5 to 2, so at a half frame
  // the two can pick different numbers.
  EXPECT_EQ(reader->SequenceFrameNumber_(), 3);
  EXPECT_EQ(apMddFile::FrameIndex(2.5, 10), 2u);
}

TEST_F(ObjectReaderTest, FrameNumberGoesIntoTheFileName) {
  WriteFile("seq0007.obj", {'x'});
  // The root has not been moved, so the number comes from frame 0 plus offset 7, and %04d turns it
  // into 0007. Without the file written above, the locator would refuse the name.
  SetSequence(1, 1000, false, false, 7);
  reader->SetParam("filename", nxString((TempDir() + "/seq%04d.obj").c_str()), nullptr);
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(reader->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(reader->lastPath, TempDir() + "/seq0007.obj");
}

TEST_F(ObjectReaderTest, LoadPrintsCountsAndAddsTheScene) {
  reader->SetParam("filename", nxString(objectFile.c_str()), nullptr);
  nxScene scene;
  scene.Init();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(reader->Make(scene, nxSceneMaker::kContextRender));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Test reader 01: Loaded 1 triangles, 0 particles"), std::string::npos) << out;
  EXPECT_EQ(scene.NumGroups(), 1u);
  // Loaded once; a second Make adds the same scene again.
  EXPECT_TRUE(reader->Make(scene, nxSceneMaker::kContextRender));
  // Frame and parameters are unchanged between the two calls, so the second uses the scene already
  // held.
  EXPECT_EQ(reader->loads, 1);
}

TEST_F(ObjectReaderTest, ContextsThatAdd) {
  reader->SetParam("filename", nxString(objectFile.c_str()), nullptr);
  struct Case {
    int populationMode, context;
    bool adds;
  };
  // With mode 0 a render adds the object and a preview does not. With mode 1 a render no longer
  // adds it, while object files and population variations do.
  const Case kCases[] = {{0, nxSceneMaker::kContextRender, true},
                         {0, nxSceneMaker::kContextPreview, false},
                         {1, nxSceneMaker::kContextRender, false},
                         {1, nxSceneMaker::kContextPreview, false},
                         {1, nxSceneMaker::kContextObjectFile, true},
                         {1, nxSceneMaker::kContextPopulationVariation, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.populationMode << " " << c.context);
    reader->SetParam("population_mode", c.populationMode, nullptr, false);
    nxScene scene;
    scene.Init();
    EXPECT_EQ(reader->Make(scene, c.context), c.adds);
  }
}

TEST_F(ObjectReaderTest, EmptyFileNameKeepsTheEarlierScene) {
  reader->SetParam("filename", nxString(objectFile.c_str()), nullptr);
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(reader->Make(scene, nxSceneMaker::kContextRender));
  // Kept for comparison by address later on: the same address shows that the earlier scene was not
  // replaced.
  const nxScene* loaded = reader->LoadedScene().get();
  // A changed file name clears the generated flag, so the next Make goes through LoadNow again and
  // meets the empty name there.
  reader->SetParam("filename", nxString(), nullptr);
  testing::internal::CaptureStdout();
  nxScene again;
  again.Init();
  EXPECT_FALSE(reader->Make(again, nxSceneMaker::kContextRender));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Warning: ObjectLoader: No object file specified"), std::string::npos);
  EXPECT_EQ(reader->LoadedScene().get(), loaded);
  // The flag is set now: the next Make adds the earlier scene.
  EXPECT_TRUE(reader->Make(again, nxSceneMaker::kContextRender));
}

TEST_F(ObjectReaderTest, UnlocatableFileFailsOnceUntilTheNextChange) {
  const std::string missing = TempDir() + "/missing.obj";
  reader->SetParam("filename", nxString(missing.c_str()), nullptr);
  nxScene scene;
  scene.Init();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(reader->Make(scene, nxSceneMaker::kContextRender));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: ObjectLoader: Cannot locate file " + missing), std::string::npos)
      << err;
  EXPECT_FALSE(reader->LoadedScene());
  // The locator refuses the path before LoadFile is reached, so no load is counted.
  EXPECT_EQ(reader->loads, 0);
  // The second attempt fails without trying the file again: the flag is set and there is no scene
  // to add.
  EXPECT_FALSE(reader->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_TRUE(reader->IsGenerated());
}

TEST_F(ObjectReaderTest, MddFramesClampAndReverseZ) {
  UseMdd(WriteFile("two.mdd", MddBytes(2, 3)));
  struct Case {
    double frame;
    bool reverseZ;
    float x, z;  // of point 3 (i = 2)
  };
  // In frame k point 3 is (k, 2, 10k + 2). Frame 1.9 floors to 1, 25 is held at the last frame, 1,
  // and -4 at 0. Reversing Z turns 12 into -12 and leaves x alone.
  const Case kCases[] = {{0, false, 0, 2},   {1, false, 1, 12}, {1.9, false, 1, 12},
                         {25, false, 1, 12}, {-4, false, 0, 2}, {1, true, 1, -12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    reader->SetParam("MDD_reverse_Z", static_cast<unsigned char>(c.reverseZ), nullptr, false);
    testing::internal::CaptureStdout();
    const nxScene* s = LoadAt(c.frame);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPPoint(3)->x, c.x);
    // The cache has y = 2 for this point in both frames, while the reader loads it with y = 1, so
    // y tells a moved point from an unmoved one.
    EXPECT_EQ(s->GetPPoint(3)->y, 2.0f);
    EXPECT_EQ(s->GetPPoint(3)->z, c.z);
    // The history keeps the loaded mesh.
    EXPECT_EQ(s->GetPPointHistory(3)->y, 1.0f);
    EXPECT_NE(out.find("MDD file contains 2 frames and 3 points"), std::string::npos) << out;
    EXPECT_NE(out.find("Finished reading MDD file"), std::string::npos);
    EXPECT_NE(out.find("Result has 3 normals"), std::string::npos);
  }
}

TEST_F(ObjectReaderTest, MddFrameChangeReloads) {
  UseMdd(WriteFile("two.mdd", MddBytes(2, 3)));
  LoadAt(0);
  // No parameter is touched after this; with an active cache the new frame alone has to cause the
  // second load.
  root->SetFrame(1);
  nxScene scene;
  scene.Init();
  reader->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(reader->loads, 2);
  EXPECT_EQ(reader->LoadedScene()->GetPPoint(1)->x, 1.0f);
}

TEST_F(ObjectReaderTest, BadCachesAreErrorsAndLeaveTheMeshAsLoaded) {
  std::vector<uint8_t> truncated = MddBytes(2, 3);
  // Leaves 83 of the 88 bytes, so the counts are right but the last frame is incomplete.
  truncated.resize(truncated.size() - 5);
  std::vector<uint8_t> hugeFrameCount = MddBytes(1, 3);
  // The count is stored high byte first, so changing byte 0 turns 1 into 0x7f000001 frames. The
  // point count of 3 still matches the mesh.
  hugeFrameCount[0] = 0x7f;  // F far beyond the bytes
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The test mesh has three points, so 4 and 2 are both refused. The last case is 3 bytes long,
  // shorter than the 8 bytes of counts.
  const Case kCases[] = {{"one point too many", MddBytes(2, 4)},
                         {"one point too few", MddBytes(2, 2)},
                         {"no frames", MddBytes(0, 3)},
                         {"truncated frames", truncated},
                         {"frame count beyond the file", hugeFrameCount},
                         {"header only half there", {0, 0, 0}}};
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new cache name each time: a changed name is what makes the object load again.
    UseMdd(WriteFile("bad" + std::to_string(n++) + ".mdd", c.bytes));
    // n has already been raised above, so this value alternates 1, 0, 1 and differs from the one
    // before, which also forces a reload. The same raise is why the path below uses n - 1.
    reader->SetParam("flip_normals", static_cast<unsigned char>(n % 2), nullptr, false);
    const std::string path = TempDir() + "/bad" + std::to_string(n - 1) + ".mdd";
    testing::internal::CaptureStderr();
    const nxScene* s = LoadAt(1);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(err.find("ERROR: MDD file has no frames or has the wrong number of points for "
                       "this object. (file " +
                       path + ")\n"),
              std::string::npos)
        << err;
    // These are the values from LoadFile. A cache frame 1 that had been applied would have given y
    // = 2 and z = 12.
    EXPECT_EQ(s->GetPPoint(3)->y, 1.0f);
    EXPECT_EQ(s->GetPPoint(3)->z, 0.0f);
  }
}

TEST_F(ObjectReaderTest, MissingMddIsReported) {
  const std::string missing = TempDir() + "/none.mdd";
  UseMdd(missing);
  testing::internal::CaptureStderr();
  const nxScene* s = LoadAt(0);
  const std::string err = testing::internal::GetCapturedStderr();
  // The object loads without its cache: the error is reported, but the mesh is kept.
  ASSERT_NE(s, nullptr);
  EXPECT_NE(err.find("ERROR: Unable to locate MDD file: " + missing), std::string::npos) << err;
}

TEST_F(ObjectReaderTest, MddFileNameFromTheUserSwitchesReading) {
  // No file of this name is needed, because nothing is loaded here; what counts is whether the
  // name is empty. The changer matters too, as other changers leave the switch as it is.
  reader->SetParam("MDD_filename", nxString("/tmp/x.mdd"), nxWhoUserIndirect);
  unsigned char on = 0;
  reader->GetParam("read_MDD_file", on, nullptr);
  EXPECT_EQ(on, 1);
  reader->SetParam("MDD_filename", nxString(), nxWhoUserIndirect);
  reader->GetParam("read_MDD_file", on, nullptr);
  EXPECT_EQ(on, 0);
}

TEST_F(ObjectReaderTest, TranslateMovesTheLoadedSceneWithoutReloading) {
  LoadAt(0);
  reader->SetParam("translate", nxVector(0, 3, 0), nullptr, false);
  // The origin maps to y = 3 before another Make runs, so the change reached the scene from the
  // parameter reaction itself.
  EXPECT_DOUBLE_EQ(reader->LoadedScene()->GetTransform().Point(nxVector()).y, 3.0);
  nxScene scene;
  scene.Init();
  reader->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(reader->loads, 1);
  // In contrast to a move, this parameter has to go through the file again, so the count rises to
  // 2.
  reader->SetParam("flip_normals", static_cast<unsigned char>(1), nullptr, false);
  reader->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(reader->loads, 2);
}

TEST(MddFile, FrameIndexFloorsAndClamps) {
  struct Case {
    double frame;
    uint32_t frames, index;
  };
  // -0.5 floors to -1 and is raised to 0. 25 stops at the last index, 9, but 1e300 is outside the
  // range of frame numbers and gives 0. A cache with zero frames also answers 0, so callers have
  // to check the frame count themselves.
  const Case kCases[] = {{2.5, 10, 2},   {25, 10, 9},   {-4, 10, 0}, {-0.5, 10, 0},
                         {1e300, 10, 0}, {9.99, 10, 9}, {3, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(apMddFile::FrameIndex(c.frame, c.frames), c.index);
  }
}

TEST_F(ObjectReaderTest, SequenceEdgesOfEqualAndReversedBounds) {
  // Ping-pong over one number has no period to divide by: that number stands.
  SetSequence(5, 5, false, true);
  EXPECT_EQ(Numbers(0, 3), (std::vector<int>{5, 5, 5, 5}));
  // Clamped with first after last: first wins on both sides.
  SetSequence(5, 2, false, false);
  EXPECT_EQ(Numbers(1, 1), std::vector<int>{5});
  EXPECT_EQ(Numbers(10, 10), std::vector<int>{5});
}

TEST_F(ObjectReaderTest, MddSwitchedOnWithoutAFileNameIsNotActive) {
  reader->SetParam("read_MDD_file", static_cast<unsigned char>(1), nullptr, false);
  testing::internal::CaptureStderr();
  LoadAt(0);
  const std::string err = testing::internal::GetCapturedStderr();
  // The switch alone must not lead to a search for a file, so no cache message may appear.
  EXPECT_EQ(err.find("MDD"), std::string::npos) << err;
  root->SetFrame(3);
  nxScene scene;
  scene.Init();
  reader->Make(scene, nxSceneMaker::kContextRender);
  // An active cache would have reloaded at frame 3; the count of 1 shows that the empty name keeps
  // it inactive.
  EXPECT_EQ(reader->loads, 1);
}

TEST_F(ObjectReaderTest, FileNameSetsTheContentFolderOfTheChildren) {
  reader->SetParam("filename", nxString("/models/trees/oak.obj"), nullptr);
  // Comparing rfind from position 0 with 0 tests for a prefix, so a trailing separator after the
  // folder is accepted. The file need not exist, as nothing is loaded.
  EXPECT_EQ(
      std::string(reader->AbsoluteContentFilePathForChildren().Str()).rfind("/models/trees", 0),
      0u);
}

// Gives each triangle corner a normal of its own, all (0, 0, 1) or, with `crease`, (1, 0, 0)
// on the second triangle; adds no material. Two triangles meet at a right angle along the
// edge of points 1 and 2.
class FoldReader : public apObjectReader {
 public:
  FoldReader() : apObjectReader(true) {}
  bool LoadFile(nxScene& scene, const char*, const nxMaterial&, unsigned char) override {
    scene.AddPoint({0, 0, 0});
    scene.AddPoint({1, 0, 0});
    scene.AddPoint({0, 1, 0});
    scene.AddPoint({0, 0, 1});
    for (int i = 0; i < 6; ++i)
      scene.AddNormal(crease && i >= 3 ? nxNormal{1, 0, 0} : nxNormal{0, 0, 1});
    // Both triangles name material 1 although none has been added yet; LoadNow makes the index
    // valid by adding the default afterwards.
    scene.AddTri({{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, 1, -1, nullptr});
    scene.AddTri({{1, 4, 2}, {0, 0, 0}, {4, 5, 6}, 1, -1, nullptr});
    return true;
  }
  bool crease = false;
};

// Links a displacer to the folded mesh so that CalculateNormals runs, then compares the normal
// count for the different modes, with and without a crease in the normals as read.
TEST_F(ObjectReaderTest, NormalsAfterAMeshDisplacerFollowTheMode) {
  auto* fold = MakeNode<FoldReader>("fold_reader", root.get());
  auto* still = MakeNode<objtest::FuncShader>("still_displacer", root.get());
  still->SetName("Still");
  fold->SetParam("mesh_displacer", nxString("Still"), nullptr);
  ASSERT_TRUE(fold->HasActiveMeshDisplacer());
  struct Case {
    int mode;
    bool crease;
    uint32_t normals;
  };
  // Six corners share four points. Smoothing leaves one normal per point, 4 in all; a kept crease
  // gives points 1 and 2 two each, so 2 * 2 + 2 = 6. The fold is a right angle in all cases, yet
  // mode 2 gives 4 without a crease, so the normals read from the file decide and not the angle.
  const Case kCases[] = {
      {0, false, 6}, {1, false, 6}, {2, false, 4}, {3, false, 4},
      {1, true, 6},  {2, true, 6},  {3, true, 4},  {7, true, 6},  // other modes preserve creases
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.crease ? ", crease" : ""));
    fold->crease = c.crease;
    fold->SetParam("recalculate_normals_mode", c.mode, nullptr, false);
    root->SetFrame(n++);  // a frame change reloads an object with an active displacer
    // The shader's counter runs on over the cases, so the difference is what belongs to this load.
    const int callsBefore = still->calls;
    nxScene scene;
    scene.Init();
    testing::internal::CaptureStdout();
    fold->SetParam("filename", nxString(objectFile.c_str()), nullptr);
    fold->Make(scene, nxSceneMaker::kContextRender);
    const std::string out = testing::internal::GetCapturedStdout();
    const nxScene* s = fold->LoadedScene().get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(still->calls - callsBefore, 4);  // the displacer saw every point
    EXPECT_EQ(s->NumNormals(), c.normals);
    EXPECT_NE(out.find("Result has " + std::to_string(c.normals) + " normals"), std::string::npos)
        << out;
    // The file gave no material: the default one is added.
    ASSERT_EQ(s->NumMaterials(), 1u);
    if (c.mode == 0) {
      EXPECT_EQ(s->GetPNormal(4)->z, c.crease ? 0.0f : 1.0f);  // left as read
    } else if (c.mode == 1) {
      // Triangle 1, 4, 2 has edges (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1, 0). The
      // expected normal is its opposite, and the first triangle likewise gives -1 in z, so faces
      // point against the right-handed product of their edges.
      EXPECT_NEAR(s->GetPNormal(4)->y, -1.0f, 1e-6);  // the second face's own normal
      EXPECT_NEAR(s->GetPNormal(1)->z, -1.0f, 1e-6);
    }
  }
  // Linking another displacer rebuilds without a frame change.
  auto* other = MakeNode<objtest::FuncShader>("still_displacer", root.get());
  other->SetName("Other");
  fold->SetParam("mesh_displacer", nxString("Other"), nullptr);
  nxScene scene;
  scene.Init();
  testing::internal::CaptureStdout();
  fold->Make(scene, nxSceneMaker::kContextRender);
  testing::internal::GetCapturedStdout();
  // Four calls are one load's worth for the four points, made by the newly linked node.
  EXPECT_EQ(other->calls, 4);
}

// The parameters a project file holds, in their order, with their defaults and names.
TEST_F(ObjectReaderTest, ParametersInOrderWithDefaultsAndNames) {
  struct Case {
    const char* name;
    int value;  // ints and switches
    const char* display;
  };
  const Case kCases[] = {
      {"file_seq_first", 1, "Sequence first"},
      {"loop_file_seq", 1, "Loop"},
      {"file_seq_last", 1000, "Sequence last"},
      {"pingpong_file_seq", 0, "Ping pong"},
      {"file_seq_offset", 0, "Frame offset"},
      {"read_MDD_file", 0, "Read MDD file (motion)"},
      {"MDD_reverse_Z", 0, "Reverse Z (right-handed)"},
      {"recalculate_normals_mode", 2, "Recalculate normals"},
  };
  int last = -1;
  ASSERT_TRUE(reader->FindParam(last, "filename"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int index = -1;
    ASSERT_TRUE(reader->FindParam(index, c.name));
    // The order has to rise, but gaps are allowed, so a new parameter may be put between two of
    // these without breaking the test.
    EXPECT_GT(index, last);
    last = index;
    // A value that no row of the table expects, so a GetParam that writes nothing shows up as a
    // mismatch.
    int value = -7;
    // Switches have to be read into an unsigned char and the numbers into an int, so the type
    // picks the overload.
    if (reader->ParamType(index) == kNxParamBool) {
      unsigned char on = 7;
      reader->GetParam(index, on, nullptr);
      value = on;
    } else {
      reader->GetParam(index, value, nullptr);
    }
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(reader->ParamDisplayName(index).Str(), c.display);
  }
  // The reader's own parameters come before the shared tabs.
  int surface = -1;
  ASSERT_TRUE(reader->FindParam(surface, "surface_shader"));
  EXPECT_GT(surface, last);
  int mode = -1;
  reader->FindParam(mode, "recalculate_normals_mode");
  const auto* hint = dynamic_cast<const nxIntHint*>(reader->ParamHint(mode));
  ASSERT_NE(hint, nullptr);
  const char* kModes[] = {"No", "Conservative update", "Smooth + preserve creases",
                          "Smooth everything"};
  ASSERT_EQ(hint->NumMenuItems(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(hint->MenuItemTextFromIndex(i).Str(), kModes[i]);
    // Value and position must agree, because CalculateNormals compares the stored value with fixed
    // numbers.
    EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
  }
  // Both file names are hidden as connections.
  for (const char* name : {"filename", "MDD_filename", "import_motion_filename"}) {
    SCOPED_TRACE(name);
    int index = -1;
    ASSERT_TRUE(reader->FindParam(index, name));
    EXPECT_TRUE(static_cast<const nxFile*>(reader->ParamPtr(index))->IsHidden());
  }
}

// The surface settings and the shader reach the loaded object's materials without a reload.
TEST_F(ObjectReaderTest, SurfaceChangesAfterALoadReachTheLoadedMaterials) {
  const nxScene* loaded = LoadAt(0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->NumMaterials(), 1u);
  auto* shader = MakeNode<objtest::FuncShader>("reader_test_shader", root.get());
  ASSERT_NE(shader, nullptr);
  shader->SetName("Surf");
  ASSERT_TRUE(reader->SetParam("surface_shader", nxString("Surf"), nxWhoUser));
  // Fetches the material again on each use, because a parameter change replaces the material in
  // the scene and an earlier copy would show old settings.
  auto material = [&]() { return *reader->LoadedScene()->GetPMaterial(1); };
  EXPECT_EQ(material().surfaceShader, shader);
  // The one linked shader serves as both the surface shader and the surface displacer.
  EXPECT_EQ(material().surfaceDisplacer, shader);
  EXPECT_TRUE(material().doubleSided);
  reader->SetParam("displacement_tolerance", 0.25, nullptr, false);
  reader->SetParam("double-sided_surface", static_cast<unsigned char>(0), nullptr, false);
  // 0.25 has an exact float form, so the double parameter and the float in the material can be
  // compared without a tolerance.
  EXPECT_EQ(material().displacementTolerance, 0.25f);
  EXPECT_FALSE(material().doubleSided);
  // Still the load from the start of the test: the settings above were written into the existing
  // scene.
  EXPECT_EQ(reader->loads, 1);
}

// A reader's "flip_normals" shares the row of the smooth-normals switch; a generator hides it.
TEST_F(ObjectReaderTest, FlipNormalsSitsOnTheSmoothNormalsRow) {
  const std::vector<std::string> layout = objtest::ParamLayout(*reader, "use_smooth_normals");
  const std::vector<std::string> expected = {"use_smooth_normals", "[5]", "flip_normals",
                                             "render_method"};
  // Stops the test before the slice below if fewer than four entries came back, since the
  // iterators would then run past the end.
  ASSERT_GE(layout.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(layout.begin(), layout.begin() + 4), expected);
}

TEST_F(ObjectReaderTest, MddThatIsFoundButDoesNotOpenIsReported) {
  UseMdd(TempDir());  // found, but a folder
  testing::internal::CaptureStderr();
  const nxScene* s = LoadAt(0);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(err.find("ERROR: Unable to open MDD file: " + TempDir()), std::string::npos) << err;
  // y = 1 is the value from LoadFile, so the mesh stays as read when the cache does not open.
  EXPECT_EQ(s->GetPPoint(3)->y, 1.0f);
}

}  // namespace
