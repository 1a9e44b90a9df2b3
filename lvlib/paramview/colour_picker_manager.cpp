// The colour picker's remembered state and its preferences.
#include "lvlib/paramview/colour_picker_manager.h"

#include "lvlib/prefs/preferences_manager.h"
#include "orvane/application.h"
#include "orvane/colour.h"
#include "orvane/preferences_manager.h"
#include "orvane/utilities.h"

namespace {
constexpr uint32_t kUserDomain = 1;
constexpr char kPrefix[] = "colourPicker";

std::string Key(const char* suffix) { return std::string(kPrefix) + suffix; }
std::string EntryKey(int n, const char* suffix) {
  return std::string(kPrefix) + "_" + Orvane::OVToString(n) + suffix;
}

uint8_t ColourByte(float value) {
  if (value >= 1.0f) return 255;
  if (!(value > 0.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int>(value * 255.0f));
}

std::string ApplicationName() {
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  return application ? application->GetApplicationName() : std::string();
}
}  // namespace

LV2ColourPickerManager* LV2ColourPickerManager::Instance() {
  static auto* manager = new LV2ColourPickerManager();  // lives until the process ends
  return manager;
}

uint32_t LV2ColourPickerManager::GetPanelContextToken(const std::string& panel) const {
  auto found = tokens_.find(panel);
  return found == tokens_.end() ? 0 : found->second;
}

void LV2ColourPickerManager::SetPanelContextToken(const std::string& panel, uint32_t token) {
  tokens_[panel] = token;
}

void LV2ColourPickerManager::LoadPreferences() {
  LoadPreferences(*Orvane::OVPreferencesManager::Instance(), ApplicationName());
}

void LV2ColourPickerManager::SavePreferences() {
  SavePreferences(*Orvane::OVPreferencesManager::Instance(), ApplicationName());
}

void LV2ColourPickerManager::LoadPreferences(Orvane::OVPreferencesManager& store,
                                             const std::string& application) {
  const uint32_t set = store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain,
                                                  application, kUserDomain);
  if (set == 0) return;
  int64_t x = 0, y = 0, panel = 0;
  store.GetIntegerValue(set, Key("_lastPos_x"), x, kNoPositionX);
  store.GetIntegerValue(set, Key("_lastPos_y"), y, kNoPositionY);
  store.GetIntegerValue(set, Key("_lastPanel"), panel, 1);
  uint8_t picked = 0;
  store.GetBooleanValue(set, Key("_hasPickedUpColour"), picked, 0);
  lastPosition = Orvane::OVPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
  lastPanel = static_cast<int32_t>(panel);
  hasPickedUpColour = picked != 0;
  if (hasPickedUpColour) {
    Orvane::OVColour colour;
    store.GetColourValue(set, Key("_pickedUpColour"), colour, Orvane::OVColour{0, 0, 0, 255});
    pickedUpColour[0] = colour.red / 255.0f;
    pickedUpColour[1] = colour.green / 255.0f;
    pickedUpColour[2] = colour.blue / 255.0f;
  }
  for (int n = 1;; ++n) {
    if (store.GetAllPreferencesWithPrefix(set, EntryKey(n, "_")).empty()) break;
    std::string name;
    store.GetString(set, EntryKey(n, "_panelName"), name, "");
    if (name.empty()) continue;
    int64_t token = 0;
    store.GetIntegerValue(set, EntryKey(n, "_panelContextToken"), token, 0);
    tokens_.emplace(name, static_cast<uint32_t>(token));
  }
}

void LV2ColourPickerManager::SavePreferences(Orvane::OVPreferencesManager& store,
                                             const std::string& application) {
  const uint32_t set = store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain,
                                                  application, kUserDomain);
  if (set == 0) return;
  store.SetIntegerValue(set, Key("_lastPos_x"), lastPosition.x);
  store.SetIntegerValue(set, Key("_lastPos_y"), lastPosition.y);
  store.SetIntegerValue(set, Key("_lastPanel"), lastPanel);
  store.SetBooleanValue(set, Key("_hasPickedUpColour"), hasPickedUpColour ? 1 : 0);
  if (hasPickedUpColour)
    store.SetColourValue(
        set, Key("_pickedUpColour"),
        Orvane::OVColour{ColourByte(pickedUpColour[0]), ColourByte(pickedUpColour[1]),
                         ColourByte(pickedUpColour[2]), 255});
  int n = 1;
  for (const auto& [name, token] : tokens_) {
    store.SetString(set, EntryKey(n, "_panelName"), name);
    store.SetIntegerValue(set, EntryKey(n, "_panelContextToken"), token);
    ++n;
  }
  store.Synchronise(set);
}
