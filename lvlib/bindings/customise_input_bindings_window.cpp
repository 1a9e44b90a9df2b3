// The customise bindings window.
#include "lvlib/bindings/customise_input_bindings_window.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/bindings_tree.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/radio_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/list_cell.h"
#include "orvane/resources/picture.h"
#include "orvane/windows/message_box.h"

namespace {

using B = LV2InputBinding;

// Control numbers.
enum : uint32_t {
  kTree = 1,
  kList = 2,
  kAdd = 3,
  kCommandKey = 5,
  kAltKey = 6,
  kControlKey = 7,
  kShiftKey = 8,
  kKeyRadio = 9,
  kKeyField = 10,
  kKeyText = 11,
  // Setup adds 0, 1 and 2 to this number to find the three mouse buttons, so controls 13 to 15
  // must stay consecutive and in the order of kButtonBits.
  kLeftButton = 13,
  kButtonsRadio = 12,
  kWheelRadio = 16,
  kWheelAway = 17,
  kWarningIcon = 21,
  kWarningText = 22,
  kKeyLabel = 23,
  // The first of three consecutive numbers: Setup finds the key, mouse button and wheel pictures
  // at 24, 25 and 26.
  kKeyIndicator = 24,
  kIndicatorLabel = 27,
  kIndicatorLine = 28,
  kBasicRadio = 29,
  kBasicLabel = 30,
  kBasicPopup = 31,
};

// The render view's actions in the order this window lists them.
const std::vector<LV2InputAction> kRenderViewOrder = [] {
  // The sequence matters, not the numeric value: 105 is listed before 104, for example.
  std::vector<LV2InputAction> order;
  for (int a : {95, 96, 97, 98, 99, 101, 102, 103, 105, 104, 106, 107, 108, 109, 110})
    order.push_back(static_cast<LV2InputAction>(a));
  return order;
}();

// Indicator images by method (key, mouse buttons, wheel): allowed, then disallowed.
const char* const kImageNames[6] = {"binding_key_icon",   "binding_key_icon_disabled",
                                    "binding_mouse_icon", "binding_mouse_icon_disabled",
                                    "binding_wheel_icon", "binding_wheel_icon_disabled"};
// Indexed by method like the image pairs above: 0 for keys, 1 for mouse buttons, 2 for the wheel.
const char* const kAllowedTips[3] = {
    "Keys may be used as an input method for this action.",
    "Mouse buttons may be used as an input method for this action.",
    "The mouse wheel may be used as an input method for this action."};
const char* const kRefusedTips[3] = {
    "Keys cannot be used as an input method for this action.",
    "Mouse buttons cannot be used as an input method for this action.",
    "The mouse wheel cannot be used as an input method for this action."};

constexpr char kNoInputWarning[] =
    "The binding must have a key, mouse button, mouse wheel or basic action.";
constexpr char kManyInputsWarning[] =
    "The binding must have either a key, mouse button, mouse wheel or basic action.";
constexpr char kSameActionWarning[] = "The binding is already in use for this action.";

// The wheel buttons 17 to 20 as (direction, axis).
struct WheelSetting {
  int32_t direction, axis;
};
// Entry i belongs to wheel_[i]. ShowBinding searches the table to light a button and
// BuildBindingFromControls reads it back, so its order must follow the control numbers.
constexpr WheelSetting kWheelSettings[4] = {{B::kWheelAway, B::kWheelAxisY},
                                            {B::kWheelToward, B::kWheelAxisY},
                                            {B::kWheelLeft, B::kWheelAxisX},
                                            {B::kWheelRight, B::kWheelAxisX}};

// The re-entry guard of key catching, one for the process.
bool gCatchingKey = false;

// Bits 8, 2, 4, 1 of the modifier set, from toggles 5 to 8.
constexpr int32_t kModifierBits[4] = {B::kSystemKey, B::kAlt, B::kControl, B::kShift};
// Entry i belongs to buttons_[i], both when a binding is shown and when one is built.
constexpr int32_t kButtonBits[3] = {B::kLeftButton, B::kMiddleButton, B::kRightButton};

}  // namespace

LV2InputBindingKeyFilter::~LV2InputBindingKeyFilter() = default;

bool LV2InputBindingKeyFilter::FilterKey(const std::string&, const Orvane::OVKeyCode& key) {
  // Catching a key applies the binding, which can open the take-over question. A key that arrives
  // while that call is still running is dropped instead of starting a second edit.
  if (window_ != nullptr && !gCatchingKey) {
    gCatchingKey = true;
    window_->CatchKey(key);
    gCatchingKey = false;
  }
  // The result is the same for a caught key and for one the guard dropped, so neither is typed
  // into the field.
  return false;
}

LV2CustomiseInputBindingsWindow::LV2CustomiseInputBindingsWindow(Orvane::OVCommander* commander)
    : Orvane::OVWindow(commander, kDescriptionName, kDescriptionName, nullptr) {}

LV2CustomiseInputBindingsWindow::~LV2CustomiseInputBindingsWindow() = default;

void LV2CustomiseInputBindingsWindow::Setup() {
  using Orvane::OVPanelButton;
  using Orvane::OVRadioButton;
  using Orvane::OVStaticText;
  // A lookup can give null. The controls tested after this block are required; the others are
  // optional, so code that uses them must check for null or go through Set, IsOn or a group.
  tree_ = Control<Orvane::OV1DHierarchicList>(kTree);
  list_ = Control<Orvane::OV1DList>(kList);
  addButton_ = Control<OVPanelButton>(kAdd);
  command_ = Control<OVPanelButton>(kCommandKey);
  alt_ = Control<OVPanelButton>(kAltKey);
  control_ = Control<OVPanelButton>(kControlKey);
  shift_ = Control<OVPanelButton>(kShiftKey);
  keyRadio_ = Control<OVRadioButton>(kKeyRadio);
  keyField_ = Control<Orvane::OVEditText>(kKeyField);
  keyText_ = Control<OVStaticText>(kKeyText);
  keyLabel_ = Control<OVStaticText>(kKeyLabel);
  buttonsRadio_ = Control<OVRadioButton>(kButtonsRadio);
  for (uint32_t i = 0; i < 3; ++i) buttons_[i] = Control<OVPanelButton>(kLeftButton + i);
  wheelRadio_ = Control<OVRadioButton>(kWheelRadio);
  for (uint32_t i = 0; i < 4; ++i) wheel_[i] = Control<OVPanelButton>(kWheelAway + i);
  basicRadio_ = Control<OVRadioButton>(kBasicRadio);
  basicLabel_ = Control<OVStaticText>(kBasicLabel);
  basicPopup_ = Control<Orvane::OVPopupList>(kBasicPopup);
  warningIcon_ = Control<Orvane::OVPicture>(kWarningIcon);
  warningText_ = Control<OVStaticText>(kWarningText);
  for (uint32_t i = 0; i < 3; ++i) indicators_[i] = Control<Orvane::OVPicture>(kKeyIndicator + i);
  indicatorLabel_ = Control<OVStaticText>(kIndicatorLabel);
  indicatorLine_ = Control<Orvane::OVSeparatorLine>(kIndicatorLine);
  // Without its lists, radios and key field the window has nothing to edit: it stays empty.
  if (!tree_ || !list_ || !addButton_ || !keyRadio_ || !buttonsRadio_ || !wheelRadio_ ||
      !basicRadio_ || !keyField_ || !basicPopup_)
    return;

  tree_->EnableTypeSelection(1);
  list_->EnableTypeSelection(1);
  addButton_->Disable();
  keyField_->SetAcceptsTabs(1);
  if (keyLabel_) Orvane::OVPositionLabelAndControl(*keyLabel_, *keyField_, 0);
  if (basicLabel_) Orvane::OVPositionLabelAndControl(*basicLabel_, *basicPopup_, 0);

  // The images are loaded before ShowEmptyBinding runs below, because its indicator update hands
  // the addresses of these members to the pictures.
  for (int i = 0; i < 6; ++i) images_[i].LoadFromResource("", kImageNames[i], true);
  keyField_->SetKeyFilter(new LV2InputBindingKeyFilter(this));

  using Controls = std::vector<Orvane::OVControl*>;
  // Leaves out missing controls, so EnableGroup can use its members without a null check.
  auto group = [](const Controls& members) {
    Controls found;
    for (Orvane::OVControl* c : members)
      if (c) found.push_back(c);
    return found;
  };
  modifierGroup_ = group({command_, alt_, control_, shift_});
  keyGroup_ = group({keyLabel_, keyField_, keyText_});
  buttonGroup_ = group({buttons_[0], buttons_[1], buttons_[2]});
  wheelGroup_ = group({wheel_[0], wheel_[1], wheel_[2], wheel_[3]});
  basicGroup_ = group({basicLabel_, basicPopup_});

  // Registration order matters: on one sender and id the routers run in the order they were
  // added, so the one-button rule and the group update come before applying the binding.
  using Router = Orvane::OVMessageRouter<LV2CustomiseInputBindingsWindow>;
  using Self = LV2CustomiseInputBindingsWindow;
  ListenTo(tree_, Orvane::kOVListRowsSelectedMessage, Router(this, &Self::HandleActionRowChosen));
  ListenTo(list_, Orvane::kOVListRowsSelectedMessage, Router(this, &Self::HandleBindingRowChosen));
  ListenTo(list_, Orvane::kOVKeyEventMessage, Router(this, &Self::HandleBindingListKey));
  for (Orvane::OVRadioButton* radio : {keyRadio_, buttonsRadio_, wheelRadio_, basicRadio_})
    ListenTo(radio, Orvane::kOVValueChangedMessage, Router(this, &Self::UpdateControlGroups));
  // Both messages are listened to, so the one-button rule runs whichever of them a wheel button
  // sends.
  for (Orvane::OVPanelButton* button : wheel_) {
    if (!button) continue;
    ListenTo(button, Orvane::kOVActionMessage, Router(this, &Self::HandleWheelButton));
    ListenTo(button, Orvane::kOVValueChangedMessage, Router(this, &Self::HandleWheelButton));
  }
  const Controls edited = {command_,    alt_,          control_,    shift_,      keyRadio_,
                           keyField_,   buttonsRadio_, buttons_[0], buttons_[1], buttons_[2],
                           wheelRadio_, wheel_[0],     wheel_[1],   wheel_[2],   wheel_[3],
                           basicRadio_, basicPopup_};
  // Values set by the window itself go through Set, which does not notify. Loading a binding into
  // the controls therefore does not start these routers, while a user's edit does.
  for (Orvane::OVControl* c : edited) {
    if (!c) continue;
    ListenTo(c, Orvane::kOVActionMessage, Router(this, &Self::ApplyEditedBinding));
    ListenTo(c, Orvane::kOVValueChangedMessage, Router(this, &Self::ApplyEditedBinding));
  }
  ListenTo(addButton_, Orvane::kOVActionMessage, Router(this, &Self::AddBinding));
  ListenTo(LV2Core::Instance(), kInputBindingsChangedMessage,
           Router(this, &Self::HandleBindingsChanged));
  ListenTo(LV2Core::Instance(), kInputBindingsPresetChangedMessage,
           Router(this, &Self::HandlePresetChanged));

  // These come after the groups and images are ready, since ShowEmptyBinding uses both.
  FillTree();
  ShowEmptyBinding();
  LayoutIndicators();
  FillBasicActionPopup();
}

void LV2CustomiseInputBindingsWindow::Closing() {
  if (!presetChanged_) LV2InputBindingManager::Instance()->WriteCustomBindings();
}

void LV2CustomiseInputBindingsWindow::FillTree() {
  if (!tree_) return;
  // The earlier state is kept and put back at the end, so a caller that had already suspended
  // drawing does not find it switched on.
  const unsigned char previous = tree_->SetListDisplayUpdateState(0);
  tree_->DeleteAllRows();
  // The map is keyed by row number, so it has to be emptied together with the rows; old numbers
  // could otherwise lead to the wrong action.
  rowMap_.clear();
  // Both tree builders call this for an action row. Rows they add themselves, such as headings, do
  // not enter rowMap_, and that is how HandleActionRowChosen tells them apart.
  const LV2AddActionRow addAction = [this](uint32_t parent, const LV2InputDomain& domain,
                                           const LV2InputAction& action) {
    const uint32_t row = tree_->AppendRowUnder(parent);
    // Row 0 means no row was added, so nothing is recorded for it.
    if (row == 0) return;
    tree_->SetRowText(row, LV2InputBindingManager::Instance()->GetActionName(action));
    rowMap_[row] = {domain, action};
  };
  LV2AppendBindingsDomainRows(*tree_, 0, kLV2BasicDomain, kLV2AllActionGroups, addAction);
  LV2AppendBindingsTreeDomains(*tree_, kRenderViewOrder, addAction);
  tree_->SetListDisplayUpdateState(previous);
  tree_->RecalculateColumnWidthsNow();
}

void LV2CustomiseInputBindingsWindow::HandleActionRowChosen() {
  // With no row selected, just the Add button changes; the last action and its binding list stay
  // in place.
  const uint32_t row = tree_->GetSelectedRow();
  if (row == 0) {
    addButton_->Disable();
    return;
  }
  // A row without a map entry gives no domain and no action, which makes RefreshBindingList leave
  // the list empty and keeps the Add button disabled.
  const auto found = rowMap_.find(row);
  domain_ = found != rowMap_.end() ? found->second.first : kLV2NoInputDomain;
  action_ = found != rowMap_.end() ? found->second.second : kLV2NoInputAction;
  RefreshBindingList();
  if (!copies_.empty()) {
    // The row is selected before the binding is shown, because ShowBinding ends by applying the
    // controls and that step finds its target through the selected row.
    list_->SetSelectedRow(firstBindingRow_);
    ShowBinding(copies_.front());
  } else {
    ShowEmptyBinding();
  }
  if (domain_ != kLV2NoInputDomain && action_ != kLV2NoInputAction)
    addButton_->Enable();
  else
    addButton_->Disable();
}

void LV2CustomiseInputBindingsWindow::RefreshBindingList() {
  list_->DeleteAllRows();
  // Zero makes CopyForRow answer null for every row until new cells have been inserted.
  firstBindingRow_ = 0;
  if (domain_ == kLV2NoInputDomain || action_ == kLV2NoInputAction) {
    copies_.clear();
    return;
  }
  const LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  // These texts and the copies gathered below are matched by position alone, so both must describe
  // the same bindings in the same order.
  std::vector<std::string> texts;
  manager->GetBindingDescriptions(domain_, action_, true, false, texts);
  std::vector<Orvane::OVListCell> cells;
  for (const std::string& text : texts) {
    Orvane::OVListCell cell;
    cell.SetText(text);
    cells.push_back(cell);
  }
  if (!cells.empty()) firstBindingRow_ = list_->InsertCells(cells, 0);
  list_->RecalculateColumnWidthsNow();
  // The rows' bindings only, in their order: a binding of this action filed under another
  // domain (a hand-edited file can do that) is no row, and editing a row must not move it.
  copies_.clear();
  for (const LV2InputBinding& binding : manager->GetBindingsForAction(action_))
    if (binding.domain == domain_ && !binding.hidden) copies_.push_back(binding);
}

LV2InputBinding* LV2CustomiseInputBindingsWindow::CopyForRow(uint32_t row) {
  if (row == 0 || firstBindingRow_ == 0 || row < firstBindingRow_) return nullptr;
  // With the first binding in row 1, row 3 gives index 2, the third copy. An index past the end
  // gives null.
  const size_t index = row - firstBindingRow_;
  return index < copies_.size() ? &copies_[index] : nullptr;
}

void LV2CustomiseInputBindingsWindow::HandleBindingRowChosen() {
  if (const LV2InputBinding* copy = CopyForRow(list_->GetSelectedRow())) ShowBinding(*copy);
}

void LV2CustomiseInputBindingsWindow::HandleBindingListKey(Orvane::OVMessenger*,
                                                           Orvane::OVMessage& message) {
  auto* event = static_cast<Orvane::OVKeyEvent*>(message.GetData());
  if (event == nullptr) return;
  // Only Delete and Backspace remove: arrows, Tab and type-selection letters go on to the list.
  constexpr uint32_t kBackspace = 0x10007, kDelete = 0x10008;
  if (event->keyCode != kDelete && event->keyCode != kBackspace) return;
  // The pointer leads into copies_, which RefreshBindingList clears, so it must not be used after
  // the refresh below.
  const LV2InputBinding* copy = CopyForRow(list_->GetSelectedRow());
  if (copy == nullptr) return;
  LV2InputBindingManager::Instance()->RemoveBinding(*copy);
  RefreshBindingList();
  // Set just when a binding was really removed; Delete with no binding row chosen goes on
  // unhandled.
  event->handled = 1;
}

void LV2CustomiseInputBindingsWindow::Set(Orvane::OVControl* control, int value) {
  if (control) control->SetValue(value, 0);
}

bool LV2CustomiseInputBindingsWindow::IsOn(Orvane::OVControl* control) {
  // A missing control counts as off, so callers need no check of their own.
  return control != nullptr && control->GetValue() == 1;
}

void LV2CustomiseInputBindingsWindow::ShowBinding(const LV2InputBinding& binding) {
  // Stored first because ShowKeyText and BuildBindingFromControls read the key from this member,
  // not from the key field.
  caughtKey_ = binding.keyCode;
  // Undoes the disabling done further down for an action of the basic domain that was shown
  // earlier.
  basicRadio_->Enable();
  // This switches on a default radio, so it must run before the radios are set from the binding;
  // later it would override the binding's own input method.
  UpdateInputMethodIndicators();
  Orvane::OVControl* modifiers[4] = {command_, alt_, control_, shift_};
  // A modifier set of 9 holds bits 8 and 1, so the command and shift toggles go on and the other
  // two go off.
  for (int i = 0; i < 4; ++i) Set(modifiers[i], (binding.modifierKeys & kModifierBits[i]) ? 1 : 0);
  if (binding.HasKey()) Set(keyRadio_, 1);
  ShowKeyText();
  if (binding.HasMouseButtons()) Set(buttonsRadio_, 1);
  for (int i = 0; i < 3; ++i) Set(buttons_[i], (binding.mouseButtons & kButtonBits[i]) ? 1 : 0);
  if (binding.mouseWheelDirection != 0 && binding.mouseWheelAxis != 0) Set(wheelRadio_, 1);
  // All four are cleared first, so a button lit for the previous binding cannot stay on beside the
  // new one.
  for (Orvane::OVPanelButton* button : wheel_) Set(button, 0);
  for (int i = 0; i < 4; ++i)
    if (binding.mouseWheelDirection == kWheelSettings[i].direction &&
        binding.mouseWheelAxis == kWheelSettings[i].axis)
      Set(wheel_[i], 1);
  // Refilling leaves "No action" selected, so the binding's basic action has to be chosen after
  // this call.
  FillBasicActionPopup();
  // An action of the basic domain cannot itself stand for a basic action, so that choice is
  // closed; BuildBindingFromControls repeats the domain test.
  if (domain_ == kLV2BasicDomain) {
    basicRadio_->Disable();
    EnableGroup(basicGroup_, false);
  } else if (binding.basicAction != kLV2NoInputAction) {
    Set(basicRadio_, 1);
    basicPopup_->SetValueByItemID(static_cast<uint32_t>(binding.basicAction), 0);
  } else {
    basicPopup_->SetValueByItemID(kNoActionItem, 0);
  }
  // The radios were set without notification, so their router has not run and the groups must be
  // updated by hand.
  UpdateControlGroups();
  // Runs the checks on what is now shown and so refreshes the warning line. It stays last because
  // it may overwrite the copy that the binding parameter refers to.
  ApplyEditedBinding();
}

void LV2CustomiseInputBindingsWindow::ShowEmptyBinding() {
  const LV2InputBinding empty;
  // Callers come here with no copies in the list, so the apply step inside ShowBinding finds no
  // row and changes nothing in the manager.
  ShowBinding(empty);
  UpdateInputMethodIndicators();
  UpdateControlGroups();
}

void LV2CustomiseInputBindingsWindow::UpdateInputMethodIndicators() {
  const uint32_t methods = LV2InputBindingManager::Instance()->GetActionInputMethods(action_);
  Orvane::OVRadioButton* radios[3] = {keyRadio_, buttonsRadio_, wheelRadio_};
  const uint32_t bits[3] = {kLV2KeyInput, kLV2MouseButtonInput, kLV2MouseWheelInput};
  auto show = [this](int method, bool allowed) {
    if (Orvane::OVPicture* picture = indicators_[method]) {
      // The images lie in pairs: the disallowed mouse button picture is 2 * 1 + 1, index 3.
      picture->SetImage(&images_[2 * method + (allowed ? 0 : 1)]);
      picture->SetTooltip(allowed ? kAllowedTips[method] : kRefusedTips[method]);
    }
  };
  Orvane::OVRadioButton* defaultRadio = nullptr;
  // An action that names none of the three methods accepts all of them.
  const bool none = (methods & (kLV2KeyInput | kLV2MouseButtonInput | kLV2MouseWheelInput)) == 0;
  int allowedCount = 0;
  for (uint32_t bit : bits)
    if (methods & bit) ++allowedCount;
  for (int i = 0; i < 3; ++i) {
    const bool allowed = none || (methods & bits[i]) != 0;
    if (allowed)
      radios[i]->Enable();
    else
      radios[i]->Disable();
    show(i, allowed);
  }
  // Keys are preferred, then mouse buttons, and the wheel when it stands alone. For example,
  // buttons plus wheel gives a count of 2 without keys, so the buttons radio is chosen.
  if (none || (methods & kLV2KeyInput)) defaultRadio = keyRadio_;
  if ((methods & kLV2MouseButtonInput) &&
      (allowedCount == 1 || (!(methods & kLV2KeyInput) && allowedCount > 1)))
    defaultRadio = buttonsRadio_;
  if ((methods & kLV2MouseWheelInput) && allowedCount == 1) defaultRadio = wheelRadio_;
  if (defaultRadio) Set(defaultRadio, 1);
  for (Orvane::OVPicture* picture : indicators_)
    if (picture) picture->RequestRedraw();
}

void LV2CustomiseInputBindingsWindow::EnableGroup(const std::vector<Orvane::OVControl*>& group,
                                                  bool enable) {
  for (Orvane::OVControl* control : group) {
    if (enable)
      control->Enable();
    else
      control->Disable();
  }
}

void LV2CustomiseInputBindingsWindow::UpdateControlGroups() {
  struct Mode {
    Orvane::OVRadioButton* radio;
    bool modifiers, key, buttons, wheel, basic;
  };
  const Mode kModes[] = {{keyRadio_, true, true, false, false, false},
                         {buttonsRadio_, true, false, true, false, false},
                         {wheelRadio_, true, false, false, true, false},
                         {basicRadio_, false, false, false, false, true}};
  // The first radio found on decides all five groups. If none is on, the groups keep their state.
  for (const Mode& mode : kModes) {
    if (!IsOn(mode.radio)) continue;
    EnableGroup(modifierGroup_, mode.modifiers);
    EnableGroup(keyGroup_, mode.key);
    EnableGroup(buttonGroup_, mode.buttons);
    EnableGroup(wheelGroup_, mode.wheel);
    EnableGroup(basicGroup_, mode.basic);
    return;
  }
}

void LV2CustomiseInputBindingsWindow::HandleWheelButton(Orvane::OVMessenger* sender,
                                                        Orvane::OVMessage&) {
  auto* pressed = dynamic_cast<Orvane::OVPanelButton*>(sender);
  // A button being switched off leaves the others alone, so it is possible to have no wheel button
  // on.
  if (pressed == nullptr || pressed->GetValue() != 1) return;
  for (Orvane::OVPanelButton* button : wheel_)
    if (button && button != pressed) Set(button, 0);
}

LV2InputBinding LV2CustomiseInputBindingsWindow::BuildBindingFromControls() {
  LV2InputBinding binding;
  int32_t modifiers = 0;
  Orvane::OVControl* toggles[4] = {command_, alt_, control_, shift_};
  for (int i = 0; i < 4; ++i)
    if (IsOn(toggles[i])) modifiers |= kModifierBits[i];
  int32_t buttons = 0, direction = 0, axis = 0;
  Orvane::OVKeyCode key;
  LV2InputAction basic = kLV2NoInputAction;
  // Just the group of the chosen radio is read. Values left in the other groups are ignored, so a
  // binding built here has one input method at most.
  if (IsOn(keyRadio_)) {
    key = caughtKey_;
  } else if (IsOn(buttonsRadio_)) {
    for (int i = 0; i < 3; ++i)
      if (IsOn(buttons_[i])) buttons |= kButtonBits[i];
  } else if (IsOn(wheelRadio_)) {
    // The search runs from the last button down and stops at the first one that is on, so the
    // highest index wins if there are several.
    for (int i = 3; i >= 0; --i)
      if (IsOn(wheel_[i])) {
        direction = kWheelSettings[i].direction;
        axis = kWheelSettings[i].axis;
        break;
      }
  } else if (IsOn(basicRadio_) && domain_ != kLV2BasicDomain) {
    const uint32_t id = basicPopup_->GetValueAsItemID();
    // "No action" leaves basic unset, and the binding is then built below without any input, which
    // ValidateBinding refuses.
    if (id != kNoActionItem) basic = static_cast<LV2InputAction>(id);
  }
  // A basic action is stored without modifiers; the toggles count for the other three methods.
  if (basic != kLV2NoInputAction)
    binding.Set(domain_, basic);
  else
    binding.Set(domain_, buttons, direction, axis, modifiers, key);
  return binding;
}

void LV2CustomiseInputBindingsWindow::ShowWarning(const std::string& text) {
  if (warningIcon_) warningIcon_->Show();
  if (warningText_) {
    warningText_->Show();
    warningText_->SetText(text);
  }
}

void LV2CustomiseInputBindingsWindow::HideWarning() {
  if (warningIcon_) warningIcon_->Hide();
  if (warningText_) warningText_->Hide();
}

bool LV2CustomiseInputBindingsWindow::ValidateBinding(const LV2InputBinding& binding) {
  // Counts the input methods in use; exactly one is accepted.
  const int methods = (binding.HasMouseButtons() ? 1 : 0) + (binding.HasMouseWheel() ? 1 : 0) +
                      (binding.HasKey() ? 1 : 0) +
                      (binding.basicAction != kLV2NoInputAction ? 1 : 0);
  if (methods == 0) {
    ShowWarning(kNoInputWarning);
    return false;
  }
  if (methods > 1) {
    ShowWarning(kManyInputsWarning);
    return false;
  }
  // With no row chosen there is nothing to put the binding on: asking to take it over would
  // take it from the other action and give it to none.
  const LV2InputBinding* chosen = CopyForRow(list_->GetSelectedRow());
  // This refusal leaves the warning line as it was.
  if (copies_.empty() || chosen == nullptr) return false;
  LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  const LV2InputAction mapped = manager->GetMappedAction(binding);
  // The binding already belongs to this action. That is fine if it is the chosen row's own,
  // unchanged binding; otherwise another row holds it and a second copy is refused.
  if (mapped == action_) {
    if (!(*chosen == binding)) {
      ShowWarning(kSameActionWarning);
      return false;
    }
  } else if (mapped != kLV2NoInputAction) {
    const std::string other = manager->GetActionName(mapped);
    Orvane::OVMessageBox question(
        0, "Binding already in use",
        "This binding is already in use by the \"" + other +
            "\" action. Do you want to remove the binding from that action and use it for the \"" +
            manager->GetActionName(action_) + "\" action?",
        "Remove Binding", Orvane::OVMessageBox::kDefaultTextForButton, "", 1, 2);
    // Zero is the answer for "Remove Binding"; any other result keeps the binding with the other
    // action.
    if (question.Show() != 0) {
      ShowWarning("The binding is already used by the " + other + " action.");
      return false;
    }
    // The check changes the manager here: the other action has lost the binding once true is
    // returned, so the caller must go on to assign it.
    manager->RemoveBinding(binding);
  }
  HideWarning();
  return true;
}

void LV2CustomiseInputBindingsWindow::ApplyEditedBinding() {
  if (!list_ || !basicPopup_) return;
  const LV2InputBinding binding = BuildBindingFromControls();
  if (!ValidateBinding(binding)) return;
  const uint32_t row = list_->GetSelectedRow();
  LV2InputBinding* copy = CopyForRow(row);
  if (copy == nullptr) return;
  // Copied by value, because the loop below overwrites the element that copy points to while old
  // is still needed for comparing.
  const LV2InputBinding old = *copy;
  LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  // The old binding is removed before the new one is set. When nothing was edited the two are
  // equal, and the reverse order would delete the binding just stored.
  manager->RemoveBinding(old);
  manager->SetBinding(binding, action_);
  // The copy is replaced in place, so rows and copies keep matching by position and the list need
  // not be rebuilt.
  for (LV2InputBinding& each : copies_)
    if (each == old) {
      each = binding;
      break;
    }
  list_->SetRowText(row, binding.basicAction != kLV2NoInputAction
                             ? "Basic: " + manager->GetActionName(binding.basicAction)
                             : binding.GetDescription());
}

void LV2CustomiseInputBindingsWindow::AddBinding() {
  if (domain_ == kLV2NoInputDomain || action_ == kLV2NoInputAction) return;
  LV2InputBindingManager::Instance()->AddUnassignedBinding(domain_, action_);
  // The new binding exists in the manager alone until this reload brings it into the rows and
  // copies.
  RefreshBindingList();
  for (size_t i = 0; i < copies_.size(); ++i)
    if (copies_[i].IsUnassigned()) {
      // With the first binding in row 1 and the unassigned one at index 2, row 3 is selected. As
      // above, selection comes before ShowBinding.
      list_->SetSelectedRow(firstBindingRow_ + static_cast<uint32_t>(i));
      ShowBinding(copies_[i]);
      break;
    }
}

void LV2CustomiseInputBindingsWindow::HandleBindingsChanged() {
  FillTree();
  // The refilled tree may number its rows differently, so the former choice is dropped and the
  // user starts again without an action.
  domain_ = kLV2NoInputDomain;
  action_ = kLV2NoInputAction;
  RefreshBindingList();
  ShowEmptyBinding();
}

void LV2CustomiseInputBindingsWindow::HandlePresetChanged() {
  // Set before the close request, so that Closing already sees it and skips the writing.
  presetChanged_ = 1;
  RequestClose();
}

void LV2CustomiseInputBindingsWindow::CatchKey(const Orvane::OVKeyCode& key) {
  // Both calls below read this member, so the key must be stored first.
  caughtKey_ = key;
  ShowKeyText();
  ApplyEditedBinding();
}

void LV2CustomiseInputBindingsWindow::ShowKeyText() {
  if (!keyText_) return;
  // A key value of 0 stands for no key.
  if (caughtKey_.GetValue() == 0)
    keyText_->SetText("No key has been set for this binding");
  else
    keyText_->SetText("Binding key will be " +
                      Orvane::details::OVKeyMapper::Instance()->GetStringForKey(caughtKey_));
}

void LV2CustomiseInputBindingsWindow::FillBasicActionPopup() {
  if (!basicPopup_) return;
  basicPopup_->DeleteAllItems();
  basicPopup_->AppendAnItem("No action", kNoActionItem);
  const LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  const uint32_t methods = manager->GetActionInputMethods(action_) &
                           (kLV2KeyInput | kLV2MouseButtonInput | kLV2MouseWheelInput);
  for (int32_t basic = 1; basic <= 15; ++basic) {
    const auto action = static_cast<LV2InputAction>(basic);
    // With no method named, all fifteen basic actions are offered. Otherwise one needs a binding
    // of its own by an allowed method: for a wheel-only action, a basic action bound just to a key
    // is left out.
    bool offered = methods == 0;
    for (const LV2InputBinding& b : manager->GetBindingsForAction(action)) {
      if (((methods & kLV2KeyInput) && b.HasKey()) ||
          ((methods & kLV2MouseButtonInput) && b.HasMouseButtons()) ||
          ((methods & kLV2MouseWheelInput) && b.HasMouseWheel()))
        offered = true;
    }
    // The item ID is the action number, which lets ShowBinding and BuildBindingFromControls
    // convert by a cast. The "No action" ID of 1000 lies outside 1 to 15 and cannot clash.
    if (offered) basicPopup_->AppendAnItem(manager->GetActionName(action), basic);
  }
  basicPopup_->SetValueByItemID(kNoActionItem, 0);
}

void LV2CustomiseInputBindingsWindow::LayoutIndicators() {
  if (!indicatorLabel_ || !indicatorLine_ || !indicators_[0] || !indicators_[1] || !indicators_[2])
    return;
  Orvane::OVPoint best;
  indicatorLabel_->GetBestSize(best);
  // The label is fitted to its text before its bounds are read, since the positions that follow
  // start from its right edge.
  indicatorLabel_->SetWidth(best.x);
  const Orvane::OVRect label = indicatorLabel_->GetBounds();
  // With a label at 20 that is 60 wide, x starts at 88. Pictures 16 wide then go to 88, 105 and
  // 122, the last ends at 138, and the line begins at 146.
  int32_t x = label.left + (label.right - label.left) + 8;
  for (Orvane::OVPicture* picture : indicators_) {
    const Orvane::OVRect bounds = picture->GetBounds();
    picture->MoveTo(x, bounds.top);
    x += (bounds.right - bounds.left) + 1;
  }
  const Orvane::OVRect last = indicators_[2]->GetBounds();
  Orvane::OVRect line = indicatorLine_->GetBounds();
  // Just the left edge moves; the right edge stays, so the line's length takes up the difference.
  line.left = last.right + 8;
  indicatorLine_->SetBounds(line);
}
