// Tests of the sample pattern: tables from the seed-0 twister, pattern lookups and the
// rasteriser's three modes.
#include "nxlib/render/sample_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"

namespace {

// The permutation as written: a linear scan for the k-th unused value.
std::vector<int> NaivePermutation(nxMersenneTwister& rand, int n) {
  std::vector<bool> used(static_cast<size_t>(n), false);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    // The draw is reduced exactly as in nxRandomPermutation: with n - i values left, k runs from 1
    // to n - i, so the scan finds a value in each round. With values 0 to 3, value 1 used and k =
    // 2, the scan counts 0, skips 1 and takes 2.
    int k = static_cast<int>(rand.genrand() % static_cast<uint64_t>(n - i)) + 1;
    for (int v = 0; v < n; ++v) {
      if (used[static_cast<size_t>(v)]) continue;
      if (--k == 0) {
        used[static_cast<size_t>(v)] = true;
        out.push_back(v);
        break;
      }
    }
  }
  return out;
}

// Takes the vector by value, since it sorts it and callers still index theirs by position
// afterwards. After sorting, a duplicate, a gap or a negative value puts some element off its
// index. An empty vector passes, so the size has to be checked separately where it matters.
bool IsPermutation(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] != static_cast<int>(i)) return false;
  return true;
}

// A buffer of w x h sub-pixels with one float per record (padded to 12 bytes) and a depth map.
struct Buffers {
  int w, h;
  // nxSamplePattern keeps raw row pointers into this vector and into depth, so neither may be
  // resized, and the Buffers must outlive the pattern built on them.
  std::vector<float> records;  // 3 floats per sub-pixel
  std::vector<float> depth;
  // Depth is reciprocal, so the initial 0 is as far away as can be: a sample with a positive depth
  // passes the first depth-tested write.
  Buffers(int w_, int h_)
      : w(w_),
        h(h_),
        records(static_cast<size_t>(w_ * h_ * 3), 0.0f),
        depth(static_cast<size_t>(w_ * h_), 0.0f) {}
  unsigned char* Records() { return reinterpret_cast<unsigned char*>(records.data()); }
  // Only the first of a record's three floats is read, the one SetTemplate fills. In a buffer 4
  // wide, sub-pixel (1, 2) is record 9 and so float 27.
  float Record(int x, int y) const { return records[static_cast<size_t>((y * w + x) * 3)]; }
  float Depth(int x, int y) const { return depth[static_cast<size_t>(y * w + x)]; }
};

// The whole record is cleared first, so the bytes after the first float are written as zeros and
// not as leftovers of an earlier template. The value stays in force for every later write until it
// is set again.
void SetTemplate(nxSamplePattern& p, float v) {
  p.ClearRecordTemplate();
  std::memcpy(p.RecordTemplate(), &v, sizeof v);
}

// Equal corners at shutter open and close give a motion of +0 for finite coordinates. With lens
// offsets of zero as well, SetupMicropolygon then builds one copy and Rasterise draws all of them
// in a single pass.
void SetupStill(nxSamplePattern& p, nxSamplePoint a, nxSamplePoint b, nxSamplePoint c) {
  const nxSamplePoint corners[3] = {a, b, c};
  p.SetupMicropolygon(corners, corners);
}

}  // namespace

TEST(SamplePattern, PermutationPicksTheKthUnusedValue) {
  for (int n : {1, 2, 7, 100, 4096}) {
    SCOPED_TRACE(n);
    // Two twisters with the same seed let the permutations be compared element by element, and the
    // draw after them shows that both consumed equally many numbers. The pattern's constructor
    // fills its tables in turn from one twister, so one draw more or less would change every table
    // after it.
    nxMersenneTwister a, b;
    a.sgenrand(0);
    b.sgenrand(0);
    EXPECT_EQ(nxRandomPermutation(a, n), NaivePermutation(b, n));
    EXPECT_EQ(a.genrand(), b.genrand());  // one draw per position
  }
}

TEST(SamplePattern, StratifiedOrderFixesFourPositionsFirst) {
  nxMersenneTwister rand;
  rand.sgenrand(0);
  // For r = 4 there are 16 positions. The fixed ones are 0, 4/2 = 2, 4 * 2 = 8 and 2 * 5 = 10,
  // with the values 0, 16/4 = 4, 16/2 = 8 and 96/8 = 12; the other twelve draw from what is left.
  const std::vector<int> order = nxStratifiedOrder(rand, 4);
  ASSERT_EQ(order.size(), 16u);
  EXPECT_TRUE(IsPermutation(order));
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[2], 4);
  EXPECT_EQ(order[8], 8);
  EXPECT_EQ(order[10], 12);
}

TEST(SamplePattern, OneSubPixelPerPixel) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 1, 1, 1.0f, 1.0f, 10.0f, 2.0f);
  EXPECT_EQ(p.N(), 1);
  EXPECT_EQ(p.SampleOrder(0), 0);
  // A stride of 97 is one tile row and 33 columns, so the entries checked are spread over both
  // directions of the 64 x 64 tile.
  for (int e = 0; e < nxSamplePattern::kTileEntries; e += 97) {
    EXPECT_EQ(p.TileCellX(0, e), 0);
    EXPECT_EQ(p.TileCellY(0, e), 0);
  }
  // With R = 1, -64 is the lowest coordinate PatternIndex accepts: adding 64 brings it to 0, and a
  // lower one would give a negative table index.
  for (int s = -64; s < 200; s += 13) EXPECT_EQ(p.PatternIndex(s, s / 2), 0);
  // Stratum (0, 0) with jitter 0.5 is the disk's centre whatever the aperture.
  EXPECT_EQ(p.LensX(0), 0.0f);
  // Both square coordinates are 2 * 0.5 / 1 - 1 = 0, so the radius is 0. The constructor negates a
  // radius that is not positive and turns the angle by pi, which can leave a zero with a minus
  // sign; EXPECT_EQ accepts either zero.
  EXPECT_EQ(p.LensY(0), 0.0f);
  EXPECT_EQ(p.JitteredIndex(0), p.Jitter(0));
}

TEST(SamplePattern, TwoByTwoOrderIsTheIdentityWithoutDraws) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 2, 2, 1.0f, 1.0f, 10.0f, 0.0f);
  // For r = 2 the four fixed positions are 0, 1, 2 and 3 with the values 0, 1, 2 and 3, which is
  // the whole grid, so the loop over free positions has nothing left to draw.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.SampleOrder(k), k);
  // The pattern offsets are therefore the generator's first draws.
  nxMersenneTwister rand;
  // A fresh twister matches only because nothing was drawn before the offsets. For larger r the
  // sample order takes its numbers first and this comparison would not hold.
  rand.sgenrand(0);
  const std::vector<int> offsets = nxRandomPermutation(rand, nxSamplePattern::kTileEntries);
  for (int e = 0; e < nxSamplePattern::kTileEntries; ++e)
    ASSERT_EQ(p.PatternOffset(e), offsets[static_cast<size_t>(e)]) << e;
}

TEST(SamplePattern, ThreeByThreeOrderIsARandomPermutation) {
  Buffers buf(6, 6);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 6, 6, 3, 3, 1.0f, 1.0f, 10.0f, 0.0f);
  std::vector<int> order;
  for (int k = 0; k < 9; ++k) order.push_back(p.SampleOrder(k));
  EXPECT_TRUE(IsPermutation(order));
  nxMersenneTwister rand;
  rand.sgenrand(0);
  // 3 is not a power of two, so the constructor takes the plain permutation of all 9 values,
  // without fixed positions, as the first use of its twister.
  EXPECT_EQ(order, nxRandomPermutation(rand, 9));
}

TEST(SamplePattern, PatternIndexInvertsTheTiles) {
  for (int r : {2, 3, 4}) {
    SCOPED_TRACE(r);
    Buffers buf(8, 8);
    nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 8, 8, r, r, 1.0f, 1.0f, 10.0f,
                      1.0f);
    // The ranges begin at negative coordinates and run past pixel 64, so both the shift by a whole
    // tile and the wrap back to its start are covered. The strides 5 and 3 vary the cell inside
    // the pixel.
    for (int sy = -3 * r; sy < 70 * r; sy += 5) {
      for (int sx = -2 * r; sx < 70 * r; sx += 3) {
        // Integer division rounds towards zero, so the coordinates are moved up by one tile, 64
        // pixels, before dividing. For r = 2 the first pair (-4, -6) becomes (124, 122): pixel
        // column 62, pixel row 61, entry 61 * 64 + 62 = 3966, cell (0, 0).
        const int ax = sx + 64 * r, ay = sy + 64 * r;
        const int e = ((ay / r) % 64) * 64 + (ax / r) % 64;
        const int i = p.PatternIndex(sx, sy);
        ASSERT_EQ(p.TileCellX(i, e), ax % r);
        ASSERT_EQ(p.TileCellY(i, e), ay % r);
      }
    }
    // Within a pixel every sample index owns exactly one sub-pixel.
    for (int px = 0; px < 70; px += 7) {
      // A pixel's offset only rotates the positions of the sample order, modulo N, so the r * r
      // cells of one pixel still receive each index once. The rasteriser's single pass for alike
      // copies relies on this.
      std::vector<int> seen;
      for (int cy = 0; cy < r; ++cy)
        for (int cx = 0; cx < r; ++cx) seen.push_back(p.PatternIndex(px * r + cx, 3 * r + cy));
      EXPECT_TRUE(IsPermutation(seen));
    }
  }
}

TEST(SamplePattern, BucketsSixtyFourPixelsApartSharePatterns) {
  const int r = 4;
  Buffers a(8, 8), b(8, 8);
  nxSamplePattern pa(a.Records(), 12, a.depth.data(), 0, 0, 8, 8, r, r, 1.0f, 1.0f, 10.0f, 1.0f);
  // The second origin is 64 pixels to the right and 128 down, one and two whole tiles, with r = 4
  // sub-pixels to the pixel.
  nxSamplePattern pb(b.Records(), 12, b.depth.data(), 64 * r, 128 * r, 8, 8, r, r, 1.0f, 1.0f,
                     10.0f, 1.0f);
  for (int sy = 0; sy < 64 * r; sy += 7)
    for (int sx = 0; sx < 64 * r; sx += 5)
      ASSERT_EQ(pa.PatternIndex(sx, sy), pb.PatternIndex(sx + 64 * r, sy + 128 * r));
  // The tables come from the same seed and the same aperture, so they are compared for equality,
  // without a tolerance.
  for (int i = 0; i < pa.N(); ++i) {
    EXPECT_EQ(pa.Jitter(i), pb.Jitter(i));
    EXPECT_EQ(pa.LensX(i), pb.LensX(i));
    EXPECT_EQ(pa.LensY(i), pb.LensY(i));
  }
}

TEST(SamplePattern, LensOffsetsLieOnTheApertureDisk) {
  Buffers buf(4, 4);
  const float aperture = 0.25f;
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 4, 4, 1.0f, 1.0f, 10.0f,
                    aperture);
  // The strata tables have r = 4 entries each, not N = 16, so they are indexed by i % r and i / r
  // wherever a sample index is at hand.
  std::vector<int> columns, rows;
  for (int i = 0; i < 4; ++i)
    columns.push_back(p.ColumnStratum(i)), rows.push_back(p.RowStratum(i));
  EXPECT_TRUE(IsPermutation(columns));
  EXPECT_TRUE(IsPermutation(rows));
  // An upper bound on the radius alone would also hold if every offset were zero, so at least one
  // must lie clearly off the centre.
  bool anyOff = false;
  for (int i = 0; i < p.N(); ++i) {
    const float radius = std::hypot(p.LensX(i), p.LensY(i));
    EXPECT_LE(radius, aperture * 1.0001f);
    anyOff = anyOff || radius > 0.01f;
    EXPECT_GE(p.Jitter(i), 0.0f);
    EXPECT_LT(p.Jitter(i), 1.0f);
    EXPECT_FLOAT_EQ(p.JitteredIndex(i), static_cast<float>(i) + p.Jitter(i));
  }
  EXPECT_TRUE(anyOff);
}

TEST(SamplePattern, LensOffsetsMapTheJitteredStrataConcentricallyOntoTheDisk) {
  for (int r : {1, 2, 3, 4}) {
    SCOPED_TRACE(r);
    Buffers buf(4, 4);
    const float aperture = 0.5f;
    nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, r, r, 1.0f, 1.0f, 10.0f,
                      aperture);
    const int n = p.N();
    for (int i = 0; i < n; ++i) {
      // The column stratum belongs to the remainder and the row stratum to the quotient of the
      // sample index, which gives each of the r * r samples its own cell of the square.
      const int c = p.ColumnStratum(i % r), row = p.RowStratum(i / r);
      double jc = 0.5, jr = 0.5;
      // The position inside the cell uses the jitter of the indices n/2 and n/4 further on, not
      // the sample's own, which sets its shutter time. For r = 2 and i = 3 these are indices 1 and
      // 0. A single sample sits in the middle of its cell.
      if (n >= 2) {
        jr = 0.3 + 0.4 * p.Jitter((i + n / 2) % n);
        jc = 0.3 + 0.4 * p.Jitter((i + n / 4) % n);
      }
      // Both coordinates lie inside -1 to 1. For r = 4, stratum 3 with the largest offset 0.7
      // gives 2 * 3.7 / 4 - 1 = 0.85, so the samples stay away from the disk's rim.
      const double a = 2.0 * (row + jr) / r - 1.0, b = 2.0 * (c + jc) / r - 1.0;
      // Concentric square-to-disk: the larger of |a| and |b| is the radius.
      double radius, angle;
      auto guarded = [](double v) { return std::fabs(v) <= 1e-12 ? (v < 0 ? -1e-12 : 1e-12) : v; };
      const double q = b / guarded(a);
      // The ratio picks the wedge of the square. With a = 0.5 and b = 0.25 it is 0.5, so the
      // radius is 0.5 and the angle pi/8. A ratio of exactly 1 goes to the other branch, where the
      // angle comes out as pi/4 as well.
      if (q >= -1.0 && q < 1.0) {
        radius = a, angle = q * M_PI / 4.0;
      } else {
        radius = b, angle = M_PI / 2.0 - a / guarded(b) * M_PI / 4.0;
      }
      // The radius is a signed coordinate; a negative one means the opposite wedge, reached by a
      // positive radius and half a turn.
      if (radius <= 0.0) radius = -radius, angle += M_PI;
      EXPECT_NEAR(p.LensX(i), std::sin(angle) * radius * aperture, 1e-5) << i;
      EXPECT_NEAR(p.LensY(i), std::cos(angle) * radius * aperture, 1e-5) << i;
    }
  }
}

TEST(SamplePattern, SampleCopiesMoveToTheirTimeAndLensOffset) {
  Buffers buf(8, 8);
  const float scaleX = 3.0f, scaleY = 5.0f, focus = 4.0f;
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 8, 8, 2, 2, scaleX, scaleY, focus,
                    0.5f);
  // All corners move by (2, 1) and from depth 0.5 to 0.1, passing the focus at 1/4 = 0.25 when t =
  // 0.625. The lens shift therefore changes sign within the shutter. Unequal lens scales would
  // show the two axes being exchanged.
  const nxSamplePoint open[3] = {{1, 1, 0.5f}, {6, 1, 0.5f}, {1, 6, 0.5f}};
  const nxSamplePoint close[3] = {{3, 2, 0.1f}, {8, 2, 0.1f}, {3, 7, 0.1f}};
  p.SetupMicropolygon(open, close);
  ASSERT_EQ(p.SampleTriCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Copy i has its time in the i-th quarter of the shutter, since the jitter adds less than one
    // step to i.
    const float t = p.JitteredIndex(i) / 4.0f;
    for (int k = 0; k < 3; ++k) {
      // The lens shift uses the depth at the copy's own time, not the one at shutter open, so the
      // depth has to be interpolated first.
      const float depth = open[k].depth + t * (close[k].depth - open[k].depth);
      const nxSamplePoint& c = p.SampleTri(i).corners[k];
      EXPECT_NEAR(c.depth, depth, 1e-6);
      EXPECT_NEAR(
          c.x,
          open[k].x + t * (close[k].x - open[k].x) + p.LensX(i) * scaleX * (1.0f / focus - depth),
          1e-5);
      EXPECT_NEAR(
          c.y,
          open[k].y + t * (close[k].y - open[k].y) + p.LensY(i) * scaleY * (1.0f / focus - depth),
          1e-5);
    }
  }
}

TEST(SamplePattern, WriteCoversPixelCentresInsideTheTriangle) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  SetupStill(p, {0, 0, 0.5f}, {4, 0, 0.5f}, {0, 4, 0.5f});
  SetTemplate(p, 7.0f);
  // The box starts with values that match no expected side: Rasterise assigns the first copy's
  // extent and does not merge it with what the caller passed in.
  int box[4] = {9, 9, 9, 9};
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kWrite, box));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // The right edge crosses the middle of row y at 4 - (y + 0.5), which rounds down to column 3
      // - y. Sub-pixels with x + y = 3 have their centre exactly on that edge and are covered.
      const bool inside = x + y <= 3;
      EXPECT_EQ(buf.Record(x, y), inside ? 7.0f : 0.0f);
      EXPECT_EQ(buf.Depth(x, y), inside ? 0.5f : 0.0f);
    }
  // The corners at 4 lie one sub-pixel outside the buffer; the box is inclusive and clipped to it,
  // hence 3.
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 3);
  EXPECT_EQ(box[3], 3);
}

TEST(SamplePattern, RowSpansReachTheEdgesAtTheRowsOuterSide) {
  // Apex at (4, 0), sides of slope -0.5 and 0.5 down to row 8: a span's left end is taken where a
  // left-leaning edge leaves the row (dy + 1), and likewise the right end of a right-leaning one.
  Buffers buf(8, 8);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 8, 8, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  SetupStill(p, {4, 0, 0.5f}, {0, 8, 0.5f}, {8, 8, 0.5f});
  SetTemplate(p, 7.0f);
  ASSERT_TRUE(p.Rasterise(nxSamplePattern::kWrite, nullptr));
  for (int k = 0; k < 8; ++k) {
    const double dy = k + 0.5;
    // In row 0, dy is 0.5, so the span runs from 4 - 0.75 = 3.25 to 4.75, that is columns 3 to 4.
    // In row 7 it would run from -0.25 to 8.25 and is clipped to the buffer.
    const int first = std::max(0, static_cast<int>(4.0 - 0.5 * (dy + 1)));
    const int last = std::min(7, static_cast<int>(4.0 + 0.5 * (dy + 1)));
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(buf.Record(x, k), x >= first && x <= last ? 7.0f : 0.0f) << x << "," << k;
  }
}

TEST(SamplePattern, OcclusionQueryAndDepthTestedWrite) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  SetupStill(p, {0, 0, 0.5f}, {4, 0, 0.5f}, {0, 4, 0.5f});
  SetTemplate(p, 1.0f);
  // This first write sets the stored depth to exactly 0.5. All corners have that depth, so the
  // depth slopes are zero and the equality checks below do not hang on rounding.
  ASSERT_TRUE(p.Rasterise(nxSamplePattern::kWrite, nullptr));

  // Equal depth is not nearer: hidden, and the depth-tested write keeps the record.
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
  SetTemplate(p, 2.0f);
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr));
  EXPECT_EQ(buf.Record(0, 0), 1.0f);

  // A nearer copy is visible and replaces the records.
  SetupStill(p, {0, 0, 0.7f}, {4, 0, 0.7f}, {0, 4, 0.7f});
  EXPECT_FALSE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
  // The query before this stopped at the first visible sub-pixel and wrote nothing, so the write
  // still meets the old depth of 0.5.
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr));
  EXPECT_EQ(buf.Record(0, 0), 2.0f);
  EXPECT_EQ(buf.Depth(1, 1), 0.7f);
  EXPECT_EQ(buf.Record(3, 3), 0.0f);

  // A farther copy is hidden and writes nothing.
  SetTemplate(p, 3.0f);
  SetupStill(p, {0, 0, 0.1f}, {4, 0, 0.1f}, {0, 4, 0.1f});
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr));
  EXPECT_EQ(buf.Record(0, 0), 2.0f);
}

TEST(SamplePattern, DepthsAreClampedToTheCornerRange) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  SetupStill(p, {0, 0, 0.2f}, {4, 0, 0.6f}, {0, 4, 0.4f});
  ASSERT_TRUE(p.Rasterise(nxSamplePattern::kWrite, nullptr));
  // Only covered sub-pixels are read; the others still hold 0, which is below the lower bound. The
  // depth at a centre is 0.2 + 0.1 x + 0.05 y, for example 0.575 at (3.5, 0.5), and the clamp
  // keeps rounding from passing a corner's value.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x + y <= 3; ++x) {
      EXPECT_GE(buf.Depth(x, y), 0.2f);
      EXPECT_LE(buf.Depth(x, y), 0.6f);
    }
}

TEST(SamplePattern, FlatTriangleDrawsNothing) {
  Buffers buf(4, 4);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 4, 4, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  // All three corners round down to row 1, so the upper and the lower part are both empty,
  // although the triangle reaches across the row's centre at 1.5. The query then finds no visible
  // sub-pixel and answers true, as for a hidden one.
  SetupStill(p, {0, 1.1f, 0.5f}, {4, 1.2f, 0.5f}, {2, 1.9f, 0.5f});
  SetTemplate(p, 5.0f);
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kWrite, nullptr));
  for (float v : buf.records) EXPECT_EQ(v, 0.0f);
}

TEST(SamplePattern, EverySubPixelIsReachedByItsOwnSampleIndex) {
  // With AA 2 the N copies of a large still triangle together write every sub-pixel once.
  const int r = 2;
  Buffers buf(8, 8);
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 6, 10, 8, 8, r, r, 1.0f, 1.0f, 10.0f,
                    0.0f);
  // The long edge is x + y = 40, while the buffer's farthest sub-pixel is at (13, 17), so the
  // whole buffer is covered. The box is then the buffer itself in absolute coordinates.
  SetupStill(p, {-20, -20, 0.5f}, {60, -20, 0.5f}, {-20, 60, 0.5f});
  SetTemplate(p, 1.0f);
  int box[4];
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kWrite, box));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(buf.Depth(x, y), 0.5f) << x << "," << y;
  EXPECT_EQ(box[0], 6);
  EXPECT_EQ(box[1], 10);
  EXPECT_EQ(box[2], 13);
  EXPECT_EQ(box[3], 17);
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
  SetupStill(p, {-20, -20, 0.9f}, {60, -20, 0.9f}, {-20, 60, 0.9f});
  EXPECT_FALSE(p.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
}

// Buckets cut the frame into buffers with their own origins; a micropolygon must write the same
// samples into a buffer whatever its origin, including one that lies just above or left of it.
TEST(SamplePattern, SamplesDoNotDependOnTheBufferOrigin) {
  struct Case {
    const char* name;
    nxSamplePoint a, b, c;
  };
  const Case kCases[] = {
      {"under one sub-pixel left of the cut",
       {3.2f, 4.5f, 0.5f},
       {3.9f, 4.5f, 0.5f},
       {3.5f, 6.5f, 0.5f}},
      {"under one sub-pixel above the cut",
       {4.5f, 2.2f, 0.5f},
       {6.5f, 2.3f, 0.5f},
       {5.5f, 3.9f, 0.5f}},
      {"over both cuts", {2.5f, 2.5f, 0.5f}, {6.5f, 3.0f, 0.5f}, {3.0f, 6.5f, 0.5f}},
      {"a sliver along the cut", {3.7f, 1.0f, 0.5f}, {4.1f, 1.2f, 0.5f}, {3.8f, 7.6f, 0.5f}},
      {"inside the cut buffer", {4.4f, 4.6f, 0.5f}, {7.5f, 5.1f, 0.5f}, {5.2f, 7.8f, 0.5f}},
  };
  // The buffer is cut on both sides, on the left only and above only. For the first case and a cut
  // at column 4, corner x 3.9 rounds down to 3, relative column -1, so the span ends before column
  // 0 and nothing may be written.
  const int kOrigins[][2] = {{4, 4}, {4, 0}, {0, 4}};
  for (const Case& t : kCases) {
    Buffers whole(8, 8);
    nxSamplePattern p(whole.Records(), 12, whole.depth.data(), 0, 0, 8, 8, 1, 1, 1.0f, 1.0f, 10.0f,
                      0.0f);
    SetupStill(p, t.a, t.b, t.c);
    SetTemplate(p, 1.0f);
    p.Rasterise(nxSamplePattern::kWrite, nullptr);
    for (const auto& o : kOrigins) {
      SCOPED_TRACE(testing::Message() << t.name << ", origin " << o[0] << "," << o[1]);
      Buffers cut(8 - o[0], 8 - o[1]);
      nxSamplePattern q(cut.Records(), 12, cut.depth.data(), o[0], o[1], cut.w, cut.h, 1, 1, 1.0f,
                        1.0f, 10.0f, 0.0f);
      SetupStill(q, t.a, t.b, t.c);
      SetTemplate(q, 1.0f);
      q.Rasterise(nxSamplePattern::kWrite, nullptr);
      // Cut coordinates are relative to the origin, so the origin is added to find the same
      // absolute sub-pixel in the whole buffer. Untouched records must agree too, which catches
      // stray writes.
      for (int y = 0; y < cut.h; ++y)
        for (int x = 0; x < cut.w; ++x)
          EXPECT_EQ(cut.Record(x, y), whole.Record(x + o[0], y + o[1])) << "at " << x << "," << y;
    }
  }
}

// Long micropolygons cross many buckets: their span ends and depths come from absolute positions,
// so a buffer cut anywhere holds the very samples and depths of the whole row, also where a
// corner lies far left of its origin and where two triangles meet at nearly one depth.
TEST(SamplePattern, DepthsAndWinnersDoNotDependOnTheBufferOrigin) {
  const nxSamplePoint a{0.123456f, 0.3f, 0.2f}, b{197.777f, 1.9f, 0.9f}, c{3.31f, 7.7f, 0.35f};
  const nxSamplePoint d{199.5f, 7.4f, 0.6f};
  // Each call draws the same two triangles, which share the edge from b to c, in the same order.
  // The order matters: at equal depth the stored record stays, so the first triangle wins a tie.
  auto render = [&](Buffers& buffers, int originX) {
    nxSamplePattern p(buffers.Records(), 12, buffers.depth.data(), originX, 0, buffers.w, buffers.h,
                      1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
    SetupStill(p, a, b, c);
    SetTemplate(p, 1.0f);
    p.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr);
    SetupStill(p, c, b, d);
    SetTemplate(p, 2.0f);
    p.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr);
  };
  Buffers whole(200, 8);
  render(whole, 0);
  for (int origin : {37, 100, 163}) {
    SCOPED_TRACE(testing::Message() << "origin " << origin);
    Buffers cut(200 - origin, 8);
    render(cut, origin);
    // Records and depths are compared exactly, since a tolerance would hide a span or depth that
    // moves with the origin. Counting gives one failure for each origin instead of up to 163 * 8 =
    // 1304.
    int mismatches = 0;
    for (int y = 0; y < cut.h; ++y)
      for (int x = 0; x < cut.w; ++x)
        if (cut.Record(x, y) != whole.Record(x + origin, y) ||
            cut.Depth(x, y) != whole.Depth(x + origin, y))
          ++mismatches;
    EXPECT_EQ(mismatches, 0);
  }
}

// A still micropolygon without depth of field has N alike copies, drawn in one pass over the
// sub-pixels they cover: the records, depths, boxes and query answers are those of the copies
// drawn one by one. So are those of a micropolygon only some of whose copies are alike.
TEST(SamplePattern, AlikeCopiesDrawWhatEachCopyDraws) {
  struct Case {
    const char* name;
    int aa;
    int originX, originY;
  };
  const Case kCases[] = {
      {"AA 2", 2, 0, 0}, {"AA 3, moved origin", 3, 37, 11}, {"AA 4, negative origin", 4, -9, -5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int w = 40, h = 30;
    Buffers shared(w, h), single(w, h);
    nxSamplePattern ps(shared.Records(), 12, shared.depth.data(), c.originX, c.originY, w, h, c.aa,
                       c.aa, 1.0f, 1.0f, 10.0f, 0.0f);
    nxSamplePattern p1(single.Records(), 12, single.depth.data(), c.originX, c.originY, w, h, c.aa,
                       c.aa, 1.0f, 1.0f, 10.0f, 0.0f);
    // This has to come before SetupMicropolygon, which decides whether the copies are shared;
    // Rasterise and SampleTri then follow that decision until the next set-up.
    p1.ShareAlikeCopiesForTests(false);
    nxMersenneTwister rand;
    rand.sgenrand(7);
    auto uniform = [&rand](float lo, float hi) {
      return lo + (hi - lo) * static_cast<float>(rand.genrand() * (1.0 / 4294967296.0));
    };
    const int modes[] = {nxSamplePattern::kWrite, nxSamplePattern::kOcclusionQuery,
                         nxSamplePattern::kDepthTestedWrite};
    for (int t = 0; t < 300; ++t) {
      // Small and large triangles, some reaching past the buffer's edges.
      const float size = t % 3 == 0 ? 12.0f : 2.5f;
      const float x = uniform(c.originX - 4.0f, c.originX + w + 4.0f);
      const float y = uniform(c.originY - 4.0f, c.originY + h + 4.0f);
      nxSamplePoint corners[3];
      for (nxSamplePoint& q : corners)
        q = {x + uniform(-size, size), y + uniform(-size, size), uniform(0.1f, 0.9f)};
      // The mode repeats every 3 triangles, along with the size, and the tiny motion every 4, so
      // 12 triangles meet each combination: moving ones are written at t = 0, queried at t = 4 and
      // depth-tested at t = 8.
      const int mode = modes[t % 3];
      // Some move by a step so small that only some copies land off the first one's corners.
      nxSamplePoint close[3] = {corners[0], corners[1], corners[2]};
      // The corner ends two float steps away, and a copy at time t lands on 2t steps, rounded.
      // Within one binade, t = 0.1 gives 0.2 steps and stays on the corner, while t = 0.6 gives
      // 1.2 and lands one step off.
      if (t % 4 == 0) close[0].x = std::nextafter(std::nextafter(close[0].x, 1e9f), 1e9f);
      ps.SetupMicropolygon(corners, close);
      p1.SetupMicropolygon(corners, close);
      ASSERT_EQ(ps.SampleTriCount(), p1.SampleTriCount());
      // The byte comparison also tells +0 from -0. It works because nxSampleTri has no padding: 80
      // bytes of floats come before its two 64-bit fields. A new field that brings padding would
      // put unspecified bytes into it.
      for (int i = 0; i < ps.SampleTriCount(); ++i)
        ASSERT_EQ(std::memcmp(&ps.SampleTri(i), &p1.SampleTri(i), sizeof(nxSampleTri)), 0)
            << "triangle " << t << ", copy " << i;
      // Each triangle writes its own number, so a record shows which triangle wrote it last.
      SetTemplate(ps, static_cast<float>(t + 1));
      SetTemplate(p1, static_cast<float>(t + 1));
      int boxS[4] = {0, 0, 0, 0}, box1[4] = {0, 0, 0, 0};
      ASSERT_EQ(ps.Rasterise(mode, boxS), p1.Rasterise(mode, box1)) << "triangle " << t;
      // A query that finds a visible sub-pixel returns early, with the box covering just the
      // copies reached. Alike copies share one extent, so the boxes agree even then.
      for (int k = 0; k < 4; ++k) ASSERT_EQ(boxS[k], box1[k]) << "triangle " << t;
    }
    EXPECT_EQ(shared.records, single.records);
    EXPECT_EQ(shared.depth, single.depth);
    // Every sub-pixel of a covering triangle is written once, by its own copy.
    const nxSamplePoint a{c.originX - 50.0f, c.originY - 50.0f, 0.95f};
    const nxSamplePoint b{c.originX + 200.0f, c.originY - 50.0f, 0.95f};
    const nxSamplePoint d{c.originX - 50.0f, c.originY + 200.0f, 0.95f};
    // The long edge is 150 sub-pixels from the origin in x + y and the buffer ends at about 70, so
    // all of it is covered. Depth 0.95 is nearer than the random depths, which stay at or below
    // 0.9, so each sub-pixel must take the new value.
    SetupStill(ps, a, b, d);
    SetTemplate(ps, -1.0f);
    EXPECT_FALSE(ps.Rasterise(nxSamplePattern::kOcclusionQuery, nullptr));
    EXPECT_TRUE(ps.Rasterise(nxSamplePattern::kDepthTestedWrite, nullptr));
    for (float v : shared.depth) EXPECT_EQ(v, 0.95f);
  }
}

// Copies are taken as alike without comparing them only where each is bit for bit the first:
// corners at zeros of either sign, motion in depth alone or by one step, lens offsets of zero
// (of either sign, by a zero scale) before an infinite distance to the focus, and real offsets.
TEST(SamplePattern, CopiesTakenAsAlikeAreTheCopiesComputed) {
  const float inf = std::numeric_limits<float>::infinity();
  const nxSamplePoint a{-0.0f, 0.0f, 0.5f}, b{6.5f, -0.0f, 0.25f}, c{2.0f, 7.0f, -0.0f};
  struct Case {
    const char* name;
    float lensScaleX, lensScaleY, focus, aperture;
    nxSamplePoint closeA;  // the first corner at shutter close
    nxSamplePoint farC;    // the third corner
    bool alike;            // the copies all have the first one's corners
  };
  // Copies skip the comparison only if every motion component has all bits zero. A motion of -0,
  // or the NaN from subtracting an infinite depth from itself, has bits set and goes through it.
  // The one-step depth motion separates the copies because those with t above 0.5, such as copy 5
  // of 9, round up to the next float.
  const Case kCases[] = {
      {"still, zero corners", 1.0f, 1.0f, 10.0f, 0.0f, a, c, true},
      {"moves in depth by a step",
       1.0f,
       1.0f,
       10.0f,
       0.0f,
       {a.x, a.y, std::nextafter(0.5f, 1.0f)},
       c,
       false},
      {"from -0 to +0, a motion of +0", 1.0f, 1.0f, 10.0f, 0.0f, {0.0f, 0.0f, 0.5f}, c, true},
      {"from +0 to -0, a motion of -0", 1.0f, 1.0f, 10.0f, 0.0f, {-0.0f, -0.0f, 0.5f}, c, true},
      {"zero lens scales of both signs", 0.0f, -0.0f, 10.0f, 2.0f, a, c, true},
      {"zero scale, infinite distance to the focus",
       0.0f,
       0.0f,
       10.0f,
       2.0f,
       a,
       {2.0f, 7.0f, -inf},
       true},
      {"focus at zero", 0.0f, 0.0f, 0.0f, 2.0f, a, c, true},
      {"depth of field", 1.0f, 1.0f, 10.0f, 2.0f, a, c, false},
      {"depth of field across only", 1.0f, 0.0f, 10.0f, 2.0f, a, c, false},
      {"depth of field upright only", 0.0f, 1.0f, 10.0f, 2.0f, a, c, false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    Buffers shared(16, 16), single(16, 16);
    nxSamplePattern ps(shared.Records(), 12, shared.depth.data(), 0, 0, 16, 16, 3, 3, k.lensScaleX,
                       k.lensScaleY, k.focus, k.aperture);
    nxSamplePattern p1(single.Records(), 12, single.depth.data(), 0, 0, 16, 16, 3, 3, k.lensScaleX,
                       k.lensScaleY, k.focus, k.aperture);
    p1.ShareAlikeCopiesForTests(false);
    const nxSamplePoint open[3] = {a, b, k.farC}, close[3] = {k.closeA, b, k.farC};
    ps.SetupMicropolygon(open, close);
    p1.SetupMicropolygon(open, close);
    // Likeness is judged on the pattern that sets up each copy separately, so the expected answer
    // does not depend on the shortcut being tested.
    bool alike = true;
    for (int i = 0; i < p1.SampleTriCount(); ++i) {
      ASSERT_EQ(std::memcmp(&ps.SampleTri(i), &p1.SampleTri(i), sizeof(nxSampleTri)), 0)
          << "copy " << i;
      alike = alike && std::memcmp(p1.SampleTri(i).corners, p1.SampleTri(0).corners,
                                   sizeof(nxSampleTri::corners)) == 0;
    }
    EXPECT_EQ(alike, k.alike);
    SetTemplate(ps, 1.0f);
    SetTemplate(p1, 1.0f);
    int boxS[4] = {0, 0, 0, 0}, box1[4] = {0, 0, 0, 0};
    EXPECT_TRUE(ps.Rasterise(nxSamplePattern::kWrite, boxS));
    EXPECT_TRUE(p1.Rasterise(nxSamplePattern::kWrite, box1));
    EXPECT_TRUE(std::equal(boxS, boxS + 4, box1));
    // Bytes are compared because a NaN depth is unequal to itself under the float comparison,
    // while -0 and +0 would count as equal.
    EXPECT_EQ(0, std::memcmp(shared.records.data(), single.records.data(),
                             shared.records.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(shared.depth.data(), single.depth.data(),
                             shared.depth.size() * sizeof(float)));
  }
}

TEST(SamplePattern, TheBoxIsTheUnionOfEveryCopysExtent) {
  // Five by five copies spread by the lens: the first lies inside the others' span across x, so
  // the box is what every copy adds to it.
  Buffers buf(32, 32);
  // The shift is the lens offset times 10 * (0.1 - 0.5) = -4. Offsets stay within 0.5 * 0.88 =
  // 0.44, so no copy moves by more than 1.76 and all remain inside the 32 x 32 buffer. The
  // expected box therefore needs no clipping.
  nxSamplePattern p(buf.Records(), 12, buf.depth.data(), 0, 0, 32, 32, 5, 5, 10.0f, 10.0f, 10.0f,
                    0.5f);
  SetupStill(p, {12, 12, 0.5f}, {18, 12, 0.5f}, {12, 18, 0.5f});
  SetTemplate(p, 7.0f);
  int expected[4] = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)}, first[4] = {0, 0, 0, 0};
  for (int i = 0; i < p.N(); ++i) {
    const nxSamplePoint* c = p.SampleTri(i).corners;
    int own[4] = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int k = 0; k < 3; ++k) {
      own[0] = std::min(own[0], static_cast<int>(std::floor(c[k].x)));
      own[1] = std::min(own[1], static_cast<int>(std::floor(c[k].y)));
      own[2] = std::max(own[2], static_cast<int>(std::floor(c[k].x)));
      own[3] = std::max(own[3], static_cast<int>(std::floor(c[k].y)));
    }
    if (i == 0) std::copy(own, own + 4, first);
    expected[0] = std::min(expected[0], own[0]);
    expected[1] = std::min(expected[1], own[1]);
    expected[2] = std::max(expected[2], own[2]);
    expected[3] = std::max(expected[3], own[3]);
  }
  // These two checks make sure the test can tell the difference: if the first copy already spanned
  // the full width, a box taken from it alone would pass across x.
  ASSERT_LT(expected[0], first[0]);
  ASSERT_GT(expected[2], first[2]);
  int box[4] = {99, 99, 99, 99};
  EXPECT_TRUE(p.Rasterise(nxSamplePattern::kWrite, box));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(box[k], expected[k]) << k;
}
