// Tests of the Linux file operations: their codes, special folders, temporary files, copies.
#include "orvane/linux/lin_file_manager_imp.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/linux/lin_file_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/testing/scoped_test_environment.h"

namespace Orvane {
namespace {

namespace fs = boost::filesystem;

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next call reads or copies it. An existing file is overwritten. A path that cannot be opened
// raises nothing, so the failure shows up in a later check.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, just as an empty file does. A check that has
// to tell the two apart also needs fs::exists or fs::file_size.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text starts empty, so a reference that yields no path compares equal to an empty string. The
// checks on refused paths and missing special folders count on this.
std::string PathOf(const OVFile& file) {
  std::string path;
  file.GetFullPath(path);
  return path;
}

// Each test gets its own fixture object and so its own env, while fm refers to the one manager
// instance that the tests share.
class OVLinFileManager : public ::testing::Test {
 protected:
  OVFileManager& fm = *OVFileManager::Instance();
  testing::ScopedTestEnvironment env;
  // Makes one level below the root. A folder that is already there is accepted without an error;
  // other failures throw and end the test.
  std::string Dir(const std::string& name) {
    const std::string path = env.Root() + "/" + name;
    fs::create_directory(path);
    return path;
  }
  // With create false nothing is made on disk, so the result may name a missing file; the
  // not-found cases are built this way. The returned code is dropped, so a refused path would show
  // in the checks that use the reference.
  OVFile Ref(const std::string& path) {
    OVFile file;
    fm.CreateFileFromPath(path, file, false);
    return file;
  }
  // The folder form of Ref: a missing folder or a path ending in a separator is accepted, and
  // nothing is made.
  OVFile Folder(const std::string& path) {
    OVFile folder;
    fm.CreateFolderFromPath(path, folder, false);
    return folder;
  }
};

TEST_F(OVLinFileManager, CreationAnswersTheCodeOfEachCase) {
  const std::string root = env.Root();
  WriteText(root + "/existing.txt", "keep");
  // One row is one call. The same path text is used for the call, for the look on disk and for the
  // path expected in the reference.
  struct Case {
    const char* what;
    std::string path;
    bool folder;
    bool create;
    int32_t code;
    bool existsAfter;
  };
  const Case kCases[] = {
      {"file path ending in a separator", root + "/x/", false, true, kOVFileErrPathIsFolder, false},
      {"file made empty", root + "/new.txt", false, true, kOVFileErrNone, true},
      {"file under a missing folder", root + "/missing/new.txt", false, true,
       kOVFileErrCreateFailed, false},
      {"file named only", root + "/named.txt", false, false, kOVFileErrNone, false},
      {"existing file not truncated", root + "/existing.txt", false, true, kOVFileErrNone, true},
      {"folder path ending in a separator", root + "/sub/", true, true, kOVFileErrNone, true},
      {"folder under a missing folder", root + "/a/b/c", true, true, kOVFileErrFailed, false},
      {"folder named only", root + "/later", true, false, kOVFileErrNone, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new reference for each row, so that a path set by an earlier row cannot be taken for the
    // result of a refused call.
    OVFile file;
    const int32_t code = c.folder ? fm.CreateFolderFromPath(c.path, file, c.create)
                                  : fm.CreateFileFromPath(c.path, file, c.create);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(fs::exists(c.path), c.existsAfter);
    // On success the reference holds the given text unchanged: the "/sub/" row keeps its final
    // separator. On failure it has no path.
    EXPECT_EQ(PathOf(file), code == kOVFileErrNone ? c.path : std::string());
  }
  // The row for existing.txt ran with create true, so its old text shows that creation opens an
  // existing file without emptying it.
  EXPECT_EQ(ReadText(root + "/existing.txt"), "keep");
  EXPECT_EQ(fs::file_size(root + "/new.txt"), 0u);
}

TEST_F(OVLinFileManager, ParentFormsJoinWithOneSeparatorAndNeedTheParent) {
  const std::string dir = Dir("parent");
  // The folder text already ends in a separator, so a plain join would give "parent//a.txt"; the
  // check expects "parent/a.txt". The sub case below starts without the separator and needs one
  // added.
  OVFile withSlash = Folder(dir + "/");
  OVFile child;
  EXPECT_EQ(fm.CreateFileWithParent(withSlash, "a.txt", child, true), kOVFileErrNone);
  EXPECT_EQ(PathOf(child), dir + "/a.txt");
  EXPECT_TRUE(fs::exists(dir + "/a.txt"));

  OVFile sub;
  EXPECT_EQ(fm.CreateFolderWithParent(Folder(dir), "sub", sub, true), kOVFileErrNone);
  EXPECT_EQ(PathOf(sub), dir + "/sub");
  EXPECT_TRUE(fs::is_directory(dir + "/sub"));

  // Naming a missing folder succeeds, so the not-found code has to come from the check of the
  // parent when a child is made in it.
  OVFile missing = Folder(env.Root() + "/nope");
  EXPECT_EQ(fm.CreateFileWithParent(missing, "a.txt", child, true), kOVFileErrNotFound);
  EXPECT_EQ(fm.CreateFolderWithParent(missing, "s", sub, true), kOVFileErrNotFound);
}

// A factory whose files have no platform object.
class NoFileFactory : public details::OVLinPlatformFactory {
 public:
  // An OVFile constructed while this factory is installed gets no platform object. The other
  // creators are inherited and work as usual.
  details::OVFileImp* CreateFileImp(OVFile*) override { return nullptr; }
};

TEST_F(OVLinFileManager, ReferencesWithoutPlatformObjectAnswerTheirCode) {
  const std::string dir = Dir("d");
  WriteText(dir + "/f", "x");
  // This has to come before the factory is swapped: the folder keeps its platform object, so the
  // code answered for CreateFileWithParent below is caused by bare alone.
  OVFile folder = Folder(dir);
  NoFileFactory factory;
  // The factory is in place just for the construction of bare. The null argument takes it out
  // again, so later references get their objects as usual.
  details::OVInstallPlatformFactoryForTesting(&factory);
  OVFile bare;
  details::OVInstallPlatformFactoryForTesting(nullptr);
  // An assertion that stops the test: with a platform object in bare, the calls below would really
  // create and delete entries.
  ASSERT_EQ(bare.GetImplementation(), nullptr);
  EXPECT_EQ(fm.CreateFileFromPath(dir + "/g", bare, true), kOVFileErrNoPlatformObject);
  EXPECT_EQ(fm.CreateFolderFromPath(dir + "/h", bare, true), kOVFileErrNoPlatformObject);
  EXPECT_EQ(fm.CreateFileWithParent(folder, "g", bare, true), kOVFileErrNoPlatformObject);
  EXPECT_EQ(fm.DeleteAFile(bare), kOVFileErrNoPlatformObject);
  EXPECT_EQ(fm.DeleteAFolder(bare), kOVFileErrNoPlatformObject);
  EXPECT_EQ(fm.GetApplicationFolder(bare), kOVFileErrNoPlatformObject);
  // The missing object has to be noticed before the disk is touched, so the refused creation
  // leaves no file.
  EXPECT_FALSE(fs::exists(dir + "/g"));
}

// Callers compare with the numbers themselves, so each case is checked against its literal value.
TEST_F(OVLinFileManager, EachFailureAnswersItsFixedNumber) {
  const std::string root = env.Root();
  const std::string dir = Dir("d");
  WriteText(dir + "/f.txt", "old");
  NoFileFactory factory;
  details::OVInstallPlatformFactoryForTesting(&factory);
  OVFile bare;
  details::OVInstallPlatformFactoryForTesting(nullptr);
  OVFile file;
  struct Case {
    const char* what;
    // The call is stored and made later, in the loop. The lambdas capture by reference, so bare,
    // file, dir and root have to outlive the table.
    std::function<int32_t()> run;
    int32_t code;
  };
  // The "failed" row copies f.txt into the folder it already lies in: the name is taken and
  // replace is false. The "not found" row fails earlier, because its source is missing.
  const Case kCases[] = {
      {"no platform object", [&] { return fm.CreateFileFromPath(dir + "/g", bare, true); }, -99995},
      {"path is a folder", [&] { return fm.CreateFileFromPath(root + "/x/", file, true); }, -99997},
      {"create failed",
       [&] { return fm.CreateFileFromPath(root + "/missing/new.txt", file, true); }, -99998},
      {"not found",
       [&] { return fm.CopyFileToFolder(Ref(root + "/none"), Folder(dir), "", false); }, -99999},
      {"failed", [&] { return fm.CopyFileToFolder(Ref(dir + "/f.txt"), Folder(dir), "", false); },
       -100000},
      {"none", [&] { return fm.CreateFileFromPath(dir + "/new.txt", file, true); }, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.run(), c.code) << c.what;
}

TEST_F(OVLinFileManager, CopyIntoAFolderAnswersTheCodeOfEachCase) {
  const std::string src = Dir("src");
  const std::string dst = Dir("dst");
  // Both files are called a.txt but hold different text, so reading the destination tells whether
  // the copy replaced it.
  WriteText(src + "/a.txt", "new");
  WriteText(dst + "/a.txt", "old");
  fs::create_directory(src + "/tree");
  fs::create_directory(src + "/tree/inner");
  WriteText(src + "/tree/inner/deep.txt", "deep");
  fs::create_directory(dst + "/tree");
  // This file exists in the destination tree alone, which lets the checks tell a replaced tree
  // from a merged one.
  WriteText(dst + "/tree/stale.txt", "stale");

  OVFile file = Ref(src + "/a.txt");
  OVFile tree = Folder(src + "/tree");
  OVFile target = Folder(dst);
  EXPECT_EQ(fm.CopyFileToFolder(Ref(src + "/none"), target, "", false), kOVFileErrNotFound);
  EXPECT_EQ(fm.CopyFileToFolder(file, Folder(dst + "/none"), "", false), kOVFileErrNotFound);
  // The destination exists but is a regular file, so the answer is the general failure and not the
  // not-found code of a missing folder.
  EXPECT_EQ(fm.CopyFileToFolder(file, Ref(src + "/a.txt"), "", false), kOVFileErrFailed);
  // Nothing copied is a failure, and the old file stays.
  EXPECT_EQ(fm.CopyFileToFolder(file, target, "", false), kOVFileErrFailed);
  EXPECT_EQ(ReadText(dst + "/a.txt"), "old");
  EXPECT_EQ(fm.CopyFileToFolder(file, target, "", true), kOVFileErrNone);
  EXPECT_EQ(ReadText(dst + "/a.txt"), "new");
  // A given name takes the place of the source's own. Nothing is called renamed.txt yet, so the
  // copy works with replace false.
  EXPECT_EQ(fm.CopyFileToFolder(file, target, "renamed.txt", false), kOVFileErrNone);
  EXPECT_EQ(ReadText(dst + "/renamed.txt"), "new");

  // Without replace, an existing folder of the same name blocks the whole tree, and its content
  // has to stay.
  EXPECT_EQ(fm.CopyFileToFolder(tree, target, "", false), kOVFileErrFailed);
  EXPECT_TRUE(fs::exists(dst + "/tree/stale.txt"));
  EXPECT_EQ(fm.CopyFileToFolder(tree, target, "", true), kOVFileErrNone);
  // Replacing takes the old tree away before the new one counts as copied: stale.txt is gone, and
  // deep.txt has arrived from two levels down.
  EXPECT_FALSE(fs::exists(dst + "/tree/stale.txt"));
  EXPECT_EQ(ReadText(dst + "/tree/inner/deep.txt"), "deep");
}

TEST_F(OVLinFileManager, DeletionAndParentFolderCodes) {
  const std::string dir = Dir("del");
  WriteText(dir + "/f.txt", "x");
  OVFile folder = Folder(dir);
  OVFile missing = Ref(dir + "/none");
  EXPECT_EQ(fm.DeleteAFile(missing), kOVFileErrNotFound);
  EXPECT_EQ(fm.DeleteAFolder(missing), kOVFileErrNotFound);
  OVFile parent;
  // The folder of this path exists, yet the answer is not-found, because the file itself has to
  // exist before its parent is given.
  EXPECT_EQ(missing.GetParentFolder(parent), kOVFileErrNotFound);
  EXPECT_EQ(Ref(dir + "/f.txt").GetParentFolder(parent), kOVFileErrNone);
  EXPECT_EQ(PathOf(parent), dir);
  // The file form must not take a filled folder with it. The folder form on the next line removes
  // the same folder together with f.txt.
  EXPECT_EQ(fm.DeleteAFile(folder), kOVFileErrFailed);  // not empty
  EXPECT_EQ(fm.DeleteAFolder(folder), kOVFileErrNone);
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(OVLinFileManager, AFolderThatCannotBeSearchedRaisesOnQueriesAndFailsOperations) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string dir = Dir("closed");
  WriteText(dir + "/f", "x");
  // The reference is made while the folder is still open, so the failures below come from the
  // later calls and not from naming the file.
  OVFile file = Ref(dir + "/f");
  // Without search permission the system cannot say whether f exists. That is an error and not a
  // "no", so DoYouExist raises instead of answering false.
  fs::permissions(dir, fs::no_perms);
  EXPECT_THROW(file.DoYouExist(), fs::filesystem_error);
  // Operations turn the same error into a code, so their callers need no handler for
  // filesystem_error.
  EXPECT_EQ(fm.DeleteAFile(file), kOVFileErrFailed);
  OVFile created;
  EXPECT_EQ(fm.CreateFileFromPath(dir + "/g", created, true), kOVFileErrFailed);
  // The permissions have to return before the next check: fs::exists would itself raise on an
  // entry of the closed folder.
  fs::permissions(dir, fs::owner_all);
  EXPECT_FALSE(fs::exists(dir + "/g"));
}

TEST_F(OVLinFileManager, ExchangeAndReplaceNeedBothFilesAndAreNotOffered) {
  WriteText(env.Root() + "/a", "a");
  WriteText(env.Root() + "/b", "b");
  OVFile a = Ref(env.Root() + "/a");
  OVFile b = Ref(env.Root() + "/b");
  OVFile none = Ref(env.Root() + "/none");
  // The platform object answers kOVFileErrFailed for whatever pair it gets, so this code shows
  // that the existence check comes before the platform call. The missing file is second here and
  // first in the next line, so both positions are covered.
  EXPECT_EQ(fm.ExchangeFiles(a, none), kOVFileErrNotFound);
  EXPECT_EQ(fm.ReplaceFile(none, b), kOVFileErrNotFound);
  EXPECT_EQ(fm.ExchangeFiles(a, b), kOVFileErrFailed);
  EXPECT_EQ(fm.ReplaceFile(a, b), kOVFileErrFailed);
}

// Reads the user database by user id and does not look at HOME, which makes it an independent
// expectation for the rows without HOME. A user without an entry gives an empty string.
std::string UserDatabaseHome() {
  struct passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST_F(OVLinFileManager, SpecialFoldersFollowTheEnvironment) {
  struct Case {
    const char* what;
    uint32_t which;
    std::vector<std::pair<const char*, const char*>> set;  // value null: unset
    std::string expected;                                  // empty: kOVFileErrFailed
  };
  const std::string root = env.Root();
  const std::string userHome = UserDatabaseHome();
  // The rows differ in how they treat an empty variable: an empty XDG_CONFIG_HOME is a failure and
  // does not fall back to HOME, while an empty TMPDIR counts as unset and gives /tmp. With both
  // XDG_CONFIG_HOME and HOME unset, a home of /home/u in the user database gives /home/u/.config.
  const Case kCases[] = {
      {"configuration from XDG_CONFIG_HOME", 0, {}, root + "/config"},
      {"configuration from HOME", 0, {{"XDG_CONFIG_HOME", nullptr}}, root + "/home/.config"},
      {"configuration without either",
       0,
       {{"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}},
       userHome.empty() ? "" : userHome + "/.config"},
      {"empty XDG_CONFIG_HOME has no folder", 0, {{"XDG_CONFIG_HOME", ""}}, ""},
      {"temporary from TMPDIR", 1, {}, root + "/tmp"},
      {"temporary without TMPDIR", 1, {{"TMPDIR", nullptr}}, "/tmp"},
      {"temporary with empty TMPDIR", 1, {{"TMPDIR", ""}}, "/tmp"},
      {"home from HOME", 2, {}, root + "/home"},
      {"home without HOME", 2, {{"HOME", nullptr}}, userHome},
      {"no such folder", 3, {}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Every row starts from the same three values, set anew here, so a variable unset by one row
    // does not reach the next. The paths are built on the root of the outer environment, as the
    // expectations are.
    testing::ScopedTestEnvironment local;
    local.Set("HOME", root + "/home");
    local.Set("XDG_CONFIG_HOME", root + "/config");
    local.Set("TMPDIR", root + "/tmp");
    for (const auto& [name, value] : c.set) {
      if (value)
        local.Set(name, value);
      else
        local.Unset(name);
    }
    OVFile folder;
    // With create false this test is about the path alone; making the folder is tested in
    // SpecialFolderIsCreatedOneLevelOnRequest.
    const int32_t code = fm.GetSpecialFolder(c.which, OVFileManager::kUserDomain, false, folder);
    // An empty expectation stands for failure, so one field gives both the code and the path. It
    // also covers a user without a home in the database.
    EXPECT_EQ(code, c.expected.empty() ? kOVFileErrFailed : kOVFileErrNone);
    EXPECT_EQ(PathOf(folder), c.expected);
  }
}

TEST_F(OVLinFileManager, SpecialFolderIsCreatedOneLevelOnRequest) {
  env.Set("XDG_CONFIG_HOME", env.Root() + "/made");
  OVFile folder;
  EXPECT_EQ(fm.GetSpecialFolder(0, 1, true, folder), kOVFileErrNone);
  EXPECT_TRUE(fs::is_directory(env.Root() + "/made"));
  // Here x is missing as well, so two levels would be needed. Only the last one may be made, and
  // the call fails.
  env.Set("XDG_CONFIG_HOME", env.Root() + "/x/y");
  EXPECT_EQ(fm.GetSpecialFolder(0, 1, true, folder), kOVFileErrFailed);
}

TEST_F(OVLinFileManager, TemporaryFilesAreNewAndExclusive) {
  OVFile file;
  ASSERT_TRUE(fm.CreateTempFile("", "xml", file));
  const std::string path = PathOf(file);
  const std::string name = fs::path(path).filename().string();
  EXPECT_EQ(fs::path(path).parent_path().string(), env.Temp());
  // 5 characters of prefix, 36 generated and 4 of extension make 45, so the extension starts at 5
  // + 36 = 41. The dot is added by CreateTempFile, as "xml" is passed without one.
  ASSERT_EQ(name.size(), 5u + 36u + 4u);
  EXPECT_EQ(name.substr(0, 5), "temp-");
  EXPECT_EQ(name.substr(41), ".xml");
  EXPECT_EQ(fs::file_size(path), 0u);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask keeps the group and other bits: a mode of 0600 gives 0, while 0644 would give 044 and
  // fail.
  EXPECT_EQ(info.st_mode & 0077, 0u);  // not readable by others in a shared folder

  OVFile named;
  // A given name is used as it is, without the prefix, and an empty extension adds no dot.
  ASSERT_TRUE(fm.CreateTempFile("fixed", "", named));
  EXPECT_EQ(PathOf(named), env.Temp() + "/fixed");
  // An existing entry of the name is someone else's: no reuse, also not through a link.
  WriteText(env.Temp() + "/taken.txt", "theirs");
  EXPECT_FALSE(fm.CreateTempFile("taken", "txt", named));
  EXPECT_EQ(ReadText(env.Temp() + "/taken.txt"), "theirs");
  // The link points to a file that does not exist. Opening it for creation in the ordinary way
  // would follow the link and make the target, so the check below that the target is still missing
  // proves exclusive creation.
  fs::create_symlink(env.Root() + "/target", env.Temp() + "/link");
  EXPECT_FALSE(fm.CreateTempFile("link", "", named));
  EXPECT_FALSE(fs::exists(env.Root() + "/target"));

  // A missing temporary folder is not made on the way; the call fails.
  env.Set("TMPDIR", env.Root() + "/gone");
  EXPECT_FALSE(fm.CreateTempFile("", "", named));
}

TEST_F(OVLinFileManager, ApplicationFolderHoldsTheRunningExecutable) {
  OVFile folder;
  ASSERT_EQ(fm.GetApplicationFolder(folder), kOVFileErrNone);
  // The kernel's link names the running binary itself, so the expected folder depends neither on
  // the working directory nor on how the program was started.
  EXPECT_EQ(PathOf(folder), fs::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_TRUE(folder.AreYouAFolder());
}

// Run in a copy of this program (below): writes the folder it finds to the file named by the
// variable.
TEST_F(OVLinFileManager, ReportsItsApplicationFolderWhenRunAsACopy) {
  // The variable is set by the command in DeepInstallFolderIsNotCut, so an ordinary run of the
  // tests skips this one.
  const char* report = std::getenv("LV_REPORT_APPLICATION_FOLDER");
  if (!report) GTEST_SKIP() << "only run by DeepInstallFolderIsNotCut";
  OVFile folder;
  // A failure here ends the test before the report is written and gives the copy a non-zero exit
  // status, which the starting test checks.
  ASSERT_EQ(fm.GetApplicationFolder(folder), kOVFileErrNone);
  WriteText(report, PathOf(folder));
}

TEST_F(OVLinFileManager, DeepInstallFolderIsNotCut) {
  // A process that already runs as the copy must not start further copies.
  if (std::getenv("LV_REPORT_APPLICATION_FOLDER")) GTEST_SKIP();
  // A folder path well past the first readlink buffer.
  std::string deep = env.Root();
  while (deep.size() < 1500) deep += "/a_rather_long_folder_name_for_an_install";
  // Each step of the loop adds 41 characters, so a root shorter than 1500 ends between 1500 and
  // 1540, while each folder name keeps to 40 characters. The extra "tests" level is the folder
  // that the copy has to report.
  fs::create_directories(deep + "/tests");
  const fs::path self = fs::read_symlink("/proc/self/exe");
  // The copy finds its libraries beside it as the original does.
  fs::create_directory_symlink(self.parent_path().parent_path() / "bin", deep + "/bin");
  const std::string copy = deep + "/tests/" + self.filename().string();
  boost::system::error_code error;
  // A symbolic link would not do: /proc/self/exe names the file behind it, and the copy would
  // report the original folder. Hard links cannot cross file systems, so an error here leads to a
  // real copy instead of an exception.
  fs::create_hard_link(self, copy, error);
  if (error) fs::copy_file(self, copy);
  const std::string report = env.Root() + "/report.txt";
  // The copy runs the one test whatever shard this process is: sharding variables would skip it.
  const std::string command =
      "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX LV_REPORT_APPLICATION_FOLDER='" + report +
      "' '" + copy +
      "' --gtest_filter=OVLinFileManager.ReportsItsApplicationFolderWhenRunAsACopy"
      " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A zero exit status is not enough, since a skipped test gives it too. A report that was not
  // written reads as an empty string and fails here.
  EXPECT_EQ(ReadText(report), deep + "/tests");
}

TEST_F(OVLinFileManager, SeparatorsAndInertServices) {
  std::string separator;
  fm.GetStandardPathSeparator(separator);
  EXPECT_EQ(separator, "/");
  OVPathSeparatorList list;
  fm.GetAllPathSeparators(list);
  EXPECT_EQ(list, OVPathSeparatorList{"/"});
  EXPECT_TRUE(fm.CheckPathForTerminatingSeparator("/a/"));
  EXPECT_FALSE(fm.CheckPathForTerminatingSeparator("/a"));
  // The empty path has no last character to look at and has to answer false.
  EXPECT_FALSE(fm.CheckPathForTerminatingSeparator(""));
  OVFile file;
  // A marker value: the refused dialogs must leave the caller's number as it was, which is checked
  // after the four calls.
  int32_t accepted = 7;
  OVFileList files;
  EXPECT_FALSE(fm.GetFileForOpening("p", {}, nullptr, file, accepted, nullptr));
  EXPECT_FALSE(fm.GetFilesForOpening("p", {}, nullptr, files, accepted, nullptr));
  EXPECT_FALSE(fm.GetFileForSaving("p", "n", "txt", {}, file, accepted, nullptr));
  EXPECT_FALSE(fm.ChooseFolder("p", file, accepted, nullptr));
  EXPECT_EQ(accepted, 7);
  EXPECT_FALSE(fm.RevealFile(file));
  // These two are asked of the platform object directly, where the answers are fixed numbers.
  EXPECT_EQ(fm.GetImplementation()->AskReviewChanges(), 2);
  EXPECT_EQ(fm.GetImplementation()->AskSaveChanges("x"), 0);
}

TEST(OVLinPlatformFactoryFiles, FileCreatorsMakeTheLinuxObjects) {
  details::OVLinPlatformFactory factory;
  // The creators hand over ownership of a raw pointer, so each result goes straight into a
  // unique_ptr. The factory passes the null owner on to the constructors.
  std::unique_ptr<details::OVFileImp> file(factory.CreateFileImp(nullptr));
  std::unique_ptr<details::OVFileManagerImp> manager(factory.CreateFileManagerImp(nullptr));
  std::unique_ptr<details::OVPersistentFileImp> persistent(
      factory.CreatePersistentFileImp(nullptr));
  // The casts check the concrete type behind the base pointer. A null result of a creator fails
  // here too, as the cast of null is null.
  EXPECT_NE(dynamic_cast<details::OVLinFileImp*>(file.get()), nullptr);
  EXPECT_NE(dynamic_cast<details::OVLinFileManagerImp*>(manager.get()), nullptr);
  EXPECT_NE(dynamic_cast<details::OVLinPersistentFileImp*>(persistent.get()), nullptr);
}

// An empty kind is replaced by "document". Without a document name the kind is ignored: "project"
// with an empty name still asks about "this document".
TEST(OVFileManagerQuestions, SaveQuestionNamesKindAndDocument) {
  EXPECT_EQ(OVFileManager::MakeSaveChangesQuestion("project", "a.lvp"),
            "Do you want to save changes you made to the project \"a.lvp\"?");
  EXPECT_EQ(OVFileManager::MakeSaveChangesQuestion("", "a.lvp"),
            "Do you want to save changes you made to the document \"a.lvp\"?");
  EXPECT_EQ(OVFileManager::MakeSaveChangesQuestion("project", ""),
            "Do you want to save the changes you've made to this document?");
}

}  // namespace
}  // namespace Orvane
