// nxSubdivCache and nxSubdivCacheClient: slots from blocks under a budget, roots, flushes.
#include "nxlib/raytrace/subdiv_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "nxlib/foundation/huge_page_blocks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/split_patterns.h"

namespace {

constexpr char kAllocationMessage[] =
    "Unable to allocate memory for subdiv cache. You may be able to avoid this error by reducing "
    "the size of the subdiv cache in your render settings.";

// The blocks of the caches of every thread. A cache gives its blocks back when it is flushed or
// destroyed and takes from here before it allocates, so that the blocks one cache filled and
// flushed serve the next that grows, on any thread, without new memory to be found and first
// touched: the caches together hold what they use at once, not each the most it ever used. The
// pool keeps no more than the live caches may fill before they flush (a pair of blocks for each
// thousand of their slots, and as many node blocks again for the nodes whose triangles were
// released; a record block for each pair, as the roots take three records), and nothing once
// none is alive. Its lock is taken once for a thousand slots.
class BlockPool {
 public:
  using Tris = nxSubdivTriBlock;
  using Nodes = nxSubdivNodeBlock;
  using Vertices = nxSubdivVertexBlock;

  void Reserve(int64_t pairs) {
    std::vector<Tris> droppedTris;
    std::vector<Nodes> droppedNodes;
    std::vector<Vertices> droppedVertices;
    std::lock_guard<std::mutex> lock(mutex_);
    reserved_ += pairs;
    Drop(tris_, std::max<int64_t>(0, reserved_), droppedTris);
    Drop(nodes_, std::max<int64_t>(0, 2 * reserved_), droppedNodes);
    Drop(vertices_, std::max<int64_t>(0, reserved_), droppedVertices);
  }
  template <class Block>
  bool Take(Block& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Block>& free = List(block);
    if (free.empty()) return false;
    block = std::move(free.back());
    free.pop_back();
    return true;
  }
  // Frees the block instead when the pool holds its share.
  template <class Block>
  void Give(Block& block) {
    if (!block) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Block>& free = List(block);
    const int64_t share = std::is_same<Block, Nodes>::value ? 2 * reserved_ : reserved_;
    if (static_cast<int64_t>(free.size()) >= share) return;
    free.push_back(std::move(block));
  }
  // Pairs: the most blocks of one kind.
  int64_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int64_t>(std::max({tris_.size(), nodes_.size(), vertices_.size()}));
  }

 private:
  std::vector<Tris>& List(const Tris&) { return tris_; }
  std::vector<Nodes>& List(const Nodes&) { return nodes_; }
  std::vector<Vertices>& List(const Vertices&) { return vertices_; }
  template <class Block>
  static void Drop(std::vector<Block>& free, int64_t keep, std::vector<Block>& dropped) {
    while (static_cast<int64_t>(free.size()) > keep) {
      dropped.push_back(std::move(free.back()));
      free.pop_back();
    }
  }

  std::mutex mutex_;
  int64_t reserved_ = 0;
  std::vector<Tris> tris_;
  std::vector<Nodes> nodes_;
  std::vector<Vertices> vertices_;
};

// Never destroyed: caches of static objects may give their blocks back during exit.
BlockPool& Pool() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

// Never destroyed, as the pool: blocks come back from caches of static objects during exit.
nxHugePageBlocks& NodePages() {
  static nxHugePageBlocks* pages =
      new nxHugePageBlocks(sizeof(nxTriSplitNode) * nxSubdivCache::kBlockSlots);
  return *pages;
}

// A mapped block's size, whole pages.
template <class T>
size_t MappedBlockBytes() {
  static const size_t bytes = [] {
    const long page = sysconf(_SC_PAGESIZE);
    const size_t p = page > 0 ? static_cast<size_t>(page) : size_t{4096};
    return (sizeof(T) * nxSubdivCache::kBlockSlots + p - 1) / p * p;
  }();
  return bytes;
}

// Both own nothing: a block is unmapped without a destructor to run.
static_assert(std::is_trivially_destructible<nxCachedTri>::value &&
                  std::is_trivially_destructible<nxCachedVertex>::value,
              "cached triangles and records are unmapped without being destroyed");

// A new block: triangle and record blocks mapped on their own, node blocks from the huge pages.
template <class Block>
bool NewMappedBlock(Block& block) {
  using T = typename Block::element_type;
  void* memory = mmap(nullptr, MappedBlockBytes<T>(), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  auto* items = static_cast<T*>(memory);
  for (int k = 0; k < nxSubdivCache::kBlockSlots; ++k) new (&items[k]) T;
  block.reset(items);
  return true;
}
bool NewBlock(nxSubdivTriBlock& block) { return NewMappedBlock(block); }
bool NewBlock(nxSubdivVertexBlock& block) { return NewMappedBlock(block); }
bool NewBlock(nxSubdivNodeBlock& block) {
  void* memory = NodePages().Take();
  if (!memory) return false;
  auto* nodes = static_cast<nxTriSplitNode*>(memory);
  for (int k = 0; k < nxSubdivCache::kBlockSlots; ++k) new (&nodes[k]) nxTriSplitNode();
  block.reset(nodes);
  return true;
}

// Slots are handed out in order and their memory is seldom in cache any more (a block is reused
// only after a flush): a later slot's lines are asked for now so that its writes do not wait.
template <class Block>
typename Block::element_type& SlotAhead(const Block& block, size_t s) {
  using T = typename Block::element_type;
  constexpr size_t kAhead = 6;
  if (s + kAhead < static_cast<size_t>(nxSubdivCache::kBlockSlots)) {
    const char* next = reinterpret_cast<const char*>(&block[s + kAhead]);
    for (size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(next + at, 1);
  }
  return block[s];
}

}  // namespace

// --- nxSubdivCache

// Taken from the pool or made when there is none yet; refused also by the tests' limit
// (negative: none).
template <class Block>
bool nxSubdivCache::EnsureBlock(std::vector<Block>& blocks, size_t b) {
  if (blocks.size() < b + 1) blocks.resize(b + 1);
  if (blocks[b]) return true;
  if (blockLimitForTests_ >= 0 && b >= static_cast<size_t>(blockLimitForTests_)) return false;
  if (!Pool().Take(blocks[b]) && !NewBlock(blocks[b])) return false;
  Hold(static_cast<int64_t>(sizeof(typename Block::element_type)) * kBlockSlots);
  return true;
}

// Nodes own nothing: a block goes back without a destructor to run.
static_assert(std::is_trivially_destructible<nxTriSplitNode>::value,
              "split nodes are given back without being destroyed");
void nxSubdivNodeBlockFree::operator()(nxTriSplitNode* block) const { NodePages().Give(block); }

template <class T>
void nxSubdivMappedBlockFree<T>::operator()(T* block) const {
  if (block) munmap(block, MappedBlockBytes<T>());
}
template struct nxSubdivMappedBlockFree<nxCachedTri>;
template struct nxSubdivMappedBlockFree<nxCachedVertex>;

void nxSubdivCache::Hold(int64_t bytes) {
  heldBytes_ += bytes;
  if (budget_) budget_->Hold(bytes);
}

void nxSubdivCache::ShareBudget(std::shared_ptr<nxSubdivCacheBudget> budget) {
  if (budget_) {
    budget_->Hold(-heldBytes_);
    budget_->Reserve(-WorkingBytes());
  }
  budget_ = std::move(budget);
  if (budget_) {
    budget_->Reserve(WorkingBytes());
    budget_->Hold(heldBytes_);
  }
}

nxSubdivCache::nxSubdivCache(nxScene* scene, int sizeMiB, bool preallocate, int workingMiB)
    : scene_(scene), sizeMiB_(sizeMiB), workingMiB_(workingMiB), preallocate_(preallocate) {
  const int64_t working = std::min(CapacityForMiB(sizeMiB_), CapacityForMiB(workingMiB_));
  reservedPairs_ = (working + kBlockSlots - 1) / kBlockSlots;
  Pool().Reserve(reservedPairs_);
  Prepare();
}

nxSubdivCache::~nxSubdivCache() {
  Clear(false);
  ShareBudget(nullptr);
  Pool().Reserve(-reservedPairs_);
}

void nxSubdivCache::ReleaseMemory() {
  CheckOwner();
  if (users_ > 0) return;
  for (nxSubdivCacheClient* client : clients_) client->ReleaseMemory();
  if (preallocate_) return;
  Clear(true);
  Hold(-heldBytes_);
  triBlocks_.clear();
  nodeBlocks_.clear();
  vertexBlocks_.clear();
  // Its working size leaves the budget too: the room it made must not let the others grow past
  // their share while what it freed may not yet be back with the system.
  ShareBudget(nullptr);
  // The pool keeps nothing for it any more.
  Pool().Reserve(-reservedPairs_);
  reservedPairs_ = 0;
  Prepare();
}

int64_t nxSubdivCache::PooledBlockPairs() { return Pool().Size(); }

void nxSubdivCache::GiveBlocks() {
  Hold(-heldBytes_);
  for (auto& block : triBlocks_) Pool().Give(block);
  for (auto& block : nodeBlocks_) Pool().Give(block);
  for (auto& block : vertexBlocks_) Pool().Give(block);
  triBlocks_.clear();
  nodeBlocks_.clear();
  vertexBlocks_.clear();
}

void nxSubdivCache::ReportAllocationFailure() {
  if (reportAllocationFailure_) {
    nxError(kAllocationMessage);
    reportAllocationFailure_ = false;
  }
  allocationFailed_ = true;
}

void nxSubdivCache::CheckOwner() const {
#ifndef NDEBUG
  if (users_ > 0 && owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
    nxError("A subdivision cache was entered by a second thread while its owner used it");
    std::abort();
  }
#endif
}

bool nxSubdivCache::Prepare() {
  CheckOwner();
  if (prepared_) return true;
  reportAllocationFailure_ = true;
  allocationFailed_ = false;
  full_ = false;
  used_ = trisUsed_ = verticesUsed_ = 0;
  releasedTris_.clear();
  capacity_ = CapacityForMiB(sizeMiB_);
  if (preallocate_ && capacity_ > 0) {
    const size_t blocks = static_cast<size_t>((capacity_ - 1) / kBlockSlots) + 1;
    // Half a record a slot, as a full cache of splits holds them.
    const size_t vertexBlocks = static_cast<size_t>((capacity_ / 2) / kBlockSlots) + 1;
    for (size_t b = 0; b < blocks; ++b)
      if (!EnsureBlock(triBlocks_, b) || !EnsureBlock(nodeBlocks_, b)) ReportAllocationFailure();
    for (size_t b = 0; b < vertexBlocks; ++b)
      if (!EnsureBlock(vertexBlocks_, b)) ReportAllocationFailure();
  }
  rootMap_ = std::make_unique<RootMap>();
  prepared_ = true;
  return true;
}

nxTriSplitNode* nxSubdivCache::AllocateBlock(const nxSubdivRootRecord& root, nxTriSplitNode* parent,
                                             int vertices) {
  CheckOwner();
  if (!prepared_ || !Fits(1, releasedTris_.empty() ? 1 : 0, vertices)) {
    full_ = true;
    return nullptr;
  }
  const size_t b = static_cast<size_t>(used_ / kBlockSlots);
  if (!EnsureBlock(nodeBlocks_, b)) FailBlock();
  nxTriSplitNode& node = SlotAhead(nodeBlocks_[b], static_cast<size_t>(used_ % kBlockSlots));
  nxCachedTri& tri = *NextTriangle();
  tri.material = root.material;
  tri.group = root.group;
  tri.source = root.sceneTri;
  tri.splitProjection = false;
  for (int i = 0; i < 3; ++i) {
    tri.edgeValues[i] = -1.0;
    tri.corners[i] = nullptr;
  }
  // Made again in its slot: assigning a temporary would build the node on the stack and copy it
  // over, its fields read back wider than they were written.
  new (&node) nxTriSplitNode();
  node.tri = &tri;
  node.parent = parent;
  const std::pair<const nxTri*, int> key(root.sceneTri, root.tree);
  if (!parent && !rootMap_->byNode.count(&node) && !rootMap_->byTri.count(key)) {
    rootMap_->byNode.emplace(&node, root.sceneTri);
    rootMap_->byTri.emplace(key, &node);
  }
  ++used_;
  return &node;
}

void nxSubdivCache::GiveBackBlock(nxTriSplitNode* node) {
  CheckOwner();
  if (!node || used_ <= 0) return;
  const int64_t last = used_ - 1;
  if (node != &nodeBlocks_[static_cast<size_t>(last / kBlockSlots)][last % kBlockSlots]) return;
  if (rootMap_) {
    const auto it = rootMap_->byNode.find(node);
    if (it != rootMap_->byNode.end()) {
      for (auto r = rootMap_->byTri.begin(); r != rootMap_->byTri.end(); ++r)
        if (r->second == node) {
          rootMap_->byTri.erase(r);
          break;
        }
      rootMap_->byNode.erase(it);
    }
  }
  if (nxCachedTri* tri = node->tri) {
    const int64_t lastTri = trisUsed_ - 1;
    if (trisUsed_ > 0 &&
        tri == &triBlocks_[static_cast<size_t>(lastTri / kBlockSlots)][lastTri % kBlockSlots]) {
      --trisUsed_;
    } else {
      releasedTris_.push_back(tri);  // it came from the released ones
    }
  }
  node->tri = nullptr;
  node->parent = nullptr;
  --used_;
}

nxCachedTri* nxSubdivCache::NextTriangle() {
  if (!releasedTris_.empty()) {
    nxCachedTri* tri = releasedTris_.back();
    releasedTris_.pop_back();
    return tri;
  }
  const size_t b = static_cast<size_t>(trisUsed_ / kBlockSlots);
  if (!EnsureBlock(triBlocks_, b)) FailBlock();
  nxCachedTri& tri = SlotAhead(triBlocks_[b], static_cast<size_t>(trisUsed_ % kBlockSlots));
  ++trisUsed_;
  return &tri;
}

nxCachedVertex* nxSubdivCache::TakeVertex() {
  CheckOwner();
  if (!prepared_ || !Fits(0, 0, 1)) {
    full_ = true;
    return nullptr;
  }
  const size_t b = static_cast<size_t>(verticesUsed_ / kBlockSlots);
  if (!EnsureBlock(vertexBlocks_, b)) FailBlock();
  nxCachedVertex& vertex =
      SlotAhead(vertexBlocks_[b], static_cast<size_t>(verticesUsed_ % kBlockSlots));
  ++verticesUsed_;
  return &vertex;
}

void nxSubdivCache::FailBlock() {
  ReportAllocationFailure();
  full_ = true;
  throw std::bad_alloc();
}

void nxSubdivCache::ReleaseTriangle(nxTriSplitNode& node) {
  CheckOwner();
  if (!node.tri || !node.children[0] || !node.children[1]) return;
  releasedTris_.push_back(node.tri);
  node.tri = nullptr;
}

nxCachedTri* nxSubdivCache::TakeTriangle() {
  CheckOwner();
  if (!prepared_ || (releasedTris_.empty() && !Fits(1, 1, 0))) {
    full_ = true;
    return nullptr;
  }
  return NextTriangle();
}

nxTriSplitNode* nxSubdivCache::Find(const nxTri* sceneTri, int tree) {
  CheckOwner();
  if (!rootMap_) return nullptr;
  auto it = rootMap_->byTri.find({sceneTri, tree});
  return it == rootMap_->byTri.end() ? nullptr : it->second;
}

int nxSubdivCache::TreeFor(const nxSplitDetail& detail) {
  // A pass's rays use a handful of details, most often the last one asked for.
  for (size_t i = trees_.size(); i-- > 0;)
    if (trees_[i] == detail) return static_cast<int>(i);
  trees_.push_back(detail);
  return static_cast<int>(trees_.size() - 1);
}

void nxSubdivCache::BeginUse() {
  CheckOwner();
#ifndef NDEBUG
  if (users_ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
#endif
  ++users_;
}

void nxSubdivCache::EndUse() {
  CheckOwner();
  if (users_ > 0) --users_;
#ifndef NDEBUG
  if (users_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
#endif
}

void nxSubdivCache::Trim() {
  if (capacity_ <= 0) return;
  CheckOwner();
  // Only this cache's own thread uses it, so an open use cannot end while we wait.
  if (users_ > 0) return;
  const int64_t working = std::min(capacity_, CapacityForMiB(workingMiB_));
  const int64_t threshold = static_cast<int64_t>(static_cast<double>(working) * 0.9);
  if (Footprint() < threshold) return;
  if (budget_ && budget_->HasRoom() &&
      Footprint() < static_cast<int64_t>(static_cast<double>(capacity_) * 0.9))
    return;
  if (nxPhaseClock::Enabled()) nxPhaseClock::RecordFlush(used_, this);
  // Blocks go back to the pool for the next cache that grows; a preallocated cache keeps its
  // own.
  Clear(preallocate_);
  Prepare();
}

void nxSubdivCache::Clear(bool keepBlocks) {
  CheckOwner();
  if (!prepared_) return;
  for (nxSubdivCacheClient* client : clients_) client->ReleaseAll();
  if (!keepBlocks) GiveBlocks();
  rootMap_.reset();
  // No root or row keeps a number any more.
  trees_.clear();
  used_ = trisUsed_ = verticesUsed_ = 0;
  releasedTris_.clear();
  prepared_ = false;
}

void nxSubdivCache::AddClient(nxSubdivCacheClient* client) { clients_.push_back(client); }

void nxSubdivCache::RemoveClient(nxSubdivCacheClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

nxSplitPatterns* nxSubdivCache::Patterns() {
  if (!patterns_) patterns_ = std::make_shared<nxSplitPatterns>();
  return patterns_.get();
}

bool nxSubdivCache::IsPrepared() { return prepared_; }

// --- nxSubdivCacheClient

nxSubdivCacheClient::nxSubdivCacheClient(nxSubdivCache* cache, nxRenderState* state,
                                         int storeCandidates)
    : cache_(cache), renderState_(state), rows_(kRows), storeLimit_(std::max(1, storeCandidates)) {
  Attach();
}

nxSubdivCacheClient::~nxSubdivCacheClient() { Detach(); }

void nxSubdivCacheClient::Attach() {
  cache_->AddClient(this);
  for (Row& row : rows_) {
    row.rayCode = 0;
    row.candidateCount = 0;
  }
  EmptyStore();
  nextRow = 0;
  for (RayCodeData& code : rayCodes_) {
    code.radiusScale = code.detailScale = 2.0;
    code.lastHitGroup = nullptr;
  }
  attached_ = true;
}

void nxSubdivCacheClient::ReleaseRow(int i) {
  Row& row = rows_[static_cast<size_t>(i)];
  if (row.rayCode == 0) return;
  std::vector<int>& list = rayCodes_[row.rayCode].rows;
  list.erase(std::remove(list.begin(), list.end(), i), list.end());
  row.rayCode = 0;
  // What the store kept for the row is free for the rows that follow.
  row.first = -1;
}

void nxSubdivCacheClient::ReleaseAll() {
  for (int i = 0; i < kRows; ++i) ReleaseRow(i);
  EmptyStore();
  for (RayCodeData& code : rayCodes_) code.lastHitGroup = nullptr;
}

void nxSubdivCacheClient::ReleaseMemory() {
  ReleaseAll();
  if (searches_ > 0) return;
  std::vector<nxTriSplitNode*>().swap(storeNodes_);
  std::vector<nxSplitNodeBound>().swap(storeBounds_);
  for (Scratch& at : scratch_) {
    std::vector<nxTriSplitNode*>().swap(at.nodes);
    std::vector<nxSplitNodeBound>().swap(at.bounds);
  }
  for (Row& row : rows_) row.candidateCount = 0;
}

void nxSubdivCacheClient::EmptyStore() {
  for (Row& row : rows_) row.first = -1;
  for (Scratch& at : scratch_) {
    at.row = -1;
    at.kept = false;
  }
  // No row holds a place: the store fills from its start again.
  head_ = 0;
  wrapped_ = false;
}

void nxSubdivCacheClient::Reset() {
  ReleaseAll();
  nextRow = 0;
  for (RayCodeData& code : rayCodes_) code.radiusScale = code.detailScale = 2.0;
}

void nxSubdivCacheClient::Detach() {
  if (!attached_) return;
  ReleaseAll();
  cache_->RemoveClient(this);
  attached_ = false;
}

void nxSubdivCacheClient::Forget(int i) {
  ReleaseRow(i);
  Row& row = rows_[static_cast<size_t>(i)];
  row.first = -1;
  row.candidateCount = 0;
}

void nxSubdivCacheClient::Collect(Scratch& at, int i) {
  // The row this depth held before is no longer readable, and no other depth holds this one.
  if (at.row >= 0 && at.row != i) Forget(at.row);
  for (Scratch& other : scratch_)
    if (&other != &at && other.row == i) other.row = -1;
  Row& row = rows_[static_cast<size_t>(i)];
  const size_t n = static_cast<size_t>(std::max(0, row.candidateCount));
  if (at.nodes.size() < n) at.nodes.resize(n);
  // Candidates the row already holds in the store go on in front of the new ones.
  if (n > 0 && row.first >= 0)
    std::copy_n(storeNodes_.begin() + row.first, n, at.nodes.begin());
  else if (at.row != i)
    row.candidateCount = 0;
  row.first = -1;
  at.row = i;
  at.kept = false;
}

int nxSubdivCacheClient::Place(int n) {
  int at = head_;
  if (at + n > storeLimit_) {
    at = 0;
    wrapped_ = true;
  }
  // Until the store first wraps, all of it from head_ on is free.
  if (wrapped_)
    for (int i = 0; i < kRows; ++i) {
      const Row& row = rows_[static_cast<size_t>(i)];
      if (row.first >= 0 && row.first < at + n && at < row.first + row.candidateCount) Forget(i);
    }
  const size_t end = static_cast<size_t>(at + n);
  if (storeNodes_.size() < end) {
    // Room for the whole store at the first growth: only what the rows fill is touched, and the
    // smaller arrays it would otherwise outgrow are not left behind as holes in the heap.
    if (storeNodes_.capacity() < static_cast<size_t>(storeLimit_)) {
      storeNodes_.reserve(static_cast<size_t>(storeLimit_));
      storeBounds_.reserve(static_cast<size_t>(storeLimit_));
    }
    const size_t grown =
        std::min(static_cast<size_t>(storeLimit_), std::max(end, 2 * storeNodes_.size()));
    storeNodes_.resize(grown, nullptr);
    storeBounds_.resize(grown);
  }
  head_ = at + n;
  return at;
}

void nxSubdivCacheClient::KeepRow(int i) {
  Row& row = rows_[static_cast<size_t>(i)];
  Scratch& at = scratch_[static_cast<size_t>(Depth())];
  const int n = row.candidateCount;
  if (i != at.row || at.kept || n <= 0) return;
  if (n > storeLimit_ || searches_ > 1) {
    at.bounds.resize(static_cast<size_t>(n));
    for (size_t k = 0; k < static_cast<size_t>(n); ++k)
      at.bounds[k] = nxCandidateBound(*at.nodes[k]);
    at.kept = true;
    return;
  }
  const int first = Place(n);
  for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
    const size_t to = static_cast<size_t>(first) + k;
    storeNodes_[to] = at.nodes[k];
    storeBounds_[to] = nxCandidateBound(*at.nodes[k]);
  }
  row.first = first;
  at.row = -1;
}

nxTriSplitNode* const* nxSubdivCacheClient::Candidates(int i) const {
  const Row& row = rows_[static_cast<size_t>(i)];
  if (row.candidateCount <= 0) return nullptr;
  if (row.first >= 0) return storeNodes_.data() + row.first;
  for (const Scratch& at : scratch_)
    if (at.row == i) return at.nodes.data();
  return nullptr;
}

const nxSplitNodeBound* nxSubdivCacheClient::Bounds(int i) const {
  const Row& row = rows_[static_cast<size_t>(i)];
  if (row.candidateCount <= 0) return nullptr;
  if (row.first >= 0) return storeBounds_.data() + row.first;
  for (const Scratch& at : scratch_)
    if (at.row == i) return at.kept ? at.bounds.data() : nullptr;
  return nullptr;
}

int64_t nxSubdivCacheClient::StoredCandidates() const {
  int64_t n = 0;
  for (const Row& row : rows_)
    if (row.first >= 0) n += row.candidateCount;
  return n;
}
