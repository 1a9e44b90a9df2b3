// OVToolBarDock and the four docks of a main window: panes along its edges that hold tool bars;
// the top dock lays its bars out in rows and fits its height to them.
#pragma once

#include <cstdint>
#include <vector>

#include "orvane/controls/pane.h"

namespace Orvane {

class OVToolBar;

namespace details {
// A docked bar (not owned) and its row, counted from 1.
struct OVDockedToolBar {
  OVToolBar* toolBar = nullptr;
  int32_t row = 1;
};
}  // namespace details

class OVToolBarDock : public OVPane {
 public:
  OVToolBarDock();
  OVToolBarDock(const OVRect& bounds, OVWindow& window);
  // The bars are not deleted.
  ~OVToolBarDock() override;

  // The bar becomes a child of the dock, joins row 1 and the dock lays out again. Null is
  // ignored.
  virtual void Dock(OVToolBar* toolBar);
  virtual void Reflow() = 0;
  virtual void Expand() = 0;

  // The dock's own bounds change lays it out again.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  const std::vector<details::OVDockedToolBar>& GetDockedToolBars() const { return docked_; }

 protected:
  std::vector<details::OVDockedToolBar>& DockedToolBars() { return docked_; }

 private:
  std::vector<details::OVDockedToolBar> docked_;
};

// Lays its bars out in rows from left to right and fits its height to the rows.
class OVTopToolBarDock : public OVToolBarDock {
 public:
  OVTopToolBarDock() = default;
  OVTopToolBarDock(const OVRect& bounds, OVWindow& window);
  void Reflow() override;
  void Expand() override;
};

// The other docks hold their bars where they are.
class OVBottomToolBarDock : public OVToolBarDock {
 public:
  OVBottomToolBarDock() = default;
  OVBottomToolBarDock(const OVRect& bounds, OVWindow& window);
  void Reflow() override {}
  void Expand() override {}
};

class OVLeftToolBarDock : public OVToolBarDock {
 public:
  OVLeftToolBarDock() = default;
  OVLeftToolBarDock(const OVRect& bounds, OVWindow& window);
  void Reflow() override {}
  void Expand() override {}
};

class OVRightToolBarDock : public OVToolBarDock {
 public:
  OVRightToolBarDock() = default;
  OVRightToolBarDock(const OVRect& bounds, OVWindow& window);
  void Reflow() override {}
  void Expand() override {}
};

}  // namespace Orvane
