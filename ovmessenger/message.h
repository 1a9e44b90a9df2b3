// OVMessage: the id and data pointer that travel from a sender to its listeners.
#pragma once

#include <cstdint>

namespace Orvane {

// A message names what happened by its id; the data, when any, belongs to the sender (usually
// its stack) and stays valid only while the send runs.
class OVMessage {
 public:
  explicit OVMessage(uint32_t id = 0, void* data = nullptr) : id_(id), data_(data) {}
  virtual ~OVMessage();

  virtual void* GetData() const { return data_; }
  virtual void SetData(void* data) { data_ = data; }

  uint32_t GetMessageID() const { return id_; }
  void SetMessageID(uint32_t id) { id_ = id; }

 private:
  uint32_t id_;
  void* data_;  // not owned
};

}  // namespace Orvane
