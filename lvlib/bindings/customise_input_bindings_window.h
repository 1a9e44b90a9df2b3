// LV2CustomiseInputBindingsWindow: edits the bindings of every action (a tree of domains and
// actions, the chosen action's bindings, the controls of one binding); each edit goes into the
// binding manager at once, and closing writes the custom bindings file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/bindings/input_binding.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OV1DHierarchicList;
class OV1DList;
class OVEditText;
class OVPanelButton;
class OVPicture;
class OVPopupList;
class OVRadioButton;
class OVSeparatorLine;
class OVStaticText;
}  // namespace Orvane

class LV2CustomiseInputBindingsWindow;

// Catches every key typed into the window's key field; no character ever enters the field.
class LV2InputBindingKeyFilter : public Orvane::OVEditTextKeyFilter {
 public:
  explicit LV2InputBindingKeyFilter(LV2CustomiseInputBindingsWindow* window) : window_(window) {}
  ~LV2InputBindingKeyFilter() override;

  bool FilterKey(const std::string& text, const Orvane::OVKeyCode& key) override;

 private:
  LV2CustomiseInputBindingsWindow* window_;  // not owned; copies share it
};

class LV2CustomiseInputBindingsWindow : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("CUIB");
  static constexpr char kDescriptionName[] = "CustomiseBindings";
  // The basic-action pop-up's "No action".
  static constexpr uint32_t kNoActionItem = 1000;

  explicit LV2CustomiseInputBindingsWindow(Orvane::OVCommander* commander);
  ~LV2CustomiseInputBindingsWindow() override;

  void Setup() override;
  // Writes the custom bindings file unless a preset change closed the window.
  void Closing() override;

  // Handlers.
  void HandleActionRowChosen();
  void HandleBindingRowChosen();
  void HandleBindingListKey(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void UpdateControlGroups();
  void HandleWheelButton(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ApplyEditedBinding();
  void AddBinding();
  void HandleBindingsChanged();
  void HandlePresetChanged();
  // From the key filter: stores and shows the key, then applies the edited binding.
  void CatchKey(const Orvane::OVKeyCode& key);

  void FillTree();
  void RefreshBindingList();
  void ShowBinding(const LV2InputBinding& binding);
  void ShowEmptyBinding();
  void UpdateInputMethodIndicators();
  void FillBasicActionPopup();
  LV2InputBinding BuildBindingFromControls();
  // False, with the warning line telling why, when the binding cannot be applied.
  bool ValidateBinding(const LV2InputBinding& binding);
  void LayoutIndicators();

  // The control numbered n, when the description made one of that class.
  template <class T>
  T* Control(uint32_t number) const {
    return Orvane::OVGetControlAs<T>(this, Orvane::OVCreateSignature(kSignatureCode, number));
  }
  LV2InputDomain GetCurrentDomain() const { return domain_; }
  LV2InputAction GetCurrentAction() const { return action_; }
  const std::vector<LV2InputBinding>& GetBindingCopies() const { return copies_; }
  const std::map<uint32_t, std::pair<LV2InputDomain, LV2InputAction>>& GetRowMap() const {
    return rowMap_;
  }
  Orvane::OVKeyCode GetCaughtKey() const { return caughtKey_; }
  bool IsClosingForPresetChange() const { return presetChanged_ != 0; }
  // False when its description could not be read: Create made no controls and no set-up ran.
  bool IsBuilt() const { return tree_ != nullptr && list_ != nullptr; }

 private:
  // The binding copy a row of list 2 shows; null for no row or one past the copies.
  LV2InputBinding* CopyForRow(uint32_t row);
  void ShowKeyText();
  void ShowWarning(const std::string& text);
  void HideWarning();
  static void EnableGroup(const std::vector<Orvane::OVControl*>& group, bool enable);
  // Sets a value without notification, when the control exists.
  static void Set(Orvane::OVControl* control, int value);
  static bool IsOn(Orvane::OVControl* control);

  // The controls belong to the window.
  Orvane::OV1DHierarchicList* tree_ = nullptr;
  Orvane::OV1DList* list_ = nullptr;
  Orvane::OVPanelButton* addButton_ = nullptr;
  Orvane::OVPanelButton* command_ = nullptr;
  Orvane::OVPanelButton* alt_ = nullptr;
  Orvane::OVPanelButton* control_ = nullptr;
  Orvane::OVPanelButton* shift_ = nullptr;
  Orvane::OVRadioButton* keyRadio_ = nullptr;
  Orvane::OVEditText* keyField_ = nullptr;
  Orvane::OVStaticText* keyText_ = nullptr;
  Orvane::OVStaticText* keyLabel_ = nullptr;
  Orvane::OVRadioButton* buttonsRadio_ = nullptr;
  Orvane::OVPanelButton* buttons_[3] = {};
  Orvane::OVRadioButton* wheelRadio_ = nullptr;
  Orvane::OVPanelButton* wheel_[4] = {};
  Orvane::OVRadioButton* basicRadio_ = nullptr;
  Orvane::OVStaticText* basicLabel_ = nullptr;
  Orvane::OVPopupList* basicPopup_ = nullptr;
  Orvane::OVPicture* warningIcon_ = nullptr;
  Orvane::OVStaticText* warningText_ = nullptr;
  Orvane::OVPicture* indicators_[3] = {};
  Orvane::OVStaticText* indicatorLabel_ = nullptr;
  Orvane::OVSeparatorLine* indicatorLine_ = nullptr;

  // Key, mouse and wheel indicator images, each allowed then disallowed.
  Orvane::OVBitmap images_[6];
  std::map<uint32_t, std::pair<LV2InputDomain, LV2InputAction>> rowMap_;
  std::vector<LV2InputBinding> copies_;
  // The row of list 2 that shows the first copy; the others follow it.
  uint32_t firstBindingRow_ = 0;
  LV2InputDomain domain_ = kLV2NoInputDomain;
  LV2InputAction action_ = kLV2NoInputAction;
  Orvane::OVKeyCode caughtKey_;
  std::vector<Orvane::OVControl*> modifierGroup_, keyGroup_, buttonGroup_, wheelGroup_, basicGroup_;
  unsigned char presetChanged_ = 0;
};
