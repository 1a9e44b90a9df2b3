// The animation pane's window buttons.
#include "lvlib/animation/animation_pane.h"

#include <string>

#include "lvlib/app/app_message_ids.h"
#include "orvane/message_ids.h"
#include "orvane/panel_button.h"
#include "orvane/window.h"

namespace {
// The button column along the right edge.
constexpr int32_t kButtonSize = 20;

Orvane::OVPanelButton* NewToolButton(apAnimationPane& pane, Orvane::OVWindow& window, int32_t top,
                                     const char* image, const char* tooltip) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, top, pane.GetWidth() - kButtonSize, kButtonSize,
                               kButtonSize);
  auto* button = new Orvane::OVPanelButton(bounds, 0, std::string(), window, 0);
  button->SetContainer(&pane);
  button->SetImage("", image);
  button->SetImageAlignment(1, 0, 0);
  button->SetTooltip(tooltip);
  // The column follows the pane's right edge.
  button->Bind(Orvane::kOVEdgeHorizontal, &pane, Orvane::kOVEdgeRight);
  pane.ListenTo(button);
  return button;
}
}  // namespace

apAnimationPane::apAnimationPane(const Orvane::OVRect& bounds, Orvane::OVWindow* window,
                                 const char* ownWindow)
    : Orvane::OVPane(bounds, *window, 0), ownWindow_(ownWindow && *ownWindow != 0) {
  if (ownWindow_) return;
  closeButton_ = NewToolButton(*this, *window, 0, "close_button", "Close the Animation view.");
  maximiseButton_ = NewToolButton(*this, *window, 19, "maximise_button",
                                  "Maximise or restore the Animation view.");
}

apAnimationPane::~apAnimationPane() = default;

void apAnimationPane::Hide() {
  maximised_ = false;
  Orvane::OVPane::Hide();
}

void apAnimationPane::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVActionMessage && sender) {
    if (sender == closeButton_) return HandleCloseClicked();
    if (sender == maximiseButton_) return HandleMaximiseClicked();
  }
  Orvane::OVPane::ReceiveAMessage(sender, message);
}

void apAnimationPane::HandleCloseClicked() {
  SendAMessage(kAnimationPaneToggleRequestMessage, nullptr);
}

void apAnimationPane::HandleMaximiseClicked() {
  SendAMessage(
      maximised_ ? kAnimationPaneCollapseRequestMessage : kAnimationPaneExpandRequestMessage,
      nullptr);
  maximised_ = !maximised_;
  if (maximiseButton_)
    maximiseButton_->SetImage("", maximised_ ? "minimise_button" : "maximise_button");
}
