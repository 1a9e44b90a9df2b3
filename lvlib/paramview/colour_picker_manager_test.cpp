// Tests of the colour picker's manager: first-run defaults, the token map written in name order
// and read back from the file, the picked-up colour's bytes, the flag guarding the colour keys,
// the list ending at the first missing number and stale keys.
#include "lvlib/paramview/colour_picker_manager.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <map>
#include <string>
#include <utility>

#include "lvlib/prefs/preferences_manager.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

using Orvane::OVPreferencesManager;

const char kAppName[] = "lvcolourpickertest";

class ColourPickerManagerPrefs : public ::testing::Test {
 protected:
  // Each step uses a fresh store, so what is read comes from the file.
  void Save(LV2ColourPickerManager& manager) {
    // The store goes out of scope when the helper returns, so a later Load or WithSet can't be
    // answered from values this object still holds in memory.
    OVPreferencesManager store;
    manager.SavePreferences(store, kAppName);
  }
  // Returns a newly constructed manager, so a field that differs from the constructor's default
  // was set by LoadPreferences and not left over from the manager that was saved.
  LV2ColourPickerManager Load() {
    OVPreferencesManager store;
    LV2ColourPickerManager manager;
    manager.LoadPreferences(store, kAppName);
    return manager;
  }
  // Opens the set that Save and Load use and hands it to the callback. The return type has to stay
  // void, because ASSERT_NE returns from the function it stands in.
  template <class Fill>
  void WithSet(Fill fill) {
    OVPreferencesManager store;
    const uint32_t id =
        store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kAppName, 1);
    // A failure here leaves only this helper: the callback is skipped and the test is marked
    // failed, but the lines after WithSet still run.
    ASSERT_NE(id, 0u);
    fill(store, id);
  }

  // GoogleTest builds a new fixture for every test, so each one gets its own environment object.
  Orvane::testing::ScopedTestEnvironment env;
};

TEST_F(ColourPickerManagerPrefs, FirstRunGivesTheDefaults) {
  // The two starting panels differ: a manager that never loaded says 0, while one that loaded
  // without finding a stored panel says 1.
  LV2ColourPickerManager constructed;
  EXPECT_EQ(constructed.lastPanel, 0);
  const LV2ColourPickerManager m = Load();
  EXPECT_EQ(m.lastPosition, Orvane::OVPoint(-65535, 65535));
  EXPECT_EQ(m.lastPanel, 1);
  EXPECT_FALSE(m.hasPickedUpColour);
  EXPECT_EQ(m.pickedUpColour, nxFCol(0, 0, 0));
  EXPECT_TRUE(m.GetPanelContextTokens().empty());
  // An absent name and a stored token of 0 both read as 0 here, which is why the map itself is
  // checked for emptiness as well.
  EXPECT_EQ(m.GetPanelContextToken("Sliders"), 0u);
}

TEST_F(ColourPickerManagerPrefs, TokensAreWrittenInNameOrderAndLoadBack) {
  LV2ColourPickerManager m;
  // The names go in out of order on purpose. The std::map sorts them, so Colour Wheel gets number
  // 1 and Sliders number 4.
  m.SetPanelContextToken("Sliders", 1);
  m.SetPanelContextToken("Sliders", 257);  // replaces
  m.SetPanelContextToken("Mixer", 0);
  m.SetPanelContextToken("Shifter", 0);
  m.SetPanelContextToken("Colour Wheel", 0);
  m.lastPosition = Orvane::OVPoint(40, 70);
  m.lastPanel = 3;
  m.hasPickedUpColour = true;
  // Two of the channels don't fall on whole bytes: 0.5 x 255 = 127.5 is stored as 127, and 0.25 x
  // 255 = 63.75 as 63.
  m.pickedUpColour = nxFCol(0.5f, 0.25f, 1.0f);
  Save(m);
  WithSet([](OVPreferencesManager& store, uint32_t id) {
    const char* names[] = {"Colour Wheel", "Mixer", "Shifter", "Sliders"};
    for (int n = 1; n <= 4; ++n) {
      std::string name;
      store.GetString(id, "colourPicker_" + std::to_string(n) + "_panelName", name, "");
      EXPECT_EQ(name, names[n - 1]);
    }
    int64_t token = 0;
    // The default of -1 can't be mistaken for a real token, so a missing key would show up as a
    // failure.
    store.GetIntegerValue(id, "colourPicker_4_panelContextToken", token, -1);
    EXPECT_EQ(token, 257);
    // The keys earlier runs wrote, by name.
    const std::pair<const char*, int64_t> numbers[] = {{"colourPicker_lastPos_x", 40},
                                                       {"colourPicker_lastPos_y", 70},
                                                       {"colourPicker_lastPanel", 3}};
    for (const auto& [key, value] : numbers) {
      int64_t stored = -1;
      store.GetIntegerValue(id, key, stored, -1);
      EXPECT_EQ(stored, value) << key;
    }
    uint8_t flag = 0;
    store.GetBooleanValue(id, "colourPicker_hasPickedUpColour", flag, 0);
    EXPECT_EQ(flag, 1);
    Orvane::OVColour bytes;
    ASSERT_TRUE(store.GetColourValue(id, "colourPicker_pickedUpColour", bytes, {}));
    EXPECT_EQ(bytes.red, 127);
    EXPECT_EQ(bytes.green, 63);
    EXPECT_EQ(bytes.blue, 255);
    EXPECT_EQ(bytes.alpha, 255);
  });
  const LV2ColourPickerManager back = Load();
  EXPECT_EQ(back.GetPanelContextTokens(), m.GetPanelContextTokens());
  EXPECT_EQ(back.lastPosition, Orvane::OVPoint(40, 70));
  EXPECT_EQ(back.lastPanel, 3);
  EXPECT_TRUE(back.hasPickedUpColour);
  // The colour comes back as byte / 255, so 0.5 returns as about 0.498. A save and load doesn't
  // keep the exact float.
  EXPECT_FLOAT_EQ(back.pickedUpColour.r, 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(back.pickedUpColour.g, 63.0f / 255.0f);
  EXPECT_FLOAT_EQ(back.pickedUpColour.b, 1.0f);
}

TEST_F(ColourPickerManagerPrefs, WithTheFlagOffTheColourKeysAreNeitherWrittenNorRead) {
  LV2ColourPickerManager m;
  // White is set but the flag stays false, so a save that ignored the flag would leave a colour
  // behind for the next check to find.
  m.pickedUpColour = nxFCol(1, 1, 1);
  Save(m);
  WithSet([](OVPreferencesManager& store, uint32_t id) {
    Orvane::OVColour bytes;
    EXPECT_FALSE(store.GetColourValue(id, "colourPicker_pickedUpColour", bytes, {}));
    // A colour stored by hand is not read while the flag is off.
    store.SetColourValue(id, "colourPicker_pickedUpColour", Orvane::OVColour{9, 9, 9, 255});
    store.Synchronise(id);
  });
  LV2ColourPickerManager loaded;
  // This grey matches neither the constructor's colour nor the stored 9, 9, 9, so both a reset and
  // an unwanted read would be noticed.
  loaded.pickedUpColour = nxFCol(0.5f, 0.5f, 0.5f);
  OVPreferencesManager store;
  loaded.LoadPreferences(store, kAppName);
  EXPECT_FALSE(loaded.hasPickedUpColour);
  EXPECT_EQ(loaded.pickedUpColour, nxFCol(0.5f, 0.5f, 0.5f));
}

TEST_F(ColourPickerManagerPrefs, LoadStopsAtTheFirstMissingNumberAndSkipsEmptyNames) {
  WithSet([](OVPreferencesManager& store, uint32_t id) {
    store.SetString(id, "colourPicker_1_panelName", "Sliders");
    store.SetIntegerValue(id, "colourPicker_1_panelContextToken", 514);
    store.SetString(id, "colourPicker_2_panelName", "");  // skipped, but the list goes on
    store.SetIntegerValue(id, "colourPicker_2_panelContextToken", 9);
    store.SetString(id, "colourPicker_3_panelName", "Sliders");  // the first entry stays
    store.SetIntegerValue(id, "colourPicker_3_panelContextToken", 1);
    // Mixer has no token key and is still listed, with token 0. The name key alone decides whether
    // an entry exists.
    store.SetString(id, "colourPicker_4_panelName", "Mixer");
    store.SetString(id, "colourPicker_6_panelName", "Shifter");  // after a gap: not read
    store.Synchronise(id);
  });
  const LV2ColourPickerManager m = Load();
  const std::map<std::string, uint32_t> expected = {{"Mixer", 0}, {"Sliders", 514}};
  EXPECT_EQ(m.GetPanelContextTokens(), expected);
}

TEST_F(ColourPickerManagerPrefs, StaleKeysOfALongerSaveAreKept) {
  LV2ColourPickerManager three;
  for (const char* name : {"A", "B", "C"}) three.SetPanelContextToken(name, 1);
  Save(three);
  LV2ColourPickerManager one;
  // The second save writes only number 1, so Z replaces A while B and C keep numbers 2 and 3 and
  // are loaded again.
  one.SetPanelContextToken("Z", 2);
  Save(one);
  const std::map<std::string, uint32_t> expected = {{"B", 1}, {"C", 1}, {"Z", 2}};
  EXPECT_EQ(Load().GetPanelContextTokens(), expected);
}

TEST(ColourPickerManager, InstanceIsOneObject) {
  EXPECT_EQ(&LV2ColourPickerManager::Instance(), &LV2ColourPickerManager::Instance());
}

}  // namespace
