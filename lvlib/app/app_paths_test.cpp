// Tests of the application paths: plug-in search lists, the environment overrides, the default
// output folders, the temporary folder and its refusals, and the GDAL and PROJ variables.
#include "lvlib/app/app_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "nxlib/foundation/path_manager.h"
#include "nxlib/nodes/host_hooks.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

namespace fs = boost::filesystem;
using Strings = std::vector<std::string>;

// Runs the path set-up against process-wide state and checks the globals, environment variables
// and default paths it leaves behind. The fixture unsets six variables, saves the two path
// globals, nxAppPath and three default output paths, and puts the saved values back after each
// test, so that one test's folders don't leak into the next. Setup drives the half of start-up
// that takes the executable's folder as an argument, so a test can pass an invented folder such as
// /opt/lv/bin/. Finding the real folder and making the temporary one are tested through their own
// functions.
class AppPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values inherited from the caller's shell would change the results: LUMIVALE_PATH replaces
    // the application folder, for example, and a PROJ_LIB that is already set is kept.
    for (const char* name :
         {"TMP", "TEMP", "LUMIVALE_PATH", "LUMIVALE_PLUGIN_PATH", "PROJ_LIB", "GDAL_DATA"})
      env.Unset(name);
    savedFolder_ = apApplicationFolder;
    savedList_ = apPluginSearchList;
    savedAppPath_ = nxAppPath;
    nxPathManager* paths = nxPathManager::Instance();
    // TearDown reads savedDefaults_ back by index, so the order of these keys must match the array
    // there.
    for (const nxString* key :
         {&nxTemporaryOutputFilesPathKey, &nxSequenceOutputPathKey, &nxRenderOutputPathKey})
      savedDefaults_.push_back(paths->GetDefaultPathForKey(*key));
  }
  void TearDown() override {
    apApplicationFolder = savedFolder_;
    apPluginSearchList = savedList_;
    nxAppPath = savedAppPath_;
    nxPathManager* paths = nxPathManager::Instance();
    const nxString* keys[] = {&nxTemporaryOutputFilesPathKey, &nxSequenceOutputPathKey,
                              &nxRenderOutputPathKey};
    // The bound 3 is the length of both key lists; a key added to SetUp needs an entry above and a
    // larger bound here.
    for (size_t i = 0; i < 3; ++i) paths->SetDefaultPathForKey(*keys[i], savedDefaults_[i]);
  }

  // Runs the set-up and answers what it printed on standard output.
  std::string Setup(const std::string& executableFolder) {
    ::testing::internal::CaptureStdout();
    apSetupApplicationPathsWithExecutableFolder(executableFolder);
    return ::testing::internal::GetCapturedStdout();
  }

  static std::string Default(const nxString& key) {
    return nxPathManager::Instance()->GetDefaultPathForKey(key).Str();
  }

  // Built with the fixture and destroyed after TearDown, so it is usable in both and during the
  // whole test body.
  Orvane::testing::ScopedTestEnvironment env;

 private:
  std::string savedFolder_;
  Strings savedList_;
  nxString savedAppPath_;
  std::vector<nxString> savedDefaults_;
};

TEST_F(AppPaths, DefaultSearchListComesFromTheExecutableFolder) {
  // With no variable set there is neither an echo nor a warning, so the printed text must be
  // empty.
  EXPECT_EQ(Setup("/opt/lv/bin/"), "");
  EXPECT_EQ(apApplicationFolder, "/opt/lv/bin/");
  EXPECT_STREQ(nxAppPath.Str(), "/opt/lv/bin/");
  // The order matters, as it is the search order. The ".." parts stay in the text:
  // /opt/lv/bin/../../lvdplugins/ names /opt/lvdplugins/, but the comparison is by characters.
  EXPECT_EQ(apPluginSearchList,
            (Strings{"/opt/lv/bin/", "/opt/lv/bin/plugins/", "/opt/lv/bin/../../lvdplugins/",
                     "/opt/lv/bin/../../lvdplugins/linux_intel/"}));
}

TEST_F(AppPaths, LumivalePathReplacesTheApplicationFolder) {
  struct Case {
    const char* value;
    const char* folder;
  };
  // The doubled slash at the start of a network path survives: \\srv\lv becomes //srv/lv/. A value
  // that already ends with "/" gains no second one.
  const Case kCases[] = {
      {"\\\\srv\\lv", "//srv/lv/"},
      {"/usr/local/lumivale", "/usr/local/lumivale/"},
      {"/usr/local/lumivale/", "/usr/local/lumivale/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    env.Set("LUMIVALE_PATH", c.value);
    Setup("/opt/lv/bin/");
    const std::string f = c.folder;
    EXPECT_EQ(apApplicationFolder, f);
    EXPECT_EQ(nxAppPath.Str(), f);
    // All four entries follow the replaced folder; nothing of /opt/lv/bin/ may remain in the list.
    EXPECT_EQ(apPluginSearchList, (Strings{f, f + "plugins/", f + "../../lvdplugins/",
                                           f + "../../lvdplugins/linux_intel/"}));
  }
}

TEST_F(AppPaths, PluginPathReplacesTheListSkipsEmptyEntriesAndIsEchoed) {
  struct Case {
    const char* value;
    Strings list;
  };
  // The empty piece between two colons is dropped, and so are those outside the colons of ":/x/:".
  // A variable that is set but empty still replaces the default list, which leaves no folder to
  // search.
  const Case kCases[] = {
      {"/a::/b\\c", {"/a/", "/b/c/"}},
      {":/x/:", {"/x/"}},
      {"", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    env.Set("LUMIVALE_PLUGIN_PATH", c.value);
    // The echo shows the raw value, before empty pieces are dropped and backslashes turned.
    EXPECT_EQ(Setup("/opt/lv/bin/"), std::string("LUMIVALE_PLUGIN_PATH=") + c.value + "\n");
    EXPECT_EQ(apPluginSearchList, c.list);
    EXPECT_EQ(apApplicationFolder, "/opt/lv/bin/");
  }
}

TEST_F(AppPaths, SearchListKeepsTheFirst256Folders) {
  std::string text;
  // Makes 300 pieces, /p0 to /p299. The first 256 are kept, so the last one left is /p255.
  for (int i = 0; i < 300; ++i) text += "/p" + std::to_string(i) + ":";
  // An entry from before the call shows that the list is replaced, not added to: /p0/ must be at
  // the front afterwards.
  std::vector<std::string> list = {"/old/"};
  apSplitSearchPathList(list, text);
  ASSERT_EQ(list.size(), 256u);
  EXPECT_EQ(list.front(), "/p0/");
  EXPECT_EQ(list.back(), "/p255/");
}

TEST_F(AppPaths, NormalisingTurnsBackslashesAndAddsOneSeparator) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An empty path stays empty, because a lone "/" would turn "no folder" into the root folder.
  const Case kCases[] = {{"a\\b", "a/b/"}, {"a/", "a/"}, {"\\", "/"}, {"", ""}};
  for (const Case& c : kCases) {
    std::string path = c.in;
    apNormaliseFolderPath(path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

// Never the working folder: the warning says that no plug-ins come from the application folder.
TEST_F(AppPaths, WithoutAnExecutableFolderNoDefaultPluginsAreSearched) {
  const std::string out = Setup("");
  EXPECT_NE(out.find("Warning: The application folder could not be found"), std::string::npos);
  EXPECT_EQ(apApplicationFolder, "");
  EXPECT_TRUE(apPluginSearchList.empty());
  EXPECT_EQ(std::getenv("PROJ_LIB"), nullptr);
  EXPECT_EQ(std::getenv("GDAL_DATA"), nullptr);

  // A list given by the user doesn't depend on the application folder, so it still counts when
  // that folder is unknown.
  env.Set("LUMIVALE_PLUGIN_PATH", "/only/");
  Setup("");
  EXPECT_EQ(apPluginSearchList, Strings{"/only/"});
}

TEST_F(AppPaths, ExecutableFolderFallsBackToArgv0MadeAbsolute) {
  fs::create_directories(env.Root() + "/bin");
  // One byte will do: the file only has to exist for its path to resolve, as the missing name
  // below shows.
  std::ofstream(env.Root() + "/bin/lvrender").put('x');
  // The root itself may be reached through a symbolic link, so the expected text starts from its
  // canonical form. The detour bin/../bin must collapse to bin.
  const std::string real = fs::canonical(env.Root()).string() + "/bin/";
  EXPECT_EQ(apExecutableFolderFromArgv0((env.Root() + "/bin/../bin/lvrender").c_str()), real);
  EXPECT_EQ(apExecutableFolderFromArgv0("lvrender"), "");  // found through PATH: unknown folder
  EXPECT_EQ(apExecutableFolderFromArgv0((env.Root() + "/bin/missing").c_str()), "");
  EXPECT_EQ(apExecutableFolderFromArgv0(nullptr), "");
}

TEST_F(AppPaths, RealStartUpFindsTheTestExecutablesFolder) {
  char link[4096];
  // readlink writes no terminating null, so the text below is built from the length it returns.
  const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link);
  ASSERT_GT(n, 0);
  const std::string exe(link, static_cast<size_t>(n));
  // The + 1 keeps the last slash: /x/y/tests gives /x/y/.
  const std::string folder = exe.substr(0, exe.rfind('/') + 1);
  EXPECT_EQ(apFindExecutableFolder(nullptr), folder);
  ::testing::internal::CaptureStdout();
  // A bare program name gives no folder by itself, so the right result can only come from the
  // executable's own link.
  apSetupApplicationPaths("ignored");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(apApplicationFolder, folder);
  ASSERT_FALSE(apPluginSearchList.empty());
  EXPECT_EQ(apPluginSearchList.front(), folder);
}

TEST_F(AppPaths, GdalAndProjGetTheShippedFoldersOnlyWhenUnset) {
  const std::string bin = env.Root() + "/bin/";
  // The bin folder must come first, since mkdir makes one level at a time.
  for (const std::string& folder : {bin, bin + "proj4_data", bin + "gdal_data"})
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
  // One variable is set and the other is not, which shows that each is decided separately.
  env.Set("PROJ_LIB", "/mine/proj");
  Setup(bin);
  EXPECT_STREQ(std::getenv("PROJ_LIB"), "/mine/proj");
  EXPECT_EQ(std::string(std::getenv("GDAL_DATA")), bin + "gdal_data");

  env.Unset("PROJ_LIB");
  env.Set("LUMIVALE_PATH", "/elsewhere");  // the real folder, whatever LUMIVALE_PATH says
  Setup(bin);
  EXPECT_EQ(std::string(std::getenv("PROJ_LIB")), bin + "proj4_data");
}

// An application without its own data folders leaves GDAL and PROJ on the system's data.
TEST_F(AppPaths, GdalAndProjKeepTheSystemDataWithoutShippedFolders) {
  // Relies on the test machine having no proj4_data or gdal_data folder below /opt/lv/bin/.
  Setup("/opt/lv/bin/");
  EXPECT_EQ(std::getenv("PROJ_LIB"), nullptr);
  EXPECT_EQ(std::getenv("GDAL_DATA"), nullptr);
}

TEST_F(AppPaths, TemporaryFolderBaseIsTmpThenTempThenTmpdir) {
  // One base lacks the trailing slash and the other has it, so the expected texts show that a
  // separator is added only where it is missing.
  const std::string a = env.Root() + "/a", b = env.Root() + "/b/";
  struct Case {
    const char* tmp;
    const char* temp;
    std::string expected;
  };
  const Case kCases[] = {
      {a.c_str(), b.c_str(), a + "/Brightfold Software/Lumivale 4"},
      {nullptr, b.c_str(), b + "Brightfold Software/Lumivale 4"},
      {"", b.c_str(), b + "Brightfold Software/Lumivale 4"},  // empty counts as unset
      {nullptr, nullptr, env.Temp() + "/Brightfold Software/Lumivale 4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    if (c.tmp)
      env.Set("TMP", c.tmp);
    else
      env.Unset("TMP");
    if (c.temp)
      env.Set("TEMP", c.temp);
    else
      env.Unset("TEMP");
    EXPECT_STREQ(apTemporaryFolderPath().Str(), c.expected.c_str());
    struct stat info;
    // lstat does not follow links, so a symbolic link in the folder's place would fail the S_ISDIR
    // check.
    ASSERT_EQ(::lstat(c.expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The parent needs the same mode, because write access to it is enough to rename or replace
    // the folder inside.
    ASSERT_EQ(::lstat(fs::path(c.expected).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

TEST_F(AppPaths, TemporaryFolderThatCannotBeMadeGivesEmptyTexts) {
  // Two levels are missing here. A TMP that is set but unusable gives an empty path and no
  // fallback to TEMP or the special folder.
  env.Set("TMP", env.Root() + "/missing/deeper");
  Setup("/opt/lv/bin/");
  EXPECT_EQ(Default(nxTemporaryOutputFilesPathKey), "");
}

TEST_F(AppPaths, OutputFoldersComeFromHome) {
  Setup("/opt/lv/bin/");
  EXPECT_EQ(Default(nxTemporaryOutputFilesPathKey), env.Temp() + "/Brightfold Software/Lumivale 4");
  EXPECT_EQ(Default(nxSequenceOutputPathKey), env.Home());
  EXPECT_EQ(Default(nxRenderOutputPathKey), env.Home() + "/Lumivale 4");

  // Without a home folder the output keys keep what they had.
  env.Set("HOME", "");
  // A marker value tells "left alone" apart from "written again with the same text".
  nxPathManager::Instance()->SetDefaultPathForKey(nxSequenceOutputPathKey, "/kept");
  Setup("/opt/lv/bin/");
  EXPECT_EQ(Default(nxSequenceOutputPathKey), "/kept");
  EXPECT_EQ(Default(nxRenderOutputPathKey), env.Home() + "/Lumivale 4");
}

// A folder planted in the shared temporary folder is never written into.
TEST_F(AppPaths, TemporaryFolderRefusesSymbolicLinksAndOtherUsersFolders) {
  const std::string target = env.Root() + "/target";
  fs::create_directory(target);
  struct Case {
    const char* name;
    bool otherOwner;
  };
  const Case kCases[] = {{"link at the maker folder", false}, {"other user's folder", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The flag becomes part of the name, shared-0 or shared-1, so the second case does not meet
    // the link made by the first.
    const std::string base = env.Root() + "/shared-" + std::to_string(c.otherOwner);
    fs::create_directory(base);
    const std::string maker = base + "/Brightfold Software";
    if (c.otherOwner) {
      if (::geteuid() != 0) continue;  // only root can give a folder away
      fs::create_directories(maker + "/Lumivale 4");
      // The link case tests the outer folder and this one the inner folder, while the outer still
      // belongs to the current user; the check has to cover both levels.
      ASSERT_EQ(::chown((maker + "/Lumivale 4").c_str(), 1, 1), 0);
    } else {
      fs::create_symlink(target, maker);
    }
    env.Set("TMP", base);
    ::testing::internal::CaptureStdout();
    const std::string path = apTemporaryFolderPath().Str();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Warning: The temporary folder \""), std::string::npos) << out;
    EXPECT_NE(out.find("is a symbolic link or belongs to another user"), std::string::npos);
    // The end of the name is picked by mkdtemp and can't be predicted, so only the start is
    // compared: rfind from position 0 can match nowhere else.
    ASSERT_EQ(path.rfind(base + "/Lumivale 4-", 0), 0u) << path;
    struct stat info;
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // Anything made through the planted link would have landed in this folder.
    EXPECT_TRUE(fs::is_empty(target));
  }
}

}  // namespace
