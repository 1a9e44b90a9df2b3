// The preference panel base: its pane, the help texts of its controls.
#include "lvlib/prefs/preferences_panel.h"

#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/pane.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/windows/window.h"

// Keeps the caller's pointer rather than a copy, so the data must outlive the panel's use of it.
// The pane comes later, from CreatePane.
LV2PreferencesPanel::LV2PreferencesPanel(LV2PreferencesData* preferences)
    : preferences_(preferences) {}

// Only the pane is owned and deleted; the preference data stays with whoever supplied it.
LV2PreferencesPanel::~LV2PreferencesPanel() {
  preferences_ = nullptr;
  delete pane_;
}

void LV2PreferencesPanel::SetEnabled(Orvane::OVControl* control, bool enabled) {
  if (!control) return;
  if (enabled)
    control->Enable();
  else
    control->Disable();
}

void LV2PreferencesPanel::Show() {
  if (pane_) pane_->Show();
}

void LV2PreferencesPanel::Hide() {
  if (pane_) pane_->Hide();
}

// Passes the string's address, not a copy. AnswerMouseEnterExit sends a local variable, so a
// receiver that needs the text later must copy it.
void LV2PreferencesPanel::SendHelpText(const std::string* text) {
  SendAMessage(kPrefsPanelHelpTextMessage, const_cast<std::string*>(text));
}

bool LV2PreferencesPanel::CreatePane(const Orvane::OVRect& bounds, Orvane::OVWindow& window) {
  // A repeated call replaces the earlier pane.
  delete pane_;
  pane_ = new Orvane::OVPane(bounds, window, 0);
  // Hidden before any controls are added, so the panel stays out of sight until Show.
  pane_->Hide();
  return BuildControls(window);
}

// Returns false while there is no pane, so call it only once CreatePane has made one, for instance
// from BuildControls.
bool LV2PreferencesPanel::EmbedDescription(const std::string& file) {
  return pane_ && pane_->LoadAndEmbedControlsFromFile(file, "Window");
}

std::string LV2PreferencesPanel::Localised(const std::string& key) const {
  std::string text;
  Orvane::OVResourceManager::Instance()->CopyLocalisedString("", HelpTable(), key, text);
  return text;
}

std::string LV2PreferencesPanel::HelpTextFor(Orvane::OVControl*, const std::string& key) {
  return Localised(key);
}

void LV2PreferencesPanel::AnswerMouseEnterExit(Orvane::OVMessenger* sender,
                                               Orvane::OVMessage& message) {
  std::string text;
  // For any other message, or a sender without an entry in helpKeys_, text stays empty and is
  // still sent.
  if (message.GetMessageID() == Orvane::kOVMouseEnteredMessage) {
    auto* control = dynamic_cast<Orvane::OVControl*>(sender);
    auto it = helpKeys_.find(control);
    if (it != helpKeys_.end()) text = HelpTextFor(control, it->second);
  }
  SendHelpText(&text);
}
