// The Linux event loop, key names and metrics: the loop returns at once, the maps stay empty.
#pragma once

#include "orvane/core/event_manager_imp.h"
#include "orvane/input/key_mapper.h"
#include "orvane/resources/metrics.h"

namespace Orvane::details {

class OVLinEventManagerImp : public OVEventManagerImp {
 public:
  void Run() override {}
  void Quit() override {}
  void ProcessEvents() override {}
  void RunModalLoopForDialog(OVDialog*) override {}
  void ProcessEventsForModalDialog(OVDialog*) override {}
  void EndModalLoopForDialog(OVDialog*) override {}
  uint32_t GetCurrentModifierKeys() override { return 0; }
  OVPoint GetGlobalMousePosition() override { return OVPoint(0, 0); }
  // The application object.
  OVCommander* FindCommandChainTop() override;
};

class OVLinKeyMapperImp : public OVKeyMapperImp {
 public:
  void Populate(std::map<uint32_t, OVKeyCode>&) override {}
  std::string GetStringForKey(uint32_t) override { return std::string(); }
};

class OVLinMetricsImp : public OVMetricsImp {
 public:
  void Populate(std::map<metric::OVMetricKey, int32_t>&) override {}
};

}  // namespace Orvane::details
