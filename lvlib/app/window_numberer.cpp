// Numbering the windows of one kind.
#include "lvlib/app/window_numberer.h"

#include <string>

#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"

// Gives each new window one number above the highest in use and listens to it, so that its closed
// message can take the number out of both containers again.
apWindowNumberer::apWindowNumberer() = default;
apWindowNumberer::~apWindowNumberer() = default;

void apWindowNumberer::AssignNumber(Orvane::OVWindow* window) {
  if (!window || numbers_.count(window)) return;
  uint32_t number = 0;
  if (!inUse_.empty()) {
    // Gaps are not refilled: with 0 and 3 in use the next is 4, and when only 0 is left it is 2
    // again.
    const uint32_t highest = *inUse_.rbegin();
    // Number 0 stands for 1, so the second window is 2.
    number = highest == 0 ? 2 : highest + 1;
    if (number != 0) window->SetTitle(window->CopyTitle() + " " + std::to_string(number));
  }
  numbers_[window] = number;
  inUse_.insert(number);
  ListenTo(window);
}

void apWindowNumberer::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (message.GetMessageID() != Orvane::kOVWindowClosedMessage) return;
  auto* window = dynamic_cast<Orvane::OVWindow*>(sender);
  if (const auto found = numbers_.find(window); window && found != numbers_.end()) {
    inUse_.erase(found->second);
    numbers_.erase(found);
  }
  StopListeningTo(sender);
}
