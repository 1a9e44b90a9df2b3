// Tests of the store of displaced split vertices the workers of a pass share: what it gives
// back, what it refuses, that readers never see a vertex half written, and when a worker asks it.
#include "nxlib/raytrace/displaced_vertex_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Key = nxDisplacedVertexStore::Key;
using Vertex = nxDisplacedVertexStore::Vertex;

const int kMaterial = 0;

Key KeyAt(double x) {
  Key k;
  k.material = &kMaterial;
  k.P0 = nxVector(x, 2.0 * x, -x);
  k.Pt0 = nxVector(x + 1.0, 0.5, 0.25);
  k.Ng0 = nxVector(0.0, 1.0, 0.0);
  k.N0 = nxVector(0.0, 0.0, 1.0);
  return k;
}

// Every field its own value, all following from the key and a variant.
Vertex VertexOf(const Key& k, double variant) {
  Vertex v;
  nxVector* fields[] = {&v.Pgeo, &v.P, &v.Pg, &v.Ph, &v.Pt, &v.Ptg, &v.N, &v.Ng, &v.Nt, &v.Ni};
  double f = 1.0;
  for (nxVector* p : fields) {
    *p = nxVector(k.P0.x * f + variant, k.P0.y - f, k.Pt0.x + f * variant);
    f += 1.0;
  }
  return v;
}

bool Same(const Vertex& a, const Vertex& b) {
  const nxVector* fa[] = {&a.Pgeo, &a.P, &a.Pg, &a.Ph, &a.Pt, &a.Ptg, &a.N, &a.Ng, &a.Nt, &a.Ni};
  const nxVector* fb[] = {&b.Pgeo, &b.P, &b.Pg, &b.Ph, &b.Pt, &b.Ptg, &b.N, &b.Ng, &b.Nt, &b.Ni};
  for (int i = 0; i < 10; ++i)
    if (!(*fa[i] == *fb[i])) return false;
  return true;
}

TEST(DisplacedVertexStore, GivesBackWhatWasOfferedForTheSameKeyOnly) {
  nxDisplacedVertexStore store(4);
  const Key key = KeyAt(3.0);
  Vertex out;
  EXPECT_FALSE(store.Find(key, out)) << "an empty store";
  store.Offer(key, VertexOf(key, 0.0));
  ASSERT_TRUE(store.Find(key, out));
  EXPECT_TRUE(Same(out, VertexOf(key, 0.0)));

  // The same interpolated position (so the same slot) from other inputs is another vertex.
  struct Case {
    const char* what;
    Key key;
  };
  const int otherMaterial = 0;
  std::vector<Case> cases;
  cases.push_back({"another material", key});
  cases.back().key.material = &otherMaterial;
  cases.push_back({"another texture position", key});
  cases.back().key.Pt0.z = 0.5;
  cases.push_back({"another geometric normal", key});
  cases.back().key.Ng0 = nxVector(1.0, 0.0, 0.0);
  cases.push_back({"another smooth normal", key});
  cases.back().key.N0 = nxVector(0.0, -1.0, 0.0);
  cases.push_back({"a negative zero", key});
  cases.back().key.Ng0.x = -0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(store.Find(c.key, out));
  }

  // A later offer for the slot takes it over.
  const Key other = cases[0].key;
  store.Offer(other, VertexOf(other, 1.0));
  EXPECT_FALSE(store.Find(key, out));
  ASSERT_TRUE(store.Find(other, out));
  EXPECT_TRUE(Same(out, VertexOf(other, 1.0)));
}

// Writers offer the vertices of a few keys that share slots, each its own variant, while
// readers look them up: whatever a reader finds is whole, the vertex some writer offered for
// that very key.
TEST(DisplacedVertexStore, ReadersNeverSeeAVertexHalfWritten) {
  nxDisplacedVertexStore store(2);
  constexpr int kKeys = 16, kWriters = 3, kReaders = 3, kRounds = 20000;
  std::atomic<bool> go{false};
  std::atomic<int64_t> found{0}, torn{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([&, w] {
      while (!go.load()) std::this_thread::yield();
      for (int r = 0; r < kRounds; ++r) {
        const Key k = KeyAt(r % kKeys);
        store.Offer(k, VertexOf(k, w));
      }
    });
  for (int t = 0; t < kReaders; ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int r = 0; r < kRounds; ++r) {
        const Key k = KeyAt((r + t) % kKeys);
        Vertex out;
        if (!store.Find(k, out)) continue;
        ++found;
        bool whole = false;
        for (int w = 0; w < kWriters && !whole; ++w) whole = Same(out, VertexOf(k, w));
        if (!whole) ++torn;
      }
    });
  go = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  // After the writers, every key's last offer stands or was taken over by another key's.
  int standing = 0;
  for (int i = 0; i < kKeys; ++i) {
    Vertex out;
    standing += store.Find(KeyAt(i), out) ? 1 : 0;
  }
  EXPECT_GT(standing, 0);
  EXPECT_LE(standing, 4);
}

TEST(DisplacedVertexStoreUse, ClassesGoByKindAndScreenLengthInOctaves) {
  using Use = nxDisplacedVertexStoreUse;
  const nxVector origin(10.0, 20.0, 1.0);
  const double nan = std::nan("");
  struct Case {
    nxVector end;
    bool traced;
    int expected;
  };
  const Case cases[] = {
      {nxVector(10.0, 20.0, 1.0), false, 0},                        // no length
      {nxVector(10.0 + 1e-9, 20.0, 1.0), false, 0},                 // far below a pixel
      {nxVector(10.5, 20.0, 1.0), false, 3},                        // half a pixel
      {nxVector(11.0, 20.0, 1.0), false, 4},                        // one pixel
      {nxVector(11.9, 20.0, 1.0), false, 4},                        // just under two
      {nxVector(10.0, 22.0, 1.0), false, 5},                        // two, upwards
      {nxVector(13.0, 24.0, 1.0), false, 6},                        // five, slanted
      {nxVector(74.0, 20.0, 1.0), false, 10},                       // 64
      {nxVector(1e30, 20.0, 1.0), false, Use::kLengthClasses - 2},  // far beyond any image
      {nxVector(nan, 20.0, 1.0), false, 0},                         // no length either
      {nxVector(11.0, 20.0, 0.0), false, Use::kLengthClasses - 1},  // an end behind the camera
      {nxVector(11.0, 20.0, 1.0), true, Use::kLengthClasses + 4},   // the rays' splits apart
      {nxVector(11.0, 20.0, -1.0), true, Use::kClasses - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Use::ClassOf(origin, c.end, c.traced), c.expected)
        << c.end.x << ", " << c.end.y << ", " << c.end.z << (c.traced ? " traced" : "");
    EXPECT_EQ(Use::ClassOf(c.end, origin, c.traced), c.expected) << "either way";
  }
}

// Lookups of one class, each found or not as found(i) says; counts the vertices of positions
// 0 .. n-1 (after the lookups) that the class still uses.
template <typename F>
int UsedAfter(nxDisplacedVertexStoreUse& use, int c, int lookups, F found, int n = 1600) {
  for (int i = 0; i < lookups; ++i) use.Found(c, found(i));
  int used = 0;
  for (int i = 0; i < n; ++i) used += use.Uses(c, nxVector(i * 0.37, 1.0, -2.0)) ? 1 : 0;
  return used;
}

TEST(DisplacedVertexStoreUse, AClassThatSeldomFindsUsesTheStoreForASampleOfVerticesOnly) {
  using Use = nxDisplacedVertexStoreUse;
  const int w = static_cast<int>(Use::kWindow);
  const auto rarely = [](int i) { return i % 5 == 0; };  // a fifth: below a quarter
  const auto often = [](int i) { return i % 3 == 0; };   // a third
  Use use;
  // The first window only fills the store: it decides nothing.
  EXPECT_EQ(UsedAfter(use, 4, w, rarely), 1600);
  // The second turns the class off; the sample is a sixteenth of the vertices, by their hash.
  const int sampled = UsedAfter(use, 4, w, rarely);
  EXPECT_GT(sampled, 1600 / Use::kProbe / 2);
  EXPECT_LT(sampled, 1600 / Use::kProbe * 2);
  // The same vertices on every worker: another thread's record samples alike.
  Use other;
  UsedAfter(other, 4, 2 * w, rarely);
  for (int i = 0; i < 1600; ++i) {
    const nxVector p(i * 0.37, 1.0, -2.0);
    EXPECT_EQ(use.Uses(4, p), other.Uses(4, p));
  }
  // Other classes go on using the store, and the class comes back once its sample finds again.
  EXPECT_EQ(UsedAfter(use, 5, 0, rarely), 1600);
  EXPECT_EQ(UsedAfter(use, 4 + Use::kLengthClasses, 0, rarely), 1600);
  EXPECT_EQ(UsedAfter(use, 4, w, often), 1600);
  // Half a window that finds nothing decides nothing.
  EXPECT_EQ(UsedAfter(use, 4, w / 2, [](int) { return false; }), 1600);
}

}  // namespace
