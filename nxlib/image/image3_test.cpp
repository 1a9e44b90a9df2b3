// Tests of volume images: capacity steps and reuse, the large-block reports and the lookups.
#include "nxlib/image/image3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// An 8-bit grey volume whose voxel (i, j, k) holds i + 10 j + 50 k (mod 256).
void FillRamp(nxImage3& v) {
  for (int k = 0; k < v.SizeZ(); ++k)
    for (int j = 0; j < v.SizeY(); ++j)
      for (int i = 0; i < v.SizeX(); ++i)
        *v.VoxelAddress(i, j, k) = static_cast<unsigned char>((i + 10 * j + 50 * k) % 256);
}

// Decoded as the volume decodes: times the single-precision 1/255.
float Grey(int i, int j, int k) {
  return static_cast<float>((i + 10 * j + 50 * k) % 256) * (1.0f / 255.0f);
}

}  // namespace

TEST(Image3, CapacityGrowsInFivePercentStepsAndShrinksBelowNinetyPercent) {
  nxImage3 v(1, 1);
  ASSERT_TRUE(v.Init(0, 0, 0, 100, 100, 100));
  EXPECT_EQ(v.Capacity(), 1041744);
  unsigned char* block = v.Voxels();
  block[0] = 77;
  ASSERT_TRUE(v.Init(1, 2, 3, 95, 100, 100));
  EXPECT_EQ(v.Voxels(), block) << "950,000 bytes fit the block";
  EXPECT_EQ(v.Capacity(), 1041744);
  EXPECT_EQ(v.Voxels()[0], 77) << "a kept block keeps its bytes";
  EXPECT_EQ(v.OriginZ(), 3);
  EXPECT_EQ(v.SizeX(), 95);
  ASSERT_TRUE(v.Init(0, 0, 0, 80, 100, 100));
  EXPECT_EQ(v.Capacity(), nxImage3::CapacityFor(800000));
  EXPECT_GE(v.Capacity(), 800000);
  EXPECT_LT(v.Capacity(), 800000 * 1.05 + 1);
  // A layout change counts in bytes: three float channels need twelve times as many.
  ASSERT_TRUE(v.Init(0, 0, 0, 10, 10, 10, 3, 4));
  EXPECT_EQ(v.BytesPerVoxel(), 12);
  EXPECT_GE(v.Capacity(), 12000);
  v.Clear();
  EXPECT_EQ(v.FColFromPixel(v.VoxelAddress(9, 9, 9)), nxFCol(0, 0, 0));
}

TEST(Image3, ZeroVoxelsAndZeroBytesPerVoxel) {
  nxImage3 v(1, 1);
  ASSERT_TRUE(v.Init(0, 0, 0, 4, 4, 4));
  EXPECT_TRUE(v.Init(0, 0, 0, 0, 4, 4));
  EXPECT_FALSE(v.HasVoxels());
  EXPECT_EQ(v.Capacity(), 0);
  EXPECT_EQ(v.F4ColLookupLinear(1, 1, 1, 0, 0, 0), nxF4Col(0, 0, 0, 0));
  nxImage3 empty;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(empty.Init(0, 0, 0, 2, 2, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: nxImage3: unable to allocate pixelmap with zero bytes per pixel\n");
  EXPECT_FALSE(empty.HasVoxels());
  EXPECT_EQ(empty.FColLookupSmooth(1, 1, 1, 1, 1, 1), nxFCol(0, 0, 0));
}

// Blocks of 1000 MB and more are reported when allocated and freed; the block is never touched.
TEST(Image3, LargeBlocksAreReported) {
  nxImage3 v(1, 1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(v.Init(0, 0, 0, 1024, 1024, 1000));
  const std::string allocated = testing::internal::GetCapturedStdout();
  const long long mb = std::llround(static_cast<double>(v.Capacity()) / 1048576.0);
  EXPECT_EQ(allocated, "nxImage3: allocated ~" + std::to_string(mb) + " Mb\n");
  testing::internal::CaptureStdout();
  v.Cleanup();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "nxImage3: freed ~" + std::to_string(mb) + " Mb\n");
  EXPECT_EQ(v.Capacity(), 0);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(v.Init(0, 0, 0, 1024, 1024, 900));
  v.Cleanup();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "below 1000 MB nothing is printed";
}

TEST(Image3, TrilinearLookupCentresVoxelsAtHalves) {
  nxImage3 v(1, 1);
  ASSERT_TRUE(v.Init(5, 5, 5, 6, 6, 8));
  FillRamp(v);
  const nxF4Col c = v.F4ColLookupLinear(2.5, 3.5, 4.5, 0, 0, 0);
  EXPECT_EQ(c, nxF4Col(Grey(2, 3, 4), Grey(2, 3, 4), Grey(2, 3, 4), 1.0f));
  // Wrapped z at 0.25: slice 7 weighs 0.25, slice 0 weighs 0.75.
  const float wrapped = v.F4ColLookupLinear(1.5, 1.5, 0.25, 0, 0, 1).r;
  EXPECT_NEAR(wrapped, 0.25f * Grey(1, 1, 7) + 0.75f * Grey(1, 1, 0), 1e-6f);
  // Clamped z there is slice 0 alone; x between voxels 3 and 4 blends them.
  EXPECT_NEAR(v.F4ColLookupLinear(1.5, 1.5, 0.25, 0, 0, 0).r, Grey(1, 1, 0), 1e-6f);
  EXPECT_NEAR(v.F4ColLookupLinear(4.25, 0.5, 0.5, 0, 0, 0).r,
              0.25f * Grey(3, 0, 0) + 0.75f * Grey(4, 0, 0), 1e-6f);
  // Coordinates far outside, wrapped or not, and NaN still read inside the block (the
  // sanitizer run checks the addresses).
  for (unsigned char wrap : {0, 1}) {
    (void)v.F4ColLookupLinear(1e20, -1e20, NAN, wrap, wrap, wrap);
    (void)v.F4ColLookupSmooth(-3e9, 3e9, NAN, wrap, wrap, wrap);
  }
}

TEST(Image3, SmoothLookupWeighsTheQuadraticKernel) {
  nxImage3 v(4, 4);
  ASSERT_TRUE(v.Init(0, 0, 0, 5, 5, 5));
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        auto* p = reinterpret_cast<float*>(v.VoxelAddress(i, j, k));
        p[0] = static_cast<float>(i);
        p[1] = 2.0f;
        p[2] = static_cast<float>(k * k);
        p[3] = 0.5f;
      }
  // At a voxel centre the taps weigh 0.25, 0.5, 0.25 (the fourth 0) on each axis.
  const nxF4Col c = v.F4ColLookupSmooth(2.5, 2.5, 2.5, 0, 0, 0);
  EXPECT_NEAR(c.r, 2.0f, 1e-6f);
  EXPECT_NEAR(c.g, 2.0f, 1e-6f);
  EXPECT_NEAR(c.b, 0.25f * 1 + 0.5f * 4 + 0.25f * 9, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-6f);
  // Wrapped x at the first centre takes the last voxel as its left neighbour.
  EXPECT_NEAR(v.FColLookupSmooth(0.5, 2.5, 2.5, 1, 0, 0).r, 0.25f * 4 + 0.25f * 1, 1e-6f);
  EXPECT_NEAR(v.FColLookupSmooth(0.5, 2.5, 2.5, 0, 0, 0).r, 0.25f * 1, 1e-6f);
}

TEST(Image3, DecodesLikeImages) {
  nxImage3 v(1, 2);
  ASSERT_TRUE(v.Init(0, 0, 0, 2, 1, 1, 1, 2, true));
  const int16_t low = -32768;
  std::memcpy(v.VoxelAddress(0, 0, 0), &low, 2);
  EXPECT_FLOAT_EQ(v.FColFromPixel(v.VoxelAddress(0, 0, 0)).g, -32768.0f / 65535.0f);
  EXPECT_EQ(v.F4ColFromPixel(v.VoxelAddress(0, 0, 0)).a, 1.0f);
  ASSERT_TRUE(v.Init(0, 0, 0, 2, 1, 1, 1, 2));
  const uint16_t high = 65535;
  std::memcpy(v.VoxelAddress(1, 0, 0), &high, 2);
  EXPECT_FLOAT_EQ(v.FColFromPixel(v.VoxelAddress(1, 0, 0)).r, 1.0f);
  ASSERT_TRUE(v.Init(0, 0, 0, 1, 1, 1, 2, 1));
  EXPECT_EQ(v.F4ColFromPixel(v.Voxels()), nxF4Col(0, 0, 0, 1)) << "two channels decode black";
}

// The shrink threshold lies at 0.9 of the capacity: 0.9 x 1,041,744 = 937,569.6 bytes.
TEST(Image3, ABlockIsKeptDownToNinetyPercentOfItsCapacity) {
  nxImage3 v(1, 1);
  ASSERT_TRUE(v.Init(0, 0, 0, 100, 100, 100));
  const unsigned char* block = v.Voxels();
  ASSERT_TRUE(v.Init(0, 0, 0, 937570, 1, 1));
  EXPECT_EQ(v.Voxels(), block);
  EXPECT_EQ(v.Capacity(), 1041744);
  ASSERT_TRUE(v.Init(0, 0, 0, 937569, 1, 1));
  // ceil(1.05^n) with n = ceil(ln(937,569) / ln(1.05)) = 282.
  EXPECT_EQ(v.Capacity(), 944893);
  // 800,000 bytes: n = 279.
  ASSERT_TRUE(v.Init(0, 0, 0, 80, 100, 100));
  EXPECT_EQ(v.Capacity(), 816234);
}

TEST(Image3, InitResetsTheValueScaleAndOffset) {
  nxImage3 v(1, 1);
  EXPECT_EQ(v.ValueScale(), 1.0);
  EXPECT_EQ(v.ValueOffset(), 0.0);
  ASSERT_TRUE(v.Init(0, 0, 0, 2, 2, 2));
  v.SetValueScale(3.0);
  v.SetValueOffset(-1.5);
  ASSERT_TRUE(v.Init(0, 0, 0, 2, 2, 2));
  EXPECT_EQ(v.ValueScale(), 1.0);
  EXPECT_EQ(v.ValueOffset(), 0.0);
}

// Sizes whose bytes pass 64 bits, or whose power step does, are allocation failures with their
// size: never a wrapped need that passes with a small block or none.
TEST(Image3, ABlockBeyondSixtyFourBitsIsAnAllocationFailure) {
  const struct {
    int x, y, z;
    const char* message;
  } kCases[] = {
      // 2^64 bytes, 0 in 64 bits.
      {2097152, 2097152, 4194304,
       "ERROR: nxImage3: unable to allocate pixelmap: size 17592186044416.000 Mb\n"},
      // 2^63 - 1 bytes (7^2 x 73 x 127 = 454279, 337 x 92737, 649657): its power step does not.
      {454279, 31252369, 649657,
       "ERROR: nxImage3: unable to allocate pixelmap: size 8796093022208.000 Mb\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.z);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The second case really asks the allocator for 2^63 bytes, which AddressSanitizer and
    // ThreadSanitizer answer by stopping the process rather than by failing the allocation.
    if (c.x == 454279) continue;
#endif
    nxImage3 v(1, 1);
    ASSERT_TRUE(v.Init(0, 0, 0, 4, 4, 4));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(v.Init(0, 0, 0, c.x, c.y, c.z));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_FALSE(v.HasVoxels());
    EXPECT_EQ(v.Capacity(), 0);
    EXPECT_EQ(v.SizeX(), 0);
  }
}
