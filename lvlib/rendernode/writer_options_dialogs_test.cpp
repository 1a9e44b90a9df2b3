// Tests of the EXR and TIFF writer option dialogs: initial choices, OK and Cancel, the TIFF
// preferences, and the headless path that leaves everything as it was.
#include "lvlib/rendernode/writer_options_dialogs.h"

#include <gtest/gtest.h>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Info = nxImageWriterFormatInfo;

TEST(SaveEXROptionsDialog, InitialChoiceOkAndCancel) {
  struct Case {
    bool useDefaults;
    Info::ExrPixelType type;
    bool half, flt;
  };
  for (const Case& c :
       {Case{false, Info::kExrFloat, false, true}, Case{true, Info::kExrFloat, true, false},
        Case{false, Info::kExrHalf, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.useDefaults << " " << c.type);
    Info info;
    info.SetExrPixelType(c.type);
    apSaveEXROptionsDialog dialog(nullptr, nullptr, &info, c.useDefaults, false);
    EXPECT_STREQ(dialog.ResourceName(), "SaveEXROptions");
    EXPECT_EQ(dialog.GetDescriptionFile(), "SaveEXROptions");
    EXPECT_EQ(dialog.GetWindowName(), "SaveEXROptions");
    EXPECT_EQ(dialog.halfButton.on, c.half);
    EXPECT_EQ(dialog.floatButton.on, c.flt);
    EXPECT_TRUE(dialog.WasCancelled());
    // OK stores the choice.
    dialog.OnOK();
    EXPECT_FALSE(dialog.WasCancelled());
    EXPECT_EQ(info.GetExrPixelType(), c.half ? Info::kExrHalf : Info::kExrFloat);
    dialog.OnCancel();
    EXPECT_TRUE(dialog.WasCancelled());
  }
  EXPECT_EQ(apSaveEXROptionsDialog::kSignature, 0x5345584Fu);  // 'SEXO'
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
  Prefs().TIFFSaving_bitDepth = 16;
  Prefs().TIFFSaving_compression = 2;
  Info info;
  info.SetTiffBitsPerChannel(8);
  info.SetTiffCompression(Info::kTiffNone);
  apSaveTIFFOptionsDialog dialog(nullptr, nullptr, &info, true, true);
  EXPECT_TRUE(dialog.bits16Button.on);
  EXPECT_FALSE(dialog.bits8Button.on);
  EXPECT_TRUE(dialog.deflateButton.on);
  EXPECT_FALSE(dialog.lzwButton.on);
  Prefs().TIFFSaving_bitDepth = 0;
  Prefs().TIFFSaving_compression = 0;
  dialog.OnOK();
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(info.GetTiffCompression(), Info::kTiffDeflate);
  EXPECT_EQ(Prefs().TIFFSaving_bitDepth, 16);
  EXPECT_EQ(Prefs().TIFFSaving_compression, 2);
  EXPECT_EQ(saves, 1);
}

TEST_F(TiffPrefs, ChoicesFromTheOptions) {
  struct Case {
    int bits;
    int compression;
    bool eight, sixteen, none, lzw, deflate;
  };
  const Case kCases[] = {
      {12, 0, true, false, true, false, false},  // neither depth: the 8-bit button
      {16, 1, false, true, false, true, false},
      {8, 3, true, false, false, true, false},  // unknown compression keeps LZW
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bits << " " << c.compression);
    Info info;
    info.SetTiffBitsPerChannel(c.bits);
    info.SetTiffCompression(static_cast<Info::TiffCompression>(c.compression));
    apSaveTIFFOptionsDialog dialog(nullptr, nullptr, &info, false, false);
    EXPECT_EQ(dialog.bits8Button.on, c.eight);
    EXPECT_EQ(dialog.bits16Button.on, c.sixteen);
    EXPECT_EQ(dialog.noCompressionButton.on, c.none);
    EXPECT_EQ(dialog.lzwButton.on, c.lzw);
    EXPECT_EQ(dialog.deflateButton.on, c.deflate);
    dialog.OnOK();
    EXPECT_EQ(saves, 0);  // not stored as defaults
  }
  // Preferences with neither depth select neither button.
  Prefs().TIFFSaving_bitDepth = 10;
  apSaveTIFFOptionsDialog dialog(nullptr, nullptr, nullptr, true, false);
  EXPECT_FALSE(dialog.bits8Button.on || dialog.bits16Button.on);
  dialog.OnOK();  // no options: nothing to store
  EXPECT_FALSE(dialog.WasCancelled());
}

TEST_F(TiffPrefs, CancelAndAMissingControlChangeNothing) {
  Info info;
  info.SetTiffBitsPerChannel(16);
  info.SetTiffCompression(Info::kTiffLZW);
  {
    apSaveTIFFOptionsDialog dialog(nullptr, nullptr, &info, false, true);
    dialog.bits8Button.on = true;
    dialog.bits16Button.on = false;
    dialog.OnCancel();
    EXPECT_TRUE(dialog.WasCancelled());
  }
  EXPECT_EQ(info.GetTiffBitsPerChannel(), 16);
  EXPECT_EQ(saves, 0);
  {
    apSaveTIFFOptionsDialog dialog(nullptr, nullptr, &info, false, false);
    dialog.bits16Button.present = false;  // the description lacks it
    dialog.bits8Button.on = false;
    dialog.OnOK();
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
    saves = 0;
    Prefs().TIFFSaving_bitDepth = 16;
    Info info;
    info.SetTiffBitsPerChannel(12);
    info.SetTiffCompression(Info::kTiffNone);
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      auto* tiff = dynamic_cast<apSaveTIFFOptionsDialog*>(d);
      ASSERT_NE(tiff, nullptr);
      EXPECT_TRUE(tiff->bits16Button.on);  // the preferences, not the options
      if (c.pickEight) {
        tiff->bits8Button.on = true;
        tiff->bits16Button.on = false;
      }
      if (c.ok) {
        tiff->OnOK();
      } else {
        tiff->OnCancel();
      }
    };
    EXPECT_EQ(apAskTiffOptions(nullptr, &info), c.ok);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "RunModal", "EndModal", "Hide"}));
    EXPECT_EQ(info.GetTiffBitsPerChannel(), c.bits);
    EXPECT_EQ(info.GetTiffCompression(), c.compression);
    EXPECT_EQ(Prefs().TIFFSaving_bitDepth, c.prefBits);
    EXPECT_EQ(saves, c.saves);
  }
}

TEST(SaveEXROptionsDialog, ModalDialogOpensOnHalfAndOkStoresTheChoice) {
  for (bool pickFloat : {false, true}) {
    SCOPED_TRACE(pickFloat);
    Orvane::recording::RecordingPlatform platform;
    Info info;
    info.SetExrPixelType(Info::kExrFloat);
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      auto* exr = dynamic_cast<apSaveEXROptionsDialog*>(d);
      ASSERT_NE(exr, nullptr);
      EXPECT_TRUE(exr->halfButton.on);  // defaults: half, whatever the options say
      exr->halfButton.on = !pickFloat;
      exr->floatButton.on = pickFloat;
      exr->OnOK();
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
