// nxSamplePattern: a bucket's sub-pixel sample indexes, shutter times, lens offsets and strata,
// and the stochastic rasterisation of micropolygons into its sample buffer and depth map.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class nxMersenneTwister;

// A permutation of 0..n-1: position i takes the (u mod (n - i) + 1)-th unused value in increasing
// order, u one draw of rand per position.
std::vector<int> nxRandomPermutation(nxMersenneTwister& rand, int n);
// The order of an r x r grid (position y * r + x -> sample index): for r >= 2 four positions are
// fixed first (0, r/2, r(r/2), (r/2)(r+1) -> 0, N/4, N/2, 6N/8), then each free position draws
// among the values left.
std::vector<int> nxStratifiedOrder(nxMersenneTwister& rand, int r);

// One corner of a micropolygon in absolute sub-pixel coordinates; depth is reciprocal (greater is
// nearer).
struct nxSamplePoint {
  float x = 0.0f, y = 0.0f, depth = 0.0f;
};

// One copy of a micropolygon, moved to its sample's time and lens offset.
struct nxSampleTri {
  nxSamplePoint corners[3];  // absolute sub-pixel coordinates
  nxSamplePoint p[3];        // the corners sorted by y
  float depthMin = 0.0f, depthMax = 0.0f;
  int64_t xMin = 0, xMax = 0;  // corner x relative to the origin, rounded down
  // Edges as (dx/dy, ddepth/dy): upper part P0..P1, lower part P2..P1.
  float upperLeft[2] = {0, 0}, upperRight[2] = {0, 0};
  float lowerLeft[2] = {0, 0}, lowerRight[2] = {0, 0};
};

// Every table comes from a twister seeded with 0, so all buckets of all renders share them and a
// pixel's pattern depends only on its absolute position modulo 64. Used by one thread.
class nxSamplePattern {
 public:
  static constexpr int kTileSize = 64;
  static constexpr int kTileEntries = kTileSize * kTileSize;

  enum Mode : int { kWrite = 0, kOcclusionQuery = 1, kDepthTestedWrite = 2 };

  // sampleBuffer: width x height records of recordSize bytes (a multiple of 12), row-major;
  // depthMap: width x height floats. r = q >= 1 (the render's anti-aliasing level).
  nxSamplePattern(unsigned char* sampleBuffer, int recordSize, float* depthMap, int originX,
                  int originY, int width, int height, int r, int q, float lensScaleX,
                  float lensScaleY, float focusDistance, float aperture);
  nxSamplePattern(const nxSamplePattern&) = delete;
  nxSamplePattern& operator=(const nxSamplePattern&) = delete;

  int R() const { return r_; }
  int Q() const { return q_; }
  int N() const { return n_; }
  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The sample index of the sub-pixel at absolute (sx, sy), sx >= -64 R and sy >= -64 Q.
  int PatternIndex(int sx, int sy) const {
    const int ax = sx + kTileSize * r_, ay = sy + kTileSize * q_;
    const int px = ax / r_, cx = ax - r_ * px;
    const int py = ay / q_, cy = ay - q_ * py;
    const int e = (py % kTileSize) * kTileSize + (px % kTileSize);
    return sampleOrder_[static_cast<size_t>((cy * r_ + cx + patternOffsets_[e]) % n_)];
  }

  int SampleOrder(int k) const { return sampleOrder_[static_cast<size_t>(k)]; }
  int PatternOffset(int e) const { return patternOffsets_[static_cast<size_t>(e)]; }
  // Which sub-pixel (cell x, cell y) of the pixel at tile entry e carries sample index i.
  int TileCellX(int i, int e) const { return Tile(i, e)[0]; }
  int TileCellY(int i, int e) const { return Tile(i, e)[1]; }
  float Jitter(int i) const { return jitter_[static_cast<size_t>(i)]; }
  float JitteredIndex(int i) const { return jitteredIndex_[static_cast<size_t>(i)]; }
  // Strata of the lens samples; the ray-traced samples stratify by them too.
  int ColumnStratum(int i) const { return columnStrata_[static_cast<size_t>(i)]; }
  int RowStratum(int i) const { return rowStrata_[static_cast<size_t>(i)]; }
  int StrataCountX() const { return r_; }
  int StrataCountY() const { return q_; }
  float LensX(int i) const { return lensX_[static_cast<size_t>(i)]; }
  float LensY(int i) const { return lensY_[static_cast<size_t>(i)]; }

  // The record every write copies; filled by the micropolygon shading before the writes.
  unsigned char* RecordTemplate() { return recordTemplate_.get(); }
  int RecordSize() const { return recordSize_; }
  void ClearRecordTemplate();

  // Builds the N sample triangles of a micropolygon from its corners at shutter open and close.
  void SetupMicropolygon(const nxSamplePoint open[3], const nxSamplePoint close[3]);
  int SampleTriCount() const { return sampleTriCount_; }
  const nxSampleTri& SampleTri(int i) const {
    return sampleTris_[copiesAlike_ ? 0 : static_cast<size_t>(i)];
  }

  // Draws the sample triangles by mode. The occlusion query answers false at the first covered
  // sub-pixel nearer than the depth map (true when all are hidden); the writes answer true.
  // box (x0, y0, x1, y1), absolute sub-pixels, gets the union of the triangles' clipped extents.
  bool Rasterise(int mode, int* box);

  // Tests: with false, copies that are all alike are still set up and drawn one by one.
  void ShareAlikeCopiesForTests(bool share) { shareAlikeCopies_ = share; }

 private:
  const uint16_t* Tile(int i, int e) const {
    return &tiles_[(static_cast<size_t>(i) * kTileEntries + static_cast<size_t>(e)) * 2];
  }
  void SetupEdges(nxSampleTri& tri) const;
  // False when mode 1 found a visible sub-pixel. Sample index i < 0: every sub-pixel the
  // triangle covers, as all N copies of a micropolygon whose copies are alike draw them.
  bool Draw(const nxSampleTri& tri, int i, int mode);
  bool DrawPart(const nxSampleTri& tri, int i, int mode, int rowFirst, int rowLast,
                const nxSamplePoint& apex, const float* left, const float* right);

  std::vector<nxSampleTri> sampleTris_;
  int sampleTriCount_ = 0;
  // The copies of the last micropolygon have bit for bit the same corners (a still camera without
  // depth of field): one set-up, and one pass over the sub-pixels they cover between them.
  bool copiesAlike_ = false;
  // Every copy's time is finite and not negative and its lens offset zero: copies of a
  // micropolygon that does not move are alike without being compared.
  bool stillCopies_ = false;
  bool shareAlikeCopies_ = true;
  std::unique_ptr<unsigned char[]> recordTemplate_;
  std::vector<int> sampleOrder_;
  std::vector<int> patternOffsets_;
  std::vector<uint16_t> tiles_;  // N tiles x 4096 entries x (cell x, cell y)
  std::vector<float> jitter_;
  std::vector<float> jitteredIndex_;
  int originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
  std::vector<unsigned char*> sampleRows_;
  int recordSize_ = 0;
  std::vector<float*> depthRows_;
  int r_ = 1, q_ = 1, n_ = 1;
  std::vector<int> columnStrata_;
  std::vector<int> rowStrata_;
  std::vector<float> lensX_;
  std::vector<float> lensY_;
  float lensScaleX_ = 0.0f, lensScaleY_ = 0.0f, focusDistance_ = 0.0f, aperture_ = 0.0f;
};
