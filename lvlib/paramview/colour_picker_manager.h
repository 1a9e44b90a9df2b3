// LV2ColourPickerManager: what the colour picker keeps from one opening to the next and from one
// run to the next (position, panel, picked-up colour, each panel's context token), and its
// preference keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "nxlib/foundation/vector.h"
#include "orvane/graphics/point.h"

namespace Orvane {
class OVPreferencesManager;
}

class LV2ColourPickerManager {
 public:
  // The position that means "never closed".
  static constexpr int32_t kNoPositionX = -65535;
  static constexpr int32_t kNoPositionY = 65535;

  // Made on first use and kept until the process ends.
  static LV2ColourPickerManager& Instance();

  LV2ColourPickerManager() = default;
  virtual ~LV2ColourPickerManager() = default;

  // 0 for a name without a token.
  uint32_t GetPanelContextToken(const std::string& name) const;
  void SetPanelContextToken(const std::string& name, uint32_t token);
  const std::map<std::string, uint32_t>& GetPanelContextTokens() const { return tokens_; }

  // The framework's store and the application object's name.
  void LoadPreferences();
  void SavePreferences();
  // A given store and application name; nothing happens when the store selects no set.
  void LoadPreferences(Orvane::OVPreferencesManager& store, const std::string& applicationName);
  void SavePreferences(Orvane::OVPreferencesManager& store, const std::string& applicationName);

  // The dialog reads and writes these directly.
  Orvane::OVPoint lastPosition{kNoPositionX, kNoPositionY};
  int32_t lastPanel = 0;
  bool hasPickedUpColour = false;
  nxFCol pickedUpColour;

 private:
  std::map<std::string, uint32_t> tokens_;
};
