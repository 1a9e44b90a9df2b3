// The preferences manager: the one door to persistent user preferences, with defaults for
// every read and colours stored as four integers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/files/prefs_manager_imp.h"
#include "orvane/graphics/colour.h"

namespace Orvane {

class OVPreferencesManager {
 public:
  // Made on the first call with the Linux store; null (and tried again next time) when it
  // cannot be allocated. Never destroyed.
  static OVPreferencesManager* Instance();

  OVPreferencesManager();
  // A manager over another store (tests and other platforms).
  explicit OVPreferencesManager(std::unique_ptr<details::OVPrefsManagerImp> store);
  OVPreferencesManager(const OVPreferencesManager&) = delete;
  OVPreferencesManager& operator=(const OVPreferencesManager&) = delete;
  virtual ~OVPreferencesManager();

  // 0 is never handed out: callers treat it as no set.
  uint32_t SelectPreferencesSet(const std::string& first, const std::string& second,
                                OVPreferencesDomain domain);
  bool Synchronise(uint32_t id);

  bool SetIntegerValue(uint32_t id, const std::string& key, int64_t value);
  void GetIntegerValue(uint32_t id, const std::string& key, int64_t& value, int64_t defaultValue);
  bool SetFloatValue(uint32_t id, const std::string& key, double value);
  void GetFloatValue(uint32_t id, const std::string& key, double& value, double defaultValue);
  bool SetBooleanValue(uint32_t id, const std::string& key, uint8_t value);
  void GetBooleanValue(uint32_t id, const std::string& key, uint8_t& value, uint8_t defaultValue);
  bool SetString(uint32_t id, const std::string& key, const std::string& value);
  void GetString(uint32_t id, const std::string& key, std::string& value, std::string defaultValue);
  bool SetBlob(uint32_t id, const std::string& key, const void* bytes, uint32_t size);
  bool GetBlobDataSize(uint32_t id, const std::string& key, uint32_t& size);
  bool GetBlob(uint32_t id, const std::string& key, void* buffer);
  details::OVPrefsKeyList GetAllPreferencesWithPrefix(uint32_t id, const std::string& prefix);
  bool RemovePreference(uint32_t id, const std::string& key);
  bool RemoveAllPreferencesWithPrefix(uint32_t id, const std::string& prefix);

  // Four integer keys "colour_" + name + "Red" / "Green" / "Blue" / "Alpha"; a failure
  // removes every key that begins with "colour_" + name.
  bool SetColourValue(uint32_t id, const std::string& name, const OVColour& colour);
  // A component of -1 (or missing) gives the default colour and false.
  bool GetColourValue(uint32_t id, const std::string& name, OVColour& colour,
                      OVColour defaultColour);

  static const char m_colourPrefix[];

 private:
  static OVPreferencesManager* m_instance;
  std::unique_ptr<details::OVPrefsManagerImp> store_;
};

}  // namespace Orvane
