// Tests of key-list editing, meta keys and curve evaluation of an animation.
#include "nxlib/nodes/animate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<int> Frames(const nxAnimKey* k) {
  std::vector<int> frames;
  for (; k; k = k->Next()) frames.push_back(k->FrameInt());
  return frames;
}

// Every previous link mirrors its next link, frames never decrease and the count matches.
void ExpectLinked(const nxAnimKey* head, int count) {
  // A fatal assertion returns from this helper, not from the calling test, which goes on with its
  // next check.
  ASSERT_TRUE(head == nullptr || head->Prev() == nullptr);
  int n = 0;
  for (const nxAnimKey* k = head; k; k = k->Next()) {
    ++n;
    if (k->Next()) {
      EXPECT_EQ(k->Next()->Prev(), k);
      EXPECT_LE(k->Frame(), k->Next()->Frame());
    }
  }
  // Compares the walked keys with the stored count, which catches a removal or insertion that
  // relinks without adjusting the count.
  EXPECT_EQ(n, count);
}

struct MetaEntry {
  int frame;
  unsigned mask;
  // Lets EXPECT_EQ compare whole vectors of entries. In the mask, component 0 is 1, component 1 is
  // 2 and component 2 is 4.
  bool operator==(const MetaEntry& o) const { return frame == o.frame && mask == o.mask; }
};

std::vector<MetaEntry> Metas(const nxAnimate& a) {
  std::vector<MetaEntry> out;
  for (const nxAnimKey* k = a.FirstMetaKey(); k; k = k->Next())
    out.push_back({k->FrameInt(), static_cast<const nxAnimMetaKey*>(k)->GetComponents()});
  return out;
}

// Readable text for a failure message, such as "3:1 7:2 " for masks 1 and 2 at frames 3 and 7.
std::string Describe(const std::vector<MetaEntry>& m) {
  std::string s;
  for (const MetaEntry& e : m) s += std::to_string(e.frame) + ":" + std::to_string(e.mask) + " ";
  return s;
}

// An independent Kochanek-Bartels segment in power form, p(t) = a t^3 + b t^2 + m1 t + v1,
// with the frame-interval scaling of the neighbouring differences.
struct TcbKey {
  double frame, value;
};
double ReferenceTcb(TcbKey k0, TcbKey k1, TcbKey k2, TcbKey k3, double ten, double cont,
                    double bias, double time) {
  const double span = k2.frame - k1.frame;
  const double in = k1.frame - k0.frame, out = k3.frame - k2.frame;
  // Callers pass the segment's own end key where there is no neighbour, so the interval is 0. The
  // difference is then set to 0 here, where GetValue divides by a guarded interval instead and
  // reaches the same 0.
  const double d0 = in == 0.0 ? 0.0 : (k1.value - k0.value) * span / in;
  const double d1 = k2.value - k1.value;
  const double d2 = out == 0.0 ? 0.0 : (k3.value - k2.value) * span / out;
  const double m1 =
      (1 - ten) * (1 + cont) * (1 + bias) / 2 * d0 + (1 - ten) * (1 - cont) * (1 - bias) / 2 * d1;
  const double m2 =
      (1 - ten) * (1 - cont) * (1 + bias) / 2 * d1 + (1 - ten) * (1 + cont) * (1 - bias) / 2 * d2;
  // The coefficients follow from four conditions: p(0) = v1, p(1) = v2, p'(0) = m1 and p'(1) = m2.
  // Adding them up at t = 1 gives a + b + m1 + v1 = v2.
  const double a = 2 * k1.value - 2 * k2.value + m1 + m2;
  const double b = -3 * k1.value + 3 * k2.value - 2 * m1 - m2;
  const double t = (time - k1.frame) / span;
  return ((a * t + b) * t + m1) * t + k1.value;
}

// Keys at frames 0 and 10 with values 0 and 10 on component 0.
class TwoKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The animation owns both keys; the pointers stay valid while the tests change TCB values or
    // add further keys.
    first = anim.SetKey(0.0, 0, 0);
    last = anim.SetKey(10.0, 10, 0);
  }
  nxAnimate anim;
  nxAnimKey* first = nullptr;
  nxAnimKey* last = nullptr;
};

}  // namespace

TEST(Animate, NewAnimationIsEmptyWithTcbModes) {
  nxAnimate a;
  EXPECT_FALSE(a.HasKeys());
  EXPECT_FALSE(a.HasMetaKeys());
  EXPECT_EQ(a.FirstMetaKey(), nullptr);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(a.NumKeys(c), 0);
    EXPECT_EQ(a.FirstKey(c), nullptr);
    EXPECT_EQ(a.GetComponentInterpolationMode(c), kNxAnimInterpolationTCB);
  }
  EXPECT_EQ(a.GetComponentInterpolationMode(3), 0);
  EXPECT_EQ(a.GetComponentInterpolationMode(-1), 0);
  EXPECT_EQ(a.GetValue(4.0, 0), 0.0);
}

TEST(Animate, ComponentsOutsideZeroToTwoAreIgnored) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  // -1 turns into a large unsigned number in the component test, so one comparison rejects it
  // together with 3 and 1000.
  for (int c : {-1, 3, 1000}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(a.SetKey(1.0, 4, c), nullptr);
    EXPECT_EQ(a.RemoveKey(4, c), -1);
    EXPECT_EQ(a.NumKeys(c), 0);
    EXPECT_EQ(a.FirstKey(c), nullptr);
    EXPECT_EQ(a.FindKeyForFrame(c, 4), nullptr);
    a.SetComponentInterpolationMode(c, kNxAnimInterpolationLinear);
    EXPECT_EQ(a.GetComponentInterpolationMode(c), 0);
    a.RemoveAllKeysForComponent(c);
    a.AddMetaKeyComponentAtFrame(c, 4);
  }
  EXPECT_FALSE(a.HasKeys());
  EXPECT_FALSE(a.HasMetaKeys());  // no meta key with an empty mask was left behind
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST_F(TwoKeys, EvaluatesLinearAndTcbWithClampingOutsideTheKeys) {
  struct Case {
    nxAnimationInterpolationMode mode;
    double time;
    double value;
    int prevFrame, nextFrame;
  };
  const Case kCases[] = {
      {kNxAnimInterpolationLinear, 5.0, 5.0, 0, 10},
      {kNxAnimInterpolationLinear, 2.5, 2.5, 0, 10},
      {kNxAnimInterpolationLinear, -3.0, 0.0, 0, 0},  // before the first key: first value
      {kNxAnimInterpolationLinear, 0.0, 0.0, 0, 0},
      {kNxAnimInterpolationLinear, 10.0, 10.0, 0, 10},   // at the last key: exactly its value
      {kNxAnimInterpolationLinear, 20.0, 10.0, 10, 10},  // after the last key: last value
      // Both tangents are 0.5 * 10; the missing neighbours contribute nothing.
      {kNxAnimInterpolationTCB, 5.0, 5.0, 0, 10},
      // t = 0.25: h00*0 + h01*10 + h10*5 + h11*5 = 1.5625 + 0.703125 - 0.234375
      {kNxAnimInterpolationTCB, 2.5, 2.03125, 0, 10},
      {kNxAnimInterpolationTCB, -3.0, 0.0, 0, 0},
      {kNxAnimInterpolationTCB, 10.0, 10.0, 0, 10},
      {kNxAnimInterpolationTCB, 20.0, 10.0, 10, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.time));
    anim.SetComponentInterpolationMode(0, c.mode);
    // Both pointers start from a made-up address, not from a key, so GetValue must overwrite them
    // for the frame checks below to work.
    nxAnimKey* prev = reinterpret_cast<nxAnimKey*>(1);
    nxAnimKey* next = reinterpret_cast<nxAnimKey*>(1);
    EXPECT_DOUBLE_EQ(anim.GetValue(c.time, 0, &prev, &next), c.value);
    ASSERT_NE(prev, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(prev->FrameInt(), c.prevFrame);
    EXPECT_EQ(next->FrameInt(), c.nextFrame);
  }
}

TEST_F(TwoKeys, OutKeysAreClearedForAComponentWithoutKeys) {
  // Both pointers are set to a real key before each call, so null afterwards proves that the call
  // cleared them. The three calls cover a component without keys, one outside 0 to 2, and the list
  // form with an empty list.
  nxAnimKey* prev = first;
  nxAnimKey* next = first;
  EXPECT_EQ(anim.GetValue(5.0, 1, &prev, &next), 0.0);
  EXPECT_EQ(prev, nullptr);
  EXPECT_EQ(next, nullptr);
  prev = next = first;
  EXPECT_EQ(anim.GetValue(5.0, 7, &prev, &next), 0.0);
  EXPECT_EQ(prev, nullptr);
  EXPECT_EQ(next, nullptr);
  prev = next = first;
  EXPECT_EQ(anim.GetValue(nullptr, 0, 5.0, &prev, &next, nullptr), 0.0);
  EXPECT_EQ(prev, nullptr);
  EXPECT_EQ(next, nullptr);
}

TEST_F(TwoKeys, TensionOneOnTheFirstKeyEasesWhateverTheSecondKeysTension) {
  // Tension 1 gives s = 0.5 * (1 - 1) = 0, which wipes out both tangents. At t = 0.25 the value is
  // 10 * (0.1875 - 0.03125) = 1.5625. The second key's values vary to show that they do not enter
  // this segment.
  first->SetTCB(1.0, 0.0, 0.0);
  for (double secondTension : {0.0, -1.0, 0.7}) {
    last->SetTCB(secondTension, 0.5, 0.5);
    for (double t : {0.1, 0.25, 0.5, 0.9}) {
      SCOPED_TRACE(t);
      // Zero tangents leave only the Hermite ease 3t^2 - 2t^3.
      EXPECT_NEAR(anim.GetValue(10.0 * t, 0), 10.0 * (3 * t * t - 2 * t * t * t), 1e-12);
    }
  }
}

TEST(AnimateTcb, NonZeroTcbMatchesHandComputedValue) {
  // Keys (5, 0), (10, 10), (20, 0); segment 10..20 with tension 0.5, continuity 0.2 and bias
  // -0.3 on the key at 10. r0 = 10/5 = 2, s = 0.25:
  //   m1 = 0.25 * (10*2*0.7*1.2 + (-10)*1.3*0.8) = 1.6
  //   m2 = 0.25 * ((-10)*0.7*0.8 + 0) = -1.4
  // at t = 0.25: 0.84375*10 + 0.15625*0 + 0.140625*1.6 - 0.046875*(-1.4) = 8.728125.
  nxAnimate a;
  a.SetKey(0.0, 5, 0);
  a.SetKey(10.0, 10, 0)->SetTCB(0.5, 0.2, -0.3);
  a.SetKey(0.0, 20, 0)->SetTCB(-0.9, 0.9, 0.9);  // the segment's end key does not enter
  // The four terms are 8.4375, 0, 0.225 and 0.065625. No key follows 20, so the second half of m2
  // is 0.
  EXPECT_NEAR(a.GetValue(12.5, 0), 8.728125, 1e-12);
}

TEST(AnimateTcb, TwoKeysOnOneFrameDivideByTheGuardedInterval) {
  // Between a move and the next consolidation keys (0, 1) and (0, 0) share frame 0 before
  // (10, 2). The frame interval 0 is replaced by +1e-12, so r0 = 10 / 1e-12 = 1e13, s = 0.5:
  //   m1 = 0.5 * ((0 - 1) * 1e13 + (2 - 0)), m2 = 0.5 * ((2 - 0) + 0) = 1
  // at t = 0.5: 0.5*0 + 0.5*2 + 0.125*m1 - 0.125*m2 = -624999999999.
  nxAnimate a;
  a.SetKey(0.0, 0, 0);
  const int moved = a.SetKey(1.0, 5, 0)->GetID();
  a.SetKey(2.0, 10, 0);
  // The moved key lands before the one already at 0, so the list reads (0, 1), (0, 0), (10, 2) as
  // long as nothing consolidates it.
  a.MoveKeys(&moved, 1, 0);
  ASSERT_EQ(a.FirstKey(0)->Value(), 1.0);
  // Doubles of this size lie about 1.2e-4 apart, so the tolerance is wider than in the other
  // tests.
  EXPECT_NEAR(a.GetValue(5.0, 0), -624999999999.0, 1e-3);
}

TEST(AnimateTcb, SegmentsFollowKochanekBartelsWithUnevenFrameSpacing) {
  const TcbKey keys[] = {{0, 1.0}, {4, 3.0}, {10, -2.0}, {13, 5.0}};
  struct Tcb {
    double ten, cont, bias;
  };
  const Tcb tcb[] = {{0.1, 0.2, 0.3}, {0.3, -0.4, 0.6}, {-0.5, 0.7, -0.2}, {0.9, 0.9, 0.9}};
  nxAnimate a;
  for (int i = 0; i < 4; ++i)
    a.SetKey(keys[i].value, static_cast<int>(keys[i].frame), 2)
        ->SetTCB(tcb[i].ten, tcb[i].cont, tcb[i].bias);
  // Steps of 0.5 from 0.25 miss the whole frames, so no sample falls on a key, where the choice of
  // segment would be unclear.
  for (double time = 0.25; time < 13.0; time += 0.5) {
    SCOPED_TRACE(time);
    const int s = time < 4 ? 0 : time < 10 ? 1 : 2;
    // For time 5.25 s is 1 and the neighbours are keys 0 and 3. In the first and last segments the
    // missing neighbour is replaced by the segment's own end key, which makes ReferenceTcb's
    // interval 0.
    const TcbKey k0 = keys[s > 0 ? s - 1 : s];
    const TcbKey k3 = keys[s + 2 < 4 ? s + 2 : s + 1];
    const double expected =
        ReferenceTcb(k0, keys[s], keys[s + 1], k3, tcb[s].ten, tcb[s].cont, tcb[s].bias, time);
    EXPECT_NEAR(a.GetValue(time, 2), expected, 1e-12);
  }
}

TEST(AnimateTcb, StartKeySkipsTheScanAndGivesTheSameValues) {
  nxAnimate a;
  for (int f = 0; f <= 40; f += 4) a.SetKey(std::sin(f * 0.3), f, 0)->SetTCB(0.2, -0.1, 0.3);
  nxAnimKey* lower = nullptr;
  for (double time = 0.5; time <= 45.0; time += 1.5) {
    SCOPED_TRACE(time);
    nxAnimKey* prev = nullptr;
    const double fromHead = a.GetValue(time, 0, &prev, nullptr, nullptr);
    // lower is null in the first round, which means a scan from the head. Later it is the lower
    // key of the previous, smaller time, so it lies before the new time. Even a sample on a key
    // keeps to this: time 8 reports the key at 4.
    EXPECT_EQ(a.GetValue(time, 0, nullptr, nullptr, lower), fromHead);
    lower = prev;
  }
  // A start key at or after the time answers as if the time were before the first key.
  nxAnimKey* late = a.FindKeyForFrame(0, 20);
  EXPECT_EQ(a.GetValue(10.0, 0, nullptr, nullptr, late), a.FirstKey(0)->Value());
}

TEST_F(TwoKeys, AnUnknownModeAnswersTheFirstKeyBetweenKeys) {
  anim.SetKey(4.0, 20, 0);
  anim.SetComponentInterpolationMode(0, 7);
  nxAnimKey* prev = nullptr;
  nxAnimKey* next = nullptr;
  // Time 15 lies between the keys at 10 and 20, yet the answer is the value 0 of the key at 0, and
  // both pointers name that key.
  EXPECT_EQ(anim.GetValue(15.0, 0, &prev, &next), 0.0);
  EXPECT_EQ(prev, first);
  EXPECT_EQ(next, first);
  // After the last key the value is returned before the mode is looked at, so the hold works here
  // too.
  EXPECT_EQ(anim.GetValue(30.0, 0), 4.0);
}

// ---------------------------------------------------------------------------------------------
// Key creation and removal

TEST(AnimateKeys, SetKeyInsertsInFrameOrder) {
  nxAnimate a;
  a.SetKey(5.0, 5, 1);
  a.SetKey(9.0, 9, 1);
  EXPECT_EQ(a.NumKeys(1), 2);
  nxAnimKey* between = a.SetKey(7.0, 7, 1);
  EXPECT_EQ(a.NumKeys(1), 3);
  EXPECT_EQ(Frames(a.FirstKey(1)), (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(between->Value(), 7.0);
  a.SetKey(-1.0, -3, 1);  // new head
  a.SetKey(12.0, 12, 1);  // appended
  EXPECT_EQ(Frames(a.FirstKey(1)), (std::vector<int>{-3, 5, 7, 9, 12}));
  ExpectLinked(a.FirstKey(1), a.NumKeys(1));
  // The key made earlier is the same object after two more insertions; inserting relinks keys and
  // does not copy them.
  EXPECT_EQ(a.FindKeyForFrame(1, 7), between);
  EXPECT_EQ(a.FindKeyForFrame(1, 8), nullptr);
  EXPECT_EQ(a.GetLastKey(a.FirstKey(1))->FrameInt(), 12);
  EXPECT_EQ(a.GetLastKey(nullptr), nullptr);
}

TEST(AnimateKeys, SetKeyAtAnExistingFrameChangesOnlyTheValue) {
  nxAnimate a;
  a.SetKey(1.0, 3, 0);
  nxAnimKey* key = a.SetKey(2.0, 6, 0);
  key->SetTCB(0.25, -0.5, 0.75);
  const int id = key->GetID();
  // The key is reused, not replaced, so pointers and ids that callers hold stay good after a
  // change of value.
  EXPECT_EQ(a.SetKey(8.0, 6, 0), key);
  EXPECT_EQ(a.NumKeys(0), 2);
  EXPECT_EQ(key->GetID(), id);
  EXPECT_EQ(key->Value(), 8.0);
  EXPECT_EQ(key->Tension(), 0.25);
  EXPECT_EQ(key->Continuity(), -0.5);
  EXPECT_EQ(key->Bias(), 0.75);
}

TEST(AnimateKeys, RemoveKeyByFrameFindsOnlyAnExactFrame) {
  struct Case {
    int frame;
    bool removed;
    std::vector<int> left;
  };
  // The misses cover each way the scan can stop: for 12 it runs off the end, for 7 it stops on 9,
  // and for 0 it stops on the head. The hits take out a middle key, the head and the last key,
  // which relink differently.
  const Case kCases[] = {
      {12, false, {2, 5, 9}}, {7, false, {2, 5, 9}}, {0, false, {2, 5, 9}},
      {5, true, {2, 9}},      {2, true, {5, 9}},     {9, true, {2, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    nxAnimate a;
    std::vector<int> ids;
    for (int f : {2, 5, 9}) ids.push_back(a.SetKey(f, f, 0)->GetID());
    const int expectedId = c.removed ? ids[c.frame == 2 ? 0 : c.frame == 5 ? 1 : 2] : -1;
    EXPECT_EQ(a.RemoveKey(c.frame, 0), expectedId);
    EXPECT_EQ(Frames(a.FirstKey(0)), c.left);
    ExpectLinked(a.FirstKey(0), a.NumKeys(0));
  }
}

TEST(AnimateKeys, RemoveKeyAtFrameFromEveryComponent) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  const int id1 = a.SetKey(1.0, 4, 1)->GetID();
  const int id2 = a.SetKey(2.0, 4, 2)->GetID();
  a.SetKey(3.0, 8, 0);
  // Filled with 0 so that the -1 for component 0 shows it was written by the call.
  int ids[3] = {0, 0, 0};
  EXPECT_FALSE(a.RemoveKey(4, ids));  // component 0 had no key at 4
  EXPECT_EQ(ids[0], -1);
  EXPECT_EQ(ids[1], id1);
  EXPECT_EQ(ids[2], id2);
  EXPECT_EQ(a.NumKeys(1), 0);
  EXPECT_EQ(a.NumKeys(2), 0);
  // The meta key of frame 4 named only removed keys, so it goes with them.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{8, 1}}));
  EXPECT_TRUE(a.RemoveKey(8, nullptr));
  EXPECT_FALSE(a.HasKeys());
  EXPECT_FALSE(a.HasMetaKeys());
}

TEST(AnimateKeys, RemoveKeyByIdReportsItsComponent) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  a.SetKey(1.0, 3, 0);
  const int id = a.SetKey(2.0, 3, 2)->GetID();
  int c = 9;
  EXPECT_TRUE(a.RemoveKeyByID(id, c));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(a.NumKeys(2), 0);
  // The meta key named components 0 and 2, mask 1 | 4 = 5; removing component 2's key leaves 1.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{3, 1}}));
  EXPECT_FALSE(a.RemoveKeyByID(id, c));
  EXPECT_EQ(c, -1);
  EXPECT_EQ(a.FindKeyByID(id, c), nullptr);
  EXPECT_EQ(c, -1);
}

TEST(AnimateKeys, ComponentsAreKeyedIndependentlyAndLoseTheirLastKey) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  a.SetKey(1.0, 0, 0);
  a.SetKey(2.0, 10, 0);
  nxAnimKey* y = a.SetKey(5.0, 10, 1);
  a.SetKey(7.0, 20, 2);
  a.SetComponentInterpolationMode(0, kNxAnimInterpolationLinear);
  EXPECT_EQ(a.NumKeys(0), 2);
  EXPECT_EQ(a.NumKeys(1), 1);
  EXPECT_EQ(a.NumKeys(2), 1);
  // Linear halfway between 1 at frame 0 and 2 at frame 10. The other two components have a single
  // key each, after frame 5, and so hold its value.
  EXPECT_DOUBLE_EQ(a.GetValue(5.0, 0), 1.5);
  EXPECT_EQ(a.GetValue(5.0, 1), 5.0);
  EXPECT_EQ(a.GetValue(5.0, 2), 7.0);
  EXPECT_EQ(a.GetComponentInterpolationMode(1), kNxAnimInterpolationTCB);
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{0, 1}, {10, 3}, {20, 4}}));

  int c = -5;
  EXPECT_EQ(a.FindKeyByID(y->GetID(), c), y);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(a.FindKeyByID(a.FirstKey(0), y->GetID()), nullptr);

  EXPECT_EQ(a.RemoveKey(10, 1), y->GetID());
  EXPECT_EQ(a.NumKeys(1), 0);
  EXPECT_EQ(a.FirstKey(1), nullptr);
  EXPECT_EQ(a.GetValue(5.0, 1), 0.0);
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{0, 1}, {10, 1}, {20, 4}}));
  EXPECT_TRUE(a.HasKeys());

  a.RemoveAllKeysForComponent(0);
  // The meta keys at 0 and 10 named just component 0 by now, so they go with its keys.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{20, 4}}));
  EXPECT_NE(a.RemoveKey(20, 2), -1);
  EXPECT_FALSE(a.HasKeys());
  EXPECT_FALSE(a.HasMetaKeys());
}

TEST(AnimateKeys, IdentifiersComeFromTheRunningCounterAndAreNotReused) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  const int k1 = a.SetKey(0.0, 1, 0)->GetID();
  const int m1 = a.FindMetaKeyForFrame(1)->GetID();
  const int k2 = a.SetKey(0.0, 2, 0)->GetID();
  const int m2 = a.FindMetaKeyForFrame(2)->GetID();
  // Keys and meta keys of both animations draw ids from one counter. From k1 the order is key,
  // meta key, key, meta key, then after the removal key and meta key again, so the second
  // animation's key gets k1 + 6.
  EXPECT_EQ(m1, k1 + 1);  // the meta key is made right after its first key
  EXPECT_EQ(k2, k1 + 2);
  EXPECT_EQ(m2, k1 + 3);
  EXPECT_EQ(a.FindMetaKeyByID(m2), a.FindMetaKeyForFrame(2));
  EXPECT_EQ(a.RemoveKey(2, 0), k2);
  const int k3 = a.SetKey(0.0, 2, 0)->GetID();  // its new meta key takes k1 + 5
  EXPECT_EQ(k3, k1 + 4);
  nxAnimate other;
  EXPECT_EQ(other.SetKey(0.0, 2, 0)->GetID(), k1 + 6);
}

TEST(AnimateKeys, MetaKeysOffFindNothingAndSwitchingOffDeletesThem) {
  nxAnimate a;
  a.SetKey(1.0, 3, 0);
  EXPECT_FALSE(a.HasMetaKeys());
  EXPECT_EQ(a.InsertMetaKey(3), nullptr);
  a.SetUseMetaKeys(true);
  a.SetKey(1.0, 5, 1);
  a.SetKey(1.0, 5, 2);
  nxAnimMetaKey* meta = a.FindMetaKeyForFrame(5);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetComponents(), 6);
  EXPECT_EQ(a.FindMetaKeyForFrame(3), nullptr);  // switching on does not back-fill
  // Copied before the switch, because switching off deletes the key that meta points to.
  const int id = meta->GetID();
  a.SetUseMetaKeys(false);
  EXPECT_FALSE(a.HasMetaKeys());
  EXPECT_EQ(a.FirstMetaKey(), nullptr);
  EXPECT_EQ(a.FindMetaKeyByID(id), nullptr);
  a.AddMetaKeyComponentAtFrame(0, 5);
  EXPECT_FALSE(a.HasMetaKeys());
}

// ---------------------------------------------------------------------------------------------
// Moving and consolidation

TEST(AnimateMove, MoveKeyRelinksInFrameOrder) {
  struct Case {
    std::vector<int> frames;
    int from, to;
    std::vector<int> order;  // the keys by their original frames, in list order after the move
    std::vector<int> after;  // frames after consolidation
  };
  const Case kCases[] = {
      // Over keys at 4, 6 and 8: between 6 and the former 8, which consolidation removes.
      {{2, 4, 6, 8}, 2, 8, {4, 6, 2, 8}, {4, 6, 8}},
      {{2, 4, 6, 8}, 2, 10, {4, 6, 8, 2}, {4, 6, 8, 10}},
      {{2, 4, 6}, 4, 5, {2, 4, 6}, {2, 5, 6}},  // no key passed: links stay
      {{2, 4, 6}, 4, 6, {2, 4, 6}, {2, 6}},     // onto the next key, still before it
      {{2, 4, 6, 8}, 8, 3, {2, 8, 4, 6}, {2, 3, 4, 6}},
      {{2, 4, 6, 8}, 8, 4, {2, 8, 4, 6}, {2, 4, 6}},  // before the key already at 4
      {{2, 4, 6, 8}, 8, 2, {8, 2, 4, 6}, {2, 4, 6}},
      {{2, 4, 6, 8}, 6, -1, {6, 2, 4, 8}, {-1, 2, 4, 8}},
      {{2, 4, 6}, 4, 4, {2, 4, 6}, {2, 4, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    nxAnimKey* head = nullptr;
    int count = 0;
    // Each value equals the key's first frame, so the keys can still be told apart after their
    // frames change.
    for (int f : c.frames) nxAnimate::SetKey(head, count, 0, f, f);
    nxAnimKey* key = nullptr;
    for (nxAnimKey* k = head; k; k = k->Next())
      if (k->FrameInt() == c.from) key = k;
    nxAnimate::MoveKey(key, c.to, head);
    std::vector<int> order;
    for (nxAnimKey* k = head; k; k = k->Next()) order.push_back(static_cast<int>(k->Value()));
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(key->FrameInt(), c.to);
    ExpectLinked(head, count);
    nxAnimate::ConsolidateKeys(head, count);
    EXPECT_EQ(Frames(head), c.after);
    ExpectLinked(head, count);
    // No nxAnimate owns this list, so the test deletes it.
    nxAnimate::DeleteKeys(head, count);
  }
}

TEST(AnimateMove, MoveKeysMovesKeysAndTheMovedKeyWinsConsolidation) {
  struct Case {
    std::vector<int> frames;
    int from, to;
    std::vector<int> after;
  };
  const Case kCases[] = {
      {{2, 4, 6, 8}, 2, 8, {4, 6, 8}},    {{2, 4, 6, 8}, 2, 10, {4, 6, 8, 10}},
      {{2, 4, 6}, 4, 5, {2, 5, 6}},       {{2, 4, 6}, 4, 6, {2, 6}},
      {{2, 4, 6, 8}, 8, 3, {2, 3, 4, 6}}, {{2, 4, 6, 8}, 8, 4, {2, 4, 6}},
      {{2, 4, 6, 8}, 8, 2, {2, 4, 6}},    {{2, 4, 6, 8}, 6, -1, {-1, 2, 4, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    nxAnimate a;
    a.SetUseMetaKeys(true);
    for (int f : c.frames) a.SetKey(f, f, 0);
    nxAnimKey* key = a.FindKeyForFrame(0, c.from);
    const int id = key->GetID();
    // Unlike the list form, this also moves the meta key at the old frame, so the expected meta
    // keys follow the frames of the keys.
    a.MoveKeys(&id, 1, c.to);
    ExpectLinked(a.FirstKey(0), a.NumKeys(0));
    a.ConsolidateKeys();
    EXPECT_EQ(Frames(a.FirstKey(0)), c.after);
    ExpectLinked(a.FirstKey(0), a.NumKeys(0));
    EXPECT_EQ(a.FindKeyForFrame(0, c.to), key);  // the moved key survives
    // The value was the key's first frame, so it proves that the key from c.from is the one left,
    // not the key it landed on.
    EXPECT_EQ(key->Value(), c.from);
    std::vector<MetaEntry> metas;
    // Just component 0 has keys, so merging two masks on one frame still gives 1 | 1 = 1.
    for (int f : c.after) metas.push_back({f, 1});
    EXPECT_EQ(Metas(a), metas) << Describe(Metas(a));
    ExpectLinked(a.FirstMetaKey(), static_cast<int>(metas.size()));
  }
}

TEST(AnimateMove, ConsolidationLeavesOneKeyPerFrameForThreeCoincidentKeys) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  const int k2 = a.SetKey(2.0, 2, 0)->GetID();
  const int k4 = a.SetKey(4.0, 4, 0)->GetID();
  a.SetKey(8.0, 8, 0);
  a.SetKey(9.0, 9, 0);
  a.SetKey(1.0, 8, 1);
  a.MoveKeys(&k2, 1, 8);
  // The first move left 4, 8, 8, 9. The key at 4 has a key at the target directly after it, so it
  // keeps its place, takes frame 8 and comes before the two keys there.
  a.MoveKeys(&k4, 1, 8);
  EXPECT_EQ(Frames(a.FirstKey(0)), (std::vector<int>{8, 8, 8, 9}));
  EXPECT_EQ(a.FirstKey(0)->GetID(), k4);  // the latest move sits first
  a.ConsolidateKeys();
  EXPECT_EQ(Frames(a.FirstKey(0)), (std::vector<int>{8, 9}));
  EXPECT_EQ(a.NumKeys(0), 2);
  EXPECT_EQ(a.FirstKey(0)->GetID(), k4);
  ExpectLinked(a.FirstKey(0), a.NumKeys(0));
  // Three meta keys met at 8 with masks 1, 1 and 3, since component 1 also has a key there; merged
  // they give 3.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{8, 3}, {9, 1}}));
  EXPECT_EQ(a.GetValue(8.0, 0), 4.0);
}

TEST(AnimateMove, ListConsolidationRemovesEveryRunOfEqualFrames) {
  struct Case {
    std::vector<int> frames;  // already ordered, with repeats
    std::vector<int> after;
  };
  const Case kCases[] = {
      {{3, 3, 3}, {3}},
      {{1, 3, 3, 3, 3, 5}, {1, 3, 5}},
      {{1, 1, 2, 2, 2, 3, 3}, {1, 2, 3}},
      {{4}, {4}},
      {{}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frames.size());
    // Build the repeats by moving fresh keys onto their frames from past the end.
    nxAnimKey* head = nullptr;
    int count = 0;
    std::vector<int> firstIds;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // A frame past all others makes SetKey create a key. Calling it with the repeated frame
      // itself would return the key already there, so no run could be built.
      nxAnimKey* key = nxAnimate::SetKey(head, count, 0, 0.0, 1000 + static_cast<int>(i));
      nxAnimate::MoveKey(key, c.frames[i], head);
    }
    ASSERT_EQ(Frames(head), c.frames);
    nxAnimate::ConsolidateKeys(head, count);
    EXPECT_EQ(Frames(head), c.after);
    ExpectLinked(head, count);
    nxAnimate::DeleteKeys(head, count);
  }
}

TEST(AnimateMove, MetaConsolidationMergesMasksOfThreeCoincidentMetaKeys) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  a.SetKey(0.0, 1, 0);
  a.SetKey(0.0, 2, 1);
  a.SetKey(0.0, 3, 2);
  a.SetKey(0.0, 9, 0);
  // MoveMetaKey shifts the meta key alone; the keys stay at their frames. Each one lands before
  // those already at 3, so the masks read 1, 2, 4 and merge to 7.
  a.MoveMetaKey(a.FindMetaKeyForFrame(2), 3);
  a.MoveMetaKey(a.FindMetaKeyForFrame(1), 3);
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{3, 1}, {3, 2}, {3, 4}, {9, 1}}));
  a.ConsolidateKeys();
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{3, 7}, {9, 1}}));
  ExpectLinked(a.FirstMetaKey(), 2);
}

TEST(AnimateMove, MoveKeysSplitsAMetaKeyWhenOnlySomeComponentsMove) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  a.SetKey(1.0, 3, 0);
  const int y = a.SetKey(2.0, 3, 1)->GetID();
  const int metaId = a.FindMetaKeyForFrame(3)->GetID();
  // Frame 3 has mask 3 and component 1 moves, so moved is 2 and rest is 3 & ~2 = 1. The old meta
  // key goes to 7 with mask 2, and a new one at 3 gets 1.
  a.MoveKeys(&y, 1, 7);
  a.ConsolidateKeys();
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{3, 1}, {7, 2}}));
  EXPECT_EQ(a.FindMetaKeyForFrame(7)->GetID(), metaId);  // the moving part keeps the key
  EXPECT_EQ(Frames(a.FirstKey(0)), (std::vector<int>{3}));
  EXPECT_EQ(Frames(a.FirstKey(1)), (std::vector<int>{7}));
}

TEST(AnimateMove, MoveKeysMovesTheWholeMetaKeyWhenAllItsComponentsMove) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  const int ids[3] = {a.SetKey(1.0, 3, 0)->GetID(), a.SetKey(2.0, 3, 1)->GetID(),
                      a.SetKey(3.0, 3, 2)->GetID()};
  a.SetKey(4.0, 5, 0);
  const int metaId = a.FindMetaKeyForFrame(3)->GetID();
  a.MoveKeys(ids, 3, 5);
  a.ConsolidateKeys();
  // All three components move, so rest is 0 and the meta key goes whole. It lands before the one
  // at 5, and the merge 7 | 1 = 7 keeps its id.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{5, 7}}));
  EXPECT_EQ(a.FirstMetaKey()->GetID(), metaId);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Frames(a.FirstKey(c)), (std::vector<int>{5}));
  // Component 0 had a key with value 4 at 5; the moved key with value 1 comes first and wins.
  EXPECT_EQ(a.GetValue(5.0, 0), 1.0);

  // Ids beyond the count are not looked up.
  a.MoveKeys(ids, 2, 9);
  a.ConsolidateKeys();
  // Components 0 and 1 of mask 7 move, so moved is 3 and rest is 4.
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{5, 4}, {9, 3}}));
  EXPECT_EQ(Frames(a.FirstKey(2)), (std::vector<int>{5}));
}

TEST(AnimateMove, MoveKeysDoesNothingWithoutAFoundFirstKey) {
  nxAnimate a;
  a.SetUseMetaKeys(true);
  const int id = a.SetKey(1.0, 3, 0)->GetID();
  // The first id is unknown, so the valid second one does not move either.
  const int unknown[2] = {-42, id};
  a.MoveKeys(nullptr, 1, 8);
  a.MoveKeys(&id, 0, 8);
  a.MoveKeys(unknown, 2, 8);
  EXPECT_EQ(Frames(a.FirstKey(0)), (std::vector<int>{3}));
  EXPECT_EQ(Metas(a), (std::vector<MetaEntry>{{3, 1}}));
}
