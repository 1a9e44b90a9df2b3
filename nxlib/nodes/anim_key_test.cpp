// Tests of animation keys and meta keys.
#include "nxlib/nodes/anim_key.h"

#include <gtest/gtest.h>

#include <climits>

#include "nxlib/nodes/animate.h"

// Checks keys and meta keys on their own, and uses nxAnimate only to build and delete a linked
// list. Identifiers are compared relative to the first key, since the counter is shared by the
// whole process and other tests may have advanced it.
TEST(AnimKey, NewKeyIsZeroedAndTakesTheNextIdentifier) {
  nxAnimKey a;
  nxAnimMetaKey meta;  // meta keys draw from the same counter
  nxAnimKey b;
  EXPECT_EQ(meta.GetID(), a.GetID() + 1);
  EXPECT_EQ(b.GetID(), a.GetID() + 2);
  EXPECT_GT(a.GetID(), 0);
  EXPECT_EQ(a.Value(), 0.0);
  EXPECT_EQ(a.Tension(), 0.0);
  EXPECT_EQ(a.Continuity(), 0.0);
  EXPECT_EQ(a.Bias(), 0.0);
  EXPECT_EQ(a.Frame(), 0.0);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_EQ(a.Prev(), nullptr);
  EXPECT_EQ(meta.GetComponents(), 0);
}

TEST(AnimKey, SetFrameTruncatesTowardZeroAndFrameIntRoundsDown) {
  struct Case {
    double given;
    double frame;
    int frameInt;
  };
  // SetFrame has already dropped the fraction when FrameInt rounds down, so -2.7 becomes -2.0 and
  // then -2, not -3. For -0.5 the stored frame is negative zero, which compares equal to 0.0. Huge
  // frames stay exact as doubles and are clamped only on conversion to int.
  const Case kCases[] = {
      {5.0, 5.0, 5},
      {2.7, 2.0, 2},
      {-2.7, -2.0, -2},
      {-0.5, 0.0, 0},
      {0.999, 0.0, 0},
      {-7.0, -7.0, -7},
      {1e20, 1e20, INT_MAX},  // saturates instead of
                              // overflowing
      {-1e20, -1e20, INT_MIN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    nxAnimKey key;
    key.SetFrame(c.given);
    EXPECT_EQ(key.Frame(), c.frame);
    EXPECT_EQ(key.FrameInt(), c.frameInt);
  }
}

TEST(AnimKey, SetValueAndTcbAreKept) {
  nxAnimKey key;
  key.SetValue(3.25);
  key.SetTCB(0.5, -0.25, 1.0);
  EXPECT_EQ(key.Value(), 3.25);
  EXPECT_EQ(key.Tension(), 0.5);
  EXPECT_EQ(key.Continuity(), -0.25);
  EXPECT_EQ(key.Bias(), 1.0);
}

TEST(AnimKey, DeleteAllFollowingLeavesThisKeyLast) {
  nxAnimKey* head = nullptr;
  int count = 0;
  for (int f = 0; f < 1000; ++f) nxAnimate::SetKey(head, count, 0, f, f);
  nxAnimKey* second = head->Next();
  second->DeleteAllFollowing();  // long tail: must not recurse per key
  EXPECT_EQ(second->Next(), nullptr);
  EXPECT_EQ(head->Next(), second);
  EXPECT_EQ(nxAnimate::GetLastKey(head), second);
  // DeleteAllFollowing sees neither head nor count, so this call must clean up the two remaining
  // keys and reset both variables.
  nxAnimate::DeleteKeys(head, count);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(AnimMetaKey, ComponentBitsIgnoreComponentsOutsideZeroToTwo) {
  nxAnimMetaKey meta;
  EXPECT_FALSE(meta.HasComponents());
  meta.SetComponent(0);
  meta.SetComponent(2);
  meta.SetComponent(3);
  meta.SetComponent(-1);
  // Components 0 and 2 set bits 1 and 4, which make 5; components 3 and -1 change nothing.
  // Clearing component 0 later leaves 4.
  EXPECT_EQ(meta.GetComponents(), 0x5);
  EXPECT_EQ(meta.NumComponents(), 2);
  EXPECT_TRUE(meta.DoYouHaveThisComponent(0));
  EXPECT_FALSE(meta.DoYouHaveThisComponent(1));
  EXPECT_TRUE(meta.DoYouHaveThisComponent(2));
  EXPECT_FALSE(meta.DoYouHaveThisComponent(3));
  EXPECT_FALSE(meta.DoYouHaveThisComponent(-1));
  meta.ClearComponent(7);
  meta.ClearComponent(0);
  EXPECT_EQ(meta.GetComponents(), 0x4);
  meta.ClearComponent(2);
  EXPECT_FALSE(meta.HasComponents());
  EXPECT_EQ(meta.NumComponents(), 0);
  meta.SetComponents(0x7);
  EXPECT_EQ(meta.NumComponents(), 3);
  EXPECT_TRUE(meta.DoYouHaveThisComponent(1));
}
