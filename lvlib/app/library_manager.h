// apLibraryManager: the content library's manager; its item map stays empty, since nothing in
// this system hands it items: callers only make sure it exists.
#pragma once

#include <cstdint>
#include <map>

#include "lvlib/library/library_item_info.h"
#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

class apLibraryManager : public Orvane::OVMessenger, public Orvane::OVSingleton<apLibraryManager> {
 public:
  apLibraryManager();
  ~apLibraryManager() override;

  const std::map<uint64_t, apLibraryItemInfo>& Items() const { return items_; }

 private:
  std::map<uint64_t, apLibraryItemInfo> items_;
};
