// Tests of the byte-order conversions.
#include "nxlib/foundation/byte_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Checks the conversions against fixed byte patterns and by round trips. FromBytes builds a value
// from bytes in memory order, so expectations can be written as a file would store them, and
// SameBits compares results by representation. The tests go from the meaning of each direction,
// through the integer widths, to floating-point values. The expected numbers hold for a
// little-endian host, which the header demands.
template <typename T>
T FromBytes(const unsigned char* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Compares memory instead of using ==, which would call a NaN unequal to itself and take -0.0 for
// 0.0.
template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ByteOrder, BigEndianDirectionsReverseTheBytes) {
  const unsigned char forward[4] = {1, 2, 3, 4};
  const unsigned char backward[4] = {4, 3, 2, 1};
  // On this host the bytes load as v = 0x04030201 and r = 0x01020304.
  const uint32_t v = FromBytes<uint32_t>(forward);
  const uint32_t r = FromBytes<uint32_t>(backward);
  EXPECT_EQ(Orvane::OVSwapUInt32_b2n(v), r);
  EXPECT_EQ(Orvane::OVSwapUInt32_n2b(v), r);
  EXPECT_EQ(Orvane::OVSwapUInt32_b2l(v), r);
  EXPECT_EQ(Orvane::OVSwapUInt32_l2b(v), r);
  EXPECT_EQ(Orvane::OVSwapUInt32_n2l(v), v);
  EXPECT_EQ(Orvane::OVSwapUInt32_l2n(v), v);
}

TEST(ByteOrder, EveryWidthReversesAllItsBytes) {
  EXPECT_EQ(Orvane::SwapInt16(0x0102u), 0x0201u);
  EXPECT_EQ(Orvane::SwapInt32(0x01020304u), 0x04030201u);
  EXPECT_EQ(Orvane::SwapInt64(0x0102030405060708ull), 0x0807060504030201ull);
  EXPECT_EQ(Orvane::OVSwapUInt64_b2n(0x00000000000000ffull), 0xff00000000000000ull);
  EXPECT_EQ(Orvane::OVSwapSInt16_n2b(int16_t{-2}), int16_t{-257});  // 0xfffe -> 0xfeff
  // 0x00000001 becomes 0x01000000, which is 16777216.
  EXPECT_EQ(Orvane::OVSwapSInt32_l2b(int32_t{1}), int32_t{16777216});
  EXPECT_EQ(Orvane::OVSwapSInt64_b2l(int64_t{-1}), int64_t{-1});
  // The lowest byte 0x80 moves to the top, where its one set bit is the sign bit, giving the
  // smallest int64_t.
  EXPECT_EQ(Orvane::OVSwapSInt64_b2l(int64_t{0x80}), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Orvane::OVSwapUInt16_l2n(uint16_t{0xabcd}), 0xabcdu);
  EXPECT_EQ(Orvane::OVSwapSInt16_l2n(int16_t{-5}), -5);
}

TEST(ByteOrder, FloatRoundTripsKeepTheBitPattern) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.5,
                            -1e300,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) {
    SCOPED_TRACE(d);
    // A round trip would also pass if neither direction swapped anything; the fixed byte patterns
    // after the loop pin down the reversal itself.
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat64_b2n(Orvane::OVSwapFloat64_n2b(d)), d));
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat64_l2b(Orvane::OVSwapFloat64_b2l(d)), d));
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat64_n2l(d), d));
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat64_l2n(d), d));
    const float f = static_cast<float>(d);
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat32_b2n(Orvane::OVSwapFloat32_n2b(f)), f));
    EXPECT_TRUE(SameBits(Orvane::OVSwapFloat32_n2l(f), f));
  }
  // 1.0f is 00 00 80 3f in memory; reversed it is 3f 80 00 00.
  const unsigned char reversed[4] = {0x3f, 0x80, 0x00, 0x00};
  EXPECT_TRUE(SameBits(Orvane::OVSwapFloat32_n2b(1.0f), FromBytes<float>(reversed)));
  EXPECT_TRUE(SameBits(Orvane::SwapFloat32(1.0f), FromBytes<float>(reversed)));
  // 1.0 as a double is 0x3ff0000000000000, written here with its highest byte first.
  const unsigned char one_be[8] = {0x3f, 0xf0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Orvane::OVSwapFloat64_b2n(FromBytes<double>(one_be)), 1.0);
  EXPECT_EQ(Orvane::SwapFloat64(FromBytes<double>(one_be)), 1.0);
}

}  // namespace
