// Tests of the heightfield base: chain walks, lookups, range, invalidation, links and evaluation.
#include "nxlib/scene/heightfield.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// Exercises the heightfield base through TestHf, a small derived node created by class name from
// the class pool, so registration in SetUp has to come before any node is made. Nodes are wired by
// setting input_node to another node's name. Lookup, chain and range tests write samples and
// ranges directly, without evaluating. Validity and threading tests go through HfOperateTS and
// read the evaluation counter. TearDown clears the host's blocking hook, so a test that stops
// early cannot leave blocking forbidden for the next one.
constexpr char kTestHfClass[] = "test_heightfield";
constexpr char kTestRecClass[] = "test_heightfield_rec";

// A heightfield that follows the derived nodes' calling order and counts its evaluations.
class TestHf : public nxHeightfield {
 public:
  // Enters no sample. It serves as an ordinary parameter, one whose change has to invalidate the
  // node.
  TestHf() { Param(level, "level", 0.0); }
  int HfOperateImp() override {
    // HfOperateTS does not look at the flag again once it holds the lock, so this check is what
    // lets a thread that waited return without a second evaluation.
    if (HfIsValid()) return 1;
    // The input evaluates while this node's lock is held, which follows the downstream-first lock
    // order. If it fails, this node stays invalid and the run is not counted.
    if (HfInput() && !HfInput()->HfOperateTS()) return 0;
    ++evaluations;
    // Long enough for a second thread to arrive and wait on the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set last, because other threads skip the lock as soon as they see the flag.
    HfValidate();
    return 1;
  }
  // Allocates w x h samples, each f(i, j).
  template <typename F>
  void Fill(int w, int h, F f) {
    // Fill leaves the validity flag and the stored range as they were; tests that need a range set
    // it or call HfFindZRange.
    Init(0, 0, w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Pixel(i, j) = static_cast<float>(f(i, j));
  }
  double level = 0.0;
  std::atomic<int> evaluations{0};
};

void RegisterTestClasses() {
  // The static initialiser runs once per process, although SetUp calls this function for each
  // test.
  static const bool registered = [] {
    nxClasses.AddClass(
        "heightfield/", kTestHfClass, []() -> nxBase* { return new TestHf(); },
        [](nxBase* node) { delete node; }, "Heightfield Test");
    nxClasses.AddClass(
        "object/", kTestRecClass, []() -> nxBase* { return new nxtest::RecNode(); },
        [](nxBase* node) { delete node; }, "Heightfield Test Rec");
    return true;
  }();
  (void)registered;
}

class Heightfield : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  void TearDown() override { nxCallBackCanThisThreadBlockRightNow = nullptr; }

  // T and className have to agree: the cast at the end gives null when the created node is not a
  // T. The defaults fit TestHf, so a plain RecNode needs both arguments.
  template <class T = TestHf>
  T* Make(const char* name, const char* className = kTestHfClass) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObjectLean(className, &root_, 1); });
    EXPECT_NE(node, nullptr);
    // Links refer to nodes by name, so a node needs its name before another can link to it.
    if (node) node->SetName(name);
    return dynamic_cast<T*>(node);
  }
  // An empty input string removes the link.
  static void Link(nxBase* node, const char* input) {
    nxtest::Capture([&] { node->SetParam("input_node", nxString(input), nxWhoUser); });
  }

  nxtest::RecNode root_;
};

TEST_F(Heightfield, ConstructionDeclaresTheHiddenInputAndTheTag) {
  TestHf* hf = Make("A");
  ASSERT_NE(hf, nullptr);
  int index = 0;
  ASSERT_TRUE(hf->FindParam(index, "input_node"));
  // The layout markers occupy parameter slots of their own, so they sit directly before and after
  // the input.
  EXPECT_EQ(hf->ParamType(index - 1), kNxParamGuiLayout + kNxGuiBeginHidden);
  EXPECT_EQ(hf->ParamType(index), kNxParamFile);
  EXPECT_EQ(hf->ParamType(index + 1), kNxParamGuiLayout + kNxGuiEndHidden);
  EXPECT_TRUE(hf->IsTrue("is_heightfield"));
  EXPECT_FALSE(hf->HasPixels());
  // One channel of 4 bytes is the single float per sample that HfScanlineRaw relies on.
  EXPECT_EQ(hf->Channels(), 1);
  EXPECT_EQ(hf->BytesPerChannel(), 4);
  EXPECT_FALSE(hf->HfIsValid());
  EXPECT_EQ(nxHeightfield::FromNode(hf), hf);
  EXPECT_EQ(nxHeightfield::FromNode(&root_), nullptr);
  EXPECT_EQ(nxHeightfield::FromNode(nullptr), nullptr);
}

// One table over three fixtures: a ramp i + 10 j, a single spike and a flat map.
TEST_F(Heightfield, LookupsMatchHandValues) {
  TestHf* ramp = Make("Ramp");
  // The tens digit is the row and the units digit the column, so 12 can only be sample (2, 1) and
  // swapped indices show at once.
  ramp->Fill(4, 4, [](int i, int j) { return i + 10 * j; });
  TestHf* spike = Make("Spike");
  // With one sample of 1 among zeros, a lookup returns the kernel weight along x times the weight
  // along y.
  spike->Fill(4, 4, [](int i, int j) { return i == 1 && j == 1 ? 1.0 : 0.0; });
  TestHf* flat = Make("Flat");
  flat->Fill(3, 3, [](int, int) { return 7.0; });

  enum Kind { kNearest, kLinear, kCubic, kCatmullRom, kSmooth };
  struct Case {
    const char* what;
    const nxHeightfield* hf;
    Kind kind;
    double x, y, expected;
  };
  // Nearest at (-3, 7.6) floors -2.5 and 8.1 to -3 and 8, which clamp to column 0 and row 3: 30.
  // For the spike at t = 0.5 the inputs are 0, 1, 0, 0: the cubic gives 0.125 - 0.5 + 1 = 0.625
  // per axis and Catmull-Rom 1 - 0.625 + 0.1875 = 0.5625. The smooth kernel weighs 0.5 at distance
  // 0 and 0.25 at distance 1, hence 0.25 on the spike and 0.125 beside it.
  const Case kCases[] = {
      {"nearest below and above the grid", ramp, kNearest, -3.0, 7.6, 30.0},
      {"nearest rounds halves up", ramp, kNearest, 1.5, 0.49, 2.0},
      {"nearest rounds y to the nearer row", ramp, kNearest, 1.0, 1.6, 21.0},
      {"linear exact at a whole number", ramp, kLinear, 2.0, 1.0, 12.0},
      {"linear between samples, x along a row", ramp, kLinear, 1.5, 0.5, 6.5},
      {"linear left of the grid reads the edge", ramp, kLinear, -5.0, 1.0, 10.0},
      {"linear beyond the top corner", ramp, kLinear, 9.0, 9.0, 33.0},
      {"cubic at the middle of a spike cell", spike, kCubic, 1.5, 1.5, 0.625 * 0.625},
      {"cubic a quarter along x", spike, kCubic, 1.25, 1.0, 0.890625},
      {"cubic at a sample", spike, kCubic, 1.0, 1.0, 1.0},
      {"Catmull-Rom at the middle of a spike cell", spike, kCatmullRom, 1.5, 1.5, 0.5625 * 0.5625},
      {"Catmull-Rom a quarter along y", spike, kCatmullRom, 1.0, 1.25, 0.8671875},
      {"Catmull-Rom reproduces a ramp", ramp, kCatmullRom, 1.25, 1.5, 16.25},
      {"smooth at a spike", spike, kSmooth, 1.0, 1.0, 0.25},
      {"smooth next to a spike", spike, kSmooth, 2.0, 1.0, 0.125},
      {"smooth keeps a ramp's inner values", ramp, kSmooth, 1.5, 1.5, 16.5},
      {"smooth of a flat map", flat, kSmooth, 0.3, 1.7, 7.0},
      {"smooth far beyond the edge reads the edge", flat, kSmooth, 5e9, -5e9, 7.0},
  };
  for (const Case& c : kCases) {
    // Names the table row in a failure message, since all rows share one expectation.
    SCOPED_TRACE(c.what);
    double got = 0.0;
    switch (c.kind) {
      case kNearest:
        got = c.hf->HfZLookupNearest(c.x, c.y);
        break;
      case kLinear:
        got = c.hf->HfZLookupLinear(c.x, c.y, nullptr);
        break;
      case kCubic:
        got = c.hf->HfZLookupCubic(c.x, c.y, nullptr);
        break;
      case kCatmullRom:
        got = c.hf->HfZLookupCatmullRom(c.x, c.y, nullptr);
        break;
      case kSmooth:
        got = c.hf->HfZLookupSmooth(c.x, c.y, nullptr);
        break;
    }
    EXPECT_NEAR(got, c.expected, 1e-12);
  }
}

TEST_F(Heightfield, NormalsAreInSampleUnitsAndOnlyLinearAndSmoothWriteThem) {
  TestHf* flat = Make("Flat");
  flat->Fill(3, 3, [](int, int) { return 7.0; });
  TestHf* slope = Make("Slope");
  slope->Fill(3, 3, [](int i, int) { return i; });
  slope->HfSetScale(10.0, 10.0, 10.0);
  slope->HfSetScaleEnabled(1);

  // The 9s are a marker no unit normal can contain, so a component that was not written stands
  // out.
  double n[3] = {9, 9, 9};
  flat->HfZLookupLinear(0.5, 0.5, n);
  EXPECT_DOUBLE_EQ(n[0], 0.0);
  EXPECT_DOUBLE_EQ(n[1], 0.0);
  EXPECT_DOUBLE_EQ(n[2], 1.0);

  // For z = i the gradient is (1, 0), so the length is sqrt(1 + 0 + 1) and the normal (-r, 0, r).
  const double r = 1.0 / std::sqrt(2.0);
  for (int smooth = 0; smooth < 2; ++smooth) {
    SCOPED_TRACE(smooth ? "smooth" : "linear");
    double m[3] = {9, 9, 9};
    if (smooth)
      slope->HfZLookupSmooth(0.5, 0.5, m);
    else
      slope->HfZLookupLinear(0.5, 0.5, m);
    EXPECT_NEAR(m[0], -r, 1e-12);
    EXPECT_NEAR(m[1], 0.0, 1e-12);
    EXPECT_NEAR(m[2], r, 1e-12);
  }
  double untouched[3] = {9, 9, 9};
  slope->HfZLookupCubic(0.5, 0.5, untouched);
  slope->HfZLookupCatmullRom(0.5, 0.5, untouched);
  EXPECT_EQ(untouched[0], 9.0);
  EXPECT_EQ(untouched[2], 9.0);
}

TEST_F(Heightfield, PassThroughNodeReadsItsInputsSamples) {
  TestHf* a = Make("A");
  a->Fill(5, 3, [](int i, int j) { return i + 10 * j; });
  // The samples really span 0 to 24. A minimum of -1 shows that b reads the range stored in its
  // input instead of scanning the samples.
  a->HfSetMinZ(-1.0f);
  a->HfSetMaxZ(24.0f);
  TestHf* b = Make("B");
  Link(b, "A");
  ASSERT_EQ(b->HfInput(), a);

  EXPECT_EQ(b->HfXPnts(), 5);
  EXPECT_EQ(b->HfYPnts(), 3);
  EXPECT_EQ(b->HfXSize(), 4);
  EXPECT_EQ(b->HfYSize(), 2);
  EXPECT_EQ(b->HfImage(), static_cast<nxFloatMap*>(a));
  // Row 2, column 3 of the ramp: 3 + 10 x 2.
  EXPECT_EQ(b->HfScanlineRaw(2)[3], 23.0f);
  EXPECT_EQ(b->HfZLookupNearest(4, 1), 14.0);
  // Row 2 is the last, so the row above it clamps back to 2 and carries weight 0: 3.5 + 20.
  EXPECT_EQ(b->HfZLookupLinear(3.5, 2, nullptr), 23.5);
  EXPECT_EQ(b->HfMinZ(), -1.0f);
  EXPECT_EQ(b->HfMaxZ(), 24.0f);

  // Samples of its own end the walk at b.
  b->Fill(2, 2, [](int, int) { return 5.0; });
  EXPECT_EQ(b->HfXPnts(), 2);
  // Column 4 now clamps to column 1 of b's own 2 x 2 map.
  EXPECT_EQ(b->HfZLookupNearest(4, 1), 5.0);
}

TEST_F(Heightfield, ChainWithoutSamplesGivesZeroAndSizeMinusOne) {
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  Link(b, "A");
  a->HfSetMinZ(2.0f);
  a->HfSetMaxZ(3.0f);
  // Three different values, so that a swap as well as an overwrite of the caller's normal would
  // show.
  double n[3] = {4, 5, 6};
  EXPECT_EQ(b->HfZLookupNearest(1, 1), 0.0);
  EXPECT_EQ(b->HfZLookupLinear(1, 1, n), 0.0);
  EXPECT_EQ(b->HfZLookupCubic(1, 1, n), 0.0);
  EXPECT_EQ(b->HfZLookupCatmullRom(1, 1, n), 0.0);
  EXPECT_EQ(b->HfZLookupSmooth(1, 1, n), 0.0);
  EXPECT_EQ(n[0], 4.0);
  EXPECT_EQ(n[1], 5.0);
  EXPECT_EQ(n[2], 6.0);
  EXPECT_EQ(b->HfXPnts(), 0);
  // Size is the point count less one, so callers meet -1 here and not 0.
  EXPECT_EQ(b->HfXSize(), -1);
  EXPECT_EQ(b->HfYSize(), -1);
  EXPECT_EQ(b->HfScanlineRaw(0), nullptr);
  // The range of the chain's last node.
  EXPECT_EQ(b->HfMaxZ(), 3.0f);
}

TEST_F(Heightfield, ScaleAndLatLongWalkTheChain) {
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  Link(b, "A");
  b->HfSetScale(5.0, 5.0, 5.0);  // stored, not enabled
  // Neither node has its scale enabled, so the walk ends at a, the last node, and returns its
  // default of 1.
  EXPECT_EQ(b->HfXScale(), 1.0);
  EXPECT_EQ(b->HfZScale(), 1.0);

  a->HfSetScale(2.0, 3.0, 4.0);
  a->HfSetScaleEnabled(1);
  a->Fill(3, 2, [](int i, int) { return i; });
  a->HfSetMinZ(1.0f);
  a->HfSetMaxZ(2.0f);
  EXPECT_EQ(b->HfXScale(), 2.0);
  EXPECT_EQ(b->HfYScale(), 3.0);
  EXPECT_EQ(b->HfZScale(), 4.0);
  // Three columns span two steps of 2.0 each; below, two rows span one step of 3.0.
  EXPECT_EQ(b->HfScaledXSize(), 4.0);
  EXPECT_EQ(b->HfScaledYSize(), 3.0);
  EXPECT_EQ(b->HfScaledX(1.5), 3.0);
  EXPECT_EQ(b->HfMaxHeight(), 8.0);
  b->HfSetHeightOffset(100.0);
  // The scale comes from a and the offset from b: 2 x 4 + 100.
  EXPECT_EQ(b->HfHeightFromZ(2.0), 108.0);
  EXPECT_EQ(b->HfHeightFromZ(2.0f), 108.0);
  // The offset is the node's own and enters no height range.
  EXPECT_EQ(a->HfHeightFromZ(2.0), 8.0);
  EXPECT_EQ(b->HfMinHeight(), 4.0);

  b->HfSetScaleEnabled(1);
  // The walk now stops at b, whose stored scale takes effect without being set again.
  EXPECT_EQ(b->HfXScale(), 5.0);

  nxLatLongCorners got;
  // A marker value: a failed query has to leave the caller's corners as they were.
  got.nwLat = 99.0;
  EXPECT_FALSE(b->HfLatLongCorners(&got));
  EXPECT_EQ(got.nwLat, 99.0);
  EXPECT_FALSE(b->HfLatLongCorners(nullptr));
  // Eight different numbers in parameter order, so a corner stored in the wrong field would change
  // an expected value.
  a->HfSetLatLongCorners(1, 2, 3, 4, 5, 6, 7, 8);
  a->HfSetLatLongEnabled(1);
  EXPECT_TRUE(b->HfLatLongCorners(nullptr));
  ASSERT_TRUE(b->HfLatLongCorners(&got));
  EXPECT_EQ(got.nwLat, 1.0);
  EXPECT_EQ(got.nwLong, 2.0);
  EXPECT_EQ(got.seLong, 6.0);
  EXPECT_EQ(got.swLong, 8.0);
}

TEST_F(Heightfield, ZRangeAndItsMapping) {
  TestHf* a = Make("A");
  // No samples yet, so the range becomes 0, 0.
  a->HfFindZRange();
  EXPECT_EQ(a->HfMinZ(), 0.0f);
  EXPECT_EQ(a->HfMaxZ(), 0.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both comparisons with NaN are false, so the middle sample moves neither end and the scan goes
  // on to -3.
  a->Fill(3, 1, [&](int i, int) { return i == 0 ? 1.0f : (i == 1 ? nan : -3.0f); });
  a->HfFindZRange();
  EXPECT_EQ(a->HfMinZ(), -3.0f);
  EXPECT_EQ(a->HfMaxZ(), 1.0f);
  // The range is 1 - (-3) = 4, and (-1 + 3) / 4 = 0.5.
  EXPECT_DOUBLE_EQ(a->Hf01FromZ(-1.0), 0.5);
  // A NaN after both ends changes neither.
  a->Fill(3, 1, [&](int i, int) { return i == 0 ? -3.0f : (i == 1 ? 1.0f : nan); });
  a->HfFindZRange();
  EXPECT_EQ(a->HfMinZ(), -3.0f);
  EXPECT_EQ(a->HfMaxZ(), 1.0f);

  a->HfSetMinZ(2.0f);
  a->HfSetMaxZ(2.0f);
  // The range is 0, so 3 - 2 is divided by the substitute 1e-12.
  EXPECT_DOUBLE_EQ(a->Hf01FromZ(3.0), 1.0 / 1e-12);
  a->HfSetMaxZ(1.0f);  // a reversed range divides by the negative range itself
  // The range is 1 - 2 = -1, far enough from 0 to be used: (1.5 - 2) / -1 = 0.5.
  EXPECT_DOUBLE_EQ(a->Hf01FromZ(1.5), 0.5);
}

TEST_F(Heightfield, ParameterChangesInvalidateTheNodeAndEveryHeightfieldDownstream) {
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  TestHf* c = Make("C");
  Link(b, "A");
  Link(c, "B");
  auto validateAll = [&] {
    // Evaluating c is enough, because each TestHf evaluates its input before itself.
    ASSERT_EQ(c->HfOperateTS(), 1);
    ASSERT_TRUE(a->HfIsValid() && b->HfIsValid() && c->HfIsValid());
  };
  validateAll();

  int nameIndex = 0;
  int posIndex = 0;
  int useIndex = 0;
  int levelIndex = 0;
  ASSERT_TRUE(a->FindParam(nameIndex, "name"));
  ASSERT_TRUE(a->FindParam(posIndex, "gui_node_pos"));
  ASSERT_TRUE(a->FindParam(useIndex, "gui_use_node_pos"));
  ASSERT_TRUE(a->FindParam(levelIndex, "level"));
  for (int index : {nameIndex, posIndex, useIndex}) {
    SCOPED_TRACE(a->ParamName(index).Str());
    // This overload passes invalidate as 1, so only the parameter's name keeps the node valid.
    a->OnParamChanged(index, nxWhoUser);
    EXPECT_TRUE(a->HfIsValid());
    EXPECT_TRUE(c->HfIsValid());
  }
  // Here the name would invalidate, and only the 0 prevents it.
  a->OnParamChanged(levelIndex, nxWhoUser, 0);
  EXPECT_TRUE(a->HfIsValid());

  // Changing a middle node leaves its input valid.
  nxtest::Capture([&] { b->SetParam("level", 2.0, nxWhoUser, false); });
  EXPECT_TRUE(a->HfIsValid());
  EXPECT_FALSE(b->HfIsValid());
  EXPECT_FALSE(c->HfIsValid());
  // All three are made valid again, so the next change has to clear each flag itself.
  validateAll();

  nxtest::Capture([&] { a->SetParam("level", 3.0, nxWhoUser, false); });
  EXPECT_FALSE(a->HfIsValid());
  EXPECT_FALSE(b->HfIsValid());
  EXPECT_FALSE(c->HfIsValid());
}

TEST_F(Heightfield, InputLinkToANodeThatIsNoHeightfieldResolvesToNull) {
  Make<nxtest::RecNode>("Plain", kTestRecClass);
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  Link(b, "A");
  EXPECT_EQ(b->HfInput(), a);
  // b already has a valid input here, so the test also shows that the cached pointer is dropped
  // and does not keep pointing at A.
  Link(b, "Plain");
  EXPECT_EQ(b->HfInput(), nullptr);
  Link(b, "");
  EXPECT_EQ(b->HfInput(), nullptr);
}

TEST_F(Heightfield, StoredInputHeightfieldReadsAsInputNode) {
  nxtest::RecNode target;
  bool ok = false;
  nxtest::Capture([&] {
    // Top names Bottom before Bottom has been read, so the link must also resolve when its target
    // appears later in the text.
    ok = nxBaseXML::ReadBuffer(target,
                               "<lumivale_clip>"
                               "<test_heightfield name = \"Top\" input_heightfield = \"Bottom\" />"
                               "<test_heightfield name = \"Bottom\" />"
                               "</lumivale_clip>",
                               "lumivale_clip");
  });
  ASSERT_TRUE(ok);
  ASSERT_EQ(target.NumChildren(), 2);
  auto* top = dynamic_cast<TestHf*>(target.Child(0));
  auto* bottom = dynamic_cast<TestHf*>(target.Child(1));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  nxString text;
  // The value is found under the current name, although the text used the older one.
  ASSERT_TRUE(top->GetParam("input_node", text, nullptr));
  EXPECT_STREQ(text.Str(), "Bottom");
  EXPECT_EQ(top->HfInput(), bottom);
}

TEST_F(Heightfield, DeletingANodeRelinksItsReadersToItsInput) {
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  TestHf* c = Make("C");
  auto* reader = Make<nxtest::RecNode>("Reader", kTestRecClass);
  Link(b, "A");
  Link(c, "B");
  Link(reader, "B");
  ASSERT_EQ(b->NumOutputs(), 2);

  // The handler is called directly and b remains usable afterwards. Each reader's input parameter
  // receives b's own link text, "A".
  nxtest::Capture([&] { b->OnUserDestroy(); });
  EXPECT_EQ(c->HfInput(), a);
  // The reader is no heightfield: splicing works on output parameters and relinks a node of
  // another type as well.
  EXPECT_EQ(reader->LinkedNode("input_node"), a);
  EXPECT_EQ(b->NumOutputs(), 0);
  EXPECT_EQ(a->NumOutputs(), 3);  // b itself, c and the reader

  // Deleting the head of a chain leaves the readers without input.
  nxtest::Capture([&] { a->OnUserDestroy(); });
  // a has no input, so its empty link text is what the readers receive.
  EXPECT_EQ(c->HfInput(), nullptr);
  EXPECT_EQ(reader->LinkedNode("input_node"), nullptr);
}

TEST_F(Heightfield, OperateRefusesWhenTheHostForbidsBlocking) {
  TestHf* a = Make("A");
  nxCallBackCanThisThreadBlockRightNow = [] { return false; };
  EXPECT_EQ(a->HfOperateTS(), 0);
  // The refusal comes before the lock and before HfOperateImp, so nothing was counted.
  EXPECT_EQ(a->evaluations, 0);
  nxCallBackCanThisThreadBlockRightNow = nullptr;
  // With no hook installed the evaluation goes ahead.
  EXPECT_EQ(a->HfOperateTS(), 1);
  EXPECT_EQ(a->evaluations, 1);
  // Valid: answered without asking the host.
  nxCallBackCanThisThreadBlockRightNow = [] { return false; };
  EXPECT_EQ(a->HfOperateTS(), 1);
}

TEST_F(Heightfield, TwoThreadsAskingEvaluateOnce) {
  TestHf* a = Make("A");
  TestHf* b = Make("B");
  Link(b, "A");
  // -1 is no result of HfOperateTS for this node, so a thread that never stored its answer would
  // show.
  int results[2] = {-1, -1};
  // One thread takes b's lock and holds it through both sleeps, a's and b's. The other either
  // waits and then meets the check in TestHf, or arrives late and finds b valid.
  std::thread first([&] { results[0] = b->HfOperateTS(); });
  std::thread second([&] { results[1] = b->HfOperateTS(); });
  first.join();
  second.join();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  // Only the thread that evaluates b reaches a.
  EXPECT_EQ(a->evaluations, 1);
  EXPECT_EQ(b->evaluations, 1);
}

// A parent that records the state changes its children announce.
class StateLog : public nxtest::RecNode {
 public:
  // Both overrides record first and then forward, so the base class still handles the change.
  void PreChildStateChange(nxBase* child, const nxString& state) override {
    events.push_back(std::string("pre ") + child->Name().Str() + " " + state.Str());
    nxtest::RecNode::PreChildStateChange(child, state);
  }
  void OnChildStateChanged(nxBase* child, const nxString& state) override {
    events.push_back(std::string("on ") + child->Name().Str() + " " + state.Str());
    nxtest::RecNode::OnChildStateChanged(child, state);
  }
  // Kept in order of arrival, since the tests compare sequence as well as content.
  std::vector<std::string> events;
};

TEST_F(Heightfield, ValidatingAndInvalidatingTellTheParent) {
  StateLog parent;
  TestHf* a = nullptr;
  TestHf* b = nullptr;
  nxtest::Capture([&] {
    // Created under the log instead of root_, because a node announces changes to its own parent.
    a = dynamic_cast<TestHf*>(nxCreateObjectLean(kTestHfClass, &parent, 1));
    b = dynamic_cast<TestHf*>(nxCreateObjectLean(kTestHfClass, &parent, 1));
  });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->SetName("A");
  b->SetName("B");
  Link(b, "A");
  // Drops whatever creation, naming and linking announced, leaving only the evaluation.
  parent.events.clear();
  ASSERT_EQ(b->HfOperateTS(), 1);
  // b evaluates its input before marking itself valid, so A is announced first.
  EXPECT_EQ(parent.events, (std::vector<std::string>{"on A HfValidate()", "on B HfValidate()"}));
  parent.events.clear();
  a->HfInvalidate();
  // The parent hears of each change before the flag clears, upstream first.
  EXPECT_EQ(parent.events,
            (std::vector<std::string>{"pre A HfInvalidate()", "pre B HfInvalidate()"}));
  EXPECT_FALSE(b->HfIsValid());
}

TEST_F(Heightfield, ATinyReversedRangeDividesByMinusOneTrillionth) {
  TestHf* a = Make("A");
  a->HfSetMinZ(1e-13f);
  a->HfSetMaxZ(0.0f);
  // The range is about -1e-13, too close to 0 to divide by, and its sign picks -1e-12. The minimum
  // is widened from float because Hf01FromZ subtracts the stored float.
  EXPECT_DOUBLE_EQ(a->Hf01FromZ(1.0), (1.0 - static_cast<double>(1e-13f)) / -1e-12);
}

// z = i j + 2 i + j: at (0.25, 0.75) the four samples are z00 = 0, z10 = 2, z01 = 1 and z11 = 4,
// so gx = 0.25 x 2 + 0.75 x 3 = 2.75 and gy = 0.75 x 1 + 0.25 x 2 = 1.25.
TEST_F(Heightfield, TheNormalWeighsEachGradientByTheOtherFraction) {
  TestHf* saddle = Make("Saddle");
  // The product term gives opposite cell edges different slopes, 2 and 3 along x. Weighing gx by
  // the x fraction would give 0.75 x 2 + 0.25 x 3 = 2.25 instead of 2.75.
  saddle->Fill(3, 3, [](int i, int j) { return i * j + 2 * i + j; });
  const double len = std::sqrt(2.75 * 2.75 + 1.25 * 1.25 + 1.0);
  for (int smooth = 0; smooth < 2; ++smooth) {
    SCOPED_TRACE(smooth ? "smooth" : "linear");
    double n[3] = {9, 9, 9};
    if (smooth)
      saddle->HfZLookupSmooth(0.25, 0.75, n);
    else
      saddle->HfZLookupLinear(0.25, 0.75, n);
    EXPECT_NEAR(n[0], -2.75 / len, 1e-12);
    EXPECT_NEAR(n[1], -1.25 / len, 1e-12);
    EXPECT_NEAR(n[2], 1.0 / len, 1e-12);
  }
}

// Taps of weight zero are not read, so a non-finite sample there leaves the result finite: at a
// whole-number position the kernel spans columns and rows i - 1 .. i + 1 only.
TEST_F(Heightfield, SmoothReadsNoTapOfWeightZero) {
  const double inf = std::numeric_limits<double>::infinity();
  TestHf* hf = Make("Hf");
  // Index 3 lies 2 away from position 1, where the weight is 0. Multiplying it in anyway would
  // give 0 x infinity, a NaN that spoils the sum. The remaining weights 0.25, 0.5 and 0.25 add up
  // to 1, so the result is 2.
  hf->Fill(4, 4, [&](int i, int j) { return i == 3 || j == 3 ? inf : 2.0; });
  EXPECT_DOUBLE_EQ(hf->HfZLookupSmooth(1.0, 1.0, nullptr), 2.0);
}

}  // namespace
