// nxShadedMicropolygonStore: keys, slots and the words of a record.
#include "nxlib/render/shaded_micropolygon_store.h"

#include <algorithm>
#include <cstring>

#include "nxlib/scene/render_tri.h"

namespace {

// Two floats' bits in one word, the first in the low half.
uint64_t PairOf(float lo, float hi) {
  uint32_t a, b;
  std::memcpy(&a, &lo, sizeof a);
  std::memcpy(&b, &hi, sizeof b);
  return static_cast<uint64_t>(a) | static_cast<uint64_t>(b) << 32;
}

// Two 64-bit hashes of the same words, with unrelated multipliers, taken as one of 128 bits.
struct Hash128 {
  uint64_t a = 0x243f6a8885a308d3ull, b = 0x13198a2e03707344ull;
  void Add(uint64_t w) {
    a = (a ^ w) * 0x9e3779b97f4a7c15ull;
    a ^= a >> 29;
    b = (b + w) * 0xff51afd7ed558ccdull;
    b ^= b >> 33;
  }
  void Add(double v) {
    uint64_t w;
    std::memcpy(&w, &v, sizeof w);
    Add(w);
  }
  void Add(const nxVector* v, int n) {
    for (int i = 0; i < n; ++i) Add(v[i].x), Add(v[i].y), Add(v[i].z);
  }
  // Two to a word, as the values are kept; an odd last one with zero bits beside it.
  void Add(const float* f, int n) {
    for (int i = 0; i < n; i += 2) Add(PairOf(f[i], i + 1 < n ? f[i + 1] : 0.0f));
  }
};

float Half(uint64_t w, int k) {
  const uint32_t u = static_cast<uint32_t>(k == 0 ? w : w >> 32);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

int nxShadedMicropolygonStore::BitsFor(int floats, size_t slots) {
  if (floats > kMaxFloats) return 1;
  const size_t slotBytes = sizeof(uint64_t) * static_cast<size_t>(nxSeqlockTable::StrideFor(
                                                  kKeyWords, ValueWords(floats)));
  int bits = 1;
  while (bits < kMaxBits && (size_t{1} << bits) < slots) ++bits;
  while (bits > 1 && (size_t{1} << bits) * slotBytes > kMaxBytes) --bits;
  return bits;
}

nxShadedMicropolygonStore::nxShadedMicropolygonStore(int floats, size_t slots)
    : floats_(std::max(0, floats)),
      bits_(BitsFor(floats_, slots)),
      table_(size_t{1} << bits_, kKeyWords, ValueWords(floats_)) {}

nxShadedMicropolygonStore::Key nxShadedMicropolygonStore::KeyOf(const nxRenderTri& tri,
                                                                const void* target) {
  Hash128 h;
  for (const nxVector* v :
       {tri.positions, tri.undisplacedPositions, tri.geometricNormals, tri.smoothNormals,
        tri.displacedTexPositions, tri.positionCopies, tri.viewPositions, tri.screenPositions,
        tri.texPositions, tri.texNormals})
    h.Add(v, 3);
  h.Add(tri.morphWeights, 3);
  // The scene triangle it was diced from, for shaders that read what it carries.
  h.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tri.source)));
  // The results a child blends towards are its parent's shading.
  if (tri.blendTarget) h.Add(tri.blendTarget->values, nxShadingResults::kCount);
  Key k;
  k.words[0] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target));
  k.words[1] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tri.group));
  k.words[2] = static_cast<uint64_t>(static_cast<uint32_t>(tri.material)) |
               (tri.blendTarget ? uint64_t{1} << 32 : 0);
  k.words[3] = h.a;
  k.words[4] = h.b;
  return k;
}

// Two floats to a word, the value padded to the store's length.
bool nxShadedMicropolygonStore::Find(const Key& key, int count, float* value) const {
  if (!Usable(count)) return false;
  uint64_t w[kMaxValueWords];
  if (!table_.Find(IndexOf(key), key.words, w)) return false;
  for (int i = 0; i < count; ++i) value[i] = Half(w[i / 2], i % 2);
  return true;
}

void nxShadedMicropolygonStore::Offer(const Key& key, int count, const float* value) {
  if (!Usable(count)) return;
  float f[2 * kMaxValueWords] = {};
  std::copy(value, value + count, f);
  uint64_t w[kMaxValueWords];
  const int words = ValueWords(floats_);
  for (int i = 0; i < words; ++i) w[i] = PairOf(f[2 * i], f[2 * i + 1]);
  table_.Offer(IndexOf(key), key.words, w);
}
