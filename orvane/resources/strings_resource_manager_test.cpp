// Tests of string tables and resource lookup.
#include "orvane/resources/strings_resource_manager.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <fstream>

#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace Orvane {
namespace {

namespace fs = boost::filesystem;
using details::OVStringsResourceManager;
using details::OVStringsTable;

// The parser is tested on byte strings alone, and the resource manager on real files. Parse hands
// its bytes straight to ParseStrings, while the OVResources fixture points a manager's Linux
// lookup at the test environment's root, where Write puts the files. The localised string test
// changes files between calls to show what is read again and what comes from memory. Two tests
// write no files: they check the default base path and the bitmap cache keys.
OVStringsTable Parse(const std::string& bytes) {
  OVStringsTable table;
  OVStringsResourceManager::ParseStrings(bytes.data(), bytes.size(), table);
  return table;
}

TEST(OVStringsTable, EntriesEscapesAndMalformedPieces) {
  struct Case {
    const char* what;
    std::string file;
    std::string key;
    bool found;
    std::string text;
  };
  // Rows sharing the bytes "k" "ab;cd"; check both sides of the cut: k gives ab, and cd is no key.
  // In the trailing backslash row the semicolon ends the entry first, so the backslash is its last
  // byte and the text is x.
  const Case kCases[] = {
      {"quoted key and text", "\"Hello\" = \"World\";", "Hello", true, "World"},
      {"line ends outside quotes ignored", "junk\n\"a\"\r\n\t=\n\"b\";\n", "a", true, "b"},
      {"tab, carriage return, line feed", "\"k\" \"1\\t2\\r3\\n4\";", "k", true, "1\t2\r3\n4"},
      {"escaped quote and backslash", "\"k\\\"q\" \"say \\\"hi\\\" \\\\ \\x\";", "k\"q", true,
       "say \"hi\" \\ x"},
      {"line end inside quotes kept", "\"k\" \"two\nlines\";", "k", true, "two\nlines"},
      {"semicolon inside quotes ends the entry", "\"k\" \"ab;cd\";", "k", true, "ab"},
      {"rest after a cut is no proper entry", "\"k\" \"ab;cd\";", "cd", false, ""},
      {"last entry without semicolon not read", "\"a\" \"1\";\"b\" \"2\"", "b", false, ""},
      {"key without closing quote ignored", "\"k;\"k2\" \"v\";", "k", false, ""},
      {"key without text ignored", "\"k\" ;", "k", false, ""},
      {"text without closing quote runs to the end", "\"k\" \"open text  ;", "k", true,
       "open text  "},
      {"first duplicate wins", "\"k\" \"1\";\"k\" \"2\";", "k", true, "1"},
      {"empty key and text", "\"\" \"\";", "", true, ""},
      {"trailing backslash dropped", "\"k\" \"x\\;", "k", true, "x"},
      {"bytes after the text ignored", "\"k\" \"v\" junk \"more\";", "k", true, "v"},
      {"no semicolon, no table", "\"k\" \"v\"", "k", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const OVStringsTable table = Parse(c.file);
    // The preset value shows that a failed lookup leaves text alone.
    std::string text = "untouched";
    EXPECT_EQ(table.CopyString(c.key, text), c.found);
    EXPECT_EQ(text, c.found ? c.text : std::string("untouched"));
  }
}

class OVResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // This name is the folder used when a lookup passes an empty one, hence lvrestest.ovr below.
    OVApplication::Instance()->SetApplicationName("lvrestest");
    manager = std::make_unique<OVResourceManager>(std::make_unique<details::OVLinResManagerImp>());
    // The base path is set after construction because the manager's constructor calls Initialise,
    // which sets one itself. The cast holds since the manager was just given this type.
    static_cast<details::OVLinResManagerImp*>(manager->GetImplementation())
        ->SetBasePath(env.Root() + "/");
  }
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = fs::path(env.Root()) / relative;
    // ofstream creates a file but not its folders, so they are made first.
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // lookup reads it.
    std::ofstream(path.string(), std::ios::binary) << text;
  }
  // Declared before manager and so destroyed after it.
  testing::ScopedTestEnvironment env;
  std::unique_ptr<OVResourceManager> manager;
};

TEST_F(OVResources, LookupPrefersLinuxOverGeneric) {
  Write("Pack.ovr/Generic/both.gui", "g");
  Write("Pack.ovr/Linux/both.gui", "l");
  // With no Linux version present, the lookup has to fall back to Generic.
  Write("Pack.ovr/Generic/only.gui", "g");
  Write("lvrestest.ovr/Generic/app.gui", "a");
  Write("Pack.ovr/Generic/sub/inner.gui", "s");
  std::string path = "stale";
  EXPECT_TRUE(manager->GetResourcePath("Pack", "both", "gui", path));
  EXPECT_EQ(path, env.Root() + "/Pack.ovr/Linux/both.gui");
  EXPECT_TRUE(manager->GetResourcePath("Pack", "only", "gui", path));
  EXPECT_EQ(path, env.Root() + "/Pack.ovr/Generic/only.gui");
  EXPECT_TRUE(manager->GetResourcePath("", "app", "gui", path));  // the application's folder
  EXPECT_EQ(path, env.Root() + "/lvrestest.ovr/Generic/app.gui");
  // A name may carry a subfolder of its own.
  EXPECT_TRUE(manager->GetResourcePath("Pack", "sub/inner", "gui", path));
  // path still holds the previous hit here, so the empty string expected next shows that failure
  // clears it.
  EXPECT_FALSE(manager->GetResourcePath("Pack", "none", "gui", path));
  EXPECT_EQ(path, "");
}

TEST(OVResourcesBase, BaseIsTheExecutablesFolder) {
  details::OVLinResManagerImp imp;
  imp.Initialise();
  // On Linux this link names the running program. The base path ends in a slash, which is why
  // SetUp adds one too.
  EXPECT_EQ(imp.GetBasePath(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST_F(OVResources, LocalisedStringsLoadOnceAndFallBackToTheKey) {
  std::string text;
  // No file exists yet, so the load fails and the key comes back as the text.
  EXPECT_FALSE(manager->CopyLocalisedString("Pack", "Help", "Title", text));
  EXPECT_EQ(text, "Title");
  Write("Pack.ovr/Generic/Help.ovs", "\"Title\" = \"Generic\";");
  Write("Pack.ovr/Linux/Help.ovs", "\"Title\" = \"Help title\";");
  // A failed load was not recorded: the file is looked for again.
  EXPECT_TRUE(manager->CopyLocalisedString("Pack", "Help", "Title", text));
  EXPECT_EQ(text, "Help title");
  // Here the table is loaded but lacks the key; the fallback is the same.
  EXPECT_FALSE(manager->CopyLocalisedString("Pack", "Help", "Missing", text));
  EXPECT_EQ(text, "Missing");

  // The file changes on disk while the loaded table keeps answering; disposal is what makes the
  // next request read it again.
  Write("Pack.ovr/Linux/Help.ovs", "\"Title\" = \"Changed\";");
  EXPECT_TRUE(manager->CopyLocalisedString("Pack", "Help", "Title", text));
  EXPECT_EQ(text, "Help title");  // loaded once
  manager->DisposeOfLocalisedStrings("Pack", "Help");
  EXPECT_TRUE(manager->CopyLocalisedString("Pack", "Help", "Title", text));
  EXPECT_EQ(text, "Changed");
}

TEST_F(OVResources, TableKeysJoinFolderAndNameWithoutSeparator) {
  Write("ab.ovr/Generic/c.ovs", "\"k\" \"from ab c\";");
  Write("a.ovr/Generic/bc.ovs", "\"k\" \"from a bc\";");
  std::string text;
  EXPECT_TRUE(manager->CopyLocalisedString("ab", "c", "k", text));
  // Both pairs join to "abc", so this request is answered from the table loaded for "ab" and "c".
  EXPECT_TRUE(manager->CopyLocalisedString("a", "bc", "k", text));
  EXPECT_EQ(text, "from ab c");

  ::testing::internal::CaptureStdout();
  manager->Dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "### Dumping Strings Resource Manager...\nDumping 1 string tables...\n"
            "Table key = abc\n");
  // One disposal empties the manager, as both requests shared a single table.
  manager->DisposeOfLocalisedStrings("ab", "c");
  ::testing::internal::CaptureStdout();
  manager->Dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "### Dumping Strings Resource Manager...\nNo string tables.\n");
}

TEST(OVResourceCache, KeysCarryTheFlagSuffixesInOrder) {
  // The suffixes are spelled out here, so a change to their text or order fails the test.
  EXPECT_EQ(OVResourceManager::MakeBitmapCacheKey("N", false, false), "N");
  EXPECT_EQ(OVResourceManager::MakeBitmapCacheKey("N", true, false), "N_RDONLY#*!");
  EXPECT_EQ(OVResourceManager::MakeBitmapCacheKey("N", true, true), "N_RDONLY#*!_OGLLODE#*!");
  EXPECT_EQ(OVResourceManager::MakeBitmapCacheKey("N", false, true), "N_OGLLODE#*!");
}

}  // namespace
}  // namespace Orvane
