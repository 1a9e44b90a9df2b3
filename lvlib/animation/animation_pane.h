// apAnimationPane: the container of the animation editors at the bottom of the main window or
// in an animation window of its own; here its column of window buttons, which ask the main
// window to close, maximise or restore the pane.
#pragma once

#include "orvane/pane.h"

namespace Orvane {
class OVPanelButton;
}

class apAnimationPane : public Orvane::OVPane {
 public:
  // `ownWindow` points to a flag byte: non-zero when the pane fills a separate animation
  // window, which has no close or maximise button; null counts as zero.
  apAnimationPane(const Orvane::OVRect& bounds, Orvane::OVWindow* window, const char* ownWindow);
  ~apAnimationPane() override;

  // Hiding ends a maximised state.
  void Hide() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  bool IsInOwnWindow() const { return ownWindow_; }
  bool IsMaximised() const { return maximised_; }
  Orvane::OVPanelButton* GetCloseButton() const { return closeButton_; }
  Orvane::OVPanelButton* GetMaximiseButton() const { return maximiseButton_; }

  // Sends the request to close the pane (kAnimationPaneToggleRequestMessage).
  void HandleCloseClicked();
  // Sends expand when not maximised, else collapse, and flips the state.
  void HandleMaximiseClicked();

 private:
  // Controls of the pane.
  Orvane::OVPanelButton* closeButton_ = nullptr;
  Orvane::OVPanelButton* maximiseButton_ = nullptr;
  bool ownWindow_ = false;
  bool maximised_ = false;
};
