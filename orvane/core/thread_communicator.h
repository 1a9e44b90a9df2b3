// The one door through which other threads hand messages to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "orvane/core/thread_communicator_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// Posts a message to the communicator that made it. The only operation meant for other threads.
class OVThreadCommunicatorProxy {
 public:
  OVThreadCommunicatorProxy();
  OVThreadCommunicatorProxy(const OVThreadCommunicatorProxy&) = delete;
  OVThreadCommunicatorProxy& operator=(const OVThreadCommunicatorProxy&) = delete;
  virtual ~OVThreadCommunicatorProxy();

  virtual void CreateImplementation();
  // The platform copies the size bytes before this returns; listeners get the copy later.
  void PostAMessage(uint32_t id, const void* data, size_t size);

 private:
  std::unique_ptr<details::OVThreadCommunicatorProxyImp> imp_;
};

// Delivers posted messages to its listeners on the main thread. On Linux nothing is posted.
class OVThreadCommunicator : public OVMessenger {
 public:
  OVThreadCommunicator();
  OVThreadCommunicator(const OVThreadCommunicator&) = delete;
  OVThreadCommunicator& operator=(const OVThreadCommunicator&) = delete;
  ~OVThreadCommunicator() override;

  // Replaces the platform object, deleting the old one.
  void CreateImplementation();
  void Initialise();
  // Empty when there is no platform object or the platform cannot post (always on Linux).
  std::shared_ptr<OVThreadCommunicatorProxy> CreateThreadProxy();

 private:
  std::unique_ptr<details::OVThreadCommunicatorImp> imp_;
};

}  // namespace Orvane
