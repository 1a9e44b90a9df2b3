// Tests of the paint blob tree: queries, painting, stroke building, pairing and removal.
#include "lvlib/preview/paint_blob_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

nxVector Same(const nxVector& p) { return p; }
// Dropping y puts blobs at different heights on one plane, so a query can hit a blob that lies far
// above the point.
nxVector Flat(const nxVector& p) { return nxVector(p.x, 0.0, p.z); }

// Copies the reported spheres, so a test can still count and compare them once the loop has
// returned.
struct Collect : nxTaggedSphereFunctor {
  void operator()(const nxTaggedSphere& s) override { seen.push_back(s); }
  std::vector<nxTaggedSphere> seen;
};

nxTaggedSphere Blob(double x, double y, double z, double r, uint32_t tag) {
  nxTaggedSphere s;
  s.centre = nxVector(x, y, z);
  s.radius = r;
  s.tag = tag;
  return s;
}

// Centres lie 3 apart and the radius is 1, so neighbours never touch: blob i covers 3i-1 to 3i+1
// on x. A query at a centre therefore finds exactly one blob of the row.
std::vector<nxTaggedSphere> Row(size_t n, uint32_t tag, double z = 0.0) {
  std::vector<nxTaggedSphere> out;
  for (size_t i = 0; i < n; ++i) out.push_back(Blob(static_cast<double>(i) * 3.0, 0, z, 1, tag));
  return out;
}

std::vector<nxTaggedSphere> All(const apPaintBlobTree& tree) {
  Collect c;
  tree.Loop(c);
  return c.seen;
}

std::vector<nxTaggedSphere> At(const apPaintBlobTree& tree, const nxVector& p,
                               apPaintProjection proj = &Same) {
  Collect c;
  tree.LoopContainingPoint(c, p, proj);
  return c.seen;
}

// The blob counts of the leaves below node, depth first.
void LeafSizes(const apPaintBlobTreeNode& node, std::vector<int>& out) {
  if (node.IsLeaf()) out.push_back(node.CountBlobs());
  for (const auto& child : node.Children()) LeafSizes(*child, out);
}

TEST(PaintBlobTree, EmptyTreeReportsNothing) {
  apPaintBlobTree tree;
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_TRUE(All(tree).empty());
  EXPECT_TRUE(At(tree, nxVector()).empty());
  EXPECT_EQ(tree.CountNodes(), 0);
  // Removal and rebuilding must also cope with a tree that has neither strokes nor a root.
  tree.RemoveItemsWithTagsGE(0);
  tree.Rebuild();
  EXPECT_TRUE(tree.IsEmpty());
}

TEST(PaintBlobTree, InsertStrokeCutsRunsOfFifty) {
  struct Case {
    size_t blobs;
    std::vector<int> leaves;
  };
  // A leaf holds at most 50 blobs. 50 still fit into one leaf, the 51st opens a second, and 101
  // fill two and leave one over.
  const Case kCases[] = {{1, {1}}, {50, {50}}, {51, {50, 1}}, {101, {50, 50, 1}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.blobs);
    apPaintBlobTree tree;
    auto stroke = tree.InsertStroke(3, Row(c.blobs, 3));
    ASSERT_NE(stroke, nullptr);
    EXPECT_TRUE(stroke->StrokeMark());
    EXPECT_TRUE(stroke->BoundsValid());
    std::vector<int> leaves;
    LeafSizes(*stroke, leaves);
    // Compared as multisets because the sizes matter here, not the order in which the leaves ended
    // up under their parents.
    std::multiset<int> got(leaves.begin(), leaves.end()), want(c.leaves.begin(), c.leaves.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(stroke->CountLeaves(), static_cast<int>(c.leaves.size()));
    // The root is not rebuilt until asked.
    EXPECT_TRUE(tree.IsEmpty());
    // The stroke is already listed although the tree still counts as empty: IsEmpty goes by the
    // root, which Rebuild makes.
    ASSERT_EQ(tree.Strokes().count(3), 1u);
    tree.Rebuild();
    EXPECT_EQ(All(tree).size(), c.blobs);
  }
  // 50 blobs: one leaf directly under the marked node; 51: both leaves under the pair's parent.
  apPaintBlobTree tree;
  auto fifty = tree.InsertStroke(0, Row(50, 0));
  // ASSERT rather than EXPECT, since the next line indexes the children and must not run when
  // there are none.
  ASSERT_EQ(fifty->Children().size(), 1u);
  EXPECT_TRUE(fifty->Children()[0]->IsLeaf());
  auto more = tree.InsertStroke(1, Row(51, 1));
  ASSERT_EQ(more->Children().size(), 2u);
  EXPECT_TRUE(more->Children()[0]->IsLeaf());
  EXPECT_TRUE(more->Children()[1]->IsLeaf());
}

TEST(PaintBlobTree, InsertStrokeWithoutBlobsOrWithATakenIndexIndexesNothing) {
  apPaintBlobTree tree;
  EXPECT_EQ(tree.InsertStroke(0, {}), nullptr);
  EXPECT_TRUE(tree.Strokes().empty());
  auto first = tree.InsertStroke(0, Row(2, 0));
  // The second call still builds and returns a node with its three blobs, but the map keeps the
  // first one. Callers can't take a non-null result as proof that the stroke was indexed.
  auto again = tree.InsertStroke(0, Row(3, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CountBlobs(), 3);
  EXPECT_EQ(tree.Strokes().at(0), first);
}

TEST(PaintBlobTree, PaintingAcrossAFullLeafStartsASecondOne) {
  apPaintBlobTree tree;
  tree.InsertItem(Blob(0, 0, 0, 1, 0));  // no stroke: ignored
  tree.EndStroke();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_TRUE(tree.Strokes().empty());

  tree.BeginStroke(0);
  for (const auto& b : Row(51, 0)) tree.InsertItem(b);
  // The stroke is invisible until it ends.
  EXPECT_TRUE(tree.IsEmpty());
  // Ending a painted stroke brings the root up to date by itself; after InsertStroke that takes a
  // call to Rebuild.
  tree.EndStroke();
  EXPECT_FALSE(tree.IsPainting());
  ASSERT_EQ(tree.Strokes().size(), 1u);
  std::vector<int> leaves;
  LeafSizes(*tree.Strokes().at(0), leaves);
  EXPECT_EQ(std::multiset<int>(leaves.begin(), leaves.end()), (std::multiset<int>{50, 1}));
  EXPECT_EQ(All(tree).size(), 51u);
  EXPECT_EQ(At(tree, nxVector(150, 0, 0)).size(), 1u);  // the 51st blob
}

TEST(PaintBlobTree, APaintedStrokeReplacesAnEntryOfItsIndex) {
  apPaintBlobTree tree;
  tree.InsertStroke(0, Row(5, 0));
  tree.Rebuild();
  tree.BeginStroke(0);
  // The old row spans centres 0 to 12, so a blob at 100 can't be mistaken for a leftover of the
  // replaced stroke.
  tree.InsertItem(Blob(100, 0, 0, 1, 0));
  tree.EndStroke();
  ASSERT_EQ(All(tree).size(), 1u);
  EXPECT_EQ(All(tree)[0].centre, nxVector(100, 0, 0));
}

TEST(PaintBlobTree, ClearDuringAStrokeLeavesTheStrokeOut) {
  apPaintBlobTree tree;
  tree.InsertStroke(0, Row(3, 0));
  tree.Rebuild();
  tree.BeginStroke(1);
  tree.InsertItem(Blob(0, 0, 0, 1, 1));
  // Clear drops the strokes and the root but not the painting state. The blob inserted afterwards
  // is accepted without complaint, yet EndStroke brings neither it nor the earlier one into the
  // tree.
  tree.Clear();
  EXPECT_TRUE(tree.IsPainting());
  tree.InsertItem(Blob(5, 0, 0, 1, 1));
  tree.EndStroke();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_TRUE(tree.Strokes().empty());
  EXPECT_TRUE(All(tree).empty());
}

TEST(PaintBlobTree, RemovingFromStrokeKKeepsTheEarlierStrokes) {
  // The tags run from 0 to 5, so k = 0 removes everything and k = 6 nothing; the values between
  // cut the list in the middle.
  for (uint32_t k = 0; k <= 6; ++k) {
    SCOPED_TRACE(k);
    apPaintBlobTree tree;
    for (uint32_t s = 0; s < 6; ++s) {
      tree.BeginStroke(s);
      // Stroke s gets s + 1 blobs, which makes the total tell which strokes survived: k = 3 must
      // leave 1 + 2 + 3 = 6.
      for (const auto& b : Row(s + 1, s, s * 10.0)) tree.InsertItem(b);
      tree.EndStroke();
    }
    // Holding this reference keeps the old root alive, so a rebuilt root could not reuse its
    // address and pass the identity check below.
    const auto root = tree.Root();
    tree.RemoveItemsWithTagsGE(k);
    size_t expected = 0;
    for (uint32_t s = 0; s < k && s < 6; ++s) expected += s + 1;
    const auto left = All(tree);
    EXPECT_EQ(left.size(), expected);
    for (const auto& b : left) EXPECT_LT(b.tag, k);
    EXPECT_EQ(tree.Strokes().size(), std::min<size_t>(k, 6));
    if (k == 6) {
      EXPECT_EQ(tree.Root(), root) << "nothing removed, nothing rebuilt";
    }
    if (k == 0) {
      EXPECT_TRUE(tree.IsEmpty());
    }
  }
}

TEST(PaintBlobTree, RemovingWithoutARootDoesNothing) {
  apPaintBlobTree tree;
  tree.BeginStroke(0);
  tree.InsertItem(Blob(0, 0, 0, 1, 0));
  tree.RemoveItemsWithTagsGE(0);  // the first stroke is still being painted
  // A stroke being painted is already among the strokes while there is no root, and removal
  // without a root leaves it alone even at threshold 0.
  EXPECT_EQ(tree.Strokes().size(), 1u);
  tree.EndStroke();
  EXPECT_EQ(All(tree).size(), 1u);
}

TEST(PaintBlobTree, AStrokeEndedEmptyStaysAsAnEmptyMarkedNode) {
  apPaintBlobTree tree;
  tree.BeginStroke(0);
  tree.EndStroke();
  ASSERT_EQ(tree.Strokes().size(), 1u);
  const auto& stroke = tree.Strokes().at(0);
  EXPECT_TRUE(stroke->StrokeMark());
  EXPECT_TRUE(stroke->Children().empty());
  // An empty marked node still gives the tree a root, so IsEmpty being false does not mean that
  // there are blobs. The root's box collapses to the origin.
  ASSERT_FALSE(tree.IsEmpty());
  EXPECT_EQ(tree.Root()->Lower(), nxVector());
  EXPECT_EQ(tree.Root()->Upper(), nxVector());
  // Removal goes by the tags of blobs. This stroke has none that could match, so it stays even at
  // threshold 0.
  tree.RemoveItemsWithTagsGE(0);
  EXPECT_EQ(tree.Strokes().size(), 1u);
  EXPECT_TRUE(At(tree, nxVector()).empty());
}

TEST(PaintBlobTree, BoxFacesAreInsideAndTheRadiusIsOutside) {
  auto leaf = std::make_shared<apPaintBlobTreeLeafBBox>();
  // Centre 1 and radius 1 give a box from 0 to 2 on each axis. The box test includes its faces,
  // while the sphere test further down excludes a point exactly at the radius.
  leaf->SetItems({Blob(1, 1, 1, 1, 4)});
  EXPECT_EQ(leaf->Lower(), nxVector(0, 0, 0));
  EXPECT_EQ(leaf->Upper(), nxVector(2, 2, 2));
  EXPECT_TRUE(leaf->ContainsPoint(nxVector(2, 2, 2), &Same));
  EXPECT_TRUE(leaf->ContainsPoint(nxVector(0, 1, 2), &Same));
  EXPECT_FALSE(leaf->ContainsPoint(nxVector(2.0000001, 1, 1), &Same));

  apPaintBlobTree tree;
  tree.InsertStroke(0, {Blob(1, 1, 1, 1, 0)});
  tree.Rebuild();
  EXPECT_TRUE(At(tree, nxVector(2, 1, 1)).empty()) << "exactly at the radius";
  EXPECT_EQ(At(tree, nxVector(1.999, 1, 1)).size(), 1u);
  // The offset is 0.8 on each axis, a distance of about 1.39 from the centre: within the box,
  // beyond the radius of 1.
  EXPECT_TRUE(At(tree, nxVector(1.8, 1.8, 1.8)).empty()) << "in the box, outside the sphere";
}

TEST(PaintBlobTree, QueriesReportTheProjectedCentreWithTheStoredRadiusAndTag) {
  apPaintBlobTree tree;
  tree.InsertStroke(7, {Blob(0, 50, 0, 1, 7), Blob(10, 0, 0, 1, 7)});
  tree.Rebuild();
  // Flattened, the first blob's centre is (0, 0, 0) and the point lies 0.5 away, within the
  // radius; the second stays about 10 away. The box test has to project too, as the stored box
  // reaches only from 49 to 51 in y.
  const auto seen = At(tree, nxVector(0, 0, 0.5), &Flat);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].centre, nxVector(0, 0, 0));
  EXPECT_EQ(seen[0].radius, 1.0);
  EXPECT_EQ(seen[0].tag, 7u);
  EXPECT_TRUE(At(tree, nxVector(0, 0, 0.5)).empty()) << "unprojected, the blob is far above";
}

TEST(PaintBlobTree, ALeafWhoseFirstBoxTouchesTheOriginKeepsThatBlob) {
  // The first blob's lower corner is exactly the origin; the next blob must widen the box, not
  // replace it.
  apPaintBlobTree tree;
  tree.BeginStroke(0);
  tree.InsertItem(Blob(1, 1, 1, 1, 0));
  tree.InsertItem(Blob(5, 5, 5, 1, 0));
  tree.InsertItem(Blob(-3, 2, 2, 1, 0));
  tree.EndStroke();
  EXPECT_EQ(At(tree, nxVector(1, 1, 1)).size(), 1u);
  EXPECT_EQ(At(tree, nxVector(5, 5, 5)).size(), 1u);
  EXPECT_EQ(At(tree, nxVector(-3, 2, 2)).size(), 1u);
  auto leaf = std::make_shared<apPaintBlobTreeLeafBBox>();
  // The box runs from -2 to 0 and the next blob's from 2 to 4, so the union is -2 to 4. A corner
  // at the origin must not be taken for a box that was never set.
  leaf->InsertItem(Blob(-1, -1, -1, 1, 0));  // upper corner at the origin
  leaf->InsertItem(Blob(3, 3, 3, 1, 0));
  EXPECT_EQ(leaf->Lower(), nxVector(-2, -2, -2));
  EXPECT_EQ(leaf->Upper(), nxVector(4, 4, 4));
}

// The box is centred on x with a half width of 1, so distances between such boxes are simply
// differences of x.
apPaintBlobTree::NodeRef BoxAt(double x) {
  auto leaf = std::make_shared<apPaintBlobTreeLeafBBox>();
  leaf->SetItems({Blob(x, 0, 0, 1, 0)});
  return leaf;
}

// Seen from a at 0, c at 10 is farther than b at 1, so a and c share the first parent and b gets
// one to itself.
TEST(PaintBlobTree, PairingTakesTheFarthestAndGivesTheRestParents) {
  const auto a = BoxAt(0), b = BoxAt(1), c = BoxAt(10);
  const auto level = apPaintBlobTree::PairLevel({a, b, c});
  ASSERT_EQ(level.size(), 2u);
  ASSERT_EQ(level[0]->Children().size(), 2u);
  EXPECT_EQ(level[0]->Children()[0], a);
  EXPECT_EQ(level[0]->Children()[1], c);
  ASSERT_EQ(level[1]->Children().size(), 1u);
  EXPECT_EQ(level[1]->Children()[0], b);

  // Equal distances: the earlier node stays the farthest.
  const auto d = BoxAt(-10);
  const auto tie = apPaintBlobTree::PairLevel({a, c, d, b});
  EXPECT_EQ(tie[0]->Children()[1], c);

  // Three stroke roots: the root joins the pair and the single under itself.
  apPaintBlobTree tree;
  tree.InsertStroke(0, {Blob(0, 0, 0, 1, 0)});
  tree.InsertStroke(1, {Blob(1, 0, 0, 1, 1)});
  tree.InsertStroke(2, {Blob(10, 0, 0, 1, 2)});
  tree.Rebuild();
  ASSERT_EQ(tree.Root()->Children().size(), 2u);
  EXPECT_EQ(tree.Root()->Children()[0]->Children().size(), 2u);
  EXPECT_EQ(tree.Root()->Children()[1]->Children().size(), 1u);
  EXPECT_EQ(tree.CountNodes(), 1 + 2 + 3 + 3);  // root, parents, strokes, their leaves
}

TEST(PaintBlobTree, EqualCentresLoseNoNode) {
  std::vector<apPaintBlobTree::NodeRef> level;
  for (int i = 0; i < 5; ++i) level.push_back(BoxAt(2));
  // With all distances zero no node is farther than another, so the first finds no partner. The
  // level must shrink all the same, or repeated pairing would never arrive at one root.
  const auto next = apPaintBlobTree::PairLevel(level);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0]->Children().size(), 1u) << "the first node gets a parent of its own";
  EXPECT_LT(next.size(), level.size());
  // The five boxes are equal in value, so a lost node shows only when they are told apart by
  // address.
  std::set<apPaintBlobTreeNode*> seen;
  for (const auto& parent : next)
    for (const auto& child : parent->Children()) seen.insert(child.get());
  EXPECT_EQ(seen.size(), level.size());

  apPaintBlobTree tree;
  for (uint32_t s = 0; s < 5; ++s) tree.InsertStroke(s, {Blob(2, 0, 0, 1, s)});
  tree.Rebuild();
  EXPECT_EQ(At(tree, nxVector(2, 0, 0)).size(), 5u);
}

}  // namespace
