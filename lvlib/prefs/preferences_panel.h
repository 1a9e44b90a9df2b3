// LV2PreferencesPanel: one page of the preferences dialog. It edits the dialog's working copy of
// the preferences through the controls it builds inside its own pane, and tells the dialog the
// help text of the control under the pointer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/core/message_ids.h"
#include "ovmessenger/messenger.h"

class LV2PreferencesData;

namespace Orvane {
class OVControl;
class OVPane;
class OVWindow;
struct OVRect;
}  // namespace Orvane

class LV2PreferencesPanel : public Orvane::OVMessenger {
 public:
  // The working copy is the dialog's and outlives the panel.
  explicit LV2PreferencesPanel(LV2PreferencesData* preferences);
  ~LV2PreferencesPanel() override;

  virtual void Show();
  virtual void Hide();
  virtual std::string GetSubtitle() const { return std::string(); }
  virtual std::string GetTitle() const { return "INVALID"; }
  // Makes the panel's controls inside its pane; true on success.
  virtual bool BuildControls(Orvane::OVWindow& window) { return false; }
  // Sets the controls from the working copy.
  virtual void UpdateControls() {}
  // Puts this panel's own preferences back to their defaults, then UpdateControls.
  virtual void RestoreDefaults() {}
  // kPrefsPanelHelpTextMessage with the text to the panel's listeners.
  virtual void SendHelpText(const std::string* text);

  // A new hidden pane over the bounds in the window, then BuildControls.
  bool CreatePane(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  Orvane::OVPane* GetPane() const { return pane_; }
  LV2PreferencesData* Preferences() const { return preferences_; }

 protected:
  // Loads the panel's GUI description (window "Window") into its pane.
  bool EmbedDescription(const std::string& file);
  // Tracks the pointer over the control and routes its enter and exit to the panel's
  // HandleMouseEnterExit, which answers with the help text of `key` (empty: no key).
  template <class Panel>
  void AddHelp(Panel* panel, Orvane::OVControl* control, const std::string& key) {
    if (!control) return;
    control->TrackMouseEnterExit(1);
    if (!key.empty()) helpKeys_[control] = key;
    const Orvane::OVMessageRouter<Panel> router(panel, &Panel::HandleMouseEnterExit);
    ListenTo(control, Orvane::kOVMouseEnteredMessage, router);
    ListenTo(control, Orvane::kOVMouseExitedMessage, router);
  }
  // What every panel's HandleMouseEnterExit does: on an enter, the sender's help text (the empty
  // text for a control without a key); on an exit, the empty text.
  void AnswerMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // The panel's string table of help texts.
  virtual std::string HelpTable() const { return std::string(); }
  // The localised text of key in the panel's table; the key itself when there is none.
  std::string Localised(const std::string& key) const;
  // A help text computed when asked; the default is the localised key.
  virtual std::string HelpTextFor(Orvane::OVControl* control, const std::string& key);
  // Enables or disables a control that may be missing.
  static void SetEnabled(Orvane::OVControl* control, bool enabled);
  // Deletes each held control (a control leaves its window and container as it goes) and clears
  // its pointer; the pane is deleted by the base destructor.
  template <class... Controls>
  static void DeleteControls(Controls*&... controls) {
    ((delete controls, controls = nullptr), ...);
  }

 private:
  LV2PreferencesData* preferences_;  // the dialog's
  Orvane::OVPane* pane_ = nullptr;   // owned here, a control of the dialog's window
  std::map<const Orvane::OVControl*, std::string> helpKeys_;
};
