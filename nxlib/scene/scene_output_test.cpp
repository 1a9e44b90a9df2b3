// Tests of the scene dump and of object-file writing through fake writer classes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/object_writer.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"

namespace {

// A record of one WriteFile call. The scene pointer is meant for comparison only, since
// nxSceneMaker::WriteObjectFile passes a local scene that is gone when the test looks; the point
// count is therefore taken during the call.
struct WriteCall {
  std::string className;
  std::string path;
  const nxScene* scene;
  const nxSceneMaker* maker;
  uint32_t points;
};
// The create and destroy functions are plain functions without arguments, so the fakes share their
// state with the tests through globals, which each test has to reset.
std::vector<WriteCall> gCalls;
int gCreated = 0;
int gDestroyed = 0;
bool gWriteResult = true;
// Selects what creating the fallback class yields: a working writer, a node without the writer
// tag, or null.
enum class LvoMode { kWriter, kUntagged, kMissing };
LvoMode gLvoMode = LvoMode::kWriter;

class FakeWriter : public nxObjectWriter {
 public:
  explicit FakeWriter(const char* className) : className_(className) {}
  bool WriteFile(nxScene& scene, nxSceneMaker* maker, const nxString& path) override {
    gCalls.push_back({className_, path.Str(), &scene, maker, scene.NumPts()});
    // Set gWriteResult to false before the call to simulate a writer that fails; the call is
    // recorded either way.
    return gWriteResult;
  }

 private:
  std::string className_;
};

// A node of a writer's name that is no writer.
class PlainNode : public nxBase {};

nxBase* CreateObj() {
  ++gCreated;
  return new FakeWriter("object_writer_obj");
}
nxBase* CreateLvo() {
  // Returns before counting, so a creation that yields nothing keeps gCreated and gDestroyed
  // comparable.
  if (gLvoMode == LvoMode::kMissing) return nullptr;
  ++gCreated;
  if (gLvoMode == LvoMode::kUntagged) return new PlainNode;
  return new FakeWriter("object_writer_lvo");
}
nxBase* CreatePlain() {
  ++gCreated;
  return new PlainNode;
}
void DestroyFake(nxBase* node) {
  // Shared by all the fake classes, so gCreated == gDestroyed means that no node was leaked,
  // whichever class it came from.
  ++gDestroyed;
  delete node;
}

// The class pool never forgets a class: register once per process.
void RegisterFakeWriters() {
  static bool registered = false;
  if (registered) return;
  // Set before the assertions: a failed ASSERT returns from the function at once, and later calls
  // then do not register the same names again.
  registered = true;
  ASSERT_NE(nxClasses.AddClass("hidden/", "object_writer_obj", CreateObj, DestroyFake, ""), 0u);
  ASSERT_NE(nxClasses.AddClass("hidden/", "object_writer_lvo", CreateLvo, DestroyFake, ""), 0u);
  ASSERT_NE(nxClasses.AddClass("hidden/", "object_writer_plain", CreatePlain, DestroyFake, ""), 0u);
}

// Records how it was called and adds one point, no triangle. With makeResult false it still adds
// the point but reports failure.
class OneTriMaker : public nxSceneMaker {
 public:
  bool Make(nxScene& scene, Context context) override {
    contexts.push_back(context);
    // These two are used as the sign that Init ran on the scene before Make was called.
    sceneWasInitialised.push_back(scene.Skeleton() != nullptr && scene.AtmosList() != nullptr);
    scene.AddPoint({1, 2, 3});
    return makeResult;
  }
  std::vector<Context> contexts;
  std::vector<bool> sceneWasInitialised;
  bool makeResult = true;
};

class WriteObjectFileTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterFakeWriters();
    gCalls.clear();
    gCreated = gDestroyed = 0;
    gWriteResult = true;
    gLvoMode = LvoMode::kWriter;
    // The fixture writes scene_ directly. maker_ is only passed along to the writer and its Make
    // is not called.
    scene_.Init();
  }
  // The result, with what went to standard output and standard error.
  int Write(const char* name, int* frame, std::string& out, std::string& err) {
    // Both captures start before the call and are both ended after it, because gtest allows one
    // active capture per stream. Warnings arrive on standard output and errors on standard error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = scene_.WriteObjectFile(&maker_, name, frame);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return result;
  }
  nxScene scene_;
  OneTriMaker maker_;
};

TEST(SceneDump, WritesPointsWithZBeforeYAndTriangles) {
  nxScene scene;
  scene.AddPoint({1, 2, 3});
  // Covers the default six-digit format: 1234567 prints as 1.23457e+06 and -2.5e-5 as -2.5e-05.
  // Since z goes before y, the large number comes out in the middle.
  scene.AddPoint({0.1f, -2.5e-5f, 1234567.0f});
  nxTri t = {};
  t.points[0] = 1;
  t.points[1] = 2;
  t.points[2] = 1;
  scene.AddTri(t);
  scene.BeginGroup();  // groups and child scenes are not written
  // This point must not raise the expected count of 2.
  scene.AddPoint({9, 9, 9});
  scene.EndGroup();
  std::ostringstream out;
  scene.Dump(out);
  EXPECT_EQ(out.str(),
            "Scene\n"
            "numPoints = 2 \n"
            "1 1 3 2\n"
            "2 0.1 1.23457e+06 -2.5e-05\n"
            "numTris = 1 \n"
            "1 1 2 1\n");
}

TEST(SceneDump, EmptyTriangleListStillHasItsCountLine) {
  nxScene scene;
  scene.AddPoint({1, 2, 3});
  std::ostringstream out;
  scene.Dump(out);
  EXPECT_EQ(out.str(), "Scene\nnumPoints = 1 \n1 1 3 2\nnumTris = 0 \n");
}

TEST_F(WriteObjectFileTest, ExtensionPicksWriterClassIgnoringCase) {
  std::string out, err;
  EXPECT_EQ(Write("/tmp/a.OBJ", nullptr, out, err), 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].className, "object_writer_obj");
  // Only the class lookup uses the lower-case extension; the writer gets the path with its case
  // unchanged.
  EXPECT_EQ(gCalls[0].path, "/tmp/a.OBJ");
  EXPECT_EQ(gCalls[0].scene, &scene_);
  EXPECT_EQ(gCalls[0].maker, &maker_);
  // A writer found by extension is no fallback, so neither stream gets any text.
  EXPECT_EQ(out + err, "");
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(WriteObjectFileTest, UnknownOrMissingExtensionFallsBackAndWarnsAfterSuccess) {
  struct Case {
    const char* name;
    const char* shown;  // the extension in the warning
  };
  // Four ways to the fallback: no class registered for "abc", an empty extension, a character that
  // is not plain, and "plain", whose class exists but makes a node without the writer tag.
  const Case kCases[] = {
      {"x.abc", ".abc"}, {"noextension", "."}, {"x.a-b", ".a-b"}, {"x.plain", ".plain"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    gCreated = gDestroyed = 0;
    std::string out, err;
    EXPECT_EQ(Write(c.name, nullptr, out, err), 1);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].className, "object_writer_lvo");
    EXPECT_EQ(gCalls[0].path, c.name);
    const std::string warning =
        std::string(
            "Warning: WriteObjectFile: The object was saved as a LVO file because the "
            "extension \"") +
        c.shown + "\" is not recognised.\n";
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_EQ(err, "");
    // For "x.plain" the counts are 2 and 2, the refused node and the fallback writer; for the
    // other names they are 1 and 1.
    EXPECT_EQ(gCreated, gDestroyed);  // an untagged class made on the way is destroyed too
  }
}

TEST_F(WriteObjectFileTest, ExtensionOutsideLettersAndDigitsNamesNoClass) {
  std::string out, err;
  // Only the text after the last dot is the extension.
  EXPECT_EQ(Write("x.a.b", nullptr, out, err), 1);  // extension "b": unknown
  gCalls.clear();
  gCreated = 0;
  EXPECT_EQ(Write("x.A.B", nullptr, out, err), 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].className, "object_writer_lvo");
  EXPECT_EQ(gCreated, 1);  // no class was tried for the extension
}

TEST_F(WriteObjectFileTest, FrameNumberGoesIntoNameBeforeExtensionIsTaken) {
  int frame = 12;
  std::string out, err;
  // The one frame number fills both places: %03d gives 012 and %d gives 12. Digits are plain
  // characters, but no writer class is registered for "12", so the fallback writes the file.
  EXPECT_EQ(Write("/tmp/obj%03d.%d", &frame, out, err), 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].path, "/tmp/obj012.12");
  EXPECT_EQ(gCalls[0].className, "object_writer_lvo");
  EXPECT_NE(out.find("extension \".12\" is not recognised."), std::string::npos) << out;
}

TEST_F(WriteObjectFileTest, FailingWriterReportsTheNameAndWarnsNothing) {
  gWriteResult = false;
  std::string out, err;
  EXPECT_EQ(Write("x.abc", nullptr, out, err), 0);
  EXPECT_EQ(err, "ERROR: WriteObjectFile: There was a problem writing the object file: x.abc\n");
  // The fallback was used here, but its warning says the object was saved and so must stay out
  // after a failure.
  EXPECT_EQ(out.find("saved as a LVO file"), std::string::npos);
  // The writer is destroyed even though its write failed.
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(WriteObjectFileTest, NoUsableFallbackIsAnError) {
  // With kMissing nothing is created or destroyed; with kUntagged one node is created, refused and
  // destroyed. Both end in the same error, before any WriteFile call.
  for (LvoMode mode : {LvoMode::kMissing, LvoMode::kUntagged}) {
    SCOPED_TRACE(static_cast<int>(mode));
    gLvoMode = mode;
    gCalls.clear();
    gCreated = gDestroyed = 0;
    std::string out, err;
    EXPECT_EQ(Write("x.abc", nullptr, out, err), 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(err,
              "ERROR: WriteObjectFile: There was a problem creating the object writer class! "
              "Please report this error to Brightfold Software.\n");
    EXPECT_EQ(gCreated, gDestroyed);
  }
}

// Uses no fixture, so it registers the fakes and resets the globals itself, whatever test ran
// before it.
TEST(SceneMakerWriteObjectFile, MakesOwnSceneWithExportContext) {
  RegisterFakeWriters();
  gCalls.clear();
  gWriteResult = true;
  gLvoMode = LvoMode::kWriter;
  OneTriMaker maker;
  EXPECT_TRUE(maker.WriteObjectFile("/tmp/one.obj", nullptr));
  ASSERT_EQ(gCalls.size(), 1u);
  // The single point comes from OneTriMaker::Make, which shows that the writer received the scene
  // the maker filled.
  EXPECT_EQ(gCalls[0].points, 1u);
  EXPECT_EQ(gCalls[0].maker, &maker);
  ASSERT_EQ(maker.contexts.size(), 1u);
  EXPECT_EQ(maker.contexts[0], 3) << "the export context scene makers branch on";
  EXPECT_TRUE(maker.sceneWasInitialised[0]);

  gCalls.clear();
  gCreated = 0;
  // With Make failing, the path would still select a registered writer, so gCreated staying at 0
  // shows that the function returned before looking one up.
  maker.makeResult = false;
  EXPECT_FALSE(maker.WriteObjectFile("/tmp/one.obj", nullptr));
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(gCreated, 0);
}

}  // namespace
