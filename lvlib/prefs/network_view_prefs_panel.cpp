// The Network View preferences page.
#include "lvlib/prefs/network_view_prefs_panel.h"

#include "lvlib/app/colour_button.h"
#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/colour_button.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/static_text.h"
#include "orvane/graphics/colour.h"
#include "orvane/windows/window.h"

namespace {

Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2NetworkViewPrefsPanel::kSignatureCode, number);
}

// Ties a box's control number to the record field it edits and to its help key. The member pointer
// lets one loop read or write four different fields.
struct Box {
  uint32_t number;
  bool LV2PreferencesData::*key;
  const char* help;
};
// boxes_ runs parallel to this table: boxes_[i] belongs to kBoxes[i]. Reordering the rows is
// harmless as long as code keeps going through the table.
const Box kBoxes[4] = {
    {LV2NetworkViewPrefsPanel::kTextAABox, &LV2PreferencesData::networkViewTextAAFlag,
     "stringKeyTextAACheck"},
    {LV2NetworkViewPrefsPanel::kAABox, &LV2PreferencesData::networkViewAAFlag, "stringKeyAACheck"},
    {LV2NetworkViewPrefsPanel::kClipTextBox, &LV2PreferencesData::networkViewClipNodeTextFlag,
     "stringKeyClipNodeTextCheck"},
    {LV2NetworkViewPrefsPanel::kCentreBox, &LV2PreferencesData::networkViewCentreOnNodesFlag,
     "stringKeyCentreOnNodesCheck"},
};
// Both defaults repeat the colours in LV2FixedPreferences and have to change together with them.
constexpr Orvane::OVColour kDefaultBackground{102, 102, 102, 255};
constexpr Orvane::OVColour kDefaultConnection{204, 204, 204, 255};

// A colour button of the application's in the place of a described one.
LV2ColourButton* ReplaceColourButton(Orvane::OVWindow& window, uint32_t number) {
  // The described control is looked up as the toolkit's plain colour button; if that yields
  // nothing, no replacement is made and BuildControls fails.
  Orvane::OVControl* placeholder =
      Orvane::OVGetControlAs<Orvane::OVColourButton>(&window, Sig(number));
  if (!placeholder) return nullptr;
  // The 1 by 1 rectangle is provisional, as PlaceLike then places the new button after the
  // described one.
  Orvane::OVRect bounds{0, 0, 1, 1};
  auto* button = new LV2ColourButton(bounds, window, 0);
  button->PlaceLike(placeholder);
  return button;
}

}  // namespace

LV2NetworkViewPrefsPanel::LV2NetworkViewPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

// Controls kept in a member are listed here. The heading and separator are not, since
// BuildControls reaches them by signature and keeps no pointer.
LV2NetworkViewPrefsPanel::~LV2NetworkViewPrefsPanel() {
  DeleteControls(boxes_[0], boxes_[1], boxes_[2], boxes_[3], background_, derive_, connection_,
                 connectionLabel_);
}

// The derive box is tested first because it has no row in kBoxes. The number of anything that is
// not a box, such as 2, answers null.
Orvane::OVCheckBox* LV2NetworkViewPrefsPanel::GetBox(uint32_t number) const {
  if (number == kDeriveBox) return derive_;
  for (int i = 0; i < 4; ++i)
    if (kBoxes[i].number == number) return boxes_[i];
  return nullptr;
}

bool LV2NetworkViewPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("NetworkViewPrefsPanel")) return false;
  // The lookups all run before any result is tested, so a failure can leave some members set and
  // others null.
  for (int i = 0; i < 4; ++i)
    boxes_[i] = OVGetControlAs<OVCheckBox>(&window, Sig(kBoxes[i].number));
  OVPositionLabelAndSeparator(Sig(kHeading), Sig(kSeparator), window);
  background_ = ReplaceColourButton(window, kBackgroundButton);
  connection_ = ReplaceColourButton(window, kConnectionButton);
  derive_ = OVGetControlAs<OVCheckBox>(&window, Sig(kDeriveBox));
  connectionLabel_ = OVGetControlAs<OVStaticText>(&window, Sig(kConnectionLabel));
  for (OVControl* control : boxes_)
    if (!control) return false;
  if (!background_ || !connection_ || !derive_ || !connectionLabel_) return false;

  // Adding help and listeners waits until each control is known to exist. The connection label
  // gets neither.
  for (int i = 0; i < 4; ++i) AddHelp(this, boxes_[i], kBoxes[i].help);
  AddHelp(this, background_, "stringKeyBackgroundColourBtn");
  AddHelp(this, derive_, "stringKeyConnectionColourCheck");
  AddHelp(this, connection_, "stringKeyConnectionColourBtn");
  const OVMessageRouter<LV2NetworkViewPrefsPanel> changed(
      this, &LV2NetworkViewPrefsPanel::HandleValueChanged);
  for (OVControl* control : std::initializer_list<OVControl*>{
           boxes_[0], boxes_[1], boxes_[2], boxes_[3], background_, derive_, connection_})
    ListenTo(control, kOVValueChangedMessage, changed);
  return true;
}

// One handler serves the seven controls and tells them apart by sender. The record is updated
// first, then whatever depends on the changed value.
void LV2NetworkViewPrefsPanel::HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  LV2PreferencesData& p = *Preferences();
  for (int i = 0; i < 4; ++i)
    if (sender == boxes_[i]) p.*kBoxes[i].key = boxes_[i]->GetValue() != 0;
  if (sender == background_ && background_) {
    p.networkViewBackgroundColour = background_->GetColour();
    // While the connection colour is derived, a new background has to bring a new connection
    // colour with it.
    if (p.networkViewConnectionColourFlag) DeriveConnectionColour();
  } else if (sender == derive_ && derive_) {
    p.networkViewConnectionColourFlag = derive_->GetValue() != 0;
    // The button and its label are usable only while the colour is not derived, so the flag is
    // inverted.
    SetEnabled(connection_, !p.networkViewConnectionColourFlag);
    SetEnabled(connectionLabel_, !p.networkViewConnectionColourFlag);
  } else if (sender == connection_ && connection_) {
    p.networkViewConnectionColour = connection_->GetColour();
  }
}

void LV2NetworkViewPrefsPanel::DeriveConnectionColour() {
  LV2PreferencesData& p = *Preferences();
  float hue = 0, saturation = 0, lightness = 0;
  // The lightness is compared on a scale of 0 to 100. The default background of 102 is 102 / 255 =
  // 40 %, which gives a grey of 192; white, at 100 %, gives 64. Exactly 50 counts as dark.
  Orvane::OVColourToHSL(p.networkViewBackgroundColour, hue, saturation, lightness);
  const uint8_t grey = lightness > 50.0f ? 64 : 192;
  p.networkViewConnectionColour = Orvane::OVColour{grey, grey, grey, 255};
  // The record is set even without a button, so this can run before the page is built.
  if (connection_) connection_->SetColour(p.networkViewConnectionColour, 1);
}

std::string LV2NetworkViewPrefsPanel::HelpTextFor(Orvane::OVControl* control,
                                                  const std::string& key) {
  // The button is disabled while its colour is derived from the background, so it gets a help text
  // of its own for that state.
  if (control == connection_ && connection_ && !connection_->AreYouEnabled())
    return Localised("stringKeyConnectionColourBtnDisabled");
  return Localised(key);
}

// Shows the record in whichever controls exist. The four plain boxes take their fields through
// kBoxes.
void LV2NetworkViewPrefsPanel::UpdateControls() {
  const LV2PreferencesData& p = *Preferences();
  for (int i = 0; i < 4; ++i)
    if (boxes_[i]) boxes_[i]->SetValue(p.*kBoxes[i].key ? 1 : 0, 0);
  if (background_) background_->SetColour(p.networkViewBackgroundColour, 1);
  if (derive_) derive_->SetValue(p.networkViewConnectionColourFlag ? 1 : 0, 1);
  if (connection_) connection_->SetColour(p.networkViewConnectionColour, 1);
}

void LV2NetworkViewPrefsPanel::RestoreDefaults() {
  LV2PreferencesData& p = *Preferences();
  // Applies to the four plain boxes, whose rows in LV2FixedPreferences also default to true. A box
  // with another default would need a value in the table.
  for (const Box& box : kBoxes) p.*box.key = true;
  p.networkViewBackgroundColour = kDefaultBackground;
  p.networkViewConnectionColourFlag = true;
  p.networkViewConnectionColour = kDefaultConnection;
  UpdateControls();
}

void LV2NetworkViewPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                    Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
