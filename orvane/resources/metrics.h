// The layout metrics singleton: integer metrics by key, the caller's default when missing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "orvane/core/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
namespace metric {

// An ordered key type, a platform interface that fills a table, and the singleton that owns both.
// The OVMetrics constructor runs CreateImplementation, which has the platform's implementation
// populate the map; without one the map stays empty and lookups give the caller's default.
// AddMetric later changes that same map.
class OVMetricKey {
 public:
  OVMetricKey() = default;
  explicit OVMetricKey(int32_t value) : value_(value) {}
  int32_t GetValue() const { return value_; }
  // std::map both orders and matches keys by this operator.
  bool operator<(const OVMetricKey& other) const { return value_ < other.value_; }
  bool operator==(const OVMetricKey& other) const { return value_ == other.value_; }

 private:
  int32_t value_ = 0;
};

}  // namespace metric

namespace details {
class OVMetricsImp {
 public:
  virtual ~OVMetricsImp() = default;
  virtual void Populate(std::map<metric::OVMetricKey, int32_t>& map) = 0;
};
}  // namespace details

class OVMetrics : public OVObject, public OVSingleton<OVMetrics> {
 public:
  OVMetrics();
  ~OVMetrics() override;

  virtual void CreateImplementation();

  int32_t GetMetric(const metric::OVMetricKey& key, int32_t defaultValue) const;
  int32_t GetMetric(int32_t key, int32_t defaultValue) const {
    return GetMetric(metric::OVMetricKey(key), defaultValue);
  }
  // Replaces the value of a key already present; returns true either way.
  bool AddMetric(const metric::OVMetricKey& key, int32_t value);

 private:
  std::unique_ptr<details::OVMetricsImp> imp_;
  std::map<metric::OVMetricKey, int32_t> metrics_;
};

}  // namespace Orvane
