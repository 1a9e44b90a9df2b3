// The paint blob tree: boxes, queries, painting, stroke building and pairing, removal.
#include "lvlib/preview/paint_blob_tree.h"

#include <algorithm>

#include "nxlib/foundation/console.h"
#include "nxlib/foundation/to_string.h"

namespace {

// Spheres sit in leaves, each stroke has a box tree over its leaves, and one root joins the stroke
// trees for the queries to descend. Painting gathers blobs in a pending leaf and stroke, and
// EndStroke turns them into a tree and renews the root; InsertStroke leaves the root to a later
// Rebuild. Trees grow from the bottom up, and a level needs its bounds before PairLevel can
// compare centres. The stroke map and the root share nodes by pointer, so whoever replaces a
// stroke's tree must rebuild the root too.
double Squared(double v) { return v * v; }

double SquaredDistance(const nxVector& a, const nxVector& b) {
  return Squared(a.x - b.x) + Squared(a.y - b.y) + Squared(a.z - b.z);
}

// The new box is still all zero and marked not valid; UpdateBounds has to run on it before its
// centre means anything.
apPaintBlobTree::NodeRef Parent(std::initializer_list<apPaintBlobTree::NodeRef> children) {
  auto parent = std::make_shared<apPaintBlobTreeNodeBBox>();
  for (const auto& child : children) parent->AddChild(child);
  return parent;
}

}  // namespace

// ---------------------------------------------------------------- nodes

apPaintBlobTreeNode::~apPaintBlobTreeNode() = default;

void apPaintBlobTreeNode::AddChild(const std::shared_ptr<apPaintBlobTreeNode>& child) {
  children_.push_back(child);
}

bool apPaintBlobTreeNode::RemoveItemsWithTagsGE(uint32_t tag) {
  bool removed = false;
  // There is no early exit: the other children must still drop their blobs after one has reported
  // a removal.
  for (const auto& child : children_)
    if (child && child->RemoveItemsWithTagsGE(tag)) removed = true;
  return removed;
}

void apPaintBlobTreeNode::Loop(nxTaggedSphereFunctor& f) const {
  for (const auto& child : children_) child->Loop(f);
}

// The point must already be in projected space, since only the boxes and centres go through the
// projection. A miss on the box skips the whole subtree, so a box that is too small would hide
// blobs.
void apPaintBlobTreeNode::LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& point,
                                              apPaintProjection projection) const {
  if (!ContainsPoint(point, projection)) return;
  for (const auto& child : children_) child->LoopContainingPoint(f, point, projection);
}

int apPaintBlobTreeNode::CountBlobs() const {
  int n = 0;
  for (const auto& child : children_) n += child->CountBlobs();
  return n;
}

// A root over one stroke node with two leaves gives 1 for the stroke plus 2 for its leaves, so 3.
int32_t apPaintBlobTreeNode::CountDescendants() const {
  int32_t n = static_cast<int32_t>(children_.size());
  for (const auto& child : children_) n += child->CountDescendants();
  return n;
}

int32_t apPaintBlobTreeNode::CountStrokeNodes() const {
  int32_t n = strokeMark_ ? 1 : 0;
  for (const auto& child : children_) n += child->CountStrokeNodes();
  return n;
}

int32_t apPaintBlobTreeNode::CountLeaves() const {
  int32_t n = leaf_ ? 1 : 0;
  for (const auto& child : children_) n += child->CountLeaves();
  return n;
}

// Only ever raises greatest, so the caller starts it at 0. A node at depth 0 counts as 1, and
// root, stroke and leaf together give 3.
void apPaintBlobTreeNode::GetGreatestDepth(int32_t depth, int32_t& greatest) const {
  greatest = std::max(greatest, depth + 1);
  for (const auto& child : children_) child->GetGreatestDepth(depth + 1, greatest);
}

apPaintBlobTreeNodeBBox::~apPaintBlobTreeNodeBBox() = default;

nxVector apPaintBlobTreeNodeBBox::GetCentre() const {
  return nxVector(lower_.x + (upper_.x - lower_.x) * 0.5, lower_.y + (upper_.y - lower_.y) * 0.5,
                  lower_.z + (upper_.z - lower_.z) * 0.5);
}

void apPaintBlobTreeNodeBBox::UpdateBounds(bool recurse) {
  // A valid box ends the descent here, even with recurse set, so a stale box further down is not
  // reached through a valid parent. Without recurse the children's boxes are taken as they stand
  // and must be up to date.
  if (boundsValid_) return;
  lower_ = upper_ = nxVector();
  bool first = true;
  for (const auto& child : children_) {
    auto* box = dynamic_cast<apPaintBlobTreeNodeBBox*>(child.get());
    if (!box) continue;
    if (recurse) box->UpdateBounds(true);
    if (first) {
      lower_ = box->lower_;
      upper_ = box->upper_;
      first = false;
    } else {
      lower_ = nxVector(std::min(lower_.x, box->lower_.x), std::min(lower_.y, box->lower_.y),
                        std::min(lower_.z, box->lower_.z));
      upper_ = nxVector(std::max(upper_.x, box->upper_.x), std::max(upper_.y, box->upper_.y),
                        std::max(upper_.z, box->upper_.z));
    }
  }
  boundsValid_ = true;
}

apPaintBlobTreeLeafBBox::apPaintBlobTreeLeafBBox() {
  leaf_ = true;
  items_.reserve(kCapacity);
}

apPaintBlobTreeLeafBBox::~apPaintBlobTreeLeafBBox() = default;

bool apPaintBlobTreeLeafBBox::RemoveItemsWithTagsGE(uint32_t tag) {
  const size_t before = items_.size();
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [tag](const nxTaggedSphere& s) { return s.tag >= tag; }),
               items_.end());
  return items_.size() != before;
}

void apPaintBlobTreeLeafBBox::Loop(nxTaggedSphereFunctor& f) const {
  for (const nxTaggedSphere& blob : items_) f(blob);
}

// The functor receives a copy with the projected centre and the unprojected radius. The test is
// strict: at distance 2 from a blob of radius 2, 4 < 4 fails and the blob is left out.
void apPaintBlobTreeLeafBBox::LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& point,
                                                  apPaintProjection projection) const {
  if (items_.empty() || !ContainsPoint(point, projection)) return;
  for (const nxTaggedSphere& blob : items_) {
    nxTaggedSphere copy = blob;
    copy.centre = projection(copy.centre);
    if (SquaredDistance(point, copy.centre) < copy.radius * copy.radius) f(copy);
  }
}

// The largest radius pads the box on all sides, so it covers each blob but can be loose. Centres
// at x 0 and 10 with radii 1 and 3 give -3 to 13, where adding them through InsertItem gives -1 to
// 13.
void apPaintBlobTreeLeafBBox::UpdateBounds(bool) {
  if (boundsValid_) return;
  lower_ = upper_ = nxVector();
  if (!items_.empty()) {
    double r = 0.0;
    nxVector lo = items_.front().centre, hi = lo;
    for (const nxTaggedSphere& blob : items_) {
      r = std::max(r, blob.radius);
      lo = nxVector(std::min(lo.x, blob.centre.x), std::min(lo.y, blob.centre.y),
                    std::min(lo.z, blob.centre.z));
      hi = nxVector(std::max(hi.x, blob.centre.x), std::max(hi.y, blob.centre.y),
                    std::max(hi.z, blob.centre.z));
    }
    lower_ = nxVector(lo.x - r, lo.y - r, lo.z - r);
    upper_ = nxVector(hi.x + r, hi.y + r, hi.z + r);
  }
  boundsValid_ = true;
}

void apPaintBlobTreeLeafBBox::SetItems(const std::vector<nxTaggedSphere>& items) {
  items_ = items;
  // Without this, UpdateBounds would return at once on a leaf that already had a valid box and
  // keep the old one.
  InvalidateBounds();
  UpdateBounds(true);
}

void apPaintBlobTreeLeafBBox::InsertItem(const nxTaggedSphere& blob) {
  // The blob goes in before ExpandBounds, which reads the count: at 1 it sets the box instead of
  // widening the zero one.
  items_.push_back(blob);
  InvalidateBounds();
  ExpandBounds(blob, blob.radius);
}

void apPaintBlobTreeLeafBBox::ExpandBounds(const nxTaggedSphere& blob, double radius) {
  const nxVector lo(blob.centre.x - radius, blob.centre.y - radius, blob.centre.z - radius);
  const nxVector hi(blob.centre.x + radius, blob.centre.y + radius, blob.centre.z + radius);
  // A corner at the origin cannot tell an empty leaf from a real one, so the blob count
  // decides: the first blob sets the box, later ones widen it.
  if (items_.size() <= 1) {
    lower_ = lo;
    upper_ = hi;
  } else {
    lower_ = nxVector(std::min(lower_.x, lo.x), std::min(lower_.y, lo.y), std::min(lower_.z, lo.z));
    upper_ = nxVector(std::max(upper_.x, hi.x), std::max(upper_.y, hi.y), std::max(upper_.z, hi.z));
  }
  // The box grown blob by blob now counts as final, so the UpdateBounds calls during EndStroke
  // keep it and do not scan the leaf again.
  boundsValid_ = true;
}

// ---------------------------------------------------------------- the tree

apPaintBlobTree::~apPaintBlobTree() {
  currentLeaf_.reset();
  currentStroke_.reset();
  strokes_.clear();
  root_.reset();
}

void apPaintBlobTree::Clear() {
  root_.reset();
  strokes_.clear();
}

void apPaintBlobTree::BeginStroke(uint32_t strokeIndex) {
  currentIndex_ = strokeIndex;
  currentStroke_ = std::make_shared<apPaintBlobTreeNodeBBox>();
  currentStroke_->SetStrokeMark(true);
  // With a new index the map shares this node, which has no leaves yet. The root is untouched, so
  // queries do not reach it.
  strokes_.emplace(strokeIndex, currentStroke_);
}

void apPaintBlobTree::InsertItem(const nxTaggedSphere& blob) {
  if (!currentStroke_) return;
  if (!currentLeaf_) currentLeaf_ = std::make_shared<apPaintBlobTreeLeafBBox>();
  // A full leaf is hung under the stroke only when the next blob comes: after 50 blobs it is still
  // pending, and the 51st attaches it and starts another.
  if (currentLeaf_->Items().size() >= apPaintBlobTreeLeafBBox::kCapacity) {
    currentStroke_->AddChild(currentLeaf_);
    currentLeaf_ = std::make_shared<apPaintBlobTreeLeafBBox>();
  }
  currentLeaf_->InsertItem(blob);
}

void apPaintBlobTree::EndStroke() {
  if (!currentStroke_) return;
  // The last leaf is still pending here, however full it is; 51 blobs end as leaves of 50 and 1.
  if (currentLeaf_ && !currentLeaf_->Items().empty()) currentStroke_->AddChild(currentLeaf_);
  BoxRef built = BuildStrokeTree(currentStroke_);
  if (built) {
    // After a Clear during the stroke there is no entry, and the built tree is dropped.
    auto entry = strokes_.find(currentIndex_);
    if (entry != strokes_.end()) entry->second = built;
  }
  // RebuildRoot reads the strokes from the map, so the finished tree has to be in its entry first.
  RebuildRoot();
  currentStroke_.reset();
  currentLeaf_.reset();
  currentIndex_ = 0;
}

apPaintBlobTree::BoxRef apPaintBlobTree::InsertStroke(uint32_t strokeIndex,
                                                      const std::vector<nxTaggedSphere>& blobs) {
  if (blobs.empty()) return nullptr;
  BoxRef result;
  if (blobs.size() <= apPaintBlobTreeLeafBBox::kCapacity) {
    auto leaf = std::make_shared<apPaintBlobTreeLeafBBox>();
    leaf->SetItems(blobs);
    // Even a single leaf gets a box above it to carry the stroke mark, the same shape PairLevel
    // gives a lone node.
    result = std::make_shared<apPaintBlobTreeNodeBBox>();
    result->AddChild(leaf);
    result->UpdateBounds(true);
  } else {
    auto holder = std::make_shared<apPaintBlobTreeNodeBBox>();
    // Cuts the blobs in their given order: 120 of them make leaves of 50, 50 and 20.
    for (size_t start = 0; start < blobs.size(); start += apPaintBlobTreeLeafBBox::kCapacity) {
      const size_t end = std::min(blobs.size(), start + apPaintBlobTreeLeafBBox::kCapacity);
      auto leaf = std::make_shared<apPaintBlobTreeLeafBBox>();
      leaf->SetItems(std::vector<nxTaggedSphere>(blobs.begin() + static_cast<ptrdiff_t>(start),
                                                 blobs.begin() + static_cast<ptrdiff_t>(end)));
      holder->AddChild(leaf);
    }
    result = BuildStrokeTree(holder);
  }
  if (!result) return nullptr;
  result->SetStrokeMark(true);
  // A taken index keeps its old tree, yet the new one is still returned, so a non-null result does
  // not prove that the stroke was indexed.
  strokes_.emplace(strokeIndex, result);
  return result;
}

void apPaintBlobTree::Rebuild() {
  RebuildStrokes();
  RebuildRoot();
}

// Each rebuilt stroke gets new inner nodes over its existing leaves. The old root still points at
// the former nodes, which is why Rebuild renews the root afterwards.
void apPaintBlobTree::RebuildStrokes() {
  for (auto& entry : strokes_) {
    BoxRef built = BuildStrokeTree(entry.second);
    if (built) entry.second = built;
  }
}

void apPaintBlobTree::RebuildRoot() {
  if (strokes_.empty()) {
    root_.reset();
    return;
  }
  Level level;
  level.reserve(strokes_.size());
  for (const auto& entry : strokes_) level.push_back(entry.second);
  UpdateLevelBounds(level, true);
  // Pairing once before the loop puts a new box above the strokes even when there is just one, so
  // the root is never a stroke node itself. With distinct centres, 5 strokes shrink to 3, 2 and
  // then 1.
  level = PairLevel(level);
  while (level.size() > 1) {
    UpdateLevelBounds(level, true);
    level = PairLevel(level);
  }
  level.front()->UpdateBounds(false);
  root_ = std::static_pointer_cast<apPaintBlobTreeNodeBBox>(level.front());
}

void apPaintBlobTree::RemoveItemsWithTagsGE(uint32_t strokeIndex) {
  if (!root_ || strokes_.empty()) return;
  bool changed = false;
  for (auto entry = strokes_.begin(); entry != strokes_.end();) {
    // The order matters: the right side really removes blobs, so it must not run for strokes below
    // the index. A stroke that lost nothing keeps its tree.
    if (entry->first < strokeIndex || !entry->second->RemoveItemsWithTagsGE(strokeIndex)) {
      ++entry;
      continue;
    }
    changed = true;
    BoxRef built = BuildStrokeTree(entry->second);
    if (!built) {
      entry = strokes_.erase(entry);
    } else {
      entry->second = built;
      ++entry;
    }
  }
  // The old root still holds the replaced and erased stroke nodes. If no stroke is left, this also
  // drops the root and the tree becomes empty.
  if (changed) RebuildRoot();
}

// Works from the leaves alone: old inner nodes are left behind and the leaf objects are reused
// under new parents. Returns null when no leaf holds a blob.
apPaintBlobTree::BoxRef apPaintBlobTree::BuildStrokeTree(const NodeRef& node) {
  Level collected;
  CollectLeaves(node, collected);
  Level leaves;
  for (const NodeRef& candidate : collected) {
    auto* leaf = dynamic_cast<apPaintBlobTreeLeafBBox*>(candidate.get());
    // An empty leaf may have a zero box, which would stretch its parent's box to the origin.
    if (leaf && !leaf->Items().empty()) leaves.push_back(candidate);
  }
  if (leaves.empty()) return nullptr;
  UpdateLevelBounds(leaves, false);
  Level level = PairLevel(leaves);
  while (level.size() > 1) {
    UpdateLevelBounds(level, false);
    level = PairLevel(level);
  }
  level.front()->UpdateBounds(false);
  level.front()->SetStrokeMark(true);
  // Every parent PairLevel makes is a box node.
  return std::static_pointer_cast<apPaintBlobTreeNodeBBox>(level.front());
}

// Joins each node with the one whose centre lies farthest away, in the order of the level; on a
// tie the earlier candidate wins. Centres at x 0, 1, 5 and 9 give the pairs 0 with 9 and 1 with 5.
// The search is quadratic in the level's size.
apPaintBlobTree::Level apPaintBlobTree::PairLevel(const Level& level) {
  Level out;
  if (level.empty()) return out;
  if (level.size() == 1) return {Parent({level[0]})};
  if (level.size() == 2) return {Parent({level[0], level[1]})};
  Level remaining = level;
  while (!remaining.empty()) {
    NodeRef a = remaining.front();
    remaining.erase(remaining.begin());
    const nxVector ca = a->GetCentre();
    double farthest = 0.0;
    // An index past the end means that no partner has been found.
    size_t b = remaining.size();
    for (size_t i = 0; i < remaining.size(); ++i) {
      const nxVector cq = remaining[i]->GetCentre();
      const double d = SquaredDistance(ca, cq);
      // A node with the same centre is no partner. The comparison below would reject it as well;
      // this branch adds the message.
      if (d == 0.0) {
        nxPrintDebugMessage(nxString("Zero distance! current = ") + nxToString(cq) +
                            ", nodeA = " + nxToString(ca));
        continue;
      }
      if (d > farthest) {
        farthest = d;
        b = i;
      }
    }
    if (b < remaining.size()) {
      NodeRef nodeB = remaining[b];
      remaining.erase(remaining.begin() + static_cast<ptrdiff_t>(b));
      out.push_back(Parent({a, nodeB}));
    } else {
      out.push_back(Parent({a}));
    }
    // The last two are joined without a distance test, so a level of three or more always shrinks
    // and the callers' loops end. Five nodes with one common centre give three lone parents and
    // one pair, so 4.
    if (remaining.size() == 2) {
      out.push_back(Parent({remaining[0], remaining[1]}));
      break;
    }
    if (remaining.size() == 1) {
      out.push_back(Parent({remaining[0]}));
      break;
    }
  }
  return out;
}

// Goes depth first in child order, so the leaves come out in the order they were attached below a
// fresh stroke.
void apPaintBlobTree::CollectLeaves(const NodeRef& node, Level& leaves) {
  if (!node) return;
  if (node->IsLeaf()) {
    leaves.push_back(node);
    return;
  }
  for (const NodeRef& child : node->Children()) CollectLeaves(child, leaves);
}

void apPaintBlobTree::UpdateLevelBounds(const Level& level, bool recurse) {
  for (const NodeRef& node : level) node->UpdateBounds(recurse);
}
