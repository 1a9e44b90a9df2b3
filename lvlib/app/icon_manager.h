// LV2IconManager: the cache of named icon bitmaps that windows, buttons and menus take their
// icons from; an icon is loaded from the resources on first use.
#pragma once

#include <map>
#include <string>

#include "orvane/bitmap.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class LV2IconManager : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2IconManager> {
 public:
  LV2IconManager();
  ~LV2IconManager() override;

  // Copies the icon into `icon`; false when it is neither cached nor loadable. A failed load is
  // not remembered, so a later call tries again.
  bool GetIcon(const std::string& name, Orvane::OVBitmap& icon);

 private:
  std::map<std::string, Orvane::OVBitmap> icons_;
};
