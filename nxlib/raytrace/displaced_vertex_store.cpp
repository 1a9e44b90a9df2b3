// nxDisplacedVertexStore: the slots, their sequence locks and the words of a vertex.
#include "nxlib/raytrace/displaced_vertex_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Copies the bits unchanged, so keys compare by representation: 0.0 and -0.0 differ, while a NaN
// matches the same NaN.
uint64_t WordOf(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double DoubleOf(uint64_t u) {
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// The key, then the vertex, as the slot's words hold them.
template <typename Visit>
void ForEachWord(const nxDisplacedVertexStore::Key* key, const nxDisplacedVertexStore::Vertex* v,
                 Visit&& visit) {
  // One index runs through both parts: with a key the vertex starts at word 13, without one at
  // word 0.
  int i = 0;
  const auto vector = [&](const nxVector& p) {
    visit(i++, WordOf(p.x));
    visit(i++, WordOf(p.y));
    visit(i++, WordOf(p.z));
  };
  if (key) {
    visit(i++, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key->material)));
    for (const nxVector* p : {&key->P0, &key->Pt0, &key->Ng0, &key->N0}) vector(*p);
  }
  if (v) {
    // Find unpacks in this same order; changing only one of the two would silently swap vectors.
    for (const nxVector* p :
         {&v->Pgeo, &v->P, &v->Pg, &v->Ph, &v->Pt, &v->Ptg, &v->N, &v->Ng, &v->Nt, &v->Ni})
      vector(*p);
  }
}

}  // namespace

// bits must be at least 1, since IndexOf shifts a 64-bit hash by 64 - bits.
nxDisplacedVertexStore::nxDisplacedVertexStore(int bits)
    : bits_(bits), table_(size_t{1} << bits, kKeyWords, kVertexWords) {}

size_t nxDisplacedVertexStore::IndexOf(const nxVector& P0) const {
  return static_cast<size_t>(nxDisplacedVertexHash(P0) >> (64 - bits_));
}

bool nxDisplacedVertexStore::Find(const Key& key, Vertex& out) const {
  uint64_t k[kKeyWords], w[kVertexWords];
  ForEachWord(&key, nullptr, [&](int i, uint64_t word) { k[i] = word; });
  // A miss returns before out is touched.
  if (!table_.Find(IndexOf(key.P0), k, w)) return false;
  nxVector* fields[] = {&out.Pgeo, &out.P, &out.Pg, &out.Ph, &out.Pt,
                        &out.Ptg,  &out.N, &out.Ng, &out.Nt, &out.Ni};
  int i = 0;
  for (nxVector* p : fields) {
    p->x = DoubleOf(w[i++]);
    p->y = DoubleOf(w[i++]);
    p->z = DoubleOf(w[i++]);
  }
  return true;
}

void nxDisplacedVertexStore::Offer(const Key& key, const Vertex& vertex) {
  uint64_t w[kKeyWords + kVertexWords];
  ForEachWord(&key, &vertex, [&](int i, uint64_t word) { w[i] = word; });
  // The key fills the first 13 words, so the vertex starts right behind it.
  table_.Offer(IndexOf(key.P0), w, w + kKeyWords);
}

int nxDisplacedVertexStoreUse::ClassOf(const nxVector& a, const nxVector& b, bool traced) {
  const int kind = traced ? kLengthClasses : 0;
  // Written as negations so that a NaN depth also lands in the kind's last class.
  if (!(a.z > 0.0) || !(b.z > 0.0)) return kind + kLengthClasses - 1;
  const double dx = a.x - b.x, dy = a.y - b.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // NaN as no length.
  if (!(length > 0.0)) return kind;
  // frexp leaves the exponent unspecified for infinity, so the longest class is given directly.
  if (std::isinf(length)) return kind + kLengthClasses - 2;
  int e = 0;
  std::frexp(length, &e);  // length = m 2^e with 0.5 <= m < 1
  // e - 1 is the floor of log2: length 5 is 0.625 * 2^3, so e = 3 and the class is 6. Lengths
  // under 1/8 clamp to 0, and those from 2^14 up to 18, which keeps 19 for ends behind the camera.
  return kind + std::max(0, std::min(kLengthClasses - 2, e - 1 + 4));
}
