// MessageLog: for tests, a listener that records every message it is sent, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "ovmessenger/messenger.h"

namespace Orvane::recording {

class MessageLog : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    data.push_back(message.GetData());
    senders.push_back(sender);
  }
  std::vector<uint32_t> ids;
  // The data pointers as sent; what they point at may live only while the message is delivered.
  std::vector<void*> data;
  std::vector<OVMessenger*> senders;
};

}  // namespace Orvane::recording
