// The preferences manager, forwarding to its store.
#include "orvane/files/preferences_manager.h"

#include <new>

#include "orvane/linux/lin_prefs_manager_imp.h"

namespace Orvane {

const char OVPreferencesManager::m_colourPrefix[] = "colour_";
OVPreferencesManager* OVPreferencesManager::m_instance = nullptr;

namespace {
const char* const kColourComponents[4] = {"Red", "Green", "Blue", "Alpha"};
// The read default that marks a missing component.
constexpr int64_t kMissingComponent = -1;
}  // namespace

OVPreferencesManager* OVPreferencesManager::Instance() {
  if (!m_instance) m_instance = new (std::nothrow) OVPreferencesManager();  // lives until exit
  return m_instance;
}

OVPreferencesManager::OVPreferencesManager()
    : store_(std::make_unique<details::OVLinPrefsManagerImp>()) {}

OVPreferencesManager::OVPreferencesManager(std::unique_ptr<details::OVPrefsManagerImp> store)
    : store_(std::move(store)) {}

OVPreferencesManager::~OVPreferencesManager() {
  if (m_instance == this) m_instance = nullptr;
}

uint32_t OVPreferencesManager::SelectPreferencesSet(const std::string& first,
                                                    const std::string& second,
                                                    OVPreferencesDomain domain) {
  return store_->SelectPreferencesSet(first, second, domain);
}
bool OVPreferencesManager::Synchronise(uint32_t id) { return store_->Synchronise(id); }

bool OVPreferencesManager::SetIntegerValue(uint32_t id, const std::string& key, int64_t value) {
  return store_->SetIntegerValue(id, key, value);
}
void OVPreferencesManager::GetIntegerValue(uint32_t id, const std::string& key, int64_t& value,
                                           int64_t defaultValue) {
  if (!store_->GetIntegerValue(id, key, value)) value = defaultValue;
}
bool OVPreferencesManager::SetFloatValue(uint32_t id, const std::string& key, double value) {
  return store_->SetFloatValue(id, key, value);
}
void OVPreferencesManager::GetFloatValue(uint32_t id, const std::string& key, double& value,
                                         double defaultValue) {
  if (!store_->GetFloatValue(id, key, value)) value = defaultValue;
}
bool OVPreferencesManager::SetBooleanValue(uint32_t id, const std::string& key, uint8_t value) {
  return store_->SetBoolValue(id, key, value);
}
void OVPreferencesManager::GetBooleanValue(uint32_t id, const std::string& key, uint8_t& value,
                                           uint8_t defaultValue) {
  if (!store_->GetBoolValue(id, key, value)) value = defaultValue;
}
bool OVPreferencesManager::SetString(uint32_t id, const std::string& key,
                                     const std::string& value) {
  return store_->SetString(id, key, value);
}
void OVPreferencesManager::GetString(uint32_t id, const std::string& key, std::string& value,
                                     std::string defaultValue) {
  if (!store_->GetString(id, key, value)) value = std::move(defaultValue);
}
bool OVPreferencesManager::SetBlob(uint32_t id, const std::string& key, const void* bytes,
                                   uint32_t size) {
  return store_->SetBlob(id, key, bytes, size);
}
bool OVPreferencesManager::GetBlobDataSize(uint32_t id, const std::string& key, uint32_t& size) {
  return store_->GetBlobDataSize(id, key, size);
}
bool OVPreferencesManager::GetBlob(uint32_t id, const std::string& key, void* buffer) {
  return store_->GetBlob(id, key, buffer);
}
details::OVPrefsKeyList OVPreferencesManager::GetAllPreferencesWithPrefix(
    uint32_t id, const std::string& prefix) {
  return store_->GetAllPreferencesWithPrefix(id, prefix);
}
bool OVPreferencesManager::RemovePreference(uint32_t id, const std::string& key) {
  return store_->RemovePreference(id, key);
}
bool OVPreferencesManager::RemoveAllPreferencesWithPrefix(uint32_t id, const std::string& prefix) {
  return store_->RemoveAllPreferencesWithPrefix(id, prefix);
}

bool OVPreferencesManager::SetColourValue(uint32_t id, const std::string& name,
                                          const OVColour& colour) {
  const std::string base = m_colourPrefix + name;
  const uint8_t values[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  for (int i = 0; i < 4; ++i) {
    if (!SetIntegerValue(id, base + kColourComponents[i], values[i])) {
      RemoveAllPreferencesWithPrefix(id, base);
      return false;
    }
  }
  return true;
}

bool OVPreferencesManager::GetColourValue(uint32_t id, const std::string& name, OVColour& colour,
                                          OVColour defaultColour) {
  const std::string base = m_colourPrefix + name;
  int64_t values[4];
  for (int i = 0; i < 4; ++i) {
    GetIntegerValue(id, base + kColourComponents[i], values[i], kMissingComponent);
    if (values[i] == kMissingComponent) {
      colour = defaultColour;
      return false;
    }
  }
  colour.red = static_cast<uint8_t>(values[0] & 0xFF);
  colour.green = static_cast<uint8_t>(values[1] & 0xFF);
  colour.blue = static_cast<uint8_t>(values[2] & 0xFF);
  colour.alpha = static_cast<uint8_t>(values[3] & 0xFF);
  return true;
}

}  // namespace Orvane
