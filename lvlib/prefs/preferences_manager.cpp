// The application's preferences manager.
#include "lvlib/prefs/preferences_manager.h"

#include "orvane/core/application.h"
#include "orvane/files/preferences_manager.h"

namespace {

// The set's domain; the store ignores it on Linux.
constexpr Orvane::OVPreferencesDomain kUserDomain = 1;

// Yields an empty string when no application object exists; loading and saving then still go
// ahead, with an empty second set name.
std::string ApplicationName() {
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  return application ? application->GetApplicationName() : std::string();
}

}  // namespace

const char LV2PreferencesManager::kPreferencesDomain[] = "com.brightfoldsoftware";

LV2PreferencesManager::LV2PreferencesManager() = default;
LV2PreferencesManager::~LV2PreferencesManager() = default;

// Without a framework store this returns quietly and preferences_ keeps the values it already had.
// Otherwise the two-argument overload does the work.
void LV2PreferencesManager::LoadPreferences() {
  if (Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance())
    LoadPreferences(*store, ApplicationName());
}

void LV2PreferencesManager::SavePreferences() {
  if (Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance())
    SavePreferences(*store, ApplicationName());
}

void LV2PreferencesManager::LoadPreferences(Orvane::OVPreferencesManager& store,
                                            const std::string& applicationName) {
  // The three arguments must stay the same as in SavePreferences, or loading would select a
  // different set from the one that was saved.
  const uint32_t setId =
      store.SelectPreferencesSet(kPreferencesDomain, applicationName, kUserDomain);
  if (setId == 0) return;
  preferences_.Load(store, setId);
}

void LV2PreferencesManager::SavePreferences(Orvane::OVPreferencesManager& store,
                                            const std::string& applicationName) {
  const uint32_t setId =
      store.SelectPreferencesSet(kPreferencesDomain, applicationName, kUserDomain);
  if (setId == 0) return;
  preferences_.Save(store, setId);
  // Has to follow Save: synchronising first would write the file without the values just put into
  // the set.
  store.Synchronise(setId);
}

// Sets up only how the singleton is made. No preferences are read here, so LoadPreferences needs
// its own call.
void LV2InstallPreferencesManagerCreator() {
  LV2PreferencesManager::SetInstanceFunc(
      new Orvane::OVSingletonInstanceFunc<LV2PreferencesManager>());  // the slot owns it
}
