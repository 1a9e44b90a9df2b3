// The icon cache.
#include "lvlib/app/icon_manager.h"

LV2IconManager::LV2IconManager() = default;
LV2IconManager::~LV2IconManager() = default;

bool LV2IconManager::GetIcon(const std::string& name, Orvane::OVBitmap& icon) {
  auto found = icons_.find(name);
  if (found != icons_.end()) {
    icon = found->second;
    return true;
  }
  Orvane::OVBitmap loaded;
  if (!loaded.LoadFromResource("", name, true)) return false;
  icons_.emplace(name, loaded);
  icon = loaded;
  return true;
}
