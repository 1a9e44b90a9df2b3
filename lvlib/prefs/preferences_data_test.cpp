// Tests of the application preferences: every key's default from an empty file, write and read
// back, the colour and folder-list encodings, wrong types, start-up project, generic entries,
// default paths, the saved file and the manager's creator.
#include "lvlib/prefs/preferences_data.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "lvlib/app/lvd_core_factory.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/to_string.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/path_manager.h"
#include "orvane/core/application.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

namespace fs = boost::filesystem;
using Orvane::OVColour;
using Orvane::OVFile;
using Orvane::OVPreferencesManager;
using D = LV2PreferencesData;

// Names both the folder and part of the file name in FilePath(), and is passed to every Save() and
// Load(). All of them must agree on it, or a test looks at a file nobody wrote.
const char kAppName[] = "lvapprefstest";

// Puts ", " between the channels, while ValueText and DefaultText use a bare ",". The same colour
// is "102, 102, 102, 255" here and "102,102,102,255" there, so expected strings can't be moved
// between the two.
std::string Text(const OVColour& c) {
  return std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) +
         ", " + std::to_string(c.alpha);
}

// Binary mode keeps the "\r\n" line ends that several tests search for. A file that can't be
// opened gives an empty string rather than an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

OVFile FolderAt(const std::string& path) {
  OVFile folder;
  Orvane::OVFileManager::Instance()->CreateFolderFromPath(path, folder, true);
  return folder;
}

std::string PathOf(const OVFile& file) {
  std::string path;
  file.GetFullPath(path);
  return path;
}

// The value of a fixed preference as text, for comparisons across types.
std::string ValueText(const D& data, const LV2FixedPreference& row) {
  // row.member is a variant of pointers to members of the record. Its alternative picks the branch
  // at compile time, so a new member type in the table needs a form here, in DefaultText and in
  // SetUnlikeDefaults.
  return std::visit(
      [&data](auto member) -> std::string {
        using M = decltype(member);
        // The startup_customProject row has no plain member to point at; its text is empty, as
        // DefaultText also gives for a blob.
        if constexpr (std::is_same_v<M, std::monostate>) {
          return "";
        } else if constexpr (std::is_same_v<M, OVColour D::*>) {
          const OVColour c = data.*member;
          return std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                 std::to_string(c.blue) + "," + std::to_string(c.alpha);
        } else {
          // std::to_string promotes a bool to int, giving "0" or "1", and prints a float with six
          // decimals, so 0.01f becomes "0.010000".
          return std::to_string(data.*member);
        }
      },
      row.member);
}

// Builds the same text as ValueText, but from the table row instead of a record. The two must keep
// the same format for each type, since the tests compare their results as strings.
std::string DefaultText(const LV2FixedPreference& row) {
  switch (row.type) {
    case apPrefsObject::kBoolean:
      return std::to_string(row.number != 0.0);
    case apPrefsObject::kInteger:
      // The core count depends on the machine, so such a row carries a flag and the number is
      // asked for at run time.
      return std::to_string(row.detectedCoresDefault ? D::DetectedNumCoresDefault()
                                                     : static_cast<int32_t>(row.number));
    case apPrefsObject::kFloat:
      // Narrowed to float first, so that the default goes through the same rounding as the float
      // member it is compared with.
      return std::to_string(static_cast<float>(row.number));
    case apPrefsObject::kColour:
      return std::to_string(row.colour.red) + "," + std::to_string(row.colour.green) + "," +
             std::to_string(row.colour.blue) + "," + std::to_string(row.colour.alpha);
    default:
      return "";
  }
}

// Gives every fixed member a value unlike its default.
void SetUnlikeDefaults(D& data) {
  // No branch below matches the row without a member, so the custom start-up project stays as it
  // was and a caller that needs one has to set it.
  for (const LV2FixedPreference& row : LV2FixedPreferences()) {
    std::visit(
        [&data, &row](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, bool D::*>) data.*member = row.number == 0.0;
          // For example, input_mousePreset goes from 4 to 21 and TIFFSaving_bitDepth from 8 to 25.
          if constexpr (std::is_same_v<M, int32_t D::*>)
            data.*member = static_cast<int32_t>(row.number) + 17;
          if constexpr (std::is_same_v<M, float D::*>)
            data.*member = static_cast<float>(row.number) + 0.25f;
          // Four different channel values, so that channels swapped on the way to the file or back
          // would show.
          if constexpr (std::is_same_v<M, OVColour D::*>) data.*member = OVColour{1, 2, 3, 4};
        },
        row.member);
  }
}

// The application name and nxPathManager are shared by the whole process. The fixture saves both,
// gives each test a known start and puts them back afterwards, so tests neither see each other's
// paths nor leave any behind.
class AppPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    Orvane::OVApplication* app = Orvane::OVApplication::Instance();
    savedName_ = app->GetApplicationName();
    app->SetApplicationName(kAppName);
    nxPathManager* paths = nxPathManager::Instance();
    // The registered paths have to be copied out before RemoveAllPaths() below, as TearDown has no
    // other source to restore them from.
    for (int i = 0; i < paths->GetNumPaths(); ++i) {
      nxString key, path;
      paths->GetPathInfoAtIndex(i, key, path);
      savedPaths_.emplace_back(key, path);
    }
    // Tests that check GetNumPaths() count from this empty list.
    paths->RemoveAllPaths();
  }
  void TearDown() override {
    Orvane::OVApplication::Instance()->SetApplicationName(savedName_);
    nxPathManager* paths = nxPathManager::Instance();
    // Drops whatever the test registered; registering the saved paths alone would leave the test's
    // own keys in place.
    paths->RemoveAllPaths();
    for (const auto& [key, path] : savedPaths_) paths->RegisterPath(key, path);
  }

  // Built from kAppName, not from the application's current name, so it stays the same when a test
  // changes that name.
  std::string FilePath() const {
    return env.Config() + "/" + kAppName + "/" + LV2PreferencesManager::kPreferencesDomain + "." +
           kAppName + ".preferences.xml";
  }
  // A fresh store reads the file again.
  void Save(const D& data) {
    OVPreferencesManager store;
    LV2PreferencesManager manager;
    manager.SetPreferences(data);
    manager.SavePreferences(store, kAppName);
  }
  D Load() {
    // Being local, the store can't hand back values remembered from an earlier Save(); what is
    // loaded has to come from the file.
    OVPreferencesManager store;
    LV2PreferencesManager manager;
    // Loading also registers output paths with nxPathManager, so a test that counts paths has to
    // allow for each Load() before it.
    manager.LoadPreferences(store, kAppName);
    return manager.GetPreferences();
  }
  // Stores values straight into the file, as another program or an older version would.
  template <class Fill>
  void WriteRaw(Fill fill) {
    OVPreferencesManager store;
    const uint32_t id =
        store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kAppName, 1);
    // An id of 0 means that no set was selected. ASSERT_* returns from the enclosing function
    // only, so after a failure here WriteRaw ends but the calling test runs on.
    ASSERT_NE(id, 0u);
    fill(store, id);
    ASSERT_TRUE(store.Synchronise(id));
  }

  // As a member it is built before SetUp() and destroyed after TearDown(), so its folders are
  // there for the whole test.
  Orvane::testing::ScopedTestEnvironment env;

 private:
  std::string savedName_;
  std::vector<std::pair<nxString, nxString>> savedPaths_;
};

// Checks two records against the table: one that was only constructed and one loaded with no file
// present. They differ in the colour rows alone.
TEST_F(AppPreferences, EveryFixedKeyReadsItsDefaultFromAnEmptyFile) {
  const D constructed;
  const D loaded = Load();
  for (const LV2FixedPreference& row : LV2FixedPreferences()) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(ValueText(loaded, row), DefaultText(row));
    // Colours are constructed opaque black and get their defaults only by loading.
    EXPECT_EQ(ValueText(constructed, row),
              row.type == apPrefsObject::kColour ? "0,0,0,255" : DefaultText(row));
  }
  // The loop compares the code with its own table; these literals pin the values themselves.
  EXPECT_EQ(Text(loaded.networkViewBackgroundColour), "102, 102, 102, 255");
  EXPECT_EQ(Text(loaded.networkViewConnectionColour), "204, 204, 204, 255");
  EXPECT_EQ(loaded.startup_preferredNumCores, nxDetectedNumCores());
  // selectedPanelIndex and the members below have no row in the fixed table, so the loop doesn't
  // reach them.
  EXPECT_EQ(loaded.selectedPanelIndex, 1u);
  EXPECT_EQ(loaded.GetNumLibraryFolders(), 0u);
  EXPECT_EQ(loaded.GetNumContentFolders(), 0u);
  EXPECT_EQ(loaded.GetCustomStartupProject(), nullptr);
}

// Table 1 of the preferences as the user gets them from an empty file, written out by hand:
// the keys in store order and each default, apart from the code's own table.
TEST_F(AppPreferences, AnEmptyFileGivesTheDocumentedDefaultOfEveryKeyInStoreOrder) {
  const std::string cores = std::to_string(nxDetectedNumCores());
  // The texts follow ValueText: booleans as 0 or 1, floats with six decimals, colours without
  // spaces and the blob as an empty string. A new fixed preference needs an entry here at the same
  // position as in the table.
  const std::pair<const char*, std::string> kDefaults[] = {
      {"networkViewTextAAFlag", "1"},
      {"networkViewAAFlag", "1"},
      {"networkViewClipNodeTextFlag", "1"},
      {"networkViewCentreOnNodesFlag", "1"},
      {"networkViewBackgroundColour", "102,102,102,255"},
      {"networkViewConnectionColourFlag", "1"},
      {"networkViewConnectionColour", "204,204,204,255"},
      {"input_mousePreset", "4"},
      {"rendering_completionNotification", "0"},
      {"rendering_preventScreenSaveSleepFlag", "0"},
      {"rendering_promptSaveRenderOnWindowCloseFlag", "1"},
      {"rendering_saveRenderOutputsFlag", "0"},
      {"startup_useDefaultProject", "1"},
      {"startup_customProject", ""},
      {"startup_overrideNumCoresDetection", "0"},
      {"startup_preferredNumCores", cores},
      {"navPanel_showInPreviews", "1"},
      {"navPanel_useCustomStepSize", "0"},
      {"navPanel_customMovementStep", "0.010000"},
      {"navPanel_customAngle", "0.050000"},
      {"navPanel_showCompassInMainView", "1"},
      {"navPanel_showCompassInShaderView", "0"},
      {"navPanel_defaultCompassStyle", "1"},
      {"general_showSpecialTooltips", "1"},
      {"general_saveNodeChooserWindows", "1"},
      {"general_showWarningsInEWWindow", "1"},
      {"misc_noShowCorePerformanceWarningDialog", "0"},
      {"misc_splashTicker", "1"},
      {"misc_bindingsHelpDialogShowKey", "1"},
      {"fileSaving_backupProjectFilesOnSave", "0"},
      {"fileSaving_alwaysIncrementProjectFilesOnSave", "0"},
      {"fileSaving_renderSaveFormat", "2"},
      {"animation_animButtonShowsParamIn", "2"},
      {"showMainWindowTimeline", "1"},
      {"TIFFSaving_bitDepth", "8"},
      {"TIFFSaving_compression", "1"},
  };
  const auto& rows = LV2FixedPreferences();
  // Has to stop the test on a mismatch, because the loop uses the index of rows for kDefaults too
  // and would read past its end if the table were longer.
  ASSERT_EQ(rows.size(), sizeof kDefaults / sizeof kDefaults[0]);
  const D loaded = Load();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kDefaults[i].first);
    EXPECT_STREQ(rows[i].key, kDefaults[i].first);
    EXPECT_EQ(ValueText(loaded, rows[i]), kDefaults[i].second);
  }
}

// Spot checks against the key list itself, independent of the walk above.
TEST_F(AppPreferences, FixedTableHoldsTheKeysInStoreOrder) {
  const auto& rows = LV2FixedPreferences();
  // An assertion rather than an expectation, since rows[13] below relies on the length.
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_STREQ(rows.front().key, "networkViewTextAAFlag");
  EXPECT_STREQ(rows[13].key, "startup_customProject");
  EXPECT_EQ(rows[13].type, apPrefsObject::kBlob);
  EXPECT_STREQ(rows.back().key, "TIFFSaving_compression");
  const D d = Load();
  // Reads the members by name instead of through row.member, so a key tied to the wrong member
  // shows up when the defaults differ.
  EXPECT_EQ(d.input_mousePreset, 4);
  EXPECT_EQ(d.fileSaving_renderSaveFormat, 2);
  EXPECT_EQ(d.animation_animButtonShowsParamIn, 2);
  EXPECT_EQ(d.TIFFSaving_bitDepth, 8);
  EXPECT_EQ(d.TIFFSaving_compression, 1);
  EXPECT_EQ(d.navPanel_defaultCompassStyle, 1);
  EXPECT_EQ(d.misc_splashTicker, 1);
  EXPECT_FLOAT_EQ(d.navPanel_customMovementStep, 0.01f);
  EXPECT_FLOAT_EQ(d.navPanel_customAngle, 0.05f);
  EXPECT_TRUE(d.startup_useDefaultProject);
  EXPECT_FALSE(d.rendering_saveRenderOutputsFlag);
  EXPECT_TRUE(d.rendering_promptSaveRenderOnWindowCloseFlag);
  EXPECT_FALSE(d.navPanel_showCompassInShaderView);
}

TEST_F(AppPreferences, EveryFixedKeyIsWrittenAndReadBack) {
  D data;
  SetUnlikeDefaults(data);
  // Without a custom project the default project would be chosen again.
  const std::string project = env.Root() + "/start.lvd";
  // The temporary stream closes at the end of the statement, so the file is on disk before it is
  // set as the project; SetCustomStartupProject doesn't take a file that doesn't exist.
  std::ofstream(project) << "x";
  OVFile projectFile;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(project, projectFile, false);
  data.SetCustomStartupProject(&projectFile);
  Save(data);
  const D loaded = Load();
  for (const LV2FixedPreference& row : LV2FixedPreferences()) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(ValueText(loaded, row), ValueText(data, row));
    // The text of the blob row is empty on both sides, so asking for a difference would fail
    // there.
    if (row.type != apPrefsObject::kBlob) {
      EXPECT_NE(ValueText(loaded, row), DefaultText(row));
    }
  }
  // The stored forms: booleans, 64-bit integers, doubles, colours as four integer keys.
  const std::string file = ReadBytes(FilePath());
  EXPECT_NE(file.find("<key>colour_networkViewBackgroundColourRed</key>"), std::string::npos);
  EXPECT_NE(file.find("<key>TIFFSaving_bitDepth</key>"), std::string::npos);
}

TEST_F(AppPreferences, ValueOfTheWrongTypeGivesTheDefault) {
  WriteRaw([](OVPreferencesManager& store, uint32_t id) {
    for (const LV2FixedPreference& row : LV2FixedPreferences()) {
      if (row.type == apPrefsObject::kColour) {
        for (const char* c : {"Red", "Green", "Blue", "Alpha"})
          store.SetString(id, std::string("colour_") + row.key + c, "wrong");
      } else if (row.type == apPrefsObject::kFloat) {
        // A float key gets an integer because a number is the likeliest value to be converted: the
        // result must be the default, such as 0.05 for navPanel_customAngle, and not 3.
        store.SetIntegerValue(id, row.key, 3);
      } else {
        store.SetString(id, row.key, "wrong");
      }
    }
    // Only the red channel is stored, and with the wrong type. Red falls back to its default 0 and
    // the three absent channels to theirs, which gives 0, 160, 240, 255.
    store.SetFloatValue(id, "UIColour_animTextColourRed", 7.0);
    // Read as a boolean, this 0 would be false. The default is true, so a true result shows that
    // integers aren't taken for booleans.
    store.SetIntegerValue(id, "library_addItemsOnSave", 0);
  });
  const D loaded = Load();
  for (const LV2FixedPreference& row : LV2FixedPreferences()) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(ValueText(loaded, row), DefaultText(row));
  }
  EXPECT_FLOAT_EQ(loaded.navPanel_customAngle, 0.05f);
  OVColour anim;
  ASSERT_TRUE(loaded.GetInterfaceColour("animTextColour", anim));
  EXPECT_EQ(Text(anim), "0, 160, 240, 255");
  EXPECT_TRUE(loaded.GetLibraryAddItemsOnSave());
}

TEST_F(AppPreferences, InterfaceColoursAreFourIntegerKeysAndKeepTheLowByte) {
  WriteRaw([](OVPreferencesManager& store, uint32_t id) {
    // 300 is 256 + 44, so the low byte is 44; the low byte of -1 is 255. Green and blue aren't
    // stored and come from the defaults, 192 and 0.
    store.SetIntegerValue(id, "UIColour_keyedTextColourRed", 300);
    store.SetIntegerValue(id, "UIColour_keyedTextColourAlpha", -1);
  });
  D loaded = Load();
  OVColour keyed;
  ASSERT_TRUE(loaded.GetInterfaceColour("keyedTextColour", keyed));
  EXPECT_EQ(Text(keyed), "44, 192, 0, 255");

  const auto& defaults = LV2DefaultInterfaceColours();
  ASSERT_EQ(loaded.GetNumInterfaceColours(), defaults.size());
  for (unsigned i = 0; i < defaults.size(); ++i) {
    LV2PrefsColourItem item;
    ASSERT_TRUE(loaded.GetInterfaceColourEntry(i, item));
    EXPECT_EQ(item.name, defaults[i].name);
    EXPECT_EQ(Text(item.defaultColour), Text(defaults[i].colour));
    // Only the colour is changed in the entry just read, so its name goes back unaltered. The four
    // values differ, which lets the file check below tell blue, 7, from the other channels.
    item.colour = OVColour{9, 8, 7, 6};
    ASSERT_TRUE(loaded.SetInterfaceColourEntry(i, item));
  }
  Save(loaded);
  const std::string file = ReadBytes(FilePath());
  EXPECT_NE(file.find("<key>UIColour_previewCropRegionColourBlue</key>\r\n<integer>7</integer>"),
            std::string::npos)
      << file;
  D again = Load();
  OVColour crop;
  ASSERT_TRUE(again.GetInterfaceColour("previewCropRegionColour", crop));
  EXPECT_EQ(Text(crop), "9, 8, 7, 6");
  // Resets the record in memory; the file still holds 9, 8, 7, 6.
  again.ResetInterfaceColours();
  ASSERT_TRUE(again.GetInterfaceColour("previewCropRegionColour", crop));
  EXPECT_EQ(Text(crop), "255, 0, 0, 255");

  OVColour untouched{1, 1, 1, 1};
  // An unknown name answers false and leaves the caller's colour alone, so a caller can fill in
  // its own fallback first.
  EXPECT_FALSE(again.GetInterfaceColour("noSuchColour", untouched));
  EXPECT_EQ(Text(untouched), "1, 1, 1, 1");
  LV2PrefsColourItem item;
  // An index past the end differs from an unknown name: the item is written to and gets a marker
  // name, so its old content can't be relied on after a false.
  EXPECT_FALSE(again.GetInterfaceColourEntry(5, item));
  EXPECT_EQ(item.name, "!!!INVALID!!!");
  EXPECT_FALSE(again.SetInterfaceColourEntry(5, item));
}

TEST_F(AppPreferences, FolderListsSkipMissingBlobsAndRenumberOnSave) {
  const std::string a = env.Root() + "/a", b = env.Root() + "/b", lib = env.Root() + "/lib";
  for (const std::string& p : {a, b, lib}) fs::create_directory(p);
  WriteRaw([&](OVPreferencesManager& store, uint32_t id) {
    // The count decides which keys are looked at: 3 means indexes 0, 1 and 2. Key 1 is absent and
    // skipped, and key 3 is never reached, which leaves two folders.
    store.SetIntegerValue(id, "LibContent_UserNumItems", 3);
    // The blob is the bytes of the path alone; size() leaves out the terminating zero.
    store.SetBlob(id, "LibContent_UserContentFolder0", a.data(), a.size());
    store.SetBlob(id, "LibContent_UserContentFolder2", b.data(), b.size());
    store.SetBlob(id, "LibContent_UserContentFolder3", lib.data(), lib.size());  // past the count
    store.SetIntegerValue(id, "LibContent_LibraryNumItems", 1);
    store.SetBlob(id, "LibContent_LibraryContentFolder0", lib.data(), lib.size());
  });
  D loaded = Load();
  ASSERT_EQ(loaded.GetNumContentFolders(), 2u);
  LV2PrefsFolderItem item;
  ASSERT_TRUE(loaded.GetContentFolder(0, item));
  EXPECT_EQ(PathOf(item.folder), a);
  EXPECT_FALSE(item.isLibraryFolder);
  // The hole closes on loading: the folder stored under key 2 is now entry 1.
  ASSERT_TRUE(loaded.GetContentFolder(1, item));
  EXPECT_EQ(PathOf(item.folder), b);
  EXPECT_FALSE(loaded.GetContentFolder(2, item));
  ASSERT_TRUE(loaded.GetLibraryFolder(0, item));
  EXPECT_TRUE(item.isLibraryFolder);
  // An item knows which list it belongs to but not its position, so the caller passes the index.
  EXPECT_EQ(item.GetPreferenceKey(0), "LibContent_LibraryContentFolder0");

  Save(loaded);
  const std::string file = ReadBytes(FilePath());
  EXPECT_NE(file.find("<key>LibContent_UserNumItems</key>\r\n<integer>2</integer>"),
            std::string::npos);
  EXPECT_NE(file.find("LibContent_UserContentFolder1"), std::string::npos);
  // Key 2 was in the file before this save, so saving has to remove old folder keys as well as
  // write the new ones. Otherwise entries from a longer list would stay behind.
  EXPECT_EQ(file.find("LibContent_UserContentFolder2"), std::string::npos);
  EXPECT_EQ(file.find("LibContent_UserContentFolder3"), std::string::npos);
  D again = Load();
  ASSERT_TRUE(again.GetContentFolder(1, item));
  EXPECT_EQ(PathOf(item.folder), b);

  // A folder that is gone still counts but gets no blob; an empty list leaves no keys at all.
  fs::remove(b);
  Save(again);
  // The record in memory still holds both folders, but only the one that exists can be read back.
  EXPECT_EQ(Load().GetNumContentFolders(), 1u);
  again.ClearFolderLists();
  Save(again);
  const std::string cleared = ReadBytes(FilePath());
  // The common prefix covers both lists, their counts as well as their folders.
  EXPECT_EQ(cleared.find("LibContent_"), std::string::npos) << cleared;
}

TEST_F(AppPreferences, AFolderItemWritesOnlyAnExistingFolderAndKeepsItsFolderForAMissingKey) {
  EXPECT_EQ(LV2PrefsFolderItem::LibraryKeyPrefix(), "LibContent_Library");
  EXPECT_EQ(LV2PrefsFolderItem::UserKeyPrefix(), "LibContent_User");
  const std::string here = env.Root() + "/here", gone = env.Root() + "/gone";
  fs::create_directory(here);
  fs::create_directory(gone);
  const LV2PrefsFolderItem user(false, FolderAt(here));
  // The folder is there while the item is made and is removed afterwards, so the item holds a
  // proper path to something that no longer exists.
  LV2PrefsFolderItem missing(true, FolderAt(gone));
  fs::remove(gone);
  EXPECT_EQ(user.GetPreferenceKey(2), "LibContent_UserContentFolder2");
  WriteRaw([&](OVPreferencesManager& store, uint32_t id) {
    // Index 2 is written although 0 and 1 are not: an item saves under the number it is given, and
    // gapless numbering is up to the code that saves the whole list.
    EXPECT_TRUE(user.SaveToPreferences(store, id, 2));
    EXPECT_FALSE(missing.SaveToPreferences(store, id, 0));
  });
  const std::string file = ReadBytes(FilePath());
  EXPECT_NE(file.find("LibContent_UserContentFolder2"), std::string::npos);
  EXPECT_EQ(file.find("LibContent_LibraryContentFolder0"), std::string::npos);

  OVPreferencesManager store;
  const uint32_t id =
      store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kAppName, 1);
  // Starts with a folder other than the stored one, so both outcomes can be told apart: kept after
  // a missing key, replaced after a found one.
  LV2PrefsFolderItem read(false, FolderAt(env.Root()));
  EXPECT_FALSE(read.LoadFromPreferences(store, id, 0));  // no such key: the folder stays
  EXPECT_EQ(PathOf(read.folder), PathOf(FolderAt(env.Root())));
  EXPECT_TRUE(read.LoadFromPreferences(store, id, 2));
  EXPECT_EQ(PathOf(read.folder), here);
}

TEST_F(AppPreferences, FolderListOperations) {
  D data;
  data.AddContentFolder(FolderAt(env.Root() + "/c0"));
  data.AddContentFolder(FolderAt(env.Root() + "/c1"));
  data.AddContentFolder(FolderAt(env.Root() + "/c2"));
  data.SetLibraryFolder(FolderAt(env.Root() + "/l0"));
  // Setting replaces where adding appends: after two calls there is still one library folder.
  data.SetLibraryFolder(FolderAt(env.Root() + "/l1"));
  EXPECT_EQ(data.GetNumLibraryFolders(), 1u);
  // Removing c0 moves c1 and c2 down to indexes 0 and 1, so index 2 on the next line is already
  // out of range.
  EXPECT_TRUE(data.RemoveContentFolder(0));
  EXPECT_FALSE(data.RemoveContentFolder(2));
  LV2PrefsFolderItem item;
  ASSERT_TRUE(data.GetContentFolder(0, item));
  EXPECT_EQ(PathOf(item.folder), env.Root() + "/c1");
  // Puts c1 over c2 and so leaves the same folder in the list twice; duplicates are accepted.
  // Index 2 is refused next, as setting doesn't extend the list.
  EXPECT_TRUE(data.SetContentFolder(1, item));
  EXPECT_FALSE(data.SetContentFolder(2, item));
  ASSERT_TRUE(data.GetContentFolder(1, item));
  EXPECT_EQ(PathOf(item.folder), env.Root() + "/c1");
}

TEST_F(AppPreferences, LostCustomProjectSwitchesBackToTheDefaultProject) {
  WriteRaw([](OVPreferencesManager& store, uint32_t id) {
    // The flag asks for a custom project but none is stored. Loading turns the flag back on, so a
    // loaded record doesn't ask for a project it hasn't got.
    store.SetBooleanValue(id, "startup_useDefaultProject", 0);
  });
  EXPECT_TRUE(Load().startup_useDefaultProject);

  const std::string project = env.Root() + "/start.lvd";
  std::ofstream(project) << "x";
  OVFile file;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(project, file, false);
  D data;
  data.SetCustomStartupProject(&file);
  data.startup_useDefaultProject = false;
  Save(data);
  const D loaded = Load();
  EXPECT_FALSE(loaded.startup_useDefaultProject);
  ASSERT_NE(loaded.GetCustomStartupProject(), nullptr);
  OVFile chosen;
  EXPECT_TRUE(loaded.GetStartupProjectFile(chosen));
  EXPECT_EQ(PathOf(chosen), project);

  // Clearing the project removes its key.
  data.SetCustomStartupProject(nullptr);
  Save(data);
  EXPECT_EQ(ReadBytes(FilePath()).find("startup_customProject"), std::string::npos);
  OVFile missing;
  // An OVFile can be made for a path with nothing behind it; the file is deliberately not created.
  Orvane::OVFileManager::Instance()->CreateFileFromPath(env.Root() + "/none.lvd", missing, false);
  data.SetCustomStartupProject(&missing);
  EXPECT_EQ(data.GetCustomStartupProject(), nullptr);
}

// Goes through the choices in turn: no default resource, default wanted, custom wanted, and custom
// wanted but gone from disk.
TEST_F(AppPreferences, TheStartupProjectFallsBackToTheDefaultResourceElseLeavesTheFileAlone) {
  // The default project is looked up in the application's own resource folder beside the
  // executable; this test's application name gives it a folder of its own.
  const char kName[] = "lvstartupprojecttest";
  // TearDown() restores the name that SetUp() saved, so this second change needs no clean-up here.
  Orvane::OVApplication::Instance()->SetApplicationName(kName);
  OVFile appFolder;
  Orvane::OVFileManager::Instance()->GetApplicationFolder(appFolder);
  const std::string resources = PathOf(appFolder) + "/" + kName + ".ovr";
  // The folder lies beside the executable, not under env, so one left by an interrupted run would
  // still be there and make the first case find a default project.
  fs::remove_all(resources);
  const std::string project = env.Root() + "/start.lvd", other = env.Root() + "/other.lvd";
  std::ofstream(project) << "x";
  OVFile custom, untouched;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(project, custom, false);
  // No such file is created. Its path only marks a variable that GetStartupProjectFile hasn't
  // touched.
  Orvane::OVFileManager::Instance()->CreateFileFromPath(other, untouched, false);
  D data;
  data.SetCustomStartupProject(&custom);

  // No default resource: the caller's file stays as it was.
  OVFile chosen = untouched;
  // The answer is true even though nothing was chosen, so the return value doesn't tell whether
  // the file was changed. The existing custom project isn't used either, because
  // startup_useDefaultProject is still true.
  EXPECT_TRUE(data.GetStartupProjectFile(chosen));
  EXPECT_EQ(PathOf(chosen), other);

  fs::create_directories(resources + "/Generic");
  const std::string fallback = resources + "/Generic/default.xml";
  std::ofstream(fallback) << "<lumivale/>";
  // Put back before the call, so that the path checked afterwards can only come from this call.
  chosen = untouched;
  EXPECT_TRUE(data.GetStartupProjectFile(chosen));  // the default project is chosen
  EXPECT_EQ(PathOf(chosen), fallback);
  data.startup_useDefaultProject = false;
  EXPECT_TRUE(data.GetStartupProjectFile(chosen));
  EXPECT_EQ(PathOf(chosen), project);
  // The record keeps its OVFile after the file is deleted; existence is looked at again when the
  // project is asked for, and the default project steps in.
  fs::remove(project);  // a custom project that is gone
  chosen = untouched;
  EXPECT_TRUE(data.GetStartupProjectFile(chosen));
  EXPECT_EQ(PathOf(chosen), fallback);
  fs::remove_all(resources);
}

TEST_F(AppPreferences, SavingTwiceGivesIdenticalFiles) {
  D data;
  data.AddContentFolder(FolderAt(env.Root() + "/content"));
  data.SetInteger("libraryWindow_sizeX", 640);
  // Registered with nxPathManager and not set in the record, yet expected in the file below:
  // saving takes these paths from the manager.
  nxPathManager::Instance()->RegisterPath(nxRenderOutputPathKey, "/renders");
  Save(data);
  const std::string first = ReadBytes(FilePath());
  // ReadBytes returns an empty string for a missing file, so without this check two failed saves
  // would count as identical.
  ASSERT_FALSE(first.empty());
  Save(data);
  EXPECT_EQ(ReadBytes(FilePath()), first);
  // Loading registers the three output paths; from then on the file stays the same too.
  const D loaded = Load();
  // Kept apart from the comparison above because loading changes the registered paths, so this
  // file may differ from the first one.
  Save(loaded);
  const std::string second = ReadBytes(FilePath());
  Save(loaded);
  EXPECT_EQ(ReadBytes(FilePath()), second);
  EXPECT_NE(first.find("<key>pathManager_path_renderOutput</key>\r\n<string>/renders</string>"),
            std::string::npos)
      << first;
}

TEST_F(AppPreferences, LoadingRegistersTheThreeOutputPaths) {
  WriteRaw([](OVPreferencesManager& store, uint32_t id) {
    store.SetString(id, "pathManager_path_sequenceOutput", "/seq");
    store.SetString(id, "pathManager_path_other", "/ignored");
  });
  // The returned record isn't needed; the test is about what loading does to nxPathManager.
  Load();
  nxPathManager* paths = nxPathManager::Instance();
  // One of the three paths was stored, but all three are registered; a missing one gets
  // nxDefaultFilePath.
  EXPECT_EQ(paths->GetNumPaths(), 3);
  EXPECT_STREQ(paths->FindPath(nxSequenceOutputPathKey).Str(), "/seq");
  EXPECT_EQ(paths->FindPath(nxRenderOutputPathKey), nxDefaultFilePath);
  // FindPath gives nxDefaultFilePath for an unregistered key as well, so it is the count above
  // that shows "other" wasn't registered.
  EXPECT_EQ(paths->FindPath("other"), nxDefaultFilePath);
}

TEST_F(AppPreferences, DefaultPathWorkingCopy) {
  D data;
  // An empty key is ignored; the count of 2 at the end also shows that it never reaches the
  // manager.
  data.SetDefaultPathForKey("", "/x");
  EXPECT_EQ(data.GetDefaultPathForKey(""), nxDefaultFilePath);
  EXPECT_EQ(data.GetDefaultPathForKey("renderOutput"), nxDefaultFilePath);
  nxPathManager* paths = nxPathManager::Instance();
  paths->RegisterPath("renderOutput", "/r");
  paths->RegisterPath("sequenceOutput", "/s");
  // From here the record works on its own copy. The set and reset below stay in it until
  // ApplyDefaultPathsToPathManager() hands them over.
  data.CopyDefaultPathsFromPathManager();
  EXPECT_STREQ(data.GetDefaultPathForKey("renderOutput").Str(), "/r");
  data.SetDefaultPathForKey("renderOutput", "/r2");
  data.ResetDefaultPathForKey("sequenceOutput");
  data.ApplyDefaultPathsToPathManager();
  EXPECT_STREQ(paths->FindPath("renderOutput").Str(), "/r2");
  EXPECT_EQ(paths->FindPath("sequenceOutput"), nxDefaultFilePath);
  // Resetting changes a path to nxDefaultFilePath but keeps its key, so both keys are still
  // registered.
  EXPECT_EQ(paths->GetNumPaths(), 2);
}

TEST_F(AppPreferences, GenericEntriesKeepTheirDefaultsAndTypes) {
  D data;
  for (const LV2GenericPreference& row : LV2GenericPreferences()) {
    SCOPED_TRACE(row.key);
    apPrefsObject* entry = nullptr;
    ASSERT_TRUE(data.GetEntry(row.key, entry));
    EXPECT_EQ(entry->GetType(), row.type);
    // Both variables start with something other than the default, so a getter that writes nothing
    // can't pass.
    long integer = 12345;
    bool flag = row.defaultValue == 0;
    if (row.type == apPrefsObject::kInteger) {
      data.GetInteger(row.key, integer);
      EXPECT_EQ(integer, row.defaultValue);
      data.SetInteger(row.key, 99);
    } else {
      data.GetBoolean(row.key, flag);
      EXPECT_EQ(flag, row.defaultValue != 0);
      data.SetBoolean(row.key, row.defaultValue == 0);
    }
  }
  // The loop has just flipped every boolean, so these two named getters show the opposite of their
  // defaults. They also show that the getters read the same entries as the keys.
  EXPECT_TRUE(data.GetLibraryAutoAddClips());
  EXPECT_FALSE(data.GetLibraryAddItemsOnSave());
  Save(data);
  D loaded = Load();
  for (const LV2GenericPreference& row : LV2GenericPreferences()) {
    SCOPED_TRACE(row.key);
    long integer = 0;
    bool flag = false;
    // Both getters are called for every row, and only the one that matches the row's type is
    // compared.
    loaded.GetInteger(row.key, integer);
    loaded.GetBoolean(row.key, flag);
    if (row.type == apPrefsObject::kInteger)
      EXPECT_EQ(integer, 99);
    else
      EXPECT_EQ(flag, row.defaultValue == 0);
    loaded.ResetEntry(row.key);
  }
  // The loop above reset each entry after checking it, so the defaults are back.
  EXPECT_FALSE(loaded.GetLibraryAutoAddClips());
  EXPECT_TRUE(loaded.GetObjectsNodeListShowObjectPreview());

  // A key without entry changes nothing and answers false.
  long untouched = 5;
  loaded.SetInteger("noSuchKey", 7);
  loaded.GetInteger("noSuchKey", untouched);
  EXPECT_EQ(untouched, 5);
  apPrefsObject* entry = nullptr;
  EXPECT_FALSE(loaded.GetEntry("noSuchKey", entry));
  uint64_t size = 77;
  EXPECT_FALSE(loaded.GetBlobSize("noSuchKey", size));
  // This key exists but holds a boolean. It gets the same answer as an unknown key, and the size
  // stays as it was.
  EXPECT_FALSE(loaded.GetBlobSize("library_autoAddClips", size));
  EXPECT_EQ(size, 77u);
  // Adding under an existing key keeps the entry.
  loaded.SetInteger("libraryWindow_sortOrder", 3);
  loaded.AddIntegerEntry("libraryWindow_sortOrder", 8);
  loaded.GetInteger("libraryWindow_sortOrder", untouched);
  EXPECT_EQ(untouched, 3);
}

TEST_F(AppPreferences, RecordCopiesAreDeep) {
  const std::string project = env.Root() + "/p.lvd";
  std::ofstream(project) << "x";
  OVFile file;
  Orvane::OVFileManager::Instance()->CreateFileFromPath(project, file, false);
  D a;
  a.SetCustomStartupProject(&file);
  // The entry is added before it is filled, since setting doesn't create one, as SetInteger shows
  // for an unknown key.
  a.AddBlobEntry("blob");
  const unsigned char bytes[] = {1, 2, 3};
  a.SetBlob("blob", bytes, sizeof bytes);
  a.selectedPanelIndex = 4;
  D b = a;
  // Different pointers to the same path: each record has its own file object, so changing or
  // destroying one copy leaves the other's project intact.
  EXPECT_NE(b.GetCustomStartupProject(), a.GetCustomStartupProject());
  EXPECT_EQ(PathOf(*b.GetCustomStartupProject()), project);
  EXPECT_EQ(b.selectedPanelIndex, 4u);
  a.ResetEntry("blob");
  uint64_t size = 0;
  ASSERT_TRUE(b.GetBlobSize("blob", size));
  EXPECT_EQ(size, 3u);
  ASSERT_TRUE(a.GetBlobSize("blob", size));
  // A reset blob is empty but still an entry, so the size query succeeds with 0, unlike the false
  // for an unknown key.
  EXPECT_EQ(size, 0u);
  LV2PreferencesManager manager;
  manager.SetPreferences(b);
  EXPECT_EQ(manager.GetPreferences().selectedPanelIndex, 4u);
}

TEST_F(AppPreferences, RenderSaveFormatsZeroToTen) {
  struct Case {
    int32_t value;
    LV2RenderSaveFormat::FileKind kind;
    int32_t bits, compression, exrPixelType;
  };
  using F = LV2RenderSaveFormat;
  const Case kCases[] = {
      {0, F::kEXR, 0, 0, 1},  {1, F::kSGI, 0, 0, 0},   {2, F::kTIFF, 8, 0, 0},
      {4, F::kTIFF, 8, 2, 0}, {5, F::kTIFF, 16, 0, 0}, {7, F::kTIFF, 16, 2, 0},
      {8, F::kBMP, 0, 0, 0},  {9, F::kEXR, 0, 0, 2},   {10, F::kRadianceHDR, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    LV2RenderSaveFormat f{};
    ASSERT_TRUE(LV2FindRenderSaveFormat(c.value, f));
    EXPECT_EQ(f.value, c.value);
    EXPECT_EQ(f.kind, c.kind);
    // Bits and compression are compared for TIFF rows only and the pixel type for EXR rows only;
    // the zeros in the other rows are fillers.
    if (c.kind == F::kTIFF) {
      EXPECT_EQ(f.tiffBitsPerChannel, c.bits);
      EXPECT_EQ(f.tiffCompression, c.compression);
    }
    if (c.kind == F::kEXR) {
      EXPECT_EQ(f.exrPixelType, c.exrPixelType);
    }
  }
  LV2RenderSaveFormat f{};
  EXPECT_FALSE(LV2FindRenderSaveFormat(11, f));
  EXPECT_FALSE(LV2FindRenderSaveFormat(-1, f));
}

TEST_F(AppPreferences, CountsAsPlainDecimalText) {
  EXPECT_EQ(LV2ToString(0), "0");
  // No thousands separator, and the inner zero is kept.
  EXPECT_EQ(LV2ToString(1203), "1203");
  // This is 2^64 - 1, the largest unsigned 64-bit value. A conversion through a signed or narrower
  // type would change the text.
  EXPECT_EQ(LV2ToString(18446744073709551615ul), "18446744073709551615");
}

TEST_F(AppPreferences, CoreFactoryInstallsTheManagersCreator) {
  // The factory has to exist before Instance() is called, as constructing it installs the function
  // that creates the manager.
  LVDCoreFactory factory;
  EXPECT_NE(LV2PreferencesManager::GetInstanceFunc(), nullptr);
  LV2PreferencesManager* manager = LV2PreferencesManager::Instance();
  ASSERT_NE(manager, nullptr);
  // A second call returns the same object, so the creator isn't run for each request.
  EXPECT_EQ(LV2PreferencesManager::Instance(), manager);
}

}  // namespace
