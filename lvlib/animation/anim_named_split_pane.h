// apAnimNamedSplitPane: a split pane of the animation panes that goes by its own kind name.
#pragma once

#include <string>

#include "orvane/controls/split_pane.h"

class apAnimNamedSplitPane : public Orvane::OVSplitPane {
 public:
  apAnimNamedSplitPane(const std::string& kindName, const Orvane::OVRect& bounds,
                       Orvane::OVSplitterOrientation orientation, Orvane::OVWindow& window)
      : OVSplitPane(bounds, orientation, window, 0) {
    SetKindName(kindName);
  }
};
