// LV2ColourPicker: the application's own modal colour dialog: start and current colour, six
// variations, four editing panels, Pick Up and Drop, random variation and the platform's
// colour dialog. What outlasts an opening lives in LV2ColourPickerManager.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lvlib/paramview/colour_picker_panel.h"
#include "nxlib/foundation/vector.h"
#include "orvane/windows/colour_picker.h"
#include "orvane/windows/dialog.h"

namespace Orvane {
class OVPanelButton;
class OVPushButton;
}  // namespace Orvane
class LV2ColourPickerDropWell;
class LV2ColourPickerVariationsWell;
class LV2ColourPickerWell;

class LV2ColourPicker : public Orvane::OVDialog {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PIKR");
  enum ControlNumber : uint32_t {
    kStartWell = 1,
    kCurrentWell = 2,
    kVariationsWell = 3,
    kPanelArea = 4,
    kPickUpButton = 5,
    kDropButton = 6,
    kRandomButton = 7,
    kDropWell = 8,
    kOkButton = 9,
    kCancelButton = 10,
  };
  // The rows above and below the panel area, added to a panel's height.
  static constexpr int32_t kHeightAbovePanel = 96;
  static constexpr int32_t kHeightBelowPanel = 44;
  static constexpr int32_t kPanelButtonSize = 32;

  // The parent window may be null. Creates the window, whose Setup builds everything.
  LV2ColourPicker(Orvane::OVCommander* commander, Orvane::OVWindow* parent);
  ~LV2ColourPicker() override;

  // Runs the dialog on the colour and answers the colour it ends with. A close other than OK
  // or Cancel deletes the dialog inside the loop: the edited colour is still answered, and the
  // caller, who heard message 14, must not touch the dialog again.
  nxFCol OpenForColour(const nxFCol& start);
  bool WasCancelled() const { return cancelled_; }
  const nxFCol& GetCurrentColour() const { return current_; }
  void SetCurrentColour(const nxFCol& colour);
  void ResetToStartColour();

  void Setup() override;
  bool CanYouClose() override { return true; }
  // Another way of closing (the dialog then deletes itself): the platform dialog goes, the
  // edited colour stays, not cancelled.
  void Closing() override;

  // The panels kept, in order, and the current one (1-based, 0 for none).
  const std::vector<std::unique_ptr<LV2ColourPickerPanel>>& GetPanels() const { return panels_; }
  uint32_t GetCurrentPanelIndex() const { return currentPanel_; }
  const std::vector<std::pair<LV2ColourPickerPanel*, Orvane::OVPanelButton*>>& GetPanelButtons()
      const {
    return panelButtons_;
  }
  Orvane::OVPanelButton* GetPaletteButton() const { return paletteButton_; }
  LV2ColourPickerWell* GetStartWell() const { return startWell_; }
  LV2ColourPickerWell* GetCurrentWell() const { return currentWell_; }
  LV2ColourPickerVariationsWell* GetVariationsWell() const { return variationsWell_; }
  LV2ColourPickerDropWell* GetDropWell() const { return dropWell_; }
  Orvane::OVColourPicker& GetPlatformPicker() { return platformPicker_; }

  // Keeps the panel when it builds in the panel area; false refuses it (the caller destroys it).
  bool AddPanel(std::unique_ptr<LV2ColourPickerPanel>& panel);
  void SwitchToPanel(Orvane::OVPanelButton* button);
  void SelectPanelByIndex(uint32_t index);
  void LayoutPanelButtons();

  void HandlePickUp();
  void HandleDrop();
  // The jitter's draws come from `rand`.
  void HandleRandomVariation();
  void HandleSystemColourDialog();
  void HandleOK();
  void HandleCancel();

 private:
  void CreatePanels();
  void ResizeForPanel(LV2ColourPickerPanel& panel);
  void RefreshDropWell();
  void StoreStateInManager();
  void HandleWellDoubleClicked(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandlePlatformColour(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandlePanelColour(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleColourRequest(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandlePanelButton(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HidePlatformPicker();

  // Where a dialog deleted inside OpenForColour's loop leaves its colour; null outside it.
  struct Outcome {
    nxFCol colour;
    bool deleted = false;
  };
  Outcome* outcome_ = nullptr;
  nxFCol start_;
  nxFCol current_;
  bool hasPickedUp_ = false;
  nxFCol pickedUp_;
  bool cancelled_ = false;
  // The window owns every control; these point at them.
  std::vector<std::pair<LV2ColourPickerPanel*, Orvane::OVPanelButton*>> panelButtons_;
  Orvane::OVPanelButton* paletteButton_ = nullptr;
  LV2ColourPickerWell* startWell_ = nullptr;
  LV2ColourPickerWell* currentWell_ = nullptr;
  LV2ColourPickerVariationsWell* variationsWell_ = nullptr;
  Orvane::OVControl* panelArea_ = nullptr;
  Orvane::OVPushButton* pickUpButton_ = nullptr;
  Orvane::OVPushButton* dropButton_ = nullptr;
  Orvane::OVPushButton* randomButton_ = nullptr;
  Orvane::OVPushButton* okButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  LV2ColourPickerDropWell* dropWell_ = nullptr;
  std::vector<std::unique_ptr<LV2ColourPickerPanel>> panels_;
  Orvane::OVColourPicker platformPicker_;
  uint32_t currentPanel_ = 0;
};
