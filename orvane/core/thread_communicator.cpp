// The thread communicator and its posting proxies.
#include "orvane/core/thread_communicator.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Forwards posting, initialisation and proxy creation to platform objects requested from the
// platform factory on construction. Without such an object, posting and initialising do nothing
// and CreateThreadProxy answers an empty pointer.
OVThreadCommunicatorProxy::OVThreadCommunicatorProxy() {
  OVThreadCommunicatorProxy::CreateImplementation();
}

OVThreadCommunicatorProxy::~OVThreadCommunicatorProxy() = default;

void OVThreadCommunicatorProxy::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateThreadCommunicatorProxyImp(this));
}

void OVThreadCommunicatorProxy::PostAMessage(uint32_t id, const void* data, size_t size) {
  if (imp_) imp_->PostAMessage(id, data, size);
}

OVThreadCommunicator::OVThreadCommunicator() { CreateImplementation(); }

OVThreadCommunicator::~OVThreadCommunicator() = default;

void OVThreadCommunicator::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // A missing factory clears imp_ here, while the proxy's version leaves it as it was. The new
  // platform object is made before the old one is deleted, so both exist for a moment.
  imp_.reset(factory ? factory->CreateThreadCommunicatorImp(this) : nullptr);
}

void OVThreadCommunicator::Initialise() {
  if (imp_) imp_->Initialise();
}

std::shared_ptr<OVThreadCommunicatorProxy> OVThreadCommunicator::CreateThreadProxy() {
  return imp_ ? imp_->CreateThreadProxy() : nullptr;
}

}  // namespace Orvane
