// LV2ColourPickerManager: what the colour picker dialog remembers from one opening to the next
// and from one run to the next: where it was, which panel it showed, the picked-up colour and
// each panel's own settings.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orvane/point.h"

namespace Orvane {
class OVPreferencesManager;
}

class LV2ColourPickerManager {
 public:
  // No position remembered.
  static constexpr int32_t kNoPositionX = -65535;
  static constexpr int32_t kNoPositionY = 65535;

  static LV2ColourPickerManager* Instance();
  LV2ColourPickerManager() = default;
  virtual ~LV2ColourPickerManager() = default;

  // The panel's stored token, 0 for none.
  uint32_t GetPanelContextToken(const std::string& panel) const;
  void SetPanelContextToken(const std::string& panel, uint32_t token);
  const std::map<std::string, uint32_t>& PanelContextTokens() const { return tokens_; }

  // The application's preference set in the framework's store, or in a given store (tests).
  void LoadPreferences();
  void SavePreferences();
  void LoadPreferences(Orvane::OVPreferencesManager& store, const std::string& application);
  void SavePreferences(Orvane::OVPreferencesManager& store, const std::string& application);

  // The dialog reads and writes these directly.
  Orvane::OVPoint lastPosition{kNoPositionX, kNoPositionY};
  int32_t lastPanel = 0;
  bool hasPickedUpColour = false;
  float pickedUpColour[3] = {0.0f, 0.0f, 0.0f};

 private:
  std::map<std::string, uint32_t> tokens_;
};
