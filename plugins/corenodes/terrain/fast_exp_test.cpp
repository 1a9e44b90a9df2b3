// Tests of the power fractals' exponentials.
#include "plugins/corenodes/terrain/fast_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(PowerFractalFastExp, MatchesItsBitConstructionAndClamps) {
  nxFastExp scratch;
  struct Case {
    double x;
    double want;
  };
  // Builds a double from its upper word with the lower word 0, the layout PF_FastExp writes, so
  // the cases can be compared exactly.
  const auto bits = [](uint32_t upper) {
    const uint64_t b = static_cast<uint64_t>(upper) << 32;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  // At x = 20 the formula gives 1102887954.9, truncated to 1102887954, the word used above 20, so
  // the result doesn't jump at the upper limit.
  const Case kCases[] = {
      {0.0, bits(1072632447u)},
      {1.0, bits(static_cast<uint32_t>(static_cast<int32_t>(1512775.3951951822 + 1072632447.0)))},
      {-3.5,
       bits(static_cast<uint32_t>(static_cast<int32_t>(-3.5 * 1512775.3951951822 + 1072632447.0)))},
      {20.0,
       bits(static_cast<uint32_t>(static_cast<int32_t>(20 * 1512775.3951951822 + 1072632447.0)))},
      {20.5, 482087424.0},
      {-20.5, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(PF_FastExp(c.x, scratch), c.want);
  }
  EXPECT_TRUE(std::isnan(PF_FastExp(std::nan(""), scratch)));
  EXPECT_EQ(bits(1102887954u), 482087424.0);
  // The upper word for 1 is 1074145222, which is about 2.769 against e = 2.718, an error near
  // 0.05.
  EXPECT_NEAR(PF_FastExp(1.0, scratch), std::exp(1.0), 0.1);
  EXPECT_EQ(PF_PreciseExp(1.5, scratch), std::exp(1.5));
}

}  // namespace
