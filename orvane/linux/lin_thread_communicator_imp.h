// Inert Linux thread communication: no proxy is handed out and nothing posted is delivered.
#pragma once

#include "orvane/core/thread_communicator_imp.h"

namespace Orvane::details {

class OVLinThreadCommunicatorImp : public OVThreadCommunicatorImp {
 public:
  void Initialise() override {}
  std::shared_ptr<OVThreadCommunicatorProxy> CreateThreadProxy() override { return {}; }
};

class OVLinThreadCommunicatorProxyImp : public OVThreadCommunicatorProxyImp {
 public:
  void PostAMessage(uint32_t, const void*, size_t) override {}
};

}  // namespace Orvane::details
