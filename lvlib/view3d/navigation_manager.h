// LV2NavigationManager: the one preview pane the on-screen navigation controls steer, and
// LV2NavigationCommand, the data every navigation message carries.
#pragma once

#include <cstdint>

#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class apSeeView;
class apSeeViewGLWidget;

// The data of every navigation message, built on the sender's stack (delivery is synchronous).
struct LV2NavigationCommand {
  uint32_t speed = 0;  // the sending control's speed id (10086 to 10090); 0 for resets and stop
  double dx = 0.0;     // the click-move vector, right and up positive; only for click moves
  double dy = 0.0;
  apSeeViewGLWidget* target = nullptr;  // the canvas meant, or null for the connected preview
};

class LV2NavigationManager : public Orvane::OVMessenger,
                             public Orvane::OVSingleton<LV2NavigationManager> {
 public:
  // The pane whose canvas gained the focus.
  void SetCurrentView(apSeeView* pane) { current_ = pane; }
  // A pane being destroyed: forgotten when it is the connected one.
  void ForgetView(apSeeView* pane) {
    if (current_ == pane) current_ = nullptr;
  }
  apSeeView* GetCurrentView() const { return current_; }

 private:
  apSeeView* current_ = nullptr;  // not owned
};
