// apSeeViewNavigationManager: a preview pane's keyboard navigation state, as far as the pane
// stops it; LV2NavigationManager: the one pane the navigation commands drive.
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

class apSeeViewNavigationManager : public Orvane::OVMessenger {
 public:
  apSeeViewNavigationManager() = default;
  apSeeViewNavigationManager(const apSeeViewNavigationManager&) = delete;
  apSeeViewNavigationManager& operator=(const apSeeViewNavigationManager&) = delete;
  ~apSeeViewNavigationManager() override;

  void SetPane(apSeeView* pane) { pane_ = pane; }
  apSeeView* GetPane() const { return pane_; }
  // Ends any repeated move: the pending move becomes the stop message.
  void Stop();
  uint32_t GetPendingMove() const { return pendingMove_; }
  void SetPendingMove(uint32_t move) { pendingMove_ = move; }

 private:
  apSeeView* pane_ = nullptr;  // the owner
  uint32_t pendingMove_ = 0;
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
