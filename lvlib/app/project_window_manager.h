// LV2ProjectWindowManager: the further windows that belong to the open project, all asked to
// close when the main window closes.
#pragma once

#include <vector>

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVWindow;
}

class LV2ProjectWindowManager : public Orvane::OVMessenger {
 public:
  LV2ProjectWindowManager();
  // Asks every listed window to close.
  ~LV2ProjectWindowManager() override;

  // None is ignored; a window may be listed more than once.
  void AddWindow(Orvane::OVWindow* window);
  // Asks each listed window to close, in list order; each leaves as it reports closing.
  void CloseAll();
  // A listed window that closed leaves the list, every occurrence of it.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  const std::vector<Orvane::OVWindow*>& GetWindows() const { return windows_; }

 private:
  void RemoveClosedWindow(Orvane::OVWindow* window);

  std::vector<Orvane::OVWindow*> windows_;  // not owned
};
