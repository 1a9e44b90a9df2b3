// apPaintBlobTree: the box tree over a painted shader's blobs (one subtree per stroke, one root
// over the stroke roots), with its node classes, dumps and statistics.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "nxlib/accel/dynamic_bounding_sphere_hierarchy.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

// Maps a point or centre into the space the query runs in; never applied to radii. It must not
// reverse an axis, so that the projected corners still bound the projected box.
using apPaintProjection = nxVector (*)(const nxVector&);

// Queries only read: they walk the stored pointers without taking references and never touch
// the bounds-valid flags, so any number of threads may query while nothing changes.
class apPaintBlobTreeNode {
 public:
  apPaintBlobTreeNode() = default;
  apPaintBlobTreeNode(const apPaintBlobTreeNode&) = delete;
  apPaintBlobTreeNode& operator=(const apPaintBlobTreeNode&) = delete;
  virtual ~apPaintBlobTreeNode();

  virtual nxVector GetCentre() const = 0;
  virtual bool ContainsPoint(const nxVector& point, apPaintProjection projection) const = 0;
  // The box is neither changed nor invalidated.
  virtual void AddChild(const std::shared_ptr<apPaintBlobTreeNode>& child);
  // True when any blob left below this node.
  virtual bool RemoveItemsWithTagsGE(uint32_t tag);
  virtual void Loop(nxTaggedSphereFunctor& f) const;
  virtual void LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& point,
                                   apPaintProjection projection) const;
  virtual void InvalidateBounds() { boundsValid_ = false; }
  virtual void UpdateBounds(bool recurse) = 0;
  virtual int CountBlobs() const;
  // The node's edges and statements, its children's in between.
  virtual void DumpDot(FILE* file) const;
  virtual void DumpSVG(FILE* file, bool drawBlobs) const {}

  void SetStrokeMark(bool mark) { strokeMark_ = mark; }
  bool StrokeMark() const { return strokeMark_; }
  bool IsLeaf() const { return leaf_; }
  bool BoundsValid() const { return boundsValid_; }
  const std::vector<std::shared_ptr<apPaintBlobTreeNode>>& Children() const { return children_; }

  // The node itself is not counted.
  int32_t CountDescendants() const;
  int32_t CountStrokeNodes() const;
  int32_t CountLeaves() const;
  void GetGreatestDepth(int32_t depth, int32_t& greatest) const;

 protected:
  bool strokeMark_ = false;
  bool leaf_ = false;
  std::vector<std::shared_ptr<apPaintBlobTreeNode>> children_;
  bool boundsValid_ = false;
};

// Every inner node: the box, all zero until computed.
class apPaintBlobTreeNodeBBox : public apPaintBlobTreeNode {
 public:
  ~apPaintBlobTreeNodeBBox() override;

  nxVector GetCentre() const override;
  // Inclusive at both ends, on every axis.
  bool ContainsPoint(const nxVector& point, apPaintProjection projection) const override {
    const nxVector lo = projection(lower_), hi = projection(upper_);
    return lo.x <= point.x && point.x <= hi.x && lo.y <= point.y && point.y <= hi.y &&
           lo.z <= point.z && point.z <= hi.z;
  }
  void UpdateBounds(bool recurse) override;
  void DumpDot(FILE* file) const override;
  void DumpSVG(FILE* file, bool drawBlobs) const override;

  const nxVector& Lower() const { return lower_; }
  const nxVector& Upper() const { return upper_; }

 protected:
  // The rect line of the SVG dump.
  void DumpRect(FILE* file) const;

  nxVector lower_;
  nxVector upper_;
};

class apPaintBlobTreeLeafBBox : public apPaintBlobTreeNodeBBox {
 public:
  static constexpr size_t kCapacity = 50;

  apPaintBlobTreeLeafBBox();
  ~apPaintBlobTreeLeafBBox() override;

  // Removed blobs leave the box as it is: it still covers the others.
  bool RemoveItemsWithTagsGE(uint32_t tag) override;
  void Loop(nxTaggedSphereFunctor& f) const override;
  void LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& point,
                           apPaintProjection projection) const override;
  void UpdateBounds(bool recurse) override;
  int CountBlobs() const override { return static_cast<int>(items_.size()); }
  void DumpDot(FILE* file) const override;
  void DumpSVG(FILE* file, bool drawBlobs) const override;

  void SetItems(const std::vector<nxTaggedSphere>& items);
  // Appends and grows the box by the blob.
  void InsertItem(const nxTaggedSphere& blob);
  void ExpandBounds(const nxTaggedSphere& blob, double radius);

  const std::vector<nxTaggedSphere>& Items() const { return items_; }

 private:
  std::vector<nxTaggedSphere> items_;
};

// One changer at a time, never overlapping a query (the painted shader sees to that).
class apPaintBlobTree {
 public:
  using NodeRef = std::shared_ptr<apPaintBlobTreeNode>;
  using BoxRef = std::shared_ptr<apPaintBlobTreeNodeBBox>;
  using Level = std::vector<NodeRef>;

  apPaintBlobTree() = default;
  apPaintBlobTree(const apPaintBlobTree&) = delete;
  apPaintBlobTree& operator=(const apPaintBlobTree&) = delete;
  ~apPaintBlobTree();

  bool IsEmpty() const { return root_ == nullptr; }
  // A stroke in progress stays in progress, without its map entry.
  void Clear();

  // Painting: the stroke's blobs are seen by the queries only after EndStroke.
  void BeginStroke(uint32_t strokeIndex);
  void InsertItem(const nxTaggedSphere& blob);
  void EndStroke();
  bool IsPainting() const { return currentStroke_ != nullptr; }

  // Indexes a stroke built from all its blobs unless its index is taken; null for no blobs.
  // The root is not rebuilt.
  BoxRef InsertStroke(uint32_t strokeIndex, const std::vector<nxTaggedSphere>& blobs);
  void Rebuild();
  // Removes that stroke and every later one.
  void RemoveItemsWithTagsGE(uint32_t strokeIndex);

  void Loop(nxTaggedSphereFunctor& f) const {
    if (root_) root_->Loop(f);
  }
  void LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& point,
                           apPaintProjection projection) const {
    if (root_) root_->LoopContainingPoint(f, point, projection);
  }
  int CountNodes() const { return root_ ? root_->CountDescendants() + 1 : 0; }

  // Debugging aids; nothing calls them. A file that cannot be opened gives nothing.
  void DumpSVG(const nxString& baseName, bool drawBlobs) const;
  void DumpDot(const nxString& baseName) const;
  void PrintStats() const;

  const BoxRef& Root() const { return root_; }
  const std::map<uint32_t, BoxRef>& Strokes() const { return strokes_; }

  // The building steps, public for their tests.
  static BoxRef BuildStrokeTree(const NodeRef& node);
  static Level PairLevel(const Level& level);
  static void CollectLeaves(const NodeRef& node, Level& leaves);
  static void UpdateLevelBounds(const Level& level, bool recurse);

 private:
  void RebuildStrokes();
  void RebuildRoot();

  BoxRef root_;
  std::map<uint32_t, BoxRef> strokes_;
  uint32_t currentIndex_ = 0;
  BoxRef currentStroke_;
  std::shared_ptr<apPaintBlobTreeLeafBBox> currentLeaf_;
};

// A node's name in the dot dump: its address as a stream writes a pointer.
nxString GetDotName(const apPaintBlobTreeNode* node);
