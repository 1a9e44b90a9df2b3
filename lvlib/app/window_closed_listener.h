// apWindowClosedListener: hears whether a window closed (and so deleted itself) while its caller
// waited on it in a modal loop.
#pragma once

#include "orvane/core/message_ids.h"
#include "ovmessenger/messenger.h"

class apWindowClosedListener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == Orvane::kOVWindowClosedMessage) {
      closed = true;
      StopListeningTo(sender);
      return;
    }
    Orvane::OVMessenger::ReceiveAMessage(sender, message);
  }
  bool closed = false;
};
