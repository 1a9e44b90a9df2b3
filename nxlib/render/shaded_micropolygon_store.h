// nxShadedMicropolygonStore: what buckets shaded near their edges, for the next bucket that
// shades the same triangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nxlib/foundation/seqlock_table.h"

class nxRenderTri;

// A bucket renders the samples of its own pixels and of a margin around them, so a micropolygon
// near its edge is shaded again by every bucket whose samples it covers, and so is the parent it
// blends towards: on the whole-planet water frame a quarter of the micropolygons and parents
// shaded had been shaded before, on the example at 480 x 270 on 8 workers 6 %, on the bare
// terrain 10 %, each with its reflection and shadow rays. Dicing is the same in every bucket, and
// a triangle's shading depends on nothing but the triangle (its draws are seeded by its shading
// point), so what one bucket worked out is the very thing the next would: buckets leave the
// triangles near their edges here and take them from here.
//
// One store keeps one kind of value of a fixed count of floats (a micropolygon's sample record
// and opacity, or a parent's shading results). Shared by the workers of a pass (nxSeqlockTable:
// nobody waits). A key holds the target, the group and the material as they are and a 128-bit
// hash of the triangle's corners, normals, texture positions, morph weights, scene triangle and
// the parent shading it blends towards. What no slot holds any more is shaded again.
class nxShadedMicropolygonStore {
 public:
  // The slots take at most this many bytes, and are at most 2^kMaxBits.
  static constexpr size_t kMaxBytes = size_t{16} << 20;
  static constexpr int kMaxBits = 17;
  static constexpr int kKeyWords = 5;
  // Longer values (records of more than 64 images) are not kept.
  static constexpr int kMaxFloats = 3 * 64 + 3;

  struct Key {
    uint64_t words[kKeyWords];
  };

  // floats: the longest value kept; slots: how many are wanted (the table takes the power of two
  // at or above, within the limits).
  nxShadedMicropolygonStore(int floats, size_t slots);
  // The slots a pass of this many pixels wants: four a pixel. The triangles near the buckets'
  // edges are a small share of the frame's, and the first bucket to shade one is seldom long
  // before the next.
  static size_t SlotsForPixels(int64_t pixels) {
    return pixels > 0 ? static_cast<size_t>(pixels) * 4 : 1;
  }
  nxShadedMicropolygonStore(const nxShadedMicropolygonStore&) = delete;
  nxShadedMicropolygonStore& operator=(const nxShadedMicropolygonStore&) = delete;

  // The key of the triangle as target renders it.
  static Key KeyOf(const nxRenderTri& tri, const void* target);

  int Floats() const { return floats_; }
  size_t Slots() const { return table_.Slots(); }
  size_t Bytes() const { return table_.Bytes(); }
  // Whether values of count floats are kept.
  bool Usable(int count) const { return count >= 0 && count <= floats_ && floats_ <= kMaxFloats; }

  // The value (count floats) kept under key.
  bool Find(const Key& key, int count, float* value) const;
  // Keeps it under key, over what its slot held.
  void Offer(const Key& key, int count, const float* value);

 private:
  static int ValueWords(int floats) { return (floats + 1) / 2; }
  static constexpr int kMaxValueWords = (kMaxFloats + 1) / 2;
  static int BitsFor(int floats, size_t slots);
  size_t IndexOf(const Key& key) const { return static_cast<size_t>(key.words[3] >> (64 - bits_)); }

  int floats_;
  int bits_;
  nxSeqlockTable table_;
};
