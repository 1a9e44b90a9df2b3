// Tests of the colour picker's remembered state in a preference store of the test's own.
#include "lvlib/paramview/colour_picker_manager.h"

#include <gtest/gtest.h>

#include "lvlib/prefs/preferences_manager.h"
#include "orvane/preferences_manager.h"
#include "orvane/scoped_test_environment.h"

namespace {

constexpr char kApp[] = "colourpickertest";

class ColourPickerPrefs : public ::testing::Test {
 protected:
  Orvane::testing::ScopedTestEnvironment env;
  Orvane::OVPreferencesManager store;
};

TEST_F(ColourPickerPrefs, AFirstRunHasNoPositionPanelOneAndNothingPickedUp) {
  LV2ColourPickerManager manager;
  manager.LoadPreferences(store, kApp);
  EXPECT_EQ(manager.lastPosition.x, -65535);
  EXPECT_EQ(manager.lastPosition.y, 65535);
  EXPECT_EQ(manager.lastPanel, 1);
  EXPECT_FALSE(manager.hasPickedUpColour);
  EXPECT_TRUE(manager.PanelContextTokens().empty());
}

TEST_F(ColourPickerPrefs, TokensAndThePickedUpColourComeBackAfterASave) {
  LV2ColourPickerManager saved;
  saved.lastPosition = Orvane::OVPoint(40, 60);
  saved.lastPanel = 3;
  saved.hasPickedUpColour = true;
  saved.pickedUpColour[0] = 0.5f;
  saved.pickedUpColour[1] = 0.25f;
  saved.pickedUpColour[2] = 1.0f;
  for (const char* panel : {"Sliders", "Mixer", "Colour Wheel", "Shifter"})
    saved.SetPanelContextToken(panel, 0);
  saved.SetPanelContextToken("Sliders", 257);
  saved.SavePreferences(store, kApp);

  const uint32_t set =
      store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
  std::string first;
  store.GetString(set, "colourPicker_1_panelName", first, "");
  EXPECT_EQ(first, "Colour Wheel");
  int64_t token = 0;
  store.GetIntegerValue(set, "colourPicker_4_panelContextToken", token, 0);
  EXPECT_EQ(token, 257);

  LV2ColourPickerManager loaded;
  loaded.LoadPreferences(store, kApp);
  EXPECT_EQ(loaded.lastPosition.x, 40);
  EXPECT_EQ(loaded.lastPosition.y, 60);
  EXPECT_EQ(loaded.lastPanel, 3);
  ASSERT_TRUE(loaded.hasPickedUpColour);
  EXPECT_FLOAT_EQ(loaded.pickedUpColour[0], 127 / 255.0f);
  EXPECT_FLOAT_EQ(loaded.pickedUpColour[1], 63 / 255.0f);
  EXPECT_FLOAT_EQ(loaded.pickedUpColour[2], 1.0f);
  EXPECT_EQ(loaded.PanelContextTokens(), saved.PanelContextTokens());
}

TEST_F(ColourPickerPrefs, WithoutAPickedUpColourItsKeysAreNeitherWrittenNorRead) {
  LV2ColourPickerManager saved;
  saved.pickedUpColour[0] = 0.75f;
  saved.SavePreferences(store, kApp);
  const uint32_t set =
      store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
  EXPECT_TRUE(store.GetAllPreferencesWithPrefix(set, "colour_colourPicker").empty());

  LV2ColourPickerManager loaded;
  loaded.pickedUpColour[0] = 0.125f;
  loaded.LoadPreferences(store, kApp);
  EXPECT_FALSE(loaded.hasPickedUpColour);
  EXPECT_FLOAT_EQ(loaded.pickedUpColour[0], 0.125f);
}

}  // namespace
