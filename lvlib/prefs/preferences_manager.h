// LV2PreferencesManager: the application's single holder of the current preferences, loaded
// once at start-up and saved whenever the application asks.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_data.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVPreferencesManager;
}

class LV2PreferencesManager : public Orvane::OVObject,
                              public Orvane::OVSingleton<LV2PreferencesManager> {
 public:
  // The first name of the application's preference set (the second is the application name).
  static const char kPreferencesDomain[];

  LV2PreferencesManager();
  ~LV2PreferencesManager() override;

  // The framework's store and the application object's name.
  void LoadPreferences();
  void SavePreferences();
  // A given store and application name (tests, tools). Nothing happens when the store selects
  // no set; saving synchronises the set, which rewrites its file.
  void LoadPreferences(Orvane::OVPreferencesManager& store, const std::string& applicationName);
  void SavePreferences(Orvane::OVPreferencesManager& store, const std::string& applicationName);

  LV2PreferencesData& GetPreferences() { return preferences_; }
  const LV2PreferencesData& GetPreferences() const { return preferences_; }
  void SetPreferences(const LV2PreferencesData& preferences) { preferences_ = preferences; }

 private:
  LV2PreferencesData preferences_;
};

// Installs the standard creator of the manager's singleton (the application's core factory).
void LV2InstallPreferencesManagerCreator();
