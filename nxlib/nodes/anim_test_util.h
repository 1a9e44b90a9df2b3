// A listener that records the animation manager's messages, for the animation tests.
#pragma once

#include <string>
#include <vector>

#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"

namespace nxtest {

// One line per message: "State", or "Inserted", "Moved", "Removed", "Mode", "KeyInterp"
// followed by the node's name, the parameter index, the component and the key id or mode.
class AnimRecorder : public Orvane::OVMessenger {
 public:
  AnimRecorder() { ListenTo(nxAnimationManager::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    if (id == kNxAnimationStateChangedMessage) {
      lines.push_back(message.GetData() ? "State with data" : "State");
      return;
    }
    const char* name = id == kNxAnimKeyInsertedMessage                ? "Inserted"
                       : id == kNxAnimKeyMovedMessage                 ? "Moved"
                       : id == kNxAnimKeyRemovedMessage               ? "Removed"
                       : id == kNxAnimInterpolationModeChangedMessage ? "Mode"
                       : id == kNxAnimKeyInterpolationChangedMessage  ? "KeyInterp"
                                                                      : "Other";
    const auto* data = static_cast<const nxAnimNotificationData*>(message.GetData());
    std::string line = name;
    if (data) {
      line += std::string(" ") + (data->node ? data->node->Name().Str() : "null") + " " +
              std::to_string(data->paramIndex) + " c" + std::to_string(data->component) + " " +
              std::to_string(data->keyId);
      values.push_back(data->keyId);
    }
    lines.push_back(line);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  std::vector<std::string> lines;
  // The key id (or mode) of every message with a record, in order.
  std::vector<int> values;
};

}  // namespace nxtest
