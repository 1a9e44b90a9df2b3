/*
 * Checks nodes without a collection or a renderer: defaults, network button and overlap geometry,
 * the blinking of a drop target, flags carried along links, and the storage of inputs. A link is a
 * record held by the reading item that names its source, so the tests build chains and cycles from
 * plain local nodes by setting the input count and then the sources. The last test checks how link
 * ends compare and how a target finds its source.
 */
#include "lvlib/networkview/ng_node.h"

#include <gtest/gtest.h>

namespace {

// The position is the centre, so the item spans x - w / 2 to x + w / 2, and likewise in y.
ngNode* Place(ngNode& item, double x, double y, double w, double h) {
  item.SetPosition(nxVector(x, y, 0));
  item.SetSize(nxVector(w, h, 1));
  return &item;
}

TEST(NgNode, ANewItemHasTheDefaults) {
  ngNode item;
  EXPECT_EQ(item.GetSize().x, 160);
  EXPECT_EQ(item.GetSize().y, 20);
  EXPECT_EQ(item.GetSize().z, 1);
  EXPECT_TRUE(item.GetEnabledState());
  EXPECT_FALSE(item.IsSelected());
  EXPECT_FALSE(item.IsLit());
  EXPECT_FALSE(item.IsDropTarget());
  EXPECT_EQ(item.GetInputCount(), 0);
  // The input count is 0 here, yet the getters answer their defaults for the whole storage.
  for (int32_t i = 0; i < ngNode::kMaxInputs; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(item.GetInputEnabled(i));
    EXPECT_TRUE(item.GetInputActive(i));
    EXPECT_EQ(item.GetInputParamIndex(i), 0xFFFFFFFFu);
    EXPECT_TRUE(item.GetInputSource(i).IsEmpty());
  }
}

TEST(NgNode, FramesAndNotesHaveNoOutput) {
  ngNode plain, frame, note;
  frame.SetIsGroup(true);
  note.SetIsNote(true);
  EXPECT_EQ(plain.GetOutputCount(), 1);
  EXPECT_EQ(frame.GetOutputCount(), 0);
  EXPECT_EQ(note.GetOutputCount(), 0);
}

TEST(NgNode, TheOpenNetworkButtonIsSquareInTheTopRightCorner) {
  struct Case {
    const char* what;
    double height;
    bool frame;
    double side;
  };
  const Case kCases[] = {
      {"item 20 high", 20, false, 14},
      {"item 40 high", 40, false, 34},
      {"frame 20 high", 20, true, 14},
      {"frame 300 high", 300, true, 14},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ngNode item;
    item.SetIsGroup(c.frame);
    Place(item, 100, 50, 160, c.height);
    // The button lies 3 units inside the right and top edges, and its side is the item's height
    // less 6: 20 gives 14 and 40 gives 34, while a frame stays at 14 even when 300 high. In the
    // first case it spans 163 to 177 in x and 43 to 57 in y.
    const double right = 100 + 80 - 3;
    const double top = 50 + c.height / 2 - 3;
    // The four corners are on it, bounds included; a hair outside each edge is not.
    EXPECT_TRUE(item.IsOverNetworkButton(right, top));
    EXPECT_TRUE(item.IsOverNetworkButton(right - c.side, top - c.side));
    EXPECT_FALSE(item.IsOverNetworkButton(right + 0.01, top));
    EXPECT_FALSE(item.IsOverNetworkButton(right - c.side - 0.01, top));
    EXPECT_FALSE(item.IsOverNetworkButton(right, top + 0.01));
    EXPECT_FALSE(item.IsOverNetworkButton(right, top - c.side - 0.01));
  }
}

TEST(NgNode, OverlapNeedsPositiveAreaInXAndY) {
  struct Case {
    const char* what;
    double x, y;
    bool overlap;
  };
  // b is a 160 by 20 box; a sits at the origin.
  const Case kCases[] = {
      {"touching along the right edge", 160, 0, false},
      {"touching along the top edge", 0, 20, false},
      {"overlapping in x only", 10, 40, false},
      {"overlapping in y only", 200, 5, false},
      {"overlapping", 150, 15, true},
      {"the same box", 0, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ngNode a, b;
    Place(a, 0, 0, 160, 20);
    Place(b, c.x, c.y, 160, 20);
    // In the first case a ends at x = 80 where b begins, so they share an edge but no area; at
    // (150, 15) they share 10 by 5 units. Both orders are asked because the answer must be
    // symmetric.
    EXPECT_EQ(ngItemsOverlap(a, b), c.overlap);
    EXPECT_EQ(ngItemsOverlap(b, a), c.overlap);
  }
}

TEST(NgNode, TheDropTargetBlinksFourTimesThenStaysOn) {
  struct Case {
    int32_t ms;
    bool on;
  };
  // Up to 2000 ms, each 500 ms period is on through its first 250 ms and off for the rest: 1751 is
  // 251 ms into the fourth period, so off.
  const Case kCases[] = {{0, true},     {250, true},  {251, false},  {499, false},  {500, true},
                         {750, true},   {751, false}, {1000, true},  {1499, false}, {1751, false},
                         {1999, false}, {2000, true}, {100000, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(ngNode::DropTargetBlinkOn(c.ms), c.on);
  }
}

TEST(NgNode, MarkingADropTargetSetsTheFlagUntilCleared) {
  ngNode frame;
  frame.MarkDropTarget();
  EXPECT_TRUE(frame.IsDropTarget());
  // The system clock answers no elapsed time, so a marked frame stays lit.
  EXPECT_TRUE(ngNode::DropTargetBlinkOn(
      frame.GetDropTargetSince().DeltaTime(nxSystemTime::GetTheCurrentTime())));
  frame.ClearDropTarget();
  EXPECT_FALSE(frame.IsDropTarget());
}

TEST(NgNode, FlagsUpstreamMarkAChainAndNothingBelowOrBeside) {
  ngNode top, middle, bottom, beside, below;
  middle.SetInputCount(1);
  middle.SetInputSource(0, ngLinkSource(&top, 0));
  bottom.SetInputCount(2);
  // Input 0 stays empty, so the walk has to pass over an unlinked input to reach middle.
  bottom.SetInputSource(1, ngLinkSource(&middle, 0));
  below.SetInputCount(1);
  below.SetInputSource(0, ngLinkSource(&bottom, 0));
  // The walk starts with bottom itself and follows its sources; below reads from bottom and is
  // therefore not reached.
  bottom.SetFlagsUpstream(kNgCarriedFlag, true);
  EXPECT_TRUE(top.TestFlags(kNgCarriedFlag));
  EXPECT_TRUE(middle.TestFlags(kNgCarriedFlag));
  EXPECT_TRUE(bottom.TestFlags(kNgCarriedFlag));
  EXPECT_FALSE(below.TestFlags(kNgCarriedFlag));
  EXPECT_FALSE(beside.TestFlags(kNgCarriedFlag));
  bottom.SetFlagsUpstream(kNgCarriedFlag, false);
  EXPECT_FALSE(top.TestFlags(kNgCarriedFlag));
  EXPECT_FALSE(bottom.TestFlags(kNgCarriedFlag));
}

TEST(NgNode, FlagsUpstreamEndOnACycleOfRecords) {
  ngNode a, b;
  a.SetInputCount(1);
  b.SetInputCount(1);
  a.SetInputSource(0, ngLinkSource(&b, 0));
  b.SetInputSource(0, ngLinkSource(&a, 0));
  // Each node reads the other, so the walk must end by itself once it comes back to a. The mask
  // also carries two flags at once.
  a.SetFlagsUpstream(kNgCarriedFlag | 4, true);
  EXPECT_TRUE(a.TestFlags(4));
  EXPECT_TRUE(b.TestFlags(kNgCarriedFlag));
}

TEST(NgNode, ThirtyThreeInputsAreHeldWhole) {
  ngNode source, item;
  item.SetInputCount(33);
  EXPECT_EQ(item.GetInputCount(), 33);
  item.SetInputSource(32, ngLinkSource(&source, 0));
  item.SetInputName(32, nxString("last"));
  item.SetInputParamIndex(32, 7);
  item.SetInputActive(32, false);
  EXPECT_EQ(item.GetInputSource(32).node, &source);
  EXPECT_EQ(item.GetInputName(32), nxString("last"));
  EXPECT_EQ(item.GetInputParamIndex(32), 7u);
  EXPECT_FALSE(item.GetInputActive(32));
  EXPECT_TRUE(item.GetInputEnabled(32));
  // What the first 32 held is untouched, and indices outside the storage read as defaults.
  EXPECT_TRUE(item.GetInputSource(31).IsEmpty());
  EXPECT_TRUE(item.GetInputSource(33).IsEmpty());
  EXPECT_TRUE(item.GetInputSource(-1).IsEmpty());
  // Index 1000 is outside the storage: the write must do no harm, and the getter still answers its
  // default.
  item.SetInputSource(1000, ngLinkSource(&source, 0));
  EXPECT_EQ(item.GetInputParamIndex(1000), 0xFFFFFFFFu);
  item.SetInputCount(-4);
  EXPECT_EQ(item.GetInputCount(), 0);
}

TEST(NgLinkEnds, CompareFieldByFieldAndStartEmpty) {
  ngNode item;
  ngPortID port;
  ngExternalInput external;
  EXPECT_TRUE(ngLinkSource().IsEmpty());
  EXPECT_EQ(ngLinkSource().output, -1);
  EXPECT_EQ(ngLinkTarget().input, -1);
  EXPECT_EQ(ngLinkSource(&item, 0), ngLinkSource(&item, 0));
  EXPECT_NE(ngLinkSource(&item, 0), ngLinkSource(&item, 1));
  // Node and output equal those of the empty source here, so the port alone has to make the
  // difference; the external input does the same for targets.
  EXPECT_NE(ngLinkSource(nullptr, -1, &port), ngLinkSource());
  EXPECT_NE(ngLinkTarget(nullptr, -1, &external), ngLinkTarget());
  EXPECT_NE(ngLinkTarget(&item, 0), ngLinkTarget(&item, 1));
  // A target answers its source from the item or the external input.
  item.SetInputCount(1);
  item.SetInputSource(0, ngLinkSource(nullptr, -1, &port));
  EXPECT_EQ(ngLinkTarget(&item, 0).GetSource().port, &port);
  external.SetSource(ngLinkSource(&item, 0));
  EXPECT_EQ(ngLinkTarget(nullptr, -1, &external).GetSource(), ngLinkSource(&item, 0));
  EXPECT_EQ(ngLinkSource(external), ngLinkSource(&item, 0));
  EXPECT_TRUE(ngLinkTarget().GetSource().IsEmpty());
}

}  // namespace
