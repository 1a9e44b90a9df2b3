// LV2IconManager: the cache of named icon bitmaps every window and button takes its icons from.
#pragma once

#include <map>
#include <string>

#include "orvane/core/singleton.h"
#include "orvane/resources/bitmap.h"
#include "ovmessenger/messenger.h"

class LV2IconManager : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2IconManager> {
 public:
  LV2IconManager();
  ~LV2IconManager() override;

  // A cached icon is copied into `icon`; otherwise the resource of that name is loaded into it
  // (read-only) and cached when the load succeeds. A failed load is not remembered, so a later
  // call tries again. Answers whether `icon` holds the icon.
  bool GetIcon(const std::string& name, Orvane::OVBitmap& icon);

  size_t GetCachedIconCount() const { return icons_.size(); }

 private:
  std::map<std::string, Orvane::OVBitmap> icons_;  // only grows
};
