// The project's further windows.
#include "lvlib/app/project_window_manager.h"

#include <algorithm>

#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"

LV2ProjectWindowManager::LV2ProjectWindowManager() = default;

LV2ProjectWindowManager::~LV2ProjectWindowManager() {
  // A close request may report at once: walk a copy.
  const std::vector<Orvane::OVWindow*> windows = windows_;
  for (Orvane::OVWindow* window : windows) window->RequestClose();
}

// Null is ignored. A window added twice is listened to once but listed twice; both entries go when
// it closes.
void LV2ProjectWindowManager::AddWindow(Orvane::OVWindow* window) {
  if (!window) return;
  if (!IsTalkingWith(window)) ListenTo(window);
  windows_.push_back(window);
}

// Does not empty the list itself: a window leaves it when its closed message arrives, so one that
// stays open stays listed.
void LV2ProjectWindowManager::CloseAll() {
  const std::vector<Orvane::OVWindow*> windows = windows_;
  for (Orvane::OVWindow* window : windows) window->RequestClose();
}

void LV2ProjectWindowManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVWindowClosedMessage)
    if (auto* window = dynamic_cast<Orvane::OVWindow*>(sender)) RemoveClosedWindow(window);
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

// Erases every entry for the window, then stops listening, which undoes both steps of AddWindow.
void LV2ProjectWindowManager::RemoveClosedWindow(Orvane::OVWindow* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  StopListeningTo(window);
}
