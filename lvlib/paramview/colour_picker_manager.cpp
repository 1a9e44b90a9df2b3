// The colour picker's manager and its preference keys.
#include "lvlib/paramview/colour_picker_manager.h"

#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/core/application.h"
#include "orvane/core/utilities.h"
#include "orvane/files/preferences_manager.h"

namespace {

constexpr Orvane::OVPreferencesDomain kUserDomain = 1;

constexpr char kPrefix[] = "colourPicker";
// These names are the stored format: if one changes, values saved under the old key are no longer
// found.
const std::string kLastPosX = std::string(kPrefix) + "_lastPos_x";
const std::string kLastPosY = std::string(kPrefix) + "_lastPos_y";
const std::string kLastPanel = std::string(kPrefix) + "_lastPanel";
const std::string kHasPickedUp = std::string(kPrefix) + "_hasPickedUpColour";
const std::string kPickedUp = std::string(kPrefix) + "_pickedUpColour";

// Entry 1 uses colourPicker_1_panelName and colourPicker_1_panelContextToken; their common start
// lets loading test whether the entry exists.
std::string EntryPrefix(int n) { return std::string(kPrefix) + "_" + Orvane::OVToString(n); }
std::string NameKey(int n) { return EntryPrefix(n) + "_panelName"; }
std::string TokenKey(int n) { return EntryPrefix(n) + "_panelContextToken"; }

std::string ApplicationName() {
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  return application ? application->GetApplicationName() : std::string();
}

// An answer of 0 means no set, and both loading and saving then return without touching anything.
uint32_t SelectSet(Orvane::OVPreferencesManager& store, const std::string& applicationName) {
  return store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, applicationName,
                                    kUserDomain);
}

}  // namespace

LV2ColourPickerManager& LV2ColourPickerManager::Instance() {
  // Being on the heap, it stays usable while other static objects are destroyed at exit.
  static LV2ColourPickerManager* instance = new LV2ColourPickerManager;  // never destroyed
  return *instance;
}

uint32_t LV2ColourPickerManager::GetPanelContextToken(const std::string& name) const {
  // Uses find because operator[] would add an entry for each unknown name, which SavePreferences
  // would then write out.
  const auto it = tokens_.find(name);
  return it == tokens_.end() ? 0u : it->second;
}

void LV2ColourPickerManager::SetPanelContextToken(const std::string& name, uint32_t token) {
  tokens_[name] = token;
}

void LV2ColourPickerManager::LoadPreferences() {
  // Without a store the members keep their present values.
  if (Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance())
    LoadPreferences(*store, ApplicationName());
}

void LV2ColourPickerManager::SavePreferences() {
  if (Orvane::OVPreferencesManager* store = Orvane::OVPreferencesManager::Instance())
    SavePreferences(*store, ApplicationName());
}

void LV2ColourPickerManager::LoadPreferences(Orvane::OVPreferencesManager& store,
                                             const std::string& applicationName) {
  const uint32_t id = SelectSet(store, applicationName);
  if (id == 0) return;
  int64_t x = 0, y = 0, panel = 0;
  // The defaults matter on a first run: the "no position" values stop OpenForColour from moving
  // the window, and panel 1 is the first one.
  store.GetIntegerValue(id, kLastPosX, x, kNoPositionX);
  store.GetIntegerValue(id, kLastPosY, y, kNoPositionY);
  store.GetIntegerValue(id, kLastPanel, panel, 1);
  uint8_t flag = 0;
  store.GetBooleanValue(id, kHasPickedUp, flag, 0);
  lastPosition = Orvane::OVPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
  lastPanel = static_cast<int32_t>(panel);
  hasPickedUpColour = flag != 0;
  // Without the flag the colour is not read, and `pickedUpColour` keeps what it had.
  if (hasPickedUpColour) {
    Orvane::OVColour colour{0, 0, 0, 255};
    store.GetColourValue(id, kPickedUp, colour, Orvane::OVColour{0, 0, 0, 255});
    pickedUpColour = lvpicker::FromBytes(colour);
  }
  // Entries are numbered from 1; the first number without any key ends the list.
  for (int n = 1;; ++n) {
    if (store.GetAllPreferencesWithPrefix(id, EntryPrefix(n)).empty()) break;
    std::string name;
    store.GetString(id, NameKey(n), name, std::string());
    // An entry without a name is skipped but does not end the list, so later numbers are still
    // read.
    if (name.empty()) continue;
    int64_t token = 0;
    store.GetIntegerValue(id, TokenKey(n), token, 0);
    // emplace also leaves tokens already set in this session alone, whereas SetPanelContextToken
    // overwrites.
    tokens_.emplace(name, static_cast<uint32_t>(token));  // an earlier entry of the name stays
  }
}

void LV2ColourPickerManager::SavePreferences(Orvane::OVPreferencesManager& store,
                                             const std::string& applicationName) {
  const uint32_t id = SelectSet(store, applicationName);
  if (id == 0) return;
  store.SetIntegerValue(id, kLastPosX, lastPosition.x);
  store.SetIntegerValue(id, kLastPosY, lastPosition.y);
  store.SetIntegerValue(id, kLastPanel, lastPanel);
  store.SetBooleanValue(id, kHasPickedUp, hasPickedUpColour ? 1 : 0);
  // Saved as bytes, so a picked-up colour is reloaded with byte precision.
  if (hasPickedUpColour) store.SetColourValue(id, kPickedUp, lvpicker::ToBytes(pickedUpColour));
  // Numbers must run from 1 without gaps, because loading stops at the first missing one. They
  // follow the container's order and do not identify a panel; the stored name does.
  int n = 0;
  for (const auto& [name, token] : tokens_) {
    ++n;
    store.SetString(id, NameKey(n), name);
    store.SetIntegerValue(id, TokenKey(n), token);
  }
  // Comes last so that it covers all the values set above.
  store.Synchronise(id);
}
