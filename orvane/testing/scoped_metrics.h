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
  // Tables of their own nest: the one in place before is put back at the end, or, outside every
  // other, the framework's creator (the slot frees a creator it owns when one is installed, so
  // none but our own tables is ever kept to be put back).
  ScopedMetrics() : outer_(innermost_), own_(new Table()) {
    innermost_ = this;
    OVSingleton<OVMetrics>::SetStaticInstanceFunc(own_.get());
  }
  ~ScopedMetrics() {
    innermost_ = outer_;
    if (outer_)
      OVSingleton<OVMetrics>::SetStaticInstanceFunc(outer_->own_.get());
    else
      OVSingleton<OVMetrics>::SetStaticInstanceFunc(&metricsInstanceFunc);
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
  static inline ScopedMetrics* innermost_ = nullptr;
  ScopedMetrics* outer_;
  std::unique_ptr<Table> own_;
};

}  // namespace recording
}  // namespace Orvane
