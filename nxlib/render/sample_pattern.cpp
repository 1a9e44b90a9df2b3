// The sample pattern's tables and its stochastic micropolygon rasteriser.
#include "nxlib/render/sample_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/foundation/mersenne_twister.h"

namespace {

// Values not yet used, counted by a Fenwick tree so that picking the k-th one costs log n.
class UnusedValues {
 public:
  explicit UnusedValues(int n) : n_(n), tree_(static_cast<size_t>(n) + 1, 0) {
    for (int i = 1; i <= n; ++i) {
      tree_[static_cast<size_t>(i)] += 1;
      const int parent = i + (i & -i);
      if (parent <= n) tree_[static_cast<size_t>(parent)] += tree_[static_cast<size_t>(i)];
    }
    step_ = 1;
    while (step_ * 2 <= n) step_ *= 2;
  }
  void Remove(int value) {
    for (int i = value + 1; i <= n_; i += i & -i) tree_[static_cast<size_t>(i)] -= 1;
  }
  // The k-th (1-based) unused value in increasing order.
  int Kth(int k) const {
    int pos = 0;
    for (int s = step_; s > 0; s /= 2) {
      const int next = pos + s;
      if (next <= n_ && tree_[static_cast<size_t>(next)] < k) {
        pos = next;
        k -= tree_[static_cast<size_t>(next)];
      }
    }
    return pos;  // 0-based value
  }

 private:
  int n_;
  int step_ = 1;
  std::vector<int> tree_;
};

bool IsPowerOfTwoUpTo32(int v) {
  return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32;
}

// The sub-pixel index a buffer-relative coordinate falls in: rounded down, not towards zero, so
// that a corner just above or left of the buffer lies outside it (row or column -1) as it does
// in a buffer with an earlier origin; otherwise a micropolygon wholly outside a bucket writes
// the bucket's first row or column and the frame depends on where the buckets are cut. Defined
// for any float (huge or NaN coordinates of a broken micropolygon draw nothing).
int64_t Floor64(double v) {
  constexpr double kLimit = 1e15;
  if (!(v > -kLimit)) return v != v ? 0 : -static_cast<int64_t>(kLimit);
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::floor(v));
}
int FloorInt(float v) {
  const int64_t t = Floor64(v);
  constexpr int64_t kLimit = 1 << 30;
  return static_cast<int>(std::max(-kLimit, std::min(kLimit, t)));
}

float Slope(float num, float den) { return den != 0.0f ? num / den : 0.0f; }

}  // namespace

std::vector<int> nxRandomPermutation(nxMersenneTwister& rand, int n) {
  std::vector<int> out(static_cast<size_t>(std::max(0, n)));
  if (n <= 0) return out;
  UnusedValues unused(n);
  for (int i = 0; i < n; ++i) {
    const uint64_t u = rand.genrand();
    const int k = static_cast<int>(u % static_cast<uint64_t>(n - i)) + 1;
    const int value = unused.Kth(k);
    unused.Remove(value);
    out[static_cast<size_t>(i)] = value;
  }
  return out;
}

std::vector<int> nxStratifiedOrder(nxMersenneTwister& rand, int r) {
  const int n = r * r;
  std::vector<int> out(static_cast<size_t>(n), -1);
  if (n <= 0) return out;
  UnusedValues unused(n);
  int left = n;
  auto fix = [&](int position, int value) {
    out[static_cast<size_t>(position)] = value;
    unused.Remove(value);
    --left;
  };
  if (r >= 2) {
    fix(0, 0);
    fix(r / 2, n / 4);
    fix(r * (r / 2), n / 2);
    fix((r / 2) * (r + 1), 6 * n / 8);
  }
  for (int p = 0; p < n; ++p) {
    if (out[static_cast<size_t>(p)] >= 0) continue;
    const uint64_t u = rand.genrand();
    const int value = unused.Kth(static_cast<int>(u % static_cast<uint64_t>(left)) + 1);
    unused.Remove(value);
    --left;
    out[static_cast<size_t>(p)] = value;
  }
  return out;
}

nxSamplePattern::nxSamplePattern(unsigned char* sampleBuffer, int recordSize, float* depthMap,
                                 int originX, int originY, int width, int height, int r, int q,
                                 float lensScaleX, float lensScaleY, float focusDistance,
                                 float aperture)
    : originX_(originX),
      originY_(originY),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      recordSize_(std::max(0, recordSize)),
      r_(std::max(1, r)),
      q_(std::max(1, q)),
      lensScaleX_(lensScaleX),
      lensScaleY_(lensScaleY),
      focusDistance_(focusDistance),
      aperture_(aperture) {
  n_ = r_ * q_;
  sampleRows_.resize(static_cast<size_t>(height_));
  depthRows_.resize(static_cast<size_t>(height_));
  for (int row = 0; row < height_; ++row) {
    const size_t offset = static_cast<size_t>(row) * static_cast<size_t>(width_);
    sampleRows_[static_cast<size_t>(row)] =
        sampleBuffer ? sampleBuffer + offset * static_cast<size_t>(recordSize_) : nullptr;
    depthRows_[static_cast<size_t>(row)] = depthMap ? depthMap + offset : nullptr;
  }
  recordTemplate_.reset(new unsigned char[static_cast<size_t>(std::max(1, recordSize_))]());

  nxMersenneTwister rand;
  rand.sgenrand(0);
  sampleOrder_ = IsPowerOfTwoUpTo32(r_) && IsPowerOfTwoUpTo32(q_) ? nxStratifiedOrder(rand, r_)
                                                                  : nxRandomPermutation(rand, n_);
  patternOffsets_ = nxRandomPermutation(rand, kTileEntries);

  tiles_.assign(static_cast<size_t>(n_) * kTileEntries * 2, 0);
  for (int e = 0; e < kTileEntries; ++e)
    for (int cy = 0; cy < r_; ++cy)
      for (int cx = 0; cx < r_; ++cx) {
        const int k = cy * r_ + cx;
        const int tile = sampleOrder_[static_cast<size_t>((k + patternOffsets_[e]) % n_)];
        uint16_t* entry =
            &tiles_[(static_cast<size_t>(tile) * kTileEntries + static_cast<size_t>(e)) * 2];
        entry[0] = static_cast<uint16_t>(cx);
        entry[1] = static_cast<uint16_t>(cy);
      }

  columnStrata_ = nxRandomPermutation(rand, r_);
  rowStrata_ = nxRandomPermutation(rand, q_);

  jitter_.resize(static_cast<size_t>(n_));
  jitteredIndex_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    jitter_[static_cast<size_t>(i)] =
        static_cast<float>(static_cast<double>(rand.genrand()) * (1.0 / 4294967296.0));
    jitteredIndex_[static_cast<size_t>(i)] =
        static_cast<float>(i) + jitter_[static_cast<size_t>(i)];
  }

  constexpr double kQuarterPi = 0.7853981633974475;
  constexpr double kHalfPi = 1.570796326794895;
  constexpr double kPi = 3.14159265358979;
  auto guarded = [](double v) { return std::fabs(v) <= 1e-12 ? (v < 0 ? -1e-12 : 1e-12) : v; };
  lensX_.resize(static_cast<size_t>(n_));
  lensY_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    const int c = columnStrata_[static_cast<size_t>(i % r_)];
    const int rs = rowStrata_[static_cast<size_t>(i / r_)];
    double jc = 0.5, jr = 0.5;
    if (n_ >= 2) {
      jr = 0.3 + 0.4 * jitter_[static_cast<size_t>((i + n_ / 2) % n_)];
      jc = 0.3 + 0.4 * jitter_[static_cast<size_t>((i + n_ / 4) % n_)];
    }
    const double a = 2.0 * (rs + jr) / q_ - 1.0;
    const double b = 2.0 * (c + jc) / r_ - 1.0;
    double radius, angle;
    double ratio = b / guarded(a);
    if (ratio >= -1.0 && ratio < 1.0) {
      radius = a;
      angle = ratio * kQuarterPi;
    } else {
      ratio = -a / guarded(b);
      radius = b;
      angle = kHalfPi + ratio * kQuarterPi;
    }
    if (radius <= 0.0) {
      radius = -radius;
      angle += kPi;
    }
    lensX_[static_cast<size_t>(i)] = static_cast<float>(std::sin(angle) * radius * aperture_);
    lensY_[static_cast<size_t>(i)] = static_cast<float>(std::cos(angle) * radius * aperture_);
  }
  // The copies' times and lens offsets as SetupMicropolygon forms them.
  stillCopies_ = true;
  for (int i = 0; i < n_; ++i) {
    const float t = jitteredIndex_[static_cast<size_t>(i)] / static_cast<float>(n_);
    const float lx = lensX_[static_cast<size_t>(i)] * lensScaleX_;
    const float ly = lensY_[static_cast<size_t>(i)] * lensScaleY_;
    if (!(t >= 0.0f) || std::signbit(t) || std::isinf(t) || lx != 0.0f || ly != 0.0f)
      stillCopies_ = false;
  }
}

void nxSamplePattern::ClearRecordTemplate() {
  std::memset(recordTemplate_.get(), 0, static_cast<size_t>(recordSize_));
}

void nxSamplePattern::SetupMicropolygon(const nxSamplePoint open[3], const nxSamplePoint close[3]) {
  if (static_cast<int>(sampleTris_.size()) != n_) sampleTris_.assign(static_cast<size_t>(n_), {});
  float f = 0.0f;
  if (std::fabs(focusDistance_) <= 1e-6f)
    f = focusDistance_ < 0.0f ? -1e6f : 1e6f;
  else
    f = 1.0f / focusDistance_;
  // The corners and their motion, the same for every copy: read once, not again after each
  // copy's writes (which might, for all the compiler knows, have moved them).
  nxSamplePoint from[3], move[3];
  for (int k = 0; k < 3; ++k) {
    from[k] = open[k];
    move[k].x = close[k].x - open[k].x;
    move[k].y = close[k].y - open[k].y;
    move[k].depth = close[k].depth - open[k].depth;
  }
  const float count = static_cast<float>(n_);
  // A corner that does not move (its motion +0, as x - x is for any finite x) lands at the same
  // bits at every time t >= +0, and a lens offset of zero adds a zero that changes no corner
  // then: every copy is the first, which alone is set up, as the comparison below would find.
  int copies = n_;
  if (n_ > 1 && shareAlikeCopies_ && stillCopies_) {
    uint32_t moved = 0;
    for (const nxSamplePoint& m : move) {
      uint32_t bits[3];
      std::memcpy(bits, &m, sizeof bits);
      moved |= bits[0] | bits[1] | bits[2];
    }
    if (moved == 0) copies = 1;
  }
  bool alike = true;
  for (int i = 0; i < copies; ++i) {
    const float t = jitteredIndex_[static_cast<size_t>(i)] / count;
    const float lx = lensX_[static_cast<size_t>(i)] * lensScaleX_;
    const float ly = lensY_[static_cast<size_t>(i)] * lensScaleY_;
    nxSamplePoint corners[3];
    for (int k = 0; k < 3; ++k) {
      nxSamplePoint& p = corners[k];
      p.x = from[k].x + t * move[k].x;
      p.y = from[k].y + t * move[k].y;
      p.depth = from[k].depth + t * move[k].depth;
      p.x += lx * (f - p.depth);
      p.y += ly * (f - p.depth);
    }
    // The set-up is a function of the corners alone: a copy like the first takes its set-up,
    // and while all are alike only the first is kept (SampleTri answers with it).
    const nxSampleTri& first = sampleTris_[0];
    if (i > 0 && shareAlikeCopies_ && std::memcmp(corners, first.corners, sizeof corners) == 0) {
      if (!alike) sampleTris_[static_cast<size_t>(i)] = first;
      continue;
    }
    if (i > 0 && alike) {
      for (int j = 1; j < i; ++j) sampleTris_[static_cast<size_t>(j)] = first;
      alike = false;
    }
    nxSampleTri& tri = sampleTris_[static_cast<size_t>(i)];
    std::copy(corners, corners + 3, tri.corners);
    SetupEdges(tri);
  }
  copiesAlike_ = alike && shareAlikeCopies_;
  sampleTriCount_ = n_;
}

void nxSamplePattern::SetupEdges(nxSampleTri& tri) const {
  // Edges and spans are set up in absolute sub-pixel coordinates: a corner moved to a buffer's
  // origin in float is rounded differently for every origin left of or below it, and the span
  // ends and depths of a micropolygon over a bucket's first columns would depend on the cut.
  nxSamplePoint p[3];
  for (int k = 0; k < 3; ++k) p[k] = tri.corners[k];
  // A stable sort by y without the library's temporary buffer: the first two ordered, then the
  // third merged in from the back, so even unordered values (NaN) land as the library puts them.
  if (p[1].y < p[0].y) std::swap(p[0], p[1]);
  if (p[2].y < p[1].y) {
    const nxSamplePoint third = p[2];
    p[2] = p[1];
    if (third.y < p[0].y) {
      p[1] = p[0];
      p[0] = third;
    } else {
      p[1] = third;
    }
  }
  for (int k = 0; k < 3; ++k) tri.p[k] = p[k];
  tri.depthMin = std::min({p[0].depth, p[1].depth, p[2].depth});
  tri.depthMax = std::max({p[0].depth, p[1].depth, p[2].depth});
  tri.xMin = std::min({Floor64(p[0].x), Floor64(p[1].x), Floor64(p[2].x)}) - originX_;
  tri.xMax = std::max({Floor64(p[0].x), Floor64(p[1].x), Floor64(p[2].x)}) - originX_;

  // Upper part: the edge with the smaller dx/dy is on the left.
  const float longDy = p[2].y - p[0].y;
  const float longS[2] = {Slope(p[2].x - p[0].x, longDy), Slope(p[2].depth - p[0].depth, longDy)};
  const float shortDy = p[1].y - p[0].y;
  const float shortS[2] = {Slope(p[1].x - p[0].x, shortDy),
                           Slope(p[1].depth - p[0].depth, shortDy)};
  const bool longLeft = longS[0] < shortS[0];
  for (int k = 0; k < 2; ++k) {
    tri.upperLeft[k] = longLeft ? longS[k] : shortS[k];
    tri.upperRight[k] = longLeft ? shortS[k] : longS[k];
  }
  // Lower part, seen from P2: the edge with the larger dx/dy is on the left.
  const float lowLongDy = p[0].y - p[2].y;
  const float lowLongS[2] = {Slope(p[0].x - p[2].x, lowLongDy),
                             Slope(p[0].depth - p[2].depth, lowLongDy)};
  const float lowShortDy = p[1].y - p[2].y;
  const float lowShortS[2] = {Slope(p[1].x - p[2].x, lowShortDy),
                              Slope(p[1].depth - p[2].depth, lowShortDy)};
  const bool lowLongLeft = lowLongS[0] > lowShortS[0];
  for (int k = 0; k < 2; ++k) {
    tri.lowerLeft[k] = lowLongLeft ? lowLongS[k] : lowShortS[k];
    tri.lowerRight[k] = lowLongLeft ? lowShortS[k] : lowLongS[k];
  }
}

bool nxSamplePattern::Rasterise(int mode, int* box) {
  // Alike copies have one extent, and each sub-pixel they cover belongs to exactly one of them
  // (the tiles give every sample index one cell of each pixel): one pass draws what theirs do.
  const int copies = copiesAlike_ ? std::min(sampleTriCount_, 1) : sampleTriCount_;
  for (int i = 0; i < copies; ++i) {
    const nxSampleTri& tri = sampleTris_[static_cast<size_t>(i)];
    if (box) {
      const int ex0 = static_cast<int>(std::max<int64_t>(0, tri.xMin)) + originX_;
      const int ey0 = std::max(0, FloorInt(tri.p[0].y) - originY_) + originY_;
      const int ex1 = static_cast<int>(std::min<int64_t>(width_ - 1, tri.xMax)) + originX_;
      const int ey1 = std::min(height_ - 1, FloorInt(tri.p[2].y) - originY_) + originY_;
      if (i == 0) {
        box[0] = ex0, box[1] = ey0, box[2] = ex1, box[3] = ey1;
      } else {
        box[0] = std::min(box[0], ex0);
        box[1] = std::min(box[1], ey0);
        box[2] = std::max(box[2], ex1);
        box[3] = std::max(box[3], ey1);
      }
    }
    if (!Draw(tri, copiesAlike_ ? -1 : i, mode) && mode == kOcclusionQuery) return false;
  }
  return true;
}

bool nxSamplePattern::Draw(const nxSampleTri& tri, int i, int mode) {
  const int y0 = FloorInt(tri.p[0].y) - originY_, y1 = FloorInt(tri.p[1].y) - originY_;
  const int y2 = FloorInt(tri.p[2].y) - originY_;
  if (y0 < y1 && !DrawPart(tri, i, mode, std::max(0, y0), std::min(height_ - 1, y1 - 1), tri.p[0],
                           tri.upperLeft, tri.upperRight))
    return false;
  if (y1 < y2 && !DrawPart(tri, i, mode, std::max(0, y1), std::min(height_ - 1, y2), tri.p[2],
                           tri.lowerLeft, tri.lowerRight))
    return false;
  return true;
}

bool nxSamplePattern::DrawPart(const nxSampleTri& tri, int i, int mode, int rowFirst, int rowLast,
                               const nxSamplePoint& v, const float* left, const float* right) {
  // Read once: the records are written through byte pointers, after which the compiler would
  // read the triangle, the corner and the pattern's fields again for every sub-pixel.
  const float sL = left[0], sR = right[0], dLeft = left[1], dRight = right[1];
  const float vx = v.x, vy = v.y, vDepth = v.depth;
  const float depthMin = tri.depthMin, depthMax = tri.depthMax;
  const int64_t xMin = tri.xMin, xMax = tri.xMax;
  const int originX = originX_, originY = originY_, width = width_;
  const size_t recordSize = static_cast<size_t>(recordSize_);
  const unsigned char* const recordTemplate = recordTemplate_.get();
  const int64_t kR = r_, kQ = q_;
  for (int k = rowFirst; k <= rowLast; ++k) {
    const float y = static_cast<float>(originY + k) + 0.5f;
    const float dy = y - vy;
    // The span's ends are added in double, where the sum of the two floats is exact: rounded in
    // float, it would move an end by a column for some positions.
    const double leftX = static_cast<double>(vx) + (sL < 0.0f ? sL * (dy + 1.0f) : sL * dy);
    const double rightX = static_cast<double>(vx) + (sR > 0.0f ? sR * (dy + 1.0f) : sR * dy);
    const int64_t e = std::max({xMin, int64_t{0}, Floor64(leftX) - originX});
    const int64_t f = std::min({xMax, int64_t{width - 1}, Floor64(rightX) - originX});
    if (e > f) continue;

    const float dL = vDepth + dLeft * dy;
    const float dR = vDepth + dRight * dy;
    float w = (sR - sL) * dy;
    if (std::fabs(w) <= 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
    const float g = (dR - dL) / w;
    // The depth of each sample from its own absolute column, not summed along the span from
    // where the span enters the buffer: a sum rounds differently for every start.
    const float rowOffset = sL * dy;
    auto depthAt = [=](int64_t x) {
      return dL + ((static_cast<float>(originX + x) + 0.5f - vx) - rowOffset) * g;
    };

    float* depthRow = depthRows_[static_cast<size_t>(k)];
    unsigned char* sampleRow = sampleRows_[static_cast<size_t>(k)];
    // False when the query finds the sub-pixel visible.
    auto sample = [&](int64_t x) {
      float& stored = depthRow[x];
      const float z = std::min(depthMax, std::max(depthMin, depthAt(x)));
      switch (mode) {
        case kOcclusionQuery:
          if (z > stored) return false;
          break;
        case kDepthTestedWrite:
          if (z > stored) {
            std::memcpy(sampleRow + static_cast<size_t>(x) * recordSize, recordTemplate,
                        recordSize);
            stored = z;
          }
          break;
        default:
          std::memcpy(sampleRow + static_cast<size_t>(x) * recordSize, recordTemplate, recordSize);
          stored = z;
          break;
      }
      return true;
    };
    if (i < 0) {
      for (int64_t x = e; x <= f; ++x)
        if (!sample(x)) return false;
      continue;
    }

    const int64_t yAbs = originY + k + kTileSize * kQ;
    const int64_t py = yAbs / kQ;
    const int cy = static_cast<int>(yAbs % kQ);
    const uint16_t* tileRow = Tile(i, static_cast<int>(py % kTileSize) * kTileSize);
    auto cell = [tileRow](int64_t px) { return tileRow + (px & (kTileSize - 1)) * 2; };

    // Sub-pixel x = px R - xOffset + cell x: the next pixel's sample is found without a division.
    const int64_t xOffset = originX + kTileSize * kR;
    const int64_t xAbs = xOffset + e;
    int64_t px = xAbs / kR;
    int64_t c = cell(px)[0] - xAbs % kR;
    if (c < 0) {
      ++px;
      c = cell(px)[0] + kR - xAbs % kR;
    }
    int64_t x = e + c;
    const uint16_t* at = cell(px);
    int64_t cellX = at[0];
    int cellRow = at[1];
    while (x <= f) {
      if (cellRow == cy && !sample(x)) return false;
      ++px;
      at = cell(px);
      const int64_t step = kR - cellX + at[0];
      cellX = at[0];
      x += step;
      cellRow = at[1];
    }
  }
  return true;
}
