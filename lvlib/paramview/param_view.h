// apParamView: the pane that shows one node's parameters, docked in the main window's parameter
// pane or floating in a window of its own; as far as its registration goes: its node, whether it
// floats and whether the user pinned it open.
#pragma once

#include "orvane/pane.h"

class apApplicationWindow;
class nxBase;

class apParamView : public Orvane::OVPane {
 public:
  // A pane of the window placed into the container, or into the window itself without one.
  apParamView(apApplicationWindow* owner, nxBase* node, Orvane::OVControl* container,
              Orvane::OVWindow& window, bool floating);
  // A view that belongs to no window.
  apParamView(apApplicationWindow* owner, nxBase* node, bool floating);
  ~apParamView() override;

  apApplicationWindow* GetOwner() const { return owner_; }
  nxBase* GetNode() const { return node_; }
  bool IsFloating() const { return floating_; }
  // The "&Stay Open" button was pressed: the parameter-view manager then leaves the view open
  // when it makes room for new ones.
  bool IsPinned() const { return pinned_ != 0; }
  void Pin() { pinned_ = 1; }

 private:
  apApplicationWindow* owner_;  // not owned
  nxBase* node_;                // not owned
  bool floating_;
  int pinned_ = 0;
};
