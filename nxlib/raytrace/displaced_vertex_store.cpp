// nxDisplacedVertexStore: the slots, their sequence locks and the words of a vertex.
#include "nxlib/raytrace/displaced_vertex_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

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
    for (const nxVector* p :
         {&v->Pgeo, &v->P, &v->Pg, &v->Ph, &v->Pt, &v->Ptg, &v->N, &v->Ng, &v->Nt, &v->Ni})
      vector(*p);
  }
}

}  // namespace

nxDisplacedVertexStore::nxDisplacedVertexStore(int bits)
    : bits_(bits), slots_(std::make_unique<Slot[]>(size_t{1} << bits)) {}

size_t nxDisplacedVertexStore::IndexOf(const nxVector& P0) const {
  return static_cast<size_t>(nxDisplacedVertexHash(P0) >> (64 - bits_));
}

bool nxDisplacedVertexStore::Find(const Key& key, Vertex& out) const {
  const Slot& slot = slots_[IndexOf(key.P0)];
  const uint32_t before = slot.sequence.load(std::memory_order_acquire);
  if (before == 0 || (before & 1u)) return false;
  bool same = true;
  ForEachWord(&key, nullptr, [&](int i, uint64_t word) {
    same = same && slot.words[i].load(std::memory_order_relaxed) == word;
  });
  if (!same) return false;
  uint64_t w[kVertexWords];
  for (int i = 0; i < kVertexWords; ++i)
    w[i] = slot.words[kKeyWords + i].load(std::memory_order_relaxed);
  // The words are read before the sequence is read again.
  std::atomic_thread_fence(std::memory_order_acquire);
  if (slot.sequence.load(std::memory_order_relaxed) != before) return false;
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
  Slot& slot = slots_[IndexOf(key.P0)];
  uint32_t at = slot.sequence.load(std::memory_order_relaxed);
  if ((at & 1u) || !slot.sequence.compare_exchange_strong(at, at + 1, std::memory_order_relaxed))
    return;
  // The odd sequence is seen before any word changes.
  std::atomic_thread_fence(std::memory_order_release);
  ForEachWord(&key, &vertex,
              [&](int i, uint64_t word) { slot.words[i].store(word, std::memory_order_relaxed); });
  slot.sequence.store(at + 2, std::memory_order_release);
}

int nxDisplacedVertexStoreUse::ClassOf(const nxVector& a, const nxVector& b, bool traced) {
  const int kind = traced ? kLengthClasses : 0;
  if (!(a.z > 0.0) || !(b.z > 0.0)) return kind + kLengthClasses - 1;
  const double dx = a.x - b.x, dy = a.y - b.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // NaN as no length.
  if (!(length > 0.0)) return kind;
  if (std::isinf(length)) return kind + kLengthClasses - 2;
  int e = 0;
  std::frexp(length, &e);  // length = m 2^e with 0.5 <= m < 1
  return kind + std::max(0, std::min(kLengthClasses - 2, e - 1 + 4));
}
