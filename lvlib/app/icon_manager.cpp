// The icon cache.
#include "lvlib/app/icon_manager.h"

LV2IconManager::LV2IconManager() = default;
LV2IconManager::~LV2IconManager() = default;

bool LV2IconManager::GetIcon(const std::string& name, Orvane::OVBitmap& icon) {
  if (const auto found = icons_.find(name); found != icons_.end()) {
    icon = found->second;
    return true;
  }
  const bool loaded = icon.LoadFromResource("", name, true);
  if (loaded) icons_.emplace(name, icon);
  return loaded;
}
