// nxSubdivCache, the per-thread store of render-time subdivision nodes under a fixed budget, and
// nxSubdivCacheClient, the per-ray scratch of the scene search.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#ifndef NDEBUG
#include <thread>
#endif
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/scene/render_tri.h"

class nxScene;
class nxGeomGroup;
class nxRenderState;
class nxSplitPatterns;
class nxSubdivCacheClient;
struct nxTri;

// What the worker caches of one pass hold together in blocks, against the working sizes they
// reserved together, in bytes. The rays of one bucket may need many times what another's do (a
// lake's reflections against the far shore, beside open sky), and a cache that flushes makes
// them subdivide again: past its own working size a cache goes on growing while the others
// leave room.
class nxSubdivCacheBudget {
 public:
  // A cache goes on growing while the caches hold less than this share of what they reserved.
  // Each flushing at its own working size, the caches of the example at 960 x 540 on 8 workers
  // were rarely full at once; sharing, they traced with 8 % less CPU at 0.8, at 23 MB more
  // peak, and no less at 0.9, at 67 MB more.
  static constexpr double kRoom = 0.8;

  void Reserve(int64_t bytes) { reserved_.fetch_add(bytes, std::memory_order_relaxed); }
  void Hold(int64_t bytes) { held_.fetch_add(bytes, std::memory_order_relaxed); }
  int64_t Reserved() const { return reserved_.load(std::memory_order_relaxed); }
  int64_t Held() const { return held_.load(std::memory_order_relaxed); }
  bool HasRoom() const {
    return static_cast<double>(Held()) < kRoom * static_cast<double>(Reserved());
  }

 private:
  std::atomic<int64_t> reserved_{0};
  std::atomic<int64_t> held_{0};
};

// A block of split nodes. The rays' walks read nodes all over the caches' node blocks, so these
// come from huge pages where the system has them (nxHugePageBlocks); the deleter gives a block
// back there.
struct nxSubdivNodeBlockFree {
  void operator()(nxTriSplitNode* block) const;
};
using nxSubdivNodeBlock = std::unique_ptr<nxTriSplitNode[], nxSubdivNodeBlockFree>;

// A block of cached triangles or of their corner records, mapped from the system on its own
// rather than taken from the thread's heap: a block freed goes back to the system at once, and
// the heap's other allocations are not left with holes between blocks that its arena keeps
// resident. The deleter unmaps the block.
template <class T>
struct nxSubdivMappedBlockFree {
  void operator()(T* block) const;
};
using nxSubdivTriBlock = std::unique_ptr<nxCachedTri[], nxSubdivMappedBlockFree<nxCachedTri>>;
using nxSubdivVertexBlock =
    std::unique_ptr<nxCachedVertex[], nxSubdivMappedBlockFree<nxCachedVertex>>;

// The first three words of every triangle the cache hands out.
struct nxSubdivRootRecord {
  int32_t material = -1;  // persistent material index
  nxGeomGroup* group = nullptr;
  const nxTri* sceneTri = nullptr;
  // The split detail of the rays the tree is made for, as the cache numbers it (TreeFor): a
  // scene triangle has a tree for each, since its splits differ between them.
  int tree = 0;
};

// Owned by one render thread context and used only by the thread that runs it (a context moves
// to another thread only between passes, after its worker was joined). The uses a thread opens
// nest (a shader's trace inside a trace), never overlap with another thread's, so there is no
// lock; debug builds check that no second thread enters while a use is open.
class alignas(64) nxSubdivCache {
 public:
  static constexpr int kBlockSlots = 1000;
  // One split node, its triangle and half a corner record (a split's two children share the
  // one record it makes), as the blocks really hold them. A root takes three records, and the
  // cache counts the bytes it holds, so that a full cache stays inside its size setting.
  static constexpr int64_t kBytesPerSlot =
      sizeof(nxTriSplitNode) + sizeof(nxCachedTri) + sizeof(nxCachedVertex) / 2;
  // The least flush point of a larger budget: the subdivision a bucket's rays need again is
  // cheaper to redo than memory first touched by every worker. The budget stays the limit a
  // single use may grow to. 16 MiB hold about the slots 40 MiB held when the cache kept whole
  // render triangles (1024 bytes a slot).
  static constexpr int kWorkingMiB = 16;
  // What the workers' caches may hold together before they flush: with fewer workers each keeps
  // more of what its rays subdivided, and the frame's peak stays that of the most workers. On the
  // example on 8 workers, against 488 MiB of whole render triangles (61 MiB each), 288 MiB of
  // compact ones (1.6 times the slots) made as many nodes and peaked at 568 MB against 719 at
  // 960 x 540, for 1.5 % more CPU. With the fills' spare caches kept through the pass (whose
  // nodes the fills no longer make again, 4 % less CPU) 288 MiB peaked at 653 MB, 240 at 605
  // and 208 at 586 to 602 MB for the CPU of whole triangles at 488 MiB. 192 leaves the peak room
  // below 600 MB: 577 to 584 MB for the same CPU (three runs each), and 790 MB at 1920 x 1080.
  static constexpr int kWorkingMiBOfAllWorkers = 192;
  static int WorkingMiBFor(int workers) {
    return std::max(kWorkingMiB, kWorkingMiBOfAllWorkers / std::max(1, workers));
  }

  // Slots for a budget of sizeMiB, in 64-bit arithmetic.
  static int64_t CapacityForMiB(int sizeMiB) {
    return sizeMiB <= 0 ? 0 : static_cast<int64_t>(sizeMiB) * 1048576 / kBytesPerSlot;
  }

  // workingMiB: the flush point when the budget is larger (see Trim).
  nxSubdivCache(nxScene* scene, int sizeMiB, bool preallocate, int workingMiB = kWorkingMiB);
  ~nxSubdivCache();
  nxSubdivCache(const nxSubdivCache&) = delete;
  nxSubdivCache& operator=(const nxSubdivCache&) = delete;

  bool Prepare();
  // The next slot's node, or null when the budget is spent (full is set); the budget must also
  // hold the corner records the caller takes next for it (TakeVertex: three for a root, one for
  // a split's first child). A failed block allocation is reported once per Prepare and raises
  // std::bad_alloc.
  nxTriSplitNode* AllocateBlock(const nxSubdivRootRecord& root, nxTriSplitNode* parent,
                                int vertices = 0);
  // A corner record, or null when the budget is spent (full is set). Raises std::bad_alloc as
  // AllocateBlock does.
  nxCachedVertex* TakeVertex();
  // A node AllocateBlock just handed out, and its triangle, back to the cache (a child that came
  // out degenerate): the next allocation takes the slots again. The node must be the last one
  // handed out and hold no children.
  void GiveBackBlock(nxTriSplitNode* node);

  // A split node's triangle is read again only by a ray that stops above the leaves (one with
  // a ray detail), and can be made again from its children's corners (nxRestoreSplitTriangle).
  // A cache that releases them gives their slots to the nodes that follow (the corner records
  // stay: the children hold them). Off by default: a cache whose rays mostly stop above
  // the leaves (the fresh scopes' low-detail rays) would make them again and again.
  void SetReleasesSplitTriangles(bool on) { releasesSplitTriangles_ = on; }
  bool ReleasesSplitTriangles() const { return releasesSplitTriangles_; }
  // The node's triangle back to the cache; the node must have both children.
  void ReleaseTriangle(nxTriSplitNode& node);
  // A triangle slot for a node that lost its own, or null when the budget is spent (full is
  // set). Raises std::bad_alloc as AllocateBlock does.
  nxCachedTri* TakeTriangle();
  // The root of sceneTri's tree for rays of the split detail numbered tree (TreeFor).
  nxTriSplitNode* Find(const nxTri* sceneTri, int tree = 0);
  // The number of the split detail's trees in this cache, the same for the same detail until
  // the cache is flushed; the rows of its clients keep it too.
  int TreeFor(const nxSplitDetail& detail);
  void BeginUse();
  void EndUse();
  // Flushes the cache when 90 % of the budget, or of the working size when that is smaller, is used
  // and no use is open; a cache that shares a budget flushes past its working size only once the
  // budget has no room, or at 90 % of its own budget. A use still open belongs to this cache's own
  // thread (a nested trace), so Trim then leaves the flush to a later call.
  void Trim();
  bool IsFull() const { return full_; }
  bool AllocationFailed() const { return allocationFailed_; }
  void Clear(bool keepBlocks);
  // For a worker whose pass has no work left: flushes the cache and frees its blocks and its
  // clients' stores on this thread, and the pooled blocks past what the other caches reserve,
  // rather than leaving it all to the thread that tears the pass down after joining the workers;
  // the cache leaves its budget. It stays usable. A preallocated cache, or one in use, keeps its
  // blocks.
  void ReleaseMemory();
  void AddClient(nxSubdivCacheClient* client);
  void RemoveClient(nxSubdivCacheClient* client);
  bool IsPrepared();

  int64_t Capacity() const { return capacity_; }
  // Nodes handed out since the last flush.
  int64_t Used() const { return used_; }
  // What they take with the triangles and corner records they hold, in slots.
  int64_t Footprint() const { return Bytes() / kBytesPerSlot; }
  int Users() const { return users_; }
  // The patterns the nodes of this cache follow, made on first use unless shared; the caches of
  // one thread, and those of a pass's workers, share them (they hold no node, only what nodes
  // are made from), and a flush keeps them.
  nxSplitPatterns* Patterns();
  const std::shared_ptr<nxSplitPatterns>& SharedPatterns() {
    Patterns();
    return patterns_;
  }
  void SharePatterns(std::shared_ptr<nxSplitPatterns> patterns) { patterns_ = std::move(patterns); }
  // Whether the cache follows these patterns (made none of its own meanwhile).
  bool Follows(const std::shared_ptr<nxSplitPatterns>& patterns) const {
    return patterns_ && patterns_ == patterns;
  }
  // The budget this cache shares with the other workers of its pass: it reserves its working
  // size there and counts the blocks it holds.
  void ShareBudget(std::shared_ptr<nxSubdivCacheBudget> budget);
  // Bytes of the blocks this cache holds.
  int64_t HeldBytes() const { return heldBytes_; }

  // Block pairs that caches gave back and none has taken again.
  static int64_t PooledBlockPairs();

  // Tests: block allocations beyond this many block pairs fail.
  void SetBlockLimitForTests(int blocks) { blockLimitForTests_ = blocks; }

 private:
  int64_t Bytes() const {
    return used_ * static_cast<int64_t>(sizeof(nxTriSplitNode)) +
           trisUsed_ * static_cast<int64_t>(sizeof(nxCachedTri)) +
           verticesUsed_ * static_cast<int64_t>(sizeof(nxCachedVertex));
  }
  // Whether these fit besides what is held.
  bool Fits(int nodes, int triangles, int vertices) const {
    return Bytes() + nodes * static_cast<int64_t>(sizeof(nxTriSplitNode)) +
               triangles * static_cast<int64_t>(sizeof(nxCachedTri)) +
               vertices * static_cast<int64_t>(sizeof(nxCachedVertex)) <=
           capacity_ * kBytesPerSlot;
  }
  // A triangle slot: a released one, or the next of the blocks.
  nxCachedTri* NextTriangle();
  // Block b of blocks, from the pool or new, counted as held; false when it cannot be had.
  template <class Block>
  bool EnsureBlock(std::vector<Block>& blocks, size_t b);
  void Hold(int64_t bytes);
  // Bytes of the working size, as the pool reserves it.
  int64_t WorkingBytes() const { return reservedPairs_ * kBlockSlots * kBytesPerSlot; }
  // A block that could not be had: reported, the cache full, std::bad_alloc raised.
  [[noreturn]] void FailBlock();
  // Every block back to the caches' pool, the arrays emptied.
  void GiveBlocks();
  void ReportAllocationFailure();
  // Debug builds: stops when a thread other than the one whose use is open enters.
  void CheckOwner() const;

  bool prepared_ = false;
  nxScene* scene_ = nullptr;
  int sizeMiB_ = 0;
  int workingMiB_ = kWorkingMiB;
  bool preallocate_ = false;
  bool reportAllocationFailure_ = false;
  bool allocationFailed_ = false;
  bool full_ = false;
  std::vector<nxSubdivCacheClient*> clients_;
  int users_ = 0;
  int64_t used_ = 0;          // nodes taken from the node blocks
  int64_t trisUsed_ = 0;      // triangle slots taken from the triangle blocks
  int64_t verticesUsed_ = 0;  // corner records taken from the record blocks
  bool releasesSplitTriangles_ = false;
  std::vector<nxCachedTri*> releasedTris_;
  int64_t capacity_ = 0;
  std::vector<nxSubdivTriBlock> triBlocks_;
  std::vector<nxSubdivVertexBlock> vertexBlocks_;
  std::vector<nxSubdivNodeBlock> nodeBlocks_;
  // Root nodes and their scene triangles, unique on both sides.
  struct TreeKeyHash {
    size_t operator()(const std::pair<const nxTri*, int>& k) const {
      return std::hash<const nxTri*>()(k.first) ^ static_cast<size_t>(k.second);
    }
  };
  struct RootMap {
    std::unordered_map<const nxTriSplitNode*, const nxTri*> byNode;
    // Keyed by the scene triangle and the tree's number.
    std::unordered_map<std::pair<const nxTri*, int>, nxTriSplitNode*, TreeKeyHash> byTri;
  };
  std::unique_ptr<RootMap> rootMap_;
  std::vector<nxSplitDetail> trees_;  // the split details numbered, by their numbers
  std::shared_ptr<nxSplitPatterns> patterns_;
  int blockLimitForTests_ = -1;
  int64_t reservedPairs_ = 0;  // what the pool may keep for this cache
  int64_t heldBytes_ = 0;
  std::shared_ptr<nxSubdivCacheBudget> budget_;
#ifndef NDEBUG
  std::atomic<std::thread::id> owner_{};
#endif
};

// One per render thread context, used by that thread only; the cache releases its rows when it
// is flushed.
class nxSubdivCacheClient {
 public:
  static constexpr int kRows = 1000;
  static constexpr int kRayCodes = 256;
  // The collecting list starts with this many places and doubles: most rows collect a few dozen.
  static constexpr int kInitialCandidates = 64;
  // What the rows of one client keep together, in candidates (a node and its bound, 40 bytes).
  // Lists of each row's own would each keep the most their row ever held: a thousand rows of a
  // thread would hold what its widest rays (reflections off water) once collected, over 100 MB
  // a thread on the example terrain. The rows share one store instead, filled in the order the
  // rows are, and a row kept when the store is full takes the place of the oldest rows: a ray
  // that finds its neighbourhood's row gone fills it again, and meets the same surface.
  static constexpr int kStoreCandidates = 1 << 18;
  // What the stores of a pass's workers keep together, as their caches share one working size:
  // on the example at 960 x 540 on 8 workers, 2^17 candidates each filled no more rows than
  // 2^18 (207,335 against 207,849) at 56 MB less peak; 2^16 filled 0.3 % more on 480 x 270. A
  // lone worker, whose rows cover the whole frame, keeps the most.
  static constexpr int kStoreCandidatesOfAllWorkers = 1 << 20;
  static constexpr int kLeastStoreCandidates = 1 << 16;
  static int StoreCandidatesFor(int workers) {
    return std::clamp(kStoreCandidatesOfAllWorkers / std::max(1, workers), kLeastStoreCandidates,
                      kStoreCandidates);
  }

  struct Row {
    uint8_t rayCode = 0;  // 0: free
    double startRadius = 0.0;
    double endRadius = 0.0;
    double startDetail = 0.0;
    double endDetail = 0.0;
    nxVector origin;
    nxVector endPoint;
    // The ray detail (nxRenderState::rayDetailStabilisation) of the ray that filled the row:
    // its candidates are no finer than a ray carrying at most that much detail stops at.
    double carriedDetail = 0.0;
    int candidateCount = 0;
    int first = -1;  // where the kept candidates start in the store; -1: none kept there
    // The candidate that stopped the row's last opacity ray, which the next one tries first: a
    // shadow's neighbours are mostly cast by the same patch. -1: none yet.
    int lastStop = -1;
    // The tree number of its filler's split detail (nxSubdivCache::TreeFor): its candidates
    // are nodes of those trees.
    int tree = 0;
  };
  struct RayCodeData {
    std::vector<int> rows;
    double radiusScale = 2.0;
    double detailScale = 2.0;
    nxGeomGroup* lastHitGroup = nullptr;
  };

  // storeCandidates: the store's size (tests make it small).
  nxSubdivCacheClient(nxSubdivCache* cache, nxRenderState* state,
                      int storeCandidates = kStoreCandidates);
  ~nxSubdivCacheClient();
  nxSubdivCacheClient(const nxSubdivCacheClient&) = delete;
  nxSubdivCacheClient& operator=(const nxSubdivCacheClient&) = delete;

  void Attach();
  bool EnsureAttached() {
    if (!attached_) Attach();
    return true;
  }
  bool IsAttached() const { return attached_; }
  void ReleaseRow(int row);
  void ReleaseAll();
  // ReleaseAll, and the store and the collecting lists freed (they grow again when used).
  void ReleaseMemory();
  // Every row released and the ray codes' scales back at their starting values: the client of
  // a search that has seen no ray yet.
  void Reset();
  void Detach();

  // A fill or an intersection of this client's rows, from start to end. Searches nest when a
  // shader traces during one; only the outermost changes the store, so that no row an outer
  // search still reads moves.
  class Search {
   public:
    explicit Search(nxSubdivCacheClient& client) : client_(client) { ++client_.searches_; }
    ~Search() { --client_.searches_; }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

   private:
    nxSubdivCacheClient& client_;
  };

  // Collecting: appends node as candidate candidateCount of row (which counts it). A row
  // collects apart until KeepRow; a row collected later at the same depth of searches takes
  // its place.
  void AddCandidate(int row, nxTriSplitNode* node) {
    Scratch& at = scratch_[static_cast<size_t>(Depth())];
    if (row != at.row || at.kept) Collect(at, row);
    Row& r = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(r.candidateCount) >= at.nodes.size())
      at.nodes.resize(std::max<size_t>(kInitialCandidates, at.nodes.size() * 2), nullptr);
    at.nodes[static_cast<size_t>(r.candidateCount++)] = node;
  }
  // Keeps what row collected, with the candidates' bounds (nxCandidateBound), for the rays that
  // reuse it: in the store, or, for a row larger than the store or one filled inside another
  // search, where it was collected.
  void KeepRow(int row);
  // The row's candidates (candidateCount of them; null when it has none) and their bounds
  // (null until the row is kept).
  nxTriSplitNode* const* Candidates(int row) const;
  const nxSplitNodeBound* Bounds(int row) const;
  // Candidates the store holds for live rows, and the places it has taken.
  int64_t StoredCandidates() const;
  int64_t StoreSize() const { return static_cast<int64_t>(storeNodes_.size()); }
  // The most candidates the store keeps.
  int StoreLimit() const { return storeLimit_; }

  nxSubdivCache* Cache() const { return cache_; }
  Row& RowAt(int i) { return rows_[static_cast<size_t>(i)]; }
  RayCodeData& RayCode(int code) { return rayCodes_[code & 255]; }
  int nextRow = 0;

 private:
  // What rows collect at one depth of searches; depths past the last share it.
  struct Scratch {
    int row = -1;  // the row collecting or kept here, or -1
    bool kept = false;
    std::vector<nxTriSplitNode*> nodes;
    std::vector<nxSplitNodeBound> bounds;
  };
  static constexpr int kScratchDepths = 4;
  int Depth() const { return std::min(std::max(searches_ - 1, 0), kScratchDepths - 1); }
  void Collect(Scratch& at, int row);
  // The store's place for n candidates, the rows that held it forgotten.
  int Place(int n);
  // Released, and no candidates left.
  void Forget(int row);
  // No row keeps candidates in the store or a scratch list, and the store fills from its start.
  void EmptyStore();

  bool attached_ = false;
  nxSubdivCache* cache_;
  nxRenderState* renderState_;
  std::vector<Row> rows_;
  RayCodeData rayCodes_[kRayCodes];
  int searches_ = 0;
  Scratch scratch_[kScratchDepths];
  // Kept rows side by side, in the order they were kept up to head_; a row that does not fit
  // before the end starts again at 0 (wrapped_), over the oldest.
  int storeLimit_;
  int head_ = 0;
  bool wrapped_ = false;
  std::vector<nxTriSplitNode*> storeNodes_;
  std::vector<nxSplitNodeBound> storeBounds_;
};
