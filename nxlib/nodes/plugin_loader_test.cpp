// Tests of plug-in loading: folder scans, their messages and order, failures, library classes and
// the build of plug-in sources.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/error_count.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using nxtest::Capture;

const std::string kModules = LV_TEST_PLUGIN_DIR;
const std::string kOwn = kModules + "own_vendor_plugin.lvp";
const std::string kOther = kModules + "other_vendor_plugin.lvp";
const std::string kJunk = kModules + "junk.lvp";

// A fresh folder per test; modules are copied in, so every load is a new module.
class PluginLoader : public testing::Test {
 protected:
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_plugin_test_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = std::string(pattern) + "/";
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Folder(const std::string& name) {
    fs::create_directories(root + name);
    return root + name;
  }
  static void Put(const std::string& from, const std::string& to) { fs::copy_file(from, to); }

  std::string root;
};

TEST_F(PluginLoader, LoadsInByteOrderAndListsTheFailedModuleInOneWarning) {
  const std::string folder = Folder("plugins/");
  Put(kOwn, folder + "Zed.lvp");
  Put(kJunk, folder + "b10.lvp");
  Put(kOther, folder + "b9.lvp");
  Put(kJunk, folder + ".hidden.lvp");
  Put(kJunk, folder + "readme.txt");
  unsigned count = 0;
  const nxtest::Output o = Capture([&] { count = nxClasses.LoadPlugins(folder.c_str(), "*.lvp"); });
  EXPECT_EQ(count, 2u);
  // The loader's own text (naming the file and why) is a warning line before the plug-in's.
  const size_t why = o.out.find("Warning: nxLoadLibrary: " + folder + "b10.lvp");
  ASSERT_NE(why, std::string::npos) << o.out;
  const size_t whyEnd = o.out.find('\n', why) + 1;
  EXPECT_EQ(o.out.substr(0, why) + o.out.substr(whyEnd),
            "Loading plugins in: " + folder + "\n" + "own_vendor_plugin started in " + folder +
                "\n" + "Warning: nxLoadPlugin: Cannot load library: " + folder + "b10.lvp\n" +
                "other_vendor_plugin started in " + folder + "\n" +
                "Loaded 2 modules in this directory\n" +
                "Warning: The following plugins could not be loaded in this version:\n\n" + folder +
                "b10.lvp\n\nContact the plugin developers for compatible updates.\n\n");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(nxClasses.FailedPlugins().empty());

  int id = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(id, "own_probe_node"));
  EXPECT_EQ(nxClasses.ClassType(id), nxString("testplugin/own/"));
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(id, "Acme_Tools::foo"));
  EXPECT_EQ(nxClasses.ClassDisplayName(id), nxString("(Acme Tools) Foo"));
  nxBase* node = nxCreateObject("Acme_Tools::foo", nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Name(), nxString("Acme Tools::foo 01"));
  EXPECT_TRUE(nxDestroyObject(node));
}

// Stray entries of a plug-in folder leave only their own classes out: a warning each and no
// ERROR line (the run's status stays 0), and a named pipe is refused before it is opened, since
// the loader would wait for a writer for ever.
TEST_F(PluginLoader, StrayEntriesAreWarningsAndAPipeIsNeverOpened) {
  const std::string folder = Folder("plugins/");
  Put(kOwn, folder + "own.lvp");
  fs::create_directories(folder + "a_folder.lvp");
  std::ofstream(folder + "empty.lvp");
  std::ofstream(folder + "text.lvp") << "not a library\n";
  ASSERT_EQ(mkfifo((folder + "fifo.lvp").c_str(), 0600), 0);
  const int64_t errors = nxErrorLineCount();
  unsigned count = 0;
  const nxtest::Output o = Capture([&] { count = nxClasses.LoadPlugins(folder.c_str(), "*.lvp"); });
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(nxErrorLineCount(), errors);
  EXPECT_NE(o.out.find("Warning: nxLoadLibrary: " + folder +
                       "fifo.lvp is a named pipe, not a "
                       "regular file\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("Warning: nxLoadLibrary: " + folder +
                       "a_folder.lvp is a folder, not a "
                       "regular file\n"),
            std::string::npos)
      << o.out;
  for (const char* name : {"a_folder.lvp", "empty.lvp", "fifo.lvp", "text.lvp"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(o.out.find("Warning: nxLoadPlugin: Cannot load library: " + folder + name + "\n"),
              std::string::npos);
    EXPECT_NE(o.out.find("\n" + folder + name + "\n"), std::string::npos) << "listed";
  }
}

TEST_F(PluginLoader, FoldersWithoutMatchesSayHowManyLoaded) {
  const std::string empty = Folder("empty/");
  Put(kJunk, empty + "notes.txt");
  for (const std::string& folder : {empty, root + "missing/"}) {
    SCOPED_TRACE(folder);
    unsigned count = 1;
    const nxtest::Output o =
        Capture([&] { count = nxClasses.LoadPlugins(folder.c_str(), "*.lvp"); });
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(o.out, "Loading plugins in: " + folder +
                         "\nNo files matching *.lvp in this directory\n"
                         "Loaded 0 modules in this directory\n");
    EXPECT_EQ(o.err, "");
  }
}

// The folder text comes from the environment: only the pattern may match several names.
TEST_F(PluginLoader, GlobCharactersInTheFolderTextAreTakenLiterally) {
  const std::string literal = Folder("pl[u]g*?/");
  Put(kOwn, literal + "one.lvp");
  const std::string lookalike = Folder("plug12/");
  Put(kOther, lookalike + "two.lvp");
  Put(kOwn, root + "pre_own.lvp");
  Put(kOther, root + "other.lvp");
  struct Case {
    std::string folder;
    unsigned expect;
  };
  const Case kCases[] = {
      {literal, 1},
      // Without a separator the folder text starts the file names, as before.
      {root + "pre", 1},
      {root + "p*", 0},
      {root + "pl[u]g*?", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    unsigned count = 9;
    const nxtest::Output o =
        Capture([&] { count = nxClasses.LoadPlugins(c.folder.c_str(), "*.lvp"); });
    EXPECT_EQ(count, c.expect) << o.out;
    EXPECT_EQ(o.out.find("other_vendor_plugin"), std::string::npos) << o.out;
  }
}

TEST_F(PluginLoader, KnownOutsidePluginsGetTheirNoteInTheWarning) {
  const std::string folder = Folder("plugins/");
  Put(kJunk, folder + "Old_SkyForge_Bridge.lvp");
  const nxtest::Output o = Capture([&] { nxClasses.LoadPlugins(folder.c_str(), "*.lvp"); });
  EXPECT_NE(o.out.find("Warning: The following plugins could not be loaded in this version:\n\n" +
                       folder + "Old_SkyForge_Bridge.lvp\n\n" + kNxKnownOutsidePlugins[0].note +
                       "\nContact the plugin developers for compatible updates.\n"),
            std::string::npos)
      << o.out;
}

TEST_F(PluginLoader, AModuleWithoutTheStartupFunctionIsReportedButNotListed) {
  Dl_info self{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&nxDestroyObject), &self), 0);
  const nxString library(self.dli_fname);
  unsigned result = 1;
  const nxtest::Output o = Capture([&] { result = nxClasses.LoadPlugin(library, "/x/"); });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(o.err, std::string("ERROR: nxLoadPlugin: ") + library.Str() +
                       "\nCannot locate function: _Z15nxPluginStartupP19nxPluginStartupInfo\n");
  EXPECT_TRUE(nxClasses.FailedPlugins().empty());
}

TEST_F(PluginLoader, LibraryClassesAreFoundBySymbolNames) {
  const std::string library = root + "library.so";
  Put(kOther, library);
  EXPECT_NE(nxClasses.LoadClass("test/", "loader_test_probe", "other_probe", library.c_str()), 0u);
  nxBase* node = nxCreateObject("loader_test_probe", nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(nxDestroyObject(node));

  unsigned result = 1;
  nxtest::Output o = Capture(
      [&] { result = nxClasses.LoadClass("test/", "loader_test_x", "nope", library.c_str()); });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(o.err, "ERROR: nxLoadClass: " + library + "\nCannot locate function: nope_create\n" +
                       "ERROR: nxLoadClass: " + library +
                       "\nCannot locate function: nope_destroy\n");

  o = Capture([&] { result = nxClasses.LoadClass("test/", "loader_test_y", "x", kJunk.c_str()); });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(o.err.rfind("ERROR: nxLoadLibrary: ", 0), 0u);
  EXPECT_NE(o.err.find("\nERROR: nxLoadClass: Cannot load library: " + kJunk + "\n"),
            std::string::npos);
}

// The build is run without a command interpreter: a folder with shell characters stays a folder.
TEST_F(PluginLoader, PluginSourcesAreBuiltWithMakeAndLoaded) {
  const std::string app = Folder("app/");
  {
    std::ofstream makefile(app + "pluginautocompile");
    makefile << "all:\n\tcp '" << kOwn << "' autocompiled/AUTOCOMPILED.lvp_linux_intel\n"
             << "\ttest -f autocompiled/AUTOCOMPILED.cpp\n";
  }
  const std::string folder = Folder("src $(touch pwned);x/");
  std::ofstream(folder + "probe.cpp") << "// plug-in source\n";
  const nxString savedApp = nxAppPath;
  nxAppPath = app.c_str();
  unsigned count = 0;
  const nxtest::Output o = Capture([&] { count = nxClasses.LoadPlugins(folder.c_str(), "*.cpp"); });
  nxAppPath = savedApp;
  EXPECT_EQ(count, 1u) << o.out << o.err;
  EXPECT_NE(o.out.find("Attempting to auto-compile plugin source: " + folder + "probe.cpp\n" +
                       "make -f pluginautocompile -C " + folder + "\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("own_vendor_plugin started in " + folder + "\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder + "pluginautocompile"));
  EXPECT_TRUE(fs::exists(folder + "autocompiled/probe.lvp_linux_intel"));
  for (const char* gone : {"AUTOCOMPILED.lvp_linux_intel", "AUTOCOMPILED.cpp", "AUTOCOMPILED.o"})
    EXPECT_FALSE(fs::exists(folder + "autocompiled/" + gone)) << gone;
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root + "pwned"));
}

}  // namespace
