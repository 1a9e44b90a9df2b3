// The Interface Colours preferences page.
#include "lvlib/prefs/colour_prefs_panel.h"

#include "lvlib/app/colour_button.h"
#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/static_text.h"
#include "orvane/windows/window.h"

namespace {
// Controls from the embedded description are looked up by this pair of page code and control
// number.
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2ColourPrefsPanel::kSignatureCode, number);
}
}  // namespace

LV2ColourPrefsPanel::LV2ColourPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2ColourPrefsPanel::~LV2ColourPrefsPanel() { DeleteControls(popup_, button_, info_); }

// The description has to be embedded before any lookup, as the lookups search the window for its
// controls. A missing control ends the build with false, leaving the pointers set so far for the
// destructor.
bool LV2ColourPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("ColoursPrefsPanel")) return false;
  if (!(popup_ = OVGetControlAs<OVPopupList>(&window, Sig(kColourPopup)))) return false;
  // The placeholder only marks where the colour button goes: its bounds are copied, the real
  // button is made there, and the placeholder is deleted.
  auto* placeholder = OVGetControlAs<OVPanelButton>(&window, Sig(kButtonPlaceholder));
  if (!placeholder) return false;
  OVRect bounds = placeholder->GetBounds();
  button_ = new LV2ColourButton(bounds, window, 0);
  button_->SetContainer(GetPane());
  FillColourPopup();
  delete placeholder;
  if (!(info_ = OVGetControlAs<OVStaticText>(&window, Sig(kInfoText)))) return false;
  AddHelp(this, popup_, "stringKeyColourPopup");
  AddHelp(this, button_, "stringKeyColourButton");
  AddHelp(this, info_, "stringKeyInfoStatic");
  using Router = OVMessageRouter<LV2ColourPrefsPanel>;
  ListenTo(popup_, kOVValueChangedMessage, Router(this, &LV2ColourPrefsPanel::HandleColourChosen));
  ListenTo(button_, kOVValueChangedMessage, Router(this, &LV2ColourPrefsPanel::HandleColourEdited));
  // Comes after the listeners are attached, so a change notice sent by this call reaches
  // HandleColourChosen.
  popup_->SetValue(1, 1);
  return true;
}

// Clears before filling, so repeated calls add no duplicates. The loop has no count to go by and
// ends at the first index for which the preferences have no entry.
void LV2ColourPrefsPanel::FillColourPopup() {
  if (!popup_) return;
  popup_->DeleteAllItems();
  LV2PrefsColourItem item;
  uint32_t id = 1;
  for (unsigned i = 0; Preferences()->GetInterfaceColourEntry(i, item); ++i)
    popup_->AppendAnItem(Localised(item.name + "Name"), id++);
}

void LV2ColourPrefsPanel::HandleColourChosen() {
  if (!popup_) return;
  const int32_t value = popup_->GetValue();
  LV2PrefsColourItem item;
  // Popup ids start at 1 and entries at 0, so id 3 means entry 2. A value below 1 means no usable
  // choice and must not reach the unsigned cast.
  if (value < 1 || !Preferences()->GetInterfaceColourEntry(static_cast<unsigned>(value - 1), item))
    return;
  if (button_) button_->SetColour(item.colour, 1);
  if (info_) info_->SetText(Localised(item.name + "Info"));
}

void LV2ColourPrefsPanel::HandleColourEdited() {
  if (!popup_ || !button_) return;
  const int32_t value = popup_->GetValue();
  LV2PrefsColourItem item;
  if (value <= 0 || !Preferences()->GetInterfaceColourEntry(static_cast<unsigned>(value - 1), item))
    return;
  // The entry was read first so that its name survives; only the colour is replaced before it is
  // written back.
  item.colour = button_->GetColour();
  Preferences()->SetInterfaceColourEntry(static_cast<unsigned>(value - 1), item);
}

// Goes back to the first colour, whichever one was chosen before.
void LV2ColourPrefsPanel::UpdateControls() {
  FillColourPopup();
  if (popup_) popup_->SetValue(1, 1);
}

// The reset comes first, since the refill reads the entries from the preferences.
void LV2ColourPrefsPanel::RestoreDefaults() {
  Preferences()->ResetInterfaceColours();
  UpdateControls();
}

void LV2ColourPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                               Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
