// Tests of the object writer that always fails, reached through the scene's object-file writing.
#include "plugins/corenodes/registration/object_writer_err.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// Exercises the failing writer in two ways: end to end, by asking a scene to write a path ending
// in .err, and directly, as a bare object whose capabilities are queried. The first way needs the
// module loaded beforehand, because the scene has to find the writer by itself.
TEST(ObjectWriterErr, WritingAnErrFileReportsTheDummyErrorCreatesNothingAndFails) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  std::string patternText = lvtest::TemporaryPattern("lv_writer_err_");
  // mkdtemp overwrites the pattern in place, so it needs a writable buffer, and the path below can
  // be built only after the call.
  char* pattern = patternText.data();
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/x.err";

  nxScene scene;
  scene.Init();
  scene.AddPoint({1, 2, 3});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int result = scene.WriteObjectFile(nullptr, path.c_str(), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, 0);
  // Position 0 means the error output starts with this message; text after it is tolerated.
  EXPECT_EQ(err.find("ERROR: ObjectWriterErr class returning a dummy error, as designed.\n"), 0u)
      << err;
  EXPECT_EQ(out.find("saved as a LVO file"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(path));
  // Also catches a file left under some other name.
  EXPECT_TRUE(std::filesystem::is_empty(pattern));
  std::filesystem::remove_all(pattern);
}

TEST(ObjectWriterErr, IsAnObjectWriterWithoutParametersOfItsOwn) {
  ObjectWriterErr writer;
  EXPECT_TRUE(writer.IsTrue("is_object_writer"));
  nxBase plain;
  EXPECT_EQ(writer.NumParams(), plain.NumParams());
}

}  // namespace
