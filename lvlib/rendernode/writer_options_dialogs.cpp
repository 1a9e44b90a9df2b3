// The EXR and TIFF writer option dialogs: their initial choices, OK and Cancel.
#include "lvlib/rendernode/writer_options_dialogs.h"

#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/image/image_writer.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/core/message_ids.h"

namespace {

// Lets the user choose an image writer's EXR pixel type or TIFF depth and compression in a modal
// dialog. Setup turns on the buttons of the starting values and routes OK and Cancel; OnOK reads
// the buttons back into the caller's options, which stay untouched until then. The TIFF dialog can
// also start from the preferences and store the choice there, saving through gSaver, one function
// pointer shared by its instances.
void SavePreferences() { LV2PreferencesManager::Instance()->SavePreferences(); }

apSaveTIFFOptionsDialog::PreferenceSaver gSaver = &SavePreferences;

// The numbers of the OK and Cancel buttons in both descriptions.
constexpr uint32_t kOKNumber = 5;
// Both numbers must match kOK and kCancel in each dialog's enum, because the shared base looks the
// buttons up by them.
constexpr uint32_t kCancelNumber = 6;

}  // namespace

// ---- shared

apWriterOptionsDialog::apWriterOptionsDialog(Orvane::OVCommander* commander,
                                             Orvane::OVWindow* parent,
                                             nxImageWriterFormatInfo* options, bool useDefaults,
                                             bool storeAsDefaults, const char* resourceName,
                                             uint32_t signatureCode)
    : Orvane::OVDialog(commander, parent, resourceName, resourceName),
      options_(options),
      useDefaults_(useDefaults),
      storeAsDefaults_(storeAsDefaults),
      resourceName_(resourceName),
      signatureCode_(signatureCode) {}

apWriterOptionsDialog::~apWriterOptionsDialog() {
  // Tells apRunWriterOptionsDialog, still waiting in Show, that the dialog is gone, so it neither
  // reads the cancelled flag nor deletes a second time. The pointer is null for a dialog created
  // directly.
  if (deletedInLoop_) *deletedInLoop_ = true;
}

Orvane::OVRadioButton* apWriterOptionsDialog::Radio(uint32_t number) const {
  return Orvane::OVGetControlAs<Orvane::OVRadioButton>(
      this, Orvane::OVCreateSignature(signatureCode_, number));
}

Orvane::OVPushButton* apWriterOptionsDialog::Button(uint32_t number) const {
  return Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(signatureCode_, number));
}

void apWriterOptionsDialog::RouteOkAndCancel() {
  using Router = Orvane::OVMessageRouter<apWriterOptionsDialog>;
  if (Orvane::OVPushButton* ok = Button(kOKNumber))
    ListenTo(ok, Orvane::kOVActionMessage, Router(this, &apWriterOptionsDialog::OnOK));
  if (Orvane::OVPushButton* cancel = Button(kCancelNumber))
    ListenTo(cancel, Orvane::kOVActionMessage, Router(this, &apWriterOptionsDialog::OnCancel));
}

void apWriterOptionsDialog::OnCancel() {
  // Set again although the flag starts out true, because an earlier OnOK on the same dialog clears
  // it.
  cancelled_ = true;
  Hide();
}

void apWriterOptionsDialog::Select(Orvane::OVRadioButton* button) {
  if (button) button->SetValue(1, 0);
}

bool apWriterOptionsDialog::IsOn(Orvane::OVRadioButton* button) {
  // A missing button counts as off, so OnOK without controls leaves the options as they were.
  return button && button->GetValue() != 0;
}

// ---- EXR

apSaveEXROptionsDialog::apSaveEXROptionsDialog(Orvane::OVCommander* commander,
                                               Orvane::OVWindow* parent,
                                               nxImageWriterFormatInfo* options, bool useDefaults,
                                               bool storeAsDefaults)
    : apWriterOptionsDialog(commander, parent, options, useDefaults, storeAsDefaults, kResource,
                            kSignature) {
  // Called here and not in the base constructor, where virtual calls would not yet reach this
  // class's Setup.
  Create();
}

void apSaveEXROptionsDialog::Setup() {
  if (useDefaults_) {
    Select(Radio(kHalf));
  } else if (options_) {
    // A type that is neither half nor float turns no button on, and OnOK then keeps that type.
    const int type = options_->GetExrPixelType();
    if (type == nxImageWriterFormatInfo::kExrHalf) Select(Radio(kHalf));
    if (type == nxImageWriterFormatInfo::kExrFloat) Select(Radio(kFloat));
  }
  RouteOkAndCancel();
}

void apSaveEXROptionsDialog::OnOK() {
  cancelled_ = false;
  if (options_) {
    if (IsOn(Radio(kHalf))) {
      options_->SetExrPixelType(nxImageWriterFormatInfo::kExrHalf);
    } else if (IsOn(Radio(kFloat))) {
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
    : apWriterOptionsDialog(commander, parent, options, useDefaults, storeAsDefaults, kResource,
                            kSignature) {
  Create();
}

void apSaveTIFFOptionsDialog::SetPreferenceSaver(PreferenceSaver saver) {
  gSaver = saver ? saver : &SavePreferences;
}

// An odd depth is treated by its source: 10 from the preferences selects nothing, while 12 from
// the options selects the 8-bit button, so OK then stores 8.
void apSaveTIFFOptionsDialog::SelectBits(int bits, bool otherMeansEight) {
  if (bits == 16) {
    Select(Radio(kBits16));
  } else if (bits == 8 || otherMeansEight) {
    Select(Radio(kBits8));
  }
}

void apSaveTIFFOptionsDialog::SelectCompression(int compression) {
  // Indexed by the stored compression value: 0 none, 1 LZW, 2 Deflate. The table is needed because
  // the button numbers are not consecutive; Deflate is 7, after OK and Cancel.
  const uint32_t buttons[] = {kNoCompression, kLZW, kDeflate};
  if (compression >= 0 && compression <= 2) Select(Radio(buttons[compression]));
}

void apSaveTIFFOptionsDialog::Setup() {
  // Turned on first as the fallback: a compression outside 0 to 2, such as 3, selects nothing
  // later and leaves LZW on.
  Select(Radio(kLZW));
  if (useDefaults_) {
    const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
    SelectBits(prefs.TIFFSaving_bitDepth, false);
    SelectCompression(prefs.TIFFSaving_compression);
  } else if (options_) {
    SelectBits(options_->GetTiffBitsPerChannel(), true);
    SelectCompression(options_->GetTiffCompression());
  }
  RouteOkAndCancel();
}

void apSaveTIFFOptionsDialog::OnOK() {
  cancelled_ = false;
  if (options_) {
    if (IsOn(Radio(kBits8))) {
      options_->SetTiffBitsPerChannel(8);
    } else if (IsOn(Radio(kBits16))) {
      options_->SetTiffBitsPerChannel(16);
    }
    if (IsOn(Radio(kNoCompression))) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffNone);
    } else if (IsOn(Radio(kLZW))) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffLZW);
    } else if (IsOn(Radio(kDeflate))) {
      options_->SetTiffCompression(nxImageWriterFormatInfo::kTiffDeflate);
    }
  }
  if (storeAsDefaults_) {
    if (options_) {
      LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
      // Taken from the options just updated, not from the buttons, so a setting with no button on
      // passes on the value the options already had.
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

// With both flags on, the dialog opens on the preferences and ignores the options' own values.
// Options of 12 bits with preferences of 16 show 16; OK stores 16, Cancel leaves 12.
bool apAskTiffOptions(Orvane::OVCommander* commander, nxImageWriterFormatInfo* options) {
  return apRunWriterOptionsDialog<apSaveTIFFOptionsDialog>(commander, nullptr, options, true, true);
}
