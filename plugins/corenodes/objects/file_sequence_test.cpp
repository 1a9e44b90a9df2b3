// Tests of gathering numbered file sequences (frames in order, gaps, absent and unnumbered names,
// bare names, listing failures) and of making the folders of output files.
#include "plugins/corenodes/objects/file_sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "nxlib/nodes/node_test_util.h"
#include "plugins/corenodes/objects/lvo_test_util.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete on return.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

std::vector<std::string> Names(const std::vector<fs::path>& files) {
  std::vector<std::string> names;
  for (const fs::path& f : files) names.push_back(f.filename().string());
  return names;
}

// Pads to four digits, so 5 gives shot_0005.exr.
std::string Frame(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "shot_%04d.exr", n);
  return name;
}

// A folder holding shot_0001.exr to shot_0010.exr (but the skipped frame) and notes.txt.
class FileSequence : public ::testing::Test {
 protected:
  // Frames start at 1, so the default of 0 skips none.
  void Fill(int skipped = 0) {
    for (int n = 1; n <= 10; ++n)
      if (n != skipped) Touch(Folder() / Frame(n));
    Touch(Folder() / "notes.txt");
  }
  fs::path Folder() const { return fs::path(dir_.Root()); }
  lvotest::TempDir dir_;
};

TEST_F(FileSequence, GathersTheFramesOfTheNamesSequenceInOrder) {
  struct Case {
    int skipped;
    const char* name;
    std::vector<int> frames;
  };
  const Case kCases[] = {
      {0, "shot_0005.exr", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {7, "shot_0005.exr", {1, 2, 3, 4, 5, 6, 8, 9, 10}},
      // A frame that does not exist still names the sequence, but is not part of it.
      {7, "shot_0007.exr", {1, 2, 3, 4, 5, 6, 8, 9, 10}},
      {0, "shot_0000.exr", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " without frame " + std::to_string(c.skipped));
    // The cases share one folder. Without clearing it, frame 7 of the first case would still be
    // there in the second.
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove(entry.path());
    Fill(c.skipped);
    // An entry already in the vector shows that files are appended and that the count covers only
    // the new ones: without frame 7 the count is 9 and the vector holds 10.
    std::vector<fs::path> files{"kept.exr"};
    const std::string name = (Folder() / c.name).string();
    nxtest::Output o;
    int32_t count = 0;
    o = nxtest::Capture([&] { count = GetFilesInSequence(files, nxString(name.c_str())); });
    EXPECT_EQ(o.err, "");
    std::vector<std::string> expected{"kept.exr"};
    for (int n : c.frames) expected.push_back(Frame(n));
    EXPECT_EQ(count, static_cast<int32_t>(c.frames.size()));
    EXPECT_EQ(Names(files), expected);
    // Full paths: the folder joined with each name.
    EXPECT_EQ(files[1], Folder() / Frame(c.frames.front()));
  }
}

TEST_F(FileSequence, DigitRunsOfDifferentLengthsBelongToOneSequence) {
  Touch(Folder() / "img10.exr");
  Touch(Folder() / "img9.exr");
  std::vector<fs::path> files;
  EXPECT_EQ(GetFilesInSequence(files, nxString((Folder() / "img10.exr").c_str())), 2);
  // The order is numeric: as text, img10 would sort before img9.
  EXPECT_EQ(Names(files), (std::vector<std::string>{"img9.exr", "img10.exr"}));
}

TEST_F(FileSequence, AnExistingFileWithoutNumberedSiblingsGivesNothing) {
  Touch(Folder() / "single.exr");
  Touch(Folder() / "other_0001.tif");
  std::vector<fs::path> files;
  // The folder exists, so only the detected sequence counts. The fallback to the name itself
  // applies only when the parent path does not exist.
  EXPECT_EQ(GetFilesInSequence(files, nxString((Folder() / "single.exr").c_str())), 0);
  EXPECT_TRUE(files.empty());
}

// Of the four numbered entries, a_2 is a folder and a_4 a dangling link, which leaves the file a_1
// and the link a_3 that leads to it.
TEST_F(FileSequence, OnlyRegularFilesOfTheFolderItselfAreCandidates) {
  Touch(Folder() / "a_1.exr");
  fs::create_directory(Folder() / "a_2.exr");
  fs::create_symlink(Folder() / "a_1.exr", Folder() / "a_3.exr");
  fs::create_symlink(Folder() / "missing", Folder() / "a_4.exr");
  std::vector<fs::path> files;
  EXPECT_EQ(GetFilesInSequence(files, nxString((Folder() / "a_1.exr").c_str())), 2);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"a_1.exr", "a_3.exr"}));
}

TEST_F(FileSequence, ABareNameStandsForItselfWhenItExists) {
  Touch(Folder() / "frame_0001.exr");
  Touch(Folder() / "frame_0002.exr");
  // The current folder belongs to the whole process, so it is restored before the checks and
  // before the temporary folder goes away.
  const fs::path before = fs::current_path();
  fs::current_path(Folder());
  std::vector<fs::path> files;
  // Without a folder part nothing is listed, so frame_0002.exr is not gathered although it lies
  // beside the named file.
  const int32_t existing = GetFilesInSequence(files, nxString("frame_0001.exr"));
  const int32_t missing = GetFilesInSequence(files, nxString("frame_0009.exr"));
  fs::current_path(before);
  EXPECT_EQ(existing, 1);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(files, std::vector<fs::path>{"frame_0001.exr"});
}

// The first path has a plain file as its parent, so there is nothing to list. The second has no
// parent on disk and falls back to testing the name itself, which does not exist either.
TEST_F(FileSequence, AFolderThatIsAFileOrMissingGivesNothingQuietly) {
  Touch(Folder() / "plain");
  for (const fs::path& name : {Folder() / "plain" / "a_1.exr", Folder() / "none" / "a_1.exr"}) {
    SCOPED_TRACE(name.string());
    std::vector<fs::path> files;
    int32_t count = -1;
    const nxtest::Output o =
        nxtest::Capture([&] { count = GetFilesInSequence(files, nxString(name.c_str())); });
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(o.err, "");
  }
}

std::vector<nxString> FailingLister(const fs::path& folder) {
  throw fs::filesystem_error("cannot list", folder,
                             std::make_error_code(std::errc::permission_denied));
}
// An int is no filesystem_error, so only the catch-all handler takes it.
std::vector<nxString> BrokenLister(const fs::path&) { throw 42; }

TEST_F(FileSequence, AListingFailureIsReportedOnTwoErrorLines) {
  // The frame itself is never created; the folder's existence is enough for the lister to be
  // called.
  const std::string name = (Folder() / "shot_0001.exr").string();
  std::vector<fs::path> files;
  int32_t count = -1;
  nxtest::Output o = nxtest::Capture(
      [&] { count = GetFilesInSequence(files, nxString(name.c_str()), &FailingLister); });
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(files.empty());
  // The second line is fixed text and compared in full. The first comes from the exception's
  // what(), whose exact wording depends on the standard library, so only its prefix and the given
  // message are looked for.
  const std::string second =
      "ERROR: An error occurred in nxGetFilesInSequence with filename: " + name + "\n";
  ASSERT_GT(o.err.size(), second.size());
  EXPECT_EQ(o.err.substr(0, 7), "ERROR: ");
  EXPECT_NE(o.err.find("cannot list"), std::string::npos);
  EXPECT_EQ(o.err.substr(o.err.size() - second.size()), second);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2);

  o = nxtest::Capture(
      [&] { count = GetFilesInSequence(files, nxString(name.c_str()), &BrokenLister); });
  EXPECT_EQ(count, 0);
  // An unknown exception carries no message to print, so there is a single line.
  EXPECT_EQ(o.err,
            "ERROR: Unknown error occurred in nxGetFilesInSequence with filename: " + name + "\n");
}

TEST_F(FileSequence, MakesTheFoldersOfAnOutputFile) {
  const fs::path file = Folder() / "out" / "new" / "a.tiff";
  EXPECT_TRUE(MakeDirForFileIfNecessary(file));
  EXPECT_TRUE(fs::is_directory(Folder() / "out" / "new"));
  // Only the folders are made, never the file.
  EXPECT_FALSE(fs::exists(file));
  // Existing folders are left as they are.
  Touch(Folder() / "out" / "new" / "kept.tiff");
  EXPECT_TRUE(MakeDirForFileIfNecessary(file));
  EXPECT_TRUE(fs::exists(Folder() / "out" / "new" / "kept.tiff"));
  // A file in the way, or no folder part at all.
  Touch(Folder() / "blocker");
  EXPECT_FALSE(MakeDirForFileIfNecessary(Folder() / "blocker" / "a.tiff"));
  // Creating a folder below a plain file fails. That error is swallowed, and the result is false
  // because no such folder exists afterwards.
  EXPECT_FALSE(MakeDirForFileIfNecessary(Folder() / "blocker" / "deeper" / "a.tiff"));
  EXPECT_FALSE(MakeDirForFileIfNecessary("a.tiff"));
}

}  // namespace
