// Tests of the store of micropolygons shaded near bucket edges: which triangles share a key, what
// a slot gives back, and which records it keeps.
#include "nxlib/render/shaded_micropolygon_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "nxlib/scene/render_tri.h"

namespace {

// Each call builds an equal triangle, so a test can change one field of a fresh copy and compare
// its key with the unchanged one. The corners are (0, 0, 3), (1, 2, 2) and (2, 4, 1); blend
// target, morph weights, group and source keep their defaults.
nxRenderTri Triangle() {
  nxRenderTri t;
  for (int i = 0; i < 3; ++i) {
    const nxVector p(i, 2.0 * i, 3.0 - i);
    t.positions[i] = t.positionCopies[i] = p;
    t.undisplacedPositions[i] = p * 0.5;
    t.geometricNormals[i] = t.smoothNormals[i] = t.texNormals[i] = nxVector(0, 1, 0);
    t.displacedTexPositions[i] = t.texPositions[i] = p + nxVector(1, 1, 1);
    t.viewPositions[i] = p * 2.0;
    t.screenPositions[i] = nxVector(10.0 + i, 20.0, 1.0);
  }
  t.material = 3;
  return t;
}

// Compares the raw bytes of the whole word array, so a difference in a single bit makes two keys
// unequal.
bool SameKey(const nxShadedMicropolygonStore::Key& a, const nxShadedMicropolygonStore::Key& b) {
  return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

}  // namespace

TEST(ShadedMicropolygonStore, EveryInputOfTheShadingIsInTheKey) {
  // Both ints hold 0, so the last check of this test passes only if the key takes in the target's
  // address.
  const int target = 0, other = 0;
  const nxRenderTri base = Triangle();
  EXPECT_TRUE(SameKey(nxShadedMicropolygonStore::KeyOf(base, &target),
                      nxShadedMicropolygonStore::KeyOf(Triangle(), &target)));
  const auto parentShading = std::make_shared<nxShadingResults>();
  for (float& v : parentShading->values) v = 0.5f;
  // The smallest change adds 1e-9 to a coordinate of 1.0, which single precision would round away:
  // the key has to see positions in double precision. The group and scene triangle cases store a
  // cast address of the triangle itself, so they suit only a KeyOf that uses the pointer's value
  // without reading through it.
  const struct {
    const char* name;
    std::function<void(nxRenderTri&)> change;
  } cases[] = {
      {"positions", [](nxRenderTri& t) { t.positions[1].x += 1e-9; }},
      {"undisplaced", [](nxRenderTri& t) { t.undisplacedPositions[2].z = -1.0; }},
      {"geometric normal", [](nxRenderTri& t) { t.geometricNormals[0] = nxVector(1, 0, 0); }},
      {"smooth normal", [](nxRenderTri& t) { t.smoothNormals[1] = nxVector(1, 0, 0); }},
      {"texture normal", [](nxRenderTri& t) { t.texNormals[2] = nxVector(1, 0, 0); }},
      {"displaced texture", [](nxRenderTri& t) { t.displacedTexPositions[0].y = 7.0; }},
      {"texture", [](nxRenderTri& t) { t.texPositions[1].y = 7.0; }},
      {"position copy", [](nxRenderTri& t) { t.positionCopies[2].x = 7.0; }},
      {"view", [](nxRenderTri& t) { t.viewPositions[0].z = 7.0; }},
      {"screen", [](nxRenderTri& t) { t.screenPositions[1].x = 7.0; }},
      {"morph weights", [](nxRenderTri& t) { t.morphWeights[2] = 0.25f; }},
      {"parent shading", [&](nxRenderTri& t) { t.blendTarget = parentShading; }},
      {"material", [](nxRenderTri& t) { t.material = 4; }},
      {"no material", [](nxRenderTri& t) { t.material = -1; }},
      {"group", [](nxRenderTri& t) { t.group = reinterpret_cast<nxGeomGroup*>(&t); }},
      {"scene triangle", [](nxRenderTri& t) { t.source = reinterpret_cast<const nxTri*>(&t); }},
  };
  for (const auto& c : cases) {
    // Starts afresh for each case, so a differing key is due to that one change and not to an
    // earlier one.
    nxRenderTri t = Triangle();
    c.change(t);
    EXPECT_FALSE(SameKey(nxShadedMicropolygonStore::KeyOf(base, &target),
                         nxShadedMicropolygonStore::KeyOf(t, &target)))
        << c.name;
  }
  // The same triangle blends towards other results: another key.
  nxRenderTri a = Triangle(), b = Triangle();
  a.blendTarget = parentShading;
  // A copy with one float altered: the two blend targets differ in address and in contents.
  const auto otherShading = std::make_shared<nxShadingResults>(*parentShading);
  otherShading->values[40] = 0.75f;
  b.blendTarget = otherShading;
  EXPECT_FALSE(SameKey(nxShadedMicropolygonStore::KeyOf(a, &target),
                       nxShadedMicropolygonStore::KeyOf(b, &target)));
  // And as another target renders it.
  EXPECT_FALSE(SameKey(nxShadedMicropolygonStore::KeyOf(base, &target),
                       nxShadedMicropolygonStore::KeyOf(base, &other)));
}

TEST(ShadedMicropolygonStore, GivesBackTheValueOfItsKey) {
  nxShadedMicropolygonStore store(9, 1000);
  EXPECT_LE(store.Bytes(), nxShadedMicropolygonStore::kMaxBytes);
  const int target = 0;
  const auto key = nxShadedMicropolygonStore::KeyOf(Triangle(), &target);
  float out[9] = {};
  // Nothing has been offered yet, so the lookup must miss.
  EXPECT_FALSE(store.Find(key, 9, out));

  const float value[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  store.Offer(key, 9, value);
  ASSERT_TRUE(store.Find(key, 9, out));
  // Exact equality is intended: values must come back unrounded.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], value[i]) << i;

  // A target with shorter records: its own floats.
  nxRenderTri moved = Triangle();
  // Corner 0 had x = 0, so this triangle has a key of its own and cannot match the nine-float
  // record.
  moved.positions[0].x = 5.0;
  const auto shortKey = nxShadedMicropolygonStore::KeyOf(moved, &target);
  store.Offer(shortKey, 3, value);
  float shortOut[3] = {};
  ASSERT_TRUE(store.Find(shortKey, 3, shortOut));
  EXPECT_EQ(shortOut[2], 0.3f);
  // Longer than the store's values: neither kept nor found.
  EXPECT_FALSE(store.Usable(12));
  // Left unset because the lookup has to fail: 12 floats exceed the 9 the store was built for.
  float longOut[12];
  EXPECT_FALSE(store.Find(key, 12, longOut));
}

// Requests round up to a power of two, with 2 as the least: 1000 gives 1024, 1024 stays, 0 gives
// 2. Of the two huge requests, the one with short values stops at the bit limit and the one with
// long values at the byte limit. At 8 bytes a word, 33 words are 264 bytes, so 2^15 slots take
// about 8.7 million bytes and 2^16 would take 17.3 million, over 16 MiB.
TEST(ShadedMicropolygonStore, TheTableIsAsLargeAsAskedWithinItsLimits) {
  const struct {
    int floats;
    size_t slots, expected;
  } cases[] = {
      {9, 1000, 1024},
      {9, 1024, 1024},
      {9, 0, 2},
      {9, size_t{1} << 30, size_t{1} << nxShadedMicropolygonStore::kMaxBits},
      // 16 MiB of slots of 33 words: 2^15.
      {54, size_t{1} << 30, size_t{1} << 15},
  };
  for (const auto& c : cases) {
    const nxShadedMicropolygonStore store(c.floats, c.slots);
    EXPECT_EQ(store.Slots(), c.expected) << c.floats << " " << c.slots;
    EXPECT_LE(store.Bytes(), nxShadedMicropolygonStore::kMaxBytes);
  }
  // Four slots for each pixel: 2304 pixels give 9216.
  EXPECT_EQ(nxShadedMicropolygonStore::SlotsForPixels(64 * 36), 4u * 64 * 36);
}

// A store built for values over the limit is unusable at every length, even the 3 floats tried
// here, and both Offer and Find must still be callable on it.
TEST(ShadedMicropolygonStore, KeepsNoValueLongerThanItsLimit) {
  nxShadedMicropolygonStore store(nxShadedMicropolygonStore::kMaxFloats + 1, 1000);
  EXPECT_FALSE(store.Usable(3));
  // The 1000 slots asked for must not cost a large table when nothing can be kept.
  EXPECT_LT(store.Bytes(), size_t{1} << 20);
  const int target = 0;
  const auto key = nxShadedMicropolygonStore::KeyOf(Triangle(), &target);
  const std::vector<float> value(3, 1.0f);
  store.Offer(key, 3, value.data());
  float out[3];
  EXPECT_FALSE(store.Find(key, 3, out));
}
