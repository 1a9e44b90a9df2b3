// apSaveEXROptionsDialog and apSaveTIFFOptionsDialog: the modal choosers of the EXR pixel type
// and of the TIFF bit depth and compression, editing a caller's image-writer options.
#pragma once

#include <cstdint>

#include "orvane/controls/push_button.h"
#include "orvane/controls/radio_button.h"
#include "orvane/windows/dialog.h"

class nxImageWriterFormatInfo;

// What both dialogs share: the options edited, the two flags, cancelled until OK. The windows
// and their controls come from the descriptions named after the dialogs; OK and Cancel are
// heard through their buttons' action messages. Without a display the modal Show returns at
// once and the dialog stays cancelled.
class apWriterOptionsDialog : public Orvane::OVDialog {
 public:
  // The four letters of a control signature as one 32-bit value.
  static constexpr uint32_t Code(const char (&c)[5]) {
    return (static_cast<uint32_t>(c[0]) << 24) | (static_cast<uint32_t>(c[1]) << 16) |
           (static_cast<uint32_t>(c[2]) << 8) | static_cast<uint32_t>(c[3]);
  }

  apWriterOptionsDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                        nxImageWriterFormatInfo* options, bool useDefaults, bool storeAsDefaults,
                        const char* resourceName, uint32_t signatureCode);
  ~apWriterOptionsDialog() override;
  bool WasCancelled() const { return cancelled_; }
  const char* ResourceName() const { return resourceName_; }
  // The OK and Cancel buttons' action messages; both end the modal loop.
  virtual void OnOK() = 0;
  void OnCancel();
  // The described controls by signature number; null when the description lacks them.
  Orvane::OVRadioButton* Radio(uint32_t number) const;
  Orvane::OVPushButton* Button(uint32_t number) const;

 protected:
  // OK (5) and Cancel (6) are routed to OnOK and OnCancel.
  void RouteOkAndCancel();
  // Turns the button on (the others of its group go off); nothing for a missing button.
  static void Select(Orvane::OVRadioButton* button);
  static bool IsOn(Orvane::OVRadioButton* button);

  nxImageWriterFormatInfo* options_;
  bool useDefaults_;
  bool storeAsDefaults_;
  bool cancelled_ = true;
  const char* resourceName_;

 private:
  uint32_t signatureCode_;

  template <class Dialog>
  friend bool apRunWriterOptionsDialog(Orvane::OVCommander*, Orvane::OVWindow*,
                                       nxImageWriterFormatInfo*, bool, bool);
  // Set while apRunWriterOptionsDialog waits on this dialog: a user's close deletes the dialog
  // inside its modal loop, and the destructor leaves word here.
  bool* deletedInLoop_ = nullptr;
};

class apSaveEXROptionsDialog : public apWriterOptionsDialog {
 public:
  static constexpr const char* kResource = "SaveEXROptions";
  static constexpr uint32_t kSignature = Code("SEXO");  // half 1, float 2, OK 5, Cancel 6

  enum : uint32_t { kHalf = 1, kFloat = 2, kOK = 5, kCancel = 6 };

  apSaveEXROptionsDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                         nxImageWriterFormatInfo* options, bool useDefaults, bool storeAsDefaults);
  // The initial choice: half with defaults, else the options' pixel type.
  void Setup() override;
  void OnOK() override;
};

class apSaveTIFFOptionsDialog : public apWriterOptionsDialog {
 public:
  static constexpr const char* kResource = "SaveTIFFOptions";
  // 8-bit 1, 16-bit 2, none 3, LZW 4, Deflate 7, OK 5, Cancel 6.
  static constexpr uint32_t kSignature = Code("STFO");

  apSaveTIFFOptionsDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                          nxImageWriterFormatInfo* options, bool useDefaults, bool storeAsDefaults);
  // The initial choice: from the TIFF-saving preferences with defaults, else from the options.
  void Setup() override;
  // Also stores the choice in the preferences and saves them when asked to.
  void OnOK() override;

  // How the preferences are saved; replaceable for tests.
  using PreferenceSaver = void (*)();
  static void SetPreferenceSaver(PreferenceSaver saver);

  enum : uint32_t {
    kBits8 = 1,
    kBits16 = 2,
    kNoCompression = 3,
    kLZW = 4,
    kOK = 5,
    kCancel = 6,
    kDeflate = 7
  };

 private:
  void SelectBits(int bits, bool otherMeansEight);
  void SelectCompression(int compression);
};

// Runs the EXR or TIFF dialog on the options as the render view does before a save: the
// application window as commander, both flags on. True unless it was cancelled.
bool apAskExrOptions(Orvane::OVCommander* commander, nxImageWriterFormatInfo* options);
bool apAskTiffOptions(Orvane::OVCommander* commander, nxImageWriterFormatInfo* options);

// Shows a writer-options dialog modally and answers whether the user chose OK. The dialog lives
// on the heap: a window closed by the user deletes itself inside the loop, so only a dialog left
// by OK or Cancel is still there to ask and to delete.
template <class Dialog>
bool apRunWriterOptionsDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                              nxImageWriterFormatInfo* options, bool useDefaults,
                              bool storeAsDefaults) {
  bool deleted = false;
  auto* dialog = new Dialog(commander, parent, options, useDefaults, storeAsDefaults);
  dialog->deletedInLoop_ = &deleted;
  dialog->Show();
  if (deleted) return false;  // closed without OK: the options are untouched
  const bool ok = !dialog->WasCancelled();
  delete dialog;
  return ok;
}
