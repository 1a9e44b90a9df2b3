// The icon cache.
#include "lvlib/app/icon_manager.h"

bool LV2IconManager::GetIcon(const std::string& name, Orvane::OVBitmap& icon) {
  auto found = icons_.find(name);
  if (found != icons_.end()) {
    icon = found->second;
    return true;
  }
  if (!icon.LoadFromResource("", name, true)) return false;
  icons_[name] = icon;
  return true;
}
