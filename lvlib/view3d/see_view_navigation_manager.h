// apSeeViewNavigationManager: a preview pane's navigation handler, as far as the pane stops it.
#pragma once

#include <cstdint>

#include "lvlib/view3d/navigation_manager.h"
#include "ovmessenger/messenger.h"

class apSeeView;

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
