// Platform interfaces behind the thread communicator and its posting proxies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane {
class OVThreadCommunicator;
class OVThreadCommunicatorProxy;
}  // namespace Orvane

namespace Orvane::details {

class OVThreadCommunicatorImp {
 public:
  OVThreadCommunicatorImp() = default;
  explicit OVThreadCommunicatorImp(OVThreadCommunicator* owner) : owner_(owner) {}
  virtual ~OVThreadCommunicatorImp() = default;

  virtual void Initialise() = 0;
  // Empty when the platform cannot post.
  virtual std::shared_ptr<OVThreadCommunicatorProxy> CreateThreadProxy() = 0;

  OVThreadCommunicator* GetOwner() const { return owner_; }

 private:
  OVThreadCommunicator* owner_ = nullptr;
};

class OVThreadCommunicatorProxyImp {
 public:
  OVThreadCommunicatorProxyImp() = default;
  explicit OVThreadCommunicatorProxyImp(OVThreadCommunicatorProxy* owner) : owner_(owner) {}
  virtual ~OVThreadCommunicatorProxyImp() = default;

  // Copies size bytes before returning; delivery happens later on the main thread.
  virtual void PostAMessage(uint32_t id, const void* data, size_t size) = 0;

  OVThreadCommunicatorProxy* GetOwner() const { return owner_; }

 private:
  OVThreadCommunicatorProxy* owner_ = nullptr;
};

}  // namespace Orvane::details
