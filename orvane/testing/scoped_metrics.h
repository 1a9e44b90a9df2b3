// A metrics table of a test's own while it lives, so the values a test stores reach no other.
#pragma once

#include <cstdint>

#include "orvane/core/core_factory.h"
#include "orvane/core/singleton.h"
#include "orvane/resources/metrics.h"

namespace Orvane {
namespace recording {

class ScopedMetrics {
 public:
  ScopedMetrics() {
    auto* own = new Table();
    table_ = &own->metrics;
    OVSingleton<OVMetrics>::SetInstanceFunc(own);  // the singleton owns it from here
  }
  ~ScopedMetrics() { OVSingleton<OVMetrics>::SetStaticInstanceFunc(&metricsInstanceFunc); }
  ScopedMetrics(const ScopedMetrics&) = delete;
  ScopedMetrics& operator=(const ScopedMetrics&) = delete;

  void Set(int32_t key, int32_t value) { table_->AddMetric(metric::OVMetricKey(key), value); }

 private:
  class Table : public OVSingletonInstanceFuncBase<OVMetrics> {
   public:
    OVMetrics* Instance() override { return &metrics; }
    OVMetrics metrics;
  };
  OVMetrics* table_ = nullptr;
};

}  // namespace recording
}  // namespace Orvane
