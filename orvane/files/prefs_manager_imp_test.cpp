// Tests of the preference store: the file's bytes, reading back, malformed files and refusals.
#include "orvane/files/prefs_manager_imp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "orvane/core/application.h"
#include "orvane/core/utilities.h"
#include "orvane/linux/lin_prefs_manager_imp.h"
#include "orvane/testing/scoped_test_environment.h"
#include "tests/support/test_paths.h"

namespace Orvane::details {
namespace {

namespace fs = boost::filesystem;

// Exercises the preference store both on disk and in memory. The file tests run
// OVLinPrefsManagerImp inside a test environment's configuration folder, while the value and
// reader tests use MemoryPrefsStore, which offers no file. A test first selects a set, whose id
// the later calls take, then sets values and checks them through getters, through Synchronise and
// the file's bytes, or through FormatPreferences and ParsePreferencesBuffer. The file tests share
// the application name below, which is both the folder's name and part of the set key. The golden
// file pins the format in both directions, written and read.
const char kAppName[] = "lvprefstest";

// A file that cannot be opened gives an empty string and no error, so two missing files would
// compare equal.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TestdataPath(const std::string& name) {
  return lvtest::SourcePath("orvane/files/testdata/" + name);
}

// A store that keeps its sets in memory only.
class MemoryPrefsStore : public OVBasePrefsManagerImp {
 public:
  // Joins the two names with a dot, so "m" and "values" give "m.values".
  void CreateSetKey(const std::string& a, const std::string& b, std::string& key) override {
    key = a + "." + b;
  }
  // With no path to offer, the base class gets no file to work on. Tests that need the file's text
  // call FormatPreferences and ParsePreferencesBuffer themselves.
  bool GetPrefsFilePath(uint32_t, std::string&) override { return false; }
  bool SetupPrefsFile(uint32_t, std::string&) override { return false; }
  bool CreateFileWithDirectories(uint32_t) override { return true; }
};

class OVPrefsStore : public ::testing::Test {
 protected:
  // Set before each test, as FilePath expects the sets' files in a folder of this name.
  void SetUp() override { OVApplication::Instance()->SetApplicationName(kAppName); }
  // Spells out where a set's file must lie, independently of the store: the key
  // "org.s.lvprefstest" gives lvprefstest/org.s.lvprefstest.preferences.xml below the
  // configuration folder.
  std::string FilePath(const std::string& setKey) const {
    return env.Config() + "/" + kAppName + "/" + setKey + ".preferences.xml";
  }
  testing::ScopedTestEnvironment env;
};

// The values of the golden file, set in an order unlike the file's.
void FillGoldenValues(OVPrefsManagerImp& store, uint32_t id) {
  // The leading zero byte shows that the length comes from the size argument and not from a
  // terminator.
  const unsigned char blob[] = {0x00, 0x01, 0x02, 0xFF};
  // A failing ASSERT leaves only this helper, not the test that called it; the test then goes on
  // and fails at its byte comparison.
  ASSERT_TRUE(store.SetBlob(id, "blob", blob, sizeof blob));
  // One decimal more than the file keeps: it is written rounded to six and reads back as 0.123457.
  ASSERT_TRUE(store.SetFloatValue(id, "caf\xC3\xA9", 0.1234567));
  ASSERT_TRUE(store.SetString(id, "Name & <x>", "a<b>&c\nline"));
  ASSERT_TRUE(store.SetBoolValue(id, "FlagOff", 2));  // only 1 is true
  ASSERT_TRUE(store.SetBoolValue(id, "Flag", 1));
  // This is 2 to the power 53, plus 1, the first whole number a double cannot hold. A detour
  // through a double would turn the final 3 into a 2.
  ASSERT_TRUE(store.SetIntegerValue(id, "Big", 9007199254740993LL));
  ASSERT_TRUE(store.SetFloatValue(id, "Beta", 2.5));
  ASSERT_TRUE(store.SetIntegerValue(id, "Alpha", -42));
}

TEST_F(OVPrefsStore, SynchroniseWritesTheGoldenFileByteForByte) {
  OVLinPrefsManagerImp store;
  const uint32_t id = store.SelectPreferencesSet("com.example", kAppName, 1);
  FillGoldenValues(store, id);
  // Selecting a set and filling it touches no disk; the folder first appears with Synchronise.
  ASSERT_FALSE(fs::exists(env.Config() + "/" + kAppName));
  ASSERT_TRUE(store.Synchronise(id));
  const std::string written = ReadBytes(FilePath(std::string("com.example.") + kAppName));
  const std::string golden = ReadBytes(TestdataPath("golden.preferences.xml"));
  // Without this check a golden file that could not be read would match a store that wrote
  // nothing.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(written, golden);
  // No temporary file is left beside it.
  size_t entries = 0;
  for (fs::directory_iterator it(env.Config() + "/" + kAppName), end; it != end; ++it) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(OVPrefsStore, GoldenFileReadsBackEveryType) {
  const std::string setKey = std::string("com.golden.") + kAppName;
  fs::create_directories(env.Config() + "/" + kAppName);
  fs::copy_file(TestdataPath("golden.preferences.xml"), FilePath(setKey));
  OVLinPrefsManagerImp store;
  // The copied file must be in place before this call, since the test makes no other call that
  // could load it.
  const uint32_t id = store.SelectPreferencesSet("com.golden", kAppName, 1);
  int64_t integer = 0;
  EXPECT_TRUE(store.GetIntegerValue(id, "Alpha", integer));
  EXPECT_EQ(integer, -42);
  EXPECT_TRUE(store.GetIntegerValue(id, "Big", integer));
  EXPECT_EQ(integer, 9007199254740993LL);
  double real = 0;
  EXPECT_TRUE(store.GetFloatValue(id, "Beta", real));
  EXPECT_EQ(real, 2.5);
  EXPECT_TRUE(store.GetFloatValue(id, "caf\xC3\xA9", real));
  // An exact comparison works here because the file's decimal text and this literal convert to the
  // same double.
  EXPECT_EQ(real, 0.123457);
  // Starts at 9, so that both a 1 and a 0 below prove that the getter wrote its output.
  unsigned char flag = 9;
  EXPECT_TRUE(store.GetBoolValue(id, "Flag", flag));
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(store.GetBoolValue(id, "FlagOff", flag));
  EXPECT_EQ(flag, 0);
  std::string text;
  EXPECT_TRUE(store.GetString(id, "Name & <x>", text));
  EXPECT_EQ(text, "a<b>&c\nline");
  uint32_t size = 0;
  EXPECT_TRUE(store.GetBlobDataSize(id, "blob", size));
  ASSERT_EQ(size, 4u);
  unsigned char blob[4] = {};
  EXPECT_TRUE(store.GetBlob(id, "blob", blob));
  EXPECT_EQ(blob[3], 0xFF);
  // A wrong type answers false and leaves the output alone.
  integer = 5;
  EXPECT_FALSE(store.GetIntegerValue(id, "Beta", integer));
  EXPECT_EQ(integer, 5);
  // The size query does not check for a blob, unlike the typed getters: the float 2.5 answers with
  // the 8 bytes of a double.
  EXPECT_TRUE(store.GetBlobDataSize(id, "Beta", size));
  EXPECT_EQ(size, 8u);

  // Written again unchanged, the file keeps its bytes.
  ASSERT_TRUE(store.Synchronise(id));
  // Rounding happens once only: 0.123457 read from the file is written as 0.123457 again, so
  // repeated saves do not drift.
  EXPECT_EQ(ReadBytes(FilePath(setKey)), ReadBytes(TestdataPath("golden.preferences.xml")));
}

TEST_F(OVPrefsStore, SetsKeepTheirIdsAndIdsAreNeverReused) {
  OVLinPrefsManagerImp store;
  const uint32_t a = store.SelectPreferencesSet("org.a", "app", 1);
  const uint32_t b = store.SelectPreferencesSet("org.b", "app", 1);
  EXPECT_NE(a, 0u);
  // Compared with a and not with a fixed number, as tests that ran earlier in the same process may
  // have used up ids.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(store.SelectPreferencesSet("org.a", "app", 1), a);
  OVLinPrefsManagerImp other;
  // Stores draw on one shared count: if a is 1, b is 2 and this is 3, though the names are those
  // of the first set. An id therefore tells which store it belongs to.
  EXPECT_EQ(other.SelectPreferencesSet("org.a", "app", 1), b + 1);
  EXPECT_FALSE(other.SetIntegerValue(a, "k", 1));  // another store's id
}

TEST_F(OVPrefsStore, SavedValuesSurviveIntoANewStoreAndTheFileIsReplacedWhole) {
  {
    // This store is gone before the next one is made, so what the second store sees can come only
    // from the file.
    OVLinPrefsManagerImp store;
    const uint32_t id = store.SelectPreferencesSet("org.s", kAppName, 1);
    // Fifty entries make the first file much longer than the second. Were the new text written
    // over the old in place, the old tail would remain and spoil the file.
    for (int i = 0; i < 50; ++i) store.SetString(id, "k" + std::to_string(i), "long value");
    ASSERT_TRUE(store.Synchronise(id));
    store.RemoveAllPreferencesWithPrefix(id, "k");
    store.SetIntegerValue(id, "only", 1);
    ASSERT_TRUE(store.Synchronise(id));
  }
  OVLinPrefsManagerImp store;
  const uint32_t id = store.SelectPreferencesSet("org.s", kAppName, 1);
  // An empty prefix matches every key, so this lists the whole set.
  EXPECT_EQ(store.GetAllPreferencesWithPrefix(id, ""), OVPrefsKeyList{"only"});
  // A file deleted by hand is written again.
  fs::remove(FilePath(std::string("org.s.") + kAppName));
  // No value has changed since the set was read, so an unchanged set must not be taken as a reason
  // to skip the write.
  EXPECT_TRUE(store.Synchronise(id));
  EXPECT_TRUE(fs::exists(FilePath(std::string("org.s.") + kAppName)));
}

TEST_F(OVPrefsStore, AFailedWriteLeavesTheOldFileWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  OVLinPrefsManagerImp store;
  const uint32_t id = store.SelectPreferencesSet("org.w", kAppName, 1);
  store.SetString(id, "k", "first");
  ASSERT_TRUE(store.Synchronise(id));
  const std::string path = FilePath(std::string("org.w.") + kAppName);
  const std::string before = ReadBytes(path);
  const std::string folder = env.Config() + "/" + kAppName;
  // Without write permission on the folder no new file can be made in it, while the old file stays
  // readable and keeps its own permissions. The write fails because the store needs a new file
  // beside the old one.
  fs::permissions(folder, fs::owner_read | fs::owner_exe);
  store.SetString(id, "k", "second");
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(store.Synchronise(id));
  // rfind with position 0 tests whether the output begins with this text; the path after it
  // differs from run to run.
  EXPECT_EQ(
      ::testing::internal::GetCapturedStdout().rfind("Unable to open file with C, file path = ", 0),
      0u);
  // The checks above are EXPECTs, so this line is reached even when they fail. Until write
  // permission is back, nothing in the folder can be deleted.
  fs::permissions(folder, fs::owner_all);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(OVPrefsStore, NoConfigurationFolderMeansNeitherReadNorWritten) {
  env.Set("XDG_CONFIG_HOME", "");
  OVLinPrefsManagerImp store;
  const uint32_t id = store.SelectPreferencesSet("org.n", kAppName, 1);
  // Values can still be set and held in memory; only saving them fails.
  EXPECT_TRUE(store.SetIntegerValue(id, "k", 1));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(store.Synchronise(id));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SetupPrefsFile() failed\n");
  ::testing::internal::CaptureStdout();
  // An id that was not handed out. The output is captured merely to keep it out of the test log.
  EXPECT_FALSE(store.Synchronise(9999999));
  ::testing::internal::GetCapturedStdout();
}

TEST(OVPrefsValues, SettersReplaceAndGettersCheckTheType) {
  MemoryPrefsStore store;
  const uint32_t id = store.SelectPreferencesSet("m", "values", 1);
  int64_t integer = 7;
  EXPECT_FALSE(store.GetIntegerValue(id, "k", integer));
  EXPECT_TRUE(store.SetIntegerValue(id, "k", 3));
  EXPECT_TRUE(store.GetIntegerValue(id, "k", integer));
  EXPECT_EQ(integer, 3);
  // A setter replaces the type along with the value: "k" held the integer 3 and is now a float, so
  // the integer getter refuses it.
  EXPECT_TRUE(store.SetFloatValue(id, "k", 2.5));
  EXPECT_FALSE(store.GetIntegerValue(id, "k", integer));
  // Empty strings and blobs are refused and keep the earlier value.
  EXPECT_TRUE(store.SetString(id, "s", "before"));
  EXPECT_FALSE(store.SetString(id, "s", ""));
  EXPECT_FALSE(store.SetBlob(id, "s", "x", 0));
  std::string text;
  EXPECT_TRUE(store.GetString(id, "s", text));
  EXPECT_EQ(text, "before");
  // 0 is not the id of a set, so setting, removing and listing with it find nothing to work on.
  EXPECT_FALSE(store.SetIntegerValue(0, "k", 1));
  EXPECT_FALSE(store.RemovePreference(0, "k"));
  // Removing a key that is not there succeeds, as the key is absent afterwards either way; the
  // false above concerns the unknown set.
  EXPECT_TRUE(store.RemovePreference(id, "missing"));
  EXPECT_TRUE(store.GetAllPreferencesWithPrefix(0, "").empty());
  uint32_t size = 5;
  EXPECT_FALSE(store.GetBlobDataSize(id, "missing", size));
  // The size is reset from 5 to 0 for a missing key, whereas a typed getter that refuses leaves
  // its output alone.
  EXPECT_EQ(size, 0u);
}

TEST(OVPrefsValues, PrefixRemovalTakesOnlyKeysThatBeginWithIt) {
  MemoryPrefsStore store;
  const uint32_t id = store.SelectPreferencesSet("m", "prefix", 1);
  // "my colour_x" holds the prefix but not at its start, and "colour" is one character too short
  // for it; both must stay.
  for (const char* key : {"colour_xRed", "colour_xGreen", "my colour_x", "colour", "z"})
    store.SetIntegerValue(id, key, 1);
  // Keys come back sorted and not in the order they were set, so xGreen precedes xRed.
  EXPECT_EQ(store.GetAllPreferencesWithPrefix(id, "colour_"),
            (OVPrefsKeyList{"colour_xGreen", "colour_xRed"}));
  EXPECT_TRUE(store.RemoveAllPreferencesWithPrefix(id, "colour_"));
  EXPECT_EQ(store.GetAllPreferencesWithPrefix(id, ""),
            (OVPrefsKeyList{"colour", "my colour_x", "z"}));
}

// A text the file could not hold would make the whole file unreadable.
TEST(OVPrefsValues, TextsTheFileCannotHoldAreRefused) {
  MemoryPrefsStore store;
  const uint32_t id = store.SelectPreferencesSet("m", "refuse", 1);
  store.SetString(id, "s", "kept");
  struct Case {
    const char* what;
    std::string text;
    bool storable;
  };
  // The control byte's literal is split because a hex escape takes all hex digits that follow, so
  // the b would join it. The NUL case passes its length of 3, or the string would end after the a.
  // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids; F4 90 80 80 would decode to
  // U+110000, one past the last code point; E9 opens a three-byte sequence that never comes.
  const Case kCases[] = {
      {"plain", "hello", true},
      {"tab, line feed, carriage return", "a\tb\nc\rd", true},
      {"two-byte UTF-8", "caf\xC3\xA9", true},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80", true},
      {"control byte",
       std::string("a\x01"
                   "b"),
       false},
      {"NUL", std::string("a\0b", 3), false},
      {"lone continuation byte", "a\x80", false},
      {"truncated sequence", "caf\xC3", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"U+FFFE", "\xEF\xBF\xBE", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"Latin-1 byte", "caf\xE9", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OVPrefsTextIsStorable(c.text), c.storable);
    EXPECT_EQ(store.SetString(id, "t", c.text), c.storable);
    // Keys are written to the file as text too, so they must meet the same rule as values.
    EXPECT_EQ(store.SetIntegerValue(id, c.text, 1), c.storable);  // as a key
  }
  std::string text;
  // The entry set before the loop has to come through every refusal unchanged.
  EXPECT_TRUE(store.GetString(id, "s", text));
  EXPECT_EQ(text, "kept");
}

TEST(OVPrefsValues, FloatsKeepSixDecimalsAcrossAWriteAndRead) {
  MemoryPrefsStore writer;
  const uint32_t id = writer.SelectPreferencesSet("m", "floats", 1);
  writer.SetFloatValue(id, "a", 0.1234567);
  // Smaller than half of the sixth decimal, so it is written as zero and reads back as 0.0.
  writer.SetFloatValue(id, "b", 1e-7);
  // In fixed notation this takes 301 digits before the point; it has no decimals to lose and
  // returns exactly.
  writer.SetFloatValue(id, "c", 1e300);
  // Accepted as it stands, but an XML parser turns CR LF into a single LF, so four characters go
  // in and three come back.
  writer.SetString(id, "s", "x\r\ny");
  std::string file;
  ASSERT_TRUE(writer.FormatPreferences(id, file));
  // A second store with a set of its own, so the values can come only from the formatted text.
  MemoryPrefsStore reader;
  const uint32_t rid = reader.SelectPreferencesSet("m", "floats2", 1);
  ASSERT_TRUE(reader.ParsePreferencesBuffer(rid, file.data(), file.size()));
  double value = 0;
  reader.GetFloatValue(rid, "a", value);
  EXPECT_EQ(value, 0.123457);
  reader.GetFloatValue(rid, "b", value);
  EXPECT_EQ(value, 0.0);
  reader.GetFloatValue(rid, "c", value);
  EXPECT_EQ(value, 1e300);
  std::string text;
  reader.GetString(rid, "s", text);
  EXPECT_EQ(text, "x\ny");  // XML line-end handling
}

TEST(OVPrefsReader, MalformedFilesKeepWhatCameBeforeTheFault) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<preferences>\r\n";
  const std::string a1 = "<key>a</key>\r\n<integer>1</integer>\r\n";
  struct Case {
    const char* what;
    std::string file;
    // Tells whether the XML was sound to its end, not whether each entry was usable.
    bool parses;
    std::string expected;  // key=value;... of the integers, then "s=" for strings
  };
  // Broken XML answers false and keeps the entries completed before the fault. In sound XML a bad
  // value costs only its own entry, and the answer is true. Numbers are read as far as their
  // digits go, so 12abc stores 12. An empty key does not fall back on the one before it: the 4 is
  // dropped and a stays 1. Text around a reference can arrive in pieces, "a", "&" and "b", which
  // have to be joined to one key.
  const Case kCases[] = {
      {"empty file", "", false, ""},
      {"not XML", "hello", false, ""},
      {"truncated in an element", head + a1 + "<key>b</key>\r\n<integ", false, "a=1;"},
      {"truncated before the root end", head + a1, false, "a=1;"},
      {"text that is not UTF-8", head + a1 + "<key>s</key><string>caf\xE9</string>", false, "a=1;"},
      {"mismatched end tag", head + a1 + "<key>b</key><integer>2</string></preferences>", false,
       "a=1;"},
      {"blob that is not base64", head + "<key>x</key><blob>@@@</blob>" + a1 + "</preferences>",
       true, "a=1;"},
      {"integer with trailing garbage", head + "<key>a</key><integer>12abc</integer></preferences>",
       true, "a=12;"},
      {"later duplicate wins", head + a1 + "<key>a</key><integer>2</integer></preferences>", true,
       "a=2;"},
      {"integer without text", head + "<key>a</key><integer></integer></preferences>", true, ""},
      {"key followed by the root end", head + "<key>a</key>\r\n</preferences>", true, ""},
      {"value without a key", head + "<integer>3</integer></preferences>", true, ""},
      {"empty key after a value", head + a1 + "<key></key><integer>4</integer></preferences>", true,
       "a=1;"},
      {"key text split by a reference",
       head + "<key>a&amp;b</key><integer>5</integer></preferences>", true, "a&b=5;"},
      {"other root name", "<prefs><key>a</key><integer>3</integer></prefs>", true, "a=3;"},
      {"string with a character reference",
       head + "<key>s</key><string>x&#65;y</string></preferences>", true, "s=xAy;"},
      {"empty string stores nothing", head + "<key>s</key><string></string></preferences>", true,
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new store for each case, so that entries kept from one malformed file cannot show up in
    // the next.
    MemoryPrefsStore store;
    const uint32_t id = store.SelectPreferencesSet("m", "malformed", 1);
    EXPECT_EQ(store.ParsePreferencesBuffer(id, c.file.data(), c.file.size()), c.parses);
    std::string got;
    for (const std::string& key : store.GetAllPreferencesWithPrefix(id, "")) {
      int64_t integer = 0;
      std::string text;
      // The getters check the type, so trying them in turn finds what a key holds. Any other type
      // becomes "=?;" and fails the comparison instead of passing unnoticed.
      if (store.GetIntegerValue(id, key, integer))
        got += key + "=" + std::to_string(integer) + ";";
      else if (store.GetString(id, key, text))
        got += key + "=" + text + ";";
      else
        got += key + "=?;";
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(OVPrefsStore, AnUnreadableFileLeavesTheSetEmptyAndIsOverwritten) {
  const std::string setKey = std::string("org.bad.") + kAppName;
  fs::create_directories(env.Config() + "/" + kAppName);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the store reads it. The text breaks off inside the value's tag, which leaves key a without a
  // value.
  std::ofstream(FilePath(setKey), std::ios::binary) << "<preferences><key>a</key><integ";
  OVLinPrefsManagerImp store;
  const uint32_t id = store.SelectPreferencesSet("org.bad", kAppName, 1);
  EXPECT_TRUE(store.GetAllPreferencesWithPrefix(id, "").empty());
  store.SetIntegerValue(id, "b", 2);
  ASSERT_TRUE(store.Synchronise(id));
  // Reading through another store shows that the file itself was repaired, and not just the first
  // store's memory.
  OVLinPrefsManagerImp again;
  const uint32_t id2 = again.SelectPreferencesSet("org.bad", kAppName, 1);
  int64_t value = 0;
  EXPECT_TRUE(again.GetIntegerValue(id2, "b", value));
  EXPECT_EQ(value, 2);
}

}  // namespace
}  // namespace Orvane::details
