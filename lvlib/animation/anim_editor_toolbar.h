// What the curve editor's and the dope sheet's panes build and do alike: the toolbar strip
// along the pane's bottom (interpolation pop-up, button groups, amount field and action menu),
// the scroll row under the canvas, and setting a row's interpolation mode from the pop-up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_key_selection.h"
#include "orvane/graphics/rect.h"

namespace Orvane {
class OVControl;
class OVEditText;
class OVMenuPanelButton;
class OVPane;
class OVPanelButton;
class OVPopupList;
class OVScrollBar;
class OVStaticText;
class OVWindow;
}  // namespace Orvane

// The interpolation pop-up's items.
constexpr uint32_t kAnimTCBItem = 100;
constexpr uint32_t kAnimLinearItem = 101;
constexpr uint32_t kAnimMixedItem = 102;

// A toolbar button's image and tooltip.
struct apAnimToolbarButton {
  const char* image;
  const char* tooltip;
};

// Places controls in a strip of the given height along a pane's bottom edge; with listen set the
// pane listens to each control placed.
class apAnimToolbarStrip {
 public:
  apAnimToolbarStrip(Orvane::OVPane& pane, Orvane::OVWindow& window, int height, bool listen);

  // A control of the given size at x, centred in the strip.
  Orvane::OVRect At(int x, int width, int height) const;
  // Puts the control in the pane and ties it to the pane's bottom edge.
  void Place(Orvane::OVControl* control) const;

  // "Mode:" and the interpolation pop-up ("Linear", "TCB", "Mixed" shown but not chosen), TCB
  // set; small as the framework's controls take it.
  void AddModeControls(unsigned char small, Orvane::OVStaticText*& label,
                       Orvane::OVPopupList*& popup) const;
  // A group of buttons from x, overlapping by a pixel; returns where the next group starts,
  // 8 pixels on.
  int AddButtonGroup(int x, uint32_t behaviour, const apAnimToolbarButton* rows, int count,
                     Orvane::OVPanelButton** buttons) const;
  Orvane::OVEditText* AddAmountField(int x, int width, const char* tooltip) const;
  // The gear button and its menu of (id, text) items, 4 pixels after the amount field.
  Orvane::OVMenuPanelButton* AddActionButton(
      int x, const std::vector<std::pair<uint32_t, const char*>>& items) const;

  int Button() const { return button_; }

 private:
  Orvane::OVPane& pane_;
  Orvane::OVWindow& window_;
  bool listen_;
  int height_, y0_;
  int button_, edit_, label_, popup_;
};

// The left button, bar and right button under a canvas of width w whose area is h high, the row
// s high; the bar runs from start to end at current.
struct apAnimScrollRow {
  Orvane::OVPanelButton* left = nullptr;
  Orvane::OVScrollBar* bar = nullptr;
  Orvane::OVPanelButton* right = nullptr;
};
apAnimScrollRow apAnimCreateScrollRow(Orvane::OVPane& area, Orvane::OVWindow& window, int32_t w,
                                      int32_t h, int32_t s, double start, double end,
                                      double current, unsigned char smallButtons);

// Adds "Mixed" to a pop-up holding only "Linear" and "TCB".
void apAnimAddMixedItem(Orvane::OVPopupList& popup);
// Shows interpolation state 1 TCB, 2 linear or 3 mixed; other states show nothing. The guard
// drops a value set while one is being set.
void apAnimShowInterpolation(Orvane::OVPopupList* popup, int state, bool notify, bool& guard);
// The interpolation mode chosen in the pop-up; 0 for none.
int apAnimChosenInterpolation(Orvane::OVPopupList& popup);
// Sets the row's mode (every component for a whole-parameter row) as one undo step and updates
// the node at the frame; a node row changes nothing.
void apAnimSetRowInterpolation(const apAnimCurveRef& row, int mode, double frame);
