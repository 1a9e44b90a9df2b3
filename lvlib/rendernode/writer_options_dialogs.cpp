// The EXR and TIFF writer option dialogs: their initial choices, OK and Cancel.
#include "lvlib/rendernode/writer_options_dialogs.h"

#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/image/image_writer.h"

namespace {

void SavePreferences() { LV2PreferencesManager::Instance()->SavePreferences(); }

apSaveTIFFOptionsDialog::PreferenceSaver gSaver = &SavePreferences;

bool On(const apDialogRadioButton& b) { return b.present && b.on; }

}  // namespace

// ---- shared

apWriterOptionsDialog::apWriterOptionsDialog(Orvane::OVCommander* commander,
                                             Orvane::OVWindow* parent,
                                             nxImageWriterFormatInfo* options, bool useDefaults,
                                             bool storeAsDefaults, const char* resourceName)
    : Orvane::OVDialog(commander, parent, resourceName, resourceName),
      options_(options),
      useDefaults_(useDefaults),
      storeAsDefaults_(storeAsDefaults),
      resourceName_(resourceName) {}

apWriterOptionsDialog::~apWriterOptionsDialog() {
  if (deletedInLoop_) *deletedInLoop_ = true;
}

void apWriterOptionsDialog::OnCancel() {
  cancelled_ = true;
  Hide();
}

void apWriterOptionsDialog::Select(apDialogRadioButton* group[], int count,
                                   apDialogRadioButton* chosen) {
  for (int i = 0; i < count; ++i) group[i]->on = group[i] == chosen && chosen->present;
}

// ---- EXR

apSaveEXROptionsDialog::apSaveEXROptionsDialog(Orvane::OVCommander* commander,
                                               Orvane::OVWindow* parent,
                                               nxImageWriterFormatInfo* options, bool useDefaults,
                                               bool storeAsDefaults)
    : apWriterOptionsDialog(commander, parent, options, useDefaults, storeAsDefaults, kResource) {
  Setup();
}

void apSaveEXROptionsDialog::Setup() {
  apDialogRadioButton* group[] = {&halfButton, &floatButton};
  apDialogRadioButton* chosen = nullptr;
  if (useDefaults_) {
    chosen = &halfButton;
  } else if (options_) {
    const int type = options_->GetExrPixelType();
    if (type == nxImageWriterFormatInfo::kExrHalf) chosen = &halfButton;
    if (type == nxImageWriterFormatInfo::kExrFloat) chosen = &floatButton;
  }
  if (chosen) Select(group, 2, chosen);
}

void apSaveEXROptionsDialog::OnOK() {
  cancelled_ = false;
  if (options_) {
    if (On(halfButton)) {
      options_->SetExrPixelType(nxImageWriterFormatInfo::kExrHalf);
    } else if (On(floatButton)) {
      options_->SetExrPixelType(nxImageWriterFormatInfo::kExrFloat);
    }
  }
  // No preference is stored, whatever store-as-defaults says.
  Hide();
}

// ---- TIFF

apSaveTIFFOptionsDialog::apSaveTIFFOptionsDialog(Orvane::OVCommander* commander,
                                                 Orvane::OVWindow* parent,
                                                 nxImageWriterFormatInfo* options, bool useDefaults,
                                                 bool storeAsDefaults)
    : apWriterOptionsDialog(commander, parent, options, useDefaults, storeAsDefaults, kResource) {
  Setup();
}

void apSaveTIFFOptionsDialog::SetPreferenceSaver(PreferenceSaver saver) {
  gSaver = saver ? saver : &SavePreferences;
}

void apSaveTIFFOptionsDialog::SelectBits(int bits, bool otherMeansEight) {
  apDialogRadioButton* group[] = {&bits8Button, &bits16Button};
  if (bits == 16) {
    Select(group, 2, &bits16Button);
  } else if (bits == 8 || otherMeansEight) {
    Select(group, 2, &bits8Button);
  }
}

void apSaveTIFFOptionsDialog::SelectCompression(int compression) {
  apDialogRadioButton* group[] = {&noCompressionButton, &lzwButton, &deflateButton};
  if (compression >= 0 && compression <= 2) Select(group, 3, group[compression]);
}

void apSaveTIFFOptionsDialog::Setup() {
  apDialogRadioButton* group[] = {&noCompressionButton, &lzwButton, &deflateButton};
  Select(group, 3, &lzwButton);
  if (useDefaults_) {
    const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
    SelectBits(prefs.TIFFSaving_bitDepth, false);
    SelectCompression(prefs.TIFFSaving_compression);
  } else if (options_) {
    SelectBits(options_->GetTiffBitsPerChannel(), true);
    SelectCompression(options_->GetTiffCompression());
  }
}

void apSaveTIFFOptionsDialog::OnOK() {
  cancelled_ = false;
  if (options_) {
    if (On(bits8Button)) {
      options_->SetTiffBitsPerChannel(8);
    } else if (On(bits16Button)) {
      options_->SetTiffBitsPerChannel(16);
    }
    if (On(noCompressionButton)) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffNone);
    } else if (On(lzwButton)) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffLZW);
    } else if (On(deflateButton)) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffDeflate);
    }
  }
  if (storeAsDefaults_) {
    if (options_) {
      LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
      prefs.TIFFSaving_bitDepth = options_->GetTiffBitsPerChannel();
      prefs.TIFFSaving_compression = options_->GetTiffCompression();
    }
    gSaver();
  }
  Hide();
}

// ---- the render view's questions

bool apAskExrOptions(Orvane::OVCommander* commander, nxImageWriterFormatInfo* options) {
  return apRunWriterOptionsDialog<apSaveEXROptionsDialog>(commander, nullptr, options, true, true);
}

bool apAskTiffOptions(Orvane::OVCommander* commander, nxImageWriterFormatInfo* options) {
  return apRunWriterOptionsDialog<apSaveTIFFOptionsDialog>(commander, nullptr, options, true, true);
}
