// Tests of the tests' own metrics tables: they nest, and each puts back a working table.
#include "orvane/testing/scoped_metrics.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

int32_t Seen(int32_t key) { return OVMetrics::Instance()->GetMetric(key, -1); }

// The slot frees a creator it owns when another is installed: a table of a test's own must never
// put such a creator back. Before, the framework's table was then a freed one and the next
// metric read crashed.
TEST(ScopedMetrics, TablesNestAndLeaveAWorkingTableAfterAnOwnedCreator) {
  OVSingleton<OVMetrics>::SetInstanceFunc(new OVSingletonInstanceFunc<OVMetrics>());
  {
    recording::ScopedMetrics outer;
    outer.Set(-9401, 1);
    {
      recording::ScopedMetrics inner;
      inner.Set(-9401, 2);
      EXPECT_EQ(Seen(-9401), 2);
    }
    EXPECT_EQ(Seen(-9401), 1);
  }
  EXPECT_EQ(Seen(-9401), -1);
  EXPECT_EQ(OVSingleton<OVMetrics>::GetInstanceFunc(), &metricsInstanceFunc);
}

}  // namespace
}  // namespace Orvane
