// apWindowNumberer: numbers the windows of one kind so that their titles differ: the first keeps
// its title (number 0 stands for "1"), later ones get " 2", " 3" and so on above the highest
// number in use.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVWindow;
}

class apWindowNumberer : public Orvane::OVMessenger {
 public:
  apWindowNumberer();
  ~apWindowNumberer() override;

  // Nothing for none or a window that has a number already.
  void AssignNumber(Orvane::OVWindow* window);
  // A closed window gives its number back.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

 private:
  std::map<Orvane::OVWindow*, uint32_t> numbers_;
  std::set<uint32_t> inUse_;
};
