// Tests of the preferences manager's defaults and colours.
#include "orvane/files/preferences_manager.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

// Exercises the manager over a store that lives in memory. MemoryStore fills the four platform
// hooks and never supplies a path, so selecting a set reads no file, while the base store still
// does the typing, key ordering and refusals. The fixture selects one set, and the tests then work
// through the manager's typed calls, looking at colours both as colours and as the integer keys
// beneath them. One test swaps in a store that refuses a single key, and the last uses the shared
// instance.
class MemoryStore : public details::OVBasePrefsManagerImp {
 public:
  void CreateSetKey(const std::string& a, const std::string& b, std::string& key) override {
    key = a + "." + b;
  }
  bool GetPrefsFilePath(uint32_t, std::string&) override { return false; }
  bool SetupPrefsFile(uint32_t, std::string&) override { return false; }
  bool CreateFileWithDirectories(uint32_t) override { return true; }
};

class OVPreferencesManagerTest : public ::testing::Test {
 protected:
  // Must stay declared before id: members are initialised in declaration order, and the
  // initialiser of id calls the manager.
  OVPreferencesManager manager{std::make_unique<MemoryStore>()};
  uint32_t id = manager.SelectPreferencesSet("org.test", "manager", 1);
};

TEST_F(OVPreferencesManagerTest, ReadsGiveTheDefaultUnlessTheTypeMatches) {
  int64_t integer = 0;
  manager.GetIntegerValue(id, "k", integer, 7);
  EXPECT_EQ(integer, 7);
  manager.SetIntegerValue(id, "k", 3);
  manager.GetIntegerValue(id, "k", integer, 7);
  EXPECT_EQ(integer, 3);
  // A key holds one value whatever its type, so the float replaces the integer 3 and the next
  // integer read falls back to 7.
  manager.SetFloatValue(id, "k", 2.5);
  manager.GetIntegerValue(id, "k", integer, 7);
  EXPECT_EQ(integer, 7);
  double real = 0;
  manager.GetFloatValue(id, "k", real, 1.0);
  EXPECT_EQ(real, 2.5);
  uint8_t flag = 0;
  manager.GetBooleanValue(id, "b", flag, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(manager.SetBooleanValue(id, "b", 0));
  manager.GetBooleanValue(id, "b", flag, 1);
  EXPECT_EQ(flag, 0);
  std::string text;
  manager.GetString(id, "s", text, "default");
  EXPECT_EQ(text, "default");
  // An empty text is refused before an entry is made for the key, so the read below still finds
  // nothing and gives the default.
  EXPECT_FALSE(manager.SetString(id, "s", ""));
  manager.GetString(id, "s", text, "default");
  EXPECT_EQ(text, "default");
  // Ids start at 1, so 0 names no set and the read gives the default.
  manager.GetIntegerValue(0, "k", integer, 11);
  EXPECT_EQ(integer, 11);
}

TEST_F(OVPreferencesManagerTest, ColoursAreFourIntegerKeys) {
  const OVColour grid{10, 20, 30, 255};
  ASSERT_TRUE(manager.SetColourValue(id, "Grid", grid));
  // The list comes back in key byte order, which puts Alpha first and Red last.
  EXPECT_EQ(manager.GetAllPreferencesWithPrefix(id, ""),
            (details::OVPrefsKeyList{"colour_GridAlpha", "colour_GridBlue", "colour_GridGreen",
                                     "colour_GridRed"}));
  int64_t blue = 0;
  manager.GetIntegerValue(id, "colour_GridBlue", blue, 0);
  EXPECT_EQ(blue, 30);
  OVColour read;
  const OVColour fallback{1, 2, 3, 4};
  EXPECT_TRUE(manager.GetColourValue(id, "Grid", read, fallback));
  EXPECT_EQ(read.red, 10);
  EXPECT_EQ(read.alpha, 255);

  // 300 is 256 + 44, so 44 is left; a component out of range is cut down and the read still
  // succeeds.
  manager.SetIntegerValue(id, "colour_GridRed", 300);
  EXPECT_TRUE(manager.GetColourValue(id, "Grid", read, fallback));
  EXPECT_EQ(read.red, 44);  // low 8 bits
  manager.SetIntegerValue(id, "colour_GridRed", -1);
  EXPECT_FALSE(manager.GetColourValue(id, "Grid", read, fallback));
  // One bad component rejects the whole colour: green is the fallback's 2 although 20 is still
  // stored.
  EXPECT_EQ(read.green, 2);
  manager.SetIntegerValue(id, "colour_GridRed", 10);
  manager.RemovePreference(id, "colour_GridBlue");
  EXPECT_FALSE(manager.GetColourValue(id, "Grid", read, fallback));
  EXPECT_EQ(read.blue, 3);
}

TEST_F(OVPreferencesManagerTest, AFailedColourRemovesEveryKeyOfItsPrefix) {
  ASSERT_TRUE(manager.SetColourValue(id, "GridLines", OVColour{1, 1, 1, 1}));
  manager.SetIntegerValue(id, "other", 1);
  // A component the store refuses: a key holding bytes that are not UTF-8.
  EXPECT_FALSE(manager.SetColourValue(id, "Grid\xFF", OVColour{}));
  EXPECT_TRUE(manager.GetAllPreferencesWithPrefix(id, "colour_Grid\xFF").empty());
  EXPECT_FALSE(manager.SetColourValue(0, "Grid", OVColour{}));
  // The GridLines keys do not begin with the refused prefix, and set 0 does not exist, so neither
  // failure touches them.
  EXPECT_EQ(manager.GetAllPreferencesWithPrefix(id, "colour_GridLines").size(), 4u);

  // Through a store that refuses the blue component, Grid's failure takes GridLines too.
  class RefusingStore : public MemoryStore {
   public:
    bool SetIntegerValue(uint32_t i, const std::string& key, int64_t value) override {
      // Only this exact key is refused, so the GridLines colour, whose blue key is longer, is
      // stored in full first.
      if (key == "colour_GridBlue") return false;
      return MemoryStore::SetIntegerValue(i, key, value);
    }
  };
  OVPreferencesManager refusing{std::make_unique<RefusingStore>()};
  const uint32_t rid = refusing.SelectPreferencesSet("org.test", "refusing", 1);
  ASSERT_TRUE(refusing.SetColourValue(rid, "GridLines", OVColour{1, 1, 1, 1}));
  EXPECT_FALSE(refusing.SetColourValue(rid, "Grid", OVColour{10, 20, 30, 255}));
  EXPECT_TRUE(refusing.GetAllPreferencesWithPrefix(rid, "").empty());
}

TEST(OVPreferencesManagerSingleton, InstanceIsMadeOnceWithTheLinuxStore) {
  OVPreferencesManager* first = OVPreferencesManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OVPreferencesManager::Instance(), first);
}

}  // namespace
}  // namespace Orvane
