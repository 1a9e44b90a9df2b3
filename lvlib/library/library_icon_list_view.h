// apLibraryIconListView: the pane that would show library items as icons; nothing in this
// system fills or draws it.
#pragma once

#include <cstdint>

#include "orvane/controls/pane.h"

class apLibraryIconListView : public Orvane::OVPane {
 public:
  apLibraryIconListView(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
      : Orvane::OVPane(bounds, window, 0) {}
  ~apLibraryIconListView() override;

  uint32_t iconSize = 0;  // the library window's to set
};
