// The layout metrics singleton.
#include "orvane/resources/metrics.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

OVMetrics::OVMetrics() {
  // Not virtual here: construction must fill the table from the platform.
  OVMetrics::CreateImplementation();
}

OVMetrics::~OVMetrics() = default;

void OVMetrics::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMetricsImp());
  if (imp_) imp_->Populate(metrics_);
}

int32_t OVMetrics::GetMetric(const metric::OVMetricKey& key, int32_t defaultValue) const {
  const auto it = metrics_.find(key);
  return it != metrics_.end() ? it->second : defaultValue;
}

bool OVMetrics::AddMetric(const metric::OVMetricKey& key, int32_t value) {
  metrics_[key] = value;
  return true;
}

}  // namespace Orvane
