// A metrics table of a test's own while it lives, so the values a test stores reach no other.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/core_factory.h"
#include "orvane/core/singleton.h"
#include "orvane/resources/metrics.h"

namespace Orvane {
namespace recording {

class ScopedMetrics {
 public:
  // The creator in place before is put back at the end, so tables of their own nest.
  ScopedMetrics() : before_(OVSingleton<OVMetrics>::GetInstanceFunc()), own_(new Table()) {
    OVSingleton<OVMetrics>::SetStaticInstanceFunc(own_.get());
  }
  ~ScopedMetrics() {
    OVSingleton<OVMetrics>::SetStaticInstanceFunc(before_ ? before_ : &metricsInstanceFunc);
  }
  ScopedMetrics(const ScopedMetrics&) = delete;
  ScopedMetrics& operator=(const ScopedMetrics&) = delete;

  void Set(int32_t key, int32_t value) { own_->metrics.AddMetric(metric::OVMetricKey(key), value); }

 private:
  class Table : public OVSingletonInstanceFuncBase<OVMetrics> {
   public:
    OVMetrics* Instance() override { return &metrics; }
    OVMetrics metrics;
  };
  OVSingletonInstanceFuncBase<OVMetrics>* before_;
  std::unique_ptr<Table> own_;
};

}  // namespace recording
}  // namespace Orvane
