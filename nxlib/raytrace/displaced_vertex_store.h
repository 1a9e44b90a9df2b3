// nxDisplacedVertexStore: split vertices displaced by any worker of a pass, for the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "nxlib/foundation/seqlock_table.h"
#include "nxlib/foundation/vector.h"

// The hash of an interpolated position that picks its slot, in the threads' edge caches and in
// the pass's store alike (each takes as many of its top bits as it has slots).
inline uint64_t nxDisplacedVertexHash(const nxVector& P0) {
  uint64_t h = 0;
  for (double c : {P0.x, P0.y, P0.z}) {
    uint64_t u;
    std::memcpy(&u, &c, sizeof u);
    h = (h ^ u) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  return h;
}

// Every worker of a pass splits the planet's coarse triangles and the edges its neighbours'
// buckets split too, and displaces the same vertices again in its own edge cache: on the
// example at 320 x 180, eight workers displaced 1.9 times the vertices one worker did. A
// displaced vertex is a function of what its displacement reads (the interpolated position,
// texture position and normals, and the material), so whichever worker displaced it first
// gives every other the very values it would compute.
//
// Shared by the edge caches of a pass's workers. One slot a key, chosen by the interpolated
// position, in an nxSeqlockTable: a reader that meets a slot being written takes it as a miss
// and displaces the vertex itself.
class nxDisplacedVertexStore {
 public:
  // 2^kBits slots of 352 bytes, 23 MB: the vertices the workers displaced last.
  static constexpr int kBits = 16;

  // What the displacement starts from, compared bit for bit.
  struct Key {
    const void* material = nullptr;
    nxVector P0, Pt0, Ng0, N0;
  };
  // The state's vertex after it: Pgeo is P after the geometry displacement alone.
  struct Vertex {
    nxVector Pgeo, P, Pg, Ph, Pt, Ptg, N, Ng, Nt, Ni;
  };

  explicit nxDisplacedVertexStore(int bits = kBits);
  nxDisplacedVertexStore(const nxDisplacedVertexStore&) = delete;
  nxDisplacedVertexStore& operator=(const nxDisplacedVertexStore&) = delete;

  // The vertex of key, when its slot holds it whole.
  bool Find(const Key& key, Vertex& out) const;
  // Keeps the vertex of key in its slot, over what the slot held, unless a writer has it.
  void Offer(const Key& key, const Vertex& vertex);

  int Bits() const { return bits_; }

 private:
  static constexpr int kKeyWords = 1 + 4 * 3;
  static constexpr int kVertexWords = 10 * 3;
  size_t IndexOf(const nxVector& P0) const;

  int bits_;
  nxSeqlockTable table_;
};

// How often the pass's store answers one worker, by the kind and screen length of the splits.
// A vertex that no other worker displaces costs a lookup that misses and an offer that moves
// lines between the cores for nothing: on the example at 320 x 180 on 8 workers, edges of 1 to
// 2 pixels found 7 % of their vertices there and edges of 64 pixels half, while the
// whole-planet water frame found half at every length. A class whose last kWindow lookups
// found less than a quarter uses the store only for one vertex in kProbe, picked by its hash
// alike on every worker, so that the sample goes on measuring what the store would answer.
// Which vertex a split takes does not depend on it: the store gives what displacing gives.
class nxDisplacedVertexStoreUse {
 public:
  // Of each kind, dicing and the rays' subdivision: the last an end behind the camera.
  static constexpr int kLengthClasses = 20;
  static constexpr int kClasses = 2 * kLengthClasses;
  static constexpr uint32_t kWindow = 1024;
  static constexpr uint32_t kProbe = 16;

  // The class of a split of the edge between two screen positions (x, y in pixels; z <= 0
  // behind the camera): 4 + the integer part of log2 of its length, within 0 ..
  // kLengthClasses - 2, the traced ones after the diced.
  static int ClassOf(const nxVector& a, const nxVector& b, bool traced);
  // Whether a split of class c, of the interpolated position P0, looks in the store and
  // offers it the vertex it displaces.
  bool Uses(int c, const nxVector& P0) const {
    return !classes_[c].off || ((nxDisplacedVertexHash(P0) >> 32) & (kProbe - 1)) == 0;
  }
  // Counts what a lookup of class c found; answers found.
  bool Found(int c, bool found) {
    Class& k = classes_[c];
    k.hits += found ? 1u : 0u;
    if (++k.asked >= kWindow) {
      // The first window of a pass meets a store still filling.
      if (k.windows++ > 0) k.off = k.hits * 4 < k.asked;
      k.asked = k.hits = 0;
    }
    return found;
  }

 private:
  struct Class {
    uint32_t asked = 0, hits = 0, windows = 0;
    bool off = false;
  };
  Class classes_[kClasses];
};
