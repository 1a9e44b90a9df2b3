// Tests of the EXR and TIFF writer option dialogs: initial choices, OK and Cancel, the TIFF
// preferences, and the headless path that leaves everything as it was.
#include "lvlib/rendernode/writer_options_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Info = nxImageWriterFormatInfo;
using Exr = apSaveEXROptionsDialog;
using Tiff = apSaveTIFFOptionsDialog;

// The radio buttons of a dialog that are on, by signature number.
std::vector<uint32_t> On(const apWriterOptionsDialog& dialog, std::vector<uint32_t> numbers) {
  std::vector<uint32_t> on;
  for (uint32_t n : numbers)
    if (Orvane::OVRadioButton* b = dialog.Radio(n); b && b->GetValue() != 0) on.push_back(n);
  return on;
}

// A user's click on a radio button or a push button of the dialog.
void Click(const apWriterOptionsDialog& dialog, uint32_t number) {
  if (Orvane::OVRadioButton* radio = dialog.Radio(number)) radio->SetValue(1, 1);
  if (Orvane::OVPushButton* button = dialog.Button(number)) button->Action();
}

// Finds no resource at all.
class Nowhere : public Orvane::details::OVResManagerImp {
 public:
  bool GetResourcePath(const std::string&, const std::string&, const std::string&,
                       std::string& path) override {
    path.clear();
    return false;
  }
  void SetupBaseResourcePath() override {}
};

// The dialogs' windows built from the shipped descriptions, on a platform that keeps values.
struct DescribedDialogs {
  Orvane::recording::RecordingPlatform platform;
  lvtest::ScopedShippedDescriptions shipped;
};

TEST(SaveEXROptionsDialog, InitialChoiceOkAndCancel) {
  DescribedDialogs world;
  struct Case {
    bool useDefaults;
    Info::ExrPixelType type;
    std::vector<uint32_t> on;
  };
  for (const Case& c :
       {Case{false, Info::kExrFloat, {Exr::kFloat}}, Case{true, Info::kExrFloat, {Exr::kHalf}},
        Case{false, Info::kExrHalf, {Exr::kHalf}}}) {
    SCOPED_TRACE(testing::Message() << c.useDefaults << " " << c.type);
    Info info;
    info.SetExrPixelType(c.type);
    Exr dialog(nullptr, nullptr, &info, c.useDefaults, false);
    EXPECT_STREQ(dialog.ResourceName(), "SaveEXROptions");
    EXPECT_EQ(dialog.GetDescriptionFile(), "SaveEXROptions");
    EXPECT_EQ(dialog.GetWindowName(), "SaveEXROptions");
    EXPECT_EQ(On(dialog, {Exr::kHalf, Exr::kFloat}), c.on);
    EXPECT_TRUE(dialog.WasCancelled());
    // The OK button stores the choice.
    Click(dialog, Exr::kOK);
    EXPECT_FALSE(dialog.WasCancelled());
    EXPECT_EQ(info.GetExrPixelType(), c.on[0] == Exr::kHalf ? Info::kExrHalf : Info::kExrFloat);
    Click(dialog, Exr::kCancel);
    EXPECT_TRUE(dialog.WasCancelled());
  }
  EXPECT_EQ(Exr::kSignature, 0x5345584Fu);  // 'SEXO'
}

struct TiffPrefs : testing::Test {
  void SetUp() override {
    saves = 0;
    apSaveTIFFOptionsDialog::SetPreferenceSaver([] { ++saves; });
    saved = Prefs();
  }
  void TearDown() override {
    apSaveTIFFOptionsDialog::SetPreferenceSaver(nullptr);
    Prefs() = saved;
  }
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  static int saves;
  LV2PreferencesData saved;
};
int TiffPrefs::saves = 0;

TEST_F(TiffPrefs, DefaultsComeFromThePreferencesAndOkStoresThemBack) {
  DescribedDialogs world;
  Prefs().TIFFSaving_bitDepth = 16;
  Prefs().TIFFSaving_compression = 2;
  Info info;
  info.SetTiffBitsPerChannel(8);
  info.SetTiffCompression(Info::kTiffNone);
  Tiff dialog(nullptr, nullptr, &info, true, true);
  EXPECT_EQ(
      On(dialog, {Tiff::kBits8, Tiff::kBits16, Tiff::kNoCompression, Tiff::kLZW, Tiff::kDeflate}),
      (std::vector<uint32_t>{Tiff::kBits16, Tiff::kDeflate}));
  Prefs().TIFFSaving_bitDepth = 0;
  Prefs().TIFFSaving_compression = 0;
  Click(dialog, Tiff::kOK);
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(info.GetTiffCompression(), Info::kTiffDeflate);
  EXPECT_EQ(Prefs().TIFFSaving_bitDepth, 16);
  EXPECT_EQ(Prefs().TIFFSaving_compression, 2);
  EXPECT_EQ(saves, 1);
}

TEST_F(TiffPrefs, ChoicesFromTheOptions) {
  DescribedDialogs world;
  struct Case {
    int bits;
    int compression;
    std::vector<uint32_t> on;
  };
  const Case kCases[] = {
      {12, 0, {Tiff::kBits8, Tiff::kNoCompression}},  // neither depth: the 8-bit button
      {16, 1, {Tiff::kBits16, Tiff::kLZW}},
      {8, 3, {Tiff::kBits8, Tiff::kLZW}},  // unknown compression keeps LZW
  };
  const std::vector<uint32_t> all = {Tiff::kBits8, Tiff::kBits16, Tiff::kNoCompression, Tiff::kLZW,
                                     Tiff::kDeflate};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bits << " " << c.compression);
    Info info;
    info.SetTiffBitsPerChannel(c.bits);
    info.SetTiffCompression(static_cast<Info::TiffCompression>(c.compression));
    Tiff dialog(nullptr, nullptr, &info, false, false);
    EXPECT_EQ(On(dialog, all), c.on);
    Click(dialog, Tiff::kOK);
    EXPECT_EQ(saves, 0);  // not stored as defaults
  }
  // Preferences with neither depth select neither button.
  Prefs().TIFFSaving_bitDepth = 10;
  Tiff dialog(nullptr, nullptr, nullptr, true, false);
  EXPECT_EQ(On(dialog, {Tiff::kBits8, Tiff::kBits16}), std::vector<uint32_t>{});
  Click(dialog, Tiff::kOK);  // no options: nothing to store
  EXPECT_FALSE(dialog.WasCancelled());
}

TEST_F(TiffPrefs, CancelAndAMissingDescriptionChangeNothing) {
  DescribedDialogs world;
  Info info;
  info.SetTiffBitsPerChannel(16);
  info.SetTiffCompression(Info::kTiffLZW);
  {
    Tiff dialog(nullptr, nullptr, &info, false, true);
    Click(dialog, Tiff::kBits8);
    Click(dialog, Tiff::kCancel);
    EXPECT_TRUE(dialog.WasCancelled());
  }
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(saves, 0);
  {
    // Without its description the dialog has none of its controls, and OK still works.
    Orvane::OVResourceManager nowhere(std::make_unique<Nowhere>());
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(&nowhere);
    Tiff dialog(nullptr, nullptr, &info, false, false);
    Orvane::details::OVGUIParserManager::Instance()->SetResourceManager(nullptr);
    EXPECT_EQ(dialog.Radio(Tiff::kBits16), nullptr);
    EXPECT_EQ(dialog.Button(Tiff::kOK), nullptr);
    dialog.OnOK();
    EXPECT_FALSE(dialog.WasCancelled());
  }
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(info.GetTiffCompression(), Info::kTiffLZW);
}

// Both questions and both render-node buttons end cancelled: the options and the node keep
// what they had and no preference is saved.
void ExpectEveryQuestionCancelled() {
  Info info;
  info.SetExrPixelType(Info::kExrFloat);
  info.SetTiffBitsPerChannel(16);
  EXPECT_FALSE(apAskExrOptions(nullptr, &info));
  EXPECT_FALSE(apAskTiffOptions(nullptr, &info));
  EXPECT_EQ(info.GetExrPixelType(), Info::kExrFloat);
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);

  testing::internal::CaptureStdout();
  static const unsigned registered = apRegisterBuiltInClasses();
  (void)registered;
  apProject project;
  auto* node = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(node, nullptr);
  node->SetParam("exr_pixel_type", 2, nxWhoSystem, true);
  node->SetParam("tiff_bits", 16, nxWhoSystem, true);
  node->SetParam("tiff_compression", 2, nxWhoSystem, true);
  node->OpenImageWriterOptions<apSaveEXROptionsDialog>();
  node->OpenImageWriterOptions<apSaveTIFFOptionsDialog>();
  EXPECT_EQ(node->exr_pixel_type, 2);
  EXPECT_EQ(node->tiff_bits, 16);
  EXPECT_EQ(node->tiff_compression, 2);
  EXPECT_EQ(TiffPrefs::saves, 0);
}

TEST_F(TiffPrefs, HeadlessDialogsAreCancelledAndTheNodeKeepsItsOptions) {
  ExpectEveryQuestionCancelled();
}

// A user's close deletes the dialog inside its modal loop: the question answers cancelled and
// nothing touches the gone dialog.
TEST_F(TiffPrefs, ClosingTheWindowInsideTheLoopCancelsWithoutTouchingTheDialog) {
  Orvane::recording::RecordingPlatform platform;
  int closes = 0;
  platform.onModalLoop = [&](Orvane::OVDialog* d) {
    ++closes;
    d->HandleClose();
  };
  ExpectEveryQuestionCancelled();
  EXPECT_EQ(closes, 4);
}

// Through a recording platform: the questions run as modal dialogs, and what the user does
// inside the loop decides what the options become.
TEST_F(TiffPrefs, ModalDialogsStoreTheUsersChoiceOnlyOnOk) {
  Prefs().TIFFSaving_bitDepth = 16;
  Prefs().TIFFSaving_compression = 2;
  struct Case {
    const char* name;
    bool ok;
    bool pickEight;
    int bits, compression, prefBits, saves;
  };
  const Case kCases[] = {
      {"ok as shown", true, false, 16, Info::kTiffDeflate, 16, 1},
      {"ok after choosing 8 bits", true, true, 8, Info::kTiffDeflate, 8, 1},
      {"cancel", false, true, 12, Info::kTiffNone, 16, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Orvane::recording::RecordingPlatform platform;
    lvtest::ScopedShippedDescriptions shipped;
    saves = 0;
    Prefs().TIFFSaving_bitDepth = 16;
    Info info;
    info.SetTiffBitsPerChannel(12);
    info.SetTiffCompression(Info::kTiffNone);
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      auto* tiff = dynamic_cast<apSaveTIFFOptionsDialog*>(d);
      ASSERT_NE(tiff, nullptr);
      // The preferences, not the options.
      EXPECT_EQ(On(*tiff, {Tiff::kBits8, Tiff::kBits16}), std::vector<uint32_t>{Tiff::kBits16});
      if (c.pickEight) Click(*tiff, Tiff::kBits8);
      Click(*tiff, c.ok ? Tiff::kOK : Tiff::kCancel);
    };
    EXPECT_EQ(apAskTiffOptions(nullptr, &info), c.ok);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "RunModal", "EndModal", "Hide"}));
    EXPECT_EQ(info.GetTiffBitsPerChannel(), c.bits);
    EXPECT_EQ(info.GetTiffCompression(), c.compression);
    EXPECT_EQ(Prefs().TIFFSaving_bitDepth, c.prefBits);
    EXPECT_EQ(saves, c.saves);
  }
}

// The render node's option buttons: the dialogs open on the node's own options (not the
// preferences), OK gives the node the user's choice, Cancel keeps what it had, and neither
// touches the preferences.
TEST_F(TiffPrefs, TheNodesButtonsOpenOnItsOptionsAndOkGivesItTheChoice) {
  testing::internal::CaptureStdout();
  static const unsigned registered = apRegisterBuiltInClasses();
  (void)registered;
  apProject project;
  auto* node = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(node, nullptr);
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "ok" : "cancel");
    Prefs().TIFFSaving_bitDepth = 8;
    Prefs().TIFFSaving_compression = Info::kTiffNone;
    node->SetParam("exr_pixel_type", static_cast<int>(Info::kExrFloat), nxWhoSystem, true);
    node->SetParam("tiff_bits", 16, nxWhoSystem, true);
    node->SetParam("tiff_compression", static_cast<int>(Info::kTiffLZW), nxWhoSystem, true);
    Orvane::recording::RecordingPlatform platform;
    lvtest::ScopedShippedDescriptions shipped;
    int shown = 0;
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      ++shown;
      if (auto* exr = dynamic_cast<apSaveEXROptionsDialog*>(d)) {
        EXPECT_EQ(On(*exr, {Exr::kHalf, Exr::kFloat}), std::vector<uint32_t>{Exr::kFloat});
        Click(*exr, Exr::kHalf);
        Click(*exr, ok ? Exr::kOK : Exr::kCancel);
      } else if (auto* tiff = dynamic_cast<apSaveTIFFOptionsDialog*>(d)) {
        EXPECT_EQ(On(*tiff, {Tiff::kBits8, Tiff::kBits16, Tiff::kNoCompression, Tiff::kLZW,
                             Tiff::kDeflate}),
                  (std::vector<uint32_t>{Tiff::kBits16, Tiff::kLZW}));
        Click(*tiff, Tiff::kBits8);
        Click(*tiff, Tiff::kDeflate);
        Click(*tiff, ok ? Tiff::kOK : Tiff::kCancel);
      } else {
        ADD_FAILURE() << "not a writer options dialog";
      }
    };
    node->OpenImageWriterOptions<apSaveEXROptionsDialog>();
    EXPECT_EQ(node->exr_pixel_type, ok ? Info::kExrHalf : Info::kExrFloat);
    EXPECT_EQ(node->tiff_bits, 16);
    node->OpenImageWriterOptions<apSaveTIFFOptionsDialog>();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(node->exr_pixel_type, ok ? Info::kExrHalf : Info::kExrFloat);
    EXPECT_EQ(node->tiff_bits, ok ? 8 : 16);
    EXPECT_EQ(node->tiff_compression, ok ? Info::kTiffDeflate : Info::kTiffLZW);
    EXPECT_EQ(Prefs().TIFFSaving_bitDepth, 8);
    EXPECT_EQ(Prefs().TIFFSaving_compression, Info::kTiffNone);
    EXPECT_EQ(saves, 0);
  }
}

TEST(SaveEXROptionsDialog, ModalDialogOpensOnHalfAndOkStoresTheChoice) {
  for (bool pickFloat : {false, true}) {
    SCOPED_TRACE(pickFloat);
    Orvane::recording::RecordingPlatform platform;
    lvtest::ScopedShippedDescriptions shipped;
    Info info;
    info.SetExrPixelType(Info::kExrFloat);
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      auto* exr = dynamic_cast<apSaveEXROptionsDialog*>(d);
      ASSERT_NE(exr, nullptr);
      // Defaults: half, whatever the options say.
      EXPECT_EQ(On(*exr, {Exr::kHalf, Exr::kFloat}), std::vector<uint32_t>{Exr::kHalf});
      if (pickFloat) Click(*exr, Exr::kFloat);
      Click(*exr, Exr::kOK);
    };
    EXPECT_TRUE(apAskExrOptions(nullptr, &info));
    EXPECT_EQ(info.GetExrPixelType(), pickFloat ? Info::kExrFloat : Info::kExrHalf);
  }
  // A loop the user leaves without OK (the window closed) counts as cancelled.
  Orvane::recording::RecordingPlatform platform;
  Info info;
  info.SetExrPixelType(Info::kExrFloat);
  EXPECT_FALSE(apAskExrOptions(nullptr, &info));
  EXPECT_EQ(info.GetExrPixelType(), Info::kExrFloat);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "RunModal"}));
}

}  // namespace

namespace {

// The compression the user picks before OK is what the options keep.
TEST_F(TiffPrefs, OkTakesTheCompressionPicked) {
  DescribedDialogs world;
  struct Case {
    uint32_t pick;
    Info::TiffCompression want;
  };
  const Case kCases[] = {{Tiff::kNoCompression, Info::kTiffNone},
                         {Tiff::kDeflate, Info::kTiffDeflate},
                         {Tiff::kLZW, Info::kTiffLZW}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pick);
    Info info;
    info.SetTiffBitsPerChannel(8);
    info.SetTiffCompression(c.want == Info::kTiffLZW ? Info::kTiffDeflate : Info::kTiffLZW);
    Tiff dialog(nullptr, nullptr, &info, false, false);
    Click(dialog, c.pick);
    Click(dialog, Tiff::kOK);
    EXPECT_EQ(info.GetTiffCompression(), c.want);
  }
}

}  // namespace

namespace {

// The pixel type the user picks before OK is what the options keep.
TEST(SaveEXROptionsDialog, OkTakesThePixelTypePicked) {
  DescribedDialogs world;
  for (const bool pickFloat : {true, false}) {
    SCOPED_TRACE(pickFloat);
    Info info;
    info.SetExrPixelType(pickFloat ? Info::kExrHalf : Info::kExrFloat);
    Exr dialog(nullptr, nullptr, &info, false, false);
    Click(dialog, pickFloat ? Exr::kFloat : Exr::kHalf);
    Click(dialog, Exr::kOK);
    EXPECT_EQ(info.GetExrPixelType(), pickFloat ? Info::kExrFloat : Info::kExrHalf);
  }
}

}  // namespace

namespace {

// A pixel type of neither kind selects no button, and OK with none on keeps the type.
TEST(SaveEXROptionsDialog, APixelTypeOfNeitherKindSelectsNoButton) {
  DescribedDialogs world;
  for (const int type : {0, 3}) {
    SCOPED_TRACE(type);
    Info info;
    info.SetExrPixelType(static_cast<Info::ExrPixelType>(type));
    Exr dialog(nullptr, nullptr, &info, false, false);
    ASSERT_NE(dialog.Radio(Exr::kHalf), nullptr);
    EXPECT_EQ(On(dialog, {Exr::kHalf, Exr::kFloat}), std::vector<uint32_t>{});
    Click(dialog, Exr::kOK);
    EXPECT_FALSE(dialog.WasCancelled());
    EXPECT_EQ(info.GetExrPixelType(), type);
  }
}

// Store-as-defaults without options saves the preferences as they stand.
TEST_F(TiffPrefs, StoringAsDefaultsWithoutOptionsSavesThePreferencesAsTheyStand) {
  DescribedDialogs world;
  Prefs().TIFFSaving_bitDepth = 16;
  Prefs().TIFFSaving_compression = 2;
  Tiff dialog(nullptr, nullptr, nullptr, false, true);
  Click(dialog, Tiff::kBits8);
  Click(dialog, Tiff::kNoCompression);
  Click(dialog, Tiff::kOK);
  EXPECT_FALSE(dialog.WasCancelled());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Prefs().TIFFSaving_bitDepth, 16);
  EXPECT_EQ(Prefs().TIFFSaving_compression, 2);
}

}  // namespace
