// LV2IconManager: the cache of named icon bitmaps the application's windows and panes take
// their icons from.
#pragma once

#include <map>
#include <string>

#include "orvane/bitmap.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class LV2IconManager : public Orvane::OVMessenger, public Orvane::OVSingleton<LV2IconManager> {
 public:
  // From the table, else the bitmap resource of that name, which joins the table when it
  // loads. Failed loads are not remembered, so a later call tries again.
  bool GetIcon(const std::string& name, Orvane::OVBitmap& icon);
  bool HasIcon(const std::string& name) const { return icons_.count(name) != 0; }

 private:
  std::map<std::string, Orvane::OVBitmap> icons_;
};
