// Tests of the noise functions: the kernels at the prepared point, the scale and seed inputs,
// re-seeding a thread's slot, the time input, and threads that evaluate one node at once.
#include "plugins/functionnodes/noise_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "nxlib/foundation/voronoi.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// The coordinates mix signs and sizes, so the kernels are tried on both sides of zero.
const nxVector kPoints[] = {nxVector(0.3, -1.7, 2.25), nxVector(-12.5, 0.01, 7.75),
                            nxVector(101.9, 33.3, -0.4)};

// Adapts a kernel that takes an array to a point given as a vector.
double At(double (*kernel)(const double*), const nxVector& q) {
  const double p[3] = {q.x, q.y, q.z};
  return kernel(p);
}
// The offsets are added by hand to the plain kernel, giving a reference that does not pass through
// NoiseSlots.
float Perlin3(const nxVector& p, int32_t seed) {
  return static_cast<float>(At(nxNoise3, p + nxNoff3(seed)));
}
float Perlin4(const nxVector& p, double t, int32_t seed) {
  // Only the three spatial coordinates get offsets; t enters the kernel as given.
  const nxVector q = p + nxNoff3(seed);
  const double a[4] = {q.x, q.y, q.z, t};
  return static_cast<float>(nxNoise4(a));
}

struct Cellular {
  double value;
  nxFCol colour;
  float smooth;
  nxFCol smoothColour;
  nxVector a, b;
};
// The expected readings come from calling the kernels directly, with the same falloff rate of 64
// that the nodes use.
Cellular CellularAt(const nxVector& p, int32_t seed) {
  const nxVector q = p + nxNoff3(seed);
  const double at[3] = {q.x, q.y, q.z};
  Cellular c;
  nxVoronoi3<double>(c.value, c.a, c.b, at);
  // The colour call fills its own a and b, so those compared later remain the ones from the double
  // call.
  nxVector a, b;
  nxVoronoi3<nxFCol>(c.colour, a, b, at);
  double distance;
  nxVector offset;
  nxOldSmoothVoronoi3<float>(c.smooth, distance, offset, at, 64.0);
  nxOldSmoothVoronoi3<nxFCol>(c.smoothColour, distance, offset, at, 64.0);
  return c;
}

// Every class's reading at p with the given seed (no input: seed 0).
void ExpectKernels(Network* nets[9], const nxVector& p, int32_t seed) {
  // The indices below follow the order of kNames, so a change to one list must be made in the
  // other.
  const Cellular c = CellularAt(p, seed);
  EXPECT_EQ(nets[0]->F(), Perlin3(p, seed));
  EXPECT_EQ(nets[1]->F(), Perlin4(p, 0.0, seed));
  EXPECT_EQ(nets[2]->C(), c.smoothColour);
  EXPECT_EQ(nets[3]->F(), c.smooth);
  EXPECT_EQ(nets[4]->C(), c.colour);
  EXPECT_EQ(nets[5]->F(), static_cast<float>(c.value));
  // Narrowed after the subtraction, as in the node; narrowing each length first could round
  // differently and break the exact comparison.
  EXPECT_EQ(nets[6]->F(), static_cast<float>(VectorLength(c.b) - VectorLength(c.a)));
  EXPECT_EQ(nets[7]->V(), c.a);
  EXPECT_EQ(nets[8]->V(), c.b);
}

// ExpectKernels picks the value operation by position here: entries 2 and 4 are read as colours, 7
// and 8 as vectors and the rest as floats.
const char* const kNames[9] = {"perlin_3D_scalar",
                               "perlin_4D_scalar",
                               "smooth_voronoi_3D_cell_colour",
                               "smooth_voronoi_3D_cell_scalar",
                               "voronoi_3D_cell_colour",
                               "voronoi_3D_cell_scalar",
                               "voronoi_3D_diff_scalar",
                               "voronoi_3D_A_vector",
                               "voronoi_3D_B_vector"};

// Owns one network per noise class. The destructor deletes the networks only; the pointers in
// mains and seeds are borrowed from Link.
struct AllNoise {
  AllNoise() {
    for (int i = 0; i < 9; ++i) {
      nets[i] = new Network(kNames[i]);
      mains[i] = nets[i]->Link("input_node", 'm', 0);
    }
  }
  ~AllNoise() {
    for (Network* n : nets) delete n;
  }
  void At(const nxVector& p) {
    // Moves the inputs already linked, so one set of nodes, with its noise slots, serves many
    // points.
    for (fntest::CountingInput* m : mains) m->v = p;
  }
  // Links a seed input answering v to every node.
  void Seed(float v) {
    for (int i = 0; i < 9; ++i) {
      // The input is linked on the first call only; later calls just change its value, which keeps
      // the node and its slot alive across seeds.
      if (!seeds[i]) seeds[i] = nets[i]->Link("seed", 's', v);
      seeds[i]->f = v;
    }
  }
  Network* nets[9];
  fntest::CountingInput* mains[9];
  fntest::CountingInput* seeds[9] = {};
};

TEST(NoiseFunctions, WithoutScaleOrSeedTheKernelsAtThePointPlusTheOffsetsOfSeedZero) {
  AllNoise all;
  for (const nxVector& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    all.At(p);
    ExpectKernels(all.nets, p, 0);
  }
}

TEST(NoiseFunctions, SeedsAreTheNearestIntegerHalvesUpAndSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float v;
    int32_t seed;
  };
  // 0.49999997f catches rounding done in float, and the huge, infinite and NaN entries catch a
  // cast made without range checks.
  const Case kCases[] = {
      {2.4f, 2},
      {2.5f, 3},
      {2.6f, 3},
      {-0.5f, 0},
      {-0.6f, -1},
      {0.49999997f, 0},
      {1e20f, std::numeric_limits<int32_t>::max()},
      {-1e20f, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
      {nan, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(NoiseSeed(c.v), c.seed);
  }
  // Through the nodes, the seed input selects the same seeds and offsets.
  AllNoise all;
  all.At(kPoints[1]);
  // The same nodes run through the cases in turn, so their slots are re-seeded between calls,
  // including from one end of the integer range to the other.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.v);
    all.Seed(c.v);
    ExpectKernels(all.nets, kPoints[1], c.seed);
  }
}

TEST(NoiseFunctions, ScaleDividesThePositionAndAZeroComponentMapsByTheGuard) {
  AllNoise scaled, plain;
  for (Network* n : scaled.nets) n->Link("scale", 'c', 0, nxFCol(), nxVector(2, 2, 2));
  for (const nxVector& p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    scaled.At(p);
    // The reciprocal of 2 is exactly 0.5, so both sets evaluate the same point and the values can
    // be compared for equality.
    plain.At(p * 0.5);
    for (int i = 0; i < 9; ++i) {
      SCOPED_TRACE(kNames[i]);
      EXPECT_EQ(scaled.nets[i]->F(), plain.nets[i]->F());
      EXPECT_EQ(scaled.nets[i]->V(), plain.nets[i]->V());
    }
  }
  // Components 0 and -1e-13 scale their axes by 1e12 and -1e12.
  AllNoise guarded;
  for (Network* n : guarded.nets) n->Link("scale", 'c', 0, nxFCol(), nxVector(0, 1, -1e-13));
  const nxVector p(3e-13, 0.5, 2e-13);
  guarded.At(p);
  // The expected point uses the node's own multiplications, so it rounds alike: about 0.3 on x,
  // 0.5 on y and -0.2 on z.
  ExpectKernels(guarded.nets, nxVector(p.x * 1e12, p.y, p.z * -1e12), 0);
}

TEST(NoiseFunctions, OneThreadsSlotFollowsTheSeedFromCallToCall) {
  Network net("perlin_3D_scalar");
  net.Link("input_node", 'm', 0, nxFCol(), kPoints[0]);
  auto* seed = net.Link("seed", 's', 1);
  EXPECT_EQ(net.F(), Perlin3(kPoints[0], 1));
  // Changing the seed on the same node and thread forces the slot to be initialised again; an
  // instance left at seed 1 would fail the next check.
  seed->f = 2;
  EXPECT_EQ(net.F(), Perlin3(kPoints[0], 2));
  // The repeated call takes the path where the seed is unchanged and the slot is reused.
  EXPECT_EQ(net.F(), Perlin3(kPoints[0], 2));
  // Shows that the two seeds really differ at this point; otherwise the checks above would pass
  // without any re-seeding.
  EXPECT_NE(Perlin3(kPoints[0], 1), Perlin3(kPoints[0], 2));
  // A seed of 0 after others still gets the offsets of seed 0, not the unoffset kernel.
  seed->f = 0;
  EXPECT_EQ(net.F(), Perlin3(kPoints[0], 0));
  // If the offsets of seed 0 were zero, the check before this one could not tell an offset kernel
  // from a plain one.
  EXPECT_NE(nxVector(), nxNoff3(0));
}

TEST(NoiseFunctions, TimeIsNeitherScaledNorOffsetAndAbsentCountsAsZero) {
  Network net("perlin_4D_scalar");
  net.Link("input_node", 'm', 0, nxFCol(), kPoints[2]);
  const float withoutTime = net.F();
  EXPECT_EQ(withoutTime, Perlin4(kPoints[2], 0.0, 0));
  auto* time = net.Link("time", 't', 0);
  // A connected time of 0 must equal no time input at all.
  EXPECT_EQ(net.F(), withoutTime);
  time->f = 0.3f;
  net.Link("scale", 'c', 0, nxFCol(), nxVector(4, 4, 4));
  net.Link("seed", 's', 5);
  // A scale of 4 multiplies the position by exactly 0.25 and leaves the time alone. The time is
  // 0.3f widened to double, which is not the same number as the literal 0.3.
  EXPECT_EQ(net.F(), Perlin4(kPoints[2] * 0.25, static_cast<double>(0.3f), 5));
}

TEST(NoiseFunctions, TheDifferenceReadingIsNeverNegative) {
  Network net("voronoi_3D_diff_scalar");
  auto* main = net.Link("input_node", 'm', 0);
  for (int i = 0; i < 2000; ++i) {
    // The sweep runs x from 0 to about 74 and z down to about -22.6, while y swings between -3 and
    // 3.
    main->v = nxVector(i * 0.0371, std::sin(i * 0.7) * 3, i * -0.0113);
    EXPECT_GE(net.F(), 0.0f);
  }
}

// Stateless inputs that threads may share: the position, and a seed carried in Pt.x.
class PositionInput : public nxVectorFunction {
 public:
  // Has no members of its own to write; the answer comes from the caller's si, so threads with
  // separate states do not interfere.
  nxVector VectorValue(nxShadingInterface& si) override { return si.P(); }
};
class SeedInput : public nxFloatFunction {
 public:
  // Lets one shared node give every thread its own seed, because Pt belongs to the thread's
  // shading state.
  float FloatValue(nxShadingInterface& si) override { return static_cast<float>(si.Pt().x); }
};

TEST(NoiseFunctions, ThreadsWithTheirOwnSeedsGetTheOneThreadValues) {
  const char* const kThreaded[] = {"perlin_3D_scalar", "perlin_4D_scalar",
                                   "voronoi_3D_cell_scalar"};
  constexpr int kThreads = 4, kPointsPerThread = 300;
  for (const char* name : kThreaded) {
    SCOPED_TRACE(name);
    Network net(name);
    // These inputs are connected by path instead of through Link, whose inputs record their reads
    // in the network's shared log.
    net.tree.Add(new PositionInput, "Position");
    net.tree.Add(new SeedInput, "Seed");
    net.node->SetParam("input_node", nxString("/Position"), nullptr);
    net.node->SetParam("seed", nxString("/Seed"), nullptr);
    const auto point = [](int i) { return nxVector(i * 0.173, i * -0.051, 3.0 - i * 0.029); };
    // Each thread's values, evaluated first on this thread alone, seeds interleaved.
    std::vector<std::vector<float>> expected(kThreads, std::vector<float>(kPointsPerThread));
    // Looping over t innermost changes the seed on each call (1, 11, 21, 31), so the single slot
    // is re-initialised every time. In the threaded run each thread keeps one seed and reuses its
    // instance, and the values must still agree.
    for (int i = 0; i < kPointsPerThread; ++i) {
      for (int t = 0; t < kThreads; ++t) {
        net.si.P() = point(i);
        net.si.Pt() = nxVector(10 * t + 1, 0, 0);
        expected[t][i] = net.F();
      }
    }
    // Sized before the threads start, so nothing reallocates while they write.
    std::vector<std::vector<float>> got(kThreads, std::vector<float>(kPointsPerThread));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Each thread has its own shading state, so P and Pt are not shared; the node and its slot
        // table are.
        nxShadingState state;
        nxShadingInterface& si = state.ShadingInterface();
        for (int i = 0; i < kPointsPerThread; ++i) {
          si.P() = point(i);
          si.Pt() = nxVector(10 * t + 1, 0, 0);
          // Thread t writes only to row t, so the results need no lock.
          got[t][i] = net.node->FloatValue(si);
        }
      });
    }
    // Joining comes before the comparison, so no row is read while its thread may still be
    // writing.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(got[t], expected[t]) << "thread " << t;
  }
}

// A thread index at the slot count stops the process in every build, release included, instead
// of writing past the table or answering 0.
TEST(NoiseFunctionsDeathTest, AThreadBeyondTheSlotsAborts) {
  // This style runs the death test in a freshly started copy of the test program instead of
  // continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const float kLastSlotValues[] = {Perlin3(kPoints[0], 0), Perlin4(kPoints[0], 0.0, 0)};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kNames[i]);
    Network net(kNames[i]);
    net.Link("input_node", 'm', 0, nxFCol(), kPoints[0]);
    // A reference, so assigning to it changes the thread index that the node is evaluated with.
    int& slot = net.si.RenderState()->context->threadSlot;
    // The context gives its own slot back when it goes, so it gets it back before then.
    const int own = slot;
    // The highest valid index must still give the right value, which places the limit exactly
    // between this case and the next.
    slot = nxMaxThreads() - 1;
    EXPECT_EQ(net.F(), kLastSlotValues[i]);
    // Equal to the slot count, hence the first index out of range.
    slot = nxMaxThreads();
    // The abort happens in a child process, so this one goes on to restore the slot below.
    EXPECT_DEATH(net.F(),
                 "ERROR: A noise function was evaluated on a thread beyond its "
                 "per-thread slots");
    slot = own;
  }
}

}  // namespace
