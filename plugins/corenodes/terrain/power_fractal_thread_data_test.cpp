// Tests of the power fractal's per-thread noise records: seeding, lazy building, release on
// every change and independence from the thread that evaluates.
#include "plugins/corenodes/terrain/power_fractal_thread_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

using Data = PowerFractalShaderV3Base_ThreadData;

TEST(PowerFractalThreadData, SeedsTheFirstCountOctavesOfEverySetFromTheSeed) {
  PowerFractalShaderV3Base_Thread slot;
  ASSERT_TRUE(slot.Init(3, 100, false));
  const Data& d = *slot.data;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    // With a count of 3, octaves 0 to 2 are seeded: entry 2 gets 100 + 65536 + 2 = 165638 and its
    // secondary, entry 42, gets 165648. Entries from octave 3 on keep seed 0.
    const bool seeded = k < 3;
    EXPECT_EQ(d.wrappers[k].initialised, seeded);
    EXPECT_EQ(d.wrappers[k].seed, seeded ? 100 + 65536 + k : 0);
    EXPECT_EQ(d.wrappers[40 + k].seed, seeded ? 100 + 65546 + k : 0);
    // Init allocates the three-dimensional instance before its seeding loop, so even unseeded
    // octaves must have one.
    ASSERT_NE(d.wrappers[k].instance3, nullptr);
    EXPECT_EQ(d.wrappers[k].instance4, nullptr);
  }
  // Warp-set entries are seeded instances: equal seeds give equal noise.
  nxNoiseInst3 expected;
  // Set 1 starts at offset 65566, and entry 1 adds one more.
  expected.Init(true, 100 + 65566 + 1);
  nxNoiseInst3 copy = d.warp[1][1];
  const nxVector p(0.3, 0.2, 0.1);
  EXPECT_EQ(copy.Noise(p, 0), expected.Noise(p, 0));
}

// "seed" takes any int; near the top the instance seeds wrap instead of overflowing.
TEST(PowerFractalThreadData, SeedsNearTheIntLimitWrap) {
  PowerFractalShaderV3Base_Thread slot;
  ASSERT_TRUE(slot.Init(2, INT32_MAX, false));
  const Data& d = *slot.data;
  // INT32_MAX + 65536 passes the limit by 65536 steps, and the first of them lands on INT32_MIN
  // itself, hence 65535 here.
  EXPECT_EQ(d.wrappers[0].seed, INT32_MIN + 65535);
  EXPECT_EQ(d.wrappers[1].seed, INT32_MIN + 65536);
  // Entry 41 is the secondary of octave 1, so its offset is 65546 + 1, less the one step lost in
  // wrapping.
  EXPECT_EQ(d.wrappers[41].seed, INT32_MIN + 65546);
  nxNoiseInst3 expected;
  expected.Init(true, INT32_MIN + 65576);
  nxNoiseInst3 copy = d.warp[2][1];
  const nxVector p(0.3, 0.2, 0.1);
  EXPECT_EQ(copy.Noise(p, 0), expected.Noise(p, 0));
}

TEST(PowerFractalThreadData, NoOctavesBuildNoSeededEntry) {
  PowerFractalShaderV3Base_Thread slot;
  // Four-dimensional noise is asked for, but the flag reaches a wrapper only through Seed, which a
  // count of 0 never calls.
  ASSERT_TRUE(slot.Init(0, 5, true));
  for (const nxNoiseInstWrapper& w : slot.data->wrappers) {
    EXPECT_FALSE(w.initialised);
    EXPECT_FALSE(w.fourD);
    EXPECT_EQ(w.instance4, nullptr);
  }
}

TEST(PowerFractalThreadData, RecordsAreBuiltOnFirstUseAndReleasedByEveryChange) {
  PowerFractalShaderV3 f;
  f.SetParam("seed", 100, nxWhoUser, false);
  ASSERT_GE(f.NumThreadSlots(), 2);
  EXPECT_EQ(f.ExistingThreadData(0), nullptr);
  Data* a = f.ThreadData(0);
  ASSERT_NE(a, nullptr);
  // A second call must return the same record, not build another.
  EXPECT_EQ(f.ThreadData(0), a);
  ASSERT_NE(f.ThreadData(1), nullptr);
  EXPECT_EQ(a->wrappers[0].seed, 100 + 65536);

  // The change empties both slots, so the record behind a is gone and must not be read from here
  // on.
  f.SetParam("seed", 150, nxWhoUser, false);
  EXPECT_EQ(f.ExistingThreadData(0), nullptr);
  EXPECT_EQ(f.ExistingThreadData(1), nullptr);
  const Data* b = f.ThreadData(1);
  for (int k = 0; k < f.noiseOctaves; ++k) EXPECT_EQ(b->wrappers[k].seed, 150 + 65536 + k);

  f.SetParam("four-d_noise", static_cast<unsigned char>(1), nxWhoUser, false);
  // Only slot 1 was rebuilt after the seed change, so only it can show this release.
  EXPECT_EQ(f.ExistingThreadData(1), nullptr);
  const Data* c = f.ThreadData(1);
  EXPECT_TRUE(c->wrappers[0].fourD);
  EXPECT_NE(c->wrappers[0].instance4, nullptr);
  // Init gave this wrapper a three-dimensional instance first; seeding it as four-dimensional must
  // leave only the other kind.
  EXPECT_EQ(c->wrappers[0].instance3, nullptr);
}

TEST(PowerFractalThreadData, TwoNodesWithOneSeedGiveTheSameNoise) {
  PowerFractalShaderV3 a, b;
  a.SetParam("seed", 42, nxWhoUser, false);
  b.SetParam("seed", 42, nxWhoUser, false);
  const nxVector p(1.25, -3.5, 0.75);
  for (int k = 0; k < a.noiseOctaves; ++k) {
    // Different slots are used on purpose, so neither the node nor the slot index may influence
    // the noise.
    EXPECT_EQ(a.ThreadData(0)->wrappers[k].Noise(p, 0), b.ThreadData(1)->wrappers[k].Noise(p, 0));
  }
}

TEST(PowerFractalThreadData, EveryThreadSeesTheSameNoise) {
  PowerFractalShaderV3 f;
  const int threads = std::min(4, f.NumThreadSlots());
  std::vector<std::vector<double>> values(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // The index t is captured by value because the loop goes on changing it. Each worker appends
    // only to its own inner vector, and the outer one is already at full size, so no lock is
    // needed.
    workers.emplace_back([&, t] {
      Data* d = f.ThreadData(t);
      for (int i = 0; i < 200; ++i) {
        const nxVector p(i * 0.37, i * -0.11, i * 0.05);
        values[static_cast<size_t>(t)].push_back(d->wrappers[i % f.noiseOctaves].Noise(p, 0));
      }
    });
  }
  // The values may be compared only once every worker has finished writing.
  for (std::thread& w : workers) w.join();
  for (int t = 1; t < threads; ++t) EXPECT_EQ(values[static_cast<size_t>(t)], values[0]);
}

TEST(PowerFractalThreadDataDeathTest, ASlotOutsideTheArrayIsRefused) {
  PowerFractalShaderV3 f;
  // Debug builds must die with this message; in release builds the statement simply runs, and the
  // inner check expects null. The slot count itself is the first index past the end.
  EXPECT_DEBUG_DEATH({ EXPECT_EQ(f.ThreadData(f.NumThreadSlots()), nullptr); }, "out of range");
  EXPECT_DEBUG_DEATH({ EXPECT_EQ(f.ThreadData(-1), nullptr); }, "out of range");
}

}  // namespace
